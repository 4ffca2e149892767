/*
 * Builds the directory designer tab; the class's typeid and the kind pick the frame.
 */
#include "shell/pages/designdirectorypage.h"

#include "shell/pages/pageframes.h"

TDesignDirectoryPage::TDesignDirectoryPage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignDirectoryPage), Kind, this));
}
