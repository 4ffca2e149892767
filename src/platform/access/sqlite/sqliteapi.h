#pragma once

// The SQLite entry points the driver calls, resolved by name from SQLCipher or plain SQLite.
// Both libraries export the same names, so they are always loaded privately (never into the
// global scope) and SQLCipher with its own symbols first.

#include <QString>
#include <sqlite3.h>

namespace Access
{

class ClientLibrary;

struct SQLiteApi {
    const ClientLibrary *library = nullptr;

    decltype(&::sqlite3_open_v2) open_v2 = nullptr;
    decltype(&::sqlite3_close) close = nullptr;
    decltype(&::sqlite3_interrupt) interrupt = nullptr;
    decltype(&::sqlite3_errmsg) errmsg = nullptr;
    decltype(&::sqlite3_extended_errcode) extended_errcode = nullptr;
    decltype(&::sqlite3_extended_result_codes) extended_result_codes = nullptr;
    decltype(&::sqlite3_busy_timeout) busy_timeout = nullptr;
    decltype(&::sqlite3_prepare_v2) prepare_v2 = nullptr;
    decltype(&::sqlite3_step) step = nullptr;
    decltype(&::sqlite3_finalize) finalize = nullptr;
    decltype(&::sqlite3_column_count) column_count = nullptr;
    decltype(&::sqlite3_column_name) column_name = nullptr;
    decltype(&::sqlite3_column_decltype) column_decltype = nullptr;
    decltype(&::sqlite3_column_type) column_type = nullptr;
    decltype(&::sqlite3_column_int64) column_int64 = nullptr;
    decltype(&::sqlite3_column_double) column_double = nullptr;
    decltype(&::sqlite3_column_text) column_text = nullptr;
    decltype(&::sqlite3_column_blob) column_blob = nullptr;
    decltype(&::sqlite3_column_bytes) column_bytes = nullptr;
    decltype(&::sqlite3_changes) changes = nullptr;
    decltype(&::sqlite3_reset) reset = nullptr;
    decltype(&::sqlite3_bind_parameter_count) bind_parameter_count = nullptr;
    decltype(&::sqlite3_bind_null) bind_null = nullptr;
    decltype(&::sqlite3_bind_int64) bind_int64 = nullptr;
    decltype(&::sqlite3_bind_double) bind_double = nullptr;
    decltype(&::sqlite3_bind_text) bind_text = nullptr;
    decltype(&::sqlite3_bind_blob) bind_blob = nullptr;
    decltype(&::sqlite3_get_autocommit) get_autocommit = nullptr;
    decltype(&::sqlite3_stmt_readonly) stmt_readonly = nullptr;
    decltype(&::sqlite3_libversion_number) libversion_number = nullptr;
    decltype(&::sqlite3_libversion) libversion = nullptr;

    // Only in builds with column metadata.
    decltype(&::sqlite3_column_table_name) column_table_name = nullptr;
    decltype(&::sqlite3_column_database_name) column_database_name = nullptr;
    decltype(&::sqlite3_column_origin_name) column_origin_name = nullptr;
    decltype(&::sqlite3_table_column_metadata) table_column_metadata = nullptr;

    // Only in SQLCipher.
    int (*key)(sqlite3 *, const void *, int) = nullptr;
    int (*rekey)(sqlite3 *, const void *, int) = nullptr;

    bool canEncrypt() const { return key && rekey; }
    QString fileName() const;
};

extern const char *const SQLCipherLibraryName; // "libsqlcipher.so.0"
extern const char *const SQLiteLibraryName;    // "libsqlite3.so.0"

// Loads `location`, else SQLCipher, else plain SQLite (only SQLCipher when `encrypted`), and
// resolves its entry points once per library. Raises EDatabaseError naming the files tried, or
// saying that the library loaded cannot open encrypted files.
const SQLiteApi *LoadSQLiteApi(const QString &location, bool encrypted);

// Plain SQLite 3 alone, for unencrypted files that this SQLCipher build cannot read.
const SQLiteApi *LoadPlainSQLiteApi();

} // namespace Access
