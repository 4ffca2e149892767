#include "shell/pages/designuserpage.h"

#include "shell/pages/pageframes.h"

TDesignUserPage::TDesignUserPage(QWidget *AOwner, TDatabaseKind Kind) : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignUserPage), Kind, this));
    if (auto *frame = FrameOperation<TCanLoginFrame>(Frame()))
        frame->SetCanLogin(true);
}
