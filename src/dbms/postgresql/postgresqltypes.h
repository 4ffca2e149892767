#pragma once

// Type names, operator names and access-control lists of PostgreSQL as the designers write and
// read them. Text only: nothing here touches a server, and only the checked type name raises.

#include "core/privilegeinfo.h"

#include <QString>

// The type text DDL writes for a type as the catalogue describes it: Schema qualifies it unless
// empty or "pg_catalog"; Length (or precision) and Scale become the type's modifier where the
// type takes one; an array suffix of TypeName and Dimensions give the "[]" pairs. An empty
// TypeName gives an empty text.
QString FormatPostgreSQLTypeName(const QString &Schema, const QString &TypeName,
                                 const QString &Length, const QString &Scale, int Dimensions);

// An operator qualified by its quoted schema; the operator itself cannot be quoted.
QString QualifyOperatorName(const QString &Schema, const QString &Name);

// An ACL as the catalogue gives it, either as the array ("{a=r/b,...}") or joined by ",", into
// one grantee per entry, in order. The grantor is dropped, the empty grantee is "public", and a
// grantee the server wrote in double quotes comes out as the role's plain name, the way the
// role listings and the GRANT builder name it.
void ParsePostgreSQLACL(const QString &ACL, TUsersPrivilegesInfo &Privileges);

// One entry without its grantor ("alice=arw*") into Grantee.
void PostgreSQLPrivilegeName(const QString &Item, TUserPrivilegesInfo &Grantee);

// Whether Symbol is an operator name the server takes unquoted: one or more of
// "+-*/<>=~!@#%^&|`?". An operator cannot be quoted, so any other text must never reach DDL.
bool PostgreSQLOperatorSymbolValid(const QString &Symbol);
// Whether Text reads as one type name and nothing more: words, quoted identifiers, one schema
// qualifier and array brackets ("character varying", "\"s\".\"t\"[]"). Type texts that reach DDL
// unquoted (as the server prints them) are checked with it.
bool PostgreSQLTypeTextValid(const QString &Text);
// FormatPostgreSQLTypeName without modifiers, raising when the result is no type name (a text
// typed for a type of a system schema reaches the script unquoted).
QString PostgreSQLCheckedTypeName(const QString &Schema, const QString &TypeName);
// Whether Text is a parenthesized list of such type names, "NONE" allowed in place of one:
// "(integer,\"s\".t)", "()".
bool PostgreSQLTypeListValid(const QString &Text);
