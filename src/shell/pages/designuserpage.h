#pragma once

// The designer page of users (Sybase, SQL Server: logins): its frame is the one registered
// for the server kind. A role frame with a login switch is told before the page opens that
// users may log in.

#include "shell/nodetabsheet.h"

class TDesignUserPage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignUserPage(QWidget *AOwner = nullptr, TDatabaseKind Kind = DatabaseKind::None);
};
