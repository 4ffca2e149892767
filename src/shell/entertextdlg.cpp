#include "shell/entertextdlg.h"

#include "core/helpers.h"
#include "resources/uistrings.h"
#include "shell/dialogs/dialoghelpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TEnterTextDlg::TEnterTextDlg(QWidget *AParent) : QDialog(AParent)
{
    setObjectName(QStringLiteral("TEnterTextDlg"));
    setWindowTitle(UIStrings::EnterNameCaption());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    MessageLabel = new QLabel(UIStrings::EnterNamePrompt(), this);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    TextEdit = new QLineEdit(this);
    TextEdit->setObjectName(QStringLiteral("TextEdit"));
    MessageLabel->setBuddy(TextEdit);
    OKBtn = new QPushButton(UIStrings::OK(), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    OKBtn->setEnabled(false);
    CancelBtn = new QPushButton(UIStrings::Cancel(), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MessageLabel);
    layout->addWidget(TextEdit);
    layout->addLayout(buttons);
    resize(350, 96);

    connect(TextEdit, &QLineEdit::textChanged, this, [this] { TextEditChange(); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The form sees keys before its controls.
    for (QWidget *control : {static_cast<QWidget *>(TextEdit), static_cast<QWidget *>(OKBtn),
                             static_cast<QWidget *>(CancelBtn)})
        control->installEventFilter(this);
    TextEdit->setFocus();
}

void TEnterTextDlg::SetPrompt(const QString &Text)
{
    MessageLabel->setText(Text);
}

void TEnterTextDlg::SetText(const QString &Text)
{
    TextEdit->setText(Text);
    TextEditChange();
}

QString TEnterTextDlg::GetText() const
{
    return TextEdit->text();
}

void TEnterTextDlg::SetPasswordMode()
{
    TextEdit->setEchoMode(QLineEdit::Password);
    TextEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    TextEditChange();
}

bool TEnterTextDlg::IsPasswordMode() const
{
    return TextEdit->echoMode() == QLineEdit::Password;
}

int TEnterTextDlg::ShowModal()
{
    const TWaitSuspended suspended;
    return exec();
}

void TEnterTextDlg::TextEditChange()
{
    OKBtn->setEnabled(!TextEdit->text().isEmpty() || IsPasswordMode());
}

void TEnterTextDlg::FormKeyDown(QKeyEvent *Event)
{
    PressButtonForKey(Event, OKBtn, CancelBtn);
}

bool TEnterTextDlg::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        FormKeyDown(key);
        if (key->isAccepted())
            return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TEnterTextDlg::keyPressEvent(QKeyEvent *Event)
{
    FormKeyDown(Event);
    if (!Event->isAccepted())
        QDialog::keyPressEvent(Event);
}

bool EnterText(const QString &Caption, const QString &Prompt, QString &Text)
{
    TEnterTextDlg dialog(QApplication::activeWindow());
    dialog.setWindowTitle(Caption);
    dialog.SetPrompt(Prompt);
    dialog.SetText(Text);
    if (dialog.ShowModal() != QDialog::Accepted)
        return false;
    Text = TrimCtl(dialog.GetText());
    return true;
}
