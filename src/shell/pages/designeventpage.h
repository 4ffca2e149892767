#pragma once

// The designer page of events: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignEventPage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignEventPage(QWidget *AOwner = nullptr, TDatabaseKind Kind = DatabaseKind::None);
};
