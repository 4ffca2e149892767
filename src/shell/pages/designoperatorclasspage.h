#pragma once

// The designer page of operator classes: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignOperatorClassPage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignOperatorClassPage(QWidget *AOwner = nullptr,
                                      TDatabaseKind Kind = DatabaseKind::None);
};
