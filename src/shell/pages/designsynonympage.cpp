/*
 * Builds the synonym designer tab around the frame its class and kind select.
 */
#include "shell/pages/designsynonympage.h"

#include "shell/pages/pageframes.h"

TDesignSynonymPage::TDesignSynonymPage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignSynonymPage), Kind, this));
}
