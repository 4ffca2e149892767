/*
 * Builds the database link designer tab around a frame selected by class and kind.
 */
#include "shell/pages/designdatabaselinkpage.h"

#include "shell/pages/pageframes.h"

TDesignDatabaseLinkPage::TDesignDatabaseLinkPage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignDatabaseLinkPage), Kind, this));
}
