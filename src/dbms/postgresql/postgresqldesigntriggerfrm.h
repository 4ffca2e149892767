#pragma once

// The designer of a PostgreSQL trigger: timing, events (with the columns of UPDATE OF), table,
// level, WHEN condition, trigger function with its arguments, the Enabled switch and the
// comment. A change of the definition re-creates the trigger (as one unit); switching it on or
// off and the comment are changed in place.

#include "dbms/postgresql/postgresqlobjectfrm.h"
#include "dbms/postgresql/postgresqltriggerinfo.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

class TPostgreSQLDesignTriggerFrame : public TPostgreSQLObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignTriggerFrame(QWidget *AOwner = nullptr);

    QComboBox *FireComboBox = nullptr;
    QGroupBox *EventGroupBox = nullptr;
    QCheckBox *InsertCheckBox = nullptr;
    QCheckBox *UpdateCheckBox = nullptr;
    QCheckBox *DeleteCheckBox = nullptr;
    QCheckBox *TruncateCheckBox = nullptr;
    // The columns of UPDATE OF as quoted names separated by ",".
    QLineEdit *UpdateOfEdit = nullptr;
    QComboBox *ForEachComboBox = nullptr;
    QComboBox *OnTableComboBox = nullptr;
    QComboBox *FunctionSchemaComboBox = nullptr;
    QComboBox *FunctionComboBox = nullptr;
    // The arguments as quoted texts separated by ",".
    QLineEdit *ArgumentsEdit = nullptr;
    QLineEdit *WhenEdit = nullptr;
    QCheckBox *EnabledCheckBox = nullptr;

    // The trigger as last loaded (cleared for a new one): what a save compares with.
    TPostgreSQLTriggerInfo LoadedInfo;

    // Argument and column lists that do not parse are refused with an error.
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    // Save for a modified trigger, Save As for an existing one.
    void UpdateCommandStates() override;
    void SetSchema(const QString &Name) override;

    void FireComboBoxChange();
    // Lists the trigger functions of the chosen schema (the page's schema when none is chosen)
    // when it differs from the one listed.
    void FunctionSchemaComboBoxChange();
    // On the preview tab the preview is refreshed when it shows the create script or the page
    // is modified.
    void PageControlPageChanged() override;

    TPostgreSQLTriggerInfo EditedInfo(const QString &Name) const;

protected:
    // The schema and table lists.
    void FillLists() override;
    void ClearLoaded() override;
    bool LoadObject() override;

private:
    int FFunctionSchemaPosition = -1;
};

// The texts of "'a', 'b''c', 1" ("a", "b'c", "1"); an unclosed quote raises an error.
QStringList ParsePostgreSQLTriggerArguments(const QString &Text);
QString FormatPostgreSQLTriggerArguments(const QStringList &Arguments);
// The names of "a, \"B\"\"c\"" ("a", "B\"c"); an empty name raises an error.
QStringList ParsePostgreSQLColumnList(const QString &Text);
QString FormatPostgreSQLColumnList(const QStringList &Columns);
