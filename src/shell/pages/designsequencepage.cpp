/*
 * Builds the sequence designer tab; class and server kind decide which frame it adopts.
 */
#include "shell/pages/designsequencepage.h"

#include "shell/pages/pageframes.h"

TDesignSequencePage::TDesignSequencePage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignSequencePage), Kind, this));
}
