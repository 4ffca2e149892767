#pragma once

// The import reader of XML files, read as a stream so that memory stays flat in the file's
// size. One scan when the file is opened finds the element kinds that look like rows (the
// candidates) and the fields of each; once one is chosen, the records are its elements of that
// name under its parent, read again from the file a row at a time. A record's fields are its
// attributes or its child elements.
//
// Documents with a document type declaration are refused: nothing is ever read from outside
// the file, and no entity declared in it is expanded.

#include "data/import/csvdatapacketreader.h"
#include "data/import/datapacketreader.h"

#include <QXmlStreamReader>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// A row element that can be chosen: the elements of Name under one parent element.
struct TXMLRowCandidate {
    QString Name;
    // The parent's number among the elements in document order (the root is 0); -1 for the
    // document itself.
    qint64 Parent = -1;
    bool IsNull() const { return Name.isEmpty(); }
    bool operator==(const TXMLRowCandidate &) const = default;
};

class TXMLDataPacketReader : public TMDataPacketReader
{
public:
    // The packet-reader constructor: scans the bytes when there are any.
    explicit TXMLDataPacketReader(QByteArray Stream = QByteArray());
    ~TXMLDataPacketReader() override;
    // Raises when the file cannot be read or is no well-formed XML; Progress as for the
    // delimited-text reader (EScanCancelled when it says stop).
    static std::unique_ptr<TXMLDataPacketReader>
    CreateFromFile(const QString &FileName,
                   const std::function<bool(qint64 Done, qint64 Total)> &Progress = {});
    void LoadFromFile(const QString &FileName,
                      const std::function<bool(qint64 Done, qint64 Total)> &Progress = {});

    bool FieldAsAttributes() const { return m_fieldAsAttributes; }
    // Reloads the field names when the mode changes.
    void SetFieldAsAttributes(bool Flag);
    // The chosen row element; the records are the elements of its name under its parent, from
    // the first of them on. Setting it goes to the first record.
    const TXMLRowCandidate &RowNode() const { return m_rowNode; }
    void SetRowNode(const TXMLRowCandidate &Node);
    // The elements that look like rows in the current mode, in document order of their ends;
    // the first MaxCandidates of them (a file whose records each hold an element that looks like
    // a row would offer one per record).
    QList<TXMLRowCandidate> GetRowCandidates() const;
    static constexpr int MaxCandidates = 1000;
    // The number of records of the chosen row element.
    qint64 RowCount() const;

    void First() override;
    void Next() override;
    bool Eof() const override;
    QString GetFieldTypeText(int Index) const override;
    bool IsMarkedBinary(int Index) const override;
    bool IsMarkedText(int Index) const override;
    // NULL: no such node, or an empty one; the export marks an empty text.
    bool IsNull(int Index) const override;
    // Texts the export wrote as marked base64 come back decoded. Raises EConvertError for a
    // value that held bytes of the file that are no valid UTF-8 (an attribute: the row's start
    // tag held them).
    QString GetAsString(int Index) const override;
    bool GetAsBlob(int Index, QByteArray *Stream) const override;

    bool GetCurrentRecord() const override { return !m_eof; }
    void RestoreCurrentRecord(TDataSet &DataSet) override;
    bool RecognizeStream(const QByteArray &Stream) const override;

    // Elements nested deeper than this are refused as a damaged file.
    static constexpr int MaxDepth = 512;
    // The bytes handed to the parser at a time.
    static inline qint64 PieceBytes = qint64(1) << 20;

private:
    class Source;

    // What the scan keeps of the elements of one name under one parent.
    struct Group {
        qint64 Rows = 0;
        QStringList Elements;   // child element names of every row, decoded
        QStringList Attributes; // attribute names of every row, decoded
    };
    using GroupKey = std::pair<qint64, QString>;
    // One child element of the current row: its name, its "dt:dt" attribute, the value of its
    // first child node, and where it stands in the parser's text.
    struct Child {
        QString Name;
        QString Type;
        QString Text;
        bool HasFirst = false;
        bool BadUtf8 = false; // it holds bytes of the file that are no UTF-8
        qint64 Start = 0;
        qint64 End = 0;
    };
    // The field a name reads: an index into the row's attributes or children; -1 for none.
    struct Found {
        int Attribute = -1;
        int Child = -1;
        bool IsNull() const { return Attribute < 0 && Child < 0; }
    };

    void Scan(const std::function<bool(qint64, qint64)> &Progress, const GroupKey *Keep);
    void Restart();
    QXmlStreamReader::TokenType ReadToken();
    [[noreturn]] void ThrowParseError() const;
    bool NextRow();
    void ReadRow();
    void LoadFieldNames();
    Found FindField(const QString &EncodedName) const;
    Found FieldAt(int Index) const;
    // The field's text; true when it was written marked (an empty text, base64).
    bool FieldText(int Index, QString &Text) const;

    std::unique_ptr<Source> m_source;
    QXmlStreamReader m_xml;
    int m_openElements = 0;
    bool m_afterRoot = false;
    qint64 m_tokenStart = 0; // the parser's character offset before the last token

    QList<TXMLRowCandidate> m_candidates[2]; // elements, attributes
    std::map<GroupKey, Group> m_groups;
    bool m_fieldAsAttributes = false;
    TXMLRowCandidate m_rowNode;
    QStringList m_encodedNames; // the field names as the file writes them

    // The record cursor.
    bool m_eof = true;
    bool m_inParent = false;
    int m_depth = 0;
    int m_parentDepth = 0;
    qint64 m_element = -1;
    QList<std::pair<QString, QString>> m_attributes;
    std::vector<Child> m_children;
    int m_childCount = 0;
    bool m_attributesBadUtf8 = false; // the row's start tag holds bytes that are no UTF-8
};
