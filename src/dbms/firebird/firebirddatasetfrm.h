#pragma once

// The data page of Firebird tables and views: FIRST/SKIP in the select list.

#include "data/datasetfrm.h"

class TFirebirdDataSetFrame : public TDataSetFrame
{
    Q_OBJECT
public:
    using TDataSetFrame::TDataSetFrame;

    void GetPageClause(int Page, QString &Clause) override;
    void OpenPage(int Page) override;

protected:
    void LoadRowKeyOrder() override;
};
