/*
 * Builds the Java designer tab around the frame its class and kind select.
 */
#include "shell/pages/designjavapage.h"

#include "shell/pages/pageframes.h"

TDesignJavaPage::TDesignJavaPage(QWidget *AOwner, TDatabaseKind Kind) : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignJavaPage), Kind, this));
}
