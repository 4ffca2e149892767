#pragma once

// The designer page of triggers: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignTriggerPage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignTriggerPage(QWidget *AOwner = nullptr, TDatabaseKind Kind = DatabaseKind::None);
};
