#pragma once

// The designer page of aggregates: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignAggregatePage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignAggregatePage(QWidget *AOwner = nullptr,
                                  TDatabaseKind Kind = DatabaseKind::None);
};
