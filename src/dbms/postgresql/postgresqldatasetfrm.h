#pragma once

// The data page of PostgreSQL tables and views: LIMIT/OFFSET, or by key (see PlanPage) for a
// table with a primary key and no sort; tables also select their ctid (hidden) to tell rows
// apart.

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
};
