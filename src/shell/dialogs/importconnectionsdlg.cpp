/*
 * Lets the user pick an export file, lists its profiles with check marks, and copies the checked
 * ones into the target configuration. Choosing a file runs the accept handler, which refills the
 * list; OK opens the same file again by name, settles an action for each checked name, and only
 * then copies. The constructor resets ConnectionsTree and OnImported, so a caller has to assign
 * both after construction and before the dialog runs. Without a tree, OK neither imports nor
 * closes.
 */
#include "shell/dialogs/importconnectionsdlg.h"

#include "controls/FileNameEdit.h"
#include "controls/MListView.h"
#include "controls/MTreeView.h"
#include "core/connectionconfig.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "resources/uistrings.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace
{
enum class TImportAction { Add, Overwrite, Skip };
}

TImportConnectionsDialog::TImportConnectionsDialog(QWidget *AOwner) : TConnectionsFileDialog(AOwner)
{
    setObjectName(QStringLiteral("TImportConnectionsDialog"));
    setWindowTitle(UIStrings::ImportConnections());
    ImportFromFileEdit = FileEdit;
    ImportFromFileEdit->setObjectName(QStringLiteral("ImportFromFileEdit"));
    ImportFromFileEdit->Filter = UIStrings::XMLOrAllFilter();
    ImportFromFileEdit->DefaultExt = QStringLiteral("xml");
    ImportFromFileEdit->FileMustExist = true;
    ImportFromFileEdit->SetTypingAllowed(false);
    ImportFromFileEdit->OnAcceptFileName = [this](QString &FileName) {
        ImportFromFileEditAcceptFileName(FileName);
    };
    FileLabel->setText(UIStrings::ImportFromFileLabel());
    UnselectAllBtn->setEnabled(false);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    FormCreate();
}

void TImportConnectionsDialog::FormCreate()
{
    ConnectionsTree = nullptr;
    OnImported = nullptr;
}

void TImportConnectionsDialog::ImportFromFileEditAcceptFileName(QString &FileName)
{
    LoadConnectionsFile(FileName);
}

void TImportConnectionsDialog::LoadConnectionsFile(const QString &FileName)
{
    // Clearing comes before the file is opened, so a file that fails to load never leaves the
    // previous file's profiles on offer.
    ConnectionsList->clear();
    // The cast gives null both for a missing tree and for a tree of another class; the list then
    // keeps the images it has.
    if (auto *tree = qobject_cast<TCTreeView *>(ConnectionsTree))
        ConnectionsList->SetSmallImages(tree->Images());
    try {
        const TConnectionConfig file(FileName);
        for (int i = 0; i < file.GetCount(); ++i) {
            const TDatabaseKind kind = ProtocolToDatabaseKind(file.GetProtocol(i));
            if (kind == DatabaseKind::Sybase || kind == DatabaseKind::SQLServer)
                continue;
            AddRow(file.GetName(i), DatabaseKindImageIndex(kind));
        }
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

int TImportConnectionsDialog::IndexOfConnectionNode(const QString &Name) const
{
    if (!ConnectionsTree)
        return -1;
    // The comparison is exact and case-sensitive: "Prod" does not match a node "prod". Child nodes
    // are not searched.
    for (int i = 0; i < ConnectionsTree->topLevelItemCount(); ++i)
        if (ConnectionsTree->topLevelItem(i)->text(0) == Name)
            return i;
    return -1;
}

void TImportConnectionsDialog::OKBtnClick()
{
    if (ImportConnections())
        accept();
}

bool TImportConnectionsDialog::ImportConnections()
{
    if (!ConnectionsTree)
        return false;
    try {
        TConnectionConfig target;
        const TConnectionConfig source(ImportFromFileEdit->FileName());
        // Every question is answered before anything is written, so that closing the
        // question leaves connections.xml as it was.
        QList<QPair<QString, TImportAction>> plan;
        // Holds the last answer across names. Only the two "to all" answers carry over; Yes and No
        // are asked again for the next conflict. With A, B and C all present, Yes for A and
        // NoToAll for B gives overwrite, skip, skip, and C is never asked about.
        int remembered = QMessageBox::NoButton;
        for (const QString &name : CheckedNames()) {
            // A name must be absent from both the tree and the target file to be added without a
            // question.
            if (IndexOfConnectionNode(name) < 0 && target.IndexOfName(name) < 0) {
                plan.append({name, TImportAction::Add});
                continue;
            }
            if (remembered == QMessageBox::NoToAll) {
                plan.append({name, TImportAction::Skip});
                continue;
            }
            if (remembered != QMessageBox::YesToAll) {
                QMessageBox box(QMessageBox::Question, UIStrings::ConfirmCaption(),
                                UIStrings::OverwriteConnection(name),
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::NoToAll |
                                    QMessageBox::YesToAll | QMessageBox::Close,
                                this);
                // Escape and the window's close button thus count as Close, which the test below
                // turns into a stop.
                box.setEscapeButton(QMessageBox::Close);
                remembered = box.exec();
                if (remembered != QMessageBox::Yes && remembered != QMessageBox::No &&
                    remembered != QMessageBox::YesToAll && remembered != QMessageBox::NoToAll)
                    return false;
            }
            const bool overwrite =
                remembered == QMessageBox::Yes || remembered == QMessageBox::YesToAll;
            plan.append({name, overwrite ? TImportAction::Overwrite : TImportAction::Skip});
        }
        for (const auto &[name, action] : plan) {
            if (action == TImportAction::Skip)
                continue;
            // The file was read afresh on OK, so a listed name may be gone from it by now; such a
            // name is passed over.
            const int from = source.IndexOfName(name);
            if (from < 0)
                continue;
            int slot = target.IndexOfName(name);
            // A name new to the target gets a slot at the end: with 3 profiles, slot becomes 3 and
            // the count 4. This also covers an overwrite of a name found only in the tree.
            if (slot < 0) {
                slot = target.GetCount();
                target.SetCount(slot + 1);
            }
            CopyConnectionProfile(source, from, target, slot);
        }
        // Reached only after the whole plan was copied; an exception earlier skips both this and
        // the callback.
        target.Flush();
    } catch (const std::exception &E) {
        ShowError(E);
        return false;
    }
    // Runs before the dialog closes, and also when every checked profile was skipped.
    if (OnImported)
        OnImported();
    return true;
}

int ShowImportConnectionsDialog(QTreeWidget *Tree, const std::function<void()> &OnImported)
{
    TImportConnectionsDialog dialog(QApplication::activeWindow());
    dialog.ConnectionsTree = Tree;
    dialog.OnImported = OnImported;
    return dialog.exec();
}
