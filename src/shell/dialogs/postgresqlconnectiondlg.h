#pragma once

#include "shell/dialogs/connectiondlg.h"

// Creates and edits a PostgreSQL connection profile.
class TPostgreSQLConnectionDialog : public TConnectionDialog
{
    Q_OBJECT
public:
    explicit TPostgreSQLConnectionDialog(QWidget *AOwner = nullptr);

    QCheckBox *OIDAsBLOBCheckBox = nullptr;
    QComboBox *SSLModeComboBox = nullptr;
    TFileNameEdit *RevocationListEdit = nullptr;

    // Empty name: host + "_" + port.
    QString ConnectionName() const override;
    bool OIDAsBLOB() const;
    void SetOIDAsBLOB(bool Value);
    // Trimmed; writing sets the list's text (nothing selected for an unknown mode).
    QString SSLMode() const;
    void SetSSLMode(const QString &Value);
    // The edit's text, trimmed.
    QString RevocationList() const;
    void SetRevocationList(const QString &Value);

    // Checking Use SSL with no mode chosen selects "require".
    void UseSSLCheckBoxChange();
    // Protocol "postgresql" with the initial database; sslmode, sslrootcert and sslcrl with
    // Use SSL, sslcert and sslkey also with authentication. OID As BLOB is a profile value only.
    std::unique_ptr<TMConnection> BuildConnection() const override;
    void IdleTimerTimer() override;

protected:
    std::unique_ptr<TBaseQuery> CreateDialect(TMConnection *Connection) const override;
};
