#include "shell/pages/designviewpage.h"

#include "shell/pages/pageframes.h"

TDesignViewPage::TDesignViewPage(QWidget *AOwner, TDatabaseKind Kind) : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignViewPage), Kind, this));
}
