#pragma once

// What the Firebird designers share when they read the catalogue and write DDL: the type text
// of a field (domain, parameter or argument) from its catalogue codes, character set and
// collation names made safe for DDL, and the names the catalogue pads to their column width.

#include "core/privilegeinfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TMReadOnlyQuery;

// A field's catalogue codes (RDB$FIELDS or RDB$FUNCTION_ARGUMENTS); -1 stands for NULL.
struct TFirebirdFieldType {
    int Type = -1;
    int SubType = -1;
    int CharacterLength = -1;
    int SegmentLength = -1;
    int Precision = -1;
    int Scale = 0;
};

// The type's name: exact numerics stored as SMALLINT, INTEGER or BIGINT with sub-type 1 or 2
// (or a negative scale) are NUMERIC or DECIMAL, 23 is BOOLEAN; unknown codes give "UNKNOWN".
QString FirebirdTypeName(const TFirebirdFieldType &Field);
// The type as DDL writes it: NUMERIC(9,2) from precision 9 and scale -2 (a missing precision
// is the storage's: 4, 9 or 18), CHAR, VARCHAR and CSTRING with their character length and,
// WithBlobDetail, BLOB with its sub-type and segment size when they are above 0.
QString FirebirdTypeText(const TFirebirdFieldType &Field, bool WithBlobDetail);
// Reads the codes from the query's current row; the fields named as in RDB$FIELDS.
TFirebirdFieldType ReadFirebirdFieldType(const TMReadOnlyQuery &Query);

// A character set or collation name for DDL: a plain upper-case identifier (as the server's
// lists have them) stays bare, anything else is quoted, so no name can change the statement.
QString FirebirdCharsetName(const QString &Name);
// " CHARACTER SET x" when Charset is not empty and differs from DatabaseCharset.
QString FirebirdCharsetClause(const QString &Charset, const QString &DatabaseCharset);
// " COLLATE y" when Collation is not empty and not the character set's default (its own name).
QString FirebirdCollateClause(const QString &Collation, const QString &Charset);

// A catalogue name without the blanks that pad it to the column's width.
QString FirebirdTrimName(const QString &Name);
// The query's field as text, NULL as an empty text.
QString FirebirdText(const TMReadOnlyQuery &Query, const QString &Field);
// The query's field as an integer; NULL and text that is no number give Default.
int FirebirdInt(const TMReadOnlyQuery &Query, const QString &Field, int Default = -1);
// Text split into lines at any line break.
QStringList FirebirdLines(const QString &Text);
// The line without its trailing blanks.
QString FirebirdRightTrimmed(QString Line);
// Text with LF line breaks and every line right-trimmed.
QString FirebirdRightTrimLines(const QString &Text);
// Two routine bodies are the same but for line breaks, blanks at line ends and blank lines
// around them, which an editor may not keep.
bool FirebirdSameBody(const QString &A, const QString &B);
// The line of its CREATE statement on which a stored routine body (Source, stored from its
// first token) began, read from the routine's debug info (RDB$DEBUG_INFO): the server counts
// the lines its errors name from the statement's start. 0 when the debug info does not tell.
int FirebirdBodyLine(const QByteArray &DebugInfo, const QString &Source);

// The user and role grantees of object Name (escaped) from RDB$USER_PRIVILEGES, one row per
// privilege with
// columns RDB$USER, PRIVILEGE (the keyword by Keywords: code letter -> keyword) and
// RDB$GRANT_OPTION, ordered by grantee.
QString FirebirdGranteesSQL(const QString &Name, const QList<QPair<QString, QString>> &Keywords);
// Reads the open grantee query's rows into Privileges: one entry per grantee, names trimmed.
void ReadFirebirdGrantees(TMReadOnlyQuery &Query, TUsersPrivilegesInfo &Privileges);
// Of Privileges, only the entry of Owner: what the server gives the owner of a new object.
TUsersPrivilegesInfo FirebirdOwnerPrivileges(const TUsersPrivilegesInfo &Privileges,
                                             const QString &Owner);
