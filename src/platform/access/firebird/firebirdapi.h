#pragma once

// The entry points of the Firebird client library (legacy isc_* interface), resolved at run
// time. <ibase.h> is used for its types only; nothing is linked.

#include <QString>
#include <ibase.h>

class EDatabaseError;

namespace Access
{

struct FirebirdApi {
    QString fileName;
    decltype(&::isc_attach_database) attach_database;
    decltype(&::isc_detach_database) detach_database;
    decltype(&::fb_cancel_operation) cancel_operation;
    decltype(&::isc_drop_database) drop_database;
    decltype(&::isc_database_info) database_info;
    decltype(&::isc_start_transaction) start_transaction;
    decltype(&::isc_commit_transaction) commit_transaction;
    decltype(&::isc_commit_retaining) commit_retaining;
    decltype(&::isc_rollback_transaction) rollback_transaction;
    decltype(&::isc_rollback_retaining) rollback_retaining;
    decltype(&::isc_dsql_execute_immediate) dsql_execute_immediate;
    decltype(&::isc_dsql_allocate_statement) dsql_allocate_statement;
    decltype(&::isc_dsql_prepare) dsql_prepare;
    decltype(&::isc_dsql_describe) dsql_describe;
    decltype(&::isc_dsql_describe_bind) dsql_describe_bind;
    decltype(&::isc_dsql_execute) dsql_execute;
    decltype(&::isc_dsql_execute2) dsql_execute2;
    decltype(&::isc_dsql_fetch) dsql_fetch;
    decltype(&::isc_dsql_free_statement) dsql_free_statement;
    decltype(&::isc_dsql_sql_info) dsql_sql_info;
    decltype(&::isc_open_blob2) open_blob2;
    decltype(&::isc_create_blob2) create_blob2;
    decltype(&::isc_get_segment) get_segment;
    decltype(&::isc_put_segment) put_segment;
    decltype(&::isc_close_blob) close_blob;
    decltype(&::isc_cancel_blob) cancel_blob;
    decltype(&::isc_blob_info) blob_info;
    decltype(&::isc_array_lookup_bounds) array_lookup_bounds;
    decltype(&::isc_array_get_slice) array_get_slice;
    decltype(&::isc_array_put_slice) array_put_slice;
    decltype(&::isc_sqlcode) sqlcode;
    // fb_interpret and fb_sqlstate are missing from very old client libraries.
    // fb_ping came with 2.5.
    decltype(&::fb_ping) ping = nullptr;
    decltype(&::fb_interpret) interpret = nullptr;
    ISC_LONG (*interprete)(ISC_SCHAR *, ISC_STATUS **) = nullptr; // older isc_interprete
    decltype(&::fb_sqlstate) sqlstate = nullptr;
    // fb_shutdown_callback came with 2.1.
    decltype(&::fb_shutdown_callback) shutdown_callback = nullptr;

    // Loads the library (`location`, else libfbclient.so.2) once per file and binds it.
    static const FirebirdApi &load(const QString &location);

    // The error of a status vector: message lines of the interpreted vector, SQLCODE,
    // first GDS code, SQLSTATE, and whether the connection is gone.
    EDatabaseError error(const ISC_STATUS *status) const;
};

// Reads an integer of `length` little-endian bytes from an info buffer.
qint64 FirebirdInfoInteger(const char *data, int length);

bool FirebirdConnectionLostCode(ISC_STATUS code);
// The statement was prepared before a change of the objects it names (refused before it ran).
bool FirebirdMetadataChanged(const ISC_STATUS *status);

} // namespace Access
