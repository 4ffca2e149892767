#pragma once

// The designer page of exceptions: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignExceptionPage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignExceptionPage(QWidget *AOwner = nullptr,
                                  TDatabaseKind Kind = DatabaseKind::None);
};
