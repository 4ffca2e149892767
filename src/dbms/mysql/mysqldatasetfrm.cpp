/*
 * Opens one page of a table or view by building its SELECT with a LIMIT clause. The page plan
 * supplies the offset and row count, and OpenPage uses the same plan to assemble the text and to
 * name the table that edits go to.
 */
#include "dbms/mysql/mysqldatasetfrm.h"

#include "core/mquery.h"
#include "core/sqltext.h"
#include "shell/pages/datasetpage.h"

static const TPageFrameRegistration<TDataSetPage, TMySQLDataSetFrame>
    Registration(DatabaseKind::MySQL);

void TMySQLDataSetFrame::GetPageClause(int Page, QString &Clause)
{
    Clause.clear();
    // A page outside 1 to the page count leaves the clause empty, and OpenPage then uses a default
    // plan. A plan with Skip 200 and Rows 100 gives " LIMIT 200,100".
    if (Page < 1 || Page > GetPageCount())
        return;
    const TPagePlan plan = PlanPage(Page);
    Clause =
        QStringLiteral(" LIMIT ") + QString::number(plan.Skip) + u',' + QString::number(plan.Rows);
}

void TMySQLDataSetFrame::OpenPage(int Page)
{
    DataSet->Close();
    DataSet->FetchRow = GetPageSize();
    QStringList &sql = DataSet->SQL();
    sql.clear();
    const QString table = QuoteQualifiedName({Database, ObjectName}, DatabaseKind::MySQL);
    sql.append(QStringLiteral("SELECT * FROM ") + table);
    QString clause;
    GetPageClause(Page, clause);
    const TPagePlan plan = clause.isEmpty() ? TPagePlan() : PlanPage(Page);
    AppendPagePlan(sql, plan, clause, QStringLiteral("`page`"));
    // Rows read through the derived table are still the table's to edit.
    if (auto *query = dynamic_cast<TDBQuery *>(DataSet.get())) {
        query->UpdateSchema = plan.Backward ? Database : QString();
        query->UpdateTable = plan.Backward ? ObjectName : QString();
    }
    DataSet->Open();
}
