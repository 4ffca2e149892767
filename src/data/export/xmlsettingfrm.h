#pragma once

// The XML settings of the export frame.

#include "data/export/formatsettingfrm.h"

class QCheckBox;
class TMSimpleXMLExporter;
class TXMLExportConfig;

class TXMLSettingFrame : public TFormatSettingFrame
{
    Q_OBJECT
public:
    explicit TXMLSettingFrame(QWidget *Parent = nullptr);

    QCheckBox *FieldAsAttributesCheckBox = nullptr;

    bool GetFieldAsAttributes() const;
    void SetFieldAsAttributes(bool Value);

    // Into a new exporter's settings; the start path, row element and indent keep their
    // defaults.
    void ApplyTo(TMSimpleXMLExporter &Exporter) const;
    void LoadSettings(const TXMLExportConfig &Config);
    void SaveSettings(TXMLExportConfig &Config) const;
};
