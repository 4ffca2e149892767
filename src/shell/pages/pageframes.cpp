#include "shell/pages/pageframes.h"

#include <map>
#include <utility>

namespace
{
using TCellKey = std::pair<std::type_index, TDatabaseKind>;

// Frames register while the program starts, in no fixed order, so the table is made on
// first use.
std::map<TCellKey, TPageFrameFactory> &Registry()
{
    static std::map<TCellKey, TPageFrameFactory> registry;
    return registry;
}

const TPageFrameFactory *Find(const std::type_info &PageClass, TDatabaseKind Kind)
{
    const auto &registry = Registry();
    for (const TDatabaseKind key : {Kind, PageFrames::AnyKind}) {
        const auto found = registry.find({std::type_index(PageClass), key});
        if (found != registry.end())
            return &found->second;
    }
    return nullptr;
}
} // namespace

namespace PageFrames
{
void Register(const std::type_info &PageClass, TDatabaseKind Kind, TPageFrameFactory Factory)
{
    if (Factory)
        Registry()[{std::type_index(PageClass), Kind}] = std::move(Factory);
    else
        Unregister(PageClass, Kind);
}

void Unregister(const std::type_info &PageClass, TDatabaseKind Kind)
{
    Registry().erase({std::type_index(PageClass), Kind});
}

TPageFrameFactory Factory(const std::type_info &PageClass, TDatabaseKind Kind)
{
    const auto found = Registry().find({std::type_index(PageClass), Kind});
    return found != Registry().end() ? found->second : TPageFrameFactory();
}

TConnectionFrame *Create(const std::type_info &PageClass, TDatabaseKind Kind, QWidget *Page)
{
    const TPageFrameFactory *factory = Find(PageClass, Kind);
    return factory ? (*factory)(Page) : nullptr;
}

bool HasFrame(const std::type_info &PageClass, TDatabaseKind Kind)
{
    return Find(PageClass, Kind) != nullptr;
}

QVector<TPageFrameCell> Cells()
{
    QVector<TPageFrameCell> cells;
    for (const auto &entry : Registry())
        cells.append({entry.first.first, entry.first.second});
    return cells;
}
} // namespace PageFrames
