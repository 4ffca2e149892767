/*
 * Builds the exception designer tab; the frame is looked up by class and server kind.
 */
#include "shell/pages/designexceptionpage.h"

#include "shell/pages/pageframes.h"

TDesignExceptionPage::TDesignExceptionPage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignExceptionPage), Kind, this));
}
