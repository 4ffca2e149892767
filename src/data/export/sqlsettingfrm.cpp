#include "data/export/sqlsettingfrm.h"

#include "core/exportimportconfig.h"
#include "resources/uistrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

TSQLSettingFrame::TSQLSettingFrame(QWidget *Parent) : TFormatSettingFrame(Parent)
{
    setObjectName(QStringLiteral("SQLSettingCtrl"));
    StatementKindComboBox =
        AddCombo(QStringLiteral("StatementKindComboBox"), UIStrings::StatementKindLabel(),
                 UIStrings::StatementKindItems(), true, 0);
    QuoteIdentCheckBox = new QCheckBox(UIStrings::QuoteIdentifier(), this);
    QuoteIdentCheckBox->setObjectName(QStringLiteral("QuoteIdentCheckBox"));
    QuoteIdentCheckBox->setChecked(true);
    QuoteIdentCheckBox->setEnabled(false);
    QuoteIdentCheckBox->setToolTip(UIStrings::QuoteIdentifierAlwaysHint());
    Layout->insertRow(1, QuoteIdentCheckBox);
    // Options that change nothing in INSERT statements are not offered: names are always
    // quoted, and numbers stay canonical ("." and no grouping or currency) so that any server
    // reads them back.
    Layout->setRowVisible(QuoteIdentCheckBox, false);
    for (QWidget *numberOption : std::initializer_list<QWidget *>{
             DecimalSeparatorComboBox, ThousandSeparatorComboBox, CurrencySymbolComboBox})
        Layout->setRowVisible(numberOption, false);
    TableEdit = new QLineEdit(this);
    TableEdit->setObjectName(QStringLiteral("TableEdit"));
    TableLabel = new QLabel(UIStrings::TableNameLabel(), this);
    TableLabel->setObjectName(QStringLiteral("TableLabel"));
    Layout->insertRow(2, TableLabel, TableEdit);
    CommitIntervalEdit = new QSpinBox(this);
    CommitIntervalEdit->setObjectName(QStringLiteral("CommitIntervalEdit"));
    CommitIntervalEdit->setRange(0, 65535);
    Layout->insertRow(3, UIStrings::CommitIntervalLabel(), CommitIntervalEdit);
    SetBooleanItems({QStringLiteral("0"), QStringLiteral("False")},
                    {QStringLiteral("1"), QStringLiteral("True")});
    BooleanFalseComboBox->setCurrentIndex(1);
    BooleanTrueComboBox->setCurrentIndex(1);
    SetTableVisible(false);
}

TSQLStatementKind TSQLSettingFrame::GetStatementKind() const
{
    return StatementKindComboBox->currentIndex() == 1 ? skInsert : skFullInsert;
}

void TSQLSettingFrame::SetStatementKind(TSQLStatementKind Value)
{
    StatementKindComboBox->setCurrentIndex(Value == skInsert ? 1 : 0);
}

bool TSQLSettingFrame::GetQuoteIdentifier() const
{
    return QuoteIdentCheckBox->isChecked();
}

void TSQLSettingFrame::SetQuoteIdentifier(bool)
{
    QuoteIdentCheckBox->setChecked(true);
}

int TSQLSettingFrame::GetCommitInterval() const
{
    return CommitIntervalEdit->value();
}

void TSQLSettingFrame::SetCommitInterval(int Value)
{
    CommitIntervalEdit->setValue(Value);
}

QString TSQLSettingFrame::GetTable() const
{
    return TableEdit->text().trimmed();
}

void TSQLSettingFrame::SetTableVisible(bool Value)
{
    TableLabel->setVisible(Value);
    TableEdit->setVisible(Value);
}

void TSQLSettingFrame::ApplyTo(TMSQLExporter &Exporter, TDatabaseKind Kind) const
{
    TMSQLFOrmatSettings &s = Exporter.FormatSettings();
    s.QuoteIdentifiers = GetQuoteIdentifier();
    s.QuoteChar = Kind == DatabaseKind::MySQL ? QStringLiteral("`") : QStringLiteral("\"");
    s.StatementKind = GetStatementKind();
    s.Dialect = Kind == DatabaseKind::MySQL        ? 1
                : Kind == DatabaseKind::PostgreSQL ? 3
                : Kind == DatabaseKind::Oracle     ? 2
                                                   : 0;
    s.TargetKind = Kind;
    s.SetDateFormatText(GetDateFormat());
    s.SetTimeFormatText(GetTimeFormat());
    s.SetDateTimeFormatText(GetDateTimeFormat());
    s.DecimalSeparator = FirstChar(GetDecimalSeparator());
    s.ThousandSeparator = FirstChar(GetThousandSeparator());
    s.CurrencySymbol = GetCurrencySymbol();
    s.BooleanFalse = GetBooleanFalse();
    s.BooleanTrue = GetBooleanTrue();
    s.EscapeStyle = Kind == DatabaseKind::MySQL ? sesMySQL : sesFirebird;
    s.SetCommitInterval(GetCommitInterval());
    if (s.Dialect == 0)
        s.CommitStatement = QStringLiteral("COMMIT");
}

void TSQLSettingFrame::LoadSettings(const TSQLExportConfig &Config)
{
    SetQuoteIdentifier(Config.GetQuoteIdentifier());
    SetStatementKind(TSQLStatementKind(Config.GetStatementKind()));
    LoadCommon(Config);
    SetCommitInterval(Config.GetCommitInterval());
}

void TSQLSettingFrame::SaveSettings(TSQLExportConfig &Config) const
{
    Config.SetQuoteIdentifier(GetQuoteIdentifier());
    Config.SetStatementKind(int(GetStatementKind()));
    SaveCommon(Config);
    Config.SetCommitInterval(GetCommitInterval());
    Config.SetTextValue(QStringLiteral("SQL/Table"), GetTable());
}
