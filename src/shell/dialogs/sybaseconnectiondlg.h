#pragma once

#include "shell/dialogs/connectiondlg.h"

// Creates and edits a Sybase profile; its connections always run with auto-commit on, and
// the SSL tab holds only Use SSL.
class TSybaseConnectionDialog : public TConnectionDialog
{
    Q_OBJECT
public:
    explicit TSybaseConnectionDialog(QWidget *AOwner = nullptr);

    // Empty name: host + "_" + port.
    QString ConnectionName() const override;
    // Always true; writing sets the hidden check box.
    bool AutoCommit() const override;
    std::unique_ptr<TMConnection> BuildConnection() const override;
    void IdleTimerTimer() override;

protected:
    std::unique_ptr<TBaseQuery> CreateDialect(TMConnection *Connection) const override;
};
