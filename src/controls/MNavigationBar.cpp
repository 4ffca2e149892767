// Paths, parts, buttons and the bar of the navigation box.

#include "controls/MNavigationBox.h"
#include "controls/imagelist.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QTreeWidgetItem>

#include <cmath>

namespace
{
// Exact width of the root button and the least width of a path button.
constexpr int ButtonWidth = 12;
const QString PathDelimiter = QStringLiteral("\\");
const QString Ellipsis = QStringLiteral("...");
} // namespace

QStringList NodePathTexts(const QTreeWidgetItem *Node)
{
    QStringList texts;
    // Walking up from the node and prepending puts the top-level text first. A null node gives an
    // empty list.
    for (const QTreeWidgetItem *node = Node; node; node = node->parent())
        texts.prepend(node->text(0));
    return texts;
}

// --- Parts -----------------------------------------------------------------------------------

TMNavigationPart::TMNavigationPart(TMNavigationItem *AItem) : FItem(AItem) {}

TMNavigationPart::~TMNavigationPart()
{
    // Both links are cut before SetPart runs, so that it does not reach back into this
    // half-destroyed part. SetPart then takes the button off the bar and schedules its deletion.
    if (TMNavigationButton *button = FButton) {
        FButton = nullptr;
        button->FPart = nullptr;
        button->SetPart(nullptr);
    }
}

void TMNavigationPart::SetText(const QString &Value)
{
    if (Value == FText)
        return;
    FText = Value;
    if (FButton) {
        FButton->setText(Value);
        // A new text changes the button's width, which can change which buttons fit.
        if (FButton->Bar())
            FButton->Bar()->Relayout();
    }
}

int TMNavigationPart::GetIndex() const
{
    return FItem ? FItem->IndexOfPart(this) : -1;
}

TMNavigationItem *TMNavigationPart::GetPath() const
{
    // The caller owns the new item. It holds copies of the parts from the first up to this one; a
    // part without an item has index -1 and gives an empty path. HasChildren is not carried over,
    // unlike in Copy.
    auto *path = new TMNavigationItem;
    const int last = GetIndex();
    for (int i = 0; i <= last; ++i) {
        const TMNavigationPart *part = FItem->GetPart(i);
        path->AddPart(part->Text(), part->Data);
    }
    return path;
}

// --- Items -----------------------------------------------------------------------------------

TMNavigationItem::~TMNavigationItem()
{
    // The parts go first, while the bar link still stands, and each takes its button off the bar.
    // Only then does the bar let go of this item, if it still shows it.
    FParts.clear();
    if (FBar && FBar->Item() == this)
        FBar->SetItem(nullptr);
}

TMNavigationPart *TMNavigationItem::GetPart(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        return nullptr;
    return FParts.at(static_cast<size_t>(Index)).get();
}

TMNavigationPart *TMNavigationItem::AddPart(const QString &Text, int Data)
{
    return InsertPart(GetCount(), Text, Data);
}

TMNavigationPart *TMNavigationItem::InsertPart(int Index, const QString &Text, int Data)
{
    // Out-of-range positions are clamped: -5 inserts at the front, and anything past the end
    // appends.
    Index = qBound(0, Index, GetCount());
    auto part = std::make_unique<TMNavigationPart>(this);
    part->SetText(Text);
    part->Data = Data;
    // The vector owns the part. The returned pointer survives later insertions, because the part
    // itself lives on the heap, but not the part's deletion.
    TMNavigationPart *result = part.get();
    FParts.insert(FParts.begin() + Index, std::move(part));
    return result;
}

int TMNavigationItem::IndexOfPart(const TMNavigationPart *Part) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (FParts.at(static_cast<size_t>(i)).get() == Part)
            return i;
    }
    return -1;
}

void TMNavigationItem::DeletePart(int Index)
{
    if (Index < 0 || Index >= GetCount())
        return;
    // Erasing destroys the part and with it its button, but the bar is not laid out again;
    // ButtonClicked calls Relayout after its deletions.
    FParts.erase(FParts.begin() + Index);
}

void TMNavigationItem::Clear()
{
    FParts.clear();
}

QString TMNavigationItem::GetText() const
{
    QStringList texts;
    for (const auto &part : FParts)
        texts.append(part->Text());
    return texts.join(PathDelimiter);
}

int TMNavigationItem::GetLastData() const
{
    return FParts.empty() ? -1 : FParts.back()->Data;
}

bool TMNavigationItem::SamePath(const TMNavigationItem *Other, bool Exact) const
{
    if (!Other || (Exact && Other->GetCount() != GetCount()))
        return false;
    // Without Exact only the common length is compared, so either path may be the longer one: A\B
    // matches A\B\C in both directions, and an empty path matches everything.
    const int count = qMin(GetCount(), Other->GetCount());
    for (int i = 0; i < count; ++i) {
        if (GetPart(i)->Text() != Other->GetPart(i)->Text())
            return false;
    }
    return true;
}

bool TMNavigationItem::StartsWithTexts(const QStringList *Texts, bool Exact) const
{
    if (!Texts || (Exact && Texts->size() != GetCount()))
        return false;
    // The texts may also be longer than this path, in which case only the path's own length is
    // compared.
    const int count = qMin(GetCount(), static_cast<int>(Texts->size()));
    for (int i = 0; i < count; ++i) {
        if (GetPart(i)->Text() != Texts->at(i))
            return false;
    }
    return true;
}

bool TMNavigationItem::StartsWithNode(const QTreeWidgetItem *Node, bool Exact) const
{
    // A null node turns into an empty list, which matches every path unless Exact is set.
    const QStringList texts = NodePathTexts(Node);
    return StartsWithTexts(&texts, Exact);
}

TMNavigationItem *TMNavigationItem::Copy() const
{
    auto *copy = new TMNavigationItem;
    for (const auto &part : FParts)
        copy->AddPart(part->Text(), part->Data)->HasChildren = part->HasChildren;
    return copy;
}

void TMNavigationItem::UpdateBar()
{
    if (!FBar)
        return;
    // The buttons are rebuilt in part order, which LayoutButtons relies on when it treats the last
    // button as the end of the path.
    FBar->ClearButtons();
    for (const auto &part : FParts) {
        TMNavigationButton *button = FBar->AddButton();
        button->setVisible(true);
        button->SetPart(part.get());
    }
    // The bar shows the image of the last part, or -1 for an empty path.
    FBar->BarImageIndex = GetLastData();
    FBar->Relayout();
}

// --- Buttons ---------------------------------------------------------------------------------

TMNavigationButton::TMNavigationButton(TMNavigationBar *ABar) : QToolButton(ABar), FBar(ABar)
{
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] {
        if (FBar)
            FBar->ButtonClicked(this);
    });
}

TMNavigationButton::~TMNavigationButton()
{
    // The part can outlive its button, for instance when the bar deletes its child widgets, and
    // must not keep a dangling pointer.
    if (FPart && FPart->FButton == this)
        FPart->FButton = nullptr;
}

void TMNavigationButton::SetPart(TMNavigationPart *APart)
{
    // A null part retires the button for good: it leaves its part and the bar's list. The deletion
    // is deferred because this can run inside the button's own click handler.
    if (!APart) {
        if (FPart && FPart->FButton == this)
            FPart->FButton = nullptr;
        FPart = nullptr;
        if (FBar)
            FBar->RemoveButton(this);
        FBar = nullptr;
        hide();
        deleteLater();
        return;
    }
    if (FPart && FPart != APart && FPart->FButton == this)
        FPart->FButton = nullptr;
    FPart = APart;
    APart->FButton = this;
    if (APart->HasChildren) {
        setPopupMode(QToolButton::MenuButtonPopup);
        // All path buttons share the bar's one menu, which PrepareDropdown refills for the button
        // that is opening it.
        setMenu(FBar ? FBar->DropdownMenu() : nullptr);
    } else {
        setMenu(nullptr);
        setPopupMode(QToolButton::DelayedPopup);
    }
    setText(APart->Text());
    setVisible(true);
    if (FBar)
        FBar->FitButton(this);
}

void TMNavigationButton::Dropdown()
{
    if (!FBar || !FBar->PrepareDropdown(this))
        return;
    FBar->DropdownMenu()->popup(mapToGlobal(QPoint(0, height())));
}

void TMNavigationButton::mousePressEvent(QMouseEvent *Event)
{
    // The arrow part of a drop-down button asks the bar before its menu opens.
    if (Event->button() == Qt::LeftButton && IsDropdownStyle()) {
        // The base class would open the shared menu without calling PrepareDropdown, so it could
        // show another button's entries. A press on the arrow is therefore handled here and not
        // passed on.
        QStyleOptionToolButton option;
        initStyleOption(&option);
        const QRect arrow = style()->subControlRect(QStyle::CC_ToolButton, &option,
                                                    QStyle::SC_ToolButtonMenu, this);
        if (arrow.contains(Event->position().toPoint())) {
            Event->accept();
            Dropdown();
            return;
        }
    }
    QToolButton::mousePressEvent(Event);
}

void TMNavigationButton::paintEvent(QPaintEvent *Event)
{
    QToolButton::paintEvent(Event);
    if (!IsRoot)
        return;
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::ButtonText));
    QPolygon triangle;
    // The triangle points left while path buttons are hidden and down otherwise. In a 12 pixel
    // wide button the left one spans x 4 to 7 and the down one 3 to 9, with its tip at 6.
    if (HasHiddenParts) {
        const int x = (width() - 3) / 2 + 3;
        const int y = (height() - 6) / 2;
        triangle << QPoint(x, y) << QPoint(x, y + 6) << QPoint(x - 3, y + 3);
    } else {
        const int x = (width() - 6) / 2;
        const int y = (height() - 3) / 2;
        triangle << QPoint(x, y) << QPoint(x + 6, y) << QPoint(x + 3, y + 3);
    }
    painter.drawPolygon(triangle);
}

// --- Menu entries ----------------------------------------------------------------------------

TMNavigationMenuItem::TMNavigationMenuItem(QObject *AParent) : QAction(AParent)
{
    connect(this, &QAction::triggered, this, &TMNavigationMenuItem::Click);
}

void TMNavigationMenuItem::Click()
{
    // An entry standing for a hidden path button clicks that button, so it takes the same route
    // through ButtonClicked as a visible one.
    if (Button)
        Button->click();
    else if (OnClick)
        OnClick(this);
}

// --- Bar -------------------------------------------------------------------------------------

TMNavigationBar::TMNavigationBar(TMNavigationBox *ABox)
    : QWidget(ABox), FBox(ABox), FMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("NavigationBar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    // The root button stays first in FButtons and has no part; the path buttons start at index 1,
    // and the layout and menu loops count on that.
    auto *root = new TMNavigationButton(this);
    root->IsRoot = true;
    root->resize(ButtonWidth, height());
    root->move(Indent(), 0);
    root->setVisible(true);
    FButtons.append(root);
}

TMNavigationBar::~TMNavigationBar()
{
    // The item may live on, and would otherwise call into the destroyed bar from UpdateBar or its
    // destructor.
    if (FItem)
        FItem->FBar = nullptr;
}

TMNavigationButton *TMNavigationBar::Buttons(int Index) const
{
    return Index >= 0 && Index < ButtonCount() ? FButtons.at(Index) : nullptr;
}

void TMNavigationBar::SetItem(TMNavigationItem *AItem)
{
    if (FItem && FItem != AItem && FItem->FBar == this)
        FItem->FBar = nullptr;
    FItem = AItem;
    if (AItem) {
        // The link has to be set before UpdateBar, which returns at once when the item has no bar.
        AItem->FBar = this;
        AItem->UpdateBar();
        return;
    }
    ClearButtons();
    Relayout();
    update();
}

int TMNavigationBar::GetBarImageIndex() const
{
    // Without an item the default image is shown. An item with no parts shows it only when the
    // root is always shown; -1 paints nothing.
    if (!FItem)
        return DefaultImageIndex;
    if (FItem->GetCount() > 0)
        return BarImageIndex;
    return FAlwaysShowRoot ? DefaultImageIndex : -1;
}

void TMNavigationBar::SetImages(TImageList *Value)
{
    FImages = Value;
    Relayout();
    update();
}

int TMNavigationBar::Indent() const
{
    // Room kept at the left for the image: a 16 pixel image gives 18, no image gives 1.
    return FImages && FImages->Width() > 0 ? FImages->Width() + 2 : 1;
}

void TMNavigationBar::SetAlwaysShowRoot(bool Value)
{
    if (Value == FAlwaysShowRoot)
        return;
    FAlwaysShowRoot = Value;
    Relayout();
}

TMNavigationButton *TMNavigationBar::AddButton()
{
    auto *button = new TMNavigationButton(this);
    button->resize(ButtonWidth, height());
    FButtons.append(button);
    return button;
}

void TMNavigationBar::RemoveButton(TMNavigationButton *Button)
{
    // This only takes the button off the list; SetPart schedules the deletion. The root button is
    // never removed.
    if (Button != RootButton())
        FButtons.removeOne(Button);
}

void TMNavigationBar::ClearButtons()
{
    // SetPart(nullptr) calls RemoveButton, which shortens the list and so ends the loop with just
    // the root left.
    while (FButtons.size() > 1)
        FButtons.last()->SetPart(nullptr);
    RootButton()->show();
}

void TMNavigationBar::FitButton(TMNavigationButton *Button)
{
    if (Button->IsRoot)
        Button->resize(ButtonWidth, height());
    else
        Button->resize(qMax(ButtonWidth, Button->sizeHint().width()), height());
}

void TMNavigationBar::Relayout()
{
    LayoutButtons(rect());
}

void TMNavigationBar::LayoutButtons(const QRect &Rect)
{
    if (FButtons.isEmpty())
        return;
    const int avail = Rect.width();
    const int count = ButtonCount();
    TMNavigationButton *root = RootButton();
    FitButton(root);
    // The last part gets its space first, then earlier ones are added from right to left until one
    // no longer fits. With 200 pixels, an indent of 18, a root of 12 and a last button of 60, 90
    // are used; two buttons of 50 bring that to 190, and a further 40 stays hidden.
    int used = Indent() + root->width();
    int first = -1;
    TMNavigationButton *last = count > 1 ? FButtons.last() : nullptr;
    if (last) {
        last->setVisible(true);
        last->setToolTip(QString());
        // An earlier, narrower layout may have shortened the text, so the full one is restored
        // before measuring.
        last->setText(last->Part() ? last->Part()->Text() : QString());
        FitButton(last);
        used += last->width();
    }
    for (int i = count - 2; i >= 1; --i) {
        TMNavigationButton *button = FButtons.at(i);
        FitButton(button);
        if (used + button->width() > avail)
            break;
        used += button->width();
        button->setVisible(true);
        first = i;
    }
    // first is the leftmost middle button that fitted, or -1 for none. A value above 1 means
    // button 1 is hidden; -1 with more than two buttons means every middle one is.
    root->HasHiddenParts = first > 1 || (first == -1 && count > 2);
    root->setVisible(FAlwaysShowRoot || root->HasHiddenParts);
    root->update();
    if (first == -1) {
        first = count - 1;
        if (last) {
            const QString full = last->Part() ? last->Part()->Text() : QString();
            const QFontMetrics metrics = last->fontMetrics();
            const int excess = Indent() + root->width() + last->width() -
                               metrics.horizontalAdvance(last->text()) +
                               metrics.horizontalAdvance(full) - avail;
            if (excess > 0) {
                const int charWidth = qMax(1, metrics.horizontalAdvance(QStringLiteral("A")));
                // Converts the missing pixels into characters and adds three for the dots. An
                // excess of 25 with an "A" of 8 pixels cuts 4 + 3 = 7, so 20 characters become 13
                // and the dots; a text of 7 or fewer becomes the dots alone. The tooltip then
                // holds the full text.
                const int cut = static_cast<int>(std::ceil(double(excess) / charWidth)) + 3;
                last->setText(full.size() > cut ? full.left(full.size() - cut) + Ellipsis
                                                : Ellipsis);
                last->setToolTip(full);
                FitButton(last);
            }
        }
    }
    // The hidden buttons thus form one run starting at index 1, which PrepareDropdown relies on.
    for (int i = 1; i < first; ++i)
        FButtons.at(i)->setVisible(false);
    PlaceButtons();
}

void TMNavigationBar::PlaceButtons()
{
    int x = Indent();
    for (TMNavigationButton *button : std::as_const(FButtons)) {
        // isHidden reads the button's own flag, so placing also works while the bar itself is not
        // on screen yet; isVisible would be false for every button then.
        if (button->isHidden())
            continue;
        button->setGeometry(x, 0, button->width(), height());
        x += button->width();
    }
}

bool TMNavigationBar::PrepareDropdown(TMNavigationButton *Button)
{
    if (!Button || (!Button->IsRoot && (!Button->Part() || !Button->Part()->HasChildren)))
        return false;
    bool canDropdown = true;
    FMenu->clear();
    if (Button->IsRoot) {
        int added = 0;
        // Lists the hidden path buttons for the root's menu, stopping at the first one shown.
        for (int i = 1; i < ButtonCount(); ++i) {
            TMNavigationButton *hidden = FButtons.at(i);
            if (!hidden->isHidden())
                break;
            auto *entry = new TMNavigationMenuItem(FMenu);
            entry->setText(hidden->Part() ? hidden->Part()->Text() : QString());
            entry->ImageIndex = hidden->Part() ? hidden->Part()->Data : -1;
            entry->Button = hidden;
            FMenu->addAction(entry);
            ++added;
        }
        if (added > 0)
            FMenu->addSeparator();
    }
    // The handler may add entries to the menu or refuse it by clearing canDropdown. It runs inside
    // an update bracket of the box, which has to be closed before the refusal is checked.
    if (OnBeforeDropdownMenu) {
        FBox->BeginUpdate();
        OnBeforeDropdownMenu(Button, canDropdown);
        FBox->EndUpdate();
    }
    if (!canDropdown)
        return false;
    for (QAction *action : FMenu->actions()) {
        auto *entry = qobject_cast<TMNavigationMenuItem *>(action);
        if (!entry)
            continue;
        // Entries that have an owner button but no handler of their own get the bar's. Those for
        // hidden path buttons are made without an owner button and click their button instead.
        if (!entry->OnClick && entry->OwnerButton)
            entry->OnClick = OnDropdownMenuClick;
        if (FImages && entry->ImageIndex >= 0)
            entry->setIcon(FImages->Icon(entry->ImageIndex));
    }
    return true;
}

void TMNavigationBar::ButtonClicked(TMNavigationButton *Button)
{
    if (Button->IsRoot) {
        Button->Dropdown();
        return;
    }
    // The handler can replace the path and so retire this button, which may even be deleted if
    // events are processed meanwhile. The guard detects deletion, and a retired button has no
    // part.
    const QPointer<TMNavigationButton> guard(Button);
    FBox->BeginUpdate();
    if (OnButtonClick)
        OnButtonClick(Button);
    // The owner may have replaced the path while it navigated.
    TMNavigationPart *part = guard ? Button->Part() : nullptr;
    // The path is cut only if the part still belongs to the item on the bar.
    if (part && part->Item() == FItem) {
        TMNavigationItem *item = part->Item();
        // Parts behind the clicked one go, last first, so its index stays the same: clicking B in
        // A\B\C\D deletes indexes 3 and 2 and leaves A\B.
        for (int i = item->GetCount() - 1; i > part->GetIndex(); --i)
            item->DeletePart(i);
        // Deleting the parts removed their buttons, so the remaining ones are laid out again, and
        // the image is taken from the new last part.
        Relayout();
        BarImageIndex = item->GetLastData();
        update();
        FBox->SelectEntryOf(item);
    }
    FBox->EndUpdate();
}

void TMNavigationBar::paintEvent(QPaintEvent *Event)
{
    QWidget::paintEvent(Event);
    const int index = GetBarImageIndex();
    if (index < 0 || !FImages)
        return;
    QPainter painter(this);
    const QRect client = rect();
    // Centres the image in the indent: at 16 pixels wide with an indent of 18, (18 - 16 - 1) / 2 +
    // 1 puts it at x = 1.
    const int x = client.left() + (Indent() - FImages->Width() - 1) / 2 + 1;
    const int y = client.top() + (client.height() - FImages->Height()) / 2;
    FImages->Draw(painter, x, y, index);
}

void TMNavigationBar::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    // The width decides which path buttons fit and whether the last is shortened, and the buttons
    // take their height from the bar.
    Relayout();
}

void TMNavigationBar::mousePressEvent(QMouseEvent *Event)
{
    // A click beside the buttons opens or closes the list of remembered paths.
    if (Event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(Event);
        return;
    }
    Event->accept();
    if (FBox->view()->isVisible())
        FBox->hidePopup();
    else
        FBox->showPopup();
}
