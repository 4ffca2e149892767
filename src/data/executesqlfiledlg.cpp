#include "data/executesqlfiledlg.h"

#include "controls/MStatusBar.h"
#include "core/helpers.h"
#include "data/executesqlfilefrm.h"
#include "resources/uistrings.h"
#include "shell/commands/commanddialogs.h"
#include "shell/connectionbusy.h"

#include <QApplication>
#include <QCloseEvent>
#include <QVBoxLayout>

TExecuteSQLFileDialog::TExecuteSQLFileDialog(QWidget *AParent) : QDialog(AParent)
{
    setObjectName(QStringLiteral("TExecuteSQLFileDialog"));
    setWindowTitle(UIStrings::ExecuteSQLFileCaption());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ExecuteSQLFileCtrl = new TExecuteSQLFileFrame(this);
    ExecuteSQLFileCtrl->setObjectName(QStringLiteral("ExecuteSQLFileCtrl"));
    layout->addWidget(ExecuteSQLFileCtrl);
    ExecStatusBar = new TMStatusBar(this);
    ExecStatusBar->setObjectName(QStringLiteral("ExecStatusBar"));
    ExecStatusBar->AddPanel(220);
    ExecStatusBar->AddPanel(50);
    layout->addWidget(ExecStatusBar);
    ExecuteSQLFileCtrl->OnMessage = [this](const QString &Text, bool IsError) {
        ShowFrameMessage(Text, IsError);
    };
    resize(460, sizeHint().height());
}

void TExecuteSQLFileDialog::UpdateStatusText()
{
    QString text = ExecuteSQLFileCtrl->Database;
    if (!ExecuteSQLFileCtrl->Schema.isEmpty()) {
        if (!text.isEmpty())
            text += u'.';
        text += ExecuteSQLFileCtrl->Schema;
    }
    ExecStatusBar->SetPanel(0, text + u'@' + ConnectionName, -1, false);
}

void TExecuteSQLFileDialog::ShowFrameMessage(const QString &Text, bool IsError)
{
    Q_UNUSED(IsError);
    ExecStatusBar->SetPanel(1, Text, -1, false);
}

void TExecuteSQLFileDialog::reject()
{
    // Escape and Close do not end the dialog while a script runs.
    if (ExecuteSQLFileCtrl->Running || ExecuteSQLFileCtrl->Thread)
        return;
    QDialog::reject();
}

void TExecuteSQLFileDialog::closeEvent(QCloseEvent *Event)
{
    if (ExecuteSQLFileCtrl->Running || ExecuteSQLFileCtrl->Thread) {
        Event->ignore();
        return;
    }
    QDialog::closeEvent(Event);
}

void ShowExecuteSQLFileDialog(TMConnection *Connection, const QString &ConnectionName,
                              const QString &DatabaseName, const QString &SchemaName)
{
    // Choosing the database or schema talks to the server.
    if (!CheckConnectionFree(Connection))
        return;
    TExecuteSQLFileDialog dialog(QApplication::activeWindow());
    try {
        dialog.ExecuteSQLFileCtrl->SetConnection(Connection);
        dialog.ExecuteSQLFileCtrl->SetDatabase(DatabaseName);
        dialog.ExecuteSQLFileCtrl->SetSchema(SchemaName);
    } catch (const std::exception &E) {
        ShowError(E);
    }
    dialog.ConnectionName = ConnectionName;
    dialog.UpdateStatusText();
    dialog.exec();
}

namespace
{
// The "Execute SQL File ..." command opens this dialog.
const bool ExecuteSQLFileRegistered =
    (CommandDialogs::SetExecuteSQLFile(&ShowExecuteSQLFileDialog), true);
} // namespace
