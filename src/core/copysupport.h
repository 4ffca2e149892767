#pragma once

// What every dialect's copy operations share: reading the object with its designer's loader so
// that a load that fails or finds nothing is a failed copy, and running the create script on
// the target.

#include "core/helpers.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QStringList>

class TMConnection;

// Runs the loader with its errors captured; a load that fails, or finds no object (Found false),
// raises, so the caller never takes a copy that created nothing as done.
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

// Runs the script, its lines joined, on Target; an empty script (nothing to create) raises.
// AsUnit, on a server whose DDL is transactional, undoes the whole script when a statement
// fails, so no half-made object is left (not for statements that refuse a transaction, such
// as PostgreSQL's CREATE TABLESPACE).
void RunCopyScript(TMConnection *Target, const QStringList &Script, const QString &Delimiter,
                   const QString &Name, bool AsUnit = false);
