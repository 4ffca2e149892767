#pragma once

// The designer page of procedural languages: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignLanguagePage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignLanguagePage(QWidget *AOwner = nullptr,
                                 TDatabaseKind Kind = DatabaseKind::None);
};
