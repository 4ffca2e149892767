#pragma once

// The designer page of sequences (Firebird: generators): its frame is the one registered for the
// server kind.

#include "shell/nodetabsheet.h"

class TDesignSequencePage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignSequencePage(QWidget *AOwner = nullptr,
                                 TDatabaseKind Kind = DatabaseKind::None);
};
