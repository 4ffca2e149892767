#pragma once

// What the three export format frames share: the date, time, currency, separator and Boolean
// combo boxes and how their texts become setting values. A combo box is editable unless it is
// a drop-down list, so the user may type a value instead of picking one.

#include <QWidget>

class QComboBox;
class QFormLayout;
class TExportFormatSettings;
class TFormatExportImportConfig;

class TFormatSettingFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TFormatSettingFrame(QWidget *Parent = nullptr);

    QComboBox *DateFormatComboBox = nullptr;
    QComboBox *TimeFormatComboBox = nullptr;
    QComboBox *DateTimeFormatComboBox = nullptr;
    QComboBox *CurrencySymbolComboBox = nullptr;
    QComboBox *DecimalSeparatorComboBox = nullptr;
    QComboBox *ThousandSeparatorComboBox = nullptr;
    QComboBox *BooleanFalseComboBox = nullptr;
    QComboBox *BooleanTrueComboBox = nullptr;

    QString GetBooleanFalse() const;
    void SetBooleanFalse(const QString &Value);
    QString GetBooleanTrue() const;
    void SetBooleanTrue(const QString &Value);
    // Empty for "<default>" ("<none>" for the currency symbol).
    QString GetDateFormat() const;
    void SetDateFormat(const QString &Value);
    QString GetTimeFormat() const;
    void SetTimeFormat(const QString &Value);
    QString GetDateTimeFormat() const;
    void SetDateTimeFormat(const QString &Value);
    QString GetCurrencySymbol() const;
    void SetCurrencySymbol(const QString &Value);
    // Empty, "," or "." for the three items; typed text trimmed.
    QString GetDecimalSeparator() const;
    void SetDecimalSeparator(const QString &Value);
    QString GetThousandSeparator() const;
    void SetThousandSeparator(const QString &Value);

    // The texts the Boolean combo boxes offer; the first of each is selected.
    void SetBooleanItems(const QStringList &FalseItems, const QStringList &TrueItems);
    // The common settings into an exporter's settings (separators: their first character).
    void ApplyCommon(TExportFormatSettings &Settings) const;
    void LoadCommon(const TFormatExportImportConfig &Config);
    void SaveCommon(TFormatExportImportConfig &Config) const;

    // The first character of a text, NUL for an empty one.
    static QChar FirstChar(const QString &Text);

protected:
    QFormLayout *Layout = nullptr;

    // A labelled combo box at a row of the layout (-1: the end); a list allows no typing.
    QComboBox *AddCombo(const QString &Name, const QString &Label, const QStringList &Items,
                        bool List = false, int Row = -1);
    // Item 0 gives empty; other texts trimmed.
    static QString OptionalText(const QComboBox *Combo);
    static void SetOptionalText(QComboBox *Combo, const QString &Value);
    // Items hold the values of Values by index; a typed text gives its first character.
    static QString ItemValue(const QComboBox *Combo, const QStringList &Values, bool FirstOnly);
    static void SetItemValue(QComboBox *Combo, const QStringList &Values, const QString &Value);
    static void SetText(QComboBox *Combo, const QString &Value);
};
