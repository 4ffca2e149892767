#pragma once

#include "shell/dialogs/connectiondlg.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The administrator password that new Firebird profiles and new databases start with. It is
// empty: the program carries no built-in password, the user types the server's own.
QString FirebirdDefaultPassword();
// A chosen database file name without any "." gets ".fdb".
QString FirebirdDatabaseFileName(const QString &FileName);
// Selects Value in a drop-down list, adding it when the list lacks it, so that a stored value
// reads back unchanged.
void SelectListValue(QComboBox *Combo, const QString &Value);

// The database file and login fields of the Firebird connection dialog.
class TFirebirdConnectionSettingFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TFirebirdConnectionSettingFrame(QWidget *AOwner = nullptr);

    TFileNameEdit *DatabaseFileNameEdit = nullptr;
    QLineEdit *UserNameEdit = nullptr;
    QLineEdit *PasswordEdit = nullptr;
    QCheckBox *SavePasswordCheckBox = nullptr;
    QComboBox *CharsetComboBox = nullptr;
    QLineEdit *RoleNameEdit = nullptr;
    QComboBox *DialectComboBox = nullptr;
    QCheckBox *AutoCommitCheckBox = nullptr;

    void DatabaseFileNameEditAcceptFileName(QString &FileName);
};

// Creates and edits a Firebird connection profile: a database file reached through a local
// (embedded) server or a remote one by host and port.
class TFirebirdConnectionDialog : public TConnectionDialog
{
    Q_OBJECT
public:
    explicit TFirebirdConnectionDialog(QWidget *AOwner = nullptr);

    QComboBox *ConnectionMethodComboBox = nullptr;
    TFirebirdConnectionSettingFrame *ConnectionSettingFrame = nullptr;
    // The protocol of every connection the dialog builds.
    QString Protocol;

    // Empty name: remote host + "_" + port, local "Firebird_Embedded".
    QString ConnectionName() const override;
    bool RemoteServer() const;
    void SetRemoteServer(bool Value);
    // The database file, trimmed.
    QString Database() const override;
    void SetDatabase(const QString &Value) override;
    // A stored character set outside the list is added to it.
    QString Charset() const;
    void SetCharset(const QString &Value);
    QString RoleName() const;
    void SetRoleName(const QString &Value);
    // An empty value selects "3".
    QString Dialect() const;
    void SetDialect(const QString &Value);

    // Host and port are shown for a remote server only.
    void ConnectionMethodComboBoxChange();
    // OK and Test Connection need a database file.
    void DatabaseFileNameEditChange();
    // A remote connection names host and port and is marked remote (connect method 1), a
    // local one has no host. The character set is not passed.
    std::unique_ptr<TMConnection> BuildConnection() const override;
};
