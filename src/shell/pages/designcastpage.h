#pragma once

// The designer page of casts: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignCastPage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignCastPage(QWidget *AOwner = nullptr, TDatabaseKind Kind = DatabaseKind::None);
};
