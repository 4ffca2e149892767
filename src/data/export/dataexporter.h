#pragma once

// The dataset export framework the three exporters build on: the common format settings, the
// export field list, the run order and the text of a value.
//
// A run reads the records by position and never moves the dataset's cursor, so a data page's
// dataset can be exported from a worker thread while its grid stays as it was (nothing the
// run does reaches the dataset's data links). The output goes to a temporary file beside the
// target that replaces the target only when the run ends (also when cancelled): a run that
// fails, or cannot start, leaves an existing file as it was.

#include "platform/dataset/fieldvalue.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

class QSaveFile;
class TDataSet;
class TField;
namespace Access
{
class DriverResult;
}

// The common settings of the formats. A separator of QChar() (NUL) means none.
class TExportFormatSettings
{
public:
    virtual ~TExportFormatSettings() = default;
    QString BooleanTrue;
    QString BooleanFalse;
    QString CurrencySymbol;
    int CurrencyDigits = 0;
    QString DateFormat;
    QString TimeFormat;
    QString DateTimeFormat;
    QString IntegerFormat;
    QChar DecimalSeparator;
    bool UseDisplayText = false;
    virtual void Assign(const TExportFormatSettings &Source);
};

// One exported column: the dataset field it reads and the name it is written under.
struct TExportFieldItem {
    QString FieldName;
    // Empty: the field name.
    QString ExportedName;
    bool Enabled = true;
    // Statement export: the column that finds the row of an UPDATE.
    bool KeyField = false;
    // Bound at the start of a run.
    const TField *Field = nullptr;
    QString Name() const { return ExportedName.isEmpty() ? FieldName : ExportedName; }
};

class TExportFields
{
public:
    TExportFieldItem &Add(const QString &FieldName, const QString &ExportedName = QString());
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    TExportFieldItem &operator[](int Index) { return m_items[size_t(Index)]; }
    const TExportFieldItem &operator[](int Index) const { return m_items[size_t(Index)]; }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<TExportFieldItem> m_items;
};

// The types whose values the formats write as numbers: integers, floats, currency and exact
// numerics (so a decimal column takes the same separators as a float one).
bool IsNumberFieldType(TFieldType Type);

// The date and time format letters of the program's settings: yyyy yy mmmm mmm mm m dddd ddd dd
// d hh h nn n ss s zzz z am/pm a/p, texts in quotes copied; "m" right after an hour means
// minutes.
QString FormatDateTimeText(const QString &Format, const QDateTime &Value);
// The formats "<default>" stands for where a format must be given (Oracle statements): fixed
// and unambiguous, whatever the desktop's locale.
QString SystemShortDateFormat();
QString SystemLongTimeFormat();

// The bytes of a file being written, appended without the checks a shared string needs.
class TOutputBuffer
{
public:
    void append(QByteArrayView Bytes) { append(Bytes.data(), Bytes.size()); }
    void append(const char *Data, qsizetype Size)
    {
        if (m_size + Size > m_capacity)
            grow(Size);
        if (Size > 0)
            std::memcpy(m_data.get() + m_size, Data, size_t(Size));
        m_size += Size;
    }
    void append(char Byte)
    {
        if (m_size + 1 > m_capacity)
            grow(1);
        m_data[size_t(m_size++)] = Byte;
    }
    // Room for Size more bytes at the end, counted as written.
    char *extend(qsizetype Size)
    {
        if (m_size + Size > m_capacity)
            grow(Size);
        char *at = m_data.get() + m_size;
        m_size += Size;
        return at;
    }
    qsizetype size() const { return m_size; }
    const char *data() const { return m_data.get(); }
    void clear() { m_size = 0; }
    void release()
    {
        m_data.reset();
        m_size = m_capacity = 0;
    }

private:
    void grow(qsizetype Size);
    std::unique_ptr<char[]> m_data;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};

class TCustomFileExporter
{
public:
    TCustomFileExporter();
    virtual ~TCustomFileExporter();
    TCustomFileExporter(const TCustomFileExporter &) = delete;
    TCustomFileExporter &operator=(const TCustomFileExporter &) = delete;

    QString FileName;
    TDataSet *Dataset = nullptr;
    TExportFields ExportFields;
    // Start at the current record instead of the first.
    bool FromCurrent = false;
    // Kept for the settings that name it: a run never moves the cursor, so the position is
    // always where it was.
    bool RestorePosition = true;

    TExportFormatSettings &FormatSettings();

    // Writes the file; the number of records written. Errors raise.
    qint64 Execute();
    // From any thread: the run stops before its next record and still writes its closing lines.
    void Cancel() { m_cancelled.store(true); }
    bool Cancelled() const { return m_cancelled.load(); }
    // Asked before each record as well, so a stop that comes before the run starts holds too.
    std::function<bool()> StopRequested;

protected:
    virtual std::unique_ptr<TExportFormatSettings> CreateFormatSettings();
    // Checks that must pass before the output is opened; raise to refuse the run.
    virtual void CheckSettings() {}
    virtual void BeforeExecute() {}
    virtual void AfterExecute() {}
    virtual void WriteHeader() {}
    virtual void StartRow() {}
    virtual void ExportField(const TExportFieldItem &Item) = 0;
    virtual void EndRow() {}
    virtual void WriteFooter() {}

    // The record being written.
    const TCell &Cell(const TExportFieldItem &Item) const;
    // Replaces the value of a field of the record being written, for every step after.
    void SetCellValue(const TExportFieldItem &Item, const QByteArray &Value);
    // The type of the value's own storage class where the rows keep one per value, whatever
    // the column declares (SQLite: ftLargeint, ftFloat, ftMemo, ftBlob); ftUnknown elsewhere
    // and for values changed in the dataset since they were read.
    TFieldType ValueType(const TExportFieldItem &Item) const;
    // 1-based number of the record being written (after the run: of the last one).
    qint64 RecordNumber() const { return m_row + 1; }
    bool DatasetIsEmpty() const;
    // The framework's text of a value with the settings applied; empty for NULL.
    QByteArray ValueText(const TExportFieldItem &Item) const;
    // A value SQLite keeps in its own class where the column does not decide it (no type, or
    // a binary one): not a blob, so written as text that the import reads back in that class.
    bool KeepsOwnClass(const TExportFieldItem &Item) const;
    // ValueText, where a real of a whole value keeps its ".0" (else it reads back as an
    // integer where the column keeps each value's class), and a real infinity is a number
    // beyond the range (SQLiteInfinityText), not a word a text could hold too.
    QByteArray ClassText(const TExportFieldItem &Item) const;
    // A SQLite real infinity, in any column: written as ClassText gives it.
    bool IsRealInfinity(const TExportFieldItem &Item) const;
    // The field's own text (booleans "True"/"False").
    static QByteArray FieldText(const TField *Field, const TCell &Cell);
    // Output, buffered; the file takes UTF-8 bytes. Steps may also append to Output() directly;
    // the buffer goes to the file between records.
    void Write(QByteArrayView Bytes) { m_buffer.append(Bytes); }
    void WriteText(const QString &Text) { Write(Text.toUtf8()); }
    TOutputBuffer &Output() { return m_buffer; }
    // Text settings as UTF-8 bytes (empty for NUL).
    static QByteArray Utf8(QChar Character);

    std::unique_ptr<TExportFormatSettings> m_formatSettings;

private:
    void BindFields();
    void Flush();
    // The dataset's rows where they keep a storage class per value, else null; taken again
    // when a batch joins, which may change them.
    void FindClassRows();
    // Notes the storage classes of the row's bound values.
    void ReadValueTypes(qint64 Row, const std::vector<int> &Bound);

    std::atomic<bool> m_cancelled{false};
    std::unique_ptr<QSaveFile> m_file;
    TOutputBuffer m_buffer;
    std::vector<TCell> m_cells;
    // By field index: the storage class of the record's value (0 where none is kept).
    std::vector<int> m_classes;
    const Access::DriverResult *m_classRows = nullptr;
    qint64 m_row = -1;
    bool m_addedFields = false;
};
