#include "platform/access/sqlite/sqliteconnection.h"
#include "platform/access/sqlite/sqliteresult.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

// Changing the key of an SQLCipher database. An encrypted file is re-keyed in place; SQLCipher
// cannot turn a plain file into an encrypted one or back in place, so then the database is
// exported into a new file with the new key, which replaces the original only once it is
// complete and readable.

namespace Access
{

namespace
{

const char *const ExportAlias = "quornell_rekey";

QByteArray sqlLiteral(const QByteArray &text)
{
    QByteArray quoted = text;
    quoted.replace('\'', "''");
    return '\'' + quoted + '\'';
}

// Opens `path` alone with `key` and counts its schema entries: proves the file and key work.
int schemaEntries(const SQLiteApi *api, const QString &path, const QByteArray &key)
{
    sqlite3 *db = nullptr;
    int rc = api->open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK && !key.isEmpty())
        rc = api->key(db, key.constData(), int(key.size()));
    sqlite3_stmt *stmt = nullptr;
    if (rc == SQLITE_OK)
        rc = api->prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
    int count = -1;
    if (rc == SQLITE_OK && api->step(stmt) == SQLITE_ROW)
        count = int(api->column_int64(stmt, 0));
    QString message;
    if (count < 0)
        message = db ? QString::fromUtf8(api->errmsg(db)) : QStringLiteral("out of memory");
    if (stmt)
        api->finalize(stmt);
    if (db)
        api->close(db);
    if (count < 0)
        throw EDatabaseError(
            QStringLiteral("The re-keyed copy of the database cannot be read: %1").arg(message));
    return count;
}

} // namespace

void SQLiteConnection::rekey(const QString &password)
{
    std::lock_guard lock(m_lock);
    requireOpen();
    if (!m_api->canEncrypt())
        throw EDatabaseError(
            QStringLiteral("The SQLite library %1 cannot encrypt databases; use SQLCipher (%2)")
                .arg(m_api->fileName(), QLatin1String(SQLCipherLibraryName)));
    const QByteArray key = password.toUtf8();
    if (key.isEmpty() && m_key.isEmpty())
        return; // already plain
    endTransactionForRekey();
    if (!key.isEmpty() && !m_key.isEmpty()) {
        if (m_api->rekey(m_db, key.constData(), int(key.size())) != SQLITE_OK)
            raise();
        m_key = key;
        queryValue("SELECT count(*) FROM sqlite_master");
        return;
    }
    rekeyByExport(key);
}

// Re-keying needs the whole database: a transaction that has changed nothing is simply ended,
// one holding changes is the user's to commit or roll back.
void SQLiteConnection::endTransactionForRekey()
{
    if (!inTransaction())
        return;
    if (m_wroteInTransaction)
        throw EDatabaseError(
            QStringLiteral("Commit or roll back the open transaction before changing the key"));
    run("ROLLBACK");
}

void SQLiteConnection::rekeyByExport(const QByteArray &key)
{
    const QFileInfo info(m_path);
    if (m_path.isEmpty() || m_path == QLatin1String(":memory:") ||
        m_path.startsWith(QLatin1String("file:")) || !info.exists())
        throw EDatabaseError(QStringLiteral("Only a database file can be encrypted or decrypted"));
    // Replace the real file, not a link to it, from a new file in the same folder.
    const QString target = info.canonicalFilePath();
    QTemporaryFile temp(target + QStringLiteral(".XXXXXX.rekey"));
    if (!temp.open())
        throw EDatabaseError(
            QStringLiteral("Cannot create a file beside %1: %2").arg(target, temp.errorString()));
    temp.close();
    QFile::setPermissions(temp.fileName(), QFile::permissions(target));
    const int entries = int(queryValue("SELECT count(*) FROM sqlite_master").toLongLong());
    exportTo(temp.fileName(), key);
    if (schemaEntries(m_api, temp.fileName(), key) != entries)
        throw EDatabaseError(QStringLiteral("The re-keyed copy of the database is incomplete"));

    const auto attached = m_attached;
    const QByteArray oldKey = m_key;
    const bool wal = queryValue("PRAGMA main.journal_mode").toLower() == "wal";
    closeSession();
    if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        openSession(m_api, oldKey);
        reattach(attached);
        throw EDatabaseError(QStringLiteral("Cannot replace %1: %2").arg(target, reason));
    }
    temp.setAutoRemove(false);
    try {
        openSession(m_api, key);
    } catch (const EDatabaseError &e) {
        throw EDatabaseError(
            QStringLiteral("The database was re-keyed but cannot be opened again: %1")
                .arg(e.message()),
            e.ErrorCode);
    }
    // The export does not carry the journal mode over.
    if (wal) {
        try {
            queryValue("PRAGMA main.journal_mode = WAL");
        } catch (const EDatabaseError &) {
        }
    }
    reattach(attached);
}

// Copies the main database into `target` (empty) encrypted with `key`, or plain when empty.
void SQLiteConnection::exportTo(const QString &target, const QByteArray &key)
{
    const QByteArray alias = ExportAlias;
    run("ATTACH DATABASE " + sqlLiteral(target.toUtf8()) + " AS " + alias + " KEY " +
        sqlLiteral(key));
    try {
        const QByteArray userVersion = queryValue("PRAGMA main.user_version");
        const QByteArray applicationId = queryValue("PRAGMA main.application_id");
        run("BEGIN IMMEDIATE");
        try {
            queryValue("SELECT sqlcipher_export(" + sqlLiteral(alias) + ")");
            run("PRAGMA " + alias +
                ".user_version = " + QByteArray::number(userVersion.toLongLong()));
            run("PRAGMA " + alias +
                ".application_id = " + QByteArray::number(applicationId.toLongLong()));
            run("COMMIT");
        } catch (...) {
            if (inTransaction())
                run("ROLLBACK");
            throw;
        }
        run("DETACH DATABASE " + alias);
    } catch (...) {
        try {
            run("DETACH DATABASE " + alias);
        } catch (const EDatabaseError &) {
        }
        throw;
    }
}

// Attachments made on the old session, made again; one that fails no longer applies (its file
// went away) and does not undo the re-key.
void SQLiteConnection::reattach(const QList<QPair<QByteArray, QByteArray>> &attached)
{
    for (const auto &entry : attached) {
        try {
            run(entry.second);
            m_attached.append(entry);
        } catch (const EDatabaseError &) {
        }
    }
}

} // namespace Access
