#include "shell/dialogs/sqliteattachdatabasedlg.h"

#include "controls/FileNameEdit.h"
#include "resources/uistrings.h"
#include "shell/dialogs/connectiondlg.h"
#include "shell/dialogs/sqliteconnectiondlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSQLiteAttachDatabaseDialog::TSQLiteAttachDatabaseDialog(QWidget *AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("TSQLiteAttachDatabaseDialog"));
    setWindowTitle(UIStrings::AttachDatabaseCaption());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    DatabaseFileNameEdit = Named(new TFileNameEdit(this), "DatabaseFileNameEdit");
    DatabaseFileNameEdit->Filter = UIStrings::SQLiteDatabaseFilter();
    DatabaseFileNameEdit->OnAcceptFileName = [this](QString &FileName) {
        DatabaseFileNameEditAcceptFileName(FileName);
    };
    AliasNameEdit = Named(new QLineEdit(this), "AliasNameEdit");
    EncryptedCheckBox = Named(new QCheckBox(UIStrings::Encrypted(), this), "EncryptedCheckBox");
    PasswordEdit = Named(new QLineEdit(this), "PasswordEdit");
    PasswordEdit->setEchoMode(QLineEdit::Password);
    QHBoxLayout *buttons = NewOKCancelRow(this, OKBtn, CancelBtn, "OKBtn", "CancelBtn");
    OKBtn->setEnabled(false);

    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    TConnectionDialog::AddRow(grid, UIStrings::DatabaseLabel(), DatabaseFileNameEdit);
    TConnectionDialog::AddRow(grid, UIStrings::AliasNameLabel(), AliasNameEdit);
    TConnectionDialog::AddWidget(grid, EncryptedCheckBox);
    TConnectionDialog::AddRow(grid, UIStrings::PasswordLabel(), PasswordEdit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(DatabaseFileNameEdit, &TFileNameEdit::Changed, this,
            [this] { DatabaseFileNameEditChange(); });
    connect(AliasNameEdit, &QLineEdit::textChanged, this, [this] { AliasNameEditChange(); });
    connect(EncryptedCheckBox, &QCheckBox::toggled, this, [this] { EncryptedCheckBoxChange(); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    SetEncrypted(false);
    resize(400, 170);
}

QString TSQLiteAttachDatabaseDialog::Database() const
{
    return DatabaseFileNameEdit->FileName().trimmed();
}

void TSQLiteAttachDatabaseDialog::SetDatabase(const QString &Value)
{
    DatabaseFileNameEdit->SetFileName(Value);
}

QString TSQLiteAttachDatabaseDialog::AliasName() const
{
    return AliasNameEdit->text().trimmed();
}

void TSQLiteAttachDatabaseDialog::SetAliasName(const QString &Value)
{
    AliasNameEdit->setText(Value);
}

bool TSQLiteAttachDatabaseDialog::Encrypted() const
{
    return EncryptedCheckBox->isChecked();
}

void TSQLiteAttachDatabaseDialog::SetEncrypted(bool Value)
{
    EncryptedCheckBox->setChecked(Value);
    EncryptedCheckBoxChange();
}

QString TSQLiteAttachDatabaseDialog::Password() const
{
    return PasswordEdit->text();
}

void TSQLiteAttachDatabaseDialog::SetPassword(const QString &Value)
{
    PasswordEdit->setText(Value);
}

void TSQLiteAttachDatabaseDialog::DatabaseFileNameEditChange()
{
    OKBtn->setEnabled(!Database().isEmpty() && !AliasName().isEmpty());
}

void TSQLiteAttachDatabaseDialog::AliasNameEditChange()
{
    DatabaseFileNameEditChange();
}

void TSQLiteAttachDatabaseDialog::EncryptedCheckBoxChange()
{
    PasswordEdit->setEnabled(Encrypted());
}

void TSQLiteAttachDatabaseDialog::DatabaseFileNameEditAcceptFileName(QString &FileName)
{
    FileName = SQLiteDatabaseFileName(FileName);
    if (AliasName().isEmpty())
        SetAliasName(SQLiteAliasName(FileName));
}
