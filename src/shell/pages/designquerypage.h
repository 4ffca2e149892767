#pragma once

// The page of a query, saved or new: the query frame serves every server kind; the page sets
// its editor's highlighting dialect by the kind, and Run runs the whole editor text.

#include "shell/nodetabsheet.h"
#include "shell/pages/pageframes.h"

#include <optional>

class TDesignQueryPage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDesignQueryPage(QWidget *AOwner = nullptr, TDatabaseKind Kind = DatabaseKind::None);
    // Nothing without a frame or when the frame cannot run.
    void Run();
    // The editor's dialect for a server kind; none leaves the editor's own.
    static std::optional<TQueryEditorDialect> EditorDialect(TDatabaseKind Kind);
};
