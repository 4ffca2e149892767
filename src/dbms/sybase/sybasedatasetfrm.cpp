#include "dbms/sybase/sybasedatasetfrm.h"

#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/sybase/workpage.h"
#include "shell/pages/datasetpage.h"

static const TPageFrameRegistration<TDataSetPage, TSybaseDataSetFrame>
    Registration(DatabaseKind::Sybase);

void TSybaseDataSetFrame::GetPageClause(int Page, QString &Clause)
{
    Clause.clear();
    if (Page < 1 || Page > GetPageCount())
        return;
    const qint64 n = GetPageSize();
    Clause = WorkPage::RangeClause(GetRowIdName(), Page, n);
}

QString TSybaseDataSetFrame::GetRowIdName() const
{
    return QuoteName(ObjectName.left(25) + QStringLiteral("_syid"), DatabaseKind::Sybase);
}

void TSybaseDataSetFrame::DropTempTable()
{
    Connection->ExecuteDirect(WorkPage::DropStatement());
}

void TSybaseDataSetFrame::OpenPage(int Page)
{
    DataSet->Close();
    const qint64 n = GetPageSize();
    DataSet->FetchRow = int(n);
    WorkPage::Run(
        Connection, qint64(Page) * n,
        [&] {
            QString casts;
            BuildSelectList(QString(), false, casts, false, true);
            Connection->ExecuteDirect(WorkPage::FillStatement(
                QStringLiteral("SELECT ") + GetRowIdName() + QStringLiteral("=identity(12), ") +
                    casts,
                QuoteQualifiedName({Schema, ObjectName}, DatabaseKind::Sybase), GetFilterText(),
                GetOrderByLine()));
            QString clause;
            GetPageClause(Page, clause);
            QString plain;
            PlainSelectList(plain);
            DataSet->SQL() = WorkPage::PageLines(qint64(Page) * n, plain, GetRowIdName(), clause,
                                                 QuoteName(ObjectName, DatabaseKind::Sybase));
            WorkPage::SetUpdateTable(DataSet.get(), Schema, ObjectName);
            DataSet->Open();
        },
        [this] { DropTempTable(); });
}

void TSybaseDataSetFrame::LoadRowKeyOrder()
{
    RowKeyOrder = PrimaryKeyOrder();
    if (RowKeyOrder.isEmpty())
        RowKeyOrder = WorkPage::ColumnsOrder(ColumnInfos, DatabaseKind::Sybase);
}
