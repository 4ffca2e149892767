#pragma once

// The designer page of groups: its frame is the one registered for the server kind. A role
// frame with a login switch is told before the page opens that these may not log in.

#include "shell/nodetabsheet.h"

class TDesignGroupRolePage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignGroupRolePage(QWidget *AOwner = nullptr,
                                  TDatabaseKind Kind = DatabaseKind::None);
};
