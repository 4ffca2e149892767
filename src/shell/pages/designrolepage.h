#pragma once

// The designer page of roles: its frame is the one registered for the server kind. A role
// frame with a login switch is told before the page opens that these may log in.

#include "shell/nodetabsheet.h"

class TDesignRolePage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignRolePage(QWidget *AOwner = nullptr, TDatabaseKind Kind = DatabaseKind::None);
};
