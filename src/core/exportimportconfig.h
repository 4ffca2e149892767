#pragma once

#include "core/appconfig.h"

// Export and import settings in config.xml, under "Export/" or "Import/". Each object reads
// the file when made and, when flushed, writes only the keys it changed, so AppConfig and
// these objects keep each other's keys.
class TExportImportConfig : public TAppConfig
{
public:
    // Raises EXMLConfigError when config.xml cannot be parsed.
    TExportImportConfig() : TExportImportConfig(true) {}

    QString GetTextValue(const QString &Key, const QString &Default) const;
    int GetIntValue(const QString &Key, int Default) const;
    bool GetBoolValue(const QString &Key, bool Default) const;
    void SetTextValue(const QString &Key, const QString &Value);
    void SetIntValue(const QString &Key, int Value);
    void SetBoolValue(const QString &Key, bool Value);

protected:
    explicit TExportImportConfig(bool Export) : m_export(Export) {}
    QString Prefix() const;

private:
    bool m_export = true; // "Export/", else "Import/"
};

class TExportConfig : public TExportImportConfig
{
public:
    TExportConfig() : TExportImportConfig(true) {}
    int GetFormat() const;
    void SetFormat(int Value);
    QString GetDirectory() const;
    void SetDirectory(const QString &Value);
    bool GetCompressInZip() const;
    void SetCompressInZip(bool Value);
};

class TImportConfig : public TExportImportConfig
{
public:
    TImportConfig() : TExportImportConfig(false) {}
    int GetFormat() const;
    void SetFormat(int Value);
    QString GetInputFile() const;
    void SetInputFile(const QString &Value);
};

// The date, number and boolean texts that the "CSV/", "XML/" and "SQL/" keys share.
class TFormatExportImportConfig : public TExportImportConfig
{
public:
    QString GetDateFormat() const;
    void SetDateFormat(const QString &Value);
    QString GetTimeFormat() const;
    void SetTimeFormat(const QString &Value);
    QString GetDateTimeFormat() const;
    void SetDateTimeFormat(const QString &Value);
    QString GetDecimalSeparator() const;
    void SetDecimalSeparator(const QString &Value);
    QString GetThousandSeparator() const;
    void SetThousandSeparator(const QString &Value);
    QString GetCurrencySymbol() const;
    void SetCurrencySymbol(const QString &Value);
    QString GetBooleanFalse() const;
    void SetBooleanFalse(const QString &Value);
    QString GetBooleanTrue() const;
    void SetBooleanTrue(const QString &Value);

protected:
    TFormatExportImportConfig(bool Export, QString Section, QString BooleanFalse,
                              QString BooleanTrue);
    // Section + Name, e.g. "CSV/DateFormat".
    QString FormatKey(const char *Name) const;

private:
    QString m_section;
    QString m_booleanFalse;
    QString m_booleanTrue;
};

class TCSVExportImportConfig : public TFormatExportImportConfig
{
public:
    QString GetFieldDelimiter() const;
    void SetFieldDelimiter(const QString &Value);
    QString GetRowDelimiter() const;
    void SetRowDelimiter(const QString &Value);
    QString GetTextQualifier() const;
    void SetTextQualifier(const QString &Value);
    bool GetColumnsHeader() const;
    void SetColumnsHeader(bool Value);

protected:
    explicit TCSVExportImportConfig(bool Export);
};

class TCSVExportConfig : public TCSVExportImportConfig
{
public:
    TCSVExportConfig() : TCSVExportImportConfig(true) {}
};

class TCSVImportConfig : public TCSVExportImportConfig
{
public:
    TCSVImportConfig() : TCSVExportImportConfig(false) {}
};

class TXMLExportImportConfig : public TFormatExportImportConfig
{
public:
    bool GetFieldAsAttributes() const;
    void SetFieldAsAttributes(bool Value);

protected:
    explicit TXMLExportImportConfig(bool Export);
};

class TXMLExportConfig : public TXMLExportImportConfig
{
public:
    TXMLExportConfig() : TXMLExportImportConfig(true) {}
};

class TXMLImportConfig : public TXMLExportImportConfig
{
public:
    TXMLImportConfig() : TXMLExportImportConfig(false) {}
};

class TSQLExportImportConfig : public TFormatExportImportConfig
{
public:
    // 1 "Full Insert", 0 "Insert".
    int GetStatementKind() const;
    void SetStatementKind(int Value);
    bool GetQuoteIdentifier() const;
    void SetQuoteIdentifier(bool Value);
    // Rows between two commits; 0 none.
    int GetCommitInterval() const;
    void SetCommitInterval(int Value);

protected:
    explicit TSQLExportImportConfig(bool Export);
};

class TSQLExportConfig : public TSQLExportImportConfig
{
public:
    TSQLExportConfig() : TSQLExportImportConfig(true) {}
};
