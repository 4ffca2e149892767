#pragma once

// The designer page of Java sources, classes and resources: its frame is the one registered for the
// server kind.

#include "shell/nodetabsheet.h"

class TDesignJavaPage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignJavaPage(QWidget *AOwner = nullptr, TDatabaseKind Kind = DatabaseKind::None);
};
