#pragma once

// The designer page of procedures and functions: its frame is the one registered for the
// server kind; Run does what the frame's Run button does.

#include "shell/nodetabsheet.h"

class TDesignProcedurePage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignProcedurePage(QWidget *AOwner = nullptr,
                                  TDatabaseKind Kind = DatabaseKind::None);
    // Nothing without a frame or when the frame cannot run.
    void Run();
};
