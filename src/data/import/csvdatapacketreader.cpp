/*
 * Parses delimited text into rows of cells and serves them to the import as a data packet. The
 * document is read twice: Scan goes through the whole source to count rows, find the widest and
 * keep the first, then NextRow parses again row by row. Just the current row is held, as byte
 * offsets into m_buffer, and its text is decoded or unquoted on request. A file's buffer grows
 * when ParseRow asks for more. The reader needs its separators set before the scan; after a
 * change, Reparse scans again and rebuilds the field names.
 */
#include "data/import/csvdatapacketreader.h"

#include "platform/dataset/dataset.h"
#include "platform/dataset/field.h"
#include "platform/textreader.h"
#include "resources/uistrings.h"

#include <algorithm>
#include <cstring>

// ---- the document -----------------------------------------------------------------------------

TCSVDocument::TCSVDocument() = default;
TCSVDocument::~TCSVDocument() = default;

// Drops the data and the scan results. Delimiter, QuoteChar, LineEnding and Progress keep their
// values, so they can be set before the source is opened.
void TCSVDocument::Clear()
{
    m_file.reset();
    m_memory.clear();
    m_hasBadUtf8 = false;
    m_buffer.clear();
    m_pos = 0;
    m_atEnd = true;
    m_rawRow = 0;
    m_cells.clear();
    m_rowCount = 0;
    m_maxCols = 0;
    m_dropEmptyLines = false;
    m_firstRow.clear();
    m_scanned = false;
}

// Parses nothing yet: until Scan has run, NextRow finds no rows.
void TCSVDocument::Open(const QString &FileName)
{
    Clear();
    // NULs never make an import file UTF-16: a UTF-8 value may hold them.
    m_file = std::make_unique<TextReader::TTextFileReader>(FileName, false);
    m_hasBadUtf8 = m_file->HasBadUtf8();
}

void TCSVDocument::SetData(const QByteArray &Data)
{
    Clear();
    m_memory = Data;
    // A few bad sequences in a UTF-8 text spoil their own values only.
    m_hasBadUtf8 = TextReader::ScanUtf8(Data).BadSequences > 0;
}

void TCSVDocument::Parse(const QByteArray &Data)
{
    SetData(Data);
    Scan();
}

void TCSVDocument::Rewind()
{
    m_cells.clear();
    m_rawRow = 0;
    m_pos = 0;
    if (m_file) {
        // The empty buffer with m_atEnd false makes the first ParseRow ask for more, which starts
        // the reading.
        m_file->Rewind();
        m_buffer.clear();
        m_atEnd = false;
    } else {
        // Data in memory is complete from the start, so with m_atEnd set ParseRow has no reason to
        // ask for more.
        m_buffer = m_memory;
        m_atEnd = true;
    }
}

void TCSVDocument::Scan()
{
    // The parser compares bytes, and a separator outside ASCII takes two or three of them. The
    // conversion happens here, so a changed Delimiter or QuoteChar has no effect before the next
    // Scan.
    m_delimiter = QString(Delimiter).toUtf8();
    m_quote = QString(QuoteChar).toUtf8();
    m_scanned = false;
    m_rowCount = 0;
    m_maxCols = 0;
    m_dropEmptyLines = false;
    m_firstRow.clear();
    Rewind();
    // Whether empty lines count is known once the widest row has been seen, so both counts and
    // both first rows are kept until then. The lines "a,b", "" and "1,2" give 3 rows, 2 of them
    // filled, and the result is 2; "a", "" and "b" are one column wide and give 3.
    qint64 rows = 0, filledRows = 0;
    int maxCols = 0;
    QStringList firstRow, firstFilledRow;
    const auto texts = [this] {
        QStringList cells;
        for (int i = 0; i < ColCount(); ++i)
            cells << Cells(i);
        return cells;
    };
    const qint64 total = m_file ? m_file->Size() : m_memory.size();
    try {
        while (ReadRawRow()) {
            // Called at the first row and then once every 4096 rows; a result of false ends the
            // scan with EScanCancelled.
            if (Progress && rows % 4096 == 0 &&
                !Progress(m_file ? m_file->Position() : m_pos, total))
                throw EScanCancelled();
            maxCols = std::max(maxCols, ColCount());
            if (rows++ == 0)
                firstRow = texts();
            if (!IsEmptyLine() && filledRows++ == 0)
                firstFilledRow = texts();
        }
    } catch (...) {
        // m_scanned is still false here, so after a cancelled or failed scan NextRow gives no
        // rows.
        Rewind();
        throw;
    }
    // In a file of several columns an empty line is no record (a record of empty cells still
    // has its delimiters): editors and spreadsheets leave them, mostly at the end. In a file of
    // one column it is an empty value and stays.
    m_maxCols = maxCols;
    m_dropEmptyLines = maxCols >= 2;
    m_rowCount = m_dropEmptyLines ? filledRows : rows;
    m_firstRow = m_dropEmptyLines ? firstFilledRow : firstRow;
    m_scanned = true;
    // The scan has used up the source; going back lets the next NextRow give the first record.
    Rewind();
}

bool TCSVDocument::NextRow()
{
    if (!m_scanned)
        return false;
    while (ReadRawRow()) {
        if (!m_dropEmptyLines || !IsEmptyLine())
            return true;
    }
    return false;
}

bool TCSVDocument::IsEmptyLine() const
{
    // A line holding just a pair of quotes is a quoted empty value, not an empty line, and remains
    // a record.
    return m_cells.size() == 1 && m_cells[0].Length == 0 && !m_cells[0].Quoted;
}

bool TCSVDocument::ReadMore()
{
    if (m_atEnd || !m_file)
        return false;
    // The rows before the current one are done with.
    if (m_pos > 0) {
        // The shift makes the offsets in m_cells stale. ParseRow clears them and parses the
        // unfinished row again from m_pos, which is why m_pos becomes 0 here.
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    // At least as much again as is held: a long row is parsed again only a few times.
    QByteArray piece = m_file->ReadUtf8();
    while (piece.size() < m_buffer.size() && !m_file->AtEnd())
        piece += m_file->ReadUtf8();
    m_buffer += piece;
    m_atEnd = m_file->AtEnd();
    return true;
}

bool TCSVDocument::ReadRawRow()
{
    while (true) {
        switch (ParseRow()) {
        case RowRead::Row:
            return true;
        case RowRead::End:
            m_cells.clear();
            return false;
        case RowRead::More:
            // With nothing left to read, m_atEnd makes the next ParseRow finish the row, report
            // the end or throw; otherwise the loop would go on asking for more.
            if (!ReadMore())
                m_atEnd = true;
            break;
        }
    }
}

// Parses one row starting at m_pos. More can be returned at any point inside the row, because
// m_pos and m_rawRow change at the very end: the caller extends the buffer and the same row is
// parsed again from its start.
TCSVDocument::RowRead TCSVDocument::ParseRow()
{
    m_cells.clear();
    const char *p = m_buffer.constData();
    const qsizetype n = m_buffer.size();
    qsizetype pos = m_pos;
    if (pos >= n)
        return m_atEnd ? RowRead::End : RowRead::More;
    const char *delim = m_delimiter.constData();
    const qsizetype delimLen = m_delimiter.size();
    const char *quote = m_quote.constData();
    const qsizetype quoteLen = m_quote.size();
    // Whether the bytes at pos are `what`; one that the end of the buffer may cut off needs
    // more of the source first.
    bool more = false;
    const auto at = [&](qsizetype pos, const char *what, qsizetype len) {
        if (pos + len > n) {
            more = more || !m_atEnd;
            return false;
        }
        return p[pos] == what[0] && (len == 1 || memcmp(p + pos, what, size_t(len)) == 0);
    };

    while (true) {
        Cell cell;
        cell.Start = pos;
        // A quote counts as one at the start of a cell. Inside an unquoted cell it is ordinary
        // text, so 5" pipe is kept as it stands.
        if (at(pos, quote, quoteLen)) {
            cell.Quoted = true;
            pos += quoteLen;
            while (true) {
                // Jumps from quote to quote, so delimiters and line breaks in between belong to
                // the value and a quoted cell may span several lines. The search finds the first
                // byte of the quote; the test with at() then compares the rest of a longer one.
                const void *found = memchr(p + pos, quote[0], size_t(n - pos));
                if (!found) {
                    if (!m_atEnd)
                        return RowRead::More;
                    // m_rawRow counts the finished rows, so the number passed for the first row is
                    // 0.
                    throw EConvertError(UIStrings::ImportUnclosedQuote(int(m_rawRow)));
                }
                pos = static_cast<const char *>(found) - p;
                if (!at(pos, quote, quoteLen)) {
                    if (more)
                        return RowRead::More;
                    ++pos;
                    continue;
                }
                pos += quoteLen;
                // A quote at the end of the buffer may be the first half of a doubled one, so the
                // row waits for more of the source. At the end of the source it closes the cell.
                if (at(pos, quote, quoteLen))
                    pos += quoteLen; // a doubled quote stands for one
                else if (more)
                    return RowRead::More;
                else
                    break;
            }
        } else if (more) {
            return RowRead::More;
        }
        // Up to the next delimiter or line break (after a closing quote the cell goes on).
        const char first = delim[0];
        while (pos < n) {
            const char c = p[pos];
            if (c == '\r' || c == '\n' || (c == first && (delimLen == 1 || at(pos, delim, delimLen))))
                break;
            if (more)
                return RowRead::More;
            ++pos;
        }
        // A cell that reaches the end of the buffer may go on in the next piece of the file.
        if (more || (pos >= n && !m_atEnd))
            return RowRead::More;
        // The length is kept in 32 bits and includes the quotes.
        if (pos - cell.Start > std::numeric_limits<qint32>::max())
            throw EConvertError(UIStrings::ImportCellTooLong(int(m_rawRow)));
        cell.Length = qint32(pos - cell.Start);
        m_cells.push_back(cell);
        if (pos >= n)
            break;
        if (p[pos] == '\r' || p[pos] == '\n') {
            if (p[pos] == '\r' && pos + 1 >= n && !m_atEnd)
                return RowRead::More; // a line feed may follow
            // CR LF counts as one line break, a lone CR or LF as one too, whatever LineEnding
            // holds.
            pos += p[pos] == '\r' && pos + 1 < n && p[pos + 1] == '\n' ? 2 : 1;
            break;
        }
        // After a delimiter comes another cell, an empty one at the very end.
        pos += delimLen;
    }
    m_pos = pos;
    ++m_rawRow;
    return RowRead::Row;
}

// Rows may differ in width. A column that this row lacks gives a null pointer, which the callers
// turn into an empty or NULL value.
const TCSVDocument::Cell *TCSVDocument::CellAt(int Col) const
{
    if (Col < 0 || Col >= ColCount())
        return nullptr;
    return &m_cells[size_t(Col)];
}

QString TCSVDocument::Cells(int Col) const
{
    const Cell *cell = CellAt(Col);
    return cell ? CellText(*cell) : QString();
}

bool TCSVDocument::IsNullCell(int Col) const
{
    const Cell *cell = CellAt(Col);
    // The quotes tell NULL from an empty text: in the row 1,,"" the second cell is NULL and the
    // third is an empty string.
    return !cell || (cell->Length == 0 && !cell->Quoted);
}

bool TCSVDocument::HasBadUtf8(int Col) const
{
    const Cell *cell = CellAt(Col);
    // The flag for the whole source spares a scan of every cell in the usual case of valid text.
    if (!cell || !m_hasBadUtf8)
        return false;
    return TextReader::ScanUtf8(QByteArray::fromRawData(m_buffer.constData() + cell->Start,
                                                        cell->Length))
               .BadSequences > 0;
}

QByteArrayView TCSVDocument::CellBytes(int Col, QByteArray &Scratch) const
{
    const Cell *cell = CellAt(Col);
    if (!cell)
        return {};
    // An unquoted cell is handed out without a copy, as a view into m_buffer that holds until the
    // document moves to another row. A quoted one is a view of Scratch, which the caller must keep
    // alive.
    if (!cell->Quoted)
        return QByteArrayView(m_buffer.constData() + cell->Start, cell->Length);
    Unquote(*cell, Scratch);
    return Scratch;
}

QString TCSVDocument::CellText(const Cell &C) const
{
    if (!C.Quoted)
        return TextReader::Utf8Text(m_buffer.constData() + C.Start, C.Length);
    QByteArray text;
    Unquote(C, text);
    return TextReader::Utf8Text(text);
}

void TCSVDocument::Unquote(const Cell &C, QByteArray &Text) const
{
    const char *p = m_buffer.constData() + C.Start;
    const qint64 quoteLen = m_quote.size();
    Text.clear();
    Text.reserve(C.Length);
    // Starts behind the opening quote. For the cell "a""b"c the run a is copied, the doubled quote
    // at index 2 adds one quote, b is copied, and the quote at index 5 closes the value; the c
    // behind it is appended, which gives a"bc.
    qint64 i = quoteLen;
    const qint64 n = C.Length;
    const auto quoteAt = [&](qint64 pos) {
        return pos + quoteLen <= n && memcmp(p + pos, m_quote.constData(), size_t(quoteLen)) == 0;
    };
    while (i < n) {
        // The run up to the next quote is copied whole.
        const void *found = memchr(p + i, m_quote[0], size_t(n - i));
        const qint64 next = found ? static_cast<const char *>(found) - p : n;
        Text.append(p + i, next - i);
        i = next;
        if (i >= n)
            break;
        // The byte equals the first byte of a longer quote character but the rest differs, so it
        // is part of the text.
        if (!quoteAt(i)) {
            Text.append(p[i]);
            ++i;
            continue;
        }
        if (quoteAt(i + quoteLen)) {
            Text.append(m_quote);
            i += 2 * quoteLen;
            continue;
        }
        // The closing quote: the rest of the cell is taken as it stands.
        Text.append(p + i + quoteLen, n - i - quoteLen);
        break;
    }
}

// ---- the reader -------------------------------------------------------------------------------

TCSVDataPacketReader::TCSVDataPacketReader(QByteArray Stream)
    : TMDataPacketReader(std::move(Stream))
{
    ReadSettingsBack();
    // The parameter has been moved from and hides the method of the same name, hence
    // this->Stream(). With an empty stream nothing is parsed, which lets CreateFromFile choose the
    // separators before any reading.
    if (!this->Stream().isEmpty()) {
        m_document.SetData(this->Stream());
        ParseStream();
        LoadFieldNames();
    }
}

std::unique_ptr<TCSVDataPacketReader>
TCSVDataPacketReader::CreateFromFile(const QString &FileName, bool ColumnsHeader,
                                     const QString &FieldDelimiter, const QString &TextQualifier,
                                     const QString &RowDelimiter,
                                     const std::function<bool(qint64, qint64)> &Progress)
{
    // The settings go straight into the document, ahead of the scan in LoadFromFile. An empty text
    // keeps the document's default, and of a longer delimiter or qualifier the first character
    // counts.
    auto reader = std::make_unique<TCSVDataPacketReader>();
    reader->m_document.Progress = Progress;
    reader->m_columnsHeader = ColumnsHeader;
    if (!FieldDelimiter.isEmpty())
        reader->m_document.Delimiter = FieldDelimiter[0];
    if (!TextQualifier.isEmpty())
        reader->m_document.QuoteChar = TextQualifier[0];
    if (!RowDelimiter.isEmpty())
        reader->m_document.LineEnding = RowDelimiter;
    reader->ReadSettingsBack();
    reader->LoadFromFile(FileName);
    // A later Reparse must not call the caller's function, whose captured variables may be gone by
    // then.
    reader->m_document.Progress = nullptr;
    return reader;
}

// Copies the document's settings so that the setters compare a new text with the value in force.
void TCSVDataPacketReader::ReadSettingsBack()
{
    m_fieldDelimiter = m_document.Delimiter;
    m_textQualifier = m_document.QuoteChar;
    m_rowDelimiter = m_document.LineEnding;
}

void TCSVDataPacketReader::LoadFromFile(const QString &FileName)
{
    m_onRow = false;
    m_document.Open(FileName);
    ParseStream();
    LoadFieldNames();
}

void TCSVDataPacketReader::ParseStream()
{
    m_onRow = false;
    m_document.Scan();
    First();
}

// Makes changed separators take effect: it scans the source again, goes to the first record and
// rebuilds the names, which may differ in number.
void TCSVDataPacketReader::Reparse()
{
    ParseStream();
    LoadFieldNames();
}

void TCSVDataPacketReader::SetColumnsHeader(bool Value)
{
    if (Value == m_columnsHeader)
        return;
    m_columnsHeader = Value;
    // Changes the names alone. Whether the first row is passed over as a header is decided again
    // at the next First.
    LoadFieldNames();
}

void TCSVDataPacketReader::SetFieldDelimiter(const QString &Text)
{
    if (Text == m_fieldDelimiter)
        return;
    // Stored for the next scan; rows already counted and the current row stay as they are until
    // Reparse. An empty text leaves the document's delimiter unchanged.
    m_fieldDelimiter = Text;
    if (!Text.isEmpty())
        m_document.Delimiter = Text[0];
}

void TCSVDataPacketReader::SetTextQualifier(const QString &Text)
{
    if (Text == m_textQualifier)
        return;
    m_textQualifier = Text;
    if (!Text.isEmpty())
        m_document.QuoteChar = Text[0];
}

void TCSVDataPacketReader::SetRowDelimiter(const QString &Text)
{
    if (Text == m_rowDelimiter)
        return;
    m_rowDelimiter = Text;
    m_document.LineEnding = Text;
}

void TCSVDataPacketReader::LoadFieldNames()
{
    QStringList names;
    if (m_document.RowCount() > 0) {
        // Every cell of every row can be reached: a row wider than the header gets "F<n>" names
        // for its extra cells.
        const QStringList &first = m_document.FirstRow();
        const int n = m_document.MaxColCount();
        // With the header id,name and a widest row of three cells the names are id, name and F2;
        // without a header they are F0, F1 and F2.
        const int header = m_columnsHeader ? int(first.size()) : 0;
        for (int i = 0; i < n; ++i)
            names << (i < header ? first[i] : QStringLiteral("F%1").arg(i));
    }
    SetFieldNames(names);
}

void TCSVDataPacketReader::First()
{
    m_document.Rewind();
    m_onRow = m_document.NextRow();
    // The header is a record to the document, so it is passed over here. A source that holds
    // nothing else is at its end at once.
    if (m_onRow && m_columnsHeader)
        m_onRow = m_document.NextRow();
}

void TCSVDataPacketReader::Next()
{
    if (m_onRow)
        m_onRow = m_document.NextRow();
}

bool TCSVDataPacketReader::Eof() const
{
    return !m_onRow;
}

bool TCSVDataPacketReader::IsNull(int Index) const
{
    return !m_onRow || m_document.IsNullCell(Index);
}

QString TCSVDataPacketReader::GetAsString(int Index) const
{
    if (!m_onRow)
        return QString();
    // Bad bytes raise an error for the cell that is asked for; other cells of the row can still be
    // read.
    if (m_document.HasBadUtf8(Index))
        throw EConvertError(UIStrings::ImportInvalidUtf8(FieldNames().value(Index)));
    return m_document.Cells(Index);
}

bool TCSVDataPacketReader::GetAsUtf8(int Index, QByteArray &Scratch, QByteArrayView &Text) const
{
    // A cell with bad bytes raises in GetAsString.
    if (!m_onRow || m_document.HasBadUtf8(Index))
        return false;
    // The view may point into the document's buffer or into Scratch, so it has to be used before
    // the next move to another row and before Scratch is reused.
    Text = m_document.CellBytes(Index, Scratch);
    return true;
}

bool TCSVDataPacketReader::GetAsBlob(int Index, QByteArray *Stream) const
{
    // The value is read through GetAsString below, so a cell with bad UTF-8 raises here too.
    if (!Stream)
        return false;
    *Stream = PrefixedBlob(GetAsString(Index));
    return true;
}

bool TCSVDataPacketReader::GetCurrentRecord() const
{
    return m_onRow;
}

void TCSVDataPacketReader::RestoreCurrentRecord(TDataSet &DataSet)
{
    // Fields and cells are matched by position, not by name. Past the end, or where the row has
    // fewer cells than the dataset has fields, the field is given an empty string.
    for (int i = 0; i < DataSet.FieldCount(); ++i)
        DataSet.Fields()[i]->SetAsString(m_onRow ? m_document.Cells(i) : QString());
}
