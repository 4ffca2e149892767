#pragma once

// The designer page of materialized view logs: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignMaterializedViewLogPage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignMaterializedViewLogPage(QWidget *AOwner = nullptr,
                                            TDatabaseKind Kind = DatabaseKind::None);
};
