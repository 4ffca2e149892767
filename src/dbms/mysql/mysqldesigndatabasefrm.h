#pragma once

// The designer of a MySQL database: its default character set and collation and the
// database-level grants, with a preview of the statements a save runs.

#include "dbms/mysql/mysqldatabaseinfo.h"
#include "shell/designer/designobjectfrm.h"

class QComboBox;
class QTimer;
class TPrivilegesFrame;
class TSQLPreviewFrame;

class TMySQLDesignDatabaseFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TMySQLDesignDatabaseFrame(QWidget *AOwner = nullptr);
    ~TMySQLDesignDatabaseFrame() override;

    QWidget *GeneralTab = nullptr;
    // Entries read "name -- description"; the first is empty.
    QComboBox *CharacterSetComboBox = nullptr;
    QComboBox *CollationComboBox = nullptr;
    QWidget *SecurityTab = nullptr;
    TPrivilegesFrame *DBPrivilegesFrame = nullptr;
    QWidget *PreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The database as last loaded (cleared for a new one): what every save compares with.
    TMySQLDatabaseInfo LoadedDatabase;
    // The server's collation names.
    QStringList Collations;

    // Servers before 5.0 offer only the older privileges.
    void SetConnection(TMConnection *Value) override;
    void SetModified(bool Value) override;
    bool GetModified() const override;
    // "name@connection".
    void UpdateCaption() override;
    void UpdateStatus() override;
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;

    // Marks the page modified (either list).
    void CharacterSetComboBoxChange();
    // Offers the collations of the chosen character set.
    void CharacterSetComboBoxSelect();
    void PageControlPageChanged();
    void IdleTimerTimer();

    // Loads the database into LoadedDatabase and the controls; false after an error (shown).
    bool LoadDatabase();
    // The database this page edits.
    QString DatabaseName() const;

protected:
    void ReloadObject() override;
    // Keeps the edits: only what a save compares with follows the server.
    void ReloadAfterFailedSave() override;
    // CREATE DATABASE cannot run inside a transaction.
    bool ScriptRunsAsUnit() const override;

private:
    void FillLists();
    void FillCollations(const QString &CharacterSet);
    void SelectCharacterSet(const QString &Name);
    void SelectCollation(const QString &Name);
};
