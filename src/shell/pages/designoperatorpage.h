#pragma once

// The designer page of operators: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignOperatorPage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignOperatorPage(QWidget *AOwner = nullptr,
                                 TDatabaseKind Kind = DatabaseKind::None);
};
