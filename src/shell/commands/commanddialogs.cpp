#include "shell/commands/commanddialogs.h"

#include <utility>

namespace
{
// Function-local, so that registrations from static objects of any module find them made.
template <typename T> T &Opener()
{
    static T opener;
    return opener;
}

template <typename T> T Replace(T Value)
{
    T previous = std::move(Opener<T>());
    Opener<T>() = std::move(Value);
    return previous;
}
} // namespace

namespace CommandDialogs
{
TCopyObjectsOpener SetCopyObjects(TCopyObjectsOpener Opener)
{
    return Replace(std::move(Opener));
}
TExecuteSQLFileOpener SetExecuteSQLFile(TExecuteSQLFileOpener Opener)
{
    return Replace(std::move(Opener));
}
TImportOpener SetImport(TImportOpener Opener)
{
    return Replace(std::move(Opener));
}
TExportOpener SetExport(TExportOpener Opener)
{
    return Replace(std::move(Opener));
}
TAddBookmarkOpener SetAddBookmark(TAddBookmarkOpener Opener)
{
    return Replace(std::move(Opener));
}

const TCopyObjectsOpener &CopyObjects()
{
    return Opener<TCopyObjectsOpener>();
}
const TExecuteSQLFileOpener &ExecuteSQLFile()
{
    return Opener<TExecuteSQLFileOpener>();
}
const TImportOpener &Import()
{
    return Opener<TImportOpener>();
}
const TExportOpener &Export()
{
    return Opener<TExportOpener>();
}
const TAddBookmarkOpener &AddBookmark()
{
    return Opener<TAddBookmarkOpener>();
}
} // namespace CommandDialogs
