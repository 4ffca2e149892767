#pragma once

// The copy run's messages about what a failed table copy leaves in the target. They belong
// with the copy messages of uistrings.h, kept apart only while that table is edited elsewhere.

#include <QString>

namespace UIStrings
{
inline QString CopyTableDropped(const QString &NewName)
{
    return QStringLiteral("The table \"%1\" made by the failed copy was dropped: nothing of it is "
                          "left in the target.")
        .arg(NewName);
}
inline QString CopyTableLeft(const QString &NewName, const QString &Message)
{
    return QStringLiteral("The table \"%1\" made by the failed copy is left in the target without "
                          "all its rows, keys and triggers: dropping it failed: %2")
        .arg(NewName, Message);
}
inline QString CopyForeignKeysFailed(const QString &NewName, const QString &Message)
{
    return QStringLiteral("Adding the foreign keys of \"%1\" failed: %2\nThe table is in the "
                          "target with its rows but without its foreign keys.")
        .arg(NewName, Message);
}
} // namespace UIStrings
