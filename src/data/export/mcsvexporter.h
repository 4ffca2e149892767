#pragma once

// The delimited-text exporter: an optional header line of column names, then one line per
// record, values separated by the field delimiter and enclosed in the text qualifier by type.
// NULL is an empty value without qualifiers; an empty text is two qualifiers.

#include "data/export/dataexporter.h"

#include <vector>

enum TQuoteString { qsAlways = 1, qsSpace = 2, qsDelimiter = 4 };
using TQuoteStrings = int;

// The framework's delimited-text settings.
class TCSVFormatSettings : public TExportFormatSettings
{
public:
    QString FieldDelimiter = QStringLiteral(",");
    // Empty: CR LF.
    QString RowDelimiter;
    bool HeaderRow = true;
    TQuoteStrings QuoteStrings = qsSpace | qsDelimiter;
    QString StringQuoteChar = QStringLiteral("\"");
    void Assign(const TExportFormatSettings &Source) override;
};

class TMCSVFormatSettings : public TCSVFormatSettings
{
public:
    QChar ThousandSeparator;
    void Assign(const TExportFormatSettings &Source) override;
};

class TMCSVExporter : public TCustomFileExporter
{
public:
    TMCSVFormatSettings &FormatSettings()
    {
        return static_cast<TMCSVFormatSettings &>(TCustomFileExporter::FormatSettings());
    }

    // Every qualifier inside the value doubled; an empty qualifier changes nothing.
    static QString EscapeQuotes(const QString &Value, const QString &Qualifier);
    bool ContainsSpace(const QString &Value, TQuoteStrings QuoteSet) const;
    bool ContainsDelimiter(const QString &Value, TQuoteStrings QuoteSet) const;
    // The types whose values are enclosed in qualifiers.
    static bool IsQuotedType(TFieldType Type);

protected:
    std::unique_ptr<TExportFormatSettings> CreateFormatSettings() override;
    void BeforeExecute() override;
    void WriteHeader() override;
    void StartRow() override;
    void ExportField(const TExportFieldItem &Item) override;
    void EndRow() override;
    void WriteLine(QByteArrayView Text);

private:
    template <typename TOut> void AppendEscaped(TOut &Out, QByteArrayView Value) const;
    bool NeedsQuotes(QByteArrayView Text, TFieldType Type) const;
    void AppendValue(QByteArrayView Text, TFieldType Type);

    QByteArray m_scratch;
    int m_fieldsInRow = 0;
    // The settings as UTF-8, taken at the start of a run.
    QByteArray m_delimiter;
    QByteArray m_qualifier;
    QByteArray m_rowDelimiter;
    QByteArray m_decimal;
    QByteArray m_thousand;
    bool m_numbersQuoted = false;
    // Bytes that may start a delimiter, a qualifier or a line break: values without any of
    // them never need checking further.
    bool m_special[256] = {};
    bool m_hexSafe = true;
    enum TPlan : char { PlanGeneral, PlanAsIs, PlanQuoted, PlanHex };
    std::vector<TPlan> m_plans;
};
