#pragma once

// The XML settings of the export frame.

#include "data/export/formatsettingfrm.h"

class QCheckBox;
class TXMLExportConfig;

class TXMLSettingFrame : public TFormatSettingFrame
{
    Q_OBJECT
public:
    explicit TXMLSettingFrame(QWidget *Parent = nullptr);

    QCheckBox *FieldAsAttributesCheckBox;

    bool GetFieldAsAttributes() const;
    void SetFieldAsAttributes(bool Value);

    void LoadSettings(const TXMLExportConfig &Config);
    void SaveSettings(TXMLExportConfig &Config) const;
};
