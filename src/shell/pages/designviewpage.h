#pragma once

// The designer page of views: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignViewPage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignViewPage(QWidget *AOwner = nullptr, TDatabaseKind Kind = DatabaseKind::None);
};
