#pragma once

#include "controls/controlevents.h"
#include "controls/imagelist.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QTreeWidgetItem;
class TMNavigationBar;
class TMNavigationBox;
class TMNavigationButton;
class TMNavigationItem;

using TMNavigationButtonClickEvent = std::function<void(TMNavigationButton *ABtn)>;
using TMNavigationBarBeforeDropdownMenuEvent =
    std::function<void(TMNavigationButton *ABtn, bool &ACanDropdown)>;
using TMCheckHasChildNodesEvent = std::function<void(QTreeWidgetItem *ANode, bool &AHasChildNodes)>;
using TMNavigationBoxSelectChangedEvent =
    std::function<void(QObject *Sender, TMNavigationItem *ASelectedItem)>;

// The texts of a node and its ancestors, root first; empty for no node.
QStringList NodePathTexts(const QTreeWidgetItem *Node);

// One step of a path.
class TMNavigationPart
{
public:
    explicit TMNavigationPart(TMNavigationItem *AItem);
    ~TMNavigationPart();
    TMNavigationPart(const TMNavigationPart &) = delete;
    TMNavigationPart &operator=(const TMNavigationPart &) = delete;

    // The owner's value for the step; parts built from tree nodes carry the node's image index.
    int Data = -1;
    bool HasChildren = false;
    QString Text() const { return FText; }
    // Also gives the part's button the caption.
    void SetText(const QString &Value);
    TMNavigationItem *Item() const { return FItem; }
    TMNavigationButton *Button() const { return FButton; }
    int GetIndex() const;
    // A new item (owned by the caller) with copies of the parts up to and including this one.
    TMNavigationItem *GetPath() const;

private:
    friend class TMNavigationButton;
    QString FText;
    TMNavigationItem *FItem = nullptr;
    TMNavigationButton *FButton = nullptr;
};

// One path: its parts, root first.
class TMNavigationItem
{
public:
    TMNavigationItem() = default;
    ~TMNavigationItem();
    TMNavigationItem(const TMNavigationItem &) = delete;
    TMNavigationItem &operator=(const TMNavigationItem &) = delete;

    int GetCount() const { return static_cast<int>(FParts.size()); }
    TMNavigationPart *GetPart(int Index) const;
    TMNavigationPart *AddPart(const QString &Text, int Data);
    TMNavigationPart *InsertPart(int Index, const QString &Text, int Data);
    int IndexOfPart(const TMNavigationPart *Part) const;
    void DeletePart(int Index);
    void Clear();
    // The part texts joined with "\".
    QString GetText() const;
    int GetLastData() const;
    bool SamePath(const TMNavigationItem *Other, bool Exact) const;
    bool StartsWithTexts(const QStringList *Texts, bool Exact) const;
    bool StartsWithNode(const QTreeWidgetItem *Node, bool Exact) const;
    // A new item with copies of every part, children flags included.
    TMNavigationItem *Copy() const;
    TMNavigationBar *Bar() const { return FBar; }
    void UpdateBar();

private:
    friend class TMNavigationBar;
    std::vector<std::unique_ptr<TMNavigationPart>> FParts;
    TMNavigationBar *FBar = nullptr;
};

// A button of the bar: the root button (first) or the button of one part.
class TMNavigationButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TMNavigationButton(TMNavigationBar *ABar);
    ~TMNavigationButton() override;

    TMNavigationPart *Part() const { return FPart; }
    // Binds the button to a part; no part removes the button from its bar and releases it.
    void SetPart(TMNavigationPart *APart);
    bool IsRoot = false;
    bool HasHiddenParts = false;
    bool IsDropdownStyle() const { return popupMode() == QToolButton::MenuButtonPopup; }
    TMNavigationBar *Bar() const { return FBar; }
    // Opens the button's drop-down menu when the bar agrees.
    void Dropdown();

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;

private:
    friend class TMNavigationPart;
    TMNavigationBar *FBar = nullptr;
    TMNavigationPart *FPart = nullptr;
};

// An entry of a drop-down menu. An entry standing for a hidden part button clicks that button.
class TMNavigationMenuItem : public QAction
{
    Q_OBJECT
public:
    explicit TMNavigationMenuItem(QObject *AParent = nullptr);

    QPointer<TMNavigationButton> Button;
    QPointer<TMNavigationButton> OwnerButton;
    int EntryKind = 0;
    int ImageIndex = -1;
    TNotifyEvent OnClick;
    void Click();
};

// The row of buttons laid over the box.
class TMNavigationBar : public QWidget
{
    Q_OBJECT
public:
    explicit TMNavigationBar(TMNavigationBox *ABox);
    ~TMNavigationBar() override;

    TMNavigationItem *Item() const { return FItem; }
    void SetItem(TMNavigationItem *AItem);
    int BarImageIndex = -1;
    int DefaultImageIndex = -1;
    int GetBarImageIndex() const;
    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value);
    int Indent() const;
    bool AlwaysShowRoot() const { return FAlwaysShowRoot; }
    void SetAlwaysShowRoot(bool Value);
    TMNavigationBox *Box() const { return FBox; }
    QMenu *DropdownMenu() const { return FMenu; }

    TMNavigationButtonClickEvent OnButtonClick;
    TMNavigationBarBeforeDropdownMenuEvent OnBeforeDropdownMenu;
    TNotifyEvent OnDropdownMenuClick;

    // The root button first, then one button per part in path order.
    int ButtonCount() const { return static_cast<int>(FButtons.size()); }
    TMNavigationButton *Buttons(int Index) const;
    TMNavigationButton *RootButton() const { return FButtons.first(); }
    TMNavigationButton *AddButton();
    void RemoveButton(TMNavigationButton *Button);
    void ClearButtons();
    void Relayout();
    void LayoutButtons(const QRect &Rect);
    // Fills the shared menu for Button; false when nothing is to drop down.
    bool PrepareDropdown(TMNavigationButton *Button);
    void ButtonClicked(TMNavigationButton *Button);
    void FitButton(TMNavigationButton *Button);

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;

private:
    void PlaceButtons();

    TMNavigationBox *FBox = nullptr;
    TMNavigationItem *FItem = nullptr;
    // The list belongs to the form and may go first when the form is torn down.
    QPointer<TImageList> FImages;
    QMenu *FMenu = nullptr;
    bool FAlwaysShowRoot = true;
    QList<TMNavigationButton *> FButtons;
};

// The breadcrumb bar over a read-only combo box whose list holds the paths visited before.
class TMNavigationBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TMNavigationBox(QWidget *AParent = nullptr);
    ~TMNavigationBox() override;

    TMNavigationBar *Bar() const { return FBar; }
    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value);
    int DefaultBarImageIndex() const { return FBar->DefaultImageIndex; }
    void SetDefaultBarImageIndex(int Value);
    bool AllwaysShowRootButton() const { return FBar->AlwaysShowRoot(); }
    void SetAllwaysShowRootButton(bool Value) { FBar->SetAlwaysShowRoot(Value); }

    // Kept in the bar.
    TMNavigationButtonClickEvent &OnButtonClick() { return FBar->OnButtonClick; }
    TMNavigationBarBeforeDropdownMenuEvent &OnBeforeDropdownMenu()
    {
        return FBar->OnBeforeDropdownMenu;
    }
    TNotifyEvent &OnDropdownMenuClick() { return FBar->OnDropdownMenuClick; }
    TMCheckHasChildNodesEvent OnCheckHasChildNodes;
    TMNavigationBoxSelectChangedEvent OnSelectChanged;

    void SetNode(QTreeWidgetItem *Node);
    void RemoveNode(QTreeWidgetItem *Node);
    void RenameNode(QTreeWidgetItem *Node, const QString &NewText);
    // The current path (owned by the box); none before the first SetNode.
    TMNavigationItem *Item() const { return FItem; }
    // Makes Item (handed to the box) the current path. A remembered path is copied first, so
    // that what the list remembers never changes with the current path.
    void SetItem(TMNavigationItem *AItem);
    TMNavigationItem *GetItem(int Index) const;
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { FUpdateCount = qMax(0, FUpdateCount - 1); }
    bool IsUpdating() const { return FUpdateCount > 0; }
    int IndexOfItem(const TMNavigationItem *AItem) const;
    int IndexOfObject(const TMNavigationItem *AItem) const;
    // Remembers Item (handed to the box) as a new entry; -1 for none or an empty path.
    int AddItem(TMNavigationItem *AItem);
    void SelectEntryOf(const TMNavigationItem *AItem);
    void BuildItem(TMNavigationItem *AItem, QTreeWidgetItem *Node);
    TMNavigationItem *NewItemForNode(QTreeWidgetItem *Node);
    // Selects an entry from code, as a user's choice would (without remembering).
    void SetItemIndex(int Index);
    // Drops every remembered path and the current path.
    void ClearItems();
    // The user chose a list entry.
    void EntryChosen(int Index);

protected:
    virtual void ItemIndexChanged();
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    void ReleaseIfUnremembered(TMNavigationItem *AItem);

    // The list belongs to the form and may go first when the form is torn down.
    QPointer<TImageList> FImages;
    TMNavigationBar *FBar = nullptr;
    TMNavigationItem *FItem = nullptr;
    bool FEventsEnabled = true;
    int FUpdateCount = 0;
};
