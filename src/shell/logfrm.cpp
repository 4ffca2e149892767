/*
 * Shows the messages of a run in a log tree and offers a pop-up menu to work on them. The
 * constructor builds the tree and the menu; each right click first sets the enabled states and
 * then opens the menu. Clearing and copying are left to the tree, while the web search and the
 * file export are worked out here. Errors of those two are caught in the handlers and shown to the
 * user.
 */
#include "shell/logfrm.h"

#include "controls/MLogTree.h"
#include "core/commonfuncs.h"
#include "core/helpers.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/mainfrm.h"

#include <QFileDialog>
#include <QMenu>
#include <QSaveFile>
#include <QVBoxLayout>

TLogFrame::TLogFrame(QWidget *AOwner) : QWidget(AOwner)
{
    setObjectName(QStringLiteral("LogFrame"));
    resize(571, 311);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 2, 0);

    MsgTree = new TMLogTree(this);
    MsgTree->setObjectName(QStringLiteral("MsgTree"));
    MsgTree->setRootIsDecorated(true); // expand buttons on messages with further lines
    MsgTree->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MsgTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MsgTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The frame can also be built while no main window exists; the tree then gets no images from
    // here.
    if (MainForm)
        MsgTree->SetImages(MainForm->ChildToolBarImageList);
    layout->addWidget(MsgTree);

    LogPopupMenu = new QMenu(this);
    LogPopupMenu->setObjectName(QStringLiteral("LogPopupMenu"));
    // Adds one entry, named and connected to its handler. The menu owns the action; the frame's
    // field just points to it.
    const auto addItem = [this](const char *Name, const QString &Caption,
                                void (TLogFrame::*Handler)()) {
        QAction *item = LogPopupMenu->addAction(Caption);
        item->setObjectName(QLatin1String(Name));
        connect(item, &QAction::triggered, this, Handler);
        return item;
    };
    ClearMenu = addItem("ClearMenu", UIStrings::ClearLog(), &TLogFrame::ClearMenuClick);
    CopySelectedToClipboardMenu =
        addItem("CopySelectedToClipboardMenu", UIStrings::CopySelectedMessages(),
                &TLogFrame::CopySelectedToClipboardMenuClick);
    CopyAllMessagesToClipboardMenu =
        addItem("CopyAllMessagesToClipboardMenu", UIStrings::CopyAllMessages(),
                &TLogFrame::CopyAllMessagesToClipboardMenuClick);
    HelpMenu = addItem("HelpMenu", UIStrings::MessageHelp(), &TLogFrame::HelpMenuClick);
    SaveAllMessagesToFileMenu = addItem("SaveAllMessagesToFileMenu", UIStrings::SaveAllMessages(),
                                        &TLogFrame::SaveAllMessagesToFileMenuClick);
    connect(MsgTree, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        // The states are worked out at each opening, since messages and selection may have changed
        // since the last one. The position comes in viewport coordinates, hence the mapping
        // through the viewport.
        MsgTreeContextPopup();
        LogPopupMenu->popup(MsgTree->viewport()->mapToGlobal(Pos));
    });
}

void TLogFrame::MsgTreeContextPopup()
{
    const bool hasNodes = MsgTree->topLevelItemCount() > 0;
    const bool hasSelection = !MsgTree->selectedItems().isEmpty();
    ClearMenu->setEnabled(hasNodes);
    CopyAllMessagesToClipboardMenu->setEnabled(hasNodes);
    SaveAllMessagesToFileMenu->setEnabled(hasNodes);
    CopySelectedToClipboardMenu->setEnabled(hasSelection);
    HelpMenu->setEnabled(hasSelection);
}

void TLogFrame::ClearMenuClick()
{
    MsgTree->Clear();
}

void TLogFrame::CopySelectedToClipboardMenuClick()
{
    MsgTree->CopySelectedToClipboard();
}

void TLogFrame::CopyAllMessagesToClipboardMenuClick()
{
    MsgTree->CopyAllToClipboard();
}

// A top-level message starts with a stamp in brackets, which would spoil a search. "[12:00:01] Bad
// column [id]" is cut after the first bracket that closes, so "Bad column [id]" goes on to
// RemoveQuotedParts and later brackets survive. A top-level text without that bracket gives an
// empty result; child lines carry no stamp and are not cut.
QString TLogFrame::MessageHelpText(const QTreeWidgetItem *Node) const
{
    if (!Node)
        return QString();
    QString text = MsgTree->GetNodeText(Node, false);
    if (!Node->parent()) {
        const qsizetype bracket = text.indexOf(u']');
        if (bracket < 0)
            return QString();
        text = text.mid(bracket + 1);
    }
    return RemoveQuotedParts(text.trimmed());
}

void TLogFrame::ShowMessageHelp()
{
    QTreeWidgetItem *node = MsgTree->currentItem();
    // The current item can be one that is not selected, for instance after the selection was
    // removed. The first selected item then takes its place, and with none the text stays empty
    // and nothing is opened.
    if (!node || !node->isSelected()) {
        const QList<QTreeWidgetItem *> selected = MsgTree->selectedItems();
        node = selected.isEmpty() ? nullptr : selected.first();
    }
    const QString text = MessageHelpText(node);
    if (text.isEmpty())
        return;
    // Qt does not support exceptions that leave a slot, so the error is shown here.
    try {
        OpenWebSearch(DatabaseKind, text);
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TLogFrame::HelpMenuClick()
{
    ShowMessageHelp();
}

namespace
{
// Writes the node before its children, so the file has the order of the expanded tree. A child "x"
// of a top-level message becomes a Tab, "x" and CR LF, in UTF-8.
void WriteNode(QByteArray &Out, const QTreeWidgetItem *Node, int Level)
{
    Out += QByteArray(Level, '\t') + Node->text(0).toUtf8() + "\r\n";
    for (int i = 0; i < Node->childCount(); ++i)
        WriteNode(Out, Node->child(i), Level + 1);
}
} // namespace

void TLogFrame::SaveMessagesToFile(const QString &FileName) const
{
    QByteArray content;
    for (int i = 0; i < MsgTree->topLevelItemCount(); ++i)
        WriteNode(content, MsgTree->topLevelItem(i), 0);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // save leaves an existing file as it was. The file is opened without text mode, which keeps
    // the CR LF from being translated.
    QSaveFile file(FileName);
    // The steps run left to right and stop at the first failure; a short write counts as one. The
    // exception leaves the file uncommitted, and its destructor drops the temporary data.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(FileName, file.errorString()));
}

void TLogFrame::SaveAllMessagesToFileMenuClick()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(UIStrings::LogFilesFilter());
    // A name typed without an extension gets this one: "run" is saved as "run.log".
    dialog.setDefaultSuffix(QStringLiteral("log"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    try {
        SaveMessagesToFile(dialog.selectedFiles().constFirst());
    } catch (const std::exception &E) {
        ShowError(E);
    }
}
