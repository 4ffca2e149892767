/*
 * Decides which folders belong under a connection, a database, a schema and the security folder
 * for each server kind. The functions depend on their arguments alone, and each returns its
 * folders in a fixed order. An empty list means that the kind has no such folders at that level.
 */
#include "shell/folderset.h"

namespace K = DatabaseKind;
namespace T = ItemType;

TItemTypeList ConnectionFolders(TDatabaseKind Kind)
{
    switch (Kind) {
    case K::PostgreSQL:
        return {T::Databases, T::Tablespaces, T::Security};
    case K::Oracle:
        return {T::Schema, T::Schemas, T::Tablespaces, T::Directories, T::Security};
    case K::MySQL:
    case K::Sybase:
    case K::SQLServer:
        return {T::Databases, T::Security};
    // SQLite and Firebird get no folders here; Firebird's Security comes from SchemaFolders
    // instead.
    default:
        return {};
    }
}

TItemTypeList DatabaseFolders(TDatabaseKind Kind)
{
    if (Kind == K::PostgreSQL)
        return {T::Schemas, T::Casts, T::Languages};
    return {};
}

// The list is built by appending, so moving a block changes the order of the folders.
TItemTypeList SchemaFolders(TDatabaseKind Kind, int ServerVersionNumber, bool Public, bool Current)
{
    const bool oracle = Kind == K::Oracle;
    const bool mysql = Kind == K::MySQL;
    // MySQL with 4999999 gets only Tables and Queries; from 5000000 on, views, procedures,
    // functions, triggers and events join them. Other kinds ignore the version.
    const bool mysql5 = mysql && ServerVersionNumber >= 5000000;
    // Public counts for Oracle alone, where it leaves just DatabaseLinks and Synonyms. For other
    // kinds it is dropped, so they keep their tables.
    Public = Public && oracle;
    TItemTypeList result;
    if (!Public) {
        result.append(T::Tables);
        if (!mysql || mysql5)
            result.append(T::Views);
        if (mysql5 || oracle || Kind == K::Sybase || Kind == K::Firebird || Kind == K::SQLServer)
            result.append(T::Procedures);
        if (mysql5 || Kind == K::PostgreSQL || oracle || Kind == K::Sybase ||
            Kind == K::SQLServer || Kind == K::Firebird)
            result.append(T::Functions);
        if (!mysql || mysql5)
            result.append(T::Triggers);
    }
    if (mysql5)
        result.append(T::Events);
    if (Kind == K::PostgreSQL)
        result += {T::Sequences, T::Aggregates, T::Conversions,    T::Domains,
                   T::Types,     T::Operators,  T::OperatorClasses};
    if (oracle) {
        if (!Public)
            result += {T::Packages, T::Sequences};
        // An Oracle schema that is neither current nor public goes without this folder.
        if (Current || Public)
            result.append(T::DatabaseLinks);
        result.append(T::Synonyms);
        if (!Public)
            result += {T::MaterializedViews, T::MaterializedViewLogs, T::Types,
                       T::Operators,         T::XMLSchemas,           T::Java,
                       T::RecycleBin};
    }
    if (Kind == K::Firebird)
        result += {T::Sequences, T::Domains, T::Exceptions};
    if (!Public)
        result.append(T::Queries);
    if (Kind == K::Firebird)
        result.append(T::Security);
    return result;
}

TItemTypeList SecurityFolders(TDatabaseKind Kind)
{
    switch (Kind) {
    case K::PostgreSQL:
        return {T::Groups, T::Users};
    case K::Oracle:
    case K::Sybase:
    case K::SQLServer:
        return {T::Users, T::Roles};
    case K::Firebird:
        return {T::Roles};
    // MySQL ends up here, with users but no roles or groups.
    default:
        return {T::Users};
    }
}
