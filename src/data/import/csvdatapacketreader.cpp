#include "data/import/csvdatapacketreader.h"

#include "platform/dataset/dataset.h"
#include "platform/dataset/field.h"
#include "platform/textreader.h"
#include "resources/uistrings.h"

#include <algorithm>
#include <cstring>

// ---- the document -----------------------------------------------------------------------------

void TCSVDocument::Clear()
{
    m_data.clear();
    m_cells.clear();
    m_rowStarts.clear();
    m_maxCols = 0;
    m_badBytes.clear();
}

void TCSVDocument::Parse(const QByteArray &Data)
{
    Clear();
    m_delimiter = QString(Delimiter).toUtf8();
    m_quote = QString(QuoteChar).toUtf8();
    const char *p = Data.constData();
    const qint64 n = Data.size();
    const char *delim = m_delimiter.constData();
    const qint64 delimLen = m_delimiter.size();
    const char *quote = m_quote.constData();
    const qint64 quoteLen = m_quote.size();
    const auto at = [&](qint64 pos, const char *what, qint64 len) {
        return pos + len <= n && p[pos] == what[0] && (len == 1 || memcmp(p + pos, what, len) == 0);
    };

    qint64 pos = 0;
    int cols = 0;
    const auto endRow = [&] {
        m_maxCols = std::max(m_maxCols, cols);
        cols = 0;
    };
    if (n > 0)
        m_rowStarts.push_back(0);
    while (pos < n) {
        Cell cell;
        cell.Start = pos;
        if (at(pos, quote, quoteLen)) {
            cell.Quoted = true;
            pos += quoteLen;
            while (true) {
                const void *found = memchr(p + pos, quote[0], size_t(n - pos));
                if (!found)
                    throw EConvertError(UIStrings::ImportUnclosedQuote(RowCount() - 1));
                pos = static_cast<const char *>(found) - p;
                if (!at(pos, quote, quoteLen)) {
                    ++pos;
                    continue;
                }
                pos += quoteLen;
                if (at(pos, quote, quoteLen))
                    pos += quoteLen; // a doubled quote stands for one
                else
                    break;
            }
        }
        // Up to the next delimiter or line break (after a closing quote the cell goes on).
        while (pos < n && p[pos] != '\r' && p[pos] != '\n' && !at(pos, delim, delimLen))
            ++pos;
        if (pos - cell.Start > std::numeric_limits<qint32>::max())
            throw EConvertError(UIStrings::ImportCellTooLong(RowCount() - 1));
        cell.Length = qint32(pos - cell.Start);
        m_cells.push_back(cell);
        ++cols;
        if (pos >= n)
            break;
        if (p[pos] == '\r' || p[pos] == '\n') {
            pos += p[pos] == '\r' && pos + 1 < n && p[pos + 1] == '\n' ? 2 : 1;
            endRow();
            if (pos < n)
                m_rowStarts.push_back(qint64(m_cells.size()));
            continue;
        }
        pos += delimLen;
        // A delimiter at the very end leaves one empty cell after it.
        if (pos >= n) {
            m_cells.push_back(Cell{pos, 0, false});
            ++cols;
        }
    }
    endRow();
    DropEmptyLines();
    m_data = Data;
    // A few bad sequences in a UTF-8 file spoil their own values only.
    const qsizetype bom = Data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    m_badBytes = TextReader::ScanUtf8(Data, bom, true).BadOffsets;
}

void TCSVDocument::DropEmptyLines()
{
    // In a file of several columns an empty line is no record (a record of empty cells still
    // has its delimiters): editors and spreadsheets leave them, mostly at the end. In a file of
    // one column it is an empty value and stays.
    if (m_maxCols < 2)
        return;
    const size_t rows = m_rowStarts.size();
    const auto rowEnd = [&](size_t Row) {
        return Row + 1 < rows ? size_t(m_rowStarts[Row + 1]) : m_cells.size();
    };
    const auto isEmptyLine = [&](size_t Row) {
        const size_t first = size_t(m_rowStarts[Row]);
        return rowEnd(Row) - first == 1 && m_cells[first].Length == 0 && !m_cells[first].Quoted;
    };
    size_t kept = 0;
    while (kept < rows && !isEmptyLine(kept))
        ++kept;
    if (kept == rows)
        return;
    // Rows move down over the empty ones; a row's cells never move past its own start.
    size_t cellsOut = size_t(m_rowStarts[kept]);
    for (size_t row = kept; row < rows; ++row) {
        if (isEmptyLine(row))
            continue;
        const size_t first = size_t(m_rowStarts[row]);
        const size_t end = rowEnd(row);
        m_rowStarts[kept++] = qint64(cellsOut);
        for (size_t c = first; c < end; ++c)
            m_cells[cellsOut++] = m_cells[c];
    }
    m_rowStarts.resize(kept);
    m_cells.resize(cellsOut);
}

int TCSVDocument::ColCount(int Row) const
{
    if (Row < 0 || Row >= RowCount())
        return 0;
    const qint64 end = Row + 1 < RowCount() ? m_rowStarts[size_t(Row) + 1] : qint64(m_cells.size());
    return int(end - m_rowStarts[size_t(Row)]);
}

const TCSVDocument::Cell *TCSVDocument::CellAt(int Col, int Row) const
{
    if (Col < 0 || Col >= ColCount(Row))
        return nullptr;
    return &m_cells[size_t(m_rowStarts[size_t(Row)] + Col)];
}

QString TCSVDocument::Cells(int Col, int Row) const
{
    const Cell *cell = CellAt(Col, Row);
    return cell ? CellText(*cell) : QString();
}

bool TCSVDocument::IsNullCell(int Col, int Row) const
{
    const Cell *cell = CellAt(Col, Row);
    return !cell || (cell->Length == 0 && !cell->Quoted);
}

bool TCSVDocument::HasBadUtf8(int Col, int Row) const
{
    const Cell *cell = CellAt(Col, Row);
    if (!cell || m_badBytes.empty())
        return false;
    const auto it = std::lower_bound(m_badBytes.begin(), m_badBytes.end(), cell->Start);
    return it != m_badBytes.end() && *it < cell->Start + cell->Length;
}

QString TCSVDocument::CellText(const Cell &C) const
{
    const char *p = m_data.constData() + C.Start;
    if (!C.Quoted)
        return TextReader::Utf8Text(p, C.Length);
    const qint64 quoteLen = m_quote.size();
    QByteArray text;
    text.reserve(C.Length);
    qint64 i = quoteLen;
    const qint64 n = C.Length;
    const auto quoteAt = [&](qint64 pos) {
        return pos + quoteLen <= n && memcmp(p + pos, m_quote.constData(), size_t(quoteLen)) == 0;
    };
    while (i < n) {
        if (quoteAt(i)) {
            if (quoteAt(i + quoteLen)) {
                text.append(m_quote);
                i += 2 * quoteLen;
                continue;
            }
            // The closing quote: the rest of the cell is taken as it stands.
            text.append(p + i + quoteLen, n - i - quoteLen);
            break;
        }
        text.append(p[i]);
        ++i;
    }
    return TextReader::Utf8Text(text);
}

// ---- the reader -------------------------------------------------------------------------------

TCSVDataPacketReader::TCSVDataPacketReader(QByteArray Stream)
    : TMDataPacketReader(std::move(Stream))
{
    ReadSettingsBack();
    if (!this->Stream().isEmpty()) {
        ParseStream();
        LoadFieldNames();
    }
}

std::unique_ptr<TCSVDataPacketReader>
TCSVDataPacketReader::CreateFromFile(const QString &FileName, bool ColumnsHeader,
                                     const QString &FieldDelimiter, const QString &TextQualifier,
                                     const QString &RowDelimiter)
{
    auto reader = std::make_unique<TCSVDataPacketReader>();
    reader->m_columnsHeader = ColumnsHeader;
    if (!FieldDelimiter.isEmpty())
        reader->m_document.Delimiter = FieldDelimiter[0];
    if (!TextQualifier.isEmpty())
        reader->m_document.QuoteChar = TextQualifier[0];
    if (!RowDelimiter.isEmpty())
        reader->m_document.LineEnding = RowDelimiter;
    reader->ReadSettingsBack();
    reader->LoadFromFile(FileName);
    return reader;
}

void TCSVDataPacketReader::ReadSettingsBack()
{
    m_fieldDelimiter = m_document.Delimiter;
    m_textQualifier = m_document.QuoteChar;
    m_rowDelimiter = m_document.LineEnding;
}

void TCSVDataPacketReader::LoadFromFile(const QString &FileName)
{
    SetStream(TextReader::ToUtf8(TextReader::ReadFile(FileName), false));
    ParseStream();
    LoadFieldNames();
}

void TCSVDataPacketReader::ParseStream()
{
    try {
        m_document.Parse(Stream());
    } catch (...) {
        m_document.Clear();
        throw;
    }
    First();
}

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
    LoadFieldNames();
}

void TCSVDataPacketReader::SetFieldDelimiter(const QString &Text)
{
    if (Text == m_fieldDelimiter)
        return;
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
        const int n = std::max(m_document.MaxColCount(), m_document.ColCount(0));
        const int header = m_columnsHeader ? m_document.ColCount(0) : 0;
        for (int i = 0; i < n; ++i)
            names << (i < header ? m_document.Cells(i, 0) : QStringLiteral("F%1").arg(i));
    }
    SetFieldNames(names);
}

void TCSVDataPacketReader::First()
{
    m_row = m_columnsHeader ? 1 : 0;
}

void TCSVDataPacketReader::Next()
{
    ++m_row;
}

bool TCSVDataPacketReader::Eof() const
{
    return m_row >= m_document.RowCount();
}

bool TCSVDataPacketReader::IsNull(int Index) const
{
    return m_document.IsNullCell(Index, m_row);
}

QString TCSVDataPacketReader::GetAsString(int Index) const
{
    if (m_document.HasBadUtf8(Index, m_row))
        throw EConvertError(UIStrings::ImportInvalidUtf8(FieldNames().value(Index)));
    return m_document.Cells(Index, m_row);
}

bool TCSVDataPacketReader::GetAsBlob(int Index, QByteArray *Stream) const
{
    if (!Stream)
        return false;
    *Stream = PrefixedBlob(GetAsString(Index));
    return true;
}

bool TCSVDataPacketReader::GetCurrentRecord() const
{
    return m_document.RowCount() > 0 && m_row >= 0 && m_row < m_document.RowCount();
}

void TCSVDataPacketReader::RestoreCurrentRecord(TDataSet &DataSet)
{
    for (int i = 0; i < DataSet.FieldCount(); ++i)
        DataSet.Fields()[i]->SetAsString(m_document.Cells(i, m_row));
}
