#pragma once

#include "shell/dialogs/connectiondlg.h"

// Creates and edits an SQL Server profile: a server name without port, Windows or SQL Server
// authentication; its connections always run with auto-commit on.
class TSQLServerConnectionDialog : public TConnectionDialog
{
    Q_OBJECT
public:
    explicit TSQLServerConnectionDialog(QWidget *AOwner = nullptr);

    QComboBox *AuthenComboBox = nullptr;

    // Empty name: the server name alone.
    QString ConnectionName() const override;
    // True for Windows authentication.
    bool NTAuth() const;
    // 1 selects Windows authentication, anything else SQL Server authentication; runs the
    // authentication handler.
    void SetNTAuth(int Value);
    // Always true; writing sets the hidden check box.
    bool AutoCommit() const override;

    // Windows authentication hides the user fields.
    void AuthenComboBoxChange();
    std::unique_ptr<TMConnection> BuildConnection() const override;
    void IdleTimerTimer() override;

protected:
    std::unique_ptr<TBaseQuery> CreateDialect(TMConnection *Connection) const override;
};
