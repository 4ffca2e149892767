#pragma once

// The designer page of packages: its frame is the one registered for the server kind; Run
// runs the routine chosen in the package.

#include "shell/nodetabsheet.h"

class TDesignPackagePage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignPackagePage(QWidget *AOwner = nullptr, TDatabaseKind Kind = DatabaseKind::None);
    // Nothing without a frame or when the frame cannot run.
    void Run();
};
