#pragma once

// The import reader of delimited text: the file read as a stream under the user's field
// delimiter, text qualifier and row delimiter, each row after the optional header row a record
// whose fields are its cells by position.

#include "data/import/datapacketreader.h"

#include "platform/exception.h"
#include "platform/textreader.h"

#include <functional>
#include <memory>
#include <vector>

// Raised by a scan whose progress hook asked it to stop.
class EScanCancelled : public Exception
{
public:
    EScanCancelled() : Exception(QStringLiteral("The file was not read to its end")) {}
};

// The delimited text, read as a stream: a row at a time, so that memory stays flat in the
// file's size. Scan reads the whole source once for what the reader must know before the
// first record (the widest row, the header, whether the text can be parsed at all).
class TCSVDocument
{
public:
    TCSVDocument();
    ~TCSVDocument();
    TCSVDocument(const TCSVDocument &) = delete;
    TCSVDocument &operator=(const TCSVDocument &) = delete;

    // One character each.
    QChar Delimiter = u',';
    QChar QuoteChar = u'"';
    // The row delimiter the user chose. Rows end at any line break, and a line break inside
    // a quoted cell stays as the file writes it: a value keeps its own line breaks.
    QString LineEnding = QStringLiteral("\r\n");

    // The source: a file (its encoding detected, read as UTF-8), or bytes taken as UTF-8.
    // Raises Exception when the file cannot be read.
    void Open(const QString &FileName);
    void SetData(const QByteArray &Data);
    // SetData and Scan.
    void Parse(const QByteArray &Data);
    void Clear();

    // Rows end at CR, LF or CR LF outside a quoted cell; the last row ends at the end of the
    // data without a trailing empty row. Empty lines are left out of a file of several
    // columns. Raises EConvertError for a quoted cell that is not closed, naming the row where
    // it begins. Leaves the document before its first row.
    void Scan();
    // Asked now and then during Scan with the bytes read and the source's size; false stops
    // the scan, which raises EScanCancelled.
    std::function<bool(qint64 Done, qint64 Total)> Progress;
    qint64 RowCount() const { return m_rowCount; }
    // The largest number of cells of any row.
    int MaxColCount() const { return m_maxCols; }
    // The first row's cells.
    const QStringList &FirstRow() const { return m_firstRow; }

    // The rows in order: Rewind goes before the first, NextRow reads the next (false after
    // the last).
    void Rewind();
    bool NextRow();
    int ColCount() const { return int(m_cells.size()); }
    // Empty outside the row.
    QString Cells(int Col) const;
    // An empty cell without qualifiers (",,"), or no cell at all; a quoted empty cell ("") is
    // an empty text.
    bool IsNullCell(int Col) const;
    // The cell holds bytes that are no valid UTF-8 (a file that is UTF-8 but for them).
    bool HasBadUtf8(int Col) const;
    // The cell's UTF-8 bytes, valid until the next row: in the source where the cell is not
    // quoted, else unquoted into Scratch. Empty outside the row.
    QByteArrayView CellBytes(int Col, QByteArray &Scratch) const;

private:
    struct Cell {
        qsizetype Start = 0;
        qint32 Length = 0;
        bool Quoted = false;
    };
    enum class RowRead { Row, End, More };
    // The next row as the file has it, empty lines included; false at the end.
    bool ReadRawRow();
    RowRead ParseRow();
    bool ReadMore();
    bool IsEmptyLine() const;
    QString CellText(const Cell &C) const;
    void Unquote(const Cell &C, QByteArray &Text) const;
    const Cell *CellAt(int Col) const;

    std::unique_ptr<TextReader::TTextFileReader> m_file;
    QByteArray m_memory;
    bool m_hasBadUtf8 = false;
    QByteArray m_delimiter; // UTF-8 of Delimiter and QuoteChar at the last scan
    QByteArray m_quote;

    QByteArray m_buffer; // the source from the current row on
    qsizetype m_pos = 0; // where the next row starts
    bool m_atEnd = true; // nothing more to read into the buffer
    qint64 m_rawRow = 0; // rows read since the start, empty lines included
    std::vector<Cell> m_cells;

    qint64 m_rowCount = 0;
    int m_maxCols = 0;
    bool m_dropEmptyLines = false;
    QStringList m_firstRow;
    bool m_scanned = false; // rows are read only after a scan that succeeded
};

class TCSVDataPacketReader : public TMDataPacketReader
{
public:
    // The packet-reader constructor: the parser's defaults; parses the bytes when there are any.
    explicit TCSVDataPacketReader(QByteArray Stream = QByteArray());
    // A non-empty FieldDelimiter's and TextQualifier's first character and a non-empty
    // RowDelimiter replace the parser's defaults; raises when the file cannot be read or parsed.
    static std::unique_ptr<TCSVDataPacketReader>
    CreateFromFile(const QString &FileName, bool ColumnsHeader, const QString &FieldDelimiter,
                   const QString &TextQualifier, const QString &RowDelimiter,
                   const std::function<bool(qint64 Done, qint64 Total)> &Progress = {});

    // Opens the file (its encoding detected, read as UTF-8), scans it and loads the field
    // names.
    void LoadFromFile(const QString &FileName);
    // Parses the source again with the current settings (after a delimiter change).
    void Reparse();

    bool ColumnsHeader() const { return m_columnsHeader; }
    void SetColumnsHeader(bool Value);
    const QString &FieldDelimiter() const { return m_fieldDelimiter; }
    void SetFieldDelimiter(const QString &Text);
    const QString &TextQualifier() const { return m_textQualifier; }
    void SetTextQualifier(const QString &Text);
    const QString &RowDelimiter() const { return m_rowDelimiter; }
    void SetRowDelimiter(const QString &Text);
    // The header row's cells (or "F0", "F1" ...), for as many fields as the widest row has.
    void LoadFieldNames();

    const TCSVDocument &Document() const { return m_document; }

    void First() override;
    void Next() override;
    bool Eof() const override;
    bool IsNull(int Index) const override;
    // Raises EConvertError for a cell with bytes that are no valid UTF-8.
    QString GetAsString(int Index) const override;
    bool GetAsUtf8(int Index, QByteArray &Scratch, QByteArrayView &Text) const override;
    bool GetAsBlob(int Index, QByteArray *Stream) const override;

    bool GetCurrentRecord() const override;
    void RestoreCurrentRecord(TDataSet &DataSet) override;
    bool RecognizeStream(const QByteArray &) const override { return true; }

private:
    void ReadSettingsBack();
    void ParseStream();

    TCSVDocument m_document;
    bool m_columnsHeader = false;
    QString m_fieldDelimiter;
    QString m_textQualifier;
    QString m_rowDelimiter;
    bool m_onRow = false; // the document stands on a record

};
