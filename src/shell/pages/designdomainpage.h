#pragma once

// The designer page of domains: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignDomainPage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignDomainPage(QWidget *AOwner = nullptr, TDatabaseKind Kind = DatabaseKind::None);
};
