/*
 * Builds the role designer tab and turns the login switch on in its frame.
 */
#include "shell/pages/designrolepage.h"

#include "shell/pages/pageframes.h"

TDesignRolePage::TDesignRolePage(QWidget *AOwner, TDatabaseKind Kind) : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignRolePage), Kind, this));
    // Must follow AdoptFrame, which supplies the frame queried here.
    if (auto *frame = FrameOperation<TCanLoginFrame>(Frame()))
        frame->SetCanLogin(true);
}
