/*
 * Builds the aggregate designer tab from the frame found by page class and server kind.
 */
#include "shell/pages/designaggregatepage.h"

#include "shell/pages/pageframes.h"

TDesignAggregatePage::TDesignAggregatePage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignAggregatePage), Kind, this));
}
