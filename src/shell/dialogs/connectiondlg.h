#pragma once

// What every connection dialog shares: the tabs and buttons, the profile name check on OK,
// the Test Connection button, the database drop-down filled once from the server, the Enter
// and Escape keys and the hidden SSH tab. Each server kind's dialog adds its fields and says
// how its values make a connection (BuildConnection).

#include "shell/dialogs/dialoghelpers.h"

#include <QComboBox>
#include <QDialog>
#include <QList>
#include <functional>
#include <memory>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class TBaseQuery;
class TFileNameEdit;
class TMConnection;

// An editable combo box that tells its owner before it opens its list.
class TDropDownComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> OnDropDown;
    void showPopup() override;
};

class TConnectionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TConnectionDialog(QWidget *AOwner = nullptr);
    ~TConnectionDialog() override;

    // The dialog edits a profile that does not exist yet.
    bool IsNew = true;
    // True when a profile of that name exists.
    std::function<bool(const QString &Name)> OnConnectionNameExists;
    // The name of the edited profile; renaming it onto another profile's name is refused
    // like a taken name for a new profile.
    QString OriginalName;
    // The database list was filled from the server in this dialog's life.
    bool DatabasesLoaded = false;
    // Stores the profile on OK, after the name test. When it raises, the error is shown and
    // the dialog stays open with everything typed.
    std::function<void()> OnSave;

    QTabWidget *ConnectionPageControl = nullptr;
    QWidget *GeneralTab = nullptr;
    QWidget *AdvanceTab = nullptr;
    QWidget *SSLTab = nullptr;
    QWidget *SSHTab = nullptr;
    QLineEdit *ConnectionNameEdit = nullptr;
    // The login fields; the kinds without one leave it null (the Firebird dialog points them
    // at its settings frame).
    QLabel *HostNameLabel = nullptr;
    QLineEdit *HostNameEdit = nullptr;
    QLabel *PortLabel = nullptr;
    QSpinBox *PortEdit = nullptr;
    QLabel *UserNameLabel = nullptr;
    QLineEdit *UserNameEdit = nullptr;
    QLabel *PasswordLabel = nullptr;
    QLineEdit *PasswordEdit = nullptr;
    QCheckBox *SavePasswordCheckBox = nullptr;
    // Says why the saved password is not shown; hidden while it could be read.
    QLabel *SavedPasswordNoteLabel = nullptr;
    TDropDownComboBox *DatabaseComboBox = nullptr;
    QCheckBox *AutoCommitCheckBox = nullptr;
    // The SSL tab's shared fields (MySQL, PostgreSQL; Sybase and SQL Server have Use SSL only).
    QCheckBox *UseSSLCheckBox = nullptr;
    TFileNameEdit *CACertEdit = nullptr;
    QCheckBox *UseAuthenCheckBox = nullptr;
    TFileNameEdit *ClientKeyEdit = nullptr;
    TFileNameEdit *ClientCertEdit = nullptr;
    QPushButton *TestConnectionBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QTimer *IdleTimer = nullptr;

    // The SSH tab (MySQL, PostgreSQL, Oracle, Sybase and SQL Server); never shown, and
    // nothing of it reaches a connection or a profile.
    QCheckBox *UseSSHCheckBox = nullptr;
    QGroupBox *UseSSHGroupBox = nullptr;
    QLineEdit *SSHHostNameEdit = nullptr;
    QSpinBox *SSHPortEdit = nullptr;
    QLineEdit *SSHUserNameEdit = nullptr;
    QComboBox *SSHAuthComboBox = nullptr;
    QLabel *SSHPasswordLabel = nullptr;
    QLineEdit *SSHPasswordEdit = nullptr;
    QCheckBox *SSHSavePasswordCheckBox = nullptr;
    QLabel *SSHPrivateKeyLabel = nullptr;
    TFileNameEdit *SSHPrivateKeyEdit = nullptr;

    // The profile name, defaulted by the kind when the edit is empty.
    virtual QString ConnectionName() const = 0;
    void SetConnectionName(const QString &Value);
    // A new, unconnected connection made from the dialog's values; the caller owns it.
    virtual std::unique_ptr<TMConnection> BuildConnection() const = 0;
    // What the test would change on the machine instead of only trying it (a file it would
    // make); empty when the test may connect.
    virtual QString TestWouldCreate() const { return QString(); }

    // Texts are trimmed, except the password; a field the kind lacks reads empty, false or 0.
    QString HostName() const;
    void SetHostName(const QString &Value);
    int Port() const;
    void SetPort(int Value);
    QString UserName() const;
    void SetUserName(const QString &Value);
    QString Password() const;
    void SetPassword(const QString &Value);
    bool SavePassword() const;
    void SetSavePassword(bool Value);
    // The profile's saved password cannot be opened in this session, for the reason Why (empty:
    // it could); the dialog says so.
    void SetSavedPasswordUnreadable(const QString &Why);
    // The database drop-down's text.
    virtual QString Database() const;
    virtual void SetDatabase(const QString &Value);
    virtual bool AutoCommit() const;
    virtual void SetAutoCommit(bool Value);
    bool UseSSL() const;
    void SetUseSSL(bool Value);
    // File names as chosen.
    QString CACert() const;
    void SetCACert(const QString &Value);
    bool UseAuthen() const;
    void SetUseAuthen(bool Value);
    QString ClientKey() const;
    void SetClientKey(const QString &Value);
    QString ClientCert() const;
    void SetClientCert(const QString &Value);
    bool UseSSH() const;
    void SetUseSSH(bool Value);

    // Shows the dialog modally with the normal cursor, restoring a wait cursor afterwards.
    int ShowModal();

    void OKBtnClick();
    void TestConnectionBtnClick();
    void UseSSHCheckBoxChange();
    void SSHAuthComboBoxChange();
    // Enter presses OK and Escape presses Cancel, each only while that button is enabled.
    void FormKeyDown(QKeyEvent *Event);
    virtual void IdleTimerTimer() {}

    // Layout helpers of the dialogs and their frames: a grid on a page (label column 0,
    // field column 1) and its rows.
    static QGridLayout *NewGrid(QWidget *Page);
    static QLabel *AddRow(QGridLayout *Grid, const QString &Caption, QWidget *Field);
    static void AddWidget(QGridLayout *Grid, QWidget *Field);

protected:
    // The general tab's grid: label in column 0, field in column 1.
    QGridLayout *GeneralLayout = nullptr;
    QLabel *AddGeneralRow(const QString &Caption, QWidget *Field);
    void AddGeneralWidget(QWidget *Field);
    QSpinBox *NewPortEdit(const char *Name, int Value);
    QLineEdit *NewEdit(const char *Name);
    QLineEdit *NewPasswordEdit(const char *Name);
    QCheckBox *NewCheckBox(const char *Name, const QString &Caption, bool Checked);
    TFileNameEdit *NewFileEdit(const char *Name, const QString &Filter);
    QComboBox *NewListComboBox(const char *Name, const QStringList &Items, int Selected);
    TDropDownComboBox *NewDatabaseComboBox(const char *Name);

    // Host, port, user, password, save password on the general tab; no port field for a
    // default port of 0. BetweenHostAndUser goes into the row after the port.
    void CreateLoginFields(int DefaultPort, const QString &HostCaption = QString(),
                           QWidget *BetweenHostAndUser = nullptr,
                           const QString &BetweenCaption = QString());
    // "Initial DB:" drop-down and "Auto Commit" on the general tab.
    void CreateDatabaseFields();
    // The SSL tab with its Use SSL box; its grid for the kind's fields.
    QGridLayout *CreateSSLTab();
    void AddCACertField(QGridLayout *Grid);
    // Use Authentication with the client key and certificate.
    void AddAuthenFields(QGridLayout *Grid);
    // Enables the SSL fields with Use SSL and the client files with authentication.
    void EnableSSLFields(const QList<QWidget *> &SSLFields);
    // OK and Test Connection follow the kind's rule of filled fields.
    void EnableButtons(bool Enabled);
    // A connection of the protocol with host, port, user, password, auto-commit and the
    // kind's client library from the dialog.
    std::unique_ptr<TMConnection> NewServerConnection(const QString &Protocol,
                                                      int DatabaseKind) const;
    // The client library the options give for the kind; empty for the default file name.
    static QString ClientLibrary(int DatabaseKind);
    // Adds the SSH tab (hidden).
    void CreateSSHTab();
    // Makes the tab of the page invisible.
    void HideTab(QWidget *Page);
    // Calls IdleTimerTimer every 100 ms while the dialog lives.
    void StartIdleTimer();
    // Sends key presses of every field through FormKeyDown first.
    void EnableKeyPreview();

    // The dialect whose database listing fills the drop-down; none for kinds without one.
    virtual std::unique_ptr<TBaseQuery> CreateDialect(TMConnection *Connection) const;
    // Fills Combo with an empty item and the databases of the server, once per dialog life.
    void DatabaseComboBoxDropDown(QComboBox *Combo);

    bool eventFilter(QObject *Watched, QEvent *Event) override;
    // Cancel while a test runs stops the test first; the dialog closes once it has returned.
    void reject() override;

public:
    // A Test Connection runs (it waits on the server while the dialog takes input).
    bool TestRunning() const { return m_testing; }

private:
    // Stops the running test's connect; the test then returns without a box.
    void CancelTest();

    bool m_keyPreview = false;
    bool m_testing = false;
    // What the user pressed while the test ran: done once it has returned.
    bool m_acceptAfterTest = false;
    bool m_rejectAfterTest = false;
    bool m_enabled = true;
};

// The host + "_" + port default name of the server kinds.
QString HostPortName(const QString &Host, int Port);
