#pragma once

#include "shell/dialogs/connectiondlg.h"

// Creates and edits a MySQL connection profile.
class TMySQLConnectionDialog : public TConnectionDialog
{
    Q_OBJECT
public:
    explicit TMySQLConnectionDialog(QWidget *AOwner = nullptr);

    QLineEdit *SpecCipherEdit = nullptr;

    // Empty name: host + "_" + port.
    QString ConnectionName() const override;
    // As typed.
    QString SpecCipher() const;
    void SetSpecCipher(const QString &Value);

    // Protocol "mysql", no database: the test and the listing reach the server only. The SSL
    // options only with Use SSL, the client key and certificate only with authentication.
    std::unique_ptr<TMConnection> BuildConnection() const override;
    void IdleTimerTimer() override;

protected:
    std::unique_ptr<TBaseQuery> CreateDialect(TMConnection *Connection) const override;
};
