#pragma once

// The import reader of XML files: the whole file parsed into a DOM document; the element kinds
// that look like rows are offered as candidates, and once one is chosen its elements of that
// name are the records. A record's fields are its attributes or its child elements.
//
// Documents with a document type declaration are refused: nothing is ever read from outside
// the file, and no entity declared in it is expanded.

#include "data/import/datapacketreader.h"

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QList>

class TXMLDataPacketReader : public TMDataPacketReader
{
public:
    // The packet-reader constructor: parses the bytes when there are any.
    explicit TXMLDataPacketReader(QByteArray Stream = QByteArray());
    // Raises when the file cannot be read or is no well-formed XML.
    static std::unique_ptr<TXMLDataPacketReader> CreateFromFile(const QString &FileName);
    void LoadFromFile(const QString &FileName);

    const QDomDocument &Document() const { return m_document; }
    bool FieldAsAttributes() const { return m_fieldAsAttributes; }
    // Reloads the field names when the mode changes.
    void SetFieldAsAttributes(bool Flag);
    // The chosen row element; the records are the elements of its name under its parent, from
    // the first of them on.
    const QDomElement &RowNode() const { return m_rowNode; }
    void SetRowNode(const QDomElement &Node);
    // The elements that look like rows, in document order.
    QList<QDomElement> GetRowCandidates() const;
    // A row's field nodes: its attributes, or its child nodes.
    QList<QDomNode> GetRowNodes(const QDomNode &Row) const;
    // The row's attribute named Name exactly, else ignoring case; null when none.
    QDomNode FindNodeByName(const QDomNode &Row, const QString &Name) const;
    // The node's text: an attribute's value, an element's first child's value.
    static QString NodeText(const QDomNode &Node);

    void First() override;
    void Next() override;
    bool Eof() const override;
    QString GetFieldTypeText(int Index) const override;
    // NULL: no such node, or an empty one; the export marks an empty text.
    bool IsNull(int Index) const override;
    // Texts the export wrote as marked base64 come back decoded. Raises EConvertError for a
    // value in a row that holds bytes that are no valid UTF-8.
    QString GetAsString(int Index) const override;
    bool GetAsBlob(int Index, QByteArray *Stream) const override;

    bool GetCurrentRecord() const override { return !m_currentRow.isNull(); }
    void RestoreCurrentRecord(TDataSet &DataSet) override;
    bool RecognizeStream(const QByteArray &Stream) const override;

    // Elements nested deeper than this are refused as a damaged file.
    static constexpr int MaxDepth = 512;

private:
    void Parse(const QByteArray &Bytes, const QString &Text, bool UseText);
    void LoadFieldNames();
    bool CollectRowCandidates(const QDomNode &Node, bool IsTop, QList<QDomElement> &List) const;
    QDomElement NextRow(const QDomElement &Row) const;
    QDomNode FieldNode(int Index) const;
    QDomNode NamedChild(const QDomNode &Row, const QString &Name) const;
    QStringList AttributeNames(const QDomElement &Row) const;
    // The field's text; true when it was written marked (an empty text, base64).
    bool FieldText(int Index, QString &Text) const;
    bool RowHasBadUtf8(const QDomElement &Row) const;

    QDomDocument m_document;
    bool m_fieldAsAttributes = false;
    QDomElement m_rowNode;
    QDomElement m_firstRow;
    QDomElement m_currentRow;
    QHash<QString, QStringList> m_attributeOrder; // element name -> attribute names in order
    // Lines of a UTF-8 file that hold bytes that are no UTF-8; they read as U+FFFD.
    std::vector<int> m_badLines;
};
