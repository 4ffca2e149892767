#pragma once

// The data page of PostgreSQL tables and views: LIMIT/OFFSET, read backwards from the end for a
// page in the later half of a table with a primary key; tables also select their ctid (hidden)
// to tell rows apart.

#include "data/datasetfrm.h"

class TPostgreSQLDataSetFrame : public TDataSetFrame
{
    Q_OBJECT
public:
    using TDataSetFrame::TDataSetFrame;

    void GetPageClause(int Page, QString &Clause) override;
    void OpenPage(int Page) override;

protected:
    void LoadRowKeyOrder() override;

private:
    // Rows before the page, and the rows on it.
    qint64 RowsBefore(int Page) const;
    qint64 RowsOn(int Page) const;
    // A page in the table's later half, in primary key order: read from the end backwards,
    // so the last page costs what the first does.
    bool ReadsFromEnd(int Page) const;
    // The primary key columns, quoted; empty when the rows are ordered otherwise.
    QStringList KeyItems;
};
