#pragma once

#include "shell/dialogs/connectiondlg.h"

#include <QMetaType>

class QAction;
class QToolBar;
class TMListView;
class QTreeWidgetItem;

// One attached database of the list: file, alias, encrypted flag and its key (empty when not
// encrypted).
class TSQLiteAttachedDatabaseData
{
public:
    QString Database;
    QString AliasName;
    bool Encrypted = false;
    QString Password;
    // The row's place in the saved profile whose key it keeps (one this session may not be
    // able to open); -1 once it keeps none: added since, a key typed or no longer encrypted.
    int SavedIndex = -1;
};
Q_DECLARE_METATYPE(std::shared_ptr<TSQLiteAttachedDatabaseData>)

// The profile name of a database file: its name without folders (after the last "\", else
// the last "/") and without everything from its first ".".
QString SQLiteProfileName(const QString &FileName);
// The alias of an attached file: its name without folders and without its last extension.
QString SQLiteAliasName(const QString &FileName);
// A chosen file name without any "." gets ".db".
QString SQLiteDatabaseFileName(const QString &FileName);

// Creates and edits an SQLite profile: a database file, maybe encrypted, and the databases
// every connection of the profile attaches.
class TSQLiteConnectionDialog : public TConnectionDialog
{
    Q_OBJECT
public:
    explicit TSQLiteConnectionDialog(QWidget *AOwner = nullptr);

    TFileNameEdit *DatabaseFileNameEdit = nullptr;
    QCheckBox *EncryptedCheckBox = nullptr;
    QWidget *AttachedDatabasesTab = nullptr;
    TMListView *AttachedDatabasesListView = nullptr;
    QToolBar *AttachDatabaseToolBar = nullptr;
    QAction *AddBtn = nullptr;
    QAction *DeleteBtn = nullptr;
    QAction *ModifyBtn = nullptr;
    QAction *MoveUpBtn = nullptr;
    QAction *MoveDownBtn = nullptr;
    QString Protocol;

    // Empty name: the database file's name (SQLiteProfileName).
    QString ConnectionName() const override;
    QString Database() const override;
    void SetDatabase(const QString &Value) override;
    bool Encrypted() const;
    // Also runs the check box's handler.
    void SetEncrypted(bool Value);
    int AttachedDatabaseCount() const;
    // The row's data; null outside 0 .. count - 1.
    TSQLiteAttachedDatabaseData *AttachedDatabases(int Index) const;
    // Appends a row: alias, file, "Yes"/"No"; the password is kept only when encrypted.
    // SavedIndex: the row's place in the saved profile, when it comes from there.
    void AddAttachedDatabase(const QString &Database, const QString &AliasName, bool Encrypted,
                             const QString &Password, int SavedIndex = -1);

    void EncryptedCheckBoxChange();
    void DatabaseFileNameEditChange();
    void DatabaseFileNameEditAcceptFileName(QString &FileName);
    void IdleTimerTimer() override;
    void AddBtnClick();
    void ModifyBtnClick();
    void AttachedDatabasesListViewDblClick();
    void DeleteBtnClick();
    void MoveUpBtnClick();
    void MoveDownBtnClick();

    // Protocol "sqlite", the key only when encrypted; the attached databases are left out, so
    // the test opens the main file alone.
    std::unique_ptr<TMConnection> BuildConnection() const override;
    // Opening a missing file would make it: the test says so instead.
    QString TestWouldCreate() const override;

private:
    int SelectedRow() const;
    void ShowRow(QTreeWidgetItem *Item, const TSQLiteAttachedDatabaseData &Data);
    void MoveSelectedRow(int Offset);
};
