/*
 * Opens one page of a SQL Server table in the dataset frame. A table larger than a page is copied
 * into a work table with a row number, and the page is a range of those numbers; otherwise the
 * table is read directly. The fill, the page query and the range clause must all use the name from
 * GetRowIdName.
 */
#include "dbms/sqlserver/sqlserverdatasetfrm.h"

#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/sybase/workpage.h"
#include "shell/pages/datasetpage.h"

static const TPageFrameRegistration<TDataSetPage, TSQLServerDataSetFrame>
    Registration(DatabaseKind::SQLServer);

void TSQLServerDataSetFrame::GetPageClause(int Page, QString &Clause)
{
    Clause.clear();
    // A page outside 1 to GetPageCount leaves the clause empty.
    if (Page < 1 || Page > GetPageCount())
        return;
    Clause = WorkPage::RangeClause(GetRowIdName(), Page, GetPageSize());
}

QString TSQLServerDataSetFrame::GetRowIdName() const
{
    // The cut to 25 characters keeps the name, with its suffix of 5, within 30 before quoting.
    return QuoteName(ObjectName.left(25) + QStringLiteral("_msid"), DatabaseKind::SQLServer);
}

void TSQLServerDataSetFrame::DropTempTable()
{
    Connection->ExecuteDirect(WorkPage::DropStatement());
}

void TSQLServerDataSetFrame::OpenPage(int Page)
{
    DataSet->Close();
    const qint64 n = GetPageSize();
    DataSet->FetchRow = int(n);
    const QString object = QuoteQualifiedName({Schema, ObjectName}, DatabaseKind::SQLServer);
    // More rows than one page go through the work table; one page is read directly.
    const bool workTable = n < GetRecordCount();
    // With 100 rows a page, 250 records take the work table and exactly 100 do not. Page is
    // widened before the product, so a high page number cannot overflow int. The drop is passed
    // along only when a work table is used.
    WorkPage::Run(
        Connection, qint64(Page) * n,
        [&] {
            QStringList lines;
            if (workTable) {
                QString casts;
                BuildSelectList(QString(), false, casts, false, true);
                Connection->ExecuteDirect(
                    WorkPage::FillStatement(QStringLiteral("SELECT IDENTITY(INT,1,1) AS ") +
                                                GetRowIdName() + QStringLiteral(", ") + casts,
                                            object, GetFilterText(), GetOrderByLine()));
                QString clause;
                GetPageClause(Page, clause);
                QString plain;
                PlainSelectList(plain);
                lines = WorkPage::PageLines(qint64(Page) * n, plain, GetRowIdName(), clause,
                                            QuoteName(ObjectName, DatabaseKind::SQLServer));
            } else {
                lines.append(QStringLiteral("SELECT * FROM ") + object);
                AppendFilterAndOrder(lines);
            }
            DataSet->SQL() = lines;
            WorkPage::SetUpdateTable(DataSet.get(), Schema, ObjectName);
            DataSet->Open();
        },
        workTable ? std::function<void()>([this] { DropTempTable(); }) : std::function<void()>());
}

void TSQLServerDataSetFrame::LoadRowKeyOrder()
{
    RowKeyOrder = PrimaryKeyOrder();
    // A table without a primary key gets its row order from its columns instead.
    if (RowKeyOrder.isEmpty())
        RowKeyOrder = WorkPage::ColumnsOrder(ColumnInfos, DatabaseKind::SQLServer);
}
