#include "data/export/dataexporter.h"

#include "data/export/valuecodec.h"
#include "platform/access/sqlite/sqliteresult.h"
#include "platform/dataset/batchedresult.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/field.h"
#include "resources/uistrings.h"

#include <QLocale>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>

namespace
{

constexpr qsizetype FlushSize = 1 << 20;

void AppendPadded(QString &Out, int Value, int Width)
{
    Out += QString::number(Value).rightJustified(Width, u'0');
}

qsizetype RunLength(const QString &Format, qsizetype Pos, QChar Letter)
{
    qsizetype n = 0;
    while (Pos + n < Format.size() && Format[Pos + n].toLower() == Letter)
        ++n;
    return n;
}

// The rows a dataset reads in place. TDataSet hands them only to its own kind: reached here
// through a class of that kind, to read the storage class each value keeps beside them.
class TDataSetRows : public TDataSet
{
public:
    static const Access::DriverResult *Of(const TDataSet &Dataset)
    {
        return (Dataset.*&TDataSetRows::BaseResult)();
    }
};

bool HasAmPm(const QString &Format)
{
    const QString lower = Format.toLower();
    return lower.contains(QLatin1String("am/pm")) || lower.contains(QLatin1String("a/p"));
}

} // namespace

void TExportFormatSettings::Assign(const TExportFormatSettings &Source)
{
    BooleanTrue = Source.BooleanTrue;
    BooleanFalse = Source.BooleanFalse;
    CurrencySymbol = Source.CurrencySymbol;
    CurrencyDigits = Source.CurrencyDigits;
    DateFormat = Source.DateFormat;
    TimeFormat = Source.TimeFormat;
    DateTimeFormat = Source.DateTimeFormat;
    IntegerFormat = Source.IntegerFormat;
    DecimalSeparator = Source.DecimalSeparator;
    UseDisplayText = Source.UseDisplayText;
}

TExportFieldItem &TExportFields::Add(const QString &FieldName, const QString &ExportedName)
{
    TExportFieldItem item;
    item.FieldName = FieldName;
    item.ExportedName = ExportedName;
    m_items.push_back(item);
    return m_items.back();
}

bool IsNumberFieldType(TFieldType Type)
{
    return Type == ftFloat || IsExactNumberFieldType(Type);
}

QString SystemShortDateFormat()
{
    return QStringLiteral("yyyy-mm-dd");
}

QString SystemLongTimeFormat()
{
    return QStringLiteral("hh:nn:ss");
}

QString FormatDateTimeText(const QString &Format, const QDateTime &Value)
{
    const QLocale c = QLocale::c();
    const QDate date = Value.date();
    const QTime time = Value.time();
    const bool twelveHours = HasAmPm(Format);
    QString out;
    bool afterHour = false;
    qsizetype i = 0;
    const qsizetype n = Format.size();
    while (i < n) {
        const QChar ch = Format[i];
        const QChar lower = ch.toLower();
        if (ch == u'"' || ch == u'\'') {
            const qsizetype end = Format.indexOf(ch, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out += Format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (lower == u'a') {
            const QString rest = Format.mid(i, 5).toLower();
            const bool pm = time.hour() >= 12;
            if (rest == QLatin1String("am/pm")) {
                const QString text = pm ? QStringLiteral("pm") : QStringLiteral("am");
                out += Format[i].isUpper() ? text.toUpper() : text;
                i += 5;
                continue;
            }
            if (rest.startsWith(QLatin1String("a/p"))) {
                const QString text = pm ? QStringLiteral("p") : QStringLiteral("a");
                out += Format[i].isUpper() ? text.toUpper() : text;
                i += 3;
                continue;
            }
        }
        const qsizetype run = RunLength(Format, i, lower);
        bool hour = false;
        if (lower == u'y') {
            if (run <= 2)
                AppendPadded(out, date.year() % 100, 2);
            else
                AppendPadded(out, date.year(), 4);
        } else if (lower == u'm' && afterHour && run <= 2) {
            AppendPadded(out, time.minute(), run == 1 ? 1 : 2);
        } else if (lower == u'm') {
            if (run >= 4)
                out += c.monthName(date.month(), QLocale::LongFormat);
            else if (run == 3)
                out += c.monthName(date.month(), QLocale::ShortFormat);
            else
                AppendPadded(out, date.month(), int(run));
        } else if (lower == u'd') {
            if (run >= 4)
                out += c.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (run == 3)
                out += c.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else
                AppendPadded(out, date.day(), int(run));
        } else if (lower == u'h') {
            int h = time.hour();
            if (twelveHours) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            AppendPadded(out, h, run == 1 ? 1 : 2);
            hour = true;
        } else if (lower == u'n') {
            AppendPadded(out, time.minute(), run == 1 ? 1 : 2);
        } else if (lower == u's') {
            AppendPadded(out, time.second(), run == 1 ? 1 : 2);
        } else if (lower == u'z') {
            AppendPadded(out, time.msec(), run >= 3 ? 3 : 1);
        } else {
            out += ch;
            ++i;
            // Separators between an hour and its minutes keep the "m means minutes" rule.
            if (!ch.isSpace() && ch != u':')
                afterHour = false;
            continue;
        }
        afterHour = hour;
        i += run;
    }
    return out;
}

// ---- TCustomFileExporter ----------------------------------------------------------------------

TCustomFileExporter::TCustomFileExporter() = default;

TCustomFileExporter::~TCustomFileExporter()
{
    if (m_file)
        m_file->cancelWriting();
}

TExportFormatSettings &TCustomFileExporter::FormatSettings()
{
    if (!m_formatSettings)
        m_formatSettings = CreateFormatSettings();
    return *m_formatSettings;
}

std::unique_ptr<TExportFormatSettings> TCustomFileExporter::CreateFormatSettings()
{
    return std::make_unique<TExportFormatSettings>();
}

QByteArray TCustomFileExporter::Utf8(QChar Character)
{
    return Character.isNull() ? QByteArray() : QString(Character).toUtf8();
}

void TCustomFileExporter::BindFields()
{
    m_addedFields = false;
    if (ExportFields.Count() == 0) {
        for (const TFieldDef &def : Dataset->FieldDefs())
            ExportFields.Add(def.Name);
        m_addedFields = true;
    }
    for (TExportFieldItem &item : ExportFields) {
        item.Field = Dataset->FindField(item.FieldName);
        if (!item.Field)
            throw EDatabaseError(FieldNotFoundMessage(item.FieldName));
    }
    m_cells.assign(size_t(Dataset->FieldCount()), TCell());
    m_classes.assign(size_t(Dataset->FieldCount()), 0);
    m_classRows = nullptr;
}

void TCustomFileExporter::FindClassRows()
{
    const Access::DriverResult *rows = TDataSetRows::Of(*Dataset);
    const auto *batched = dynamic_cast<const TBatchedResult *>(rows);
    m_classRows = dynamic_cast<const Access::SQLiteResult *>(rows) ||
                          (batched && batched->keepsStorageClasses())
                      ? rows
                      : nullptr;
}

void TCustomFileExporter::ReadValueTypes(qint64 Row, const std::vector<int> &Bound)
{
    const Access::DriverResult *rows = m_classRows;
    const TBookmark mark = Dataset->DisplayRowBookmark(Row);
    for (const int index : Bound) {
        int storageClass = 0;
        // A value changed in the dataset (a posted edit) is no longer the one read.
        if (mark.Valid && mark.Key >= 0 && mark.Key < rows->rowCount() &&
            index < rows->columnCount() && !m_cells[size_t(index)].null &&
            !rows->isNull(mark.Key, index) &&
            rows->value(mark.Key, index) == m_cells[size_t(index)].value)
            storageClass = rows->storageClass(mark.Key, index);
        m_classes[size_t(index)] = storageClass;
    }
}

TFieldType TCustomFileExporter::ValueType(const TExportFieldItem &Item) const
{
    return Access::SQLiteValueType(m_classes[size_t(Item.Field->Index())]);
}

bool TCustomFileExporter::KeepsOwnClass(const TExportFieldItem &Item) const
{
    const TFieldType own = ValueType(Item);
    const TFieldType declared = Item.Field->DataType();
    return own != ftUnknown && own != ftBlob &&
           (declared == ftUnknown || IsBinaryFieldType(declared));
}

bool TCustomFileExporter::IsRealInfinity(const TExportFieldItem &Item) const
{
    if (ValueType(Item) != ftFloat)
        return false;
    const QByteArray &value = Cell(Item).value;
    return value == "inf" || value == "-inf";
}

QByteArray TCustomFileExporter::ClassText(const TExportFieldItem &Item) const
{
    if (IsRealInfinity(Item))
        return Cell(Item).value.startsWith('-') ? QByteArray(SQLiteNegativeInfinityText)
                                                : QByteArray(SQLiteInfinityText);
    QByteArray text = ValueText(Item);
    if (ValueType(Item) == ftFloat && KeepsOwnClass(Item) && !text.isEmpty() &&
        std::all_of(text.begin(), text.end(),
                    [](char c) { return (c >= '0' && c <= '9') || c == '-'; }))
        text += ".0";
    return text;
}

bool TCustomFileExporter::DatasetIsEmpty() const
{
    return !Dataset || Dataset->DisplayRowCount() == 0;
}

const TCell &TCustomFileExporter::Cell(const TExportFieldItem &Item) const
{
    return m_cells[size_t(Item.Field->Index())];
}

void TCustomFileExporter::SetCellValue(const TExportFieldItem &Item, const QByteArray &Value)
{
    m_cells[size_t(Item.Field->Index())].value = Value;
}

void TOutputBuffer::grow(qsizetype Size)
{
    const qsizetype capacity = std::max(m_size + Size, std::max<qsizetype>(4096, m_capacity * 2));
    std::unique_ptr<char[]> data(new char[size_t(capacity)]);
    if (m_size > 0)
        std::memcpy(data.get(), m_data.get(), size_t(m_size));
    m_data = std::move(data);
    m_capacity = capacity;
}

void TCustomFileExporter::Flush()
{
    if (!m_file || m_buffer.size() == 0)
        return;
    errno = 0;
    if (m_file->write(m_buffer.data(), m_buffer.size()) != m_buffer.size()) {
        // The save file says "Unknown error" for a failed write: the system's reason ("No
        // space left on device") is in errno.
        const int reason = errno;
        throw Exception(UIStrings::CannotWriteFile(FileName, reason != 0 ? qt_error_string(reason)
                                                                         : m_file->errorString()));
    }
    m_buffer.clear(); // keeps its room for the next records
}

qint64 TCustomFileExporter::Execute()
{
    m_cancelled.store(false);
    FormatSettings();
    // Everything that can refuse the run is checked before the file is touched.
    if (!Dataset)
        throw EDatabaseError(UIStrings::DatasetNotAssigned());
    if (Dataset->State() != dsBrowse)
        throw EDatabaseError(UIStrings::DatasetNotInBrowseMode());
    CheckSettings();
    BindFields();
    struct Unbind {
        TCustomFileExporter *Exporter;
        ~Unbind()
        {
            for (TExportFieldItem &item : Exporter->ExportFields)
                item.Field = nullptr;
            if (Exporter->m_addedFields)
                Exporter->ExportFields.Clear();
            Exporter->m_addedFields = false;
        }
    } unbind{this};

    m_file = std::make_unique<QSaveFile>(FileName);
    m_buffer.clear();
    qint64 written = 0;
    try {
        if (!m_file->open(QIODevice::WriteOnly))
            throw Exception(UIStrings::CannotCreateFile(FileName, m_file->errorString()));
        BeforeExecute();
        WriteHeader();
        qint64 rows = Dataset->DisplayRowCount();
        qint64 row = FromCurrent ? std::max<qint64>(0, Dataset->CurrentDisplayRow()) : 0;
        std::vector<int> bound;
        for (const TExportFieldItem &item : ExportFields)
            bound.push_back(item.Field->Index());
        FindClassRows();
        auto stopped = [this] {
            return m_cancelled.load(std::memory_order_relaxed) ||
                   (StopRequested && StopRequested());
        };
        for (; !stopped(); ++row) {
            // A dataset read in batches hands over its next rows when these are written.
            if (row >= rows && Dataset->MoreRows()) {
                Dataset->FetchMoreRows();
                rows = Dataset->DisplayRowCount();
                FindClassRows();
            }
            if (row >= rows)
                break;
            m_row = row;
            for (const int index : bound)
                m_cells[size_t(index)] = Dataset->DisplayCell(row, index);
            if (m_classRows)
                ReadValueTypes(row, bound);
            StartRow();
            for (const TExportFieldItem &item : ExportFields)
                if (item.Enabled)
                    ExportField(item);
            EndRow();
            ++written;
            if (m_buffer.size() >= FlushSize)
                Flush();
        }
        WriteFooter();
        AfterExecute();
        Flush();
        if (!m_file->commit())
            throw Exception(UIStrings::CannotWriteFile(FileName, m_file->errorString()));
    } catch (...) {
        m_file->cancelWriting();
        m_file.reset();
        m_buffer.clear();
        m_row = -1;
        throw;
    }
    m_file.reset();
    m_buffer.release();
    m_cells.assign(m_cells.size(), TCell());
    return written;
}

QByteArray TCustomFileExporter::FieldText(const TField *Field, const TCell &Cell)
{
    if (Cell.null)
        return {};
    if (Field->DataType() == ftBoolean)
        return Field->TextOf(Cell).toUtf8();
    return Cell.value;
}

QByteArray TCustomFileExporter::ValueText(const TExportFieldItem &Item) const
{
    const TCell &cell = Cell(Item);
    // NULL is written as the format's NULL: never as the false text, a zero date or 0.
    if (cell.null)
        return {};
    const TField *field = Item.Field;
    const TExportFormatSettings &s = *m_formatSettings;
    if (s.UseDisplayText)
        return field->DisplayTextOf(cell).toUtf8();
    const TFieldType type = field->DataType();
    auto formatted = [&](const QString &Format) -> QByteArray {
        if (Format.isEmpty())
            return cell.value;
        bool ok = false;
        QDateTime value;
        if (type == ftDate) {
            const QDate d = FieldValue::DecodeDate(cell.value, &ok);
            value = QDateTime(d, QTime(0, 0));
        } else if (type == ftTime) {
            const QTime t = FieldValue::DecodeTime(cell.value, &ok);
            value = QDateTime(FieldValue::ZeroDate(), t);
        } else {
            value = FieldValue::DecodeDateTime(cell.value, &ok);
        }
        // A value the format cannot show (a zero date) keeps its own text.
        if (!ok || !value.isValid())
            return cell.value;
        return FormatDateTimeText(Format, value).toUtf8();
    };
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        if (!s.IntegerFormat.isEmpty())
            return FieldValue::FormatFloat(s.IntegerFormat, cell.value.toDouble()).toUtf8();
        return cell.value;
    case ftBoolean: {
        bool ok = false;
        const bool value = FieldValue::DecodeBoolean(cell.value, &ok);
        const QString &text = value ? s.BooleanTrue : s.BooleanFalse;
        if (!ok || text.isEmpty())
            return FieldText(field, cell);
        return text.toUtf8();
    }
    case ftDate:
        return formatted(s.DateFormat);
    case ftTime:
        return formatted(s.TimeFormat);
    case ftDateTime:
    case ftTimeStamp:
        return formatted(s.DateTimeFormat);
    case ftCurrency:
        // The symbol goes after the sign; every decimal of the value stays.
        if (!s.CurrencySymbol.isEmpty()) {
            const bool negative = cell.value.startsWith('-');
            QByteArray out = negative ? QByteArray("-") : QByteArray();
            out += s.CurrencySymbol.toUtf8();
            out += negative ? cell.value.mid(1) : cell.value;
            return out;
        }
        return cell.value;
    default:
        return cell.value;
    }
}
