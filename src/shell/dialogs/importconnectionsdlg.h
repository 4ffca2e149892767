#pragma once

// Brings the checked profiles of an export file into connections.xml, asking before it
// overwrites a profile of the same name. Sybase and SQL Server profiles are not offered.

#include "shell/dialogs/connectionsfiledlg.h"

#include <functional>

class TImportConnectionsDialog : public TConnectionsFileDialog
{
    Q_OBJECT
public:
    explicit TImportConnectionsDialog(QWidget *AOwner = nullptr);

    TFileNameEdit *ImportFromFileEdit = nullptr;
    // Called after profiles were imported.
    std::function<void()> OnImported;

    void FormCreate();
    // Lists the profiles of the chosen file.
    void ImportFromFileEditAcceptFileName(QString &FileName);
    void LoadConnectionsFile(const QString &FileName);
    // The top-level node of the tree with exactly that text; -1 when none or no tree.
    int IndexOfConnectionNode(const QString &Name) const;
    // Imports and closes; stays open when the import stopped or failed.
    void OKBtnClick();
    // Copies the checked profiles; false when it stopped (the overwrite question closed
    // without an answer: nothing is written) or failed (the error is shown).
    bool ImportConnections();
};

int ShowImportConnectionsDialog(QTreeWidget *Tree, const std::function<void()> &OnImported);
