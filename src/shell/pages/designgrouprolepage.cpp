/*
 * Builds the group designer tab and turns the login switch off in its frame.
 */
#include "shell/pages/designgrouprolepage.h"

#include "shell/pages/pageframes.h"

TDesignGroupRolePage::TDesignGroupRolePage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignGroupRolePage), Kind, this));
    // Must follow AdoptFrame, which supplies the frame queried here.
    if (auto *frame = FrameOperation<TCanLoginFrame>(Frame()))
        frame->SetCanLogin(false);
}
