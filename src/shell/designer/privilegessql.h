#pragma once

// Editing privilege sets and turning the difference between a loaded and an edited set into
// GRANT and REVOKE statements.

#include "core/privilegeinfo.h"
#include "core/sharedtypes.h"

#include <QStringList>

// Appends an entry with these values; nothing for an empty name.
void AddPrivilege(TPrivilegesInfo &Privileges, const QString &Name, bool Granted,
                  bool WithGrantOption, bool WithHierarchyOption);
// Clears every entry's name and flags, keeping the length.
void ClearPrivileges(TPrivilegesInfo &Privileges);
// Index of the grantee with exactly that name; -1 when none.
int FindGrantee(const QString &Name, const TUsersPrivilegesInfo &Users);
// Index of the first entry whose name equals Name ignoring case; -1 when none.
int FindPrivilege(const QString &Name, const TPrivilegesInfo &Privileges);

// The statements that turn OldPrivileges into NewPrivileges on one object (or on one of its
// columns when Column is not empty): REVOKE first, then GRANT, then GRANT ... WITH GRANT
// OPTION; a changed grant option revokes the privilege and grants it again. Empty templates
// take the defaults "GRANT %privs ON %objname TO %user", GrantTemplate + " WITH GRANT OPTION"
// and "REVOKE %privs ON %objname FROM %user"; the three markers are filled in one pass, so a
// name holding a marker stays as it is.
//
// Names are quoted for DatabaseKind (MySQL grantees as 'user'@'host', the grantee PUBLIC
// bare). A routine's ObjectName may end in its argument list, "name(integer, text)", which is
// appended unquoted after the quoted name: pass the catalogue's own form of that list, never
// text a user typed. A list holding anything that could end the statement (";", quotes,
// comments) is not taken as one: the whole name is then quoted. Privilege keywords must be
// words (letters, digits, "_", single blanks); any other raises.
//
// With Delimiter ";" each statement ends with ";"; otherwise statements are separated by a
// line holding Delimiter.
QStringList GeneratePrivilegesSQL(const QString &Schema, const QString &ObjectName,
                                  const QString &Column, const TUsersPrivilegesInfo &NewPrivileges,
                                  const TUsersPrivilegesInfo &OldPrivileges,
                                  const QString &GrantTemplate, const QString &GrantOptionTemplate,
                                  const QString &RevokeTemplate, TDatabaseKind DatabaseKind,
                                  const QString &Delimiter);
