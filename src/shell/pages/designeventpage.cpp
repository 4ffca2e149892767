/*
 * Builds the event designer tab from the frame matching its class and kind.
 */
#include "shell/pages/designeventpage.h"

#include "shell/pages/pageframes.h"

TDesignEventPage::TDesignEventPage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignEventPage), Kind, this));
}
