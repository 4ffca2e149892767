#include "dbms/mysql/mysqldatasetfrm.h"

#include "core/mquery.h"
#include "core/sqltext.h"
#include "shell/pages/datasetpage.h"

static const TPageFrameRegistration<TDataSetPage, TMySQLDataSetFrame>
    Registration(DatabaseKind::MySQL);

void TMySQLDataSetFrame::GetPageClause(int Page, QString &Clause)
{
    Clause.clear();
    if (Page < 1 || Page > GetPageCount())
        return;
    const TPagePlan plan = PlanPage(Page);
    Clause = QStringLiteral(" LIMIT ") + QString::number(plan.Skip) + u',' +
             QString::number(plan.Rows);
}

void TMySQLDataSetFrame::OpenPage(int Page)
{
    DataSet->Close();
    DataSet->FetchRow = GetPageSize();
    QStringList &sql = DataSet->SQL();
    sql.clear();
    const QString table = QuoteQualifiedName({Database, ObjectName}, DatabaseKind::MySQL);
    sql.append(QStringLiteral("SELECT * FROM ") + table);
    const bool inRange = Page >= 1 && Page <= GetPageCount();
    const TPagePlan plan = inRange ? PlanPage(Page) : TPagePlan();
    const QString where = PageWhereLine(plan.KeyCondition);
    if (!where.isEmpty())
        sql.append(where);
    const QString limit = QStringLiteral(" LIMIT ") + QString::number(plan.Skip) + u',' +
                          QString::number(plan.Rows);
    if (plan.Backward) {
        // The page's rows, read backwards by the key, shown in key order.
        sql.append(QStringLiteral("ORDER BY ") + KeyOrderList(true));
        sql.append(limit);
        sql.prepend(QStringLiteral("SELECT * FROM ("));
        sql.append(QStringLiteral(") AS `page`"));
        sql.append(QStringLiteral("ORDER BY ") + KeyOrderList(false));
    } else {
        const QString order = GetOrderByLine();
        if (!order.isEmpty())
            sql.append(order);
        if (inRange)
            sql.append(limit);
    }
    // Rows read through the derived table are still the table's to edit.
    if (auto *query = dynamic_cast<TDBQuery *>(DataSet.get())) {
        query->UpdateSchema = plan.Backward ? Database : QString();
        query->UpdateTable = plan.Backward ? ObjectName : QString();
    }
    DataSet->Open();
}
