#pragma once

// The steps every dialect's object copy shares: load the object with its designer's loader,
// then run the designer's create script on the target connection.

#include "core/helpers.h"
#include "core/mconnection.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QStringList>

// Runs the loader with its errors captured; a load that fails, or finds no object (Found
// false), raises, so the caller never takes a copy that created nothing as done.
template <typename Load> void LoadForCopy(const QString &Name, Load &&Run)
{
    TLoadErrorCapture capture;
    bool found = false;
    const bool loaded = Run(found);
    if (capture.Captured())
        throw Exception(UIStrings::CopyLoadFailed(Name, capture.Message()));
    if (!loaded || !found)
        throw Exception(UIStrings::CopyObjectNotFound(Name));
}

// An empty script means the loaded definition gave nothing to create: that is a failure,
// never a copy done. Where the target's DDL is transactional a failing statement undoes the
// whole script, so no half-made object is left behind.
inline void RunCopyScript(TMConnection *Target, const QStringList &Script,
                          const QString &Delimiter, const QString &Name)
{
    if (Script.isEmpty())
        throw Exception(UIStrings::CopyObjectNotFound(Name));
    Target->ExecuteScriptAsUnit(Script.join(u'\n'), Delimiter);
}
