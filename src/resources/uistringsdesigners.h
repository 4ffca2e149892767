/*
 * Builds the finished English sentences that tell a user why such a change was refused or how it
 * ended. The functions hold no state and ask no server: the caller decides which case applies and
 * passes in the names to show. Where there are several values, one arg call fills all places in a
 * single pass, so a %2 inside a name stays as it is.
 */
#pragma once

// Texts of the PostgreSQL tablespace move and of the Oracle renames, in the UIStrings table.
// clang-format off

#include <QString>

namespace UIStrings
{

inline QString PgTablespaceLocationNotAbsolute(const QString &Location) { return QStringLiteral("The location \"%1\" is not an absolute path on the server. Nothing was changed.").arg(Location); }
inline QString PgTablespaceLocationInUse(const QString &Location, const QString &Other) { return QStringLiteral("The folder \"%1\" already holds the tablespace \"%2\". Nothing was changed.").arg(Location, Other); }
inline QString PgTablespaceFolderMissing(const QString &Location) { return QStringLiteral("The folder \"%1\" does not exist on the server. Nothing was changed.").arg(Location); }
inline QString PgTablespaceNotAFolder(const QString &Location) { return QStringLiteral("\"%1\" on the server is not a folder. Nothing was changed.").arg(Location); }
inline QString PgTablespaceRestored() { return QStringLiteral("The tablespace was created again at its old location, with its owner, comment and grants."); }
inline QString PgTablespaceGone(const QString &Name, const QString &Error) { return QStringLiteral("The tablespace \"%1\" was dropped and could not be created again at its old location: %2").arg(Name, Error); }
// Owner fills both %3 places: with table, T1 and HR the text ends in "Connect as HR to rename it."
inline QString OraRenameOtherSchema(const QString &Kind, const QString &Name, const QString &Owner) { return QStringLiteral("Oracle renames a %1 only in your own schema: \"%2\" of %3 keeps its name. Connect as %3 to rename it.").arg(Kind, Name, Owner); }
inline QString OraRenamePublicSynonym(const QString &Name) { return QStringLiteral("Oracle cannot rename the public synonym \"%1\": it keeps its name. Create one under the new name and drop this one instead.").arg(Name); }

} // namespace UIStrings
