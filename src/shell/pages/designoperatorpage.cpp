/*
 * Builds the operator designer tab, adopting the frame created for class and kind.
 */
#include "shell/pages/designoperatorpage.h"

#include "shell/pages/pageframes.h"

TDesignOperatorPage::TDesignOperatorPage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignOperatorPage), Kind, this));
}
