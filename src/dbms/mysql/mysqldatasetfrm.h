#pragma once

// The data page of MySQL tables and views: LIMIT offset,count after the filter and the order; rows
// without a sort follow the primary key, else every column by position.

#include "data/datasetfrm.h"

class TMySQLDataSetFrame : public TDataSetFrame
{
    Q_OBJECT
public:
    using TDataSetFrame::TDataSetFrame;

    void GetPageClause(int Page, QString &Clause) override;
    void OpenPage(int Page) override;
};
