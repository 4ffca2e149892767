/*
 * Builds the operator class designer tab from the frame its class and kind select.
 */
#include "shell/pages/designoperatorclasspage.h"

#include "shell/pages/pageframes.h"

TDesignOperatorClassPage::TDesignOperatorClassPage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignOperatorClassPage), Kind, this));
}
