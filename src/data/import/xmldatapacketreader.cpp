#include "data/import/xmldatapacketreader.h"

#include "data/export/valuecodec.h"
#include "data/import/importcodec.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "platform/textreader.h"
#include "resources/uistrings.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <unordered_map>

namespace
{
// An encoding declaration in the XML declaration, which the parser honours for bytes.
bool HasEncodingDeclaration(const QByteArray &Data)
{
    if (!Data.startsWith("<?xml"))
        return false;
    const qsizetype end = Data.indexOf("?>");
    return end > 0 && Data.left(end).contains("encoding");
}

// The UTF-16 units of well-formed UTF-8: every byte that starts a character, and one more for
// each character beyond the first plane.
qint64 Utf16Units(const char *Data, qsizetype Size)
{
    qint64 units = 0;
    for (qsizetype i = 0; i < Size; ++i) {
        const auto c = static_cast<unsigned char>(Data[i]);
        units += (c & 0xC0) != 0x80;
        units += c >= 0xF0;
    }
    return units;
}

// What the parser says of bytes that are no text in the declared encoding.
QString IncorrectlyEncodedMessage()
{
    QXmlStreamReader reader(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xFF</a>"));
    while (!reader.atEnd())
        reader.readNext();
    return reader.errorString();
}

// The text nodes the document's tree had: text of spaces only was left out, CDATA sections
// were kept whatever they held.
bool IsTextNode(const QXmlStreamReader &Reader)
{
    return !Reader.isWhitespace() && (Reader.isCDATA() || !Reader.text().trimmed().isEmpty());
}
} // namespace

// ---- the source -------------------------------------------------------------------------------

// The file's bytes for the parser, a piece at a time. The parser reads byte-order marks, UTF-16
// and declared encodings itself; a legacy 8-bit (Windows-1252) file without a declaration is
// decoded here first. In a UTF-8 file but for a few bad sequences, those become U+FFFD and the
// rows that hold them are refused when read, instead of the whole file.
class TXMLDataPacketReader::Source
{
public:
    explicit Source(QByteArray Data) : m_memory(std::move(Data)) {}

    explicit Source(const QString &FileName) : m_isFile(true), m_file(FileName)
    {
        // NULs never make an import file UTF-16 without a mark.
        auto text = std::make_unique<TextReader::TTextFileReader>(FileName, false);
        if (!m_file.open(QIODevice::ReadOnly))
            throw Exception(
                QStringLiteral("Cannot open file \"%1\": %2").arg(FileName, m_file.errorString()));
        const TextReader::Encoding encoding = text->FileEncoding();
        const bool declared = HasEncodingDeclaration(m_file.peek(4096));
        if (encoding == TextReader::Encoding::Windows1252 && !declared)
            m_decoded = std::move(text);
        else
            m_fixUtf8 = text->HasBadUtf8();
        NotUtf8 = encoding == TextReader::Encoding::Windows1252;
    }

    void Rewind()
    {
        m_memoryPos = 0;
        m_carry.clear();
        m_units = 0;
        BadOffsets.clear();
        if (m_decoded)
            m_decoded->Rewind();
        else if (m_isFile && !m_file.seek(0))
            throw Exception(QStringLiteral("Cannot read file \"%1\": %2")
                                .arg(m_file.fileName(), m_file.errorString()));
    }

    // Adds the next piece to the parser; false when the source has no more.
    bool Feed(QXmlStreamReader &Reader)
    {
        while (true) {
            QByteArray piece;
            if (!m_isFile) {
                if (m_memoryPos >= m_memory.size())
                    return false;
                piece = m_memory.mid(m_memoryPos, PieceBytes);
                m_memoryPos += piece.size();
            } else if (m_decoded) {
                if (m_decoded->AtEnd())
                    return false;
                piece = m_decoded->ReadUtf8();
            } else {
                if (m_file.atEnd() && m_carry.isEmpty())
                    return false;
                piece = m_carry + m_file.read(PieceBytes);
                m_carry.clear();
                if (m_file.error() != QFileDevice::NoError)
                    throw Exception(QStringLiteral("Cannot read file \"%1\": %2")
                                        .arg(m_file.fileName(), m_file.errorString()));
                if (m_fixUtf8)
                    piece = FixUtf8(piece);
            }
            if (piece.isEmpty())
                continue;
            Reader.addData(piece);
            return true;
        }
    }

    qint64 Done() const
    {
        return !m_isFile ? m_memoryPos : m_decoded ? m_decoded->Position() : m_file.pos();
    }
    qint64 Total() const { return !m_isFile ? m_memory.size() : m_file.size(); }

    // A file of bytes that are no UTF-8, whatever its declaration says.
    bool NotUtf8 = false;
    // Where the bad bytes fed so far stand in the parser's text, as its character offsets; the
    // reader drops those it has passed.
    std::deque<qint64> BadOffsets;

private:
    QByteArray FixUtf8(QByteArray Piece)
    {
        // A sequence cut by the piece's end goes with the next piece.
        const qsizetype cut = m_file.atEnd() ? Piece.size() : TextReader::CutSequenceStart(Piece);
        m_carry = Piece.mid(cut);
        Piece.truncate(cut);
        const TextReader::Utf8Scan scan = TextReader::ScanUtf8(Piece, 0, true);
        if (scan.BadOffsets.empty()) {
            m_units += Utf16Units(Piece.constData(), Piece.size());
            return Piece;
        }
        QByteArray fixed;
        fixed.reserve(Piece.size() + qsizetype(scan.BadOffsets.size()) * 2);
        qsizetype from = 0;
        for (const qsizetype at : scan.BadOffsets) {
            m_units += Utf16Units(Piece.constData() + from, at - from);
            BadOffsets.push_back(m_units++);
            fixed.append(Piece.constData() + from, at - from);
            fixed.append("\xEF\xBF\xBD");
            from = at + 1;
        }
        m_units += Utf16Units(Piece.constData() + from, Piece.size() - from);
        fixed.append(Piece.constData() + from, Piece.size() - from);
        return fixed;
    }

    QByteArray m_memory;
    qsizetype m_memoryPos = 0;
    bool m_isFile = false;
    QFile m_file;
    std::unique_ptr<TextReader::TTextFileReader> m_decoded;
    bool m_fixUtf8 = false;
    QByteArray m_carry;
    qint64 m_units = 0; // UTF-16 units of the text fed so far
};

// ---- opening ----------------------------------------------------------------------------------

TXMLDataPacketReader::TXMLDataPacketReader(QByteArray Stream)
{
    if (!Stream.isEmpty()) {
        m_source = std::make_unique<Source>(std::move(Stream));
        Scan({}, nullptr);
    }
}

TXMLDataPacketReader::~TXMLDataPacketReader() = default;

std::unique_ptr<TXMLDataPacketReader>
TXMLDataPacketReader::CreateFromFile(const QString &FileName,
                                     const std::function<bool(qint64, qint64)> &Progress)
{
    auto reader = std::make_unique<TXMLDataPacketReader>();
    reader->LoadFromFile(FileName, Progress);
    return reader;
}

void TXMLDataPacketReader::LoadFromFile(const QString &FileName,
                                        const std::function<bool(qint64, qint64)> &Progress)
{
    m_source.reset();
    m_groups.clear();
    m_candidates[0].clear();
    m_candidates[1].clear();
    m_rowNode = TXMLRowCandidate();
    m_eof = true;
    LoadFieldNames();
    m_source = std::make_unique<Source>(FileName);
    try {
        Scan(Progress, nullptr);
    } catch (...) {
        m_source.reset();
        m_groups.clear();
        m_candidates[0].clear();
        m_candidates[1].clear();
        throw;
    }
}

bool TXMLDataPacketReader::RecognizeStream(const QByteArray &Stream) const
{
    return Stream.left(5).toLower() == "<?xml";
}

// ---- the parser -------------------------------------------------------------------------------

void TXMLDataPacketReader::Restart()
{
    m_xml.clear();
    // Names are taken as the file writes them, prefixes and all.
    m_xml.setNamespaceProcessing(false);
    m_tokenStart = 0;
    m_openElements = 0;
    m_afterRoot = false;
    if (m_source)
        m_source->Rewind();
}

void TXMLDataPacketReader::ThrowParseError() const
{
    throw EConvertError(UIStrings::ImportXMLParseError(m_xml.errorString(), int(m_xml.lineNumber()),
                                                       int(m_xml.columnNumber())));
}

QXmlStreamReader::TokenType TXMLDataPacketReader::ReadToken()
{
    m_tokenStart = m_xml.characterOffset();
    while (true) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        switch (token) {
        case QXmlStreamReader::Invalid:
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && m_source &&
                m_source->Feed(m_xml))
                continue;
            ThrowParseError();
        case QXmlStreamReader::DTD:
            // Nothing outside the file is fetched and no declared entity expanded.
            throw EConvertError(UIStrings::ImportXMLDoctype());
        case QXmlStreamReader::EntityReference:
            throw EConvertError(UIStrings::ImportXMLParseError(
                UIStrings::ImportXMLUndeclaredEntity(m_xml.name().toString()),
                int(m_xml.lineNumber()), int(m_xml.columnNumber())));
        case QXmlStreamReader::StartDocument:
            // Bytes that are no UTF-8 in a file that says it is: a parser given the whole file
            // refuses it as soon as it reads the declaration, one given pieces only where it
            // meets them.
            if (m_source && m_source->NotUtf8 &&
                m_xml.documentEncoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
                throw EConvertError(UIStrings::ImportXMLParseError(IncorrectlyEncodedMessage(),
                                                                   int(m_xml.lineNumber()),
                                                                   int(m_xml.columnNumber())));
            return token;
        case QXmlStreamReader::StartElement:
            ++m_openElements;
            return token;
        case QXmlStreamReader::EndElement:
            m_afterRoot = --m_openElements == 0;
            [[fallthrough]];
        default:
            // Data that runs out right after the root element ends the document: what follows
            // it is handed over before the parser looks for it.
            if (m_afterRoot && token != QXmlStreamReader::EndDocument && m_source)
                m_source->Feed(m_xml);
            return token;
        }
    }
}

// ---- the scan ---------------------------------------------------------------------------------

namespace
{
// Names in the order they came, with a quick test for one: searched in turn while few, hashed
// once many. Cleared, it keeps its memory for the next element.
class NameList
{
public:
    bool Contains(const QString &Name) const
    {
        return m_names.size() <= Few ? m_names.contains(Name) : m_index.contains(Name);
    }
    void Add(const QString &Name)
    {
        m_names << Name;
        if (m_names.size() == Few + 1)
            m_index = QSet<QString>(m_names.cbegin(), m_names.cend());
        else if (m_names.size() > Few)
            m_index.insert(Name);
    }
    void Clear()
    {
        m_names.clear();
        if (!m_index.isEmpty())
            m_index.clear();
    }
    const QStringList &Names() const { return m_names; }
    int Size() const { return int(m_names.size()); }

private:
    static constexpr qsizetype Few = 16;
    QStringList m_names;
    QSet<QString> m_index;
};

// The elements of one name under one element, as far as the scan has read: their child element
// names and the attribute names taken as fields, as the file writes them.
struct ScanGroup {
    QString Name;
    qint64 Rows = 0;
    NameList Elements;
    NameList Attributes;
    NameList AttributesLower;
};

// An open element. The candidates are found as a walk of the document's tree found them: an
// element is one when it looks like a row, no child of it was taken and it is not the document;
// once a child is taken, the walk leaves that element's later children alone. Looking like a
// row is, for elements, a first child node that is an element, and either that element holds
// child nodes, or a child element holds a value (text, or a data type: an empty text is written
// typed), or every child element is empty without attributes (a row of NULLs as the export
// writes it); for attributes, having attributes.
struct ScanFrame {
    QString Name;
    qint64 Number = -1;
    // The child elements by name; the first GroupCount are this element's, the rest are kept
    // for the next element at this depth.
    std::vector<ScanGroup> Groups;
    int GroupCount = 0;
    QHash<QString, int> GroupIndex; // once there are many
    int Own = -1;                   // this element's group in its parent
    QStringList TakenNames;
    bool Visit[2] = {true, true}; // per mode: the walk reaches this element
    bool Taken[2] = {false, false};
    bool HasAttributes = false;
    bool IsFirstChild = false;
    bool FirstIsElement = false;
    bool FirstHasChildren = false;
    bool ChildIsTyped = false;   // a child element is a typed field
    bool ChildHoldsText = false; // a child element's first node is text
    bool ChildrenBare = true;    // no child element has child nodes or attributes
    int ChildNodes = 0;

    int FindGroup(const QString &Child) const
    {
        if (GroupCount > 16)
            return GroupIndex.value(Child, -1);
        for (int i = 0; i < GroupCount; ++i)
            if (Groups[size_t(i)].Name == Child)
                return i;
        return -1;
    }
    int AddGroup(const QString &Child)
    {
        if (size_t(GroupCount) == Groups.size())
            Groups.emplace_back();
        ScanGroup &g = Groups[size_t(GroupCount)];
        g.Name = Child;
        g.Rows = 0;
        g.Elements.Clear();
        g.Attributes.Clear();
        g.AttributesLower.Clear();
        if (++GroupCount == 17)
            for (int i = 0; i < GroupCount; ++i)
                GroupIndex.insert(Groups[size_t(i)].Name, i);
        else if (GroupCount > 17)
            GroupIndex.insert(Child, GroupCount - 1);
        return GroupCount - 1;
    }
    void ClearGroups()
    {
        GroupCount = 0;
        if (!GroupIndex.isEmpty())
            GroupIndex.clear();
    }
};
} // namespace

void TXMLDataPacketReader::Scan(const std::function<bool(qint64, qint64)> &Progress,
                                const GroupKey *Keep)
{
    m_candidates[0].clear();
    m_candidates[1].clear();
    if (!Keep)
        m_groups.clear();
    m_eof = true;
    // The order in which each element name's attributes first appear: a row's fields come in
    // that order, whatever order the row writes them in.
    QHash<QString, QStringList> attributeOrder;
    QStringList rowNames;
    std::vector<ScanFrame> frames(1);
    int depth = 0;
    qint64 elements = 0, tokens = 0;
    const auto childNode = [&](bool IsElement) {
        ScanFrame &f = frames[size_t(depth)];
        if (f.ChildNodes++ == 0) {
            f.FirstIsElement = IsElement;
            if (depth > 0) {
                ScanFrame &parent = frames[size_t(depth) - 1];
                parent.ChildrenBare = false;
                if (f.IsFirstChild)
                    parent.FirstHasChildren = true;
                if (!IsElement)
                    parent.ChildHoldsText = true;
            }
        }
    };
    const auto saveGroups = [&](ScanFrame &f) {
        const auto save = [&](const QString &Name) {
            const int index = f.FindGroup(Name);
            if (index < 0)
                return;
            const ScanGroup &from = f.Groups[size_t(index)];
            Group &g = m_groups[GroupKey(f.Number, Name)];
            g.Rows = from.Rows;
            g.Elements.clear();
            for (const QString &n : from.Elements.Names())
                g.Elements << DecodeXMLName(n);
            g.Attributes.clear();
            for (const QString &n : from.Attributes.Names())
                g.Attributes << DecodeXMLName(n);
        };
        for (const QString &name : f.TakenNames)
            save(name);
        if (Keep && Keep->first == f.Number)
            save(Keep->second);
        f.ClearGroups();
        f.TakenNames.clear();
    };

    Restart();
    bool done = false;
    while (!done) {
        if (Progress && (++tokens & 0x3FFF) == 0 && !Progress(m_source->Done(), m_source->Total()))
            throw EScanCancelled();
        switch (ReadToken()) {
        case QXmlStreamReader::StartElement: {
            if (depth + 1 > MaxDepth)
                throw EConvertError(UIStrings::ImportXMLTooDeep(int(m_xml.lineNumber())));
            childNode(true);
            ++depth;
            if (frames.size() <= size_t(depth))
                frames.emplace_back();
            ScanFrame &parent = frames[size_t(depth) - 1];
            ScanFrame &f = frames[size_t(depth)];
            const QStringView name = m_xml.qualifiedName();
            if (f.Name != name)
                f.Name = name.toString();
            f.Number = elements++;
            for (int m = 0; m < 2; ++m) {
                f.Visit[m] = parent.Visit[m] && !parent.Taken[m];
                f.Taken[m] = false;
            }
            f.IsFirstChild = parent.ChildNodes == 1;
            f.FirstIsElement = f.FirstHasChildren = f.ChildIsTyped = false;
            f.ChildHoldsText = false;
            f.ChildrenBare = true;
            f.ChildNodes = 0;
            f.Own = parent.FindGroup(f.Name);
            if (f.Own < 0)
                f.Own = parent.AddGroup(f.Name);
            ScanGroup &group = parent.Groups[size_t(f.Own)];
            ++group.Rows;
            // The parent's record gains a field.
            if (parent.Own >= 0) {
                NameList &fields = frames[size_t(depth) - 2].Groups[size_t(parent.Own)].Elements;
                if (!fields.Contains(f.Name))
                    fields.Add(f.Name);
            }
            const QXmlStreamAttributes attributes = m_xml.attributes();
            f.HasAttributes = !attributes.isEmpty();
            if (f.HasAttributes) {
                parent.ChildrenBare = false;
                if (attributes.hasAttribute(QLatin1String("dt:dt")))
                    parent.ChildIsTyped = true;
                QStringList &order = attributeOrder[f.Name];
                for (const QXmlStreamAttribute &a : attributes) {
                    const QStringView n = a.qualifiedName();
                    if (!order.contains(n))
                        order << n.toString();
                }
                rowNames.clear();
                for (const QString &n : order)
                    if (attributes.hasAttribute(n))
                        rowNames << n;
                // One field written in another case by another row is the same field; names
                // of one row that differ only in case are different fields.
                for (const QString &n : rowNames) {
                    if (group.Attributes.Contains(n))
                        continue;
                    const bool twinInRow =
                        std::count_if(rowNames.begin(), rowNames.end(), [&](const QString &o) {
                            return o.compare(n, Qt::CaseInsensitive) == 0;
                        }) > 1;
                    const QString lower = n.toLower();
                    if (!twinInRow && group.AttributesLower.Contains(lower))
                        continue;
                    group.Attributes.Add(n);
                    group.AttributesLower.Add(lower);
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement: {
            ScanFrame &f = frames[size_t(depth)];
            ScanFrame &parent = frames[size_t(depth) - 1];
            for (int m = 0; m < 2; ++m) {
                const bool looksLikeRow =
                    m == 0 ? f.FirstIsElement && (f.FirstHasChildren || f.ChildIsTyped ||
                                                  f.ChildHoldsText || f.ChildrenBare)
                           : f.HasAttributes;
                if (!f.Visit[m] || f.Taken[m] || !looksLikeRow)
                    continue;
                parent.Taken[m] = true;
                if (m_candidates[m].size() >= MaxCandidates)
                    continue;
                m_candidates[m] << TXMLRowCandidate{f.Name, parent.Number};
                if (!parent.TakenNames.contains(f.Name))
                    parent.TakenNames << f.Name;
            }
            saveGroups(f);
            --depth;
            break;
        }
        case QXmlStreamReader::Characters:
            if (IsTextNode(m_xml))
                childNode(false);
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            childNode(false);
            break;
        case QXmlStreamReader::EndDocument:
            done = true;
            break;
        default:
            break;
        }
    }
    saveGroups(frames[0]);
    Restart();
}

QList<TXMLRowCandidate> TXMLDataPacketReader::GetRowCandidates() const
{
    return m_candidates[m_fieldAsAttributes ? 1 : 0];
}

qint64 TXMLDataPacketReader::RowCount() const
{
    const auto it = m_groups.find(GroupKey(m_rowNode.Parent, m_rowNode.Name));
    return it == m_groups.end() ? 0 : it->second.Rows;
}

void TXMLDataPacketReader::SetFieldAsAttributes(bool Flag)
{
    if (Flag == m_fieldAsAttributes)
        return;
    m_fieldAsAttributes = Flag;
    LoadFieldNames();
}

void TXMLDataPacketReader::SetRowNode(const TXMLRowCandidate &Node)
{
    if (Node == m_rowNode)
        return;
    m_rowNode = Node;
    LoadFieldNames();
    try {
        First();
    } catch (const Exception &) {
        // A file changed since it was opened: the import reports it when it reads the rows.
        m_eof = true;
    }
}

void TXMLDataPacketReader::LoadFieldNames()
{
    // The names of every record, not of the first only: a field missing from the first record
    // is still offered.
    QStringList names;
    if (!m_rowNode.IsNull() && m_source) {
        const GroupKey key(m_rowNode.Parent, m_rowNode.Name);
        // Elements that were no candidate are counted by a scan of their own.
        if (m_groups.find(key) == m_groups.end())
            Scan({}, &key);
        const auto it = m_groups.find(key);
        if (it != m_groups.end())
            names = m_fieldAsAttributes ? it->second.Attributes : it->second.Elements;
    }
    m_encodedNames.clear();
    for (const QString &name : names)
        m_encodedNames << EncodeXMLName(name);
    SetFieldNames(names);
}

// ---- the records ------------------------------------------------------------------------------

void TXMLDataPacketReader::First()
{
    m_eof = true;
    if (m_rowNode.IsNull() || !m_source)
        return;
    Restart();
    m_depth = 0;
    m_element = -1;
    m_inParent = m_rowNode.Parent < 0;
    m_parentDepth = 0;
    m_eof = false;
    NextRow();
}

void TXMLDataPacketReader::Next()
{
    if (!m_eof)
        NextRow();
}

bool TXMLDataPacketReader::Eof() const
{
    return m_eof;
}

bool TXMLDataPacketReader::NextRow()
{
    while (true) {
        switch (ReadToken()) {
        case QXmlStreamReader::StartElement:
            ++m_depth;
            ++m_element;
            if (m_inParent) {
                if (m_depth == m_parentDepth + 1 && m_xml.qualifiedName() == m_rowNode.Name) {
                    ReadRow();
                    --m_depth;
                    return true;
                }
            } else if (m_element == m_rowNode.Parent) {
                m_inParent = true;
                m_parentDepth = m_depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (m_inParent && m_depth == m_parentDepth) {
                m_eof = true;
                return false;
            }
            --m_depth;
            break;
        case QXmlStreamReader::EndDocument:
            m_eof = true;
            return false;
        default:
            break;
        }
    }
}

void TXMLDataPacketReader::ReadRow()
{
    const qint64 rowStart = m_tokenStart;
    const QXmlStreamAttributes attributes = m_xml.attributes();
    m_attributes.resize(attributes.size());
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        m_attributes[i].first = attributes[i].qualifiedName().toString();
        m_attributes[i].second = attributes[i].value().toString();
    }
    const qint64 startTagEnd = m_xml.characterOffset();
    m_childCount = 0;
    // A child's value is its first child node's: a text, a comment, nothing for an element.
    const auto first = [this](const QString &Text) {
        Child &c = m_children[size_t(m_childCount) - 1];
        if (!c.HasFirst) {
            c.HasFirst = true;
            c.Text = Text;
        }
    };
    int level = 1;
    while (level > 0) {
        switch (ReadToken()) {
        case QXmlStreamReader::StartElement:
            ++m_element;
            if (level == 1) {
                if (size_t(m_childCount) == m_children.size())
                    m_children.emplace_back();
                Child &c = m_children[size_t(m_childCount++)];
                const QStringView name = m_xml.qualifiedName();
                if (c.Name != name)
                    c.Name = name.toString();
                c.Type = m_xml.attributes().value(QLatin1String("dt:dt")).toString();
                c.Text = QString();
                c.HasFirst = false;
                c.Start = m_tokenStart;
            } else if (level == 2) {
                first(QString());
            }
            ++level;
            break;
        case QXmlStreamReader::EndElement:
            if (--level == 1)
                m_children[size_t(m_childCount) - 1].End = m_xml.characterOffset();
            break;
        case QXmlStreamReader::Characters:
            if (level == 2 && IsTextNode(m_xml))
                first(m_xml.text().toString());
            break;
        case QXmlStreamReader::Comment:
            if (level == 2)
                first(m_xml.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (level == 2)
                first(m_xml.processingInstructionData().toString());
            break;
        default:
            break;
        }
    }
    // Which values hold bad bytes: those of the attributes, or of each child element.
    m_attributesBadUtf8 = false;
    for (int i = 0; i < m_childCount; ++i)
        m_children[size_t(i)].BadUtf8 = false;
    std::deque<qint64> &bad = m_source->BadOffsets;
    while (!bad.empty() && bad.front() < rowStart)
        bad.pop_front();
    const qint64 rowEnd = m_xml.characterOffset();
    for (auto it = bad.begin(); it != bad.end() && *it < rowEnd; ++it) {
        if (*it < startTagEnd)
            m_attributesBadUtf8 = true;
        for (int i = 0; i < m_childCount; ++i) {
            Child &c = m_children[size_t(i)];
            if (*it >= c.Start && *it < c.End)
                c.BadUtf8 = true;
        }
    }
}

TXMLDataPacketReader::Found TXMLDataPacketReader::FindField(const QString &EncodedName) const
{
    Found found;
    if (m_eof)
        return found;
    if (m_fieldAsAttributes) {
        // Names that differ only in case are different fields: the exact one first.
        for (qsizetype i = 0; i < m_attributes.size(); ++i)
            if (m_attributes[i].first == EncodedName) {
                found.Attribute = int(i);
                return found;
            }
        for (qsizetype i = 0; i < m_attributes.size(); ++i)
            if (m_attributes[i].first.compare(EncodedName, Qt::CaseInsensitive) == 0) {
                found.Attribute = int(i);
                return found;
            }
    } else {
        for (int i = 0; i < m_childCount; ++i)
            if (m_children[size_t(i)].Name == EncodedName) {
                found.Child = i;
                return found;
            }
    }
    return found;
}

TXMLDataPacketReader::Found TXMLDataPacketReader::FieldAt(int Index) const
{
    if (Index < 0 || Index >= m_encodedNames.size())
        return Found();
    return FindField(m_encodedNames[Index]);
}

QString TXMLDataPacketReader::GetFieldTypeText(int Index) const
{
    const Found f = FieldAt(Index);
    return f.Child >= 0 ? m_children[size_t(f.Child)].Type : QString();
}

bool TXMLDataPacketReader::IsMarkedBinary(int Index) const
{
    const Found f = FieldAt(Index);
    if (f.Child >= 0) {
        const QString &type = m_children[size_t(f.Child)].Type;
        return IsBase64Type(type) || IsHexType(type);
    }
    if (f.Attribute < 0 || !m_fieldAsAttributes)
        return false;
    const QString &text = m_attributes[f.Attribute].second;
    return text.startsWith(QLatin1String("bin.base64:"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("bin.hex:"), Qt::CaseInsensitive);
}

bool TXMLDataPacketReader::IsMarkedText(int Index) const
{
    QString text;
    return FieldText(Index, text);
}

bool TXMLDataPacketReader::FieldText(int Index, QString &Text) const
{
    const Found f = FieldAt(Index);
    Text = QString();
    if (f.IsNull())
        return false;
    bool marked = false;
    QString payload;
    if (f.Attribute >= 0) {
        Text = m_attributes[f.Attribute].second;
        if (Text.startsWith(QLatin1String(XMLTextBase64Prefix))) {
            marked = true;
            payload = Text.mid(int(qstrlen(XMLTextBase64Prefix)));
        }
    } else {
        const Child &c = m_children[size_t(f.Child)];
        Text = c.Text;
        if (c.Type == QLatin1String(XMLTextBase64Type)) {
            marked = true;
            payload = Text;
        } else if (IsHexType(c.Type)) {
            // An empty bin.hex element is an empty binary value; an empty bin.base64 one
            // stays NULL, as files written before hold NULL so.
            return true;
        }
    }
    if (marked) {
        QByteArray bytes;
        ImportCodec::Base64TextToStream(payload, bytes);
        // The file keeps a text's bytes as they were; bytes that are no UTF-8 are refused, as
        // in any other file, instead of arriving as U+FFFD.
        if (TextReader::ScanUtf8(bytes).BadSequences > 0)
            throw EConvertError(UIStrings::ImportInvalidUtf8(FieldNames().value(Index)));
        Text = TextReader::Utf8Text(bytes);
    } else if ((f.Attribute >= 0 ? m_attributesBadUtf8 : m_children[size_t(f.Child)].BadUtf8) &&
               Text.contains(QChar::ReplacementCharacter)) {
        throw EConvertError(UIStrings::ImportInvalidUtf8(FieldNames().value(Index)));
    }
    return marked;
}

bool TXMLDataPacketReader::IsNull(int Index) const
{
    QString text;
    return !FieldText(Index, text) && text.isEmpty();
}

QString TXMLDataPacketReader::GetAsString(int Index) const
{
    QString text;
    FieldText(Index, text);
    return text;
}

bool TXMLDataPacketReader::GetAsBlob(int Index, QByteArray *Stream) const
{
    if (!Stream)
        return false;
    const QString text = GetAsString(Index);
    if (m_fieldAsAttributes) {
        *Stream = PrefixedBlob(text);
        return true;
    }
    const QString type = GetFieldTypeText(Index);
    if (IsBase64Type(type))
        ImportCodec::Base64TextToStream(text, *Stream);
    else if (IsHexType(type))
        ImportCodec::HexTextToStream(text, *Stream);
    else if (type.isEmpty())
        *Stream = PrefixedBlob(text); // "0x…" reads as in delimited text and attributes
    else
        *Stream = text.toUtf8();
    return true;
}

void TXMLDataPacketReader::RestoreCurrentRecord(TDataSet &DataSet)
{
    for (int i = 0; i < DataSet.FieldCount(); ++i) {
        TField *field = DataSet.Fields()[i];
        const Found f = FindField(EncodeXMLName(field->FieldName()));
        QString text;
        if (f.Attribute >= 0)
            text = m_attributes[f.Attribute].second;
        else if (f.Child >= 0)
            text = m_children[size_t(f.Child)].Text;
        field->SetAsString(text);
    }
}
