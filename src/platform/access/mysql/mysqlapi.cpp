/*
 * Loads a MySQL or MariaDB client library at run time and hands out one table of its functions per
 * library. MySQLApi::load finds the library, then looks it up in a map shared by the whole process
 * and, on first use, lets bindApi resolve the functions and initialise the library, all under one
 * lock. The table stays in place for the rest of the process, so callers may keep the reference. A
 * thread's registration is separate: attachThread does it once for each thread and table.
 */
#include "platform/access/mysql/mysqlapi.h"

#include "platform/access/clientlibrary.h"
#include "platform/access/driver.h"

#include <QHash>
#include <QMutex>
#include <algorithm>
#include <memory>
#include <vector>

namespace Access
{

namespace
{
// Held over both the lookup in Apis and the binding, so two threads that load the same library at
// once cannot both initialise it.
QMutex ApiLock;
// Never destroyed: what it holds lives as long as the process, like the loaded library.
auto &Apis = *new QHash<const ClientLibrary *, MySQLApi *>;

// The table is owned by a unique_ptr until everything has succeeded, so an exception on the way
// frees it. Functions taken with tryBind may stay null and callers must test them before a call.
MySQLApi *bindApi(const ClientLibrary &lib)
{
    auto api = std::make_unique<MySQLApi>();
    lib.bind(api->server_init, "mysql_server_init");
    lib.bind(api->thread_init, "mysql_thread_init");
    lib.bind(api->init, "mysql_init");
    lib.bind(api->options, "mysql_options");
    lib.bind(api->ssl_set, "mysql_ssl_set");
    lib.bind(api->real_connect, "mysql_real_connect");
    lib.bind(api->close, "mysql_close");
    lib.bind(api->thread_id, "mysql_thread_id");
    lib.bind(api->errno_, "mysql_errno");
    lib.bind(api->error, "mysql_error");
    lib.bind(api->sqlstate, "mysql_sqlstate");
    lib.bind(api->real_query, "mysql_real_query");
    lib.bind(api->field_count, "mysql_field_count");
    lib.bind(api->use_result, "mysql_use_result");
    lib.bind(api->free_result, "mysql_free_result");
    lib.bind(api->fetch_row, "mysql_fetch_row");
    lib.bind(api->fetch_lengths, "mysql_fetch_lengths");
    lib.bind(api->fetch_fields, "mysql_fetch_fields");
    lib.bind(api->num_fields, "mysql_num_fields");
    lib.bind(api->next_result, "mysql_next_result");
    lib.bind(api->affected_rows, "mysql_affected_rows");
    lib.bind(api->insert_id, "mysql_insert_id");
    lib.bind(api->autocommit, "mysql_autocommit");
    lib.bind(api->commit, "mysql_commit");
    lib.bind(api->rollback, "mysql_rollback");
    lib.bind(api->get_server_version, "mysql_get_server_version");
    lib.bind(api->get_server_info, "mysql_get_server_info");
    lib.bind(api->set_character_set, "mysql_set_character_set");
    lib.bind(api->get_character_set_info, "mysql_get_character_set_info");
    lib.bind(api->real_escape_string, "mysql_real_escape_string");
    lib.bind(api->stmt_init, "mysql_stmt_init");
    lib.bind(api->stmt_prepare, "mysql_stmt_prepare");
    lib.bind(api->stmt_attr_set, "mysql_stmt_attr_set");
    lib.bind(api->stmt_bind_param, "mysql_stmt_bind_param");
    lib.bind(api->stmt_execute, "mysql_stmt_execute");
    lib.bind(api->stmt_affected_rows, "mysql_stmt_affected_rows");
    lib.bind(api->stmt_errno, "mysql_stmt_errno");
    lib.bind(api->stmt_error, "mysql_stmt_error");
    lib.bind(api->stmt_sqlstate, "mysql_stmt_sqlstate");
    lib.bind(api->stmt_close, "mysql_stmt_close");
    lib.bind(api->stmt_param_count, "mysql_stmt_param_count");
    lib.bind(api->stmt_field_count, "mysql_stmt_field_count");
    lib.bind(api->stmt_result_metadata, "mysql_stmt_result_metadata");
    lib.bind(api->stmt_bind_result, "mysql_stmt_bind_result");
    lib.bind(api->stmt_fetch, "mysql_stmt_fetch");
    lib.bind(api->stmt_fetch_column, "mysql_stmt_fetch_column");
    lib.tryBind(api->stmt_next_result, "mysql_stmt_next_result");
    lib.bind(api->ping, "mysql_ping");
    lib.tryBind(api->get_socket, "mysql_get_socket");
    lib.tryBind(api->session_track_get_first, "mysql_session_track_get_first");
    lib.tryBind(api->session_track_get_next, "mysql_session_track_get_next");
    // This function exists only in MariaDB's library, so finding it also tells which of the two
    // families was loaded.
    api->get_infov =
        reinterpret_cast<decltype(api->get_infov)>(lib.tryResolve("mariadb_get_infov"));
    api->mariadb = api->get_infov != nullptr;
    // With libmysqlclient both pointers stay null, which sends MySQLBinaryRows::Open down its
    // separate prepare and execute path.
    if (api->mariadb) {
        lib.tryBind(api->stmt_execute_direct, "mariadb_stmt_execute_direct");
        lib.tryBind(api->stmt_attr_get, "mysql_stmt_attr_get");
    }
    api->fileName = lib.fileName();
    // Must run once before any thread calls mysql_init: it is not thread-safe itself.
    if (api->server_init(0, nullptr, nullptr) != 0)
        throw EDatabaseError(
            QStringLiteral("The client library %1 could not be initialised").arg(lib.fileName()));
    return api.release();
}
} // namespace

const MySQLApi &MySQLApi::load(const QString &location)
{
    static const QStringList defaults{QStringLiteral("libmariadb.so.3"),
                                      QStringLiteral("libmysqlclient.so.21")};
    const ClientLibrary *lib = ClientLibrary::load(location, defaults);
    QMutexLocker lock(&ApiLock);
    // The lookup inserts a null entry for a new library; the reference into the hash holds only
    // while the lock keeps others from inserting.
    MySQLApi *&api = Apis[lib];
    if (!api) {
        try {
            api = bindApi(*lib);
        } catch (...) {
            // Takes the null entry out again, so a later call starts the binding afresh.
            Apis.remove(lib);
            throw;
        }
    }
    return *api;
}

void MySQLApi::attachThread() const
{
    // One list per thread, so it needs no lock. It is keyed by table, as a thread may use more
    // than one client library.
    thread_local std::vector<const MySQLApi *> attached;
    if (std::find(attached.begin(), attached.end(), this) != attached.end())
        return;
    thread_init();
    attached.push_back(this);
}

} // namespace Access
