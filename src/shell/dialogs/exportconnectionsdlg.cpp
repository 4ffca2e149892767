/*
 * Lists the connections of a navigation tree, all checked at first, and copies the chosen profiles
 * into a separate file. OK leads through the overwrite question to ExportConnections, which
 * reports failure by exception; the click handler shows the error and keeps the dialog open.
 */
#include "shell/dialogs/exportconnectionsdlg.h"

#include "controls/FileNameEdit.h"
#include "controls/MListView.h"
#include "controls/MTreeView.h"
#include "core/configfolder.h"
#include "core/connectionconfig.h"
#include "core/helpers.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TExportConnectionsDialog::TExportConnectionsDialog(QWidget *AOwner) : TConnectionsFileDialog(AOwner)
{
    setObjectName(QStringLiteral("TExportConnectionsDialog"));
    setWindowTitle(UIStrings::ExportConnections());
    // A second name for the base class's field, not another widget, so the base timer watches this
    // same control.
    ExportToFileEdit = FileEdit;
    ExportToFileEdit->setObjectName(QStringLiteral("ExportToFileEdit"));
    ExportToFileEdit->DialogKind = TFileNameEdit::dkSave;
    ExportToFileEdit->Filter = UIStrings::XMLFileFilter();
    ExportToFileEdit->DefaultExt = QStringLiteral("xml");
    FileLabel->setText(UIStrings::ExportToFileLabel());
    PasswordsNoteLabel = new QLabel(UIStrings::ExportPasswordsNote(), this);
    PasswordsNoteLabel->setObjectName(QStringLiteral("PasswordsNoteLabel"));
    PasswordsNoteLabel->setWordWrap(true);
    ExtraLayout->addWidget(PasswordsNoteLabel);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
}

void TExportConnectionsDialog::FillConnections(QTreeWidget *Tree)
{
    ConnectionsTree = Tree;
    // Cleared before the null test, so a null tree leaves an empty list and OK disabled.
    ConnectionsList->clear();
    if (!Tree)
        return;
    if (auto *tree = qobject_cast<TCTreeView *>(Tree))
        ConnectionsList->SetSmallImages(tree->Images());
    for (int i = 0; i < Tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = Tree->topLevelItem(i);
        AddRow(node->text(0), TCTreeView::NodeImageIndex(node));
    }
}

void TExportConnectionsDialog::OKBtnClick()
{
    const QString file = ExportToFileEdit->FileName().trimmed();
    if (QFileInfo::exists(file) &&
        QMessageBox::question(this, windowTitle(), UIStrings::OverwriteFile(file),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    try {
        ExportConnections();
    } catch (const std::exception &E) {
        ShowError(E);
        return;
    }
    accept();
}

void TExportConnectionsDialog::ExportConnections()
{
    const QString file = ExportToFileEdit->FileName().trimmed();
    // The export file keeps passwords in clear and loses the profiles not chosen.
    const QString own =
        QFileInfo(GetConfigFolder(true) + QStringLiteral("connections.xml")).absoluteFilePath();
    // The first test compares plain paths and works for a file that does not exist yet. The second
    // resolves links, so a link to connections.xml is refused too; it needs an existing file, as
    // canonicalFilePath is empty for a missing one.
    if (QFileInfo(file).absoluteFilePath() == own ||
        (QFileInfo::exists(file) &&
         QFileInfo(file).canonicalFilePath() == QFileInfo(own).canonicalFilePath()))
        throw Exception(UIStrings::ExportIntoOwnFile());
    TConnectionConfig source;
    TConnectionConfig target(file);
    target.Clear();
    int count = 0;
    try {
        for (const QString &name : CheckedNames()) {
            const int index = source.IndexOfName(name);
            if (index < 0)
                continue;
            // The slot number advances only for profiles found, which leaves no gaps: of three
            // names with the second missing, the others go to slots 0 and 1, and the count set
            // below is 2.
            CopyConnectionProfile(source, index, target, count++);
        }
    } catch (...) {
        // A saved password that cannot be opened (a locked keyring): the file stays as it was.
        target.Discard();
        throw;
    }
    target.SetCount(count);
    target.Flush();
}

int ShowExportConnectionsDialog(QTreeWidget *Tree)
{
    TExportConnectionsDialog dialog(QApplication::activeWindow());
    dialog.FillConnections(Tree);
    return dialog.exec();
}
