#include "dbms/mysql/mysqldatasetfrm.h"

#include "core/mquery.h"
#include "core/sqltext.h"
#include "shell/pages/datasetpage.h"

static const TPageFrameRegistration<TDataSetPage, TMySQLDataSetFrame>
    Registration(DatabaseKind::MySQL);

void TMySQLDataSetFrame::GetPageClause(int Page, QString &Clause)
{
    Clause.clear();
    if (Page < 1 || Page > GetPageCount())
        return;
    const qint64 n = GetPageSize();
    Clause =
        QStringLiteral(" LIMIT ") + QString::number((Page - 1) * n) + u',' + QString::number(n);
}

void TMySQLDataSetFrame::OpenPage(int Page)
{
    DataSet->Close();
    DataSet->FetchRow = GetPageSize();
    QStringList &sql = DataSet->SQL();
    sql.clear();
    sql.append(QStringLiteral("SELECT * FROM ") +
               QuoteQualifiedName({Database, ObjectName}, DatabaseKind::MySQL));
    AppendFilterAndOrder(sql);
    QString clause;
    GetPageClause(Page, clause);
    if (!clause.isEmpty())
        sql.append(clause);
    DataSet->Open();
}
