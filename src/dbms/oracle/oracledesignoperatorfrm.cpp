/*
 * Drives the designer page of an Oracle operator, whose bindings are the rows of a grid. Open
 * fills the pick lists, then LoadDefinition copies the operator from the server into LoadedInfo
 * and the controls; EditedInfo reads the controls back into the same structure, and GenerateSQL
 * turns the two into statements. Picking a function in a row looks up its arguments and fills the
 * row's type cells. Ready is the shared gate: while it is false, changes in the grid or the
 * comment do not count as edits. The lookups share the query from GetBaseQuery and close it before
 * using it again.
 */
#include "dbms/oracle/oracledesignoperatorfrm.h"

#include "controls/MStringGrid.h"
#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/mainimages.h"
#include "shell/pages/designoperatorpage.h"
#include "shell/pages/pageframes.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

// Its construction during static initialization ties this frame to the operator page for Oracle
// connections, so the object needs no other use here.
static const TPageFrameRegistration<TDesignOperatorPage, TOracleDesignOperatorFrame>
    Registration(DatabaseKind::Oracle);

namespace
{
using PgDesignerParts::AddPage;
using PgDesignerParts::FullLayout;

constexpr int OracleDialect = 4;
} // namespace

// Copies through Assign into a new object of this class, so that code cloning through the base
// class still gets a TOracleOperatorData. Nothing here keeps the copy; it passes to the caller.
TOracleOperatorData *TOracleOperatorData::Clone() const
{
    auto *copy = new TOracleOperatorData();
    copy->Assign(this);
    return copy;
}

// The controls are built page by page, and the signals that lead to edits or status updates do
// their work only once Ready is set or the controls they use exist. The order matters in two
// places: the page change signal is connected after the last page, and the idle timer comes last.
TOracleDesignOperatorFrame::TOracleDesignOperatorFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TOracleDesignOperatorFrame"));
    SetObjectType(ItemType::Operator);

    BindingTab =
        AddPage(PageControl, QStringLiteral("BindingTab"), UIStrings::OraOperatorBindingTab());
    auto *layout = new QVBoxLayout(BindingTab);
    layout->setContentsMargins(2, 2, 2, 2);
    OperatorsToolBar = CreateDesignToolBar(BindingTab, QStringLiteral("OperatorsToolBar"));
    AddBindingBtn = AddDesignToolButton(OperatorsToolBar, QStringLiteral("AddBindingBtn"),
                                        UIStrings::OraOperatorAddBinding(), MainImages::NewObject);
    DeleteBindingBtn =
        AddDesignToolButton(OperatorsToolBar, QStringLiteral("DeleteBindingBtn"),
                            UIStrings::OraOperatorDeleteBinding(), MainImages::Delete);
    connect(AddBindingBtn->defaultAction(), &QAction::triggered, this,
            [this] { AddBindingBtnClick(); });
    connect(DeleteBindingBtn->defaultAction(), &QAction::triggered, this,
            [this] { DeleteBindingBtnClick(); });
    BindingsGrid = new TMStringGrid(BindingTab);
    BindingsGrid->setObjectName(QStringLiteral("BindingsGrid"));
    BindingsGrid->SetFixedRows(1);
    BindingsGrid->SetFixedCols(1);
    // Five columns are the fixed column 0 and the four bc columns, which therefore start at 1. The
    // single row is the header, so an operator without bindings has RowCount 1.
    BindingsGrid->SetColCount(5);
    BindingsGrid->SetRowCount(1);
    // Columns counts without the fixed column, while ColumnFromGridColumn takes the grid's own
    // number: Columns(0) and ColumnFromGridColumn(bcSchema), with bcSchema = 1, are the same
    // column.
    BindingsGrid->Columns(0)->SetTitle(UIStrings::OraOperatorSchemaColumn());
    BindingsGrid->Columns(1)->SetTitle(UIStrings::OraOperatorFunctionColumn());
    BindingsGrid->Columns(2)->SetTitle(UIStrings::OraOperatorParameterTypesColumn());
    BindingsGrid->Columns(3)->SetTitle(UIStrings::OraOperatorReturnTypesColumn());
    BindingsGrid->ColumnFromGridColumn(bcSchema)->ButtonStyle = cbsPickList;
    BindingsGrid->ColumnFromGridColumn(bcFunction)->ButtonStyle = cbsPickList;
    BindingsGrid->ColumnFromGridColumn(bcFunction)->DropDownRows = 16;
    BindingsGrid->SetOptions(TGridOptions(goVertLine | goHorzLine | goColSizing | goEditing |
                                          goRowSelect | goTabs | goSmoothScroll));
    BindingsGrid->SetColWidths(0, 24);
    BindingsGrid->SetColWidths(bcSchema, 160);
    BindingsGrid->SetColWidths(bcFunction, 220);
    BindingsGrid->SetColWidths(bcParameterTypes, 240);
    BindingsGrid->SetColWidths(bcReturnTypes, 160);
    BindingsGrid->OnSelectCell = [this](QObject *, int C, int R, bool &) {
        BindingsGridSelectCell(C, R);
    };
    BindingsGrid->OnEditorTextChanged = [this](QObject *, int C, int R, const QString &V) {
        BindingsGridEditorTextChanged(C, R, V);
    };
    // This also fires when the code fills cells, as LoadDefinition does; Modify ignores it then
    // because Ready is false.
    connect(BindingsGrid, &QTableWidget::itemChanged, this, [this] { Modify(); });
    BindingsGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    BindingsPopupMenu = new QMenu(BindingsGrid);
    BindingsPopupMenu->setObjectName(QStringLiteral("BindingsPopupMenu"));
    ResetBindingMenu = BindingsPopupMenu->addAction(UIStrings::OraOperatorResetBinding());
    ResetBindingMenu->setObjectName(QStringLiteral("ResetBindingMenu"));
    connect(ResetBindingMenu, &QAction::triggered, this, [this] { ResetBindingMenuClick(); });
    connect(BindingsGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Position) { BindingsGridContextPopup(Position); });
    layout->addWidget(OperatorsToolBar);
    layout->addWidget(BindingsGrid, 1);

    ComFrm = AddCommentPage(PageControl, CommentTab, UIStrings::CommentTab());
    connect(ComFrm->CommentEdit, &QPlainTextEdit::textChanged, this,
            [this] { CommentEditChange(); });

    SQLPreviewTab =
        AddPage(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::OraSQLPreviewTab());
    PreviewFrame = CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), OracleDialect);
    PreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    FullLayout(SQLPreviewTab)->addWidget(PreviewFrame);
    // Connected only now because QTabWidget emits currentChanged as soon as its first tab is
    // added, and the handler needs SQLPreviewTab and PreviewFrame.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });

    // The timer is created last because UpdateCommandStates takes a null IdleTimer as the sign
    // that the frame is still being built. The call below then sets the first button states
    // without waiting for a tick.
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    UpdateCommandStates();
}

TOracleDesignOperatorFrame::~TOracleDesignOperatorFrame()
{
    // The timer's callback reaches into the grid and the buttons, so it must not run once the
    // frame is being torn down.
    IdleTimer->stop();
}

// ---- state -------------------------------------------------------------------------------------

void TOracleDesignOperatorFrame::SetModified(bool Value)
{
    TDesignObjectFrame::SetModified(Value);
    // Not modified: the cells as they are become what Reset Binding returns to.
    if (Ready && BindingsGrid)
        BindingsGrid->SetModified(Value);
}

// The grid keeps a modified flag of its own, so an edit known only to the grid still makes the
// page modified. The null check covers calls made before the constructor has created the grid.
bool TOracleDesignOperatorFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() || (BindingsGrid && BindingsGrid->GetModified());
}

// The one gate for edits made through the controls: grid, comment, and added or deleted rows all
// come here, and nothing is marked while a load is filling the page.
void TOracleDesignOperatorFrame::Modify()
{
    if (Ready)
        SetModified(true);
}

void TOracleDesignOperatorFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TOracleDesignOperatorFrame::UpdateCommandStates()
{
    // SetObjectType and other base code may lead here while the constructor is still running, when
    // the grid and the buttons do not exist yet.
    if (!IdleTimer)
        return;
    PgDesignerParts::EnableSaveCommands(*this);
    DeleteBindingBtn->defaultAction()->setEnabled(BindingsGrid->IsDataRowSelected());
}

void TOracleDesignOperatorFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TOracleDesignOperatorFrame::CommentEditChange()
{
    Modify();
}

void TOracleDesignOperatorFrame::PageControlPageChanged()
{
    // The preview is refreshed first, so that the caret position shown by UpdateStatus belongs to
    // the text now in the editor.
    PgDesignerParts::RefreshPreviewWhenShown(*this, SQLPreviewTab, PreviewFrame);
    UpdateStatus();
}

void TOracleDesignOperatorFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

QString TOracleDesignOperatorFrame::GetCommentText() const
{
    return TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
}

void TOracleDesignOperatorFrame::SetCommentText(const QString &Text)
{
    ComFrm->CommentEdit->setPlainText(Text);
}

// ---- grid --------------------------------------------------------------------------------------

QString TOracleDesignOperatorFrame::RowSchema(int ARow) const
{
    const QString schema = BindingsGrid->Cells(bcSchema, ARow).trimmed();
    return schema.isEmpty() ? Schema : schema;
}

int TOracleDesignOperatorFrame::SchemaIndex(const QString &Schema) const
{
    // Gives -1 for a schema the pick list does not hold, the same value LastFunctionSchemaIndex
    // has before any function cell was selected. Entry 0 is the empty one, so the first listed
    // schema has index 1.
    return int(BindingsGrid->ColumnFromGridColumn(bcSchema)->PickList.indexOf(Schema));
}

void TOracleDesignOperatorFrame::FillFunctions(const QString &Schema)
{
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        return;
    query->Close();
    query->ListFunctions(Schema, QString());
    // The pick list belongs to the column and not to a row, so it holds one schema's functions at
    // a time and has to be filled again when a row with another schema is entered.
    BindingsGrid->ColumnFromGridColumn(bcFunction)->PickList =
        QStringList{QString()} + ListedNames(query);
}

// Fills the function pick list just before it is needed, when the user enters a function cell. The
// row's schema is compared with the one listed last, so moving between rows of the same schema
// runs no query.
void TOracleDesignOperatorFrame::BindingsGridSelectCell(int ACol, int ARow)
{
    if (!Ready || ACol != bcFunction || ARow < BindingsGrid->FixedRows())
        return;
    const QString schema = RowSchema(ARow);
    const QStringList &schemas = BindingsGrid->ColumnFromGridColumn(bcSchema)->PickList;
    // With an index of -1 nothing is known about the current list, so the functions are listed
    // again. Example: index 3 stands for HR; a row whose schema is HR returns here, a row of SCOTT
    // goes on and lists its functions.
    if (LastFunctionSchemaIndex >= 0 && schemas.value(LastFunctionSchemaIndex) == schema)
        return;
    try {
        LastFunctionSchemaIndex = SchemaIndex(schema);
        FillFunctions(schema);
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TOracleDesignOperatorFrame::BindingsGridEditorTextChanged(int ACol, int ARow,
                                                               const QString &Value)
{
    // Rows are edited only if they carry row data on their function cell, which LoadDefinition and
    // AddBindingBtnClick attach. The header and positions beyond the last row are refused too.
    if (!Ready || ARow < BindingsGrid->FixedRows() || ARow >= BindingsGrid->RowCount() ||
        !BindingsGrid->GetCellData(bcFunction, ARow))
        return;
    if (ACol == bcSchema) {
        // Another schema's functions: the row's function and its types no longer hold.
        if (SchemaIndex(Value.trimmed().isEmpty() ? Schema : Value.trimmed()) !=
            LastFunctionSchemaIndex)
            for (int col : {int(bcFunction), int(bcParameterTypes), int(bcReturnTypes)})
                BindingsGrid->SetCells(col, ARow, QString());
        Modify();
        return;
    }
    if (ACol != bcFunction)
        return;
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        return;
    try {
        const TDatabaseKind kind = GetDatabaseKind();
        query->Close();
        // PLS_TYPE is preferred and DATA_TYPE stands in where it is null. The order by POSITION
        // matters because the types are joined in the order they are read, and a binding is
        // identified by its parameter types in sequence.
        query->OpenSQL(QStringList{QStringLiteral("SELECT IN_OUT,"),
                                   QStringLiteral("DECODE(PLS_TYPE, NULL, DATA_TYPE, PLS_TYPE) AS "
                                                  "ARGUMENT_TYPE"),
                                   QStringLiteral("FROM ALL_ARGUMENTS"),
                                   "WHERE OWNER='" + EscapeSQLString(RowSchema(ARow), kind) +
                                       "' AND OBJECT_NAME='" +
                                       EscapeSQLString(Value.trimmed(), kind) + u'\'',
                                   QStringLiteral("ORDER BY POSITION ASC")}
                           .join(u'\n'));
        QStringList types;
        QString returnType;
        while (!query->Eof()) {
            const QString type = query->FieldByName(QStringLiteral("ARGUMENT_TYPE"))->AsString();
            // ALL_ARGUMENTS lists a function's return value as a row of its own with IN_OUT =
            // 'OUT'; the other rows are parameters. A function taking NUMBER and VARCHAR2 and
            // returning NUMBER gives "NUMBER,VARCHAR2" as parameter types and "NUMBER" as return
            // type.
            if (query->FieldByName(QStringLiteral("IN_OUT"))->AsString().toUpper() ==
                QLatin1String("OUT"))
                returnType = type;
            else
                types << type;
            query->Next();
        }
        query->Close();
        BindingsGrid->SetCells(bcParameterTypes, ARow, types.join(u','));
        BindingsGrid->SetCells(bcReturnTypes, ARow, returnType);
        Modify();
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TOracleDesignOperatorFrame::AddBindingBtnClick()
{
    // RowCount includes the header, so the old count is the index of the new row: with a header
    // and two bindings it is 3, and the grid grows to 4 rows.
    const int row = BindingsGrid->RowCount();
    BindingsGrid->SetRowCount(row + 1);
    // Without this object BindingsGridEditorTextChanged would ignore the new row, and picking a
    // function would not fill its types.
    BindingsGrid->SetCellData(bcFunction, row, new TOracleOperatorData());
    BindingsGrid->SetRow(row);
    BindingsGrid->SetCol(bcSchema);
    Modify();
}

void TOracleDesignOperatorFrame::DeleteBindingBtnClick()
{
    const int row = BindingsGrid->Row();
    if (row < BindingsGrid->FixedRows() || row >= BindingsGrid->RowCount())
        return;
    QString name;
    // The cast gives null for a cell without data, and the name then stays empty. The cell text is
    // used instead, as it also is when the row data holds no name.
    if (const auto *data =
            dynamic_cast<const TGridCellData *>(BindingsGrid->GetCellData(bcFunction, row)))
        name = data->Name;
    if (name.isEmpty())
        name = BindingsGrid->Cells(bcFunction, row);
    if (QMessageBox::warning(window(), UIStrings::WarningCaption(),
                             UIStrings::OraOperatorDeleteBindingQuestion(name),
                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return;
    BindingsGrid->DeleteRow(row);
    Modify();
}

void TOracleDesignOperatorFrame::ResetBindingMenuClick()
{
    // ResetRow returns the row to the cells as they were when the page was last marked unmodified,
    // see SetModified.
    if (BindingsGrid->IsDataRowSelected())
        BindingsGrid->ResetRow(BindingsGrid->Row());
}

void TOracleDesignOperatorFrame::BindingsGridContextPopup(const QPoint &Position)
{
    // With the current row still on the header there is no binding to reset, so no menu is shown.
    if (BindingsGrid->Row() < BindingsGrid->FixedRows())
        return;
    // A scroll area reports the menu position relative to its viewport, so the viewport has to map
    // it; the grid widget itself would be off by its frame and headers.
    BindingsPopupMenu->popup(BindingsGrid->viewport()->mapToGlobal(Position));
}

// ---- open and load -----------------------------------------------------------------------------

bool TOracleDesignOperatorFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    // OpenObject gets three steps: filling the pick lists, clearing LoadedInfo for a new operator,
    // and loading an existing one.
    const bool opened = OpenObject(
        [this] {
            TBaseQuery *query = GetBaseQuery();
            // The lists cannot be filled without a query, so the failure is raised as an exception
            // for OpenObject to handle.
            if (!query)
                throw Exception(UIStrings::NoConnectionToSave());
            query->Close();
            query->ListSchemas(false, QString());
            BindingsGrid->ColumnFromGridColumn(bcSchema)->PickList =
                QStringList{QString()} + ListedNames(query);
            FillFunctions(Schema);
        },
        [this] { ClearOracleOperatorInfo(LoadedInfo); }, [this] { return LoadDefinition(); });
    UpdateCommandStates();
    return opened;
}

bool TOracleDesignOperatorFrame::LoadDefinition()
{
    // Ready stays false while the cells and the comment are filled, since each of these changes
    // would otherwise mark the page as modified. Both ways out have to call EndWait and set Ready
    // again.
    Ready = false;
    BeginWait();
    TOracleOperatorInfo info;
    // The load goes into a local structure, so a failure leaves LoadedInfo and the grid as they
    // were.
    if (!LoadOracleOperatorInfo(Connection, Schema, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    BindingsGrid->ClearRows();
    // The rows are counted with the header: three bindings need 1 + 3 = 4 rows, and binding i goes
    // to row 1 + i.
    BindingsGrid->SetRowCount(BindingsGrid->FixedRows() + int(info.Bindings.size()));
    for (int i = 0; i < info.Bindings.size(); ++i) {
        const TOracleBindingInfo &binding = info.Bindings[i];
        const int row = BindingsGrid->FixedRows() + i;
        BindingsGrid->SetCells(bcSchema, row, binding.FunctionSchema);
        BindingsGrid->SetCells(bcFunction, row, binding.FunctionName);
        BindingsGrid->SetCells(bcParameterTypes, row, binding.ArgumentTypes);
        BindingsGrid->SetCells(bcReturnTypes, row, binding.ReturnType);
        auto *data = new TOracleOperatorData(binding.FunctionName);
        data->OriginalIndex = i;
        BindingsGrid->SetCellData(bcFunction, row, data);
    }
    SetCommentText(info.Comment);
    EndWait();
    Ready = true;
    return true;
}

void TOracleDesignOperatorFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadDefinition())
        throw EAbort();
}

// A save of an existing operator can consist of several statements, and those before the failing
// one may already have taken effect. Example: of two added bindings the first is created and the
// second fails; with LoadedInfo read again, the next save compares with an operator that has the
// first. If this load fails too, the old LoadedInfo stays.
void TOracleDesignOperatorFrame::ReloadAfterFailedSave()
{
    TOracleOperatorInfo info;
    if (LoadOracleOperatorInfo(Connection, Schema, GetObjectName(), info))
        LoadedInfo = info;
    SetModified(true);
}

// ---- save --------------------------------------------------------------------------------------

TOracleOperatorInfo TOracleDesignOperatorFrame::EditedInfo(const QString &Name) const
{
    TOracleOperatorInfo info;
    info.Owner = Schema;
    info.Name = Name;
    // Each row below the header becomes a binding, in grid order.
    for (int row = BindingsGrid->FixedRows(); row < BindingsGrid->RowCount(); ++row) {
        TOracleBindingInfo binding;
        // An empty schema cell stays empty here; the fallback of RowSchema to the page's schema
        // serves only the lookups.
        binding.FunctionSchema = BindingsGrid->Cells(bcSchema, row).trimmed();
        binding.FunctionName = BindingsGrid->Cells(bcFunction, row).trimmed();
        binding.ArgumentTypes = BindingsGrid->Cells(bcParameterTypes, row).trimmed();
        binding.ReturnType = BindingsGrid->Cells(bcReturnTypes, row).trimmed();
        info.Bindings << binding;
    }
    info.Comment = GetCommentText();
    return info;
}

QStringList TOracleDesignOperatorFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TOracleOperatorInfo info = EditedInfo(Name);
    // Save As creates a separate operator from the edited state, so it needs the full create
    // statements and no comparison with LoadedInfo.
    if (IsNew || SaveAs)
        return GenerateOracleOperatorCreateSQL(info);
    return GenerateOracleOperatorSQL(info, LoadedInfo);
}

bool TOracleDesignOperatorFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}
