/*
 * Builds the table designer tab, adopting the frame looked up by class and kind.
 */
#include "shell/pages/designtablepage.h"

#include "shell/pages/pageframes.h"

TDesignTablePage::TDesignTablePage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignTablePage), Kind, this));
}
