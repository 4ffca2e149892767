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
    Clause = QStringLiteral(" LIMIT ") + QString::number(plan.Skip) + u',' +
             QString::number(plan.Rows);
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
        sql.append(QStringLiteral(") AS \"page\""));
        sql.append(QStringLiteral("ORDER BY ") + KeyOrderList(false));
    } else {
        const QString order = GetOrderByLine();
        if (!order.isEmpty())
            sql.append(order);
        if (inRange)
            sql.append(limit);
    }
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
