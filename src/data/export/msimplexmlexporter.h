#pragma once

// The XML exporter: a declaration, the elements of the start path, one row element per record
// whose fields are child elements or attributes, and the closing elements. Binary values are
// base64 with a data-type attribute (element mode) or a "bin.base64:" prefix (attribute mode).

#include "data/export/dataexporter.h"

// The framework's simple-XML settings.
class TSimpleXMLFormatSettings : public TExportFormatSettings
{
public:
    // The elements enclosing the rows, as a path ("/ROWDATA/").
    QString StartNodePath;
    QString RowElementName;
    bool FieldAsAttributes = false;
    // Blanks per level.
    int IndentSize = 0;
    void Assign(const TExportFormatSettings &Source) override;
};

class TMXMLFormatSettings : public TSimpleXMLFormatSettings
{
public:
    QChar ThousandSeparator;
    void Assign(const TExportFormatSettings &Source) override;
};

class TMCustomSimpleXMLExporter : public TCustomFileExporter
{
public:
    TMXMLFormatSettings &FormatSettings()
    {
        return static_cast<TMXMLFormatSettings &>(TCustomFileExporter::FormatSettings());
    }
};

class TMSimpleXMLExporter : public TMCustomSimpleXMLExporter
{
public:
    // A double quote, "&", "<", TAB, LF and CR as references; the rest unchanged.
    static QString EscapeAttribute(const QString &Text);
    // "&", "<", ">" and CR as references (so a CR LF reads back as it was); the rest unchanged.
    static QString EscapeText(const QString &Text);

protected:
    std::unique_ptr<TExportFormatSettings> CreateFormatSettings() override;
    void BeforeExecute() override;
    void WriteHeader() override;
    void StartRow() override;
    void ExportField(const TExportFieldItem &Item) override;
    void EndRow() override;
    void WriteFooter() override;
    void WriteIndentedLine(QByteArrayView Text);
    void IncIndent();
    void DecIndent();

private:
    QStringList PathElements() const;
    // A SQLite text where the column keeps each value's class that the import would read as a
    // number or binary: written marked as text.
    bool ReadsAsOtherClass(const TExportFieldItem &Item, QByteArrayView Text) const;

    QByteArray m_rowElement;
    QString m_startPath;
    int m_indentSize = 0;
    bool m_attributes = false;
    QByteArray m_indent;
    QByteArray m_row;
    QByteArray m_decimal;
    QByteArray m_thousand;
};
