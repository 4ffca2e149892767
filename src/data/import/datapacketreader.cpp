/*
 * Turns the text of a record's fields into typed values for an import and finds fields by name or
 * position. A getter by name resolves the name to an index, the getter by index fetches the text
 * through GetAsString, which the concrete reader supplies, and a Parse method converts that text
 * or raises EConvertError. The conversions share one set of format settings; what is derived from
 * its date and time formats is cached and has to be prepared again when the settings are replaced.
 * Field names and field definitions must both be set before LoadFieldDefs joins them.
 */
#include "data/import/datapacketreader.h"

#include "data/import/importcodec.h"
#include "platform/dataset/field.h"
#include "platform/dataset/fieldvalue.h"
#include "resources/uistrings.h"

#include <QRegularExpression>
#include <limits>

#include <cmath>

TMDataPacketReader::TMDataPacketReader(QByteArray Stream)
    : m_stream(std::move(Stream)), m_formatSettings(std::make_unique<TImportFormatSettings>())
{
    // The cached formats come from the default settings created above, so the reader can convert
    // values before SetFormatSettings is ever called.
    PrepareDateFormat();
    PrepareTimeFormat();
    PrepareDateTimeFormat();
}

TMDataPacketReader::~TMDataPacketReader() = default;

// Takes ownership of the list; the one held before is destroyed. A null list leaves the reader
// without definitions, and FindFieldDef then finds nothing.
void TMDataPacketReader::SetFieldDefs(std::unique_ptr<TImportFieldDefs> List)
{
    if (List.get() == m_fieldDefs.get())
        return;
    m_fieldDefs = std::move(List);
}

// Matches SourceName exactly, case included, and has no fallback to lower case as IndexOfField
// has. The first match wins, null entries are passed over, and null means there is no definition.
TImportFieldDef *TMDataPacketReader::FindFieldDef(const QString &Name) const
{
    if (!m_fieldDefs)
        return nullptr;
    for (TImportFieldDef *def : *m_fieldDefs) {
        if (def && def->SourceName == Name)
            return def;
    }
    return nullptr;
}

int TMDataPacketReader::IndexOfField(const QString &Name) const
{
    // Names differing only in case are different fields: the exact one first.
    const int exact = m_exactIndex.value(Name, -1);
    // With the fields "Id" and "ID", the name "ID" gives 1 by the exact index, while "id" has no
    // exact match and gives 0 by the lower-case one. A name found in neither gives -1.
    return exact >= 0 ? exact : m_fieldIndex.value(Name.toLower(), -1);
}

void TMDataPacketReader::SetFieldNames(QStringList Names)
{
    m_fieldNames = std::move(Names);
    m_fieldIndex.clear();
    m_exactIndex.clear();
    // The first of equal names wins.
    for (int i = m_fieldNames.size() - 1; i >= 0; --i) {
        // An insert replaces the value of an equal key, so going from the last name down to the
        // first leaves the lowest index in both maps.
        m_fieldIndex.insert(m_fieldNames[i].toLower(), i);
        m_exactIndex.insert(m_fieldNames[i], i);
    }
}

void TMDataPacketReader::SetFormatSettings(std::unique_ptr<TImportFormatSettings> Settings)
{
    // A null argument keeps the present settings: the conversions use m_formatSettings without
    // testing it, so it must never become null.
    if (!Settings || Settings.get() == m_formatSettings.get())
        return;
    m_formatSettings = std::move(Settings);
    PrepareDateFormat();
    PrepareTimeFormat();
    PrepareDateTimeFormat();
}

void TMDataPacketReader::PrepareDateFormat()
{
    // An empty format stays empty here and tells ParseDate to use the system's short date format
    // instead.
    m_dateFormat = m_formatSettings->DateFormat.toLower();
    m_dateSeparator = ImportDateTime::FormatSeparator(m_dateFormat, QStringLiteral("dmy"));
}

void TMDataPacketReader::PrepareTimeFormat()
{
    m_timeFormat = m_formatSettings->TimeFormat.toLower();
    m_timeSeparator = ImportDateTime::FormatSeparator(m_timeFormat, QStringLiteral("ahnpstz"));
}

void TMDataPacketReader::PrepareDateTimeFormat()
{
    // Prepared once per change of settings, so that ParseDateTimeValue need not take the format
    // apart again for each value.
    m_dateTimeFormat = ImportDateTime::PrepareDateTimeFormat(m_formatSettings->DateTimeFormat);
}

// ---- conversions ------------------------------------------------------------------------------

namespace
{
// Accepts an optional sign followed by ASCII digits alone: "-12" passes; "", "+" and "1.0" do not.
// The size of the number is not looked at, that is left to the conversion after it.
bool IsIntegerText(const QString &Text)
{
    qsizetype i = 0;
    if (i < Text.size() && (Text[i] == u'+' || Text[i] == u'-'))
        ++i;
    if (i >= Text.size())
        return false;
    for (; i < Text.size(); ++i) {
        if (Text[i] < u'0' || Text[i] > u'9')
            return false;
    }
    return true;
}
} // namespace

int TMDataPacketReader::ParseInteger(const QString &Text) const
{
    const QString number = ImportCodec::UnformatNumberText(Text, m_formatSettings->DecimalSeparator,
                                                           m_formatSettings->ThousandSeparator)
                               .trimmed();
    bool ok = false;
    // ok stays false when the text has the wrong shape and is set to false when toInt overflows,
    // so "2147483648" raises the same error as "abc".
    const int value = IsIntegerText(number) ? number.toInt(&ok) : 0;
    if (!ok)
        throw EConvertError(UIStrings::ImportNotAnInteger(Text));
    return value;
}

qint64 TMDataPacketReader::ParseLargeInt(const QString &Text) const
{
    const QString number = ImportCodec::UnformatNumberText(Text, m_formatSettings->DecimalSeparator,
                                                           m_formatSettings->ThousandSeparator)
                               .trimmed();
    bool ok = false;
    // The same two steps as in ParseInteger with the 64-bit range: "9223372036854775808" is one
    // too large and raises.
    const qint64 value = IsIntegerText(number) ? number.toLongLong(&ok) : 0;
    if (!ok)
        throw EConvertError(UIStrings::ImportNotAnInteger(Text));
    return value;
}

double TMDataPacketReader::ParseFloat(const QString &Text) const
{
    const QString number = ImportCodec::UnformatNumberText(Text, m_formatSettings->DecimalSeparator,
                                                           m_formatSettings->ThousandSeparator)
                               .trimmed();
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (ok)
        return value;
    // Not-a-number and the infinities as the servers write them ("NaN", "-Infinity", "inf").
    static const QRegularExpression special(QStringLiteral("^([+-]?)(nan|inf|infinity)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = special.match(number);
    if (!m.hasMatch())
        throw EConvertError(UIStrings::ImportNotAFloat(Text));
    // A sign before not-a-number is accepted and dropped; only the infinities below keep theirs.
    if (m.captured(2).compare(QLatin1String("nan"), Qt::CaseInsensitive) == 0)
        return std::numeric_limits<double>::quiet_NaN();
    return m.captured(1) == u"-" ? -std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::infinity();
}

// Gives the amount as an integer count of ten-thousandths: "12.34" becomes 123400. The currency
// symbol is removed wherever it stands in the text, and the trim after it takes away a space left
// between symbol and number.
qint64 TMDataPacketReader::ParseCurrency(const QString &Text) const
{
    QString text = Text;
    if (!m_formatSettings->CurrencySymbol.isEmpty())
        text.remove(m_formatSettings->CurrencySymbol);
    double value = 0;
    try {
        value = ParseFloat(text.trimmed());
    } catch (const EConvertError &) {
        // Raised anew so that the message quotes the text as the source has it, with its currency
        // symbol, and not the shortened one ParseFloat was given.
        throw EConvertError(UIStrings::ImportNotAFloat(Text));
    }
    // Digits past the fourth decimal are rounded: 12.345678 is scaled to 123456.78 and gives
    // 123457.
    const double scaled = std::round(value * 10000.0);
    // ParseFloat lets not-a-number and the infinities through, and they have no integer form. The
    // bound lies just under the largest qint64, about 9.22e18, because converting a double outside
    // that range is undefined.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.2e18)
        throw EConvertError(UIStrings::ImportNotAFloat(Text));
    return qint64(scaled);
}

namespace
{
// Sign, digits with at most one ".", an optional exponent: what a decimal column reads.
bool IsDecimalNumber(QStringView Text)
{
    qsizetype i = 0;
    const qsizetype n = Text.size();
    if (i < n && (Text[i] == u'+' || Text[i] == u'-'))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = Text[i];
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.' && !point)
            point = true;
        else
            break;
    }
    // Digits before and after the point count together, so ".5" and "5." are numbers while "." and
    // "-" are not.
    if (digits == 0)
        return false;
    if (i < n && (Text[i] == u'e' || Text[i] == u'E')) {
        ++i;
        if (i < n && (Text[i] == u'+' || Text[i] == u'-'))
            ++i;
        int exponent = 0;
        for (; i < n && Text[i] >= u'0' && Text[i] <= u'9'; ++i)
            ++exponent;
        if (exponent == 0)
            return false;
    }
    // Whatever stopped the scan early makes the text invalid: "1.2.3" stops at the second point
    // with i at 3 of 5.
    return i == n;
}
} // namespace

// Checks the number but returns it as text, so a decimal column gets all its digits and not the 15
// to 17 a double can hold. Infinities, which ParseFloat takes, are refused here.
QString TMDataPacketReader::ParseDecimal(const QString &Text) const
{
    QString text = Text;
    if (!m_formatSettings->CurrencySymbol.isEmpty())
        text.remove(m_formatSettings->CurrencySymbol);
    const QString number = ImportCodec::UnformatNumberText(text, m_formatSettings->DecimalSeparator,
                                                           m_formatSettings->ThousandSeparator)
                               .trimmed();
    // PostgreSQL's numeric holds not-a-number.
    if (number.compare(QLatin1String("NaN"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("NaN");
    if (!IsDecimalNumber(number))
        throw EConvertError(UIStrings::ImportNotAFloat(Text));
    return number;
}

namespace
{
// The export writes dates and times as the server gives them (year-month-day) unless the user
// picks a format, while the import's default is the system's short format: such texts are read
// back when the import's own format, which is tried first, does not take them.
bool IsIsoDateText(const QString &Text)
{
    // Checks the shape alone: "2024-13-45" matches too, and the parser that runs next has to judge
    // the values. The time may stop at the minutes; an offset from UTC does not match.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*\\d{4}-\\d{1,2}-\\d{1,2}([ T]\\d{1,2}:\\d{2}(:\\d{2}([.]\\d+)?)?)?\\s*$"));
    return pattern.match(Text).hasMatch();
}

TImportDateTime ParseIsoDateTime(const QString &Text)
{
    static const TMDateTimeFormat iso =
        ImportDateTime::PrepareDateTimeFormat(QStringLiteral("yyyy-mm-dd hh:nn:ss"));
    QString text = Text.trimmed();
    // A date written as "2024-01-05" fills positions 0 to 9, so a "T" at position 10 is the
    // separator and becomes the space that the format above has.
    if (text.size() > 10 && text.at(10) == u'T')
        text[10] = u' ';
    return ImportDateTime::ParseDateTime(text, iso);
}
} // namespace

QDate TMDataPacketReader::ParseDate(const QString &Text) const
{
    try {
        if (!m_dateFormat.isEmpty())
            return ImportDateTime::ParseDate(Text, m_dateFormat, m_dateSeparator);
        const QString system = TImportFormatSettings::SystemShortDateFormat().toLower();
        return ImportDateTime::ParseDate(
            Text, system, ImportDateTime::FormatSeparator(system, QStringLiteral("dmy")));
    } catch (const EConvertError &) {
        // A text with a time of day is not cut down to its date: the colon gives it away and the
        // first error goes on to the caller.
        if (!IsIsoDateText(Text) || Text.contains(u':'))
            throw;
        return ImportDateTime::ParseDate(Text.trimmed(), u"yyyy-mm-dd", u'-');
    }
}

QTime TMDataPacketReader::ParseTime(const QString &Text) const
{
    QChar separator = m_timeSeparator;
    if (m_timeFormat.isEmpty()) {
        separator = ImportDateTime::FormatSeparator(TImportFormatSettings::SystemShortTimeFormat(),
                                                    QStringLiteral("ahnpstz"));
    }
    // The parsed time is in microseconds and QTime holds milliseconds, so the division drops the
    // rest: 1500 microseconds become 1 millisecond.
    return QTime::fromMSecsSinceStartOfDay(int(ImportDateTime::ParseTime(Text, separator) / 1000));
}

TImportDateTime TMDataPacketReader::ParseDateTimeValue(const QString &Text) const
{
    // An ISO date-time with its offset from UTC (as timestamptz columns give them): the rest
    // is read as usual and the offset kept, so the instant stays the same.
    static const QRegularExpression zoned(
        QStringLiteral("^(\\s*\\d{4}-\\d{1,2}-\\d{1,2}[ T]\\d{1,2}:\\d{2}(?::\\d{2}(?:[.]\\d+)?)?)"
                       "(Z|[+-](\\d{2})(?::?(\\d{2}))?(?::(\\d{2}))?)\\s*$"));
    // Only a text that ends in "Z" or in a sign and digits can have an offset: the pattern is
    // matched for those alone.
    const QStringView end = QStringView(Text).trimmed();
    // Walks back over digits and colons to the character before them. "2024-01-05 10:20:30+02:00"
    // stops at the "+", the same text without its offset stops at the space, and a bare
    // "2024-01-05" stops at a "-" but has no colon, so it is not taken as zoned.
    qsizetype at = end.size() - 1;
    while (at >= 0 && (end[at].isDigit() || end[at] == u':'))
        --at;
    const bool maybeZoned =
        at >= 0 && end.contains(u':') &&
        (end[at] == u'+' || end[at] == u'-' || (end[at] == u'Z' && at == end.size() - 1));
    if (maybeZoned) {
        const QRegularExpressionMatch zone = zoned.match(Text);
        if (zone.hasMatch()) {
            // The captured part has no offset any more, so this call goes one level deep and reads
            // the date and time by the usual formats.
            TImportDateTime value = ParseDateTimeValue(zone.captured(1));
            value.HasZone = true;
            if (zone.captured(2) != u"Z") {
                // Groups that did not take part are empty and count as 0. "+05:30" gives 5 * 3600
                // + 30 * 60 = 19800 seconds, and "-05:30" gives -19800.
                const int seconds = zone.captured(3).toInt() * 3600 +
                                    zone.captured(4).toInt() * 60 + zone.captured(5).toInt();
                value.ZoneSeconds = zone.captured(2).startsWith(u'-') ? -seconds : seconds;
            }
            return value;
        }
    }
    try {
        return ImportDateTime::ParseDateTime(Text, m_dateTimeFormat);
    } catch (const EConvertError &) {
        // Only a text of ISO shape gets the second try; for others the error of the import's own
        // format is the one raised.
        if (!IsIsoDateText(Text))
            throw;
        return ParseIsoDateTime(Text);
    }
}

QDateTime TMDataPacketReader::ParseDateTime(const QString &Text) const
{
    return ParseDateTimeValue(Text).ToDateTime();
}

bool TMDataPacketReader::ParseBoolean(const QString &Text, const QString &FalseText,
                                      const QString &TrueText)
{
    // The whole text has to equal one of the words, in any case and without trimming. Should both
    // words be the same, the answer is true.
    if (Text.compare(TrueText, Qt::CaseInsensitive) == 0)
        return true;
    if (Text.compare(FalseText, Qt::CaseInsensitive) == 0)
        return false;
    throw EConvertError(UIStrings::ImportNotABoolean(Text, TrueText, FalseText));
}

bool TMDataPacketReader::IsBase64Type(const QString &TypeText)
{
    return TypeText.toLower() == QLatin1String("bin.base64");
}

bool TMDataPacketReader::IsHexType(const QString &TypeText)
{
    return TypeText.toLower() == QLatin1String("bin.hex");
}

// The prefix chooses the decoding and is cut off by its length (2, 8 or 11 characters): "0x4142"
// hands "4142" to the hex decoder. Text without a known prefix is stored as its UTF-8 bytes.
QByteArray TMDataPacketReader::PrefixedBlob(const QString &Text)
{
    QByteArray bytes;
    if (Text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        ImportCodec::HexTextToStream(QStringView(Text).mid(2), bytes);
    else if (Text.startsWith(QLatin1String("bin.hex:"), Qt::CaseInsensitive))
        ImportCodec::HexTextToStream(QStringView(Text).mid(8), bytes);
    else if (Text.startsWith(QLatin1String("bin.base64:"), Qt::CaseInsensitive))
        ImportCodec::Base64TextToStream(QStringView(Text).mid(11), bytes);
    else
        bytes = Text.toUtf8();
    return bytes;
}

// ---- fields by index --------------------------------------------------------------------------

bool TMDataPacketReader::IsNull(int Index) const
{
    // By default an empty text counts as null. A reader that can tell the two apart overrides
    // this, as the delimited text reader does for a quoted empty cell.
    return GetAsString(Index).isEmpty();
}

QString TMDataPacketReader::GetFieldTypeText(int) const
{
    return QString();
}

bool TMDataPacketReader::IsMarkedBinary(int) const
{
    return false;
}

bool TMDataPacketReader::IsMarkedText(int) const
{
    return false;
}

QString TMDataPacketReader::GetAsWideString(int Index) const
{
    return GetAsString(Index);
}

int TMDataPacketReader::GetAsInteger(int Index) const
{
    // Null is not tested here or in the getters below: an empty text goes to the parser, which
    // raises for integers, so ask IsNull first.
    return ParseInteger(GetAsString(Index));
}

qint64 TMDataPacketReader::GetAsLargeInt(int Index) const
{
    return ParseLargeInt(GetAsString(Index));
}

qint64 TMDataPacketReader::GetAsCurrency(int Index) const
{
    // The result is scaled by 10000, as ParseCurrency gives it.
    return ParseCurrency(GetAsString(Index));
}

QDate TMDataPacketReader::GetAsDate(int Index) const
{
    return ParseDate(GetAsString(Index));
}

QTime TMDataPacketReader::GetAsTime(int Index) const
{
    return ParseTime(GetAsString(Index));
}

QDateTime TMDataPacketReader::GetAsDateTime(int Index) const
{
    return ParseDateTime(GetAsString(Index));
}

TImportDateTime TMDataPacketReader::GetAsDateTimeValue(int Index) const
{
    // Keeps HasZone and ZoneSeconds beside the value, for callers that need the offset itself.
    return ParseDateTimeValue(GetAsString(Index));
}

QString TMDataPacketReader::GetAsDecimalText(int Index) const
{
    return ParseDecimal(GetAsString(Index));
}

double TMDataPacketReader::GetAsFloat(int Index) const
{
    return ParseFloat(GetAsString(Index));
}

bool TMDataPacketReader::GetAsBoolean(int Index) const
{
    return ParseBoolean(GetAsString(Index), m_formatSettings->BooleanFalse,
                        m_formatSettings->BooleanTrue);
}

// ---- fields by name ---------------------------------------------------------------------------

QString TMDataPacketReader::GetFieldTypeTextByName(const QString &Name) const
{
    const int i = IndexOfField(Name);
    return i < 0 ? QString() : GetFieldTypeText(i);
}

bool TMDataPacketReader::IsNullByName(const QString &Name) const
{
    const int i = IndexOfField(Name);
    // An unknown name is reported as not null, so false does not prove that there is a value to
    // read.
    return i >= 0 && IsNull(i);
}

QString TMDataPacketReader::GetAsStringByName(const QString &Name) const
{
    const int i = IndexOfField(Name);
    return i < 0 ? QString() : GetAsString(i);
}

QString TMDataPacketReader::GetAsWideStringByName(const QString &Name) const
{
    const int i = IndexOfField(Name);
    return i < 0 ? QString() : GetAsWideString(i);
}

int TMDataPacketReader::GetAsIntegerByName(const QString &Name) const
{
    const int i = IndexOfField(Name);
    // An unknown name gives 0 and no error, which looks the same as a stored 0; IndexOfField tells
    // them apart.
    return i < 0 ? 0 : GetAsInteger(i);
}

qint64 TMDataPacketReader::GetAsLargeIntByName(const QString &Name) const
{
    const int i = IndexOfField(Name);
    return i < 0 ? 0 : GetAsLargeInt(i);
}

qint64 TMDataPacketReader::GetAsCurrencyByName(const QString &Name) const
{
    const int i = IndexOfField(Name);
    return i < 0 ? 0 : GetAsCurrency(i);
}

QDateTime TMDataPacketReader::GetAsDateTimeByName(const QString &Name) const
{
    const int i = IndexOfField(Name);
    return i < 0 ? QDateTime() : GetAsDateTime(i);
}

double TMDataPacketReader::GetAsFloatByName(const QString &Name) const
{
    const int i = IndexOfField(Name);
    return i < 0 ? 0.0 : GetAsFloat(i);
}

bool TMDataPacketReader::GetAsBooleanByName(const QString &Name) const
{
    const int i = IndexOfField(Name);
    return i >= 0 && GetAsBoolean(i);
}

bool TMDataPacketReader::GetAsBlobByName(const QString &Name, QByteArray *Stream) const
{
    const int i = IndexOfField(Name);
    // For an unknown name the stream is left untouched.
    return i >= 0 && GetAsBlob(i, Stream);
}

// ---- the dataset side -------------------------------------------------------------------------

void TMDataPacketReader::LoadFieldDefs(TFieldDefs &Defs)
{
    // Goes by the source's names, so the dataset's fields come in the source's order, and a name
    // without a definition is left out. With the names A, B, C and definitions for A and C, two
    // fields are added, with SourceIndex 0 and 2.
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        TImportFieldDef *def = FindFieldDef(m_fieldNames[i]);
        if (!def)
            continue;
        // The position among all source fields, skipped ones included, since that is the index the
        // getters take.
        def->SourceIndex = i;
        def->SourceName = m_fieldNames[i];
        Defs.Add(m_fieldNames[i], def->DataType, def->Size);
    }
}
