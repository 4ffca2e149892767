/*
 * Writes dataset rows as an XML document. BeforeExecute copies the settings and resets the state,
 * WriteHeader opens the elements of the start path, and WriteFooter closes them in reverse. Each
 * row runs through StartRow, ExportField and EndRow: in element mode the lines are written at
 * once, while in attribute mode m_row collects the whole row and EndRow writes it. The indentation
 * in m_indent is shared by all of these, so every IncIndent needs its DecIndent.
 */
#include "data/export/msimplexmlexporter.h"

#include "data/export/valuecodec.h"
#include "platform/dataset/field.h"

namespace
{

// TAB, LF and CR go as references because an XML reader turns them into blanks inside an
// attribute. Going byte by byte is sound for UTF-8, as the bytes of longer characters are never
// ASCII.
void AppendAttributeEscaped(QByteArray &Out, QByteArrayView Text)
{
    for (const char c : Text) {
        switch (c) {
        case '"':
            Out.append("&quot;");
            break;
        case '&':
            Out.append("&amp;");
            break;
        case '<':
            Out.append("&lt;");
            break;
        case '\t':
            Out.append("&#x9;");
            break;
        case '\n':
            Out.append("&#xA;");
            break;
        case '\r':
            Out.append("&#xD;");
            break;
        default:
            Out.append(c);
        }
    }
}

// Copies the runs between special characters in one piece: for a<b it appends "a", then the
// reference, moves from to 2 and appends "b" after the loop.
void AppendTextEscaped(QByteArray &Out, QByteArrayView Text)
{
    qsizetype from = 0;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = Text[i];
        // A CR goes as a reference: a reader turns a bare CR LF into LF.
        const char *entity = c == '&'    ? "&amp;"
                             : c == '<'  ? "&lt;"
                             : c == '>'  ? "&gt;"
                             : c == '\r' ? "&#xD;"
                                         : nullptr;
        if (!entity)
            continue;
        Out.append(Text.sliced(from, i - from));
        Out.append(entity);
        from = i + 1;
    }
    Out.append(Text.sliced(from));
}

} // namespace

void TSimpleXMLFormatSettings::Assign(const TExportFormatSettings &Source)
{
    TExportFormatSettings::Assign(Source);
    // Settings of another format carry only the common part; the fields here then keep their
    // values.
    if (auto *s = dynamic_cast<const TSimpleXMLFormatSettings *>(&Source)) {
        StartNodePath = s->StartNodePath;
        RowElementName = s->RowElementName;
        FieldAsAttributes = s->FieldAsAttributes;
        IndentSize = s->IndentSize;
    }
}

void TMXMLFormatSettings::Assign(const TExportFormatSettings &Source)
{
    TSimpleXMLFormatSettings::Assign(Source);
    if (auto *s = dynamic_cast<const TMXMLFormatSettings *>(&Source))
        ThousandSeparator = s->ThousandSeparator;
}

std::unique_ptr<TExportFormatSettings> TMSimpleXMLExporter::CreateFormatSettings()
{
    // FormatSettings() casts to this type without a check, so nothing else may be returned.
    return std::make_unique<TMXMLFormatSettings>();
}

QString TMSimpleXMLExporter::EscapeAttribute(const QString &Text)
{
    QByteArray out;
    AppendAttributeEscaped(out, Text.toUtf8());
    return QString::fromUtf8(out);
}

QString TMSimpleXMLExporter::EscapeText(const QString &Text)
{
    QByteArray out;
    AppendTextEscaped(out, Text.toUtf8());
    return QString::fromUtf8(out);
}

void TMSimpleXMLExporter::BeforeExecute()
{
    const TMXMLFormatSettings &s = FormatSettings();
    m_rowElement = s.RowElementName.isEmpty() ? QByteArray("ROW") : s.RowElementName.toUtf8();
    // An empty path or "/" names no element, and the rows would stand without the single root that
    // XML demands.
    m_startPath = s.StartNodePath.isEmpty() || s.StartNodePath == QLatin1String("/")
                      ? QStringLiteral("/ROWDATA/")
                      : s.StartNodePath;
    m_indentSize = s.IndentSize;
    m_attributes = s.FieldAsAttributes;
    // Both may hold remains of an earlier run that did not reach its end.
    m_indent.clear();
    m_row.clear();
    m_decimal = Utf8(s.DecimalSeparator);
    m_thousand = Utf8(s.ThousandSeparator);
}

void TMSimpleXMLExporter::WriteIndentedLine(QByteArrayView Text)
{
    Write(m_indent);
    Write(Text);
    Write("\r\n");
}

void TMSimpleXMLExporter::IncIndent()
{
    if (m_indentSize > 0)
        m_indent.append(QByteArray(m_indentSize, ' '));
}

void TMSimpleXMLExporter::DecIndent()
{
    // Mirrors the test in IncIndent, and the length check leaves the indentation alone when there
    // is no full level to remove.
    if (m_indentSize > 0 && m_indent.size() >= m_indentSize)
        m_indent.chop(m_indentSize);
}

QStringList TMSimpleXMLExporter::PathElements() const
{
    // Skipping empty parts makes the outer slashes optional: "/A/B/" and "A/B" both give A and B.
    return m_startPath.split(u'/', Qt::SkipEmptyParts);
}

void TMSimpleXMLExporter::WriteHeader()
{
    Write("<?xml version=\"1.0\" encoding = \"UTF-8\" ?>\r\n");
    for (const QString &element : PathElements()) {
        WriteIndentedLine("<" + element.toUtf8() + ">");
        IncIndent();
    }
}

// In attribute mode the start tag stays open in m_row for ExportField to add to; nothing is
// written until EndRow.
void TMSimpleXMLExporter::StartRow()
{
    if (m_attributes) {
        m_row = "<" + m_rowElement;
    } else {
        WriteIndentedLine("<" + m_rowElement + ">");
        IncIndent();
    }
}

bool TMSimpleXMLExporter::ReadsAsOtherClass(const TExportFieldItem &Item, QByteArrayView Text) const
{
    return KeepsOwnClass(Item) && ValueType(Item) == ftMemo &&
           (SpellsSQLiteNumber(Text) || HasBinaryPrefix(Text));
}

// Works out the name, the type mark and the encoded value first, then writes them in the form of
// the current mode. A NULL skips the encoding and leaves value empty and type64 null.
void TMSimpleXMLExporter::ExportField(const TExportFieldItem &Item)
{
    const TCell &cell = Cell(Item);
    const TFieldType type = Item.Field->DataType();
    // A blob where the column declares no binary type (SQLite) is written as binary columns are.
    const bool binary =
        (IsBinaryFieldType(type) && !KeepsOwnClass(Item)) || ValueType(Item) == ftBlob;
    // A column name that is no XML name (a blank, a leading digit) would make the file unreadable.
    const QByteArray name = EncodeXMLName(Item.Name()).toUtf8();
    // NULL is an empty element or attribute; a text that cannot stand as it is goes as base64.
    // A typed element is never NULL: NULL has no type, and an empty binary value is typed
    // bin.hex (files written before hold NULL as an empty bin.base64 element).
    const char *type64 = binary && !cell.null
                             ? (cell.value.isEmpty() && !m_attributes ? "bin.hex" : "bin.base64")
                             : nullptr;
    QByteArray value;
    if (!cell.null) {
        if (binary) {
            value = BytesToBase64Text(cell.value);
        } else {
            const QByteArray text = ClassText(Item);
            QByteArray escaped;
            // A text SQLite keeps in a number column is written as text: an empty one stays
            // told apart from NULL, and no separator is put into it.
            if (IsNumberFieldType(type) && ValueType(Item) != ftMemo) {
                if (m_attributes)
                    AppendAttributeEscaped(escaped, text);
                else
                    AppendTextEscaped(escaped, text);
                AppendFormattedNumber(value, escaped, m_decimal, m_thousand);
            } else if (NeedsXMLTextEncoding(text, m_attributes) || ReadsAsOtherClass(Item, text)) {
                // The mark has to change along with the value, or a reader would take the base64
                // characters for the text itself.
                type64 = XMLTextBase64Type;
                value = BytesToBase64Text(text);
            } else if (m_attributes) {
                AppendAttributeEscaped(value, text);
            } else {
                AppendTextEscaped(value, text);
            }
        }
    }
    if (m_attributes) {
        m_row.append(' ');
        m_row.append(name);
        m_row.append("=\"");
        // The mark goes in front of the value, as an attribute cannot carry a type of its own: the
        // bytes 01 02 give "bin.base64:AQI=".
        if (type64) {
            m_row.append(type64);
            m_row.append(':');
        }
        m_row.append(value);
        m_row.append('"');
        return;
    }
    QByteArray line = "<" + name;
    if (type64) {
        // The prefix is declared on the element that uses it, so the root needs no declaration and
        // untyped elements stay plain.
        line.append(" xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\"");
        line.append(type64);
        line.append('"');
    }
    line.append('>');
    // Value and tags share one line, since a line break or indentation between them would become
    // part of the value.
    line.append(value);
    line.append("</");
    line.append(name);
    line.append('>');
    WriteIndentedLine(line);
}

void TMSimpleXMLExporter::EndRow()
{
    if (m_attributes) {
        m_row.append("/>");
        WriteIndentedLine(m_row);
    } else {
        // Steps back before writing, so the closing tag lines up with the opening one from
        // StartRow.
        DecIndent();
        WriteIndentedLine("</" + m_rowElement + ">");
    }
    m_row.clear();
}

void TMSimpleXMLExporter::WriteFooter()
{
    QStringList elements = PathElements();
    // The innermost element closes first: for "/A/B/" that is B, then A. Stepping back before each
    // line returns it to the indentation of its opening tag.
    for (qsizetype i = elements.size() - 1; i >= 0; --i) {
        DecIndent();
        WriteIndentedLine("</" + elements[i].toUtf8() + ">");
    }
}
