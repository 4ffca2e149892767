#pragma once

// The designer page of conversions: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignConversionPage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignConversionPage(QWidget *AOwner = nullptr,
                                   TDatabaseKind Kind = DatabaseKind::None);
};
