#pragma once

// The designer page of tables: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignTablePage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignTablePage(QWidget *AOwner = nullptr, TDatabaseKind Kind = DatabaseKind::None);
};
