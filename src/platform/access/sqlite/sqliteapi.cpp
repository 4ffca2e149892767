/*
 * Loads a SQLite client library and turns it into a table of function pointers. LoadSQLiteApi
 * chooses the candidate files from the location and the need for encryption, and
 * LoadPlainSQLiteApi leaves SQLCipher out. Both pass the loaded library to apiFor, which fills one
 * table per ClientLibrary and returns the same one on later calls. The tables are never freed, so
 * callers may keep the pointers.
 */
#include "platform/access/sqlite/sqliteapi.h"

#include "platform/access/clientlibrary.h"
#include "platform/access/driver.h"
#include "platform/sanitizers.h"

#include <QHash>
#include <QMutex>

namespace Access
{

const char *const SQLCipherLibraryName = "libsqlcipher.so.0";
const char *const SQLiteLibraryName = "libsqlite3.so.0";

namespace
{

// Sanitizer runtimes refuse RTLD_DEEPBIND; there the libraries stay local without it, which is
// enough while nothing loads libsqlite3 into the global scope.
#ifdef QUORNELL_SANITIZED
constexpr bool DeepBind = false;
#else
// With RTLD_DEEPBIND a library resolves its own sqlite3_ calls within itself first, even if the
// global scope holds another copy of those names.
constexpr bool DeepBind = true;
#endif

QMutex ApiLock;
// Never destroyed: what it holds lives as long as the process, like the loaded library.
auto &Apis = *new QHash<const ClientLibrary *, SQLiteApi *>;

const SQLiteApi *apiFor(const ClientLibrary *lib)
{
    // Held for the whole lookup and fill, so two threads asking first for the same library share
    // one table and neither sees it half filled.
    QMutexLocker lock(&ApiLock);
    if (SQLiteApi *api = Apis.value(lib))
        return api;
    auto *api = new SQLiteApi;
    api->library = lib;
    lib->bind(api->open_v2, "sqlite3_open_v2");
    lib->bind(api->close, "sqlite3_close");
    lib->bind(api->interrupt, "sqlite3_interrupt");
    lib->bind(api->errmsg, "sqlite3_errmsg");
    lib->bind(api->extended_errcode, "sqlite3_extended_errcode");
    lib->bind(api->extended_result_codes, "sqlite3_extended_result_codes");
    lib->bind(api->busy_timeout, "sqlite3_busy_timeout");
    lib->bind(api->prepare_v2, "sqlite3_prepare_v2");
    lib->bind(api->step, "sqlite3_step");
    lib->bind(api->finalize, "sqlite3_finalize");
    lib->bind(api->column_count, "sqlite3_column_count");
    lib->bind(api->column_name, "sqlite3_column_name");
    lib->bind(api->column_decltype, "sqlite3_column_decltype");
    lib->bind(api->column_type, "sqlite3_column_type");
    lib->bind(api->column_int64, "sqlite3_column_int64");
    lib->bind(api->column_double, "sqlite3_column_double");
    lib->bind(api->column_text, "sqlite3_column_text");
    lib->bind(api->column_blob, "sqlite3_column_blob");
    lib->bind(api->column_bytes, "sqlite3_column_bytes");
    lib->bind(api->changes, "sqlite3_changes");
    lib->bind(api->reset, "sqlite3_reset");
    lib->bind(api->bind_parameter_count, "sqlite3_bind_parameter_count");
    lib->bind(api->bind_null, "sqlite3_bind_null");
    lib->bind(api->bind_int64, "sqlite3_bind_int64");
    lib->bind(api->bind_double, "sqlite3_bind_double");
    lib->bind(api->bind_text, "sqlite3_bind_text");
    lib->bind(api->bind_blob, "sqlite3_bind_blob");
    lib->bind(api->get_autocommit, "sqlite3_get_autocommit");
    lib->bind(api->stmt_readonly, "sqlite3_stmt_readonly");
    lib->bind(api->libversion_number, "sqlite3_libversion_number");
    lib->bind(api->libversion, "sqlite3_libversion");
    // From here on the entry points are optional, since not every build exports them. Check such a
    // pointer for null before calling it.
    lib->tryBind(api->column_table_name, "sqlite3_column_table_name");
    lib->tryBind(api->column_database_name, "sqlite3_column_database_name");
    lib->tryBind(api->column_origin_name, "sqlite3_column_origin_name");
    lib->tryBind(api->table_column_metadata, "sqlite3_table_column_metadata");
    lib->tryBind(api->key, "sqlite3_key");
    lib->tryBind(api->rekey, "sqlite3_rekey");
    Apis.insert(lib, api);
    return api;
}

} // namespace

QString SQLiteApi::fileName() const
{
    // Empty for a table not tied to a library.
    return library ? library->fileName() : QString();
}

const SQLiteApi *LoadSQLiteApi(const QString &location, bool encrypted)
{
    const QString cipher = QLatin1String(SQLCipherLibraryName);
    // Plain SQLite is no fallback for an encrypted file, as it has no sqlite3_key.
    QStringList defaults{cipher};
    if (!encrypted)
        defaults << QLatin1String(SQLiteLibraryName);
    const ClientLibrary *lib = nullptr;
    try {
        lib = ClientLibrary::load(location, defaults, DeepBind);
    } catch (const EDatabaseError &e) {
        // The SQLCipher hint is added only when the default was tried for an encrypted file. With
        // a location given, or without encryption, the loader's own error goes on unchanged.
        if (!encrypted || !location.isEmpty())
            throw;
        throw EDatabaseError(QStringLiteral("Encrypted SQLite databases need SQLCipher (%1). %2")
                                 .arg(cipher, e.message()));
    }
    const SQLiteApi *api = apiFor(lib);
    // A library can load and still lack encryption, for instance when the location names plain
    // SQLite. canEncrypt() wants both key and rekey, so this is caught before any database is
    // opened.
    if (encrypted && !api->canEncrypt())
        throw EDatabaseError(
            QStringLiteral("The SQLite library %1 cannot open encrypted databases (it has no "
                           "sqlite3_key); use SQLCipher (%2)")
                .arg(lib->fileName(), cipher));
    return api;
}

const SQLiteApi *LoadPlainSQLiteApi()
{
    // The empty location leaves the plain library as the one candidate.
    return apiFor(ClientLibrary::load(QString(), {QLatin1String(SQLiteLibraryName)}, DeepBind));
}

} // namespace Access
