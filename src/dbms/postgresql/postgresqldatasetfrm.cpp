#include "dbms/postgresql/postgresqldatasetfrm.h"

#include "core/mquery.h"
#include "core/sqltext.h"
#include "shell/pages/datasetpage.h"

static const TPageFrameRegistration<TDataSetPage, TPostgreSQLDataSetFrame>
    Registration(DatabaseKind::PostgreSQL);

void TPostgreSQLDataSetFrame::GetPageClause(int Page, QString &Clause)
{
    Clause.clear();
    if (Page < 1 || Page > GetPageCount())
        return;
    const TPagePlan plan = PlanPage(Page);
    Clause = QStringLiteral(" LIMIT ") + QString::number(plan.Rows) + QStringLiteral(" OFFSET ") +
             QString::number(plan.Skip);
}

void TPostgreSQLDataSetFrame::OpenPage(int Page)
{
    DataSet->Close();
    DataSet->FetchRow = GetPageSize();
    const bool modify = DataSet->CanModify();
    QStringList &sql = DataSet->SQL();
    sql.clear();
    sql.append(QStringLiteral("SELECT *"));
    // The row's place and its table (a partition or child holds it where the table has them):
    // a key is unique only within one table, and a ctid only with its table.
    if (modify)
        sql.append(QStringLiteral(",ctid::text as ctid,tableoid::int8 as tableoid"));
    sql.append(QStringLiteral("FROM ") +
               QuoteQualifiedName({Schema, ObjectName}, DatabaseKind::PostgreSQL));
    QString clause;
    GetPageClause(Page, clause);
    const TPagePlan plan = clause.isEmpty() ? TPagePlan() : PlanPage(Page);
    AppendPagePlan(sql, plan, clause, QStringLiteral("\"page\""));
    // A table without a primary key tells its rows apart by the hidden ctid.
    if (auto *query = dynamic_cast<TDBQuery *>(DataSet.get())) {
        query->KeyFields = modify ? QStringLiteral("ctid") : QString();
        query->RowTableField = modify ? QStringLiteral("tableoid") : QString();
    }
    DataSet->Open();
    if (modify)
        HideLastField(2);
}

// The primary key; else the row's table and ctid for a table (the selected ctid is text, so
// the table's own columns are named) and the whole row as text for a view, which orders any
// column type.
void TPostgreSQLDataSetFrame::LoadRowKeyOrder()
{
    RowKeyOrder = PrimaryKeyOrder();
    if (!RowKeyOrder.isEmpty())
        return;
    const QString name = QuoteQualifiedName({Schema, ObjectName}, DatabaseKind::PostgreSQL);
    RowKeyOrder = ObjectType == ItemType::Table || ObjectType == ItemType::MaterializedView
                      ? name + QStringLiteral(".tableoid,") + name + QStringLiteral(".ctid")
                      : QStringLiteral("ROW(") + name + QStringLiteral(".*)::text");
}
