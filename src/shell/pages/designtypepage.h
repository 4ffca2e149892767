#pragma once

// The designer page of types: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignTypePage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignTypePage(QWidget *AOwner = nullptr, TDatabaseKind Kind = DatabaseKind::None);
};
