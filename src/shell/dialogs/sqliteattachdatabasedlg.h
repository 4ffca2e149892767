#pragma once

// Asks for a database file to attach to an SQLite connection: the file, its alias and, for
// an encrypted file, its key.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFileNameEdit;

class TSQLiteAttachDatabaseDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TSQLiteAttachDatabaseDialog(QWidget *AOwner = nullptr);

    TFileNameEdit *DatabaseFileNameEdit = nullptr;
    QLineEdit *AliasNameEdit = nullptr;
    QCheckBox *EncryptedCheckBox = nullptr;
    QLineEdit *PasswordEdit = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    QString Database() const;
    void SetDatabase(const QString &Value);
    QString AliasName() const;
    void SetAliasName(const QString &Value);
    bool Encrypted() const;
    // Also runs the check box's handler.
    void SetEncrypted(bool Value);
    QString Password() const;
    void SetPassword(const QString &Value);

    // OK needs both a file and an alias.
    void DatabaseFileNameEditChange();
    void AliasNameEditChange();
    void EncryptedCheckBoxChange();
    // ".db" for a name without "."; an empty alias becomes the file's name.
    void DatabaseFileNameEditAcceptFileName(QString &FileName);
};
