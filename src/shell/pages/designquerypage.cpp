/*
 * Builds the query tab, sets the editor's dialect once while constructing, and forwards Run to the
 * frame.
 */
#include "shell/pages/designquerypage.h"

TDesignQueryPage::TDesignQueryPage(QWidget *AOwner, TDatabaseKind Kind)
    : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDesignQueryPage), Kind, this));
    const std::optional<TQueryEditorDialect> dialect = EditorDialect(Kind);
    // Needs both a frame with an editor and a known dialect: DatabaseKind::None yields nullopt, so
    // SetEditorDialect is not called.
    if (auto *frame = FrameOperation<TQueryEditorFrame>(Frame()); frame && dialect)
        frame->SetEditorDialect(*dialect);
}

void TDesignQueryPage::Run()
{
    if (auto *frame = FrameOperation<TRunnableFrame>(Frame()))
        frame->Run();
}

std::optional<TQueryEditorDialect> TDesignQueryPage::EditorDialect(TDatabaseKind Kind)
{
    switch (Kind) {
    case DatabaseKind::MySQL:
        return TQueryEditorDialect::MySQL;
    // PostgreSQL shares the Standard dialect; the other two listed kinds have their own.
    case DatabaseKind::PostgreSQL:
        return TQueryEditorDialect::Standard;
    case DatabaseKind::Oracle:
        return TQueryEditorDialect::Oracle;
    default:
        return std::nullopt;
    }
}
