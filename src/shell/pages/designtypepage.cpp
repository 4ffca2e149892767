#include "shell/pages/designtypepage.h"

#include "shell/pages/pageframes.h"

TDesignTypePage::TDesignTypePage(QWidget *AOwner, TDatabaseKind Kind) : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignTypePage), Kind, this));
}
