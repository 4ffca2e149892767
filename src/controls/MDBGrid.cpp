#include "controls/MDBGrid.h"

#include "core/helpers.h"
#include "platform/dataset/datalink.h"
#include "platform/dataset/datasetmodel.h"
#include "resources/uistrings.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QStyledItemDelegate>

namespace
{
const QColor NullTextColor(0xC0, 0xC0, 0xC0);
constexpr int IndicatorWidth = 14;

// Runs a dataset operation from a user action: a refused post stays silent (it was shown),
// other errors are shown.
template <typename Action> bool Guarded(Action &&action)
{
    try {
        action();
        return true;
    } catch (const EAbort &) {
        return false;
    } catch (const std::exception &E) {
        ShowError(E);
        return false;
    }
}

qsizetype LineBreakAt(const QString &Text)
{
    for (qsizetype i = 0; i < Text.size(); ++i)
        if (Text[i] == u'\n' || Text[i] == u'\r')
            return i;
    return -1;
}

QString FirstLine(const QString &Text)
{
    const qsizetype end = LineBreakAt(Text);
    return end < 0 ? Text : Text.left(end) + QChar(0x2026);
}

bool IsMultiLine(const QString &Text)
{
    return LineBreakAt(Text) >= 0;
}

// The titles' row measures its titles when they change, not at every layout of the grid (a
// row added or taken lays the grid out anew, and the base class measures every title again
// there).
class TTitleHeader : public QHeaderView
{
public:
    explicit TTitleHeader(QWidget *AParent) : QHeaderView(Qt::Horizontal, AParent)
    {
        setSectionsClickable(true);
        connect(this, &QHeaderView::sectionCountChanged, this, [this] { Forget(); });
    }

    QSize sizeHint() const override
    {
        if (!FHint.isValid())
            FHint = QHeaderView::sizeHint();
        return FHint;
    }

    void setModel(QAbstractItemModel *Model) override
    {
        Forget();
        if (model())
            disconnect(model(), nullptr, this, nullptr);
        QHeaderView::setModel(Model);
        if (!Model)
            return;
        const auto forget = [this] { Forget(); };
        connect(Model, &QAbstractItemModel::headerDataChanged, this, forget);
        connect(Model, &QAbstractItemModel::modelReset, this, forget);
        connect(Model, &QAbstractItemModel::layoutChanged, this, forget);
        connect(Model, &QAbstractItemModel::columnsInserted, this, forget);
        connect(Model, &QAbstractItemModel::columnsRemoved, this, forget);
    }

protected:
    bool event(QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LanguageChange:
        case QEvent::PolishRequest:
        case QEvent::Polish:
            Forget();
            break;
        default:
            break;
        }
        return QHeaderView::event(Event);
    }

private:
    void Forget() { FHint = QSize(); }

    mutable QSize FHint;
};

struct TSyncGuard {
    int &Count;
    explicit TSyncGuard(int &ACount) : Count(ACount) { ++Count; }
    ~TSyncGuard() { --Count; }
};
} // namespace

// ---- TColumn -----------------------------------------------------------------------------------

QString TColumn::Title() const
{
    return FField ? FField->DisplayLabel() : QString();
}

int TColumn::Width() const
{
    return FGrid->columnWidth(FIndex);
}

void TColumn::SetWidth(int Value)
{
    FGrid->setColumnWidth(FIndex, Value);
}

TColumnButtonStyle TColumn::EffectiveButtonStyle() const
{
    if (ButtonStyle == cbsAuto && FField && FField->DataType() == ftBoolean)
        return cbsCheckboxColumn;
    return ButtonStyle;
}

// ---- cells ------------------------------------------------------------------------------------

class TMDBGrid::TDelegate : public QStyledItemDelegate
{
public:
    explicit TDelegate(TMDBGrid *AGrid) : QStyledItemDelegate(AGrid), FGrid(AGrid) {}

    QWidget *OpenEditor() const { return FOpenEditor; }

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override
    {
        QStyleOptionViewItem option = Option;
        initStyleOption(&option, Index);
        QStyle *style = FGrid->style();
        TColumn *column = FGrid->Columns(Index.column());
        TField *field = column ? column->Field() : nullptr;
        const bool isNull = Index.data(TDataSetModel::IsNullRole).toBool();
        const TColumnButtonStyle buttonStyle = column ? column->EffectiveButtonStyle() : cbsAuto;
        if (!field) {
            option.text.clear();
        } else if (isNull) {
            option.text = UIStrings::NullMark();
            option.font.setItalic(true);
            option.palette.setColor(QPalette::Text, NullTextColor);
            option.palette.setColor(QPalette::HighlightedText, NullTextColor);
        } else if (field->IsBlob() && field->IsBinary()) {
            option.text = UIStrings::BlobMark();
        } else if (field->IsBlob()) {
            // Long text shows its first line; the style cuts it to the column.
            option.text = FirstLine(Index.data(Qt::DisplayRole).toString());
        } else if (buttonStyle == cbsCheckboxColumn || buttonStyle == cbsButtonColumn ||
                   buttonStyle == cbsButton) {
            const QString text = option.text;
            option.text.clear();
            style->drawControl(QStyle::CE_ItemViewItem, &option, Painter, FGrid);
            if (buttonStyle == cbsCheckboxColumn)
                DrawCheckBox(Painter, option, Index);
            else
                DrawButton(Painter, option, text);
            DrawColumnCell(Painter, option, column);
            return;
        }
        style->drawControl(QStyle::CE_ItemViewItem, &option, Painter, FGrid);
        DrawColumnCell(Painter, option, column);
    }

    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &Option,
                          const QModelIndex &Index) const override
    {
        TColumn *column = FGrid->Columns(Index.column());
        if (column && column->EffectiveButtonStyle() == cbsCheckboxColumn)
            return nullptr;
        // A line editor would flatten a text of several lines: that one is edited in the
        // page's memo editor.
        TField *field = column ? column->Field() : nullptr;
        if (field && field->IsBlob() && IsMultiLine(Index.data(Qt::EditRole).toString()))
            return nullptr;
        QWidget *editor = QStyledItemDelegate::createEditor(Parent, Option, Index);
        FOpenEditor = editor;
        return editor;
    }

    void destroyEditor(QWidget *Editor, const QModelIndex &Index) const override
    {
        if (FOpenEditor == Editor)
            FOpenEditor = nullptr;
        QStyledItemDelegate::destroyEditor(Editor, Index);
    }

    void setModelData(QWidget *Editor, QAbstractItemModel *Model,
                      const QModelIndex &Index) const override
    {
        // Closing an editor whose text was not changed leaves the record alone.
        const QByteArray name = Editor->metaObject()->userProperty().name();
        const QString text = Editor->property(name.constData()).toString();
        const QVariant original = Index.data(Qt::EditRole);
        if (original.isNull() ? text.isEmpty() : text == original.toString())
            return;
        Model->setData(Index, text, Qt::EditRole);
    }

protected:
    bool editorEvent(QEvent *Event, QAbstractItemModel *Model, const QStyleOptionViewItem &Option,
                     const QModelIndex &Index) override
    {
        TColumn *column = FGrid->Columns(Index.column());
        if (!column || column->EffectiveButtonStyle() != cbsCheckboxColumn ||
            !(FGrid->Options() & dgEditing) || !(Model->flags(Index) & Qt::ItemIsEditable))
            return QStyledItemDelegate::editorEvent(Event, Model, Option, Index);
        bool toggle = false;
        if (Event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            toggle = mouse->button() == Qt::LeftButton &&
                     CheckRect(Option).contains(mouse->position().toPoint());
        } else if (Event->type() == QEvent::KeyPress) {
            toggle = static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Space;
        }
        if (!toggle)
            return false;
        const QVariant value = Index.data(TDataSetModel::ValueRole);
        Model->setData(Index, !(value.isValid() && value.toBool()), Qt::EditRole);
        return true;
    }

private:
    QRect CheckRect(const QStyleOptionViewItem &Option) const
    {
        QStyle *style = FGrid->style();
        const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &Option, FGrid);
        const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &Option, FGrid);
        return QStyle::alignedRect(Option.direction, Qt::AlignCenter, QSize(w, h), Option.rect);
    }

    void DrawCheckBox(QPainter *Painter, const QStyleOptionViewItem &Option,
                      const QModelIndex &Index) const
    {
        QStyleOptionViewItem check = Option;
        check.rect = CheckRect(Option);
        const QVariant value = Index.data(TDataSetModel::ValueRole);
        check.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
        check.state |= value.toBool() ? QStyle::State_On : QStyle::State_Off;
        FGrid->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, Painter,
                                      FGrid);
    }

    void DrawButton(QPainter *Painter, const QStyleOptionViewItem &Option,
                    const QString &Text) const
    {
        QStyleOptionButton button;
        button.rect = Option.rect.adjusted(1, 1, -1, -1);
        button.state = Option.state | QStyle::State_Raised;
        button.text = Text;
        button.palette = Option.palette;
        button.fontMetrics = Option.fontMetrics;
        FGrid->style()->drawControl(QStyle::CE_PushButton, &button, Painter, FGrid);
    }

    void DrawColumnCell(QPainter *Painter, const QStyleOptionViewItem &Option,
                        TColumn *Column) const
    {
        if (FGrid->OnDrawColumnCell && Column)
            FGrid->OnDrawColumnCell(FGrid, *Painter, Option.rect, Column->Index(), Column,
                                    Option.state & QStyle::State_Selected);
    }

    TMDBGrid *FGrid;
    mutable QPointer<QWidget> FOpenEditor;
};

// The indicator column: a mark on the current record (an arrow; I while editing; * while
// inserting). Its width is fixed, so no row's text is ever measured.
class TMDBGrid::TIndicator : public QHeaderView
{
public:
    explicit TIndicator(TMDBGrid *AGrid) : QHeaderView(Qt::Vertical, AGrid), FGrid(AGrid)
    {
        setSectionResizeMode(QHeaderView::Fixed);
        setSectionsClickable(true);
        setHighlightSections(false);
    }

    QSize sizeHint() const override { return QSize(IndicatorWidth, 0); }

protected:
    void paintSection(QPainter *Painter, const QRect &Rect, int LogicalIndex) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = Rect;
        option.section = LogicalIndex;
        option.orientation = Qt::Vertical;
        style()->drawControl(QStyle::CE_HeaderSection, &option, Painter, this);
        TDataSet *ds = FGrid->DataSet();
        if (!ds || LogicalIndex != ds->CurrentDisplayRow())
            return;
        Painter->save();
        Painter->setPen(palette().color(QPalette::ButtonText));
        Painter->setBrush(palette().color(QPalette::ButtonText));
        const QPoint c = Rect.center();
        if (ds->State() == dsInsert) {
            Painter->drawText(Rect, Qt::AlignCenter, QStringLiteral("*"));
        } else if (ds->State() == dsEdit) {
            Painter->drawText(Rect, Qt::AlignCenter, QStringLiteral("I"));
        } else {
            const QPoint arrow[] = {c + QPoint(-3, -4), c + QPoint(2, 0), c + QPoint(-3, 4)};
            Painter->drawPolygon(arrow, 3);
        }
        Painter->restore();
    }

private:
    TMDBGrid *FGrid;
};

// ---- the grid ----------------------------------------------------------------------------------

TMDBGrid::TMDBGrid(QWidget *AParent) : QTableView(AParent), FDataLink(std::make_unique<TDataLink>())
{
    FModel = new TDataSetModel(this);
    FModel->OnError = [](const Exception &E) { ShowError(E); };
    FDelegate = new TDelegate(this);
    setItemDelegate(FDelegate);
    FIndicator = new TIndicator(this);
    setVerticalHeader(FIndicator);
    setHorizontalHeader(new TTitleHeader(this));
    // Every row has the same height: nothing measures rows, however many there are.
    FIndicator->setDefaultSectionSize(fontMetrics().height() + 6);
    FIndicator->setMinimumSectionSize(4);
    // While the model adds or takes rows the view moves its current cell itself; that is no
    // move of the user's. Connected before the view's own handlers, so these run first.
    const auto quiet = [this] { ++FSyncing; };
    const auto loud = [this] { --FSyncing; };
    connect(FModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, quiet);
    connect(FModel, &QAbstractItemModel::rowsRemoved, this, loud);
    connect(FModel, &QAbstractItemModel::rowsAboutToBeInserted, this, quiet);
    connect(FModel, &QAbstractItemModel::rowsInserted, this, loud);
    connect(FModel, &QAbstractItemModel::modelAboutToBeReset, this, quiet);
    connect(FModel, &QAbstractItemModel::modelReset, this, loud);
    setModel(FModel);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    horizontalHeader()->setHighlightSections(false);
    connect(FModel, &QAbstractItemModel::modelReset, this, &TMDBGrid::RebuildColumns);
    SetOptions(FOptions);
    SetGridLineColor(FGridLineColor);

    FSavedDataSetScrolled = FDataLink->OnDataSetScrolled;
    FDataLink->OnDataSetScrolled = [this](int Distance) {
        if (FSavedDataSetScrolled)
            FSavedDataSetScrolled(Distance);
        GridDataSetScrolled();
    };
    FDataLink->OnActiveChange = [this] { SyncAndReport(); };
    FDataLink->OnDataSetChange = [this] { SyncAndReport(); };
    FDataLink->OnLayoutChange = [this] { SyncAndReport(); };
    FDataLink->OnEditingChange = [this] { SyncAndReport(); };
    FDataLink->OnRowInserted = [this](qint64) { SyncAfterRowChange(); };
    FDataLink->OnRowRemoved = [this](qint64) { SyncAfterRowChange(); };
    FDataLink->OnRecordChange = [this](TField *) { FIndicator->viewport()->update(); };
}

TMDBGrid::~TMDBGrid()
{
    // The links must not call back into a half-destroyed grid.
    FDataLink.reset();
}

TDataSource *TMDBGrid::DataSource() const
{
    return FDataLink->DataSource();
}

void TMDBGrid::SetDataSource(TDataSource *Value)
{
    // The model hears the dataset before the grid, so a moved record is fetched by then.
    FModel->SetDataSource(Value);
    FDataLink->SetDataSource(Value);
    SyncAndReport();
}

TDataSet *TMDBGrid::DataSet() const
{
    return FDataLink->Active() ? FDataLink->DataSet() : nullptr;
}

int TMDBGrid::Col() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.column() + FixedCols() : FixedCols();
}

int TMDBGrid::Row() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() + FixedRows() : FixedRows() - 1;
}

void TMDBGrid::SetCol(int Value)
{
    const int column = Value - FixedCols();
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    if (column >= 0 && column < FModel->columnCount() && row < FModel->rowCount())
        setCurrentIndex(FModel->index(row, column));
}

TColumn *TMDBGrid::Columns(int Index) const
{
    return Index >= 0 && Index < ColumnCount() ? FColumns[size_t(Index)].get() : nullptr;
}

TColumn *TMDBGrid::ColumnFromGridColumn(int ACol) const
{
    return Columns(ACol - FixedCols());
}

TField *TMDBGrid::SelectedField() const
{
    TColumn *column = SelectedColumn();
    return column ? column->Field() : nullptr;
}

int TMDBGrid::SelectedIndex() const
{
    TColumn *column = SelectedColumn();
    return column ? column->Index() : -1;
}

void TMDBGrid::SetOptions(TDBGridOptions Value)
{
    FOptions = Value;
    setEditTriggers(Value & dgEditing ? (DoubleClicked | EditKeyPressed | AnyKeyPressed)
                                      : NoEditTriggers);
    horizontalHeader()->setVisible(Value & dgTitles);
    verticalHeader()->setVisible(Value & dgIndicator);
    setShowGrid(Value & (dgColLines | dgRowLines));
}

bool TMDBGrid::EditorMode() const
{
    return FDelegate->OpenEditor() != nullptr;
}

void TMDBGrid::SetEditorMode(bool Value)
{
    if (Value) {
        if (!EditorMode() && currentIndex().isValid())
            edit(currentIndex());
        return;
    }
    if (QWidget *editor = FDelegate->OpenEditor()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QWidget *TMDBGrid::Editor() const
{
    return FDelegate->OpenEditor();
}

void TMDBGrid::SetGridLineColor(const QColor &Value)
{
    // The styles draw table grid lines in the palette's Mid colour.
    FGridLineColor = Value;
    QPalette p = palette();
    p.setColor(QPalette::Mid, Value);
    setPalette(p);
}

TColumn::TColumn(TMDBGrid *AGrid, TField *AField, int AIndex)
    : FGrid(AGrid), FField(AField), FFieldName(AField ? AField->FieldName() : QString()),
      FIndex(AIndex)
{
}

void TMDBGrid::RebuildColumns()
{
    std::vector<std::unique_ptr<TColumn>> old;
    old.swap(FColumns);
    for (int i = 0; i < FModel->columnCount(); ++i) {
        TField *field = FModel->Field(i);
        auto column = std::make_unique<TColumn>(this, field, i);
        for (const auto &previous : old) {
            if (field && previous->FieldName() == field->FieldName())
                column->ButtonStyle = previous->ButtonStyle;
        }
        FColumns.push_back(std::move(column));
    }
    FitLongTextColumns();
}

void TMDBGrid::FitLongTextColumns()
{
    // Long text (a plan line, a note) would show a few letters in a default-width column, and a
    // number of many digits (the largest double) a cut one: such a column gets the width of its
    // longest first line among the rows at hand, within a bound.
    constexpr int SampleRows = 50;
    constexpr int MaxWidth = 480;
    const int rows = std::min(FModel->rowCount(), SampleRows);
    const QFontMetrics metrics(font());
    for (int i = 0; i < FModel->columnCount(); ++i) {
        const TField *field = FModel->Field(i);
        if (!field || !(field->IsNumeric() || (field->IsBlob() && !field->IsBinary())))
            continue;
        int width = horizontalHeader()->sectionSizeHint(i);
        for (int row = 0; row < rows; ++row)
            width = std::max(width, metrics.horizontalAdvance(FirstLine(
                                        FModel->index(row, i).data(Qt::DisplayRole).toString())) +
                                        12);
        setColumnWidth(i, std::min(std::max(width, columnWidth(i)), MaxWidth));
    }
}

void TMDBGrid::DoCellChanged(int ACol, int ARow, bool ForceCol, bool ForceRow)
{
    if (ACol != FLastCol || ForceCol) {
        FLastCol = ACol;
        if (OnColSelectChanged)
            OnColSelectChanged(ColumnFromGridColumn(ACol));
    }
    if (ARow != FLastRow || ForceRow) {
        const int old = FLastRow;
        FLastRow = ARow;
        if (OnRowSelectChanged)
            OnRowSelectChanged(this, old, ARow);
    }
}

void TMDBGrid::SyncCurrentRow()
{
    FIndicator->viewport()->update();
    TDataSet *ds = DataSet();
    if (!ds || FModel->columnCount() == 0)
        return;
    const qint64 row = ds->CurrentDisplayRow();
    if (row < 0 || row >= FModel->rowCount())
        return;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex index = FModel->index(int(row), column);
    if (index != currentIndex()) {
        const TSyncGuard guard(FSyncing);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    scrollTo(index);
}

void TMDBGrid::SyncAndReport()
{
    SyncCurrentRow();
    if (DataSet())
        DoCellChanged(Col(), Row(), false, false);
}

void TMDBGrid::SyncAfterRowChange()
{
    // A row added or taken lays the view out anew, which repaints all of it: the view's
    // scroll by that row meanwhile (a row taken at the end, the new row brought into sight)
    // need not move the shown pixels first, nor each changed cell ask for its own repaint.
    // With the viewport's updates held, the layout runs here once, and letting them go again
    // asks for the one repaint.
    QWidget *area = viewport();
    if (!area->updatesEnabled() || !isVisible()) {
        SyncAndReport();
        return;
    }
    area->setUpdatesEnabled(false);
    const auto release = qScopeGuard([area] { area->setUpdatesEnabled(true); });
    executeDelayedItemsLayout();
    SyncAndReport();
}

void TMDBGrid::GridDataSetScrolled()
{
    // Every move of the record is reported, also when the row number stays the same.
    SyncCurrentRow();
    DoCellChanged(Col(), Row(), false, true);
}

bool TMDBGrid::MoveToRow(int ARow)
{
    TDataSet *ds = DataSet();
    if (!ds)
        return false;
    const bool moved = Guarded([&] {
        // By bookmark: leaving a record being inserted may take its row away first.
        const TBookmark target = ds->DisplayRowBookmark(ARow);
        if (target.IsValid())
            ds->GotoBookmark(target);
    });
    if (!moved)
        SyncCurrentRow();
    return moved;
}

void TMDBGrid::currentChanged(const QModelIndex &Current, const QModelIndex &Previous)
{
    QTableView::currentChanged(Current, Previous);
    FIndicator->viewport()->update();
    if (FSyncing)
        return;
    TDataSet *ds = DataSet();
    if (ds && Current.isValid() && Current.row() != ds->CurrentDisplayRow() &&
        !MoveToRow(Current.row()))
        return;
    if (ds)
        DoCellChanged(Col(), Row(), false, false);
}

QModelIndex TMDBGrid::moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers)
{
    // The first and last records, not just the rows handed to the view so far.
    TDataSet *ds = DataSet();
    if (ds && (Modifiers & Qt::ControlModifier) && (Action == MoveHome || Action == MoveEnd)) {
        Guarded([&] { Action == MoveEnd ? ds->Last() : ds->First(); });
        return currentIndex();
    }
    return QTableView::moveCursor(Action, Modifiers);
}

bool TMDBGrid::edit(const QModelIndex &Index, EditTrigger Trigger, QEvent *Event)
{
    // The view asks at every move of the current cell (a row added or taken moves it too),
    // and prepares a delegate event for it each time; the grid never edits on a move.
    if (Trigger == CurrentChanged && !(editTriggers() & CurrentChanged))
        return false;
    return QTableView::edit(Index, Trigger, Event);
}

void TMDBGrid::OutboundPress()
{
    TDataSet *ds = DataSource() ? DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active())
        return;
    // The editor's text reaches the field when it is hidden (the view hides it already when
    // the press takes its focus). A record with changes is posted; one without, an insert
    // included, is cancelled: a stray click never throws typed values away.
    if (EditorMode())
        SetEditorMode(false);
    if (ds->State() == dsEdit || ds->State() == dsInsert)
        Guarded([&] { ds->CheckBrowseMode(); });
}

void TMDBGrid::mousePressEvent(QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    QModelIndex index = indexAt(pos);
    if (!AllowOutboundEvents) {
        if (!DataSource() || !DataSource()->DataSet())
            return;
        if (!index.isValid()) {
            OutboundPress();
            return;
        }
    } else if (!index.isValid() && FModel->rowCount() > 0 && FModel->columnCount() > 0) {
        // A press beside the cells counts for the nearest cell.
        const int row = rowAt(pos.y()) >= 0 ? rowAt(pos.y()) : FModel->rowCount() - 1;
        const int column = columnAt(pos.x()) >= 0 ? columnAt(pos.x()) : FModel->columnCount() - 1;
        index = FModel->index(row, column);
        if (Event->button() == Qt::LeftButton) {
            setCurrentIndex(index);
            return;
        }
    }
    if (Event->button() == Qt::RightButton) {
        // The view's own handling would move on a right press whatever the setting is.
        TDataSet *ds = DataSet();
        if (!RightClickToSelect || !ds || !index.isValid())
            return;
        if (index.row() != ds->CurrentDisplayRow() && !MoveToRow(index.row()))
            return;
        SetCol(index.column() + FixedCols());
        DoCellChanged(Col(), Row(), false, false);
        setFocus(Qt::MouseFocusReason);
        return;
    }
    QTableView::mousePressEvent(Event);
}

void TMDBGrid::keyPressEvent(QKeyEvent *Event)
{
    // Backspace on the grid itself starts editing the cell with an empty text.
    if (Event->key() == Qt::Key_Backspace && state() != EditingState && (FOptions & dgEditing)) {
        TColumn *column = SelectedColumn();
        const QModelIndex index = currentIndex();
        if (column && column->ButtonStyle == cbsAuto && column->EffectiveButtonStyle() == cbsAuto &&
            index.isValid() && (FModel->flags(index) & Qt::ItemIsEditable)) {
            edit(index);
            if (auto *line = qobject_cast<QLineEdit *>(Editor()))
                line->clear();
            Event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(Event);
}
