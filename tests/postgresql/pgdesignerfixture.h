#pragma once

// A PostgreSQL designer opened on its own (not through the main window) on a live connection.

#include "core/mconnection.h"

#include <functional>
#include <memory>

// The designer of Name in Schema, or of a new object (empty Name, named NewName until the
// save asks); Prepare runs before Open. Null when Open failed (its error has been shown).
template <class Frame>
std::unique_ptr<Frame> OpenPgDesigner(TMConnection &Conn, const QString &Schema,
                                      const QString &Name, const QString &NewName,
                                      const std::function<void(Frame &)> &Prepare = {})
{
    auto frame = std::make_unique<Frame>();
    frame->resize(900, 700);
    frame->show();
    frame->SetConnection(&Conn);
    frame->Schema = Schema;
    if (Prepare)
        Prepare(*frame);
    frame->SetObjectName(Name.isEmpty() ? NewName : Name);
    frame->SetIsNew(Name.isEmpty());
    if (!frame->Open())
        return nullptr;
    return frame;
}
