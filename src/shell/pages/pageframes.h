#pragma once

// Which frame a page class creates for a server kind. Each frame's module registers its frame
// for its (page class, server kind) cells, so neither the page classes nor the main window
// name a server kind's frame, and a new designer is added by registering it. A cell nobody
// registered gives a page without a frame, which the main window closes at once.
//
// The frame operations some pages call after creating the frame or from their run entries are
// interfaces here, implemented by the frames that have them.

#include "core/sharedtypes.h"

#include <QVector>
#include <functional>
#include <typeindex>
#include <typeinfo>

class QWidget;
class TConnectionFrame;

// Makes the frame with the page as owner.
using TPageFrameFactory = std::function<TConnectionFrame *(QWidget *Page)>;

struct TPageFrameCell {
    std::type_index PageClass;
    TDatabaseKind Kind;
};

namespace PageFrames
{
// Registered under this kind, a frame serves every server kind that has no frame of its own
// (the query frame serves all kinds, kind 0 included).
constexpr TDatabaseKind AnyKind = -1;

// Replaces a frame registered for the same cell.
void Register(const std::type_info &PageClass, TDatabaseKind Kind, TPageFrameFactory Factory);
void Unregister(const std::type_info &PageClass, TDatabaseKind Kind);
// The factory registered for exactly this cell; empty when none.
TPageFrameFactory Factory(const std::type_info &PageClass, TDatabaseKind Kind);
// The frame for the page's class and kind (falling back to AnyKind); none when no frame is
// registered. Exceptions of the frame's constructor reach the caller.
TConnectionFrame *Create(const std::type_info &PageClass, TDatabaseKind Kind, QWidget *Page);
bool HasFrame(const std::type_info &PageClass, TDatabaseKind Kind);
QVector<TPageFrameCell> Cells();
} // namespace PageFrames

// Registers Frame for Page on Kind while the program starts: a frame's module holds one
// static instance per cell, e.g.
//   static const TPageFrameRegistration<TDesignTablePage, TMySQLDesignTableFrame>
//       Registration(DatabaseKind::MySQL);
template <class Page, class Frame> class TPageFrameRegistration
{
public:
    explicit TPageFrameRegistration(TDatabaseKind Kind)
    {
        PageFrames::Register(typeid(Page), Kind,
                             [](QWidget *Owner) -> TConnectionFrame * { return new Frame(Owner); });
    }
};

// A frame with a run operation: what its Run button does (procedure, package and query
// frames). The pages' run entries call it.
class TRunnableFrame
{
public:
    virtual ~TRunnableFrame() = default;
    virtual void Run() = 0;
};

// A role frame whose can-login check the user, role and group pages set before opening.
class TCanLoginFrame
{
public:
    virtual ~TCanLoginFrame() = default;
    virtual void SetCanLogin(bool Value) = 0;
};

// The highlighting dialects the query page chooses for its editor by server kind.
enum class TQueryEditorDialect { MySQL, Standard, Oracle };

// A frame whose SQL editor's dialect the query page sets after creating it.
class TQueryEditorFrame
{
public:
    virtual ~TQueryEditorFrame() = default;
    virtual void SetEditorDialect(TQueryEditorDialect Dialect) = 0;
};

// A data frame: the data page reloads it when its object changed.
class TDataReloadFrame
{
public:
    virtual ~TDataReloadFrame() = default;
    // The page number typed in the frame's page box.
    virtual int GetPageNumber() const = 0;
    // Loads and shows that page of rows; an error is shown and gives false.
    virtual bool OpenData(int PageNumber) = 0;
};

// The frame's operation of that kind; none when the frame does not offer it.
template <class Operation> Operation *FrameOperation(TConnectionFrame *Frame)
{
    return dynamic_cast<Operation *>(Frame);
}
