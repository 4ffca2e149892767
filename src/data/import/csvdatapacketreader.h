#pragma once

// The import reader of delimited text: the whole file parsed under the user's field delimiter,
// text qualifier and row delimiter, each row after the optional header row a record whose
// fields are its cells by position.

#include "data/import/datapacketreader.h"

#include <vector>

// The parsed text. The source bytes stay as they are; a cell is a span of them, turned into
// its text when it is read, so a large file costs little beyond its own size.
class TCSVDocument
{
public:
    // One character each.
    QChar Delimiter = u',';
    QChar QuoteChar = u'"';
    // The row delimiter the user chose. Rows end at any line break, and a line break inside
    // a quoted cell stays as the file writes it: a value keeps its own line breaks.
    QString LineEnding = QStringLiteral("\r\n");

    // Rows end at CR, LF or CR LF outside a quoted cell; the last row ends at the end of the
    // data without a trailing empty row. Empty lines are left out of a file of several
    // columns. Raises EConvertError for a quoted cell that is not
    // closed, naming the row where it begins.
    void Parse(const QByteArray &Data);
    void Clear();
    int RowCount() const { return int(m_rowStarts.size()); }
    int ColCount(int Row) const;
    // The largest number of cells of any row.
    int MaxColCount() const { return m_maxCols; }
    // Empty outside the document.
    QString Cells(int Col, int Row) const;
    // An empty cell without qualifiers (",,"), or no cell at all; a quoted empty cell ("") is
    // an empty text.
    bool IsNullCell(int Col, int Row) const;
    // The cell holds bytes that are no valid UTF-8 (a file that is UTF-8 but for them).
    bool HasBadUtf8(int Col, int Row) const;

private:
    struct Cell {
        qint64 Start = 0;
        qint32 Length = 0;
        bool Quoted = false;
    };
    QString CellText(const Cell &C) const;
    const Cell *CellAt(int Col, int Row) const;
    void DropEmptyLines();

    QByteArray m_data;
    QByteArray m_delimiter; // UTF-8 of Delimiter and QuoteChar at the last parse
    QByteArray m_quote;
    std::vector<Cell> m_cells;
    std::vector<qint64> m_rowStarts; // index of each row's first cell
    int m_maxCols = 0;
    std::vector<qsizetype> m_badBytes; // offsets of bytes that are no valid UTF-8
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
                   const QString &TextQualifier, const QString &RowDelimiter);

    // Reads the file (its encoding detected, converted to UTF-8), parses it and loads the
    // field names.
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
    int CurrentRow() const { return m_row; }

    void First() override;
    void Next() override;
    bool Eof() const override;
    bool IsNull(int Index) const override;
    // Raises EConvertError for a cell with bytes that are no valid UTF-8.
    QString GetAsString(int Index) const override;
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
    int m_row = 0;
};
