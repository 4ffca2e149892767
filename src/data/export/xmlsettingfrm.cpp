/*
 * Adds the choice between attributes and elements for fields to the shared format settings frame
 * and carries it to and from the export configuration; the settings that the formats have in
 * common go through the base class.
 */
#include "data/export/xmlsettingfrm.h"

#include "core/exportimportconfig.h"
#include "resources/uistrings.h"

#include <QCheckBox>
#include <QFormLayout>

TXMLSettingFrame::TXMLSettingFrame(QWidget *Parent) : TFormatSettingFrame(Parent)
{
    setObjectName(QStringLiteral("XMLSettingCtrl"));
    FieldAsAttributesCheckBox = new QCheckBox(UIStrings::FieldAsAttributes(), this);
    FieldAsAttributesCheckBox->setObjectName(QStringLiteral("FieldAsAttributesCheckBox"));
    // Row 0 puts the box above the rows that are already in the layout.
    Layout->insertRow(0, FieldAsAttributesCheckBox);
}

bool TXMLSettingFrame::GetFieldAsAttributes() const
{
    return FieldAsAttributesCheckBox->isChecked();
}

void TXMLSettingFrame::SetFieldAsAttributes(bool Value)
{
    FieldAsAttributesCheckBox->setChecked(Value);
}

void TXMLSettingFrame::LoadSettings(const TXMLExportConfig &Config)
{
    SetFieldAsAttributes(Config.GetFieldAsAttributes());
    LoadCommon(Config);
}

void TXMLSettingFrame::SaveSettings(TXMLExportConfig &Config) const
{
    Config.SetFieldAsAttributes(GetFieldAsAttributes());
    SaveCommon(Config);
}
