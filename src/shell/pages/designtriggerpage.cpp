#include "shell/pages/designtriggerpage.h"

#include "shell/pages/pageframes.h"

TDesignTriggerPage::TDesignTriggerPage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignTriggerPage), Kind, this));
}
