/*
 * Builds the cast designer tab, its frame chosen by page class and kind.
 */
#include "shell/pages/designcastpage.h"

#include "shell/pages/pageframes.h"

TDesignCastPage::TDesignCastPage(QWidget *AOwner, TDatabaseKind Kind) : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignCastPage), Kind, this));
}
