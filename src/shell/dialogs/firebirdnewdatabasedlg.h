#pragma once

// Creates a new Firebird database file on a local or remote server with CREATE DATABASE;
// the main window then offers a profile for it.

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TFileNameEdit;

// CREATE DATABASE for a file: user only with a user name, password only with both, the page
// size and the default character set when given. File, user and password are escaped as
// string literals; the page size must be a number and the character set a plain name, or
// an EConvertError is raised and nothing reaches the server.
QString FirebirdCreateDatabaseSQL(const QString &FileName, const QString &UserName,
                                  const QString &Password, const QString &PageSize,
                                  const QString &Charset);

class TFirebirdNewDatabaseSettingFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TFirebirdNewDatabaseSettingFrame(QWidget *AOwner = nullptr);

    TFileNameEdit *DatabaseFileNameEdit = nullptr;
    TFileNameEdit *ClientLibraryFileEdit = nullptr;
    QLineEdit *UserNameEdit = nullptr;
    QLineEdit *PasswordEdit = nullptr;
    QComboBox *DialectComboBox = nullptr;
    QComboBox *PageSizeComboBox = nullptr;
    QComboBox *CharsetComboBox = nullptr;

    void DatabaseFileNameEditAcceptFileName(QString &FileName);
};

class TFirebirdNewDatabaseDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TFirebirdNewDatabaseDialog(QWidget *AOwner = nullptr);

    QComboBox *ConnectionMethodComboBox = nullptr;
    QGroupBox *ConnectionGroupBox = nullptr;
    QLabel *HostNameLabel = nullptr;
    QLineEdit *HostNameEdit = nullptr;
    QLabel *PortLabel = nullptr;
    QSpinBox *PortEdit = nullptr;
    TFirebirdNewDatabaseSettingFrame *SettingFrame = nullptr;
    QCheckBox *ConnAfterCreatedCheckBox = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

    bool RemoteServer() const;
    void SetRemoteServer(bool Value);
    QString HostName() const;
    int Port() const;
    QString Database() const;
    QString ClientLibrary() const;
    QString UserName() const;
    QString Password() const;
    QString Dialect() const;
    QString PageSize() const;
    QString Charset() const;
    bool ConnAfterCreated() const;

    void ConnectionMethodComboBoxChange();
    void DatabaseFileNameEditChange();
    // Creates the database; the dialog closes with OK only when that worked.
    void OKButtonClick();
};
