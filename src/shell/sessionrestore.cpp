#include "shell/sessionrestore.h"

#include "controls/MStatusBar.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "platform/access/sessioncheck.h"
#include "resources/resstrings.h"
#include "resources/uistrings.h"
#include "shell/backgroundwork.h"
#include "shell/connectionfrm.h"
#include "shell/entertextdlg.h"
#include "shell/itemdata.h"

#include <QScopeGuard>

#include <mutex>

namespace
{

// Ended by the server, not closed here; false while another thread holds the session.
bool SessionEnded(TMConnection *Connection, TSessionLook Look)
{
    std::unique_lock<std::recursive_mutex> lock(Connection->SessionLock(), std::try_to_lock);
    Access::DriverConnection *driver = lock.owns_lock() ? Connection->Driver() : nullptr;
    if (!driver)
        return false;
    const Access::SessionState state = Look == TSessionLook::Known
                                           ? Access::KnownSessionState(*driver)
                                           : Access::CheckSession(*driver);
    return state == Access::SessionState::Lost;
}

} // namespace

bool RestoreLostSession(TMConnection *Connection, const QString &Name, QWidget *Parent,
                        const std::function<void(const QString &)> &Note, TSessionLook Look)
{
    if (!Connection || !SessionEnded(Connection, Look))
        return true;
    const QByteArray name = Name.toUtf8();
    const auto note = [&Note](const QString &Text) {
        if (Note)
            Note(Text);
    };
    note(QString::asprintf(ressessionlost, name.constData()));
    // A password typed at connect time is kept; a file database asks for none.
    bool typed = false;
    if (Connection->Password().isEmpty() && Connection->DatabaseKind() != DatabaseKind::SQLite) {
        TEnterTextDlg dialog(Parent);
        dialog.setWindowTitle(UIStrings::EnterPasswordCaption());
        dialog.SetPrompt(UIStrings::EnterPasswordPrompt());
        dialog.SetPasswordMode();
        if (dialog.ShowModal() != QDialog::Accepted)
            return false;
        Connection->SetPassword(dialog.GetText());
        typed = true;
    }
    // The dead session is replaced only by one that opened: after a failed try the next action
    // finds it ended again and tries again, asking anew for a password that was typed.
    auto forget = qScopeGuard([Connection, typed] {
        if (typed)
            Connection->SetPassword(QString());
    });
    try {
        if (!ConnectInBackground(Connection, Name, Parent))
            return false;
    } catch (const std::exception &E) {
        ShowError(E);
        return false;
    }
    forget.dismiss();
    note(QString::asprintf(ressessionreconnected, name.constData()));
    return true;
}

bool RestoreFrameSession(TConnectionFrame *Frame, const std::function<void(const QString &)> &Note,
                         TSessionLook Look)
{
    if (!Frame)
        return true;
    return RestoreLostSession(
        Frame->GetConnection(), Frame->ConnectionName, Frame,
        [Frame, &Note](const QString &Text) {
            Frame->DoStatusChange(2, Text, 0, -1, false);
            if (Note)
                Note(Text);
        },
        Look);
}

bool RestoreNodeSession(QTreeWidgetItem *Node, QWidget *Parent, TMStatusBar *StatusBar)
{
    return RestoreLostSession(GetNodeConnection(Node), GetNodeConnectionName(Node), Parent,
                              [StatusBar](const QString &Text) {
                                  if (StatusBar)
                                      StatusBar->SetPanel(2, Text, -1, false);
                              });
}
