/*
 * Builds the database designer tab by adopting the frame created for its kind.
 */
#include "shell/pages/designdatabasepage.h"

#include "shell/pages/pageframes.h"

TDesignDatabasePage::TDesignDatabasePage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignDatabasePage), Kind, this));
}
