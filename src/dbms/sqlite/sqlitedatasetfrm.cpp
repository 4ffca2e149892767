#include "dbms/sqlite/sqlitedatasetfrm.h"

#include "core/mquery.h"
#include "core/sqltext.h"
#include "platform/dataset/field.h"
#include "shell/pages/datasetpage.h"

static const TPageFrameRegistration<TDataSetPage, TSQLiteDataSetFrame>
    Registration(DatabaseKind::SQLite);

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
    sql.append(QStringLiteral("SELECT *"));
    sql.append(QStringLiteral(",ROWID"));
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
    for (TField *field : DataSet->Fields())
        if (field->DataType() == ftFloat)
            field->SetDisplayFormat(QStringLiteral("0.######"));
    // A table without a primary key tells its rows apart by the hidden ROWID (whatever name
    // the server gave that column).
    if (auto *query = dynamic_cast<TDBQuery *>(DataSet.get()); query && DataSet->FieldCount() > 0)
        query->KeyFields = DataSet->Fields()[DataSet->FieldCount() - 1]->FieldName();
    HideLastField();
}

// The primary key, else ROWID for a table and the columns by position for a view.
void TSQLiteDataSetFrame::LoadRowKeyOrder()
{
    RowKeyOrder = PrimaryKeyOrder();
    if (!RowKeyOrder.isEmpty())
        return;
    RowKeyOrder = ObjectType == ItemType::Table ? QStringLiteral("ROWID") : ColumnPositionsOrder();
}
