#pragma once

// The INSERT-statement settings of the export frame.

#include "core/sharedtypes.h"
#include "data/export/formatsettingfrm.h"
#include "data/export/msqlexporter.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TSQLExportConfig;

class TSQLSettingFrame : public TFormatSettingFrame
{
    Q_OBJECT
public:
    explicit TSQLSettingFrame(QWidget *Parent = nullptr);

    QComboBox *StatementKindComboBox = nullptr;
    QCheckBox *QuoteIdentCheckBox = nullptr;
    QLabel *TableLabel = nullptr;
    QLineEdit *TableEdit = nullptr;
    QSpinBox *CommitIntervalEdit = nullptr;

    // "Insert" gives skInsert, the other item skFullInsert.
    TSQLStatementKind GetStatementKind() const;
    void SetStatementKind(TSQLStatementKind Value);
    // Names in statements are always quoted for the target kind, so a name that is a keyword,
    // holds a blank or differs in case still names its table and columns: the box stays
    // checked and is not shown. The number format boxes are not shown either: INSERT
    // statements write numbers canonically.
    bool GetQuoteIdentifier() const;
    void SetQuoteIdentifier(bool Value);
    int GetCommitInterval() const;
    void SetCommitInterval(int Value);
    // The trimmed table name (single-dataset mode).
    QString GetTable() const;
    void SetTableVisible(bool Value);

    // Into a new exporter's settings for a connection of the kind; the order matters, as the
    // Oracle format defaults follow the dialect.
    void ApplyTo(TMSQLExporter &Exporter, TDatabaseKind Kind) const;
    void LoadSettings(const TSQLExportConfig &Config);
    void SaveSettings(TSQLExportConfig &Config) const;
};
