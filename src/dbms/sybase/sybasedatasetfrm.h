#pragma once

// The data page of Sybase tables and views: rows numbered into the work table #template1 under SET
// ROWCOUNT.

#include "data/datasetfrm.h"

class TSybaseDataSetFrame : public TDataSetFrame
{
    Q_OBJECT
public:
    using TDataSetFrame::TDataSetFrame;

    void GetPageClause(int Page, QString &Clause) override;
    void OpenPage(int Page) override;
    // Drops the work table when it exists.
    void DropTempTable();
    // The quoted name of the row number column.
    QString GetRowIdName() const;

protected:
    void LoadRowKeyOrder() override;
};
