#include "dbms/firebird/firebirddatasetfrm.h"

#include "core/mquery.h"
#include "core/sqltext.h"
#include "shell/pages/datasetpage.h"

static const TPageFrameRegistration<TDataSetPage, TFirebirdDataSetFrame>
    Registration(DatabaseKind::Firebird);

void TFirebirdDataSetFrame::GetPageClause(int Page, QString &Clause)
{
    Clause.clear();
    if (Page < 1 || Page > GetPageCount())
        return;
    const TPagePlan plan = PlanPage(Page);
    Clause = QStringLiteral("FIRST ") + QString::number(plan.Rows) + QStringLiteral(" SKIP ") +
             QString::number(plan.Skip);
}

void TFirebirdDataSetFrame::OpenPage(int Page)
{
    DataSet->Close();
    DataSet->FetchRow = GetPageSize();
    QString clause;
    GetPageClause(Page, clause);
    const bool inRange = !clause.isEmpty();
    const TPagePlan plan = inRange ? PlanPage(Page) : TPagePlan();
    QStringList &sql = DataSet->SQL();
    sql.clear();
    // A Firebird connection is one database: the table needs no qualifier.
    sql.append(QStringLiteral("SELECT ") + clause + QStringLiteral(" * FROM ") +
               QuoteQualifiedName({GetContainer(), ObjectName}, DatabaseKind::Firebird));
    AppendPagePlan(sql, plan, QString(), QStringLiteral("\"page\""));
    // Rows read through the derived table are still the table's to edit.
    if (auto *query = dynamic_cast<TDBQuery *>(DataSet.get()))
        query->UpdateTable = plan.Backward ? ObjectName : QString();
    DataSet->Open();
}

// The primary key, else the row's RDB$DB_KEY (tables and views have one).
void TFirebirdDataSetFrame::LoadRowKeyOrder()
{
    RowKeyOrder = PrimaryKeyOrder();
    if (RowKeyOrder.isEmpty())
        RowKeyOrder = QStringLiteral("RDB$DB_KEY");
}
