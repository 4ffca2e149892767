#include "dbms/sqlite/sqlitedatasetfrm.h"

#include "core/basequery.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "platform/dataset/field.h"
#include "shell/pages/datasetpage.h"

static const TPageFrameRegistration<TDataSetPage, TSQLiteDataSetFrame>
    Registration(DatabaseKind::SQLite);

QString TSQLiteDataSetFrame::RowIdName()
{
    const QString object = QuoteQualifiedName({Database, ObjectName}, DatabaseKind::SQLite);
    TMReadOnlyQuery *q = GetBaseQuery();
    QStringList declared;
    q->Close();
    // table_xinfo (3.26) also lists generated columns, which take the name as well; an older
    // library gives no rows for it.
    for (const char *pragma : {"table_xinfo", "table_info"}) {
        try {
            q->SQL() = QStringList{
                QStringLiteral("PRAGMA ") +
                (Database.isEmpty() ? QString()
                                    : QuoteName(Database, DatabaseKind::SQLite) + u'.') +
                QLatin1String(pragma) + u'(' + QuoteName(ObjectName, DatabaseKind::SQLite) + u')'};
            q->Open();
            for (q->First(); !q->Eof(); q->Next())
                declared.append(q->FieldByName(QStringLiteral("name"))->AsString());
            q->Close();
            if (!declared.isEmpty())
                break;
        } catch (const EDatabaseError &E) {
            q->Close();
            if (E.ConnectionLost)
                throw;
        }
    }
    for (const char *candidate : {"rowid", "oid", "_rowid_"}) {
        const QString name = QLatin1String(candidate);
        if (declared.contains(name, Qt::CaseInsensitive))
            continue;
        // A WITHOUT ROWID table (or a view) has no row id under any name.
        try {
            q->SQL() = QStringList{QStringLiteral("SELECT ") + name + QStringLiteral(" FROM ") +
                                   object + QStringLiteral(" WHERE 0")};
            q->Open();
            q->Close();
        } catch (const EDatabaseError &E) {
            q->Close();
            if (E.ConnectionLost)
                throw;
            return {};
        }
        return name;
    }
    return {};
}

void TSQLiteDataSetFrame::GetPageClause(int Page, QString &Clause)
{
    Clause.clear();
    if (Page < 1 || Page > GetPageCount())
        return;
    const TPagePlan plan = PlanPage(Page);
    Clause =
        QStringLiteral(" LIMIT ") + QString::number(plan.Skip) + u',' + QString::number(plan.Rows);
}

void TSQLiteDataSetFrame::OpenPage(int Page)
{
    DataSet->Close();
    DataSet->FetchRow = GetPageSize();
    QStringList &sql = DataSet->SQL();
    sql.clear();
    // The row id is read (and hidden) under a name the table leaves free; SQLite would name
    // the column "rowid" however it was spelled.
    const QString rowId = RowIdName();
    sql.append(QStringLiteral("SELECT *"));
    if (!rowId.isEmpty())
        sql.append(u',' + rowId + QStringLiteral(" AS ") + rowId);
    sql.append(QStringLiteral("FROM ") +
               QuoteQualifiedName({Database, ObjectName}, DatabaseKind::SQLite));
    QString clause;
    GetPageClause(Page, clause);
    const TPagePlan plan = clause.isEmpty() ? TPagePlan() : PlanPage(Page);
    AppendPagePlan(sql, plan, clause, QStringLiteral("\"page\""));
    // Rows read through the derived table are still the table's to edit.
    if (auto *query = dynamic_cast<TDBQuery *>(DataSet.get())) {
        query->UpdateSchema = plan.Backward ? Database : QString();
        query->UpdateTable = plan.Backward ? ObjectName : QString();
    }
    DataSet->Open();
    // A table without a primary key tells its rows apart by the hidden row id (whatever name
    // the server gave that column); without one the primary key does.
    if (auto *query = dynamic_cast<TDBQuery *>(DataSet.get())) {
        query->KeyFields.clear();
        if (!rowId.isEmpty() && DataSet->FieldCount() > 0)
            query->KeyFields = DataSet->Fields()[DataSet->FieldCount() - 1]->FieldName();
    }
    if (!rowId.isEmpty())
        HideLastField();
}

// The primary key, else the row id for a table and the columns by position for a view.
void TSQLiteDataSetFrame::LoadRowKeyOrder()
{
    RowKeyOrder = PrimaryKeyOrder();
    if (!RowKeyOrder.isEmpty())
        return;
    if (ObjectType == ItemType::Table)
        RowKeyOrder = RowIdName();
    if (RowKeyOrder.isEmpty())
        RowKeyOrder = ColumnPositionsOrder();
}
