#pragma once

// The data page of SQLite tables and views: LIMIT offset,count; ROWID is selected (hidden) to tell
// rows apart.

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
};
