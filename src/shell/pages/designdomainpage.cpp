/*
 * Builds the domain designer tab, adopting the frame that class and kind select.
 */
#include "shell/pages/designdomainpage.h"

#include "shell/pages/pageframes.h"

TDesignDomainPage::TDesignDomainPage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignDomainPage), Kind, this));
}
