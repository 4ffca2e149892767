#include "data/import/xmldatapacketreader.h"

#include "data/export/valuecodec.h"
#include "data/import/importcodec.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/field.h"
#include "platform/textreader.h"
#include "resources/uistrings.h"

#include <QDomNamedNodeMap>
#include <QXmlStreamReader>
#include <algorithm>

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

// Refuses what the DOM must never see: a document type declaration (external entities, entity
// expansion) and nesting deep enough to exhaust the stack of the tree walks.
// Notes the order in which each element name's attributes first appear: the DOM keeps
// attributes in no order.
void CheckDocument(QXmlStreamReader &Reader, QHash<QString, QStringList> &AttributeOrder)
{
    int depth = 0;
    while (!Reader.atEnd()) {
        switch (Reader.readNext()) {
        case QXmlStreamReader::DTD:
            throw EConvertError(UIStrings::ImportXMLDoctype());
        case QXmlStreamReader::StartElement:
            if (++depth > TXMLDataPacketReader::MaxDepth)
                throw EConvertError(UIStrings::ImportXMLTooDeep(int(Reader.lineNumber())));
            if (!Reader.attributes().isEmpty()) {
                QStringList &order = AttributeOrder[Reader.qualifiedName().toString()];
                for (const QXmlStreamAttribute &a : Reader.attributes()) {
                    const QString name = a.qualifiedName().toString();
                    if (!order.contains(name))
                        order << name;
                }
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::EntityReference:
            throw EConvertError(UIStrings::ImportXMLParseError(
                UIStrings::ImportXMLUndeclaredEntity(Reader.name().toString()),
                int(Reader.lineNumber()), int(Reader.columnNumber())));
        default:
            break;
        }
    }
    // Well-formedness errors are the DOM parser's to report.
}
} // namespace

TXMLDataPacketReader::TXMLDataPacketReader(QByteArray Stream)
    : TMDataPacketReader(std::move(Stream))
{
    if (!this->Stream().isEmpty()) {
        Parse(this->Stream(), QString(), false);
        LoadFieldNames();
    }
}

std::unique_ptr<TXMLDataPacketReader> TXMLDataPacketReader::CreateFromFile(const QString &FileName)
{
    auto reader = std::make_unique<TXMLDataPacketReader>();
    reader->LoadFromFile(FileName);
    return reader;
}

void TXMLDataPacketReader::LoadFromFile(const QString &FileName)
{
    m_document.clear();
    m_rowNode = m_firstRow = m_currentRow = QDomElement();
    QByteArray data = TextReader::ReadFile(FileName);
    m_badLines.clear();
    // The parser reads byte-order marks, UTF-16 and declared encodings itself; a file in the
    // locale's encoding without a declaration is decoded here first.
    const TextReader::Encoding encoding = TextReader::DetectEncoding(data, nullptr, false);
    const bool decode = encoding == TextReader::Encoding::Locale && !HasEncodingDeclaration(data);
    if (!decode &&
        (encoding == TextReader::Encoding::UTF8 || encoding == TextReader::Encoding::UTF8BOM)) {
        // A UTF-8 file but for a few bad sequences: those become U+FFFD and the rows that hold
        // them are refused when read, instead of the whole file.
        const TextReader::Utf8Scan scan = TextReader::ScanUtf8(data, 0, true);
        if (!scan.BadOffsets.empty()) {
            QByteArray fixed;
            fixed.reserve(data.size() + qsizetype(scan.BadOffsets.size()) * 2);
            qsizetype from = 0;
            int line = 1;
            for (const qsizetype at : scan.BadOffsets) {
                line += int(std::count(data.constBegin() + from, data.constBegin() + at, '\n'));
                fixed.append(data.constData() + from, at - from);
                fixed.append("\xEF\xBF\xBD");
                from = at + 1;
                if (m_badLines.empty() || m_badLines.back() != line)
                    m_badLines.push_back(line);
            }
            fixed.append(data.constData() + from, data.size() - from);
            data = std::move(fixed);
        }
    }
    if (decode) {
        const QString text = TextReader::Decode(data, false);
        SetStream(text.toUtf8());
        Parse(QByteArray(), text, true);
    } else {
        SetStream(data);
        Parse(data, QString(), false);
    }
    LoadFieldNames();
}

void TXMLDataPacketReader::Parse(const QByteArray &Bytes, const QString &Text, bool UseText)
{
    m_document.clear();
    m_attributeOrder.clear();
    {
        QXmlStreamReader check;
        if (UseText)
            check.addData(Text);
        else
            check.addData(Bytes);
        CheckDocument(check, m_attributeOrder);
    }
    QString message;
    int line = 0, column = 0;
    const bool ok = UseText ? m_document.setContent(Text, false, &message, &line, &column)
                            : m_document.setContent(Bytes, false, &message, &line, &column);
    if (!ok) {
        m_document.clear();
        throw EConvertError(UIStrings::ImportXMLParseError(message, line, column));
    }
}

QStringList TXMLDataPacketReader::AttributeNames(const QDomElement &Row) const
{
    // In the order the file writes them.
    QStringList names;
    const QDomNamedNodeMap attributes = Row.attributes();
    for (const QString &name : m_attributeOrder.value(Row.tagName())) {
        if (attributes.contains(name))
            names << name;
    }
    return names;
}

bool TXMLDataPacketReader::RecognizeStream(const QByteArray &Stream) const
{
    return Stream.left(5).toLower() == "<?xml";
}

void TXMLDataPacketReader::SetFieldAsAttributes(bool Flag)
{
    if (Flag == m_fieldAsAttributes)
        return;
    m_fieldAsAttributes = Flag;
    LoadFieldNames();
}

void TXMLDataPacketReader::SetRowNode(const QDomElement &Node)
{
    if (Node == m_rowNode)
        return;
    m_rowNode = Node;
    // Records start at the first element of the row's name, also when that one did not look
    // like a row (its first field empty).
    m_firstRow = Node;
    if (!Node.isNull() && !Node.parentNode().isNull())
        m_firstRow = Node.parentNode().firstChildElement(Node.tagName());
    m_currentRow = m_firstRow;
    LoadFieldNames();
}

QDomElement TXMLDataPacketReader::NextRow(const QDomElement &Row) const
{
    return Row.isNull() ? QDomElement() : Row.nextSiblingElement(m_rowNode.tagName());
}

void TXMLDataPacketReader::LoadFieldNames()
{
    // The names of every record, not of the first only: a field missing from the first record
    // is still offered.
    QStringList names;
    QSet<QString> seen, seenLower;
    for (QDomElement row = m_firstRow; !row.isNull(); row = NextRow(row)) {
        if (m_fieldAsAttributes) {
            // One field written in another case by another row is the same field; names of
            // one row that differ only in case are different fields.
            const QStringList rowNames = AttributeNames(row);
            for (const QString &name : rowNames) {
                if (seen.contains(name))
                    continue;
                const bool twinInRow =
                    std::count_if(rowNames.begin(), rowNames.end(), [&](const QString &n) {
                        return n.compare(name, Qt::CaseInsensitive) == 0;
                    }) > 1;
                if (!twinInRow && seenLower.contains(name.toLower()))
                    continue;
                seen.insert(name);
                seenLower.insert(name.toLower());
                names << DecodeXMLName(name);
            }
        } else {
            for (QDomElement child = row.firstChildElement(); !child.isNull();
                 child = child.nextSiblingElement()) {
                if (!seen.contains(child.tagName())) {
                    seen.insert(child.tagName());
                    names << DecodeXMLName(child.tagName());
                }
            }
        }
    }
    SetFieldNames(names);
}

QList<QDomElement> TXMLDataPacketReader::GetRowCandidates() const
{
    QList<QDomElement> list;
    if (!m_document.isNull())
        CollectRowCandidates(m_document, true, list);
    return list;
}

bool TXMLDataPacketReader::CollectRowCandidates(const QDomNode &Node, bool IsTop,
                                                QList<QDomElement> &List) const
{
    if (Node.isNull())
        return false;
    const bool qualifies = m_fieldAsAttributes
                               ? Node.isElement() && Node.attributes().count() > 0
                               : Node.hasChildNodes() && Node.firstChild().hasChildNodes();
    bool childTaken = false;
    for (QDomNode child = Node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (CollectRowCandidates(child, false, List)) {
            childTaken = true;
            break;
        }
    }
    if (!qualifies || childTaken || IsTop || !Node.isElement())
        return false;
    for (const QDomElement &taken : List) {
        if (taken.nodeName() == Node.nodeName() && taken.parentNode() == Node.parentNode())
            return false;
    }
    List.append(Node.toElement());
    return true;
}

QList<QDomNode> TXMLDataPacketReader::GetRowNodes(const QDomNode &Row) const
{
    QList<QDomNode> nodes;
    if (Row.isNull())
        return nodes;
    if (m_fieldAsAttributes) {
        QDomElement row = Row.toElement();
        for (const QString &name : AttributeNames(row))
            nodes << row.attributeNode(name);
    } else {
        for (QDomNode child = Row.firstChild(); !child.isNull(); child = child.nextSibling())
            nodes << child;
    }
    return nodes;
}

QDomNode TXMLDataPacketReader::FindNodeByName(const QDomNode &Row, const QString &Name) const
{
    if (Row.isNull())
        return QDomNode();
    const QDomNamedNodeMap attributes = Row.attributes();
    const QString encoded = EncodeXMLName(Name);
    // Names that differ only in case are different fields: the exact one first.
    const QDomNode exact = attributes.namedItem(encoded);
    if (!exact.isNull())
        return exact;
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomNode attribute = attributes.item(i);
        if (attribute.nodeName().compare(encoded, Qt::CaseInsensitive) == 0)
            return attribute;
    }
    return QDomNode();
}

QDomNode TXMLDataPacketReader::NamedChild(const QDomNode &Row, const QString &Name) const
{
    // Names are kept as the columns are called; the file holds them as XML names.
    return Row.isNull() ? QDomNode() : Row.firstChildElement(EncodeXMLName(Name));
}

QString TXMLDataPacketReader::NodeText(const QDomNode &Node)
{
    if (Node.isNull())
        return QString();
    if (Node.isAttr())
        return Node.nodeValue();
    const QDomNode first = Node.firstChild();
    return first.isNull() ? QString() : first.nodeValue();
}

QDomNode TXMLDataPacketReader::FieldNode(int Index) const
{
    if (Index < 0 || Index >= FieldNames().size() || m_currentRow.isNull())
        return QDomNode();
    const QString &name = FieldNames()[Index];
    return m_fieldAsAttributes ? FindNodeByName(m_currentRow, name)
                               : NamedChild(m_currentRow, name);
}

void TXMLDataPacketReader::First()
{
    m_currentRow = m_firstRow;
}

void TXMLDataPacketReader::Next()
{
    m_currentRow = NextRow(m_currentRow);
}

bool TXMLDataPacketReader::Eof() const
{
    return m_currentRow.isNull();
}

QString TXMLDataPacketReader::GetFieldTypeText(int Index) const
{
    const QDomNode node = FieldNode(Index);
    if (node.isNull() || !node.isElement())
        return QString();
    return node.toElement().attribute(QStringLiteral("dt:dt"));
}

bool TXMLDataPacketReader::RowHasBadUtf8(const QDomElement &Row) const
{
    if (m_badLines.empty() || Row.isNull())
        return false;
    const int first = Row.lineNumber();
    const QDomElement next = NextRow(Row);
    const auto it = std::lower_bound(m_badLines.begin(), m_badLines.end(), first);
    return it != m_badLines.end() && (next.isNull() || *it < next.lineNumber());
}

bool TXMLDataPacketReader::FieldText(int Index, QString &Text) const
{
    const QDomNode node = FieldNode(Index);
    Text = NodeText(node);
    if (node.isNull())
        return false;
    bool marked = false;
    QString payload;
    if (node.isAttr()) {
        if (Text.startsWith(QLatin1String(XMLTextBase64Prefix))) {
            marked = true;
            payload = Text.mid(int(qstrlen(XMLTextBase64Prefix)));
        }
    } else {
        const QString type = node.toElement().attribute(QStringLiteral("dt:dt"));
        if (type == QLatin1String(XMLTextBase64Type)) {
            marked = true;
            payload = Text;
        } else if (IsHexType(type)) {
            // An empty bin.hex element is an empty binary value; an empty bin.base64 one
            // stays NULL, as files written before hold NULL so.
            return true;
        }
    }
    if (marked) {
        QByteArray bytes;
        ImportCodec::Base64TextToStream(payload, bytes);
        Text = TextReader::Utf8Text(bytes);
    } else if (!m_badLines.empty() && Text.contains(QChar::ReplacementCharacter) &&
               RowHasBadUtf8(m_currentRow)) {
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
    else
        *Stream = text.toUtf8();
    return true;
}

void TXMLDataPacketReader::RestoreCurrentRecord(TDataSet &DataSet)
{
    for (int i = 0; i < DataSet.FieldCount(); ++i) {
        TField *field = DataSet.Fields()[i];
        const QDomNode node = m_fieldAsAttributes ? FindNodeByName(m_currentRow, field->FieldName())
                                                  : NamedChild(m_currentRow, field->FieldName());
        field->SetAsString(NodeText(node));
    }
}
