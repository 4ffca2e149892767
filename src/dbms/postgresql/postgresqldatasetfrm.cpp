#include "dbms/postgresql/postgresqldatasetfrm.h"

#include "core/mquery.h"
#include "core/sqltext.h"
#include "shell/pages/datasetpage.h"

#include <algorithm>

static const TPageFrameRegistration<TDataSetPage, TPostgreSQLDataSetFrame>
    Registration(DatabaseKind::PostgreSQL);

qint64 TPostgreSQLDataSetFrame::RowsBefore(int Page) const
{
    return qint64(Page - 1) * GetPageSize();
}

qint64 TPostgreSQLDataSetFrame::RowsOn(int Page) const
{
    return std::clamp<qint64>(RecordCount - RowsBefore(Page), 0, GetPageSize());
}

bool TPostgreSQLDataSetFrame::ReadsFromEnd(int Page) const
{
    return !KeyItems.isEmpty() && GetSortClause().isEmpty() && Page > 1 && Page <= GetPageCount() &&
           RowsBefore(Page) > RecordCount / 2 && RowsOn(Page) > 0;
}

void TPostgreSQLDataSetFrame::GetPageClause(int Page, QString &Clause)
{
    Clause.clear();
    if (Page < 1 || Page > GetPageCount())
        return;
    if (ReadsFromEnd(Page)) {
        const qint64 rowsAfter = RecordCount - RowsBefore(Page) - RowsOn(Page);
        Clause = QStringLiteral(" LIMIT ") + QString::number(RowsOn(Page)) +
                 QStringLiteral(" OFFSET ") + QString::number(rowsAfter);
        return;
    }
    const qint64 n = GetPageSize();
    Clause = QStringLiteral(" LIMIT ") + QString::number(n) + QStringLiteral(" OFFSET ") +
             QString::number(RowsBefore(Page));
}

void TPostgreSQLDataSetFrame::OpenPage(int Page)
{
    DataSet->Close();
    DataSet->FetchRow = GetPageSize();
    const bool modify = DataSet->CanModify();
    QStringList &sql = DataSet->SQL();
    sql.clear();
    sql.append(QStringLiteral("SELECT *"));
    if (modify)
        sql.append(QStringLiteral(",ctid::text as ctid"));
    sql.append(QStringLiteral("FROM ") +
               QuoteQualifiedName({Schema, ObjectName}, DatabaseKind::PostgreSQL));
    QString clause;
    GetPageClause(Page, clause);
    if (ReadsFromEnd(Page)) {
        // The page's rows, taken from the end of the key's index, shown in key order.
        const QString filter = GetFilterText();
        if (!filter.isEmpty())
            sql.append(QStringLiteral("WHERE (") + filter + u')');
        QStringList backwards;
        for (const QString &item : KeyItems)
            backwards.append(item + QStringLiteral(" DESC"));
        sql.append(QStringLiteral("ORDER BY ") + backwards.join(u','));
        sql.append(clause);
        sql.prepend(QStringLiteral("SELECT * FROM ("));
        sql.append(QStringLiteral(") AS \"page\""));
        sql.append(QStringLiteral("ORDER BY ") + KeyItems.join(u','));
    } else {
        AppendFilterAndOrder(sql);
        if (!clause.isEmpty())
            sql.append(clause);
    }
    // A table without a primary key tells its rows apart by the hidden ctid.
    if (auto *query = dynamic_cast<TDBQuery *>(DataSet.get()))
        query->KeyFields = modify ? QStringLiteral("ctid") : QString();
    DataSet->Open();
    if (modify)
        HideLastField();
}

// The primary key; else the row's ctid for a table (the selected ctid is text, so the
// table's own column is named) and the whole row as text for a view, which orders any
// column type.
void TPostgreSQLDataSetFrame::LoadRowKeyOrder()
{
    KeyItems = PrimaryKeyItems();
    RowKeyOrder = KeyItems.join(u',');
    if (!RowKeyOrder.isEmpty())
        return;
    const QString name = QuoteQualifiedName({Schema, ObjectName}, DatabaseKind::PostgreSQL);
    RowKeyOrder = ObjectType == ItemType::Table || ObjectType == ItemType::MaterializedView
                      ? name + QStringLiteral(".ctid")
                      : QStringLiteral("ROW(") + name + QStringLiteral(".*)::text");
}
