#pragma once

// The designer page of databases: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignDatabasePage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignDatabasePage(QWidget *AOwner = nullptr,
                                 TDatabaseKind Kind = DatabaseKind::None);
};
