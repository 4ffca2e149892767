#include "dbms/postgresql/postgresqldesigntablefrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "dbms/postgresql/postgresqlgrants.h"

#include "controls/MListView.h"
#include "controls/MSynEdit.h"
#include "controls/imagelist.h"
#include "core/basequery.h"
#include "core/commonfuncs.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "dbms/postgresql/postgresqltablerowdata.h"
#include "dbms/postgresql/postgresqltablesql.h"
#include "platform/dataset/field.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/designgridparts.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/mainimages.h"
#include "shell/pages/designtablepage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

static const TPageFrameRegistration<TDesignTablePage, TPostgreSQLDesignTableFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{

using PgDesignerParts::Combo;
using PgDesignerParts::Edit;

constexpr int KeyImage = 21;
constexpr int PrimaryKeyImage = 33;
constexpr int SmallSerialVersion = PostgreSQLTableInfoSQL::SmallSerialVersion;
constexpr int NoOidsVersion = PostgreSQLTableInfoSQL::NoOidsVersion;

const TPrivilegeItems &ColumnPrivilegeItems()
{
    static const TPrivilegeItems items = {
        {UIStrings::PgPrivilegeInsert(), QStringLiteral("INSERT")},
        {UIStrings::PgPrivilegeSelect(), QStringLiteral("SELECT")},
        {UIStrings::PgPrivilegeUpdate(), QStringLiteral("UPDATE")},
        {UIStrings::PgPrivilegeReferences(), QStringLiteral("REFERENCES")}};
    return items;
}

QWidget *Page(QTabWidget *Tabs, const QString &Name, const QString &Caption)
{
    auto *page = new QWidget;
    page->setObjectName(Name);
    Tabs->addTab(page, Caption);
    return page;
}

QCheckBox *Check(QWidget *Parent, const QString &Name, const QString &Caption)
{
    auto *box = new QCheckBox(Caption, Parent);
    box->setObjectName(Name);
    return box;
}

QGroupBox *Panel(QWidget *Parent, const QString &Name, const QString &Caption)
{
    auto *panel = new QGroupBox(Caption, Parent);
    panel->setObjectName(Name);
    return panel;
}

} // namespace

TPostgreSQLDesignTableFrame::TPostgreSQLDesignTableFrame(QWidget *AOwner)
    : TDesignObjectFrame(AOwner), FFixedImages(std::make_unique<TImageList>())
{
    setObjectName(QStringLiteral("TPostgreSQLDesignTableFrame"));
    SetObjectType(ItemType::Table);
    for (int i = 0; i <= KeyImage; ++i)
        FFixedImages->Add(QIcon());
    EnsureIconTheme();
    FFixedImages->Replace(KeyImage, QIcon::fromTheme(QStringLiteral("dialog-password")));

    CreateFieldsTab();
    CreateIndexesTab();
    CreateForeignKeysTab();
    CreateUniquesTab();
    CreateChecksTab();
    CreateRulesTab();
    CreateOptionsTabs();

    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    ForgetListCaches();
    UpdateFieldTypeControls(QString(), false);
    UpdateCommandStates();
}

TPostgreSQLDesignTableFrame::~TPostgreSQLDesignTableFrame() = default;

void TPostgreSQLDesignTableFrame::SetComboText(QComboBox *Box, const QString &Text)
{
    const int index = Box->findText(Text);
    if (index >= 0)
        Box->setCurrentIndex(index);
    else if (Box->isEditable())
        Box->setEditText(Text);
    else
        Box->setCurrentIndex(-1);
}

TMStringGrid *TPostgreSQLDesignTableFrame::CreateGrid(QWidget *Parent, const QString &Name,
                                                      const QStringList &Titles)
{
    TMStringGrid *grid = CreateDesignGrid(Parent, Name, Titles);
    WireGrid(grid);
    return grid;
}

QMenu *TPostgreSQLDesignTableFrame::CreateGridMenu(TMStringGrid *Grid, TMToolBar *ToolBar,
                                                   const QString &Part, QAction *&Copy,
                                                   QAction *&Paste, QAction *&Reset)
{
    const TGridRowMenu menu = CreateGridRowMenu(
        this, Grid, ToolBar, Part, [this, Grid] { GridCopyMenuClick(Grid); },
        [this, Grid] { GridPasteMenuClick(Grid); }, [this, Grid] { GridResetMenuClick(Grid); });
    Copy = menu.Copy;
    Paste = menu.Paste;
    Reset = menu.Reset;
    return menu.Menu;
}

void TPostgreSQLDesignTableFrame::WireGrid(TMStringGrid *Grid)
{
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this, Grid](const QPoint &Pos) { GridContextPopup(Grid, Pos); });
    Grid->installEventFilter(this);
    // Every cell the user changes marks the frame; loading runs while it is not ready.
    connect(Grid, &QTableWidget::itemChanged, this, [this] { Changed(); });
    Grid->OnGridBeforePaste = [this, Grid](QObject *, QString &, TMStringCellData *Data) {
        GridGridBeforePaste(Grid, Data);
    };
}

void TPostgreSQLDesignTableFrame::CreateFieldsTab()
{
    FieldsTab = Page(PageControl, QStringLiteral("FieldsTab"), UIStrings::PgFieldsTab());
    FieldsToolBar = CreateDesignToolBar(FieldsTab, QStringLiteral("FieldsToolBar"));
    AddFieldBtn =
        AddDesignToolButton(FieldsToolBar, QStringLiteral("AddFieldBtn"),
                            UIStrings::PgAddPart(UIStrings::PgFieldWord()), MainImages::NewObject);
    DeleteFieldBtn =
        AddDesignToolButton(FieldsToolBar, QStringLiteral("DeleteFieldBtn"),
                            UIStrings::PgDeletePart(UIStrings::PgFieldWord()), MainImages::Delete);
    FieldsToolBar->addSeparator();
    PrimaryKeyBtn = AddDesignToolButton(FieldsToolBar, QStringLiteral("PrimaryKeyBtn"),
                                        UIStrings::PgPrimaryKey(), PrimaryKeyImage);
    PrimaryKeyBtn->defaultAction()->setCheckable(true);
    connect(AddFieldBtn->defaultAction(), &QAction::triggered, this,
            [this] { AddFieldBtnClick(); });
    connect(DeleteFieldBtn->defaultAction(), &QAction::triggered, this,
            [this] { DeleteFieldBtnClick(); });
    connect(PrimaryKeyBtn->defaultAction(), &QAction::triggered, this,
            [this] { PrimaryKeyBtnClick(); });

    FieldsGrid = CreateGrid(FieldsTab, QStringLiteral("FieldsGrid"),
                            {UIStrings::PgNameColumn(), UIStrings::PgTypeColumn(),
                             UIStrings::PgLengthColumn(), UIStrings::PgDecimalsColumn(),
                             UIStrings::PgAllowNullColumn()});
    FieldsGrid->ColumnFromGridColumn(fcType)->ButtonStyle = cbsPickList;
    FieldsGrid->ColumnFromGridColumn(fcType)->DropDownRows = 16;
    FieldsGrid->ColumnFromGridColumn(fcAllowNull)->ButtonStyle = cbsCheckboxColumn;
    FieldsGrid->SetColWidths(fcName, 160);
    FieldsGrid->SetColWidths(fcType, 180);
    FieldsGrid->SetFixedColsImageList(FFixedImages.get());
    FieldsGrid->OnRowSelectChanged = [this](QObject *, int Old, int New) {
        FieldsGridRowSelectChanged(Old, New);
    };
    FieldsGrid->OnSelectEditor = [this](QObject *, int C, int R, QWidget *&E) {
        FieldsGridSelectEditor(C, R, E);
    };
    FieldsGrid->OnEditorTextChanged = [this](QObject *, int C, int R, const QString &V) {
        FieldsGridEditorTextChanged(C, R, V);
    };
    FieldsGrid->OnFixedCellClick = [this](QObject *, int C, int R) {
        FieldsGridFixedCellClick(C, R);
    };
    FieldsGrid->OnGetFixedColImage = [this](QObject *, int C, int R, int &I, int &N) {
        FieldsGridGetFixedColImage(C, R, I, N);
    };
    FieldsGrid->OnColRowExchanged = [this](QObject *, bool, int, int) {
        FieldsGridColRowExchanged();
    };
    FieldsGrid->OnColRowMoved = [this](QObject *, bool, int, int) { FieldsGridColRowMoved(); };

    FieldPageControl = new QTabWidget(FieldsTab);
    FieldPageControl->setObjectName(QStringLiteral("FieldPageControl"));
    FieldPropertiesTab = Page(FieldPageControl, QStringLiteral("FieldPropertiesTab"),
                              UIStrings::PgFieldProperties());
    auto *form = new QFormLayout(FieldPropertiesTab);
    FieldDefaultComboBox = Combo(FieldPropertiesTab, QStringLiteral("FieldDefaultComboBox"), true);
    FieldDefaultComboBox->addItems(
        {QString(), UIStrings::PgDefaultNull(), UIStrings::PgDefaultEmptyString()});
    FieldCommentEdit = Edit(FieldPropertiesTab, QStringLiteral("FieldCommentEdit"));
    FieldDimensionsEdit = new QSpinBox(FieldPropertiesTab);
    FieldDimensionsEdit->setObjectName(QStringLiteral("FieldDimensionsEdit"));
    FieldDimensionsEdit->setRange(0, 65535);
    FieldTypeSchemaLabel = new QLabel(UIStrings::PgSchemaOfTypeLabel(), FieldPropertiesTab);
    FieldTypeSchemaLabel->setObjectName(QStringLiteral("FieldTypeSchemaLabel"));
    FieldTypeSchemaComboBox =
        Combo(FieldPropertiesTab, QStringLiteral("FieldTypeSchemaComboBox"), false);
    FieldTypeNameLabel = new QLabel(UIStrings::PgTypeNameLabel(), FieldPropertiesTab);
    FieldTypeNameLabel->setObjectName(QStringLiteral("FieldTypeNameLabel"));
    FieldTypeNameComboBox =
        Combo(FieldPropertiesTab, QStringLiteral("FieldTypeNameComboBox"), true);
    form->addRow(UIStrings::PgDefaultLabel(), FieldDefaultComboBox);
    form->addRow(UIStrings::PgCommentLabel(), FieldCommentEdit);
    form->addRow(UIStrings::PgDimensionsLabel(), FieldDimensionsEdit);
    form->addRow(FieldTypeSchemaLabel, FieldTypeSchemaComboBox);
    form->addRow(FieldTypeNameLabel, FieldTypeNameComboBox);
    FieldSecurityTab =
        Page(FieldPageControl, QStringLiteral("FieldSecurityTab"), UIStrings::PgFieldSecurity());
    auto *securityLayout = new QVBoxLayout(FieldSecurityTab);
    securityLayout->setContentsMargins(0, 0, 0, 0);
    FieldPrivilegesFrame = new TPrivilegesFrame(FieldSecurityTab);
    FieldPrivilegesFrame->setObjectName(QStringLiteral("FieldPrivilegesFrame"));
    FieldPrivilegesFrame->SetToolBarVisible(false);
    FieldPrivilegesFrame->SetPrivilegeItems(ColumnPrivilegeItems());
    FieldPrivilegesFrame->SetShowGrantOption(false);
    FieldPrivilegesFrame->OnPrivilegesChange = [this](TPrivilegesFrame *) {
        FieldPrivilegesChange();
    };
    securityLayout->addWidget(FieldPrivilegesFrame);

    connect(FieldDefaultComboBox, &QComboBox::editTextChanged, this,
            [this] { FieldDefaultComboBoxChange(); });
    connect(FieldCommentEdit, &QLineEdit::textChanged, this, [this] { FieldCommentEditChange(); });
    connect(FieldDimensionsEdit, &QSpinBox::valueChanged, this,
            [this] { FieldDimensionsEditChange(); });
    connect(FieldTypeSchemaComboBox, &QComboBox::currentTextChanged, this,
            [this] { FieldTypeSchemaComboBoxChange(); });
    connect(FieldTypeNameComboBox, &QComboBox::editTextChanged, this,
            [this] { FieldTypeNameComboBoxChange(); });

    LayoutGridTab(FieldsTab, FieldsToolBar, FieldsGrid, FieldPageControl);
    FieldsPopupMenu = CreateGridMenu(FieldsGrid, FieldsToolBar, UIStrings::PgFieldWord(),
                                     CopyFieldMenu, PasteFieldMenu, ResetFieldMenu);
}

void TPostgreSQLDesignTableFrame::CreateIndexesTab()
{
    IndexesTab = Page(PageControl, QStringLiteral("IndexesTab"), UIStrings::PgIndexesTab());
    IndexesToolBar = CreateDesignToolBar(IndexesTab, QStringLiteral("IndexesToolBar"));
    AddIndexBtn =
        AddDesignToolButton(IndexesToolBar, QStringLiteral("AddIndexBtn"),
                            UIStrings::PgAddPart(UIStrings::PgIndexWord()), MainImages::NewObject);
    DeleteIndexBtn =
        AddDesignToolButton(IndexesToolBar, QStringLiteral("DeleteIndexBtn"),
                            UIStrings::PgDeletePart(UIStrings::PgIndexWord()), MainImages::Delete);
    connect(AddIndexBtn->defaultAction(), &QAction::triggered, this,
            [this] { AddIndexBtnClick(); });
    connect(DeleteIndexBtn->defaultAction(), &QAction::triggered, this,
            [this] { DeleteIndexBtnClick(); });
    IndexesGrid = CreateGrid(IndexesTab, QStringLiteral("IndexesGrid"),
                             {UIStrings::PgNameColumn(), UIStrings::PgFieldsColumn(),
                              UIStrings::PgMethodColumn(), UIStrings::PgUniqueColumn(),
                              UIStrings::PgClusteredColumn()});
    IndexesGrid->SetChecksListColumn(icFields, true);
    IndexesGrid->ColumnFromGridColumn(icMethod)->ButtonStyle = cbsPickList;
    IndexesGrid->ColumnFromGridColumn(icMethod)->PickList = {
        QString(), QStringLiteral("btree"), QStringLiteral("hash"), QStringLiteral("gist"),
        QStringLiteral("gin")};
    IndexesGrid->ColumnFromGridColumn(icUnique)->ButtonStyle = cbsCheckboxColumn;
    IndexesGrid->ColumnFromGridColumn(icClustered)->ButtonStyle = cbsCheckboxColumn;
    IndexesGrid->SetColWidths(icName, 160);
    IndexesGrid->SetColWidths(icFields, 200);
    IndexesGrid->OnRowSelectChanged = [this](QObject *, int Old, int New) {
        IndexesGridRowSelectChanged(Old, New);
    };
    IndexesGrid->OnSelectEditor = [this](QObject *, int C, int R, QWidget *&E) {
        IndexesGridSelectEditor(C, R, E);
    };
    IndexesGrid->OnEditorTextChanged = [this](QObject *, int C, int R, const QString &V) {
        IndexesGridEditorTextChanged(C, R, V);
    };
    IndexesGrid->OnSelectCell = [this](QObject *, int C, int R, bool &) {
        IndexesGridSelectCell(C, R);
    };

    IndexPropertiesPanel =
        Panel(IndexesTab, QStringLiteral("IndexPropertiesPanel"), UIStrings::PgIndexProperties());
    auto *form = new QFormLayout(IndexPropertiesPanel);
    IndexTablespaceComboBox =
        Combo(IndexPropertiesPanel, QStringLiteral("IndexTablespaceComboBox"), true);
    IndexConditionEdit = Edit(IndexPropertiesPanel, QStringLiteral("IndexConditionEdit"));
    IndexCommentEdit = Edit(IndexPropertiesPanel, QStringLiteral("IndexCommentEdit"));
    form->addRow(UIStrings::PgTablespaceLabel(), IndexTablespaceComboBox);
    form->addRow(UIStrings::PgConditionLabel(), IndexConditionEdit);
    form->addRow(UIStrings::PgCommentLabel(), IndexCommentEdit);
    connect(IndexTablespaceComboBox, &QComboBox::editTextChanged, this,
            [this] { IndexTablespaceComboBoxChange(); });
    connect(IndexConditionEdit, &QLineEdit::textChanged, this,
            [this] { IndexConditionEditChange(); });
    connect(IndexCommentEdit, &QLineEdit::textChanged, this, [this] { IndexCommentEditChange(); });
    LayoutGridTab(IndexesTab, IndexesToolBar, IndexesGrid, IndexPropertiesPanel);
    IndexesPopupMenu = CreateGridMenu(IndexesGrid, IndexesToolBar, UIStrings::PgIndexWord(),
                                      CopyIndexMenu, PasteIndexMenu, ResetIndexMenu);
}

void TPostgreSQLDesignTableFrame::CreateForeignKeysTab()
{
    ForeignKeysTab =
        Page(PageControl, QStringLiteral("ForeignKeysTab"), UIStrings::PgForeignKeysTab());
    ForeignKeysToolBar = CreateDesignToolBar(ForeignKeysTab, QStringLiteral("ForeignKeysToolBar"));
    AddForeignKeyBtn = AddDesignToolButton(ForeignKeysToolBar, QStringLiteral("AddForeignKeyBtn"),
                                           UIStrings::PgAddPart(UIStrings::PgForeignKeyWord()),
                                           MainImages::NewObject);
    DeleteForeignKeyBtn = AddDesignToolButton(
        ForeignKeysToolBar, QStringLiteral("DeleteForeignKeyBtn"),
        UIStrings::PgDeletePart(UIStrings::PgForeignKeyWord()), MainImages::Delete);
    connect(AddForeignKeyBtn->defaultAction(), &QAction::triggered, this,
            [this] { AddForeignKeyBtnClick(); });
    connect(DeleteForeignKeyBtn->defaultAction(), &QAction::triggered, this,
            [this] { DeleteForeignKeyBtnClick(); });
    ForeignKeysGrid = CreateGrid(ForeignKeysTab, QStringLiteral("ForeignKeysGrid"),
                                 {UIStrings::PgNameColumn(), UIStrings::PgFieldsColumn(),
                                  UIStrings::PgRefSchemaColumn(), UIStrings::PgRefTableColumn(),
                                  UIStrings::PgRefFieldsColumn(), UIStrings::PgOnDeleteColumn(),
                                  UIStrings::PgOnUpdateColumn()});
    ForeignKeysGrid->SetChecksListColumn(kcFields, true);
    ForeignKeysGrid->SetChecksListColumn(kcRefFields, true);
    const QStringList actions = {QString(),
                                 QStringLiteral("RESTRICT"),
                                 QStringLiteral("CASCADE"),
                                 QStringLiteral("SET NULL"),
                                 QStringLiteral("NO ACTION"),
                                 QStringLiteral("SET DEFAULT")};
    for (const int col : {int(kcRefSchema), int(kcRefTable), int(kcOnDelete), int(kcOnUpdate)})
        ForeignKeysGrid->ColumnFromGridColumn(col)->ButtonStyle = cbsPickList;
    ForeignKeysGrid->ColumnFromGridColumn(kcOnDelete)->PickList = actions;
    ForeignKeysGrid->ColumnFromGridColumn(kcOnUpdate)->PickList = actions;
    ForeignKeysGrid->SetColWidths(kcName, 140);
    ForeignKeysGrid->OnRowSelectChanged = [this](QObject *, int Old, int New) {
        ForeignKeysGridRowSelectChanged(Old, New);
    };
    ForeignKeysGrid->OnSelectEditor = [this](QObject *, int C, int R, QWidget *&E) {
        ForeignKeysGridSelectEditor(C, R, E);
    };
    ForeignKeysGrid->OnEditorTextChanged = [this](QObject *, int C, int R, const QString &V) {
        ForeignKeysGridEditorTextChanged(C, R, V);
    };
    ForeignKeysGrid->OnSelectCell = [this](QObject *, int C, int R, bool &) {
        ForeignKeysGridSelectCell(C, R);
    };

    ForeignKeyPropertiesPanel = Panel(ForeignKeysTab, QStringLiteral("ForeignKeyPropertiesPanel"),
                                      UIStrings::PgForeignKeyProperties());
    auto *form = new QFormLayout(ForeignKeyPropertiesPanel);
    ForeignKeyDeferrableCheckBox =
        Check(ForeignKeyPropertiesPanel, QStringLiteral("ForeignKeyDeferrableCheckBox"),
              UIStrings::PgDeferrable());
    ForeignKeyDeferredCheckBox =
        Check(ForeignKeyPropertiesPanel, QStringLiteral("ForeignKeyDeferredCheckBox"),
              UIStrings::PgDeferred());
    ForeignKeyMatchFullCheckBox =
        Check(ForeignKeyPropertiesPanel, QStringLiteral("ForeignKeyMatchFullCheckBox"),
              UIStrings::PgMatchFull());
    ForeignKeyNotValidCheckBox =
        Check(ForeignKeyPropertiesPanel, QStringLiteral("ForeignKeyNotValidCheckBox"),
              UIStrings::PgNotValid());
    ForeignKeyMatchFullCheckBox->setVisible(false);
    ForeignKeyNotValidCheckBox->setVisible(false);
    ForeignKeyCommentEdit =
        Edit(ForeignKeyPropertiesPanel, QStringLiteral("ForeignKeyCommentEdit"));
    form->addRow(ForeignKeyDeferrableCheckBox);
    form->addRow(ForeignKeyDeferredCheckBox);
    form->addRow(ForeignKeyMatchFullCheckBox);
    form->addRow(ForeignKeyNotValidCheckBox);
    form->addRow(UIStrings::PgCommentLabel(), ForeignKeyCommentEdit);
    connect(ForeignKeyDeferrableCheckBox, &QCheckBox::toggled, this,
            [this] { ForeignKeyDeferrableCheckBoxChange(); });
    connect(ForeignKeyDeferredCheckBox, &QCheckBox::toggled, this,
            [this] { ForeignKeyDeferredCheckBoxChange(); });
    connect(ForeignKeyMatchFullCheckBox, &QCheckBox::toggled, this,
            [this] { ForeignKeyMatchFullCheckBoxChange(); });
    connect(ForeignKeyNotValidCheckBox, &QCheckBox::toggled, this,
            [this] { ForeignKeyNotValidCheckBoxChange(); });
    connect(ForeignKeyCommentEdit, &QLineEdit::textChanged, this,
            [this] { ForeignKeyCommentEditChange(); });
    LayoutGridTab(ForeignKeysTab, ForeignKeysToolBar, ForeignKeysGrid, ForeignKeyPropertiesPanel);
    ForeignKeysPopupMenu =
        CreateGridMenu(ForeignKeysGrid, ForeignKeysToolBar, UIStrings::PgForeignKeyWord(),
                       CopyForeignKeyMenu, PasteForeignKeyMenu, ResetForeignKeyMenu);
}

void TPostgreSQLDesignTableFrame::CreateUniquesTab()
{
    UniquesTab = Page(PageControl, QStringLiteral("UniquesTab"), UIStrings::PgUniquesTab());
    UniquesToolBar = CreateDesignToolBar(UniquesTab, QStringLiteral("UniquesToolBar"));
    AddUniqueBtn =
        AddDesignToolButton(UniquesToolBar, QStringLiteral("AddUniqueBtn"),
                            UIStrings::PgAddPart(UIStrings::PgUniqueWord()), MainImages::NewObject);
    DeleteUniqueBtn =
        AddDesignToolButton(UniquesToolBar, QStringLiteral("DeleteUniqueBtn"),
                            UIStrings::PgDeletePart(UIStrings::PgUniqueWord()), MainImages::Delete);
    connect(AddUniqueBtn->defaultAction(), &QAction::triggered, this,
            [this] { AddUniqueBtnClick(); });
    connect(DeleteUniqueBtn->defaultAction(), &QAction::triggered, this,
            [this] { DeleteUniqueBtnClick(); });
    UniquesGrid = CreateGrid(UniquesTab, QStringLiteral("UniquesGrid"),
                             {UIStrings::PgNameColumn(), UIStrings::PgFieldsColumn()});
    UniquesGrid->SetChecksListColumn(ucFields, true);
    UniquesGrid->SetColWidths(ucName, 160);
    UniquesGrid->SetColWidths(ucFields, 240);
    UniquesGrid->OnRowSelectChanged = [this](QObject *, int Old, int New) {
        UniquesGridRowSelectChanged(Old, New);
    };
    UniquesGrid->OnSelectEditor = [this](QObject *, int C, int R, QWidget *&E) {
        UniquesGridSelectEditor(C, R, E);
    };
    UniquesGrid->OnEditorTextChanged = [this](QObject *, int C, int R, const QString &V) {
        UniquesGridEditorTextChanged(C, R, V);
    };
    UniquesGrid->OnSelectCell = [this](QObject *, int C, int R, bool &) {
        UniquesGridSelectCell(C, R);
    };

    UniquePropertiesPanel =
        Panel(UniquesTab, QStringLiteral("UniquePropertiesPanel"), UIStrings::PgUniqueProperties());
    auto *form = new QFormLayout(UniquePropertiesPanel);
    UniqueTablespaceComboBox =
        Combo(UniquePropertiesPanel, QStringLiteral("UniqueTablespaceComboBox"), true);
    UniqueFillFactorEdit = Edit(UniquePropertiesPanel, QStringLiteral("UniqueFillFactorEdit"));
    UniqueDeferrableCheckBox =
        Check(UniquePropertiesPanel, QStringLiteral("UniqueDeferrableCheckBox"),
              UIStrings::PgDeferrable());
    UniqueDeferredCheckBox = Check(UniquePropertiesPanel, QStringLiteral("UniqueDeferredCheckBox"),
                                   UIStrings::PgDeferred());
    UniqueCommentEdit = Edit(UniquePropertiesPanel, QStringLiteral("UniqueCommentEdit"));
    form->addRow(UIStrings::PgTablespaceLabel(), UniqueTablespaceComboBox);
    form->addRow(UIStrings::PgFillFactorLabel(), UniqueFillFactorEdit);
    form->addRow(UniqueDeferrableCheckBox);
    form->addRow(UniqueDeferredCheckBox);
    form->addRow(UIStrings::PgCommentLabel(), UniqueCommentEdit);
    connect(UniqueTablespaceComboBox, &QComboBox::editTextChanged, this,
            [this] { UniqueTablespaceComboBoxChange(); });
    connect(UniqueFillFactorEdit, &QLineEdit::textChanged, this,
            [this] { UniqueFillFactorEditChange(); });
    connect(UniqueDeferrableCheckBox, &QCheckBox::toggled, this,
            [this] { UniqueDeferrableCheckBoxChange(); });
    connect(UniqueDeferredCheckBox, &QCheckBox::toggled, this,
            [this] { UniqueDeferredCheckBoxChange(); });
    connect(UniqueCommentEdit, &QLineEdit::textChanged, this,
            [this] { UniqueCommentEditChange(); });
    LayoutGridTab(UniquesTab, UniquesToolBar, UniquesGrid, UniquePropertiesPanel);
    UniquesPopupMenu = CreateGridMenu(UniquesGrid, UniquesToolBar, UIStrings::PgUniqueWord(),
                                      CopyUniqueMenu, PasteUniqueMenu, ResetUniqueMenu);
}

void TPostgreSQLDesignTableFrame::CreateChecksTab()
{
    ChecksTab = Page(PageControl, QStringLiteral("ChecksTab"), UIStrings::PgChecksTab());
    ChecksToolBar = CreateDesignToolBar(ChecksTab, QStringLiteral("ChecksToolBar"));
    AddCheckBtn =
        AddDesignToolButton(ChecksToolBar, QStringLiteral("AddCheckBtn"),
                            UIStrings::PgAddPart(UIStrings::PgCheckWord()), MainImages::NewObject);
    DeleteCheckBtn =
        AddDesignToolButton(ChecksToolBar, QStringLiteral("DeleteCheckBtn"),
                            UIStrings::PgDeletePart(UIStrings::PgCheckWord()), MainImages::Delete);
    connect(AddCheckBtn->defaultAction(), &QAction::triggered, this,
            [this] { AddCheckBtnClick(); });
    connect(DeleteCheckBtn->defaultAction(), &QAction::triggered, this,
            [this] { DeleteCheckBtnClick(); });
    ChecksGrid = CreateGrid(ChecksTab, QStringLiteral("ChecksGrid"),
                            {UIStrings::PgNameColumn(), UIStrings::PgCheckColumn()});
    ChecksGrid->SetColWidths(ccName, 160);
    ChecksGrid->SetColWidths(ccCheck, 320);
    ChecksGrid->OnRowSelectChanged = [this](QObject *, int Old, int New) {
        ChecksGridRowSelectChanged(Old, New);
    };
    CheckPropertiesPanel =
        Panel(ChecksTab, QStringLiteral("CheckPropertiesPanel"), UIStrings::PgCheckProperties());
    auto *form = new QFormLayout(CheckPropertiesPanel);
    CheckCommentEdit = Edit(CheckPropertiesPanel, QStringLiteral("CheckCommentEdit"));
    form->addRow(UIStrings::PgCommentLabel(), CheckCommentEdit);
    connect(CheckCommentEdit, &QLineEdit::textChanged, this, [this] { CheckCommentEditChange(); });
    LayoutGridTab(ChecksTab, ChecksToolBar, ChecksGrid, CheckPropertiesPanel);
    ChecksPopupMenu = CreateGridMenu(ChecksGrid, ChecksToolBar, UIStrings::PgCheckWord(),
                                     CopyCheckMenu, PasteCheckMenu, ResetCheckMenu);
}

void TPostgreSQLDesignTableFrame::CreateRulesTab()
{
    RulesTab = Page(PageControl, QStringLiteral("RulesTab"), UIStrings::PgRulesTab());
    RulesToolBar = CreateDesignToolBar(RulesTab, QStringLiteral("RulesToolBar"));
    AddRuleBtn =
        AddDesignToolButton(RulesToolBar, QStringLiteral("AddRuleBtn"),
                            UIStrings::PgAddPart(UIStrings::PgRuleWord()), MainImages::NewObject);
    DeleteRuleBtn =
        AddDesignToolButton(RulesToolBar, QStringLiteral("DeleteRuleBtn"),
                            UIStrings::PgDeletePart(UIStrings::PgRuleWord()), MainImages::Delete);
    connect(AddRuleBtn->defaultAction(), &QAction::triggered, this, [this] { AddRuleBtnClick(); });
    connect(DeleteRuleBtn->defaultAction(), &QAction::triggered, this,
            [this] { DeleteRuleBtnClick(); });
    RulesGrid = CreateGrid(
        RulesTab, QStringLiteral("RulesGrid"),
        {UIStrings::PgNameColumn(), UIStrings::PgEventColumn(), UIStrings::PgInsteadColumn()});
    RulesGrid->ColumnFromGridColumn(rcEvent)->ButtonStyle = cbsPickList;
    RulesGrid->ColumnFromGridColumn(rcEvent)->PickList = {
        QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
        QStringLiteral("DELETE")};
    RulesGrid->ColumnFromGridColumn(rcInstead)->ButtonStyle = cbsCheckboxColumn;
    RulesGrid->SetColWidths(rcName, 160);
    RulesGrid->OnRowSelectChanged = [this](QObject *, int Old, int New) {
        RulesGridRowSelectChanged(Old, New);
    };
    RulePropertiesPanel =
        Panel(RulesTab, QStringLiteral("RulePropertiesPanel"), UIStrings::PgRuleProperties());
    auto *form = new QFormLayout(RulePropertiesPanel);
    RuleConditionEdit = Edit(RulePropertiesPanel, QStringLiteral("RuleConditionEdit"));
    RuleDefinitionEdit = new QPlainTextEdit(RulePropertiesPanel);
    RuleDefinitionEdit->setObjectName(QStringLiteral("RuleDefinitionEdit"));
    RuleDefinitionEdit->setTabChangesFocus(true);
    RuleCommentEdit = Edit(RulePropertiesPanel, QStringLiteral("RuleCommentEdit"));
    form->addRow(UIStrings::PgConditionLabel(), RuleConditionEdit);
    form->addRow(UIStrings::PgDefinitionLabel(), RuleDefinitionEdit);
    form->addRow(UIStrings::PgCommentLabel(), RuleCommentEdit);
    connect(RuleConditionEdit, &QLineEdit::textChanged, this,
            [this] { RuleConditionEditChange(); });
    connect(RuleDefinitionEdit, &QPlainTextEdit::textChanged, this,
            [this] { RuleDefinitionEditChange(); });
    connect(RuleCommentEdit, &QLineEdit::textChanged, this, [this] { RuleCommentEditChange(); });
    LayoutGridTab(RulesTab, RulesToolBar, RulesGrid, RulePropertiesPanel);
    RulesPopupMenu = CreateGridMenu(RulesGrid, RulesToolBar, UIStrings::PgRuleWord(), CopyRuleMenu,
                                    PasteRuleMenu, ResetRuleMenu);
}

void TPostgreSQLDesignTableFrame::CreateOptionsTabs()
{
    OptionsTab = Page(PageControl, QStringLiteral("OptionsTab"), UIStrings::PgOptionsTab());
    auto *form = new QFormLayout(OptionsTab);
    OwnerComboBox = Combo(OptionsTab, QStringLiteral("OwnerComboBox"), true);
    TablespaceComboBox = Combo(OptionsTab, QStringLiteral("TablespaceComboBox"), true);
    HasOidsCheckBox = Check(OptionsTab, QStringLiteral("HasOidsCheckBox"), UIStrings::PgHasOids());
    PrimaryKeyNameEdit = Edit(OptionsTab, QStringLiteral("PrimaryKeyNameEdit"));
    form->addRow(UIStrings::PgOwnerLabel(), OwnerComboBox);
    form->addRow(UIStrings::PgTablespaceLabel(), TablespaceComboBox);
    form->addRow(HasOidsCheckBox);
    form->addRow(UIStrings::PgPrimaryKeyNameLabel(), PrimaryKeyNameEdit);
    connect(OwnerComboBox, &QComboBox::editTextChanged, this, [this] { OwnerComboBoxChange(); });
    connect(TablespaceComboBox, &QComboBox::editTextChanged, this,
            [this] { OwnerComboBoxChange(); });
    connect(HasOidsCheckBox, &QCheckBox::toggled, this, [this] { OwnerComboBoxChange(); });
    connect(PrimaryKeyNameEdit, &QLineEdit::textChanged, this, [this] { OwnerComboBoxChange(); });

    CommentTab = Page(PageControl, QStringLiteral("CommentTab"), UIStrings::PgCommentTab());
    auto *commentLayout = new QVBoxLayout(CommentTab);
    commentLayout->setContentsMargins(0, 0, 0, 0);
    CommentFrame = new TCommentFrame(CommentTab);
    CommentFrame->setObjectName(QStringLiteral("CommentFrame"));
    commentLayout->addWidget(CommentFrame);
    connect(CommentFrame->CommentEdit, &QPlainTextEdit::textChanged, this,
            [this] { OwnerComboBoxChange(); });

    SecurityTab = Page(PageControl, QStringLiteral("SecurityTab"), UIStrings::PgSecurityTab());
    auto *securityLayout = new QVBoxLayout(SecurityTab);
    securityLayout->setContentsMargins(0, 0, 0, 0);
    TablePrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    TablePrivilegesFrame->setObjectName(QStringLiteral("TablePrivilegesFrame"));
    TablePrivilegesFrame->SetPrivilegeItems(PostgreSQLRelationPrivilegeItems());
    TablePrivilegesFrame->OnPrivilegesChange = [this](TPrivilegesFrame *) { Changed(); };
    securityLayout->addWidget(TablePrivilegesFrame);

    SQLPreviewTab =
        Page(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::PgSQLPreviewTab());
    auto *previewLayout = new QVBoxLayout(SQLPreviewTab);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    SQLPreviewFrame = CreatePreviewFrame(SQLPreviewTab, QStringLiteral("SQLPreviewFrame"), 8);
    SQLPreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    previewLayout->addWidget(SQLPreviewFrame);
}

QList<TMStringGrid *> TPostgreSQLDesignTableFrame::Grids() const
{
    return {FieldsGrid, IndexesGrid, ForeignKeysGrid, UniquesGrid, ChecksGrid, RulesGrid};
}

void TPostgreSQLDesignTableFrame::Changed()
{
    if (Ready)
        SetModified(true);
}

void TPostgreSQLDesignTableFrame::SetIsNew(bool Value)
{
    TDesignObjectFrame::SetIsNew(Value);
    // A new table has nothing to compare with: no cell is painted as changed.
    for (TMStringGrid *grid : Grids()) {
        grid->UseCellModified = !Value;
        grid->viewport()->update();
    }
    TablePrivilegesFrame->SetUseCellModified(!Value);
}

void TPostgreSQLDesignTableFrame::SetModified(bool Value)
{
    TDesignObjectFrame::SetModified(Value);
    if (!Ready)
        return;
    SetDesignPartsModified(Grids(), {TablePrivilegesFrame, FieldPrivilegesFrame}, Value);
    UpdateCommandStates();
}

bool TPostgreSQLDesignTableFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() ||
           DesignPartsModified(Grids(), {TablePrivilegesFrame, FieldPrivilegesFrame});
}

void TPostgreSQLDesignTableFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(SQLPreviewFrame->SynEdit);
}

void TPostgreSQLDesignTableFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == SQLPreviewTab)
        SQLPreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

void TPostgreSQLDesignTableFrame::ForgetListCaches()
{
    RefTablesListed = RefFieldsListed = TypeNamesListed = false;
    RefTablesSchema.clear();
    RefFieldsSchema.clear();
    RefFieldsTable.clear();
    TypeNamesSchema.clear();
    FRefEditRow = -1;
}

void TPostgreSQLDesignTableFrame::FillPickLists()
{
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        throw Exception(UIStrings::NoConnectionToSave());
    const int version = Connection->ServerVersionNumber();

    query->ListTypes(QStringLiteral("pg_catalog"), QStringLiteral("t.typtype = 'b'"), true);
    QStringList types = QStringList{QString()} + ListedNames(query);
    types << QStringLiteral("serial") << QStringLiteral("bigserial");
    if (version >= SmallSerialVersion)
        types << QStringLiteral("smallserial");
    types << UIStrings::PgObjectTypes();
    FieldsGrid->ColumnFromGridColumn(fcType)->PickList = types;

    query->ListUsers(QString());
    const QStringList users = ListedNames(query);
    OwnerComboBox->clear();
    OwnerComboBox->addItems(QStringList{QString()} + users);
    query->ListGroups(QString());
    const QStringList groups = QStringList{QStringLiteral("public")} + ListedNames(query);
    for (TPrivilegesFrame *frame : {TablePrivilegesFrame, FieldPrivilegesFrame}) {
        frame->AddGrantees(users, true, ItemTypeImageIndex(ItemType::User));
        frame->AddGroups(groups, false);
        if (QTreeWidgetItem *first = frame->UsersListView->topLevelItem(0)) {
            frame->UsersListView->setCurrentItem(first);
            frame->UsersListViewSelectItem();
        }
    }

    query->ListSchemas(false, QString());
    ForeignKeysGrid->ColumnFromGridColumn(kcRefSchema)->PickList = ListedNames(query);
    query->ListSchemas(true, QString());
    FieldTypeSchemaComboBox->clear();
    FieldTypeSchemaComboBox->addItems(QStringList{QString()} + ListedNames(query));
    query->ListTablespaces();
    const QStringList tablespaces = QStringList{QString()} + ListedNames(query);
    for (QComboBox *box : {TablespaceComboBox, IndexTablespaceComboBox, UniqueTablespaceComboBox}) {
        box->clear();
        box->addItems(tablespaces);
    }
    // Tables have no OIDs from 12 on.
    HasOidsCheckBox->setEnabled(version < NoOidsVersion);
}

bool TPostgreSQLDesignTableFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    return OpenObject([this] { FillPickLists(); },
                      [this] {
                          ClearPostgreSQLTableInfo(LoadedInfo);
                          HasOidsCheckBox->setChecked(HasOidsCheckBox->isEnabled());
                          UpdateFieldTypeControls(QString(), false);
                      },
                      [this] { return LoadTable(); });
}

void TPostgreSQLDesignTableFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadTable())
        throw EAbort();
}

bool TPostgreSQLDesignTableFrame::LoadTable()
{
    Ready = false;
    BeginWait();
    ForgetListCaches();
    if (!LoadPostgreSQLTableInfo(Connection, Schema, GetObjectName(), LoadedInfo)) {
        EndWait();
        return false;
    }
    const TPostgreSQLTableInfo &info = LoadedInfo;
    SetComboText(OwnerComboBox, info.Owner);
    SetComboText(TablespaceComboBox, info.Tablespace);
    HasOidsCheckBox->setChecked(info.HasOids);
    PrimaryKeyNameEdit->setText(info.PrimaryKeyName);
    CommentFrame->CommentEdit->setPlainText(info.Comment);

    for (TMStringGrid *grid : Grids())
        grid->ClearRows();

    FieldsGrid->SetRowCount(1 + info.Fields.size());
    for (int i = 0; i < info.Fields.size(); ++i) {
        const TPostgreSQLFieldInfo &f = info.Fields.at(i);
        const int r = i + 1;
        FieldsGrid->SetCells(fcName, r, f.Name);
        FieldsGrid->SetCells(fcType, r, f.UserType ? UIStrings::PgObjectTypes() : f.DataType);
        FieldsGrid->SetCells(fcLength, r, f.Length);
        FieldsGrid->SetCells(fcDecimals, r, f.Decimals);
        FieldsGrid->SetCells(fcAllowNull, r, GridFlag(f.AllowNull));
        auto *data = new TPostgreSQLFieldData(f.Name);
        data->OriginalIndex = i;
        if (f.DefaultValue.HasDefault)
            data->DefaultText = f.DefaultValue.Value.isEmpty() ? UIStrings::PgDefaultEmptyString()
                                                               : f.DefaultValue.Value;
        if (const QString clause = PostgreSQLGeneratedClause(f); !clause.isEmpty())
            data->DefaultText = clause;
        data->Inherited = f.Inherited;
        data->Comment = f.Comment;
        data->Dimensions = f.Dimensions;
        data->PrimaryKey = f.PrimaryKey;
        data->PrimaryKeyPosition = f.PrimaryKeyPosition;
        data->Privileges = f.Privileges;
        if (f.UserType) {
            data->TypeSchema = f.TypeSchema;
            data->TypeName = f.DataType;
        }
        FieldsGrid->SetCellData(fcName, r, data);
    }

    IndexesGrid->SetRowCount(1 + info.Indexes.size());
    for (int i = 0; i < info.Indexes.size(); ++i) {
        const TPostgreSQLIndexInfo &x = info.Indexes.at(i);
        const int r = i + 1;
        IndexesGrid->SetCells(icName, r, x.Name);
        IndexesGrid->SetCells(icFields, r, x.Columns.join(QStringLiteral(", ")));
        IndexesGrid->SetCells(icMethod, r, x.Method);
        IndexesGrid->SetCells(icUnique, r, GridFlag(x.Unique));
        IndexesGrid->SetCells(icClustered, r, GridFlag(x.Clustered));
        auto *data = new TPostgreSQLIndexData(x.Name);
        data->Columns = x.Columns;
        data->KeyTexts = x.KeyTexts;
        data->Options = x.Options;
        data->Tablespace = x.Tablespace;
        data->Where = x.Where;
        data->Comment = x.Comment;
        IndexesGrid->SetCellData(icName, r, data);
    }

    ForeignKeysGrid->SetRowCount(1 + info.ForeignKeys.size());
    for (int i = 0; i < info.ForeignKeys.size(); ++i) {
        const TPostgreSQLForeignKeyInfo &k = info.ForeignKeys.at(i);
        const int r = i + 1;
        ForeignKeysGrid->SetCells(kcName, r, k.Name);
        ForeignKeysGrid->SetCells(kcFields, r, k.Columns.join(QStringLiteral(", ")));
        ForeignKeysGrid->SetCells(kcRefSchema, r, k.RefSchema);
        ForeignKeysGrid->SetCells(kcRefTable, r, k.RefTable);
        ForeignKeysGrid->SetCells(kcRefFields, r, k.RefColumns.join(QStringLiteral(", ")));
        ForeignKeysGrid->SetCells(kcOnDelete, r, k.OnDelete);
        ForeignKeysGrid->SetCells(kcOnUpdate, r, k.OnUpdate);
        auto *data = new TPostgreSQLForeignKeyData(k.Name);
        data->Columns = k.Columns;
        data->RefColumns = k.RefColumns;
        data->Deferrable = k.Deferrable;
        data->Deferred = k.Deferred;
        data->MatchFull = k.MatchFull;
        data->NotValid = k.NotValid;
        data->Comment = k.Comment;
        ForeignKeysGrid->SetCellData(kcName, r, data);
    }

    ChecksGrid->SetRowCount(1 + info.Checks.size());
    for (int i = 0; i < info.Checks.size(); ++i) {
        const TPostgreSQLCheckInfo &c = info.Checks.at(i);
        ChecksGrid->SetCells(ccName, i + 1, c.Name);
        ChecksGrid->SetCells(ccCheck, i + 1, c.Expression);
        auto *data = new TPostgreSQLCheckData(c.Name);
        data->Comment = c.Comment;
        ChecksGrid->SetCellData(ccName, i + 1, data);
    }

    UniquesGrid->SetRowCount(1 + info.Uniques.size());
    for (int i = 0; i < info.Uniques.size(); ++i) {
        const TPostgreSQLUniqueInfo &u = info.Uniques.at(i);
        UniquesGrid->SetCells(ucName, i + 1, u.Name);
        UniquesGrid->SetCells(ucFields, i + 1, u.Columns.join(QStringLiteral(", ")));
        auto *data = new TPostgreSQLUniqueData(u.Name);
        data->Columns = u.Columns;
        data->Tablespace = u.Tablespace;
        data->FillFactor = u.FillFactor;
        data->Deferrable = u.Deferrable;
        data->Deferred = u.Deferred;
        data->Comment = u.Comment;
        UniquesGrid->SetCellData(ucName, i + 1, data);
    }

    RulesGrid->SetRowCount(1 + info.Rules.size());
    for (int i = 0; i < info.Rules.size(); ++i) {
        const TPostgreSQLRuleInfo &x = info.Rules.at(i);
        RulesGrid->SetCells(rcName, i + 1, x.Name);
        RulesGrid->SetCells(rcEvent, i + 1, x.Event);
        RulesGrid->SetCells(rcInstead, i + 1, GridFlag(x.Instead));
        auto *data = new TPostgreSQLRuleData(x.Name);
        data->Condition = x.Condition;
        data->Definition = x.Definition;
        data->Comment = x.Comment;
        RulesGrid->SetCellData(rcName, i + 1, data);
    }

    TablePrivilegesFrame->SetUsersPrivileges(info.Privileges);
    Ready = true;
    for (TMStringGrid *grid : Grids())
        RunRowSelectChanged(grid);
    EndWait();
    return true;
}

void TPostgreSQLDesignTableFrame::RunRowSelectChanged(TMStringGrid *Grid)
{
    const int row = Grid->Row();
    if (Grid == FieldsGrid)
        FieldsGridRowSelectChanged(row, row);
    else if (Grid == IndexesGrid)
        IndexesGridRowSelectChanged(row, row);
    else if (Grid == ForeignKeysGrid)
        ForeignKeysGridRowSelectChanged(row, row);
    else if (Grid == UniquesGrid)
        UniquesGridRowSelectChanged(row, row);
    else if (Grid == ChecksGrid)
        ChecksGridRowSelectChanged(row, row);
    else if (Grid == RulesGrid)
        RulesGridRowSelectChanged(row, row);
}

TPostgreSQLTableInfo TPostgreSQLDesignTableFrame::EditedInfo(const QString &Name) const
{
    TPostgreSQLTableInfo info;
    ClearPostgreSQLTableInfo(info);
    info.Schema = Schema;
    info.Name = Name;
    auto cell = [](const TMStringGrid *Grid, int Col, int Row) {
        return Grid->Cells(Col, Row).trimmed();
    };
    auto checked = [](const TMStringGrid *Grid, int Col, int Row) {
        return Grid->Cells(Col, Row) == QLatin1String("1");
    };

    for (int r = FieldsGrid->FixedRows(); r < FieldsGrid->RowCount(); ++r) {
        TPostgreSQLFieldInfo f;
        ClearPostgreSQLFieldInfo(&f);
        f.Name = cell(FieldsGrid, fcName, r);
        f.DataType = cell(FieldsGrid, fcType, r);
        f.Length = cell(FieldsGrid, fcLength, r);
        f.Decimals = cell(FieldsGrid, fcDecimals, r);
        f.AllowNull = checked(FieldsGrid, fcAllowNull, r);
        TPostgreSQLFieldData none;
        const auto *data =
            dynamic_cast<const TPostgreSQLFieldData *>(FieldsGrid->GetCellData(fcName, r));
        if (!data)
            data = &none;
        f.Position = data->OriginalIndex;
        f.OldName = data->Name;
        f.DefaultValue.HasDefault =
            !data->DefaultText.isEmpty() && data->DefaultText.toLower() != QLatin1String("null");
        if (f.DefaultValue.HasDefault && data->DefaultText != UIStrings::PgDefaultEmptyString())
            f.DefaultValue.Value = data->DefaultText;
        ParsePostgreSQLGeneratedClause(data->DefaultText, f);
        f.Inherited = data->Inherited;
        f.PrimaryKey = data->PrimaryKey;
        f.PrimaryKeyPosition = data->PrimaryKeyPosition;
        f.Comment = data->Comment;
        f.Dimensions = data->Dimensions;
        f.Privileges = data->Privileges;
        f.UserType = f.DataType.toUpper() == UIStrings::PgObjectTypes().toUpper();
        if (f.UserType) {
            f.TypeSchema = data->TypeSchema.isEmpty() ? Schema : data->TypeSchema;
            f.DataType = data->TypeName;
        }
        info.Fields.append(f);
    }

    for (int r = IndexesGrid->FixedRows(); r < IndexesGrid->RowCount(); ++r) {
        TPostgreSQLIndexInfo x;
        x.Name = cell(IndexesGrid, icName, r);
        x.Method = cell(IndexesGrid, icMethod, r);
        x.Unique = checked(IndexesGrid, icUnique, r);
        x.Clustered = checked(IndexesGrid, icClustered, r);
        if (const auto *data =
                dynamic_cast<const TPostgreSQLIndexData *>(IndexesGrid->GetCellData(icName, r))) {
            x.Columns = data->Columns;
            x.KeyTexts = data->KeyTexts;
            x.Options = data->Options;
            x.OldName = data->Name;
            x.Tablespace = data->Tablespace;
            x.Where = data->Where;
            x.Comment = data->Comment;
        }
        info.Indexes.append(x);
    }

    for (int r = ForeignKeysGrid->FixedRows(); r < ForeignKeysGrid->RowCount(); ++r) {
        TPostgreSQLForeignKeyInfo k;
        k.Name = cell(ForeignKeysGrid, kcName, r);
        k.RefSchema = cell(ForeignKeysGrid, kcRefSchema, r);
        k.RefTable = cell(ForeignKeysGrid, kcRefTable, r);
        k.OnDelete = cell(ForeignKeysGrid, kcOnDelete, r);
        k.OnUpdate = cell(ForeignKeysGrid, kcOnUpdate, r);
        if (const auto *data = dynamic_cast<const TPostgreSQLForeignKeyData *>(
                ForeignKeysGrid->GetCellData(kcName, r))) {
            k.Columns = data->Columns;
            k.RefColumns = data->RefColumns;
            k.OldName = data->Name;
            k.Deferrable = data->Deferrable;
            k.Deferred = data->Deferred;
            k.MatchFull = data->MatchFull;
            k.NotValid = data->NotValid;
            k.Comment = data->Comment;
        }
        info.ForeignKeys.append(k);
    }

    for (int r = ChecksGrid->FixedRows(); r < ChecksGrid->RowCount(); ++r) {
        TPostgreSQLCheckInfo c;
        c.Name = cell(ChecksGrid, ccName, r);
        c.Expression = cell(ChecksGrid, ccCheck, r);
        if (const auto *data =
                dynamic_cast<const TPostgreSQLCheckData *>(ChecksGrid->GetCellData(ccName, r))) {
            c.OldName = data->Name;
            c.Comment = data->Comment;
        }
        info.Checks.append(c);
    }

    for (int r = UniquesGrid->FixedRows(); r < UniquesGrid->RowCount(); ++r) {
        TPostgreSQLUniqueInfo u;
        u.Name = cell(UniquesGrid, ucName, r);
        if (const auto *data =
                dynamic_cast<const TPostgreSQLUniqueData *>(UniquesGrid->GetCellData(ucName, r))) {
            u.Columns = data->Columns;
            u.OldName = data->Name;
            u.Tablespace = data->Tablespace;
            u.FillFactor = data->FillFactor;
            u.Deferrable = data->Deferrable;
            u.Deferred = data->Deferred;
            u.Comment = data->Comment;
        }
        info.Uniques.append(u);
    }

    for (int r = RulesGrid->FixedRows(); r < RulesGrid->RowCount(); ++r) {
        TPostgreSQLRuleInfo x;
        x.Name = cell(RulesGrid, rcName, r);
        x.Event = cell(RulesGrid, rcEvent, r);
        x.Instead = checked(RulesGrid, rcInstead, r);
        if (const auto *data =
                dynamic_cast<const TPostgreSQLRuleData *>(RulesGrid->GetCellData(rcName, r))) {
            x.OldName = data->Name;
            x.Condition = data->Condition;
            x.Definition = data->Definition;
            x.Comment = data->Comment;
        }
        info.Rules.append(x);
    }

    info.Owner = OwnerComboBox->currentText().trimmed();
    info.Tablespace = TablespaceComboBox->currentText().trimmed();
    info.PrimaryKeyName = PrimaryKeyNameEdit->text().trimmed();
    info.HasOids = HasOidsCheckBox->isChecked();
    info.Comment = TrimLeadingBlankLines(CommentFrame->CommentEdit->toPlainText());
    info.Privileges = TablePrivilegesFrame->GetUsersPrivileges(LoadedInfo.Privileges);
    // The page does not edit where the table stands among others: kept as loaded.
    info.ParentSchemas = LoadedInfo.ParentSchemas;
    info.Parents = LoadedInfo.Parents;
    info.PartitionBound = LoadedInfo.PartitionBound;
    info.PartitionBy = LoadedInfo.PartitionBy;
    info.PrimaryKeyInherited = LoadedInfo.PrimaryKeyInherited;
    return info;
}

QStringList TPostgreSQLDesignTableFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    TPostgreSQLTableInfo info = EditedInfo(Name);
    const int version = Connection ? Connection->ServerVersionNumber() : 0;
    if (IsNew)
        return GeneratePostgreSQLTableCreateSQL(info, 0, version);
    if (SaveAs) {
        // The copy lives beside the table, whose key already holds that name.
        info.PrimaryKeyName.clear();
        return GeneratePostgreSQLTableCreateSQL(info, PostgreSQLCreateFlags::SameSchemaCopy,
                                                version);
    }
    return GeneratePostgreSQLTableSQL(info, LoadedInfo, version);
}

bool TPostgreSQLDesignTableFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}

void TPostgreSQLDesignTableFrame::OwnerComboBoxChange()
{
    Changed();
}

void TPostgreSQLDesignTableFrame::PageControlPageChanged()
{
    // The preview always shows what a save would run now.
    if (PageControl->currentWidget() == SQLPreviewTab)
        SQLPreviewFrame->RefreshPreview();
    UpdateStatus();
}

void TPostgreSQLDesignTableFrame::UpdateCommandStates()
{
    TDesignObjectFrame::UpdateCommandStates();
    SaveBtn->defaultAction()->setEnabled(GetModified());
}

void TPostgreSQLDesignTableFrame::IdleTimerTimer()
{
    UpdateCommandStates();
    const bool fieldRow = FieldsGrid->IsDataRowSelected();
    DeleteFieldBtn->defaultAction()->setEnabled(fieldRow);
    PrimaryKeyBtn->defaultAction()->setEnabled(fieldRow);
    DeleteIndexBtn->defaultAction()->setEnabled(IndexesGrid->IsDataRowSelected());
    DeleteForeignKeyBtn->defaultAction()->setEnabled(ForeignKeysGrid->IsDataRowSelected());
    DeleteCheckBtn->defaultAction()->setEnabled(ChecksGrid->IsDataRowSelected());
    DeleteUniqueBtn->defaultAction()->setEnabled(UniquesGrid->IsDataRowSelected());
    DeleteRuleBtn->defaultAction()->setEnabled(RulesGrid->IsDataRowSelected());
}

void TPostgreSQLDesignTableFrame::SetSchema(const QString &Name)
{
    if (!LoadedInfo.Name.isEmpty())
        LoadedInfo.Schema = Name;
    TDesignObjectFrame::SetSchema(Name);
}
