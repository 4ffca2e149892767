/*
 * Builds a form of combo boxes for format settings and translates between the text a box shows and
 * the value that is stored. Three schemes are in use: booleans are taken as shown, optional
 * settings treat the first item as "not set" and give an empty string, and separators pair items
 * with values by position. Each getter and its setter must follow the same scheme, or a setting
 * would change between LoadCommon() and SaveCommon(), which pass all of them to and from a config
 * object.
 */
#include "data/export/formatsettingfrm.h"

#include "core/exportimportconfig.h"
#include "resources/uistrings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace
{

// Paired by position with the items of both separator boxes, so a change in the order of those
// items must be made here too. Items past the third have no entry and count by their own text.
const QStringList SeparatorValues{QString(), QStringLiteral(","), QStringLiteral(".")};

} // namespace

TFormatSettingFrame::TFormatSettingFrame(QWidget *Parent) : QWidget(Parent)
{
    // AddCombo() inserts its rows into this layout, so it must exist before the first call.
    Layout = new QFormLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    DateFormatComboBox = AddCombo(QStringLiteral("DateFormatComboBox"),
                                  UIStrings::DateFormatLabel(), UIStrings::DateFormatItems());
    TimeFormatComboBox = AddCombo(QStringLiteral("TimeFormatComboBox"),
                                  UIStrings::TimeFormatLabel(), UIStrings::TimeFormatItems());
    DateTimeFormatComboBox =
        AddCombo(QStringLiteral("DateTimeFormatComboBox"), UIStrings::DateTimeFormatLabel(),
                 UIStrings::DateTimeFormatItems());
    CurrencySymbolComboBox =
        AddCombo(QStringLiteral("CurrencySymbolComboBox"), UIStrings::CurrencySymbolLabel(),
                 UIStrings::CurrencySymbolItems());
    DecimalSeparatorComboBox =
        AddCombo(QStringLiteral("DecimalSeparatorComboBox"), UIStrings::DecimalSeparatorLabel(),
                 UIStrings::DecimalSeparatorItems());
    ThousandSeparatorComboBox =
        AddCombo(QStringLiteral("ThousandSeparatorComboBox"), UIStrings::ThousandSeparatorLabel(),
                 UIStrings::ThousandSeparatorItems());
    BooleanFalseComboBox = AddCombo(QStringLiteral("BooleanFalseComboBox"),
                                    UIStrings::BooleanFalseLabel(), UIStrings::BooleanFalseItems());
    BooleanTrueComboBox = AddCombo(QStringLiteral("BooleanTrueComboBox"),
                                   UIStrings::BooleanTrueLabel(), UIStrings::BooleanTrueItems());
}

// With List set, the box offers only its items; otherwise the user may also type. NoInsert keeps
// typed text out of the items when Enter is pressed, so the positions that the getters rely on
// stay fixed.
QComboBox *TFormatSettingFrame::AddCombo(const QString &Name, const QString &Label,
                                         const QStringList &Items, bool List, int Row)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(Name);
    combo->setEditable(!List);
    if (!List)
        combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(Items);
    combo->setCurrentIndex(0);
    // Qt appends the row when Row is negative or past the end.
    Layout->insertRow(Row, Label, combo);
    return combo;
}

// Refilling drops the current choice and any typed text in favour of the first items, so call this
// before the stored values are loaded.
void TFormatSettingFrame::SetBooleanItems(const QStringList &FalseItems,
                                          const QStringList &TrueItems)
{
    BooleanFalseComboBox->clear();
    BooleanFalseComboBox->addItems(FalseItems);
    BooleanFalseComboBox->setCurrentIndex(0);
    BooleanTrueComboBox->clear();
    BooleanTrueComboBox->addItems(TrueItems);
    BooleanTrueComboBox->setCurrentIndex(0);
}

// Gives a null QChar for empty text; of ";x" only ";" is used.
QChar TFormatSettingFrame::FirstChar(const QString &Text)
{
    return Text.isEmpty() ? QChar() : Text[0];
}

void TFormatSettingFrame::SetText(QComboBox *Combo, const QString &Value)
{
    // Case counts: with an item "True", the value "true" is not found and appears as typed text. A
    // box without editing shows no choice for an unknown value.
    const int index = Combo->findText(Value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        Combo->setCurrentIndex(index);
    else if (Combo->isEditable())
        Combo->setEditText(Value);
    else
        Combo->setCurrentIndex(-1);
}

// Compares texts and not the index, because setEditText() leaves the current index on the item
// chosen earlier. Typing the first item's text therefore also counts as "not set". Other text
// loses its outer spaces.
QString TFormatSettingFrame::OptionalText(const QComboBox *Combo)
{
    const QString text = Combo->currentText();
    if (Combo->count() > 0 && text == Combo->itemText(0))
        return QString();
    return text.trimmed();
}

// The reverse of OptionalText(): empty selects the first item. A value equal to that item's text
// would be read back as empty.
void TFormatSettingFrame::SetOptionalText(QComboBox *Combo, const QString &Value)
{
    if (Value.isEmpty())
        Combo->setCurrentIndex(0);
    else
        SetText(Combo, Value);
}

// The second item gives ",", and typed text such as "; " matches no item and gives ";". The loop
// ends with the shorter of the two lists, so neither is read past its end.
QString TFormatSettingFrame::ItemValue(const QComboBox *Combo, const QStringList &Values,
                                       bool FirstOnly)
{
    const QString text = Combo->currentText();
    for (int i = 0; i < Values.size() && i < Combo->count(); ++i)
        if (text == Combo->itemText(i))
            return Values[i];
    // The first character is taken untrimmed, so a single space survives here, while the trimming
    // below would turn it into an empty string.
    if (FirstOnly)
        return text.isEmpty() ? QString() : QString(text[0]);
    return text.trimmed();
}

// The reverse of ItemValue(): "." is found at index 2 and selects the third item. A value outside
// the list, or one whose item the box lacks, is shown as text.
void TFormatSettingFrame::SetItemValue(QComboBox *Combo, const QStringList &Values,
                                       const QString &Value)
{
    const int index = int(Values.indexOf(Value));
    if (index >= 0 && index < Combo->count())
        Combo->setCurrentIndex(index);
    else
        SetText(Combo, Value);
}

QString TFormatSettingFrame::GetBooleanFalse() const
{
    // Neither trimmed nor checked against the first item: here that item is a real value and not
    // "not set".
    return BooleanFalseComboBox->currentText();
}

void TFormatSettingFrame::SetBooleanFalse(const QString &Value)
{
    SetText(BooleanFalseComboBox, Value);
}

QString TFormatSettingFrame::GetBooleanTrue() const
{
    return BooleanTrueComboBox->currentText();
}

void TFormatSettingFrame::SetBooleanTrue(const QString &Value)
{
    SetText(BooleanTrueComboBox, Value);
}

QString TFormatSettingFrame::GetDateFormat() const
{
    return OptionalText(DateFormatComboBox);
}

void TFormatSettingFrame::SetDateFormat(const QString &Value)
{
    SetOptionalText(DateFormatComboBox, Value);
}

QString TFormatSettingFrame::GetTimeFormat() const
{
    return OptionalText(TimeFormatComboBox);
}

void TFormatSettingFrame::SetTimeFormat(const QString &Value)
{
    SetOptionalText(TimeFormatComboBox, Value);
}

QString TFormatSettingFrame::GetDateTimeFormat() const
{
    return OptionalText(DateTimeFormatComboBox);
}

void TFormatSettingFrame::SetDateTimeFormat(const QString &Value)
{
    SetOptionalText(DateTimeFormatComboBox, Value);
}

// Outer spaces are lost on reading: a symbol typed as "kr " is returned as "kr".
QString TFormatSettingFrame::GetCurrencySymbol() const
{
    return OptionalText(CurrencySymbolComboBox);
}

void TFormatSettingFrame::SetCurrencySymbol(const QString &Value)
{
    SetOptionalText(CurrencySymbolComboBox, Value);
}

QString TFormatSettingFrame::GetDecimalSeparator() const
{
    // With false, typed text is returned whole after trimming and is not cut to one character.
    return ItemValue(DecimalSeparatorComboBox, SeparatorValues, false);
}

void TFormatSettingFrame::SetDecimalSeparator(const QString &Value)
{
    SetItemValue(DecimalSeparatorComboBox, SeparatorValues, Value);
}

QString TFormatSettingFrame::GetThousandSeparator() const
{
    return ItemValue(ThousandSeparatorComboBox, SeparatorValues, false);
}

void TFormatSettingFrame::SetThousandSeparator(const QString &Value)
{
    SetItemValue(ThousandSeparatorComboBox, SeparatorValues, Value);
}

// Each setter fills its own box, so their order is free. The items must already be in place, since
// the setters look the values up among them.
void TFormatSettingFrame::LoadCommon(const TFormatExportImportConfig &Config)
{
    SetDateFormat(Config.GetDateFormat());
    SetTimeFormat(Config.GetTimeFormat());
    SetDateTimeFormat(Config.GetDateTimeFormat());
    SetThousandSeparator(Config.GetThousandSeparator());
    SetDecimalSeparator(Config.GetDecimalSeparator());
    SetCurrencySymbol(Config.GetCurrencySymbol());
    SetBooleanFalse(Config.GetBooleanFalse());
    SetBooleanTrue(Config.GetBooleanTrue());
}

// Mirrors LoadCommon(); a new common setting needs a line in both, or it is loaded but not kept.
void TFormatSettingFrame::SaveCommon(TFormatExportImportConfig &Config) const
{
    Config.SetDateFormat(GetDateFormat());
    Config.SetTimeFormat(GetTimeFormat());
    Config.SetDateTimeFormat(GetDateTimeFormat());
    Config.SetThousandSeparator(GetThousandSeparator());
    Config.SetDecimalSeparator(GetDecimalSeparator());
    Config.SetCurrencySymbol(GetCurrencySymbol());
    Config.SetBooleanFalse(GetBooleanFalse());
    Config.SetBooleanTrue(GetBooleanTrue());
}
