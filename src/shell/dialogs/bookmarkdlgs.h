#pragma once

// The bookmark dialogs: adding a bookmark for a tree node, and the manager that renames,
// re-targets, re-orders and deletes bookmarks. Both write to the bookmarks store at once; the
// main window rebuilds its Bookmarks menus from the store whenever they open.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidgetItem;
class TMListView;

// The Operate code of an operation text ("Design" 0, "Open" 1, "Execute" 2, anything else 3)
// and back.
int BookmarkOperateCode(const QString &Text);
QString BookmarkOperateText(int Code);

class TBookmarkAddDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TBookmarkAddDialog(QWidget *AOwner = nullptr);

    QLabel *BookmarkNameLabel = nullptr;
    QLineEdit *NameEdit = nullptr;
    QLabel *LocaltionLabel = nullptr;
    QLineEdit *LocaltionEdit = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QLabel *OperateLabel = nullptr;
    QComboBox *OperateComboBox = nullptr;
    // Not owned; must outlive the showing.
    QTreeWidgetItem *Node = nullptr;

    // Proposes name "<node>@<connection>", the node's path as location and "Select".
    void SetNode(QTreeWidgetItem *ANode);
    QString GetName() const;
    void SetName(const QString &Value);
    QString GetLocation() const;
    void SetLocation(const QString &Value);
    int GetOperate() const;
    void SetOperate(int Value);

    // OK only with a name and a location that are not blank.
    void NameEditChange();
    // Appends the bookmark to the store and closes with OK.
    void OKBtnClick();
};

class TBookmarksManageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TBookmarksManageDialog(QWidget *AOwner = nullptr);

    QGroupBox *BookmarksGroupBox = nullptr;
    TMListView *BookmarksListView = nullptr;
    QLabel *BookmarkNameLabel = nullptr;
    QLineEdit *NameEdit = nullptr;
    QLabel *LocaltionLabel = nullptr;
    QLineEdit *LocaltionEdit = nullptr;
    QPushButton *DeleteBtn = nullptr;
    QPushButton *MoveUpBtn = nullptr;
    QPushButton *MoveDownBtn = nullptr;
    QPushButton *CloseBtn = nullptr;
    QLabel *OperateLabel = nullptr;
    QComboBox *OperateComboBox = nullptr;
    QTimer *IdleTimer = nullptr;
    // False while the dialog fills its own controls: their change handlers then do nothing.
    bool ChangesEnabled = false;

    void LoadBookmarks();
    QString GetName() const;
    void SetName(const QString &Value);
    void SetLocation(const QString &Value);
    int GetOperate() const;
    void SetOperate(int Value);
    // -1 when nothing is selected.
    int SelectedIndex() const;

    void BookmarksListViewSelectItem(QTreeWidgetItem *Item, bool Selected);
    void NameEditChange();
    void OperateComboBoxChange();
    void DeleteBtnClick();
    void MoveUpBtnClick();
    void MoveDownBtnClick();
    void IdleTimerTimer();
};

// False at once for no node; else whether the dialog closed with OK.
bool ShowBookmarkAddDialog(QTreeWidgetItem *Node);
void ShowBookmarksManageDialog();
