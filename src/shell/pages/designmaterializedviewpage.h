#pragma once

// The designer page of materialized views: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignMaterializedViewPage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignMaterializedViewPage(QWidget *AOwner = nullptr,
                                         TDatabaseKind Kind = DatabaseKind::None);
};
