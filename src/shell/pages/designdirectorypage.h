#pragma once

// The designer page of directories: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignDirectoryPage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignDirectoryPage(QWidget *AOwner = nullptr,
                                  TDatabaseKind Kind = DatabaseKind::None);
};
