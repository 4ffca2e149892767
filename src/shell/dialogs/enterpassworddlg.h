#pragma once

// Asks a new password twice (the key that encrypts an SQLite database).

#include <QDialog>

class QLineEdit;
class QPushButton;

class TEnterPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TEnterPasswordDialog(QWidget *AOwner = nullptr);

    QLineEdit *PasswordEdit = nullptr;
    QLineEdit *ConfirmPasswordEdit = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    // As typed.
    QString Password() const;
    QString ConfirmPassword() const;
    // OK needs a password and the same text again, letter case included.
    void PasswordEditChange();
};
