#include "dbms/sybase/workpage.h"

#include "core/filtercondition.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"

#include <exception>

namespace WorkPage
{
const QString TableName = QStringLiteral("#template1");

QString DropStatement()
{
    return QStringLiteral("IF EXISTS (SELECT 1 FROM tempdb..sysobjects WHERE name LIKE "
                          "'#template1%') ") +
           QStringLiteral("DROP TABLE ") + TableName;
}

QString RangeClause(const QString &RowIdName, qint64 Page, qint64 PageSize)
{
    return RowIdName + u'>' + QString::number((Page - 1) * PageSize) + QStringLiteral(" AND ") +
           RowIdName + QStringLiteral("<=") + QString::number(Page * PageSize);
}

QString FillStatement(const QString &Head, const QString &Object, const QString &Filter,
                      const QString &OrderByLine)
{
    QString sql = Head + QStringLiteral(" INTO ") + TableName + QStringLiteral(" FROM ") + Object +
                  QStringLiteral(" WHERE 1=1");
    if (!Filter.isEmpty())
        sql += QStringLiteral(" AND ") + BracketedCondition(Filter);
    if (!OrderByLine.isEmpty())
        sql += u' ' + OrderByLine;
    return sql;
}

QStringList PageLines(qint64 Top, const QString &PlainList, const QString &RowIdName,
                      const QString &Clause, const QString &Alias)
{
    QStringList lines{QStringLiteral("SELECT TOP ") + QString::number(Top) + u' ' + PlainList,
                      QStringLiteral("FROM ("),
                      QStringLiteral("  SELECT"),
                      QStringLiteral("  ") + RowIdName + u',' + PlainList,
                      QStringLiteral("  FROM ") + TableName,
                      QStringLiteral("  WHERE 1=1")};
    if (!Clause.isEmpty())
        lines.append(QStringLiteral("AND (") + Clause + u')');
    lines.append(QStringLiteral(") ") + Alias);
    lines.append(QStringLiteral("ORDER BY ") + RowIdName);
    return lines;
}

void SetUpdateTable(TDBReadOnlyQuery *DataSet, const QString &Schema, const QString &Table)
{
    if (auto *query = dynamic_cast<TDBQuery *>(DataSet)) {
        query->UpdateSchema = Schema;
        query->UpdateTable = Table;
    }
}

QString ColumnsOrder(const TColumnInfoArray &Columns, TDatabaseKind Kind)
{
    static const QStringList Long{QStringLiteral("text"), QStringLiteral("ntext"),
                                  QStringLiteral("image"), QStringLiteral("unitext"),
                                  QStringLiteral("xml")};
    QStringList items;
    for (const TColumnInfo &column : Columns)
        if (!Long.contains(column.TypeName.toLower()))
            items.append(QuoteName(column.Name, Kind));
    return items.join(u',');
}

void Run(TMConnection *Connection, qint64 Rows, const std::function<void()> &Body,
         const std::function<void()> &Cleanup)
{
    std::exception_ptr failure;
    try {
        Connection->ExecuteDirect(QStringLiteral("SET ROWCOUNT ") + QString::number(Rows));
        Body();
    } catch (...) {
        failure = std::current_exception();
    }
    // The session keeps the row limit for every later statement: it is reset also when the
    // page failed, and the work table dropped.
    try {
        Connection->ExecuteDirect(QStringLiteral("SET ROWCOUNT 0"));
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (Cleanup) {
        try {
            Cleanup();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}
} // namespace WorkPage
