#pragma once

// Writes the checked connection profiles into a file of their own (the layout of
// connections.xml, passwords in plain text, the file readable by its owner only).

#include "shell/dialogs/connectionsfiledlg.h"

class TExportConnectionsDialog : public TConnectionsFileDialog
{
    Q_OBJECT
public:
    explicit TExportConnectionsDialog(QWidget *AOwner = nullptr);

    TFileNameEdit *ExportToFileEdit = nullptr;
    QLabel *PasswordsNoteLabel = nullptr;

    // One checked row per top-level node of the tree, with the node's image.
    void FillConnections(QTreeWidget *Tree);
    // Asks before it replaces an existing file, exports, and closes when that worked.
    void OKBtnClick();
    // Empties the file and writes the checked profiles into it, in list order; a name no
    // longer in connections.xml is skipped.
    void ExportConnections();
};

int ShowExportConnectionsDialog(QTreeWidget *Tree);
