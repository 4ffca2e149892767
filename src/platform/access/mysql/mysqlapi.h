#pragma once

// The MySQL/MariaDB client functions the driver uses, resolved by name from the client library
// loaded at run time. Only the header's types are used; nothing is linked.

#include <mariadb/mysql.h>

#include <QString>

namespace Access
{

class ClientLibrary;

struct MySQLApi {
    decltype(&::mysql_server_init) server_init = nullptr;
    decltype(&::mysql_thread_init) thread_init = nullptr;
    decltype(&::mysql_init) init = nullptr;
    decltype(&::mysql_options) options = nullptr;
    decltype(&::mysql_ssl_set) ssl_set = nullptr;
    decltype(&::mysql_real_connect) real_connect = nullptr;
    decltype(&::mysql_close) close = nullptr;
    decltype(&::mysql_thread_id) thread_id = nullptr;
    decltype(&::mysql_errno) errno_ = nullptr;
    decltype(&::mysql_error) error = nullptr;
    decltype(&::mysql_sqlstate) sqlstate = nullptr;
    decltype(&::mysql_real_query) real_query = nullptr;
    decltype(&::mysql_field_count) field_count = nullptr;
    decltype(&::mysql_use_result) use_result = nullptr;
    decltype(&::mysql_free_result) free_result = nullptr;
    decltype(&::mysql_fetch_row) fetch_row = nullptr;
    decltype(&::mysql_fetch_lengths) fetch_lengths = nullptr;
    decltype(&::mysql_fetch_fields) fetch_fields = nullptr;
    decltype(&::mysql_num_fields) num_fields = nullptr;
    decltype(&::mysql_next_result) next_result = nullptr;
    decltype(&::mysql_affected_rows) affected_rows = nullptr;
    decltype(&::mysql_insert_id) insert_id = nullptr;
    decltype(&::mysql_autocommit) autocommit = nullptr;
    decltype(&::mysql_commit) commit = nullptr;
    decltype(&::mysql_rollback) rollback = nullptr;
    decltype(&::mysql_get_server_version) get_server_version = nullptr;
    decltype(&::mysql_get_server_info) get_server_info = nullptr;
    decltype(&::mysql_set_character_set) set_character_set = nullptr;
    decltype(&::mysql_get_character_set_info) get_character_set_info = nullptr;
    decltype(&::mysql_real_escape_string) real_escape_string = nullptr;
    decltype(&::mysql_stmt_init) stmt_init = nullptr;
    decltype(&::mysql_stmt_prepare) stmt_prepare = nullptr;
    decltype(&::mysql_stmt_attr_set) stmt_attr_set = nullptr;
    decltype(&::mysql_stmt_bind_param) stmt_bind_param = nullptr;
    decltype(&::mysql_stmt_execute) stmt_execute = nullptr;
    decltype(&::mysql_stmt_affected_rows) stmt_affected_rows = nullptr;
    decltype(&::mysql_stmt_errno) stmt_errno = nullptr;
    decltype(&::mysql_stmt_error) stmt_error = nullptr;
    decltype(&::mysql_stmt_sqlstate) stmt_sqlstate = nullptr;
    decltype(&::mysql_stmt_close) stmt_close = nullptr;
    decltype(&::mysql_stmt_param_count) stmt_param_count = nullptr;
    decltype(&::mysql_stmt_field_count) stmt_field_count = nullptr;
    decltype(&::mysql_stmt_result_metadata) stmt_result_metadata = nullptr;
    decltype(&::mysql_stmt_bind_result) stmt_bind_result = nullptr;
    decltype(&::mysql_stmt_fetch) stmt_fetch = nullptr;
    decltype(&::mysql_stmt_fetch_column) stmt_fetch_column = nullptr;
    // Null where the library has none: then a prepared statement gives one result.
    decltype(&::mysql_stmt_next_result) stmt_next_result = nullptr;
    decltype(&::mysql_ping) ping = nullptr;
    // Null where the library has none: the session's socket, to see the server end it.
    decltype(&::mysql_get_socket) get_socket = nullptr;
    // Null where the library has none: what the server told of session variables it changed.
    decltype(&::mysql_session_track_get_first) session_track_get_first = nullptr;
    decltype(&::mysql_session_track_get_next) session_track_get_next = nullptr;
    // MariaDB Connector/C only (null elsewhere): what the server can do, for its bulk execute.
    decltype(&::mariadb_get_infov) get_infov = nullptr;
    // MariaDB Connector/C only (null elsewhere): prepare and execute in one round trip, and
    // the statement's state after it failed (whether it got as far as prepared).
    decltype(&::mariadb_stmt_execute_direct) stmt_execute_direct = nullptr;
    decltype(&::mysql_stmt_attr_get) stmt_attr_get = nullptr;

    // MariaDB Connector/C numbers the options after MYSQL_OPT_USE_RESULT differently from
    // libmysqlclient; those options are only set on it.
    bool mariadb = false;
    QString fileName;

    // The library at `location`, else the first default that loads; bound and initialised
    // once per process.
    static const MySQLApi &load(const QString &location);
    // Registers the calling thread with the client library (needed by libmysqlclient).
    void attachThread() const;
};

} // namespace Access
