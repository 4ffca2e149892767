#pragma once

// What the Oracle designers share about grants and statements: reading object grants and
// system privileges from the catalogue, offering grantees and privileges, the GRANT and REVOKE
// statements between two lists, and the end of a statement of several lines.

#include "core/privilegeinfo.h"

#include <QString>
#include <QStringList>

class TBaseQuery;
class TMReadOnlyQuery;
class TPrivilegesFrame;

// The grants on Schema.Name from USER_TAB_PRIVS, one grantee per name in grantee order.
void LoadOracleObjectGrants(TMReadOnlyQuery &Query, const QString &Schema, const QString &Name,
                            TUsersPrivilegesInfo &Privileges);

// The grants SQL reads (columns PUSER, PRIVILEGE, GRANTOPTION, HIERARCHY, ordered by
// grantee), one grantee per name in grantee order.
void ReadOracleObjectGrants(TMReadOnlyQuery &Query, const QString &SQL,
                            TUsersPrivilegesInfo &Privileges);

// The system privileges granted to Grantee (DBA_SYS_PRIVS), the admin option as grant option.
void LoadOracleSystemPrivileges(TMReadOnlyQuery &Query, const QString &Grantee,
                                TPrivilegesInfo &Privileges);

// PUBLIC, every user but the session's own schema, then the roles; the first one selected.
void FillOracleGrantees(TBaseQuery *Query, TPrivilegesFrame *Frame, const QString &CurrentSchema);

// The system privilege map as the privileges Frame offers, keyword only, the grant option
// titled as the admin option, for the one account of the page (no grantee list).
void OfferOracleSystemPrivileges(TBaseQuery *Query, TPrivilegesFrame *Frame);

// The statements that turn the grants Old on Schema.Name into New, each ending with ";".
QStringList GenerateOracleObjectGrantsSQL(const QString &Schema, const QString &Name,
                                          const TUsersPrivilegesInfo &New,
                                          const TUsersPrivilegesInfo &Old);

// Ends a statement of several lines: its last line trimmed and ended with ";". A statement
// with no clause (Changed false) is dropped, as the server refuses it.
void EndOracleStatement(QStringList &Lines, bool Changed);

// Ends the last line with ";" unless it already ends so; only blanks behind it are removed, so a
// body's last line keeps its indentation.
void CloseLastOracleLine(QStringList &Lines);

// Appends Grants to Script, after an empty line when Script already holds statements.
void AppendOracleGrants(QStringList &Script, const QStringList &Grants);
