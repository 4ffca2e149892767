#pragma once

#include "shell/dialogs/connectiondlg.h"

// Creates and edits an Oracle connection profile: the server is reached by service name, SID
// or TNS alias, and the session opens in a role. The database is typed, never listed, and
// the buttons are never disabled.
class TOracleConnectionDialog : public TConnectionDialog
{
    Q_OBJECT
public:
    explicit TOracleConnectionDialog(QWidget *AOwner = nullptr);

    QComboBox *ConnectionMethodComboBox = nullptr;
    QLabel *DatabaseLabel = nullptr;
    QLineEdit *DatabaseEdit = nullptr;
    QComboBox *ConnectAsComboBox = nullptr;

    // Empty name: host + "_" + port.
    QString ConnectionName() const override;
    // "Service Name", "SID" or "TNS"; writing also runs the method handler.
    QString ConnectMethod() const;
    void SetConnectMethod(const QString &Value);
    // The service name, SID or TNS alias.
    QString Database() const override;
    void SetDatabase(const QString &Value) override;
    // Empty for "Normal"; writing an empty value or "normal" in any letter case selects
    // "Normal"; a stored mode outside the list (such as MIGRATE) is kept as an extra entry.
    QString ConnectAs() const;
    void SetConnectAs(const QString &Value);

    // Relabels the database field and enables host and port unless the method is "TNS".
    void ConnectionMethodComboBoxChange();
    std::unique_ptr<TMConnection> BuildConnection() const override;
};
