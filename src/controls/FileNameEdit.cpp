#include "controls/FileNameEdit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TFileNameEdit::TFileNameEdit(QWidget *AParent) : QWidget(AParent)
{
    FEdit = new QLineEdit(this);
    FEdit->setObjectName(QStringLiteral("Edit"));
    FButton = new QToolButton(this);
    FButton->setObjectName(QStringLiteral("Button"));
    FButton->setText(QStringLiteral("..."));
    FButton->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(FEdit, 1);
    layout->addWidget(FButton);
    setFocusProxy(FEdit);
    connect(FEdit, &QLineEdit::textChanged, this, &TFileNameEdit::Changed);
    connect(FButton, &QToolButton::clicked, this, &TFileNameEdit::ButtonClick);
}

QString TFileNameEdit::FileName() const
{
    return FEdit->text();
}

void TFileNameEdit::SetFileName(const QString &Value)
{
    FEdit->setText(Value);
}

void TFileNameEdit::SetTypingAllowed(bool Value)
{
    FEdit->setReadOnly(!Value);
}

void TFileNameEdit::AcceptFileName(QString Name)
{
    if (OnAcceptFileName)
        OnAcceptFileName(Name);
    SetFileName(Name);
}

void TFileNameEdit::ButtonClick()
{
    QFileDialog dialog(window());
    dialog.setNameFilter(Filter);
    if (!Filter.isEmpty())
        dialog.setNameFilters(Filter.split(QStringLiteral(";;")));
    dialog.setDefaultSuffix(DefaultExt);
    const QFileInfo current(FileName());
    if (!FileName().isEmpty()) {
        dialog.setDirectory(current.absolutePath());
        dialog.selectFile(current.fileName());
    }
    if (DialogKind == dkSave) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The owner asks before it replaces a file, once, whether typed or chosen.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    AcceptFileName(dialog.selectedFiles().first());
}
