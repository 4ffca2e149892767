#include "core/exportimportconfig.h"

#include "platform/xmlconfig.h"

QString TExportImportConfig::Prefix() const
{
    return m_export ? QStringLiteral("Export/") : QStringLiteral("Import/");
}

QString TExportImportConfig::GetTextValue(const QString &Key, const QString &Default) const
{
    return Store().GetText(Prefix() + Key, Default);
}

int TExportImportConfig::GetIntValue(const QString &Key, int Default) const
{
    return Store().GetInt(Prefix() + Key, Default);
}

bool TExportImportConfig::GetBoolValue(const QString &Key, bool Default) const
{
    return Store().GetBool(Prefix() + Key, Default);
}

void TExportImportConfig::SetTextValue(const QString &Key, const QString &Value)
{
    Store().SetText(Prefix() + Key, Value);
}

void TExportImportConfig::SetIntValue(const QString &Key, int Value)
{
    Store().SetInt(Prefix() + Key, Value);
}

void TExportImportConfig::SetBoolValue(const QString &Key, bool Value)
{
    Store().SetBool(Prefix() + Key, Value);
}

int TExportConfig::GetFormat() const
{
    return GetIntValue(QStringLiteral("Format"), 1);
}

void TExportConfig::SetFormat(int Value)
{
    SetIntValue(QStringLiteral("Format"), Value);
}

QString TExportConfig::GetDirectory() const
{
    return GetTextValue(QStringLiteral("Directory"), QString());
}

void TExportConfig::SetDirectory(const QString &Value)
{
    SetTextValue(QStringLiteral("Directory"), Value);
}

bool TExportConfig::GetCompressInZip() const
{
    return GetBoolValue(QStringLiteral("CompressInZip"), false);
}

void TExportConfig::SetCompressInZip(bool Value)
{
    SetBoolValue(QStringLiteral("CompressInZip"), Value);
}

int TImportConfig::GetFormat() const
{
    return GetIntValue(QStringLiteral("Format"), 1);
}

void TImportConfig::SetFormat(int Value)
{
    SetIntValue(QStringLiteral("Format"), Value);
}

QString TImportConfig::GetInputFile() const
{
    return GetTextValue(QStringLiteral("InputFile"), QString());
}

void TImportConfig::SetInputFile(const QString &Value)
{
    SetTextValue(QStringLiteral("InputFile"), Value);
}

TFormatExportImportConfig::TFormatExportImportConfig(bool Export, QString Section,
                                                     QString BooleanFalse, QString BooleanTrue)
    : TExportImportConfig(Export), m_section(std::move(Section)),
      m_booleanFalse(std::move(BooleanFalse)), m_booleanTrue(std::move(BooleanTrue))
{
}

QString TFormatExportImportConfig::FormatKey(const char *Name) const
{
    return m_section + QLatin1String(Name);
}

QString TFormatExportImportConfig::GetDateFormat() const
{
    return GetTextValue(FormatKey("DateFormat"), QString());
}

void TFormatExportImportConfig::SetDateFormat(const QString &Value)
{
    SetTextValue(FormatKey("DateFormat"), Value);
}

QString TFormatExportImportConfig::GetTimeFormat() const
{
    return GetTextValue(FormatKey("TimeFormat"), QString());
}

void TFormatExportImportConfig::SetTimeFormat(const QString &Value)
{
    SetTextValue(FormatKey("TimeFormat"), Value);
}

QString TFormatExportImportConfig::GetDateTimeFormat() const
{
    return GetTextValue(FormatKey("DateTimeFormat"), QString());
}

void TFormatExportImportConfig::SetDateTimeFormat(const QString &Value)
{
    SetTextValue(FormatKey("DateTimeFormat"), Value);
}

QString TFormatExportImportConfig::GetDecimalSeparator() const
{
    return GetTextValue(FormatKey("DecimalSeparator"), QString());
}

void TFormatExportImportConfig::SetDecimalSeparator(const QString &Value)
{
    SetTextValue(FormatKey("DecimalSeparator"), Value);
}

QString TFormatExportImportConfig::GetThousandSeparator() const
{
    return GetTextValue(FormatKey("ThousandSeparator"), QString());
}

void TFormatExportImportConfig::SetThousandSeparator(const QString &Value)
{
    SetTextValue(FormatKey("ThousandSeparator"), Value);
}

QString TFormatExportImportConfig::GetCurrencySymbol() const
{
    return GetTextValue(FormatKey("CurrencySymbol"), QString());
}

void TFormatExportImportConfig::SetCurrencySymbol(const QString &Value)
{
    SetTextValue(FormatKey("CurrencySymbol"), Value);
}

QString TFormatExportImportConfig::GetBooleanFalse() const
{
    return GetTextValue(FormatKey("BooleanFalse"), m_booleanFalse);
}

void TFormatExportImportConfig::SetBooleanFalse(const QString &Value)
{
    SetTextValue(FormatKey("BooleanFalse"), Value);
}

QString TFormatExportImportConfig::GetBooleanTrue() const
{
    return GetTextValue(FormatKey("BooleanTrue"), m_booleanTrue);
}

void TFormatExportImportConfig::SetBooleanTrue(const QString &Value)
{
    SetTextValue(FormatKey("BooleanTrue"), Value);
}

TCSVExportImportConfig::TCSVExportImportConfig(bool Export)
    : TFormatExportImportConfig(Export, QStringLiteral("CSV/"), QStringLiteral("0"),
                                QStringLiteral("1"))
{
}

QString TCSVExportImportConfig::GetFieldDelimiter() const
{
    return GetTextValue(FormatKey("FieldDelimiter"), QStringLiteral(","));
}

void TCSVExportImportConfig::SetFieldDelimiter(const QString &Value)
{
    SetTextValue(FormatKey("FieldDelimiter"), Value);
}

QString TCSVExportImportConfig::GetRowDelimiter() const
{
    return GetTextValue(FormatKey("RowDelimiter"), QStringLiteral("\r\n"));
}

void TCSVExportImportConfig::SetRowDelimiter(const QString &Value)
{
    SetTextValue(FormatKey("RowDelimiter"), Value);
}

QString TCSVExportImportConfig::GetTextQualifier() const
{
    return GetTextValue(FormatKey("TextQualifier"), QStringLiteral("\""));
}

void TCSVExportImportConfig::SetTextQualifier(const QString &Value)
{
    SetTextValue(FormatKey("TextQualifier"), Value);
}

bool TCSVExportImportConfig::GetColumnsHeader() const
{
    return GetBoolValue(FormatKey("ColumnsHeader"), true);
}

void TCSVExportImportConfig::SetColumnsHeader(bool Value)
{
    SetBoolValue(FormatKey("ColumnsHeader"), Value);
}

TXMLExportImportConfig::TXMLExportImportConfig(bool Export)
    : TFormatExportImportConfig(Export, QStringLiteral("XML/"), QStringLiteral("0"),
                                QStringLiteral("1"))
{
}

bool TXMLExportImportConfig::GetFieldAsAttributes() const
{
    return GetBoolValue(FormatKey("FieldAsAttributes"), false);
}

void TXMLExportImportConfig::SetFieldAsAttributes(bool Value)
{
    SetBoolValue(FormatKey("FieldAsAttributes"), Value);
}

TSQLExportImportConfig::TSQLExportImportConfig(bool Export)
    : TFormatExportImportConfig(Export, QStringLiteral("SQL/"), QStringLiteral("False"),
                                QStringLiteral("True"))
{
}

int TSQLExportImportConfig::GetStatementKind() const
{
    return GetIntValue(FormatKey("StatementKind"), 1);
}

void TSQLExportImportConfig::SetStatementKind(int Value)
{
    SetIntValue(FormatKey("StatementKind"), Value);
}

bool TSQLExportImportConfig::GetQuoteIdentifier() const
{
    return GetBoolValue(FormatKey("QuoteIdentifier"), false);
}

void TSQLExportImportConfig::SetQuoteIdentifier(bool Value)
{
    SetBoolValue(FormatKey("QuoteIdentifier"), Value);
}

int TSQLExportImportConfig::GetCommitInterval() const
{
    return GetIntValue(FormatKey("CommitInterval"), 0);
}

void TSQLExportImportConfig::SetCommitInterval(int Value)
{
    SetIntValue(FormatKey("CommitInterval"), Value);
}
