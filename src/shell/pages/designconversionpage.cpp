/*
 * Builds the conversion designer tab; page class and server kind together select the frame.
 */
#include "shell/pages/designconversionpage.h"

#include "shell/pages/pageframes.h"

TDesignConversionPage::TDesignConversionPage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignConversionPage), Kind, this));
}
