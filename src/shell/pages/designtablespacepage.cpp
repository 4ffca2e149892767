/*
 * Builds the tablespace designer tab; its frame comes from a lookup by class and kind.
 */
#include "shell/pages/designtablespacepage.h"

#include "shell/pages/pageframes.h"

TDesignTablespacePage::TDesignTablespacePage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignTablespacePage), Kind, this));
}
