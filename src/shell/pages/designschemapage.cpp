/*
 * Builds the schema designer tab from the frame chosen by class and kind.
 */
#include "shell/pages/designschemapage.h"

#include "shell/pages/pageframes.h"

TDesignSchemaPage::TDesignSchemaPage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignSchemaPage), Kind, this));
}
