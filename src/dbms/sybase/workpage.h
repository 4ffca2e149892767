#pragma once

// The work-table paging that the Sybase and SQL Server data pages share: the rows are
// numbered into the temporary table #template1 under SET ROWCOUNT, and a page reads a range
// of row numbers from it.

#include "data/datasetfrm.h"

#include <QStringList>
#include <functional>

class TMConnection;
class TDBReadOnlyQuery;

namespace WorkPage
{
extern const QString TableName; // "#template1"

QString DropStatement();
// Row number column > (p-1)*n AND row number column <= p*n.
QString RangeClause(const QString &RowIdName, qint64 Page, qint64 PageSize);
// Head (the select list with the numbering column) INTO the work table FROM the object,
// with the filter and the order.
QString FillStatement(const QString &Head, const QString &Object, const QString &Filter,
                      const QString &OrderByLine);
// The statement of the page; the rows come in row number order.
QStringList PageLines(qint64 Top, const QString &PlainList, const QString &RowIdName,
                      const QString &Clause, const QString &Alias);
// Edits of a page go to the object, not to the work table its rows were read from.
void SetUpdateTable(TDBReadOnlyQuery *DataSet, const QString &Schema, const QString &Table);
// Every column of a type the server can order, by name.
QString ColumnsOrder(const TColumnInfoArray &Columns, TDatabaseKind Kind);
// SET ROWCOUNT Rows, Body, then, whatever happened, SET ROWCOUNT 0 and Cleanup; the first
// error is passed on.
void Run(TMConnection *Connection, qint64 Rows, const std::function<void()> &Body,
         const std::function<void()> &Cleanup);
} // namespace WorkPage
