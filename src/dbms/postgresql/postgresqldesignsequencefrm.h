#pragma once

// The designer of a PostgreSQL sequence: increment, last (or start) value, bounds, cache,
// cycling, the table column that owns it, its comment and privileges.

#include "dbms/postgresql/postgresqlobjectfrm.h"
#include "dbms/postgresql/postgresqlsequenceinfo.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class TPrivilegesFrame;

class TPostgreSQLDesignSequenceFrame : public TPostgreSQLObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignSequenceFrame(QWidget *AOwner = nullptr);

    QLineEdit *IncrementByEdit = nullptr;
    QLabel *LastValueLabel = nullptr;
    QLineEdit *LastValueEdit = nullptr;
    QLineEdit *MinValueEdit = nullptr;
    QLineEdit *MaxValueEdit = nullptr;
    QLineEdit *CacheSizeEdit = nullptr;
    QCheckBox *CycleCheckBox = nullptr;
    QGroupBox *OwnedByGroupBox = nullptr;
    QCheckBox *OwnedByCheckBox = nullptr;
    QLabel *OwnedByTableLabel = nullptr;
    QComboBox *OwnedByTableComboBox = nullptr;
    QLabel *OwnedByColumnLabel = nullptr;
    QComboBox *OwnedByColumnComboBox = nullptr;
    TPrivilegesFrame *SeqPrivilegesFrame = nullptr;

    // The sequence as last loaded (cleared for a new one): what a save compares with.
    TPostgreSQLSequenceInfo LoadedInfo;

    // Fills the table, owner and grantee lists, then loads the sequence; an error is shown and
    // the page does not open.
    // Numbers that do not parse are refused with an error before any statement is made.
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    // Also where the loaded sequence now lives, when its schema was renamed under the page.
    void SetSchema(const QString &Name) override;

    void IncrementByEditChange();
    // Lets only digits, "-", "." and the editing keys through; true when the key is dropped.
    bool IncrementByEditKeyPress(QKeyEvent *Key);
    void OwnedByCheckBoxChange();
    void OwnedByTableComboBoxChange();

    // Loads the sequence and shows it; false when the load failed (shown).
    TPostgreSQLSequenceInfo EditedInfo(const QString &Name) const;

protected:
    void PrepareOpen() override;
    void FillLists() override;
    void ClearLoaded() override;
    bool LoadObject() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // Keeps the column list equal to the columns of the chosen table; reads them only when the
    // table changed.
    void FillOwnedByColumns();
    int FTablePosition = -1;
};
