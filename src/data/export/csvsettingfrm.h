#pragma once

// The delimited-text settings of the export frame.

#include "data/export/formatsettingfrm.h"

class QCheckBox;
class TCSVExportConfig;
class TMCSVExporter;

class TCSVSettingFrame : public TFormatSettingFrame
{
    Q_OBJECT
public:
    explicit TCSVSettingFrame(QWidget *Parent = nullptr);

    QCheckBox *ColumnsHeaderCheckBox = nullptr;
    QComboBox *RowDelimiterComboBox = nullptr;
    QComboBox *FieldDelimiterComboBox = nullptr;
    QComboBox *TextQualifierComboBox = nullptr;

    bool GetColumnsHeader() const;
    void SetColumnsHeader(bool Value);
    // CR LF, CR or LF; empty when no item is selected.
    QString GetRowDelimiter() const;
    // CR LF and CR select their items; anything else selects LF.
    void SetRowDelimiter(const QString &Value);
    // Empty, ",", "|", ";", TAB or ":" for the items; typed text gives its first character.
    QString GetFieldDelimiter() const;
    void SetFieldDelimiter(const QString &Value);
    // Empty, a double quote or a single quote for the items; typed text its first character.
    QString GetTextQualifier() const;
    void SetTextQualifier(const QString &Value);

    // Every value into a new exporter's settings; the export encloses every text, date and
    // binary value.
    void ApplyTo(TMCSVExporter &Exporter) const;
    void LoadSettings(const TCSVExportConfig &Config);
    void SaveSettings(TCSVExportConfig &Config) const;
};
