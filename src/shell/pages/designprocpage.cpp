/*
 * Builds the routine designer tab and passes Run on to whichever frame the kind selected, provided
 * it implements TRunnableFrame.
 */
#include "shell/pages/designprocpage.h"

#include "shell/pages/pageframes.h"

TDesignProcedurePage::TDesignProcedurePage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignProcedurePage), Kind, this));
}

void TDesignProcedurePage::Run()
{
    if (auto *frame = FrameOperation<TRunnableFrame>(Frame()))
        frame->Run();
}
