#include "platform/access/firebird/firebirdapi.h"

#include "platform/access/clientlibrary.h"
#include "platform/access/driver.h"
#include "platform/quitrequest.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <memory>

namespace Access
{

namespace
{
QMutex ApiLock;
// Never destroyed: what it holds lives as long as the process, like the loaded library.
auto &Apis = *new QHash<const ClientLibrary *, FirebirdApi *>;

// Once attached, the client library catches SIGINT and SIGTERM and answers them by closing
// every attachment of the process, which goes on running: each open Firebird connection then
// fails with "invalid database handle" and every new attach with "connection shutdown". The
// attachments are kept instead, and the program is asked to end as the signal meant (without
// it the signal would be swallowed); the library's shutdown at exit goes ahead.
int KeepAttachmentsOnSignal(const int Reason, const int, void *)
{
    if (Reason != fb_shutrsn_signal)
        return 0;
    if (!QuitSignalSeenByProgram())
        RequestQuit();
    return 1;
}
} // namespace

const FirebirdApi &FirebirdApi::load(const QString &location)
{
    const ClientLibrary *lib = ClientLibrary::load(location, {QStringLiteral("libfbclient.so.2")});
    QMutexLocker lock(&ApiLock);
    if (FirebirdApi *api = Apis.value(lib))
        return *api;
    auto api = std::make_unique<FirebirdApi>();
    api->fileName = lib->fileName();
    lib->bind(api->attach_database, "isc_attach_database");
    lib->bind(api->detach_database, "isc_detach_database");
    lib->bind(api->cancel_operation, "fb_cancel_operation");
    lib->bind(api->drop_database, "isc_drop_database");
    lib->bind(api->database_info, "isc_database_info");
    lib->bind(api->start_transaction, "isc_start_transaction");
    lib->bind(api->commit_transaction, "isc_commit_transaction");
    lib->bind(api->commit_retaining, "isc_commit_retaining");
    lib->bind(api->rollback_transaction, "isc_rollback_transaction");
    lib->bind(api->rollback_retaining, "isc_rollback_retaining");
    lib->bind(api->dsql_execute_immediate, "isc_dsql_execute_immediate");
    lib->bind(api->dsql_allocate_statement, "isc_dsql_allocate_statement");
    lib->bind(api->dsql_prepare, "isc_dsql_prepare");
    lib->bind(api->dsql_describe, "isc_dsql_describe");
    lib->bind(api->dsql_describe_bind, "isc_dsql_describe_bind");
    lib->bind(api->dsql_execute, "isc_dsql_execute");
    lib->bind(api->dsql_execute2, "isc_dsql_execute2");
    lib->bind(api->dsql_fetch, "isc_dsql_fetch");
    lib->bind(api->dsql_free_statement, "isc_dsql_free_statement");
    lib->bind(api->dsql_sql_info, "isc_dsql_sql_info");
    lib->bind(api->open_blob2, "isc_open_blob2");
    lib->bind(api->create_blob2, "isc_create_blob2");
    lib->bind(api->get_segment, "isc_get_segment");
    lib->bind(api->put_segment, "isc_put_segment");
    lib->bind(api->close_blob, "isc_close_blob");
    lib->bind(api->cancel_blob, "isc_cancel_blob");
    lib->bind(api->blob_info, "isc_blob_info");
    lib->bind(api->array_lookup_bounds, "isc_array_lookup_bounds");
    lib->bind(api->array_get_slice, "isc_array_get_slice");
    lib->bind(api->array_put_slice, "isc_array_put_slice");
    lib->bind(api->sqlcode, "isc_sqlcode");
    lib->tryBind(api->interpret, "fb_interpret");
    lib->tryBind(api->ping, "fb_ping");
    lib->tryBind(api->sqlstate, "fb_sqlstate");
    lib->tryBind(api->shutdown_callback, "fb_shutdown_callback");
    if (!api->interpret)
        lib->bind(api->interprete, "isc_interprete");
    if (api->shutdown_callback) {
        ISC_STATUS_ARRAY status;
        api->shutdown_callback(status, KeepAttachmentsOnSignal, fb_shut_confirmation, nullptr);
    }
    FirebirdApi *raw = api.release();
    Apis.insert(lib, raw);
    return *raw;
}

bool FirebirdConnectionLostCode(ISC_STATUS code)
{
    switch (code) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_lost_db_connection:
    case isc_att_shutdown:
    case isc_shutdown:
    case isc_conn_lost:
        return true;
    default:
        return false;
    }
}

bool FirebirdMetadataChanged(const ISC_STATUS *status)
{
    bool changed = false;
    for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        const ISC_STATUS value = *p++;
        if (kind == isc_arg_gds) {
            switch (value) {
            case isc_obj_in_use:
            case isc_no_meta_update:
            case isc_dsql_relation_err:
            case isc_dsql_field_err:
            case isc_bad_req_handle:
            case isc_bad_stmt_handle:
            case isc_req_sync:
            // A value that no longer fits the parameter as prepared: the column may have been
            // widened or retyped by another session since. A fresh prepare tells.
            case isc_arith_except:
            case isc_convert_error:
                changed = true;
                break;
            case isc_stack_trace:
                // Raised inside a trigger or procedure: the statement itself ran.
                return false;
            default:
                break;
            }
        } else if (kind == isc_arg_cstring) {
            ++p;
        }
    }
    return changed;
}

EDatabaseError FirebirdApi::error(const ISC_STATUS *status) const
{
    QStringList lines;
    char buf[1024];
    const ISC_STATUS *cursor = status;
    for (;;) {
        ISC_LONG n;
        if (interpret)
            n = interpret(buf, sizeof buf, &cursor);
        else
            n = interprete(buf, const_cast<ISC_STATUS **>(&cursor));
        if (n <= 0)
            break;
        lines << QString::fromUtf8(buf, n);
    }
    const int code = int(sqlcode(status));
    QString state;
    if (sqlstate) {
        char s[6] = {};
        sqlstate(s, status);
        state = QString::fromLatin1(s, 5);
    }
    if (lines.isEmpty())
        lines << QStringLiteral("Unknown Firebird error");
    EDatabaseError e(lines.join(QLatin1Char('\n')), code, state);
    // The vector is a run of clusters: isc_arg_gds code, isc_arg_string text, ...
    bool lost = false;
    ISC_STATUS first = 0;
    for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        const ISC_STATUS value = *p++;
        if (kind == isc_arg_gds) {
            if (!first)
                first = value;
            lost = lost || FirebirdConnectionLostCode(value);
        } else if (kind == isc_arg_cstring) {
            ++p; // length, then pointer
        }
    }
    e.SecondaryCode = int(first);
    e.ConnectionLost = lost;
    return e;
}

qint64 FirebirdInfoInteger(const char *data, int length)
{
    quint64 v = 0;
    for (int i = length - 1; i >= 0; --i)
        v = (v << 8) | quint8(data[i]);
    // Sign-extend the top byte.
    if (length > 0 && length < 8 && (quint8(data[length - 1]) & 0x80))
        v |= ~quint64(0) << (8 * length);
    return qint64(v);
}

} // namespace Access
