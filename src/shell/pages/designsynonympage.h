#pragma once

// The designer page of synonyms: its frame is the one registered for the server kind.

#include "shell/nodetabsheet.h"

class TDesignSynonymPage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignSynonymPage(QWidget *AOwner = nullptr, TDatabaseKind Kind = DatabaseKind::None);
};
