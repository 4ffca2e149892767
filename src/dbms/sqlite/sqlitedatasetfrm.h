#pragma once

// The data page of SQLite tables and views: LIMIT offset,count; the row id is selected (hidden)
// to tell rows apart, under a name the table does not declare (rowid, oid, _rowid_). A table
// without one (WITHOUT ROWID, all three names taken) is told apart by its primary key.

#include "data/datasetfrm.h"

class TSQLiteDataSetFrame : public TDataSetFrame
{
    Q_OBJECT
public:
    using TDataSetFrame::TDataSetFrame;

    void GetPageClause(int Page, QString &Clause) override;
    void OpenPage(int Page) override;

protected:
    void LoadRowKeyOrder() override;

private:
    // The first of rowid, oid and _rowid_ that the object does not declare and that reads;
    // empty when none does.
    QString RowIdName();
};
