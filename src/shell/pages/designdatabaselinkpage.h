#pragma once

// The designer page of database links: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignDatabaseLinkPage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignDatabaseLinkPage(QWidget *AOwner = nullptr,
                                     TDatabaseKind Kind = DatabaseKind::None);
};
