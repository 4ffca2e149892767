#pragma once

// What the connection export and import dialogs share: the list of profiles with a check box
// each, Select All and Unselect All, the file edit, and how one profile is copied between a
// connections store and an export file.

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QVBoxLayout;
class TConnectionConfig;
class TFileNameEdit;
class TMListView;

// Copies profile SourceIndex of Source into slot TargetIndex of Target, which is emptied
// first so that nothing of a profile that was there remains. The keys of each section are
// copied where the profile uses them: SSL keys with Use SSL (client key and certificate also
// with authentication), SSH keys with Use SSH, the attached databases by their count. The
// driver path stays behind: it names a file of this machine. Passwords are read opened and
// written as the target keeps them.
void CopyConnectionProfile(const TConnectionConfig &Source, int SourceIndex,
                           TConnectionConfig &Target, int TargetIndex);

class TConnectionsFileDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TConnectionsFileDialog(QWidget *AOwner = nullptr);

    QLabel *ConnectionsLabel = nullptr;
    TMListView *ConnectionsList = nullptr;
    QPushButton *SelectAllBtn = nullptr;
    QPushButton *UnselectAllBtn = nullptr;
    QLabel *FileLabel = nullptr;
    TFileNameEdit *FileEdit = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QTimer *IdleTimer = nullptr;
    // The navigation tree, whose top-level nodes are the connections; not owned.
    QTreeWidget *ConnectionsTree = nullptr;

    int CheckedCount() const;
    // The captions of the checked rows, in list order.
    QStringList CheckedNames() const;
    // Appends a checked row.
    void AddRow(const QString &Caption, int ImageIndex);
    void IdleTimerTimer();
    void SelectAllBtnClick();
    void UnselectAllBtnClick();
    // Toggles the check mark of the selected row.
    void ConnectionsListDblClick();

protected:
    // Rows above the buttons for the dialog's own notes.
    QVBoxLayout *ExtraLayout = nullptr;
    void SetAllChecked(bool Checked);
};
