#pragma once

// The delimited-text settings of the export frame.

#include "data/export/formatsettingfrm.h"

class QCheckBox;
class TCSVExportConfig;

class TCSVSettingFrame : public TFormatSettingFrame
{
    Q_OBJECT
public:
    explicit TCSVSettingFrame(QWidget *Parent = nullptr);

    QCheckBox *ColumnsHeaderCheckBox;
    QComboBox *RowDelimiterComboBox;
    QComboBox *FieldDelimiterComboBox;
    QComboBox *TextQualifierComboBox;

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

    void LoadSettings(const TCSVExportConfig &Config);
    void SaveSettings(TCSVExportConfig &Config) const;
};
