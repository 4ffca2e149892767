#pragma once

// The designer page of schemas: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignSchemaPage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignSchemaPage(QWidget *AOwner = nullptr, TDatabaseKind Kind = DatabaseKind::None);
};
