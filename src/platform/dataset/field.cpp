/*
 * Looks fields up by name and converts between the cells a dataset stores and the typed values,
 * display text and typed input its callers use. A read takes the current cell from the dataset and
 * passes it to a converter such as TextOf, VariantOf or floatOf; a write builds a cell, mostly in
 * CellFromString or CellFromVariant, and hands it to assign. A field keeps no value of its own,
 * and the converters take the cell as an argument, so a grid can use the public ones for rows
 * other than the current one. Values that do not convert raise through conversionError, except in
 * VariantOf, which falls back to the text.
 */
#include "platform/dataset/field.h"

#include "platform/access/driver.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/fieldspelling.h"

#include <cctype>
#include <cmath>
#include <limits>

using namespace FieldValue;

QString FieldNotFoundMessage(const QString &name)
{
    return QStringLiteral("Field not found : \"%1\"").arg(name);
}

// ---- TFieldDefs -------------------------------------------------------------------------------

TFieldDef &TFieldDefs::Add(const QString &name, TFieldType type, int size, bool required)
{
    return Add(TFieldDef(name, type, size, required));
}

TFieldDef &TFieldDefs::Add(const TFieldDef &def)
{
    // The list keeps a copy, and the reference returned is to that copy, so changes made through
    // it reach the list and not the caller's def.
    m_items.push_back(def);
    return m_items.back();
}

// With columns ID and id, asking for id finds the second, while Id has no exact match and finds
// the first. The answer is -1 when nothing matches.
int TFieldDefs::IndexOf(const QString &name) const
{
    // Columns may differ only in case: the exact name first.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].Name == name)
            return int(i);
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const TFieldDef &TFieldDefs::Find(const QString &name) const
{
    // Raises where IndexOf would answer -1, so the reference returned is always to a real
    // definition.
    const int i = IndexOf(name);
    if (i < 0)
        throw EDatabaseError(FieldNotFoundMessage(name));
    return m_items[size_t(i)];
}

// ---- TFields ----------------------------------------------------------------------------------

int TFields::IndexOf(const QString &name) const
{
    // The same two passes as in TFieldDefs, so a name leads to the same column in both lists when
    // they hold the same names in the same order.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->FieldName() == name)
            return int(i);
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

TField *TFields::FindField(const QString &name) const
{
    // Answers null for an unknown name, for callers that can do without the field; FieldByName
    // raises instead.
    const int i = IndexOf(name);
    return i < 0 ? nullptr : m_items[size_t(i)].get();
}

TField *TFields::FieldByName(const QString &name) const
{
    TField *field = FindField(name);
    if (!field)
        throw EDatabaseError(FieldNotFoundMessage(name));
    return field;
}

// ---- TField -----------------------------------------------------------------------------------

namespace
{

bool isIntegerType(TFieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftLargeint || t == ftAutoInc;
}

bool isExactType(TFieldType t)
{
    // Values of these types are kept as decimal text when typed, so no digit is lost on a way
    // through double.
    return t == ftCurrency || t == ftBCD || t == ftFMTBcd;
}

bool isDateTimeType(TFieldType t)
{
    return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp;
}

// Text, GUID and the unknown type keep whatever they are given.
bool isFreeText(TFieldType t)
{
    return IsTextFieldType(t) || t == ftUnknown;
}

QByteArray numberText(qint64 v)
{
    return QByteArray::number(v);
}

// NaN and the infinities as the servers spell them ("NaN", "-Infinity", "inf"), any case.
bool ReadNonFinite(const QByteArray &text, double &value)
{
    const QByteArray t = text.toLower();
    const bool negative = t.startsWith('-');
    const QByteArray word = t.startsWith('-') || t.startsWith('+') ? t.mid(1) : t;
    // The second test refuses a signed NaN: for "-nan" the word is "nan" but the whole text is
    // not. A text that is refused leaves value untouched.
    if (word == "nan" && t == word)
        value = std::numeric_limits<double>::quiet_NaN();
    else if (word == "inf" || word == "infinity")
        value = negative ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
    else
        return false;
    return true;
}

} // namespace

TField::TField(TDataSet *dataSet, const TFieldDef &def, int index)
    : m_dataSet(dataSet), m_def(def), m_index(index)
{
}

void TField::SetVisible(bool value)
{
    // Setting the same value again sends no event, which spares the listeners a needless rebuild.
    if (m_visible == value)
        return;
    m_visible = value;
    m_dataSet->DataEvent(TDataEvent::LayoutChange);
}

void TField::SetDisplayLabel(const QString &value)
{
    if (m_displayLabel == value)
        return;
    m_displayLabel = value;
    m_dataSet->DataEvent(TDataEvent::LayoutChange);
}

void TField::SetDisplayFormat(const QString &value)
{
    if (m_displayFormat == value)
        return;
    m_displayFormat = value;
    // A format changes the text of the cells but not the set of columns, so this is a data event
    // and not a layout event.
    m_dataSet->DataEvent(TDataEvent::DataSetChange);
}

bool TField::IsNumeric() const
{
    return isIntegerType(m_def.DataType) || m_def.DataType == ftFloat ||
           isExactType(m_def.DataType);
}

Qt::Alignment TField::Alignment() const
{
    return IsNumeric() ? Qt::AlignRight : Qt::AlignLeft;
}

bool TField::CanModify() const
{
    // Both must agree: a writable field in a dataset that cannot be modified is still refused.
    return !m_def.ReadOnly && m_dataSet->CanModify();
}

TCell TField::cell() const
{
    return m_dataSet->CurrentCell(m_index);
}

void TField::assign(TCell value)
{
    // The setters of this class and Clear all end here, so this one check guards every one of
    // them. It raises before the dataset is touched.
    if (m_def.ReadOnly)
        throw EDatabaseError(QStringLiteral("Field \"%1\" cannot be modified").arg(m_def.Name));
    m_dataSet->SetCurrentCell(m_index, std::move(value));
}

void TField::conversionError(const QString &what) const
{
    // This never returns, and callers rely on it: floatOf and booleanOf have no value to give
    // after a failed conversion.
    throw EConvertError(QStringLiteral("%1 (field \"%2\")").arg(what, m_def.Name));
}

bool TField::IsNull() const
{
    return cell().null;
}

void TField::Clear()
{
    assign(TCell::Null());
}

// ---- reading ----------------------------------------------------------------------------------

QString TField::TextOf(const TCell &c) const
{
    if (c.null)
        return QString();
    // A boolean whose stored text cannot be decoded is shown as that text, not as False.
    if (m_def.DataType == ftBoolean) {
        bool ok = false;
        const bool b = DecodeBoolean(c.value, &ok);
        if (ok)
            return b ? QStringLiteral("True") : QStringLiteral("False");
    }
    return TextFromUtf8(c.value);
}

QString TField::DisplayTextOf(const TCell &c) const
{
    if (c.null)
        return QString();
    // Character data shows as text whatever its length; only binary data has a mark.
    if (IsBlob() && IsBinary())
        return QStringLiteral("(BLOB)");
    // A null string means there is no special spelling and the search goes on; an empty but
    // non-null one is taken as the answer.
    if (const QString spelled = FieldSpelling::SpelledText(*this, c); !spelled.isNull())
        return spelled;
    // Integer fields ignore the display format. A cell that does not parse as a number falls
    // through to its plain text.
    if (!m_displayFormat.isEmpty() && (m_def.DataType == ftFloat || isExactType(m_def.DataType))) {
        bool ok = false;
        const double v = c.value.toDouble(&ok);
        // A number past 1e21 has no more digits to show than its shortest text: a fixed-point
        // form would spell hundreds of digits a column cuts.
        if (ok && std::fabs(v) < 1e21)
            return FormatFloat(m_displayFormat, v);
    }
    return TextOf(c);
}

QVariant TField::VariantOf(const TCell &c) const
{
    if (c.null)
        return QVariant();
    const TFieldType t = m_def.DataType;
    bool ok = true;
    QVariant v;
    switch (t) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc: {
        const qint64 n = c.value.toLongLong(&ok);
        // A value too wide for int is returned as a 64-bit number instead of being cut: 3000000000
        // in an ftInteger field stays 3000000000.
        if (ok && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            v = int(n);
        else if (ok)
            v = n;
        break;
    }
    case ftLargeint:
        // An unsigned value above the signed range, such as 18446744073709551615, fails here and
        // comes back as text at the end.
        v = c.value.toLongLong(&ok);
        break;
    case ftFloat:
    case ftCurrency:
        v = c.value.toDouble(&ok);
        break;
    case ftBoolean:
        v = DecodeBoolean(c.value, &ok);
        break;
    case ftDate:
        v = DecodeDate(c.value, &ok);
        break;
    case ftTime:
        v = DecodeTime(c.value, &ok);
        break;
    case ftDateTime:
    case ftTimeStamp:
        v = DecodeDateTime(c.value, &ok);
        break;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
        // No deep copy is made, so the bytes may still belong to the driver's buffer; a caller
        // that keeps them needs a copy, as AsBytes makes.
        return c.value;
    default: // text kinds and exact numerics keep every character
        return TextFromUtf8(c.value);
    }
    // A cell its type cannot read comes back as text and raises nothing, so one odd value does not
    // stop a grid from painting.
    return ok ? v : QVariant(TextFromUtf8(c.value));
}

qint64 TField::largeIntOf(const TCell &c) const
{
    // Whole numbers are read directly, because a double would lose digits: 9007199254740993 would
    // become 9007199254740992. Booleans and dates skip this and are settled by type in floatOf.
    if (!c.null && m_def.DataType != ftBoolean && !isDateTimeType(m_def.DataType)) {
        bool ok = false;
        const qint64 n = c.value.trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    const double d = floatOf(c); // decimals round; words raise
    // The limit lies just below 2^63, about 9.22e18, so llround cannot overflow. Within it
    // decimals round half away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        conversionError(QStringLiteral("%1 is out of the integer range").arg(d));
    return qint64(std::llround(d));
}

double TField::floatOf(const TCell &c) const
{
    if (c.null)
        return 0;
    const TFieldType t = m_def.DataType;
    if (t == ftBoolean)
        return booleanOf(c) ? 1 : 0;
    // Tested by type before any parsing, so binary data or a date whose bytes happen to look like
    // a number raises as well.
    if (isDateTimeType(t) || IsBinaryFieldType(t))
        conversionError(QStringLiteral("The value cannot be read as a number"));
    bool ok = false;
    const double d = c.value.trimmed().toDouble(&ok);
    if (!ok)
        conversionError(
            QStringLiteral("\"%1\" is not a valid number").arg(QString::fromUtf8(c.value)));
    return d;
}

bool TField::booleanOf(const TCell &c) const
{
    if (c.null)
        return false;
    const TFieldType t = m_def.DataType;
    bool ok = false;
    // Any number other than zero is true, 0.5 included. Date and binary types match neither branch
    // and raise below.
    if (isIntegerType(t) || t == ftFloat || isExactType(t)) {
        const double d = c.value.toDouble(&ok);
        if (ok)
            return d != 0;
    } else if (t == ftBoolean || isFreeText(t)) {
        const bool b = DecodeBoolean(c.value, &ok);
        if (ok)
            return b;
    }
    conversionError(
        QStringLiteral("\"%1\" is not a valid boolean value").arg(QString::fromUtf8(c.value)));
}

QDateTime TField::dateTimeOf(const TCell &c) const
{
    // NULL gives an invalid QDateTime, whereas the number readers give 0 and booleanOf gives
    // false.
    if (c.null)
        return QDateTime();
    const TFieldType t = m_def.DataType;
    if (!isDateTimeType(t) && !isFreeText(t))
        conversionError(QStringLiteral("The value cannot be read as a date-time"));
    bool ok = false;
    QDateTime v = DecodeDateTime(c.value.trimmed(), &ok);
    if (!ok)
        conversionError(QStringLiteral("\"%1\" is not a valid date-time value")
                            .arg(QString::fromUtf8(c.value)));
    return v;
}

QString TField::AsString() const
{
    // A stored row's cell is read where it lies, with no copy on the way to its text.
    if (m_def.DataType != ftBoolean) {
        Access::CellScratch scratch;
        QByteArrayView bytes;
        bool null = true;
        if (m_dataSet->CurrentStoredCell(m_index, scratch, bytes, null))
            return null ? QString() : TextFromUtf8(bytes);
    }
    return TextOf(cell());
}

int TField::AsInteger() const
{
    // NULL reads as 0. The value is read in 64 bits first, so one beyond int raises instead of
    // wrapping round.
    const qint64 n = largeIntOf(cell());
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        conversionError(QStringLiteral("%1 is out of the integer range").arg(n));
    return int(n);
}

qint64 TField::AsLargeInt() const
{
    return largeIntOf(cell());
}
double TField::AsFloat() const
{
    return floatOf(cell());
}
bool TField::AsBoolean() const
{
    return booleanOf(cell());
}
QDateTime TField::AsDateTime() const
{
    return dateTimeOf(cell());
}

QByteArray TField::AsBytes() const
{
    const TCell c = cell();
    // A copy of its own: the cell may point into the driver's result buffer.
    return c.null ? QByteArray() : QByteArray(c.value.constData(), c.value.size());
}

QVariant TField::AsVariant() const
{
    return VariantOf(cell());
}

QString TField::DisplayText() const
{
    return DisplayTextOf(cell());
}

// ---- writing ----------------------------------------------------------------------------------

TCell TField::CellFromString(const QString &value) const
{
    const TFieldType t = m_def.DataType;
    {
        // The server's own reading of the text (PostgreSQL's bytea forms), as its driver says.
        QByteArray cell;
        QString refusal;
        // There are three outcomes: a true result gives the finished cell, false with own set
        // means the driver refused the text, and false without it leaves the text to the general
        // rules below.
        bool own = false;
        if (FieldSpelling::ReadTypedText(*this, value, cell, refusal, own))
            return TCell::Of(cell);
        if (own)
            conversionError(QStringLiteral("\"%1\" cannot be stored: %2").arg(value, refusal));
    }
    // Neither trimmed nor turned into NULL: an empty string stays an empty value and spaces are
    // kept.
    if (isFreeText(t) || IsBinaryFieldType(t))
        return TCell::Of(value.toUtf8());
    const QByteArray text = value.trimmed().toUtf8();
    // For the remaining types a blank entry means NULL, so emptying a number or date cell clears
    // it.
    if (text.isEmpty())
        return TCell::Null();
    // SQLite keeps any text in any column: what the column's type does not read is stored as
    // the text typed. Elsewhere the column cannot hold it.
    const auto refuse = [&](const QString &what) -> TCell {
        // Only a dataset that keeps storage classes accepts the text, and the cell is marked as
        // text, not as the column's own type.
        if (m_dataSet && m_dataSet->KeepsStorageClasses())
            return TCell::Of(value.toUtf8(), TextStorageClass);
        conversionError(what);
    };
    bool ok = false;
    if (isIntegerType(t)) {
        const qint64 n = text.toLongLong(&ok);
        // Writing the number out again gives one spelling: "007" is stored as "7".
        if (ok)
            return TCell::Of(numberText(n));
        // Unsigned 64-bit columns (BIGINT UNSIGNED, BIT(64)) hold up to 2^64 - 1.
        const quint64 u = text.startsWith('-') ? 0 : text.toULongLong(&ok);
        // A text that starts with a minus leaves ok false from the signed read, so a negative
        // number below the 64-bit range is refused and not stored as 0.
        if (ok)
            return TCell::Of(QByteArray::number(u));
        return refuse(QStringLiteral("\"%1\" is not a valid integer value").arg(value));
    }
    if (t == ftFloat) {
        double d = text.toDouble(&ok);
        if (!ok)
            ok = ReadNonFinite(text, d);
        if (!ok)
            return refuse(QStringLiteral("\"%1\" is not a valid number").arg(value));
        return TCell::Of(EncodeFloat(d));
    }
    if (isExactType(t)) {
        // The digits are kept as typed, so "1.10" keeps its last zero; only a leading plus goes,
        // and "+1.10" becomes "1.10".
        if (IsDecimalText(text))
            return TCell::Of(text.startsWith('+') ? text.mid(1) : text);
        // The server reads its own spellings: NaN and the infinities of PostgreSQL's numeric,
        // money as it prints it ("-$1,000.00"); it refuses what its column cannot hold.
        double d = 0;
        if (t == ftCurrency || ReadNonFinite(text, d))
            return TCell::Of(text);
        return refuse(QStringLiteral("\"%1\" is not a valid number").arg(value));
    }
    if (t == ftBoolean) {
        const bool b = DecodeBoolean(text, &ok);
        if (!ok)
            return refuse(QStringLiteral("\"%1\" is not a valid boolean value").arg(value));
        // Whatever accepted spelling was typed, the cell holds 1 or 0.
        return TCell::Of(b ? "1" : "0");
    }
    // Dates and times keep the text as typed: the server is the judge of what its column takes
    // (PostgreSQL 'infinity', a MySQL TIME of '100:00:00', any text in a SQLite file), and the
    // text reaches it only as a quoted literal.
    return TCell::Of(text);
}

TCell TField::CellFromVariant(const QVariant &value) const
{
    // The type of the variant picks the case below, and the type of the field then decides how the
    // value is written or whether it is refused.
    if (!value.isValid() || value.isNull())
        return TCell::Null();
    const TFieldType t = m_def.DataType;
    auto refuse = [&]() -> TCell {
        conversionError(QStringLiteral("The field cannot take a value of type %1")
                            .arg(QLatin1String(value.typeName())));
    };
    switch (value.typeId()) {
    case QMetaType::Bool: {
        const bool b = value.toBool();
        if (t == ftBoolean || isIntegerType(t) || t == ftFloat || isExactType(t))
            return TCell::Of(b ? "1" : "0");
        // Text fields get the words that TextOf shows for a boolean field, number fields get 1 or
        // 0.
        if (isFreeText(t))
            return TCell::Of(b ? "True" : "False");
        return refuse();
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: {
        const qint64 n = value.toLongLong();
        if (t == ftBoolean)
            return TCell::Of(n != 0 ? "1" : "0");
        if (isIntegerType(t) || t == ftFloat || isExactType(t) || isFreeText(t))
            return TCell::Of(numberText(n));
        return refuse();
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (t == ftBoolean)
            return TCell::Of(d != 0 ? "1" : "0");
        if (isIntegerType(t)) {
            // Checked before rounding, because llround has no defined result for NaN, infinities
            // or values beyond 64 bits. In range, 2.5 is stored as 3.
            if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
                conversionError(QStringLiteral("%1 is not a valid integer value").arg(d));
            return TCell::Of(numberText(std::llround(d)));
        }
        if (t == ftFloat || isExactType(t) || isFreeText(t))
            return TCell::Of(EncodeFloat(d));
        return refuse();
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        if (!d.isValid())
            return TCell::Null();
        if (t == ftDate || isFreeText(t))
            return TCell::Of(EncodeDate(d));
        // A date alone becomes midnight of that day. UTC has no daylight-saving gaps, so that
        // midnight always exists.
        if (t == ftDateTime || t == ftTimeStamp)
            return TCell::Of(EncodeDateTime(QDateTime(d, QTime(0, 0), Qt::UTC)));
        return refuse();
    }
    case QMetaType::QTime: {
        const QTime tm = value.toTime();
        if (!tm.isValid())
            return TCell::Null();
        if (t == ftTime || isFreeText(t))
            return TCell::Of(EncodeTime(tm));
        // A time alone needs some day in a date-time column and gets ZeroDate.
        if (t == ftDateTime || t == ftTimeStamp)
            return TCell::Of(EncodeDateTime(QDateTime(ZeroDate(), tm, Qt::UTC)));
        return refuse();
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return TCell::Null();
        // A date field keeps the day and drops the time; a time field below does the opposite.
        if (t == ftDate)
            return TCell::Of(EncodeDate(dt.date()));
        if (t == ftTime)
            return TCell::Of(EncodeTime(dt.time()));
        if (t == ftDateTime || t == ftTimeStamp || isFreeText(t))
            return TCell::Of(EncodeDateTime(dt));
        return refuse();
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // Bytes go in unchanged where the field can hold them; for other types they are read as
        // UTF-8 text and parsed as if typed.
        if (IsBinaryFieldType(t) || isFreeText(t))
            return TCell::Of(bytes);
        return CellFromString(QString::fromUtf8(bytes));
    }
    default:
        // QString values arrive here too, so a string in a variant follows the same rules as
        // SetAsString.
        return CellFromString(value.toString());
    }
}

void TField::SetAsString(const QString &value)
{
    assign(CellFromString(value));
}
void TField::SetAsLargeInt(qint64 value)
{
    // Going through a variant gives the typed setters one set of conversion rules, including which
    // field types refuse the value.
    assign(CellFromVariant(QVariant(value)));
}
void TField::SetAsFloat(double value)
{
    assign(CellFromVariant(QVariant(value)));
}
void TField::SetAsBoolean(bool value)
{
    assign(CellFromVariant(QVariant(value)));
}
void TField::SetAsDateTime(const QDateTime &value)
{
    assign(CellFromVariant(QVariant(value)));
}
void TField::SetAsVariant(const QVariant &value)
{
    assign(CellFromVariant(value));
}

int TField::StorageClass() const
{
    const TCell c = cell();
    // NULL answers 0 whatever class the cell carries.
    return c.null ? 0 : c.storageClass;
}

void TField::SetAsStored(const QByteArray &value, int storageClass)
{
    // No conversion or check against the field type takes place: the caller vouches that bytes and
    // storage class belong together. A read-only field still raises in assign.
    assign(TCell::Of(value, char(storageClass)));
}

void TField::SetAsBytes(const QByteArray &value)
{
    const TFieldType t = m_def.DataType;
    // An empty array stays an empty value in a binary or text field, but in a number or date field
    // it is parsed as blank text and becomes NULL.
    if (IsBinaryFieldType(t) || isFreeText(t))
        assign(TCell::Of(value));
    else
        assign(CellFromString(QString::fromUtf8(value)));
}
