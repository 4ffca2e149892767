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
    const qint64 n = GetPageSize();
    Clause = QStringLiteral("FIRST ") + QString::number(n) + QStringLiteral(" SKIP ") +
             QString::number((Page - 1) * n);
}

void TFirebirdDataSetFrame::OpenPage(int Page)
{
    DataSet->Close();
    DataSet->FetchRow = GetPageSize();
    QString clause;
    GetPageClause(Page, clause);
    QStringList &sql = DataSet->SQL();
    sql.clear();
    // A Firebird connection is one database: the table needs no qualifier.
    sql.append(QStringLiteral("SELECT ") + clause + QStringLiteral(" * FROM ") +
               QuoteQualifiedName({GetContainer(), ObjectName}, DatabaseKind::Firebird));
    AppendFilterAndOrder(sql);
    DataSet->Open();
}

// The primary key, else the row's RDB$DB_KEY (tables and views have one).
void TFirebirdDataSetFrame::LoadRowKeyOrder()
{
    RowKeyOrder = PrimaryKeyOrder();
    if (RowKeyOrder.isEmpty())
        RowKeyOrder = QStringLiteral("RDB$DB_KEY");
}
