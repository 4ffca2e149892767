#include "dbms/oracle/oracledatasetfrm.h"

#include "core/filtercondition.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "shell/pages/datasetpage.h"

static const TPageFrameRegistration<TDataSetPage, TOracleDataSetFrame>
    Registration(DatabaseKind::Oracle);

namespace
{
QString RowNumberName(const QString &Table)
{
    return QuoteName(Table.left(27) + QStringLiteral("_RN"), DatabaseKind::Oracle);
}

// Types the server cannot order by.
bool IsLongType(const QString &Type)
{
    static const QStringList Long{QStringLiteral("CLOB"),    QStringLiteral("NCLOB"),
                                  QStringLiteral("BLOB"),    QStringLiteral("BFILE"),
                                  QStringLiteral("LONG"),    QStringLiteral("LONG RAW"),
                                  QStringLiteral("XMLTYPE"), QStringLiteral("SDO_GEOMETRY")};
    return Long.contains(Type.toUpper());
}
} // namespace

void TOracleDataSetFrame::GetPageClause(int Page, QString &Clause)
{
    Clause.clear();
    if (Page < 1 || Page > GetPageCount())
        return;
    const qint64 n = GetPageSize();
    Clause = RowNumberName(ObjectName) + u'>' + QString::number((Page - 1) * n);
}

// The rows are filtered and ordered in the innermost select, numbered by ROWNUM in the
// select around it (which keeps the first p*n), and the outermost keeps those above
// (p-1)*n. ROWNUM is given as rows leave the select that names it, before that select's
// ORDER BY, so numbering next to the ORDER BY would number unordered rows.
void TOracleDataSetFrame::OpenPage(int Page)
{
    DataSet->Close();
    const qint64 n = GetPageSize();
    DataSet->FetchRow = int(n);
    const bool modify = DataSet->CanModify();
    const QString table = ObjectName;
    const QString quotedTable = QuoteName(table, DatabaseKind::Oracle);
    const QString rowId =
        QuoteName(table.left(24) + QStringLiteral("_ROWID"), DatabaseKind::Oracle);
    QString plain;
    PlainSelectList(plain);
    QString columns;
    BuildSelectList(table, true, columns, true, false);

    QStringList &sql = DataSet->SQL();
    sql.clear();
    sql.append(QStringLiteral("SELECT "));
    sql.append(plain);
    if (modify)
        sql.append(u',' + rowId + QStringLiteral(" AS \"ROWID\""));
    sql.append(QStringLiteral("FROM ("));
    sql.append(QStringLiteral("  SELECT ") + quotedTable + QStringLiteral(".*,"));
    sql.append(QStringLiteral("  ROWNUM ") + RowNumberName(table));
    sql.append(QStringLiteral("  FROM ("));
    sql.append(QStringLiteral("    SELECT"));
    if (modify)
        sql.append(quotedTable + QStringLiteral(".ROWID AS ") + rowId + u',');
    sql.append(columns);
    sql.append(QStringLiteral("    FROM ") +
               QuoteQualifiedName({Schema, table}, DatabaseKind::Oracle) + u' ' + quotedTable);
    const QString filter = GetFilterText();
    if (!filter.isEmpty())
        sql.append(QStringLiteral("    WHERE ") + BracketedCondition(filter));
    const QString order = GetOrderByLine();
    if (!order.isEmpty())
        sql.append(QStringLiteral("    ") + order);
    sql.append(QStringLiteral("  ) ") + quotedTable);
    sql.append(QStringLiteral("  WHERE ROWNUM <= ") + QString::number(qint64(Page) * n));
    sql.append(QStringLiteral(") ") + quotedTable);
    QString clause;
    GetPageClause(Page, clause);
    if (!clause.isEmpty())
        sql.append(QStringLiteral("WHERE ") + clause);
    if (auto *query = dynamic_cast<TDBQuery *>(DataSet.get())) {
        query->KeyFields = modify ? QStringLiteral("ROWID") : QString();
        query->UpdateTable = modify ? table : QString();
        query->UpdateSchema = modify ? Schema : QString();
    }
    DataSet->Open();
    if (modify)
        HideLastField();
}

// A table's rows by ROWID; a view's by the position of every column the server can order
// (ahead of them the row key column of an editable page).
void TOracleDataSetFrame::LoadRowKeyOrder()
{
    if (ObjectType == ItemType::Table) {
        RowKeyOrder = QuoteName(ObjectName, DatabaseKind::Oracle) + QStringLiteral(".ROWID");
        return;
    }
    QStringList items;
    for (int i = 0; i < ColumnInfos.size(); ++i)
        if (!IsLongType(ColumnInfos.at(i).TypeName))
            items.append(QString::number(i + 1));
    RowKeyOrder = items.join(u',');
}
