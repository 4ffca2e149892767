/*
 * Builds the package designer tab and forwards Run to its frame through the TRunnableFrame
 * interface, so no concrete frame class is named here.
 */
#include "shell/pages/designpackagepage.h"

#include "shell/pages/pageframes.h"

TDesignPackagePage::TDesignPackagePage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignPackagePage), Kind, this));
}

void TDesignPackagePage::Run()
{
    if (auto *frame = FrameOperation<TRunnableFrame>(Frame()))
        frame->Run();
}
