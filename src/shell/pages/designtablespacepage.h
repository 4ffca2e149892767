#pragma once

// The designer page of tablespaces: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignTablespacePage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignTablespacePage(QWidget *AOwner = nullptr,
                                   TDatabaseKind Kind = DatabaseKind::None);
};
