#pragma once

// The data page of Oracle tables and views: rows filtered and ordered in an inner select, numbered
// with ROWNUM outside it.

#include "data/datasetfrm.h"

class TOracleDataSetFrame : public TDataSetFrame
{
    Q_OBJECT
public:
    using TDataSetFrame::TDataSetFrame;

    void GetPageClause(int Page, QString &Clause) override;
    void OpenPage(int Page) override;

protected:
    void LoadRowKeyOrder() override;
    bool OrdersByPrimaryKey() const override { return false; }
};
