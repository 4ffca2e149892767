// The page's reading: count and page statements off the main thread, paging, reload, all rows.

#include "data/datasetfrm.h"

#include "controls/MDBGrid.h"
#include "core/basequery.h"
#include "core/filtercondition.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "data/dataformfrm.h"
#include "platform/dataset/datalink.h"
#include "resources/uistrings.h"
#include "shell/backgroundwork.h"
#include "shell/connectionbusy.h"
#include "shell/sessionrestore.h"

#include <QAction>
#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>

namespace
{
// Ends the wait cursor on every way out.
struct TWaitGuard {
    TWaitGuard() { BeginWait(); }
    ~TWaitGuard() { EndWait(); }
};
} // namespace

// ---- Paging ------------------------------------------------------------------------------------

void TDataSetFrame::RunStatementOffMainThread(const std::function<void()> &Statement,
                                              const std::function<void()> &Finished,
                                              const std::function<void()> &Waiting,
                                              bool PaintFirst)
{
    // The window paints while the statement runs: the grid and the form must not read rows
    // that a page change has closed. Held-back changes reach them now (the page shows empty
    // while it loads) and are held back again afterwards.
    int held = 0;
    while (DataSet && DataSet->ControlsDisabled()) {
        DataSet->EnableControls();
        ++held;
    }
    const auto holdAgain = qScopeGuard([&] {
        for (; held > 0; --held)
            DataSet->DisableControls();
    });
    // Other pages and the tree stay usable; what would need this connection is told who has it.
    TOffMainThreadRun run;
    run.Owner = this;
    run.Connection = Connection;
    run.BusyCaption = ObjectName;
    run.Caption = parentWidget() && !parentWidget()->windowTitle().isEmpty()
                      ? parentWidget()->windowTitle()
                      : ObjectName;
    run.Stop = [this] {
        if (Connection)
            Connection->RequestStop();
    };
    run.Finished = Finished;
    run.Waiting = Waiting;
    run.PaintFirst = PaintFirst;
    // A Stop holds for this run only.
    TMConnection *const connection = Connection;
    if (connection)
        connection->ClearStop();
    const auto stopEnds = qScopeGuard([connection] {
        if (connection)
            connection->ClearStop();
    });
    // The names the page was given reach the session ahead of the statement, on the worker:
    // a filter's unqualified names, and the user's statements after it, find the page's
    // schema. A refused switch runs no statement, is raised as its error, and is tried again
    // at the next run.
    QString name;
    if (SessionNamesPending && connection)
        name = connection->DatabaseKind() == DatabaseKind::MySQL ? Database
               : connection->HasSchemas()                        ? Schema
                                                                 : QString();
    if (name.isEmpty()) {
        SessionNamesPending = false;
        RunOffMainThread(Statement, run);
        return;
    }
    bool switched = false;
    const auto taken = qScopeGuard([&] {
        if (switched)
            SessionNamesPending = false;
    });
    RunOffMainThread(
        [&] {
            connection->SetCurrentSchema(name);
            switched = true;
            Statement();
        },
        run);
}

void TDataSetFrame::SetDatabase(const QString &Name)
{
    if (Name == Database)
        return;
    Database = Name;
    UpdateCaption();
    SessionNamesPending = true;
}

void TDataSetFrame::SetSchema(const QString &Name)
{
    if (Name == Schema)
        return;
    Schema = Name;
    UpdateCaption();
    SessionNamesPending = true;
}

void TDataSetFrame::OpenOffMainThread(TDBReadOnlyQuery *Query)
{
    Query->StatementRunner = [this](const std::function<void()> &Statement) {
        RunStatementOffMainThread(Statement);
    };
    const auto direct = qScopeGuard([Query] { Query->StatementRunner = nullptr; });
    Query->Open();
}

void TDataSetFrame::GetPageClause(int, QString &Clause)
{
    Clause.clear();
}

void TDataSetFrame::OpenPage(int)
{
    DataSet->Close();
    DataSet->FetchRow = GetPageSize();
    DataSet->SQL().clear();
    DataSet->SQL().append(QStringLiteral("SELECT * FROM ") +
                          QuoteQualifiedName({GetContainer(), ObjectName}, GetDatabaseKind()));
    DataSet->Open();
}

bool TDataSetFrame::SessionReady()
{
    // A session the server ended is opened again first.
    return CheckConnectionFree(Connection) && RestoreFrameSession(this);
}

bool TDataSetFrame::OpenData(int Page)
{
    // A reload (an import into the table, a save in its designer) would drop the user's
    // typing unasked: it is posted first, as leaving the row does.
    if (WritingRecord() || !SessionReady() || !PostPendingRecord())
        return false;
    TWaitGuard wait;
    bool result = true;
    // A page just made is not shown before its first rows are: its reads need not be waited
    // for ahead of the window's events.
    const bool fresh = !DataSet;
    try {
        RecordCount = 0;
        DataForm->ClearControls();
        if (!Connection)
            throw Exception(UIStrings::DataPageNoConnection());
        bool editable = ObjectType == ItemType::Table;
        if (GetDatabaseKind() == DatabaseKind::MySQL && ObjectType != ItemType::Table) {
            QStringList sql{QStringLiteral("SELECT t.IS_UPDATABLE"),
                            QStringLiteral("FROM INFORMATION_SCHEMA.VIEWS t"),
                            QStringLiteral("WHERE t.TABLE_SCHEMA='") +
                                EscapeSQLString(Database, DatabaseKind::MySQL) + u'\'',
                            QStringLiteral("AND t.TABLE_NAME='") +
                                EscapeSQLString(ObjectName, DatabaseKind::MySQL) + u'\''};
            TMReadOnlyQuery *q = GetBaseQuery();
            q->Close();
            q->SQL() = sql;
            OpenOffMainThread(q);
            if (!q->Eof() && q->FieldCount() > 0)
                editable = q->Fields()[0]->AsString().trimmed() == QStringLiteral("YES");
            q->Close();
        }
        if (!DataSet) {
            if (editable)
                DataSet = std::make_unique<TMQuery>(Connection);
            else
                DataSet = std::make_unique<TMReadOnlyQuery>(Connection);
            CountPostedRows(DataSet.get());
        } else {
            DataSet->Close();
        }
        DataSet->SetConnection(Connection);
        DataSet->BusyCaption = ObjectName;
        // Counting and reading a page of a large table wait on the server: not the window.
        FirstRead = fresh;
        DataSet->StatementRunner = [this](const std::function<void()> &Statement) {
            RunStatementOffMainThread(Statement, {}, {}, std::exchange(FirstRead, false));
        };
        // Posts and deletes wait on the server as page reads do: not the window.
        DataSet->WriteRunner = [this](const std::function<void()> &Write,
                                      const std::function<void()> &Done) {
            RunWriteOffMainThread(Write, Done);
        };
        ResultDataSet = nullptr;
        if (DataSource->DataSet() != DataSet.get())
            DataSource->SetDataSet(DataSet.get());
        RecordCount = CountRecords(true, fresh);
        LoadColumnInfos();
        LoadRowKeyOrder();
        ReadKeyColumns.reset();
        FilterBtn->defaultAction()->setChecked(!FilterPanel->isHidden());
        ShowPage(Page);
    } catch (const std::exception &E) {
        if (DataSet)
            DataSet->Close();
        ShowError(E);
        result = false;
    }
    UpdateRecordControls();
    return result;
}

void TDataSetFrame::CountPostedRows(TDataSet *Value)
{
    // A session the server ended is opened again before a row goes to it, where that is known
    // without a round trip; else the write finds it, fails before anything of it ran, and
    // goes again once the session is opened anew. The row keeps the user's values when that
    // fails.
    const auto restore = [this] {
        if (!RestoreFrameSession(this, {}, TSessionLook::Known))
            throw EAbort();
    };
    Value->SessionLost = [this](TDataSet *) {
        return RestoreFrameSession(this, {}, TSessionLook::Known);
    };
    // The total was counted when the page opened: rows added or deleted here since count too.
    Value->BeforePost = [this, restore](TDataSet *D) {
        restore();
        PostingInsert = D->State() == dsInsert;
    };
    Value->BeforeDelete = [restore](TDataSet *) { restore(); };
    // A row posted or deleted here may have moved the page's first or last key.
    Value->AfterPost = [this](TDataSet *) {
        PageKeys.Page = 0;
        if (std::exchange(PostingInsert, false))
            ++RecordCount;
        UpdateStatus();
    };
    Value->AfterDelete = [this](TDataSet *) {
        PageKeys.Page = 0;
        RecordCount = std::max<qint64>(0, RecordCount - 1);
        UpdateStatus();
    };
}

QString TDataSetFrame::GetContainer() const
{
    const TDatabaseKind kind = GetDatabaseKind();
    // Firebird names no container in a statement: its database is the connection's file.
    if (kind == DatabaseKind::Firebird)
        return QString();
    return kind == DatabaseKind::MySQL || kind == DatabaseKind::SQLite ? Database : Schema;
}

QString TDataSetFrame::GetOrderByLine() const
{
    const QString sort = GetSortClause();
    if (sort.isEmpty())
        return RowKeyOrder.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + RowKeyOrder;
    // The sort clause begins with a quote character.
    return QStringLiteral("ORDER BY") + sort +
           (RowKeyOrder.isEmpty() ? QString() : u',' + RowKeyOrder);
}

QString TDataSetFrame::PrimaryKeyOrder()
{
    return PrimaryKeyItems().join(u',');
}

QStringList TDataSetFrame::ReadPrimaryKey(TMConnection *Connection, const QString &Container,
                                          const QString &Name)
{
    try {
        return Connection->PrimaryKeyColumns(Container, Name);
    } catch (const EDatabaseError &E) {
        if (E.ConnectionLost)
            throw;
        // A catalogue the user may not read: the row key of the kind orders the rows.
        return {};
    }
}

QStringList TDataSetFrame::PrimaryKeyItems()
{
    KeyItems.clear();
    KeyColumns.clear();
    PageKeys.Page = 0;
    if (!Connection)
        return {};
    if (ReadKeyColumns) {
        KeyColumns = *std::exchange(ReadKeyColumns, std::nullopt);
    } else {
        QStringList columns;
        RunStatementOffMainThread(
            [&, connection = Connection, container = GetContainer(), name = ObjectName] {
                columns = ReadPrimaryKey(connection, container, name);
            });
        KeyColumns = columns;
    }
    for (const QString &column : std::as_const(KeyColumns))
        KeyItems.append(QuoteName(column, GetDatabaseKind()));
    return KeyItems;
}

TDataSetFrame::TPagePlan TDataSetFrame::PlanPage(int Page) const
{
    TPagePlan plan;
    const qint64 size = GetPageSize();
    const qint64 before = qint64(Page - 1) * size;
    const qint64 on = std::clamp<qint64>(RecordCount - before, 0, size);
    plan.Rows = size;
    plan.Skip = before;
    // Without a sort the page follows the key alone: a neighbour of the page shown starts at
    // its key, and a page in the later half is counted from the end.
    if (KeyItems.isEmpty() || !GetSortClause().isEmpty() || Page < 1)
        return plan;
    const bool keys = PageKeys.Page > 0 && PageKeys.Filter == GetFilterText();
    if (keys && Page == PageKeys.Page + 1 && !PageKeys.Last.isEmpty()) {
        plan.Skip = 0;
        plan.KeyCondition = KeyCondition(PageKeys.Last, true);
    } else if (keys && Page == PageKeys.Page - 1 && !PageKeys.First.isEmpty()) {
        plan.Backward = true;
        plan.Skip = 0;
        plan.KeyCondition = KeyCondition(PageKeys.First, false);
    } else if (Page > 1 && Page <= GetPageCount() && before > RecordCount / 2 && on > 0) {
        plan.Backward = true;
        plan.Rows = on;
        plan.Skip = RecordCount - before - on;
    }
    return plan;
}

QString TDataSetFrame::PageWhereLine(const QString &Condition) const
{
    const QString filter = GetFilterText();
    if (filter.isEmpty())
        return Condition.isEmpty() ? QString() : QStringLiteral("WHERE ") + Condition;
    return QStringLiteral("WHERE ") + BracketedCondition(filter) +
           (Condition.isEmpty() ? QString() : QStringLiteral(" AND ") + Condition);
}

QString TDataSetFrame::KeyOrderList(bool Descending) const
{
    if (!Descending)
        return KeyItems.join(u',');
    QStringList items;
    for (const QString &item : KeyItems)
        items.append(item + QStringLiteral(" DESC"));
    return items.join(u',');
}

void TDataSetFrame::AppendPagePlan(QStringList &Lines, const TPagePlan &Plan, const QString &Limit,
                                   const QString &Alias) const
{
    const QString where = PageWhereLine(Plan.KeyCondition);
    if (!where.isEmpty())
        Lines.append(where);
    if (Plan.Backward) {
        // The page's rows, read backwards by the key's index, shown in key order.
        Lines.append(QStringLiteral("ORDER BY ") + KeyOrderList(true));
        if (!Limit.isEmpty())
            Lines.append(Limit);
        Lines.prepend(QStringLiteral("SELECT * FROM ("));
        Lines.append(QStringLiteral(") AS ") + Alias);
        Lines.append(QStringLiteral("ORDER BY ") + KeyOrderList(false));
        return;
    }
    const QString order = GetOrderByLine();
    if (!order.isEmpty())
        Lines.append(order);
    if (!Limit.isEmpty())
        Lines.append(Limit);
}

QString TDataSetFrame::KeyCondition(const QStringList &Values, bool After) const
{
    const TDatabaseKind kind = GetDatabaseKind();
    const QString beyond = After ? QStringLiteral(" > ") : QStringLiteral(" < ");
    // SQLite lets a key column hold NULL, which sorts first: rows before a key include them.
    const auto less = [&](const QString &Item, const QString &Operator, const QString &Value) {
        const QString compare = Item + Operator + Value;
        return !After && kind == DatabaseKind::SQLite
                   ? u'(' + Item + QStringLiteral(" IS NULL OR ") + compare + u')'
                   : compare;
    };
    if (KeyItems.size() == 1)
        return less(KeyItems[0], beyond, Values[0]);
    // A row value compares as the key orders; PostgreSQL reads it from the key's index.
    if (kind == DatabaseKind::PostgreSQL)
        return u'(' + KeyItems.join(u',') + u')' + beyond + u'(' + Values.join(u',') + u')';
    // Elsewhere spelled out, led by a range on the first column that an index can use.
    QStringList alternatives;
    for (int i = 0; i < KeyItems.size(); ++i) {
        QStringList terms;
        for (int j = 0; j < i; ++j)
            terms.append(KeyItems[j] + QStringLiteral(" = ") + Values[j]);
        terms.append(less(KeyItems[i], beyond, Values[i]));
        alternatives.append(u'(' + terms.join(QStringLiteral(" AND ")) + u')');
    }
    return u'(' +
           less(KeyItems[0], After ? QStringLiteral(" >= ") : QStringLiteral(" <= "), Values[0]) +
           QStringLiteral(" AND (") + alternatives.join(QStringLiteral(" OR ")) +
           QStringLiteral("))");
}

QStringList TDataSetFrame::CurrentKeyLiterals() const
{
    QStringList values;
    for (const QString &column : KeyColumns) {
        const TField *field = DataSet ? DataSet->FindField(column) : nullptr;
        if (!field || field->IsNull())
            return {};
        const QString text = field->AsString();
        switch (field->DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftLargeint:
        case ftAutoInc:
            values.append(text);
            break;
        case ftString:
        case ftWideString:
        case ftFixedChar:
        case ftFixedWideChar:
            // A backslash, a NUL or a CR (written \0, \r) reads differently under MySQL's
            // NO_BACKSLASH_ESCAPES: the page is counted by offset instead.
            if (text.contains(u'\\') || text.contains(QChar(u'\0')) || text.contains(u'\r'))
                return {};
            values.append(u'\'' + EscapeSQLString(text, GetDatabaseKind()) + u'\'');
            break;
        default:
            return {};
        }
    }
    return values;
}

void TDataSetFrame::NotePageKeys(int Page)
{
    PageKeys.Page = 0;
    if (KeyColumns.isEmpty() || !GetSortClause().isEmpty() || !DataSet || !DataSet->Active() ||
        DataSet->Eof())
        return;
    DataSet->First();
    PageKeys.First = CurrentKeyLiterals();
    DataSet->Last();
    PageKeys.Last = CurrentKeyLiterals();
    DataSet->First();
    PageKeys.Filter = GetFilterText();
    PageKeys.Page = Page;
}

QString TDataSetFrame::ColumnPositionsOrder(int First)
{
    TMReadOnlyQuery *q = GetBaseQuery();
    q->Close();
    q->SQL() = QStringList{QStringLiteral("SELECT * FROM ") +
                               QuoteQualifiedName({GetContainer(), ObjectName}, GetDatabaseKind()),
                           QStringLiteral("WHERE 1=0")};
    OpenOffMainThread(q);
    QStringList items;
    for (int i = 0; i < q->FieldCount(); ++i)
        if (!q->Fields()[i]->IsBlob())
            items.append(QString::number(First + i));
    q->Close();
    return items.join(u',');
}

void TDataSetFrame::LoadRowKeyOrder()
{
    RowKeyOrder = PrimaryKeyOrder();
    if (RowKeyOrder.isEmpty())
        RowKeyOrder = ColumnPositionsOrder();
}

void TDataSetFrame::HideLastField(int Count)
{
    if (!DataSet || !DataSet->Active())
        return;
    for (int i = std::max(0, DataSet->FieldCount() - Count); i < DataSet->FieldCount(); ++i)
        DataSet->Fields()[i]->SetVisible(false);
}

void TDataSetFrame::AppendFilterAndOrder(QStringList &Lines) const
{
    const QString filter = GetFilterText();
    if (!filter.isEmpty())
        Lines.append(QStringLiteral("WHERE ") + BracketedCondition(filter));
    const QString order = GetOrderByLine();
    if (!order.isEmpty())
        Lines.append(order);
}

qint64 TDataSetFrame::CountRecords(bool ReadKey, bool PaintFirst)
{
    TWaitGuard wait;
    const TDatabaseKind kind = GetDatabaseKind();
    QStringList sql{QStringLiteral("SELECT COUNT(*) FROM"),
                    QuoteQualifiedName({GetContainer(), ObjectName}, kind)};
    const QString filter = GetFilterText();
    if (!filter.isEmpty())
        sql.append(QStringLiteral("WHERE ") + BracketedCondition(filter));
    TMReadOnlyQuery *q = GetBaseQuery();
    q->Close();
    q->SQL() = sql;
    // The count waits on the server longest: the key rides along instead of a run of its own.
    const bool readKey = ReadKey && OrdersByPrimaryKey();
    std::optional<QStringList> key;
    q->StatementRunner = [&](const std::function<void()> &Statement) {
        RunStatementOffMainThread(
            [&, connection = Connection, container = GetContainer(), name = ObjectName] {
                Statement();
                if (readKey)
                    key = ReadPrimaryKey(connection, container, name);
            },
            {}, {}, PaintFirst);
    };
    const auto direct = qScopeGuard([q] { q->StatementRunner = nullptr; });
    q->Open();
    ReadKeyColumns = std::move(key);
    const qint64 count = !q->Eof() && q->FieldCount() > 0 ? q->Fields()[0]->AsLargeInt() : 0;
    q->Close();
    ShownFilter = filter;
    return count;
}

void TDataSetFrame::LoadColumnInfos()
{
    ColumnInfos.clear();
    const TDatabaseKind kind = GetDatabaseKind();
    QStringList sql;
    const QString schema = EscapeSQLString(Schema, kind);
    const QString name = EscapeSQLString(ObjectName, kind);
    if (kind == DatabaseKind::Oracle) {
        sql = QStringList{QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, 0"),
                          QStringLiteral("FROM SYS.ALL_TAB_COLUMNS"),
                          QStringLiteral("WHERE OWNER='") + schema + u'\'',
                          QStringLiteral("AND TABLE_NAME='") + name + u'\'',
                          QStringLiteral("ORDER BY COLUMN_ID")};
    } else if (kind == DatabaseKind::Sybase || kind == DatabaseKind::SQLServer) {
        const bool newOwners = kind == DatabaseKind::SQLServer && Connection &&
                               Connection->ServerVersionNumber() >= 9000000;
        sql = QStringList{
            QStringLiteral("SELECT c.name, t.name, case c.status&0x80 when 0x80 then 1 else 0 end"),
            QStringLiteral("FROM syscolumns c"),
            QStringLiteral("JOIN sysobjects o ON o.id=c.id"),
            newOwners ? QStringLiteral("JOIN sys.schemas u ON u.schema_id=o.uid")
                      : QStringLiteral("JOIN sysusers u ON u.uid=o.uid"),
            kind == DatabaseKind::SQLServer
                ? QStringLiteral("JOIN systypes t ON t.xtype=c.xtype AND t.usertype=c.usertype")
                : QStringLiteral("JOIN systypes t ON t.usertype=c.usertype AND t.type=c.type"),
            QStringLiteral("WHERE u.name='") + schema + u'\'',
            QStringLiteral("AND o.name='") + name + u'\'',
            QStringLiteral("ORDER BY c.colid")};
    } else {
        return;
    }
    TMReadOnlyQuery *q = GetBaseQuery();
    q->Close();
    q->SQL() = sql;
    OpenOffMainThread(q);
    while (!q->Eof()) {
        TColumnInfo info;
        info.Name = q->Fields()[0]->AsString();
        info.TypeName = q->Fields()[1]->AsString();
        info.Cast = q->Fields()[2]->AsInteger() == 1;
        ColumnInfos.append(info);
        q->Next();
    }
    q->Close();
}

int TDataSetFrame::GetPageSize() const
{
    const int size = TextToInt(PageSizeEdit->text());
    return size > 0 ? size : 1000;
}

int TDataSetFrame::GetPageNumber() const
{
    return TextToInt(PageEdit->text());
}

int TDataSetFrame::GetPageCount() const
{
    const int size = GetPageSize();
    if (size < 1)
        return 1;
    const qint64 count = RecordCount / size + (RecordCount % size > 0 ? 1 : 0);
    return int(std::max<qint64>(count, 1));
}

QString TDataSetFrame::GetFilterText() const
{
    const QString typed = FilterEdit->text().trimmed();
    // Refused text stays for the user to mend; the rows shown keep the filter they were read
    // with, so paging and reloading do not meet the same error again.
    return !RefusedFilter.isNull() && typed == RefusedFilter ? ShownFilter : typed;
}

QString TDataSetFrame::GetSortClause() const
{
    QStringList items;
    for (const QString &line : SortList) {
        const QString name = line.section(u'=', 0, 0);
        const QString value = line.section(u'=', 1).trimmed().toUpper();
        if (!name.isEmpty() && !value.isEmpty())
            items.append(QuoteName(name, GetDatabaseKind()) + u' ' + value);
    }
    return items.join(u',');
}

void TDataSetFrame::BuildSelectList(const QString &Prefix, bool WithXML, QString &List,
                                    bool WithGeometry, bool WithCast) const
{
    const TDatabaseKind kind = GetDatabaseKind();
    QStringList items;
    for (const TColumnInfo &info : ColumnInfos) {
        const QString quoted = QuoteName(info.Name, kind);
        if (WithCast && info.Cast) {
            items.append(QStringLiteral("CAST(") + quoted + QStringLiteral(" AS ") + info.TypeName +
                         QStringLiteral(") AS ") + quoted);
            continue;
        }
        QString item = Prefix.isEmpty() ? quoted : QuoteQualifiedName({Prefix, info.Name}, kind);
        if (WithXML && info.TypeName == QStringLiteral("XMLTYPE"))
            item += QStringLiteral(".getCLOBVal() AS ") + quoted;
        else if (WithGeometry && info.TypeName == QStringLiteral("SDO_GEOMETRY"))
            item += QStringLiteral(".get_WKB() AS ") + quoted;
        items.append(item);
    }
    List = items.join(u',');
}

void TDataSetFrame::PlainSelectList(QString &List) const
{
    BuildSelectList(QString(), false, List, false, false);
}

// ---- Pages -------------------------------------------------------------------------------------

void TDataSetFrame::GoToPage(int Page)
{
    if (!DataSet || WritingRecord())
        return;
    // The page shown stays, and so does its number.
    if (!SessionReady()) {
        if (ShownPage > 0)
            PageEdit->setText(QString::number(ShownPage));
        return;
    }
    if (!PostPendingRecord()) {
        PageEdit->setText(QString::number(ShownPage));
        return;
    }
    TWaitGuard wait;
    const int count = GetPageCount();
    if (Page > count)
        Page = count;
    if (Page < 1)
        Page = 1;
    PageEdit->setText(QString::number(Page));
    ShownPage = Page;
    try {
        DataGrid->SetEditorMode(false);
        // Controls hear of the new page once, when it is read; not from a destructor, where
        // an error would end the program.
        DataSet->DisableControls();
        try {
            OpenPage(Page);
            NotePageKeys(Page);
        } catch (...) {
            DataSet->EnableControls();
            throw;
        }
        DataSet->EnableControls();
    } catch (const std::exception &E) {
        PageKeys.Page = 0;
        DataSet->Close();
        ShowError(E);
    }
    const bool editing = DataSet->Active() && DataSet->CanModify();
    DataGrid->SetOptions(editing ? DataGrid->Options() | dgEditing
                                 : DataGrid->Options() & ~TDBGridOptions(dgEditing));
    SetTitleImages();
    UpdateRecordControls();
    UpdateMenus();
}

bool TDataSetFrame::PostPendingRecord()
{
    // Reading the rows again would drop the user's typing unasked: it is posted, as moving to
    // another row does.
    if (!DataSet || !DataSet->Active())
        return true;
    if (WritingRecord())
        return false;
    try {
        // The cell editor's pending text goes into the record first.
        DataGrid->SetEditorMode(false);
        if (DataSet->State() == dsEdit || DataSet->State() == dsInsert)
            DataSet->Post();
        return true;
    } catch (const std::exception &E) {
        // A refused post was shown by the query already (EAbort is skipped here).
        ShowError(E);
        UpdateRecordControls();
        return false;
    }
}

void TDataSetFrame::ShowPage(int Page)
{
    GoToPage(Page);
    UpdateStatus();
}

void TDataSetFrame::ReloadPage()
{
    ShowPage(GetPageNumber());
}

void TDataSetFrame::FirstPageBtnClick()
{
    ShowPage(1);
    UpdateRecordControls();
}

void TDataSetFrame::PriorPageBtnClick()
{
    ShowPage(GetPageNumber() - 1);
    UpdateRecordControls();
}

void TDataSetFrame::NextPageBtnClick()
{
    ShowPage(GetPageNumber() + 1);
    UpdateRecordControls();
}

void TDataSetFrame::LastPageBtnClick()
{
    ShowPage(GetPageCount());
    UpdateRecordControls();
}

bool TDataSetFrame::PageEditKeyPress(QObject *, int Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        ShowPage(GetPageNumber());
        return true;
    }
    return false;
}

// ---- Rows --------------------------------------------------------------------------------------

void TDataSetFrame::ReadAllRows(TDataSet *DataSet)
{
    if (FReadingAll || !DataSet || !DataSet->MoreRows())
        return;
    FReadingAll = DataSet;
    FStopReading = false;
    FReadProgress = new QProgressDialog(UIStrings::ReadingRows(DataSet->RecordCount()),
                                        UIStrings::Stop(), 0, 0, this);
    FReadProgress->setObjectName(QStringLiteral("ReadRowsProgress"));
    FReadProgress->setWindowModality(Qt::WindowModal);
    FReadProgress->setMinimumDuration(300);
    FReadProgress->setAutoClose(false);
    FReadProgress->setAutoReset(false);
    connect(FReadProgress, &QProgressDialog::canceled, this, [this] { FStopReading = true; });
    ReadNextBatch();
}

void TDataSetFrame::ReadNextBatch()
{
    QPointer<TDataSetFrame> self(this);
    TDataSet *dataSet = FReadingAll;
    const auto joined = [self, dataSet](qint64, std::exception_ptr Error) {
        if (!self || self->FReadingAll != dataSet)
            return;
        const bool stop =
            self->FStopReading || (self->FReadProgress && self->FReadProgress->wasCanceled());
        if (Error || stop || !dataSet->MoreRows()) {
            self->AllRowsRead(Error, !Error && !dataSet->MoreRows());
            return;
        }
        if (self->FReadProgress)
            self->FReadProgress->setLabelText(UIStrings::ReadingRows(dataSet->RecordCount()));
        self->ReadNextBatch();
    };
    try {
        // Where the dataset cannot read in the background it reads here, batch by batch.
        if (!dataSet->FetchMoreRowsInBackground(0, joined)) {
            if (!dataSet->FetchingRows())
                dataSet->FetchMoreRows(0);
            QMetaObject::invokeMethod(
                this, [joined] { joined(0, nullptr); }, Qt::QueuedConnection);
        }
    } catch (...) {
        AllRowsRead(std::current_exception(), false);
    }
}

void TDataSetFrame::AllRowsRead(std::exception_ptr Error, bool Complete)
{
    TDataSet *dataSet = std::exchange(FReadingAll, nullptr);
    if (FReadProgress)
        FReadProgress->deleteLater();
    FReadProgress = nullptr;
    try {
        if (Error)
            std::rethrow_exception(Error);
        if (Complete && dataSet->Active())
            dataSet->Last();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    UpdateRecordControls();
}

void TDataSetFrame::ReloadRecordsBtnClick()
{
    if (WritingRecord() || !SessionReady())
        return;
    TWaitGuard wait;
    try {
        TDataSet *dataSet = ActiveDataSet();
        // Rows added or removed since the page opened change the pages: without a new count
        // the added rows could never be paged to.
        const bool tablePage = DataSet && dataSet == DataSet.get();
        if (tablePage) {
            if (!PostPendingRecord())
                return;
            RecordCount = CountRecords();
        }
        const TDatabaseKind kind = GetDatabaseKind();
        if (kind == DatabaseKind::Sybase || kind == DatabaseKind::SQLServer ||
            (tablePage && GetPageNumber() > GetPageCount()))
            GoToPage(GetPageNumber());
        else if (dataSet) {
            const quint64 layout = dataSet->LayoutGeneration();
            bool failed = false;
            try {
                dataSet->Refresh();
            } catch (const EDatabaseError &E) {
                // An order by column positions names a column the table no longer has.
                if (!tablePage || E.ConnectionLost)
                    throw;
                failed = true;
            }
            // The table's columns changed meanwhile: the page is set up again as when it
            // opened (row key, key order, computed columns, hidden fields, sort).
            if (tablePage && (failed || dataSet->LayoutGeneration() != layout)) {
                DropMissingSortColumns();
                OpenData(GetPageNumber());
            }
        }
    } catch (const std::exception &E) {
        ShowError(E);
    }
    UpdateStatus();
    UpdateRecordControls();
    FocusView();
}
