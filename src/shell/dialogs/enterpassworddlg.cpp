/*
 * Asks for a password in two masked fields and lets the user confirm only when both agree. Every
 * edit of either field runs the same check, which alone switches OK on or off. Nothing is stored
 * elsewhere: the accessors read the fields directly.
 */
#include "shell/dialogs/enterpassworddlg.h"

#include "resources/uistrings.h"
#include "shell/dialogs/connectiondlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TEnterPasswordDialog::TEnterPasswordDialog(QWidget *AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("TEnterPasswordDialog"));
    setWindowTitle(UIStrings::EnterPasswordCaption());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    PasswordEdit = Named(new QLineEdit(this), "PasswordEdit");
    PasswordEdit->setEchoMode(QLineEdit::Password);
    ConfirmPasswordEdit = Named(new QLineEdit(this), "ConfirmPasswordEdit");
    ConfirmPasswordEdit->setEchoMode(QLineEdit::Password);
    QHBoxLayout *buttons = NewOKCancelRow(this, OKBtn, CancelBtn, "OKBtn", "CancelBtn");
    // Both fields start empty and no change signal has come yet, so the starting state is set by
    // hand.
    OKBtn->setEnabled(false);
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    TConnectionDialog::AddRow(grid, UIStrings::PasswordLabel(), PasswordEdit);
    TConnectionDialog::AddRow(grid, UIStrings::ConfirmPasswordLabel(), ConfirmPasswordEdit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(PasswordEdit, &QLineEdit::textChanged, this, [this] { PasswordEditChange(); });
    connect(ConfirmPasswordEdit, &QLineEdit::textChanged, this, [this] { PasswordEditChange(); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    resize(320, 110);
}

// Not trimmed: blanks at either end are part of the password.
QString TEnterPasswordDialog::Password() const
{
    return PasswordEdit->text();
}

QString TEnterPasswordDialog::ConfirmPassword() const
{
    return ConfirmPasswordEdit->text();
}

// Serves both fields, so changing the first one after a match turns OK off again: "abc" and "abc"
// enable it, "abcd" and "abc" do not.
void TEnterPasswordDialog::PasswordEditChange()
{
    OKBtn->setEnabled(!Password().isEmpty() && Password() == ConfirmPassword());
}
