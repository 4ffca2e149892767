/*
 * Lets the user add a bookmark for a tree node and manage the stored ones. The add dialog collects
 * its values and writes them to BookmarksConfig on OK, while the manager has no cancel and writes
 * each edit, move and deletion at once. The manager relies on list row i being bookmark i, so
 * every change is made to both under the same index. ChangesEnabled tells the user's edits from
 * fields being filled by code. Operations are stored as codes and shown as texts, converted by the
 * two functions at the top.
 */
#include "shell/dialogs/bookmarkdlgs.h"

#include "controls/MListView.h"
#include "core/commonfuncs.h"
#include "core/helpers.h"
#include "resources/uistrings.h"
#include "shell/bookmarksconfig.h"
#include "shell/commands/commanddialogs.h"
#include "shell/commands/commandsupport.h"
#include "shell/dialogs/dialoghelpers.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodepath.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

int BookmarkOperateCode(const QString &Text)
{
    const QString text = TrimCtl(Text);
    const QStringList operations = UIStrings::BookmarkOperations();
    // Codes 0 to 2 are matched by text; the fourth text and anything unknown both end as 3. The
    // list is indexed directly, so it must hold at least three texts.
    for (int code = 0; code < 3; ++code)
        if (text == operations[code])
            return code;
    return 3;
}

QString BookmarkOperateText(int Code)
{
    // A code outside 0 to 2, such as -1 or 7, gives the text at index 3. value() returns an empty
    // string should the list be shorter.
    return UIStrings::BookmarkOperations().value(Code >= 0 && Code < 3 ? Code : 3);
}

namespace
{
// The name, location and operation rows both dialogs show.
struct TBookmarkFields {
    QLabel *NameLabel;
    QLineEdit *Name;
    QLabel *LocationLabel;
    QLineEdit *Location;
    QLabel *OperateLabel;
    QComboBox *Operate;
    QGridLayout *Grid;
};

// Makes the rows and hands them to the dialog's members of the same names.
template <typename TDialog> TBookmarkFields NewBookmarkFields(QWidget *Parent, TDialog *Dialog)
{
    // A template because it sets members on two separate dialog classes; a dialog used here must
    // have all six members under exactly these names.
    TBookmarkFields f;
    f.NameLabel = Named(new QLabel(UIStrings::BookmarkNameLabel(), Parent), "BookmarkNameLabel");
    f.Name = Named(new QLineEdit(Parent), "NameEdit");
    f.LocationLabel =
        Named(new QLabel(UIStrings::BookmarkLocationLabel(), Parent), "LocaltionLabel");
    f.Location = Named(new QLineEdit(Parent), "LocaltionEdit");
    // The location comes from the node or the stored bookmark and cannot be typed.
    f.Location->setReadOnly(true);
    f.OperateLabel = Named(new QLabel(UIStrings::BookmarkOperateLabel(), Parent), "OperateLabel");
    f.Operate = Named(new QComboBox(Parent), "OperateComboBox");
    f.Operate->setEditable(false);
    f.Operate->addItems(UIStrings::BookmarkOperations());
    // Has no parent yet; each dialog takes it over with addLayout.
    f.Grid = new QGridLayout;
    const std::pair<QLabel *, QWidget *> rows[] = {
        {f.NameLabel, f.Name}, {f.LocationLabel, f.Location}, {f.OperateLabel, f.Operate}};
    for (int row = 0; row < 3; ++row) {
        f.Grid->addWidget(rows[row].first, row, 0);
        f.Grid->addWidget(rows[row].second, row, 1);
    }
    Dialog->BookmarkNameLabel = f.NameLabel;
    Dialog->NameEdit = f.Name;
    Dialog->LocaltionLabel = f.LocationLabel;
    Dialog->LocaltionEdit = f.Location;
    Dialog->OperateLabel = f.OperateLabel;
    Dialog->OperateComboBox = f.Operate;
    return f;
}

QWidget *MainWindow()
{
    // Null before the main window exists, which leaves the dialogs without a parent.
    return MainForm;
}
} // namespace

TBookmarkAddDialog::TBookmarkAddDialog(QWidget *AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("BookmarkAddDialog"));
    setWindowTitle(UIStrings::AddBookmarkCaption());
    const TBookmarkFields fields = NewBookmarkFields(this, this);
    QHBoxLayout *buttons = NewOKCancelRow(this, OKBtn, CancelBtn);
    // Both fields start empty; NameEditChange enables the button once they are filled.
    OKBtn->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields.Grid);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(NameEdit, &QLineEdit::textChanged, this, &TBookmarkAddDialog::NameEditChange);
    connect(OKBtn, &QPushButton::clicked, this, &TBookmarkAddDialog::OKBtnClick);
    // A combo box would otherwise start on its first entry, code 0.
    SetOperate(3);
}

void TBookmarkAddDialog::SetNode(QTreeWidgetItem *ANode)
{
    // The raw pointer is kept until OK, when WriteNode reads it, so the node must outlive the
    // dialog.
    Node = ANode;
    if (!Node) {
        SetName(QString());
        SetLocation(QString());
        return;
    }
    const std::unique_ptr<TNodePath> path = TNodePath::CreateFromNode(Node);
    // The suggested name joins the node's text and its connection: "orders" under "Local" becomes
    // "orders@Local".
    SetName(Node->text(0) + QLatin1Char('@') + GetNodeConnectionName(Node));
    // Just the path's text is kept; the path object is freed on return.
    SetLocation(path->GetText());
    SetOperate(3);
}

QString TBookmarkAddDialog::GetName() const
{
    return TrimCtl(NameEdit->text());
}

void TBookmarkAddDialog::SetName(const QString &Value)
{
    NameEdit->setText(Value);
    // Called directly because setText emits nothing when the text is unchanged.
    NameEditChange();
}

QString TBookmarkAddDialog::GetLocation() const
{
    return TrimCtl(LocaltionEdit->text());
}

void TBookmarkAddDialog::SetLocation(const QString &Value)
{
    LocaltionEdit->setText(Value);
    // The location field has no signal connected, so this call is what updates the OK button.
    NameEditChange();
}

int TBookmarkAddDialog::GetOperate() const
{
    return BookmarkOperateCode(OperateComboBox->currentText());
}

void TBookmarkAddDialog::SetOperate(int Value)
{
    // The box is not editable, so this selects the entry with that text and changes nothing if
    // there is none.
    OperateComboBox->setCurrentText(BookmarkOperateText(Value));
}

void TBookmarkAddDialog::NameEditChange()
{
    // Both values are trimmed, so blanks alone do not count as a name.
    OKBtn->setEnabled(!GetName().isEmpty() && !GetLocation().isEmpty());
}

void TBookmarkAddDialog::OKBtnClick()
{
    const QString name = GetName();
    if (Node && !name.isEmpty() && BookmarksConfig) {
        // The count is also the next free index: with four bookmarks at 0 to 3 the new one goes to
        // 4 and the count becomes 5. The count is raised last, when the entry is complete.
        const int i = BookmarksConfig->GetCount();
        BookmarksConfig->WriteNode(i, Node);
        BookmarksConfig->SetName(i, name);
        BookmarksConfig->SetOperate(i, GetOperate());
        BookmarksConfig->SetCount(i + 1);
    }
    accept();
}

TBookmarksManageDialog::TBookmarksManageDialog(QWidget *AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("BookmarksManageDialog"));
    setWindowTitle(UIStrings::BookmarksCaption());
    BookmarksGroupBox =
        Named(new QGroupBox(UIStrings::BookmarksCaption(), this), "BookmarksGroupBox");
    BookmarksListView = Named(new TMListView(BookmarksGroupBox), "BookmarksListView");
    BookmarksListView->setColumnCount(1);
    BookmarksListView->setHeaderLabels({UIStrings::BookmarkNameColumn()});
    BookmarksListView->setColumnWidth(0, 256);
    BookmarksListView->setHeaderHidden(true);
    BookmarksListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting must stay off, because the row number serves as the bookmark's index in the store.
    BookmarksListView->SetSortMethod(lvsmNone);
    if (MainForm)
        BookmarksListView->SetSmallImages(MainForm->ImageList);
    auto *groupLayout = new QVBoxLayout(BookmarksGroupBox);
    groupLayout->addWidget(BookmarksListView);

    const TBookmarkFields fields = NewBookmarkFields(this, this);
    OperateComboBox->setCurrentIndex(0);
    DeleteBtn = Named(new QPushButton(UIStrings::Delete(), this), "DeleteBtn");
    MoveUpBtn = Named(new QPushButton(UIStrings::MoveUpButton(), this), "MoveUpBtn");
    MoveDownBtn = Named(new QPushButton(UIStrings::MoveDownButton(), this), "MoveDownBtn");
    CloseBtn = Named(new QPushButton(UIStrings::Close(), this), "CloseBtn");
    // Nothing is selected at first; the idle timer enables these once a row is.
    for (QWidget *control : std::initializer_list<QWidget *>{
             NameEdit, LocaltionEdit, OperateComboBox, DeleteBtn, MoveUpBtn, MoveDownBtn})
        control->setEnabled(false);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {DeleteBtn, MoveUpBtn, MoveDownBtn})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(CloseBtn);
    auto *top = new QHBoxLayout;
    top->addWidget(BookmarksGroupBox, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(fields.Grid);
    resize(480, 400);

    // The current row and the selection can change at different moments, so both signals are
    // handled. A second call for the same row just loads the same bookmark again.
    connect(BookmarksListView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *Current) {
                if (Current && Current->isSelected())
                    BookmarksListViewSelectItem(Current, true);
            });
    connect(BookmarksListView, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem *> selected = BookmarksListView->selectedItems();
        if (!selected.isEmpty())
            BookmarksListViewSelectItem(selected.first(), true);
    });
    connect(NameEdit, &QLineEdit::textChanged, this, &TBookmarksManageDialog::NameEditChange);
    connect(OperateComboBox, &QComboBox::currentIndexChanged, this,
            &TBookmarksManageDialog::OperateComboBoxChange);
    connect(DeleteBtn, &QPushButton::clicked, this, &TBookmarksManageDialog::DeleteBtnClick);
    connect(MoveUpBtn, &QPushButton::clicked, this, &TBookmarksManageDialog::MoveUpBtnClick);
    connect(MoveDownBtn, &QPushButton::clicked, this, &TBookmarksManageDialog::MoveDownBtnClick);
    // The controls' enabled state is polled ten times a second instead of being updated by each
    // handler. It can lag behind the list, so the button handlers check their index themselves.
    IdleTimer = new QTimer(this);
    IdleTimer->setObjectName(QStringLiteral("IdleTimer"));
    IdleTimer->setInterval(100);
    connect(IdleTimer, &QTimer::timeout, this, &TBookmarksManageDialog::IdleTimerTimer);
    IdleTimer->start();

    // The signals are already connected, so writing back is switched off while the list is filled.
    ChangesEnabled = false;
    LoadBookmarks();
    ChangesEnabled = true;
}

void TBookmarksManageDialog::LoadBookmarks()
{
    if (!BookmarksConfig)
        return;
    for (int i = 0; i < BookmarksConfig->GetCount(); ++i) {
        // Giving the list as parent appends the row, which keeps the rows in the store's order.
        auto *item = new QTreeWidgetItem(BookmarksListView, {BookmarksConfig->GetName(i)});
        BookmarksListView->SetItemImageIndex(item,
                                             ItemTypeImageIndex(BookmarksConfig->GetItemType(i)));
    }
}

QString TBookmarksManageDialog::GetName() const
{
    return TrimCtl(NameEdit->text());
}

void TBookmarksManageDialog::SetName(const QString &Value)
{
    // No follow-up call is needed as in the add dialog: no button here depends on the name.
    NameEdit->setText(Value);
}

void TBookmarksManageDialog::SetLocation(const QString &Value)
{
    LocaltionEdit->setText(Value);
}

int TBookmarksManageDialog::GetOperate() const
{
    return BookmarkOperateCode(OperateComboBox->currentText());
}

void TBookmarksManageDialog::SetOperate(int Value)
{
    OperateComboBox->setCurrentText(BookmarkOperateText(Value));
}

int TBookmarksManageDialog::SelectedIndex() const
{
    const QList<QTreeWidgetItem *> selected = BookmarksListView->selectedItems();
    // -1 stands for no selection, and the handlers below all test for it before touching the
    // store.
    return selected.isEmpty() ? -1 : BookmarksListView->indexOfTopLevelItem(selected.first());
}

void TBookmarksManageDialog::BookmarksListViewSelectItem(QTreeWidgetItem *Item, bool Selected)
{
    const int i = Item ? BookmarksListView->indexOfTopLevelItem(Item) : -1;
    if (!Selected || i < 0 || !BookmarksConfig)
        return;
    // Filling the fields fires their change signals. With the flag down NameEditChange and
    // OperateComboBoxChange return early, so loading a bookmark does not write to the selected
    // one.
    ChangesEnabled = false;
    TBookmarkItem bookmark;
    BookmarksConfig->ReadItem(i, bookmark);
    SetName(bookmark.Name);
    // Parts "Local", "shop" and "orders" are shown as one path with backslashes between them.
    SetLocation(bookmark.Parts.join(u'\\'));
    SetOperate(bookmark.Operate);
    ChangesEnabled = true;
}

void TBookmarksManageDialog::NameEditChange()
{
    const int i = SelectedIndex();
    // The flag is down while code fills the fields, so what passes here is an edit by the user.
    if (!ChangesEnabled || i < 0 || !BookmarksConfig)
        return;
    const QString name = GetName();
    // Stored at each keystroke, trimmed, and the row's caption follows; there is no later save
    // step.
    BookmarksConfig->SetName(i, name);
    BookmarksListView->topLevelItem(i)->setText(0, name);
}

void TBookmarksManageDialog::OperateComboBoxChange()
{
    const int i = SelectedIndex();
    // Guards as for the name: filling the box from a selection is not an edit.
    if (!ChangesEnabled || i < 0 || !BookmarksConfig)
        return;
    BookmarksConfig->SetOperate(i, GetOperate());
}

void TBookmarksManageDialog::DeleteBtnClick()
{
    const int i = SelectedIndex();
    if (i < 0 || !BookmarksConfig)
        return;
    QTreeWidgetItem *item = BookmarksListView->topLevelItem(i);
    // Asked before either side is changed, so a refusal leaves the store and the list as they
    // were.
    if (!AskConfirmation(this, UIStrings::ConfirmDeleteBookmark(item->text(0))))
        return;
    BookmarksConfig->DeleteBookmark(i);
    // takeTopLevelItem gives up ownership of the row, so it is deleted here. Later rows move up by
    // one, in line with the store's indexes.
    delete BookmarksListView->takeTopLevelItem(i);
}

void TBookmarksManageDialog::MoveUpBtnClick()
{
    const int i = SelectedIndex();
    // Covers both no selection (-1) and the first row, which has nothing above it.
    if (i <= 0 || !BookmarksConfig)
        return;
    BookmarksConfig->MoveBookmark(i, i - 1);
    // Moving by one place is the same as swapping two neighbours, so the exchange matches the
    // move: row 2 goes to 1 and row 1 to 2.
    BookmarksListView->ExchangeItems(i, i - 1);
}

void TBookmarksManageDialog::MoveDownBtnClick()
{
    const int i = SelectedIndex();
    // The last row cannot go down: with three rows, index 2 is refused and 0 and 1 pass.
    if (i < 0 || i >= BookmarksListView->topLevelItemCount() - 1 || !BookmarksConfig)
        return;
    BookmarksConfig->MoveBookmark(i, i + 1);
    BookmarksListView->ExchangeItems(i, i + 1);
}

void TBookmarksManageDialog::IdleTimerTimer()
{
    const bool selected = !BookmarksListView->selectedItems().isEmpty();
    DeleteBtn->setEnabled(selected);
    NameEdit->setEnabled(selected);
    LocaltionEdit->setEnabled(selected);
    OperateComboBox->setEnabled(selected);
    // The position is that of the current row, or -1 when there is none, which keeps Move Up
    // disabled.
    const int index = BookmarksListView->currentItem()
                          ? BookmarksListView->indexOfTopLevelItem(BookmarksListView->currentItem())
                          : -1;
    MoveUpBtn->setEnabled(index > 0);
    // The count is read at each tick, so the limit follows deletions without further calls.
    MoveDownBtn->setEnabled(selected && index < BookmarksListView->topLevelItemCount() - 1);
}

bool ShowBookmarkAddDialog(QTreeWidgetItem *Node)
{
    // Without a node there is nothing to bookmark, so no dialog is shown.
    if (!Node)
        return false;
    TBookmarkAddDialog dialog(MainWindow());
    dialog.SetNode(Node);
    return dialog.exec() == QDialog::Accepted;
}

void ShowBookmarksManageDialog()
{
    TBookmarksManageDialog dialog(MainWindow());
    // The result is ignored because the edits are already in the store however the dialog is
    // closed.
    dialog.exec();
}

namespace
{
// Initialising this constant makes the registration run during static initialisation, with no call
// from elsewhere. The comma expression performs the call and then yields true; the lambda drops
// the dialog's result.
const bool AddBookmarkRegistered =
    (CommandDialogs::SetAddBookmark([](QTreeWidgetItem *Node) { ShowBookmarkAddDialog(Node); }),
     true);
} // namespace
