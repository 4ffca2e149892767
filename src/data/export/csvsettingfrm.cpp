#include "data/export/csvsettingfrm.h"

#include "core/exportimportconfig.h"
#include "resources/uistrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

namespace
{

const QStringList RowDelimiters{QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\n")};
const QStringList FieldDelimiters{QString(),           QStringLiteral(","),  QStringLiteral("|"),
                                  QStringLiteral(";"), QStringLiteral("\t"), QStringLiteral(":")};
const QStringList TextQualifiers{QString(), QStringLiteral("\""), QStringLiteral("'")};

} // namespace

TCSVSettingFrame::TCSVSettingFrame(QWidget *Parent) : TFormatSettingFrame(Parent)
{
    setObjectName(QStringLiteral("CSVSettingCtrl"));
    ColumnsHeaderCheckBox = new QCheckBox(UIStrings::ColumnsHeader(), this);
    ColumnsHeaderCheckBox->setObjectName(QStringLiteral("ColumnsHeaderCheckBox"));
    ColumnsHeaderCheckBox->setChecked(true);
    Layout->insertRow(0, ColumnsHeaderCheckBox);
    RowDelimiterComboBox =
        AddCombo(QStringLiteral("RowDelimiterComboBox"), UIStrings::RowDelimiterLabel(),
                 UIStrings::RowDelimiterItems(), true, 1);
    FieldDelimiterComboBox =
        AddCombo(QStringLiteral("FieldDelimiterComboBox"), UIStrings::FieldDelimiterLabel(),
                 UIStrings::FieldDelimiterItems(), false, 2);
    FieldDelimiterComboBox->setCurrentIndex(1);
    TextQualifierComboBox =
        AddCombo(QStringLiteral("TextQualifierComboBox"), UIStrings::TextQualifierLabel(),
                 UIStrings::TextQualifierItems(), false, 3);
    TextQualifierComboBox->setCurrentIndex(1);
}

bool TCSVSettingFrame::GetColumnsHeader() const
{
    return ColumnsHeaderCheckBox->isChecked();
}

void TCSVSettingFrame::SetColumnsHeader(bool Value)
{
    ColumnsHeaderCheckBox->setChecked(Value);
}

QString TCSVSettingFrame::GetRowDelimiter() const
{
    const int index = RowDelimiterComboBox->currentIndex();
    return index >= 0 && index < RowDelimiters.size() ? RowDelimiters[index] : QString();
}

void TCSVSettingFrame::SetRowDelimiter(const QString &Value)
{
    RowDelimiterComboBox->setCurrentIndex(Value == RowDelimiters[0]   ? 0
                                          : Value == RowDelimiters[1] ? 1
                                                                      : 2);
}

QString TCSVSettingFrame::GetFieldDelimiter() const
{
    return ItemValue(FieldDelimiterComboBox, FieldDelimiters, true);
}

void TCSVSettingFrame::SetFieldDelimiter(const QString &Value)
{
    SetItemValue(FieldDelimiterComboBox, FieldDelimiters, Value);
}

QString TCSVSettingFrame::GetTextQualifier() const
{
    return ItemValue(TextQualifierComboBox, TextQualifiers, true);
}

void TCSVSettingFrame::SetTextQualifier(const QString &Value)
{
    SetItemValue(TextQualifierComboBox, TextQualifiers, Value);
}

void TCSVSettingFrame::LoadSettings(const TCSVExportConfig &Config)
{
    SetColumnsHeader(Config.GetColumnsHeader());
    SetRowDelimiter(Config.GetRowDelimiter());
    SetFieldDelimiter(Config.GetFieldDelimiter());
    SetTextQualifier(Config.GetTextQualifier());
    LoadCommon(Config);
}

void TCSVSettingFrame::SaveSettings(TCSVExportConfig &Config) const
{
    Config.SetColumnsHeader(GetColumnsHeader());
    Config.SetRowDelimiter(GetRowDelimiter());
    Config.SetFieldDelimiter(GetFieldDelimiter());
    Config.SetTextQualifier(GetTextQualifier());
    SaveCommon(Config);
}
