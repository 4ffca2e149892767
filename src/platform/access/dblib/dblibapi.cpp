#include "platform/access/dblib/dblibapi.h"

#include "platform/access/clientlibrary.h"
#include "platform/access/driver.h"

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
auto &Apis = *new QHash<const ClientLibrary *, DBLibApi *>;
thread_local DBLibDiagnostics *Current = nullptr;

// "General SQL Server error: Check messages from the SQL Server": the messages say more.
constexpr int GeneralServerError = SYBESMSG;

bool lostConnectionError(int code)
{
    switch (code) {
    case SYBEREAD:
    case SYBEWRIT:
    case SYBESEOF:
    case SYBEDDNE:
    case SYBECONN:
    case SYBEFCON:
    case SYBESOCK:
        return true;
    default:
        return false;
    }
}

// The handlers must never answer INT_EXIT: the library would end the process.
int errorHandler(DBPROCESS *, int severity, int dberr, int oserr, char *dberrstr, char *oserrstr)
{
    // A stop comes back as a timeout of the wait: INT_TIMEOUT sends the server a cancel and
    // keeps the session (INT_CANCEL would close it).
    if (dberr == SYBETIME && Current && Current->stop && Current->stop->load())
        return INT_TIMEOUT;
    if (DBLibDiagnostics *d = Current) {
        DBLibDiagnostics::Entry e;
        e.number = dberr;
        e.severity = severity;
        e.text = QString::fromUtf8(dberrstr ? dberrstr : "DB-Library error");
        if (oserr && oserrstr && *oserrstr)
            e.text += QStringLiteral(" (%1)").arg(QString::fromUtf8(oserrstr));
        d->entries << e;
        d->connectionLost = d->connectionLost || lostConnectionError(dberr);
    }
    return INT_CANCEL;
}

int messageHandler(DBPROCESS *, DBINT msgno, int, int severity, char *msgtext, char *, char *, int)
{
    if (DBLibDiagnostics *d = Current) {
        DBLibDiagnostics::Entry e;
        e.number = int(msgno);
        e.severity = severity;
        e.text = QString::fromUtf8(msgtext ? msgtext : "").trimmed();
        e.fromServer = true;
        d->entries << e;
    }
    return 0;
}

// Asked by the library while it waits on the server.
int stopAsked(void *)
{
    const DBLibDiagnostics *d = Current;
    return d && d->stop && d->stop->load() ? 1 : 0;
}

int stopHandler(void *)
{
    return INT_CANCEL; // the wait ends as a timeout, which errorHandler turns into a cancel
}
} // namespace

DBLibCollector::DBLibCollector(DBLibDiagnostics &target, bool keep) : m_previous(Current)
{
    if (!keep) {
        target.entries.clear();
        target.connectionLost = false;
    }
    Current = &target;
}

DBLibCollector::~DBLibCollector()
{
    Current = m_previous;
}

bool DBLibDiagnostics::hasErrors() const
{
    for (const Entry &e : entries)
        if (!e.fromServer || e.severity > 10)
            return true;
    return false;
}

EDatabaseError DBLibDiagnostics::error(const QString &fallback) const
{
    bool serverErrors = false;
    for (const Entry &e : entries)
        serverErrors = serverErrors || (e.fromServer && e.severity > 10);
    QStringList lines;
    int code = 0;
    for (const Entry &e : entries) {
        if (e.fromServer ? e.severity <= 10 : (serverErrors && e.number == GeneralServerError))
            continue;
        if (!code)
            code = e.number;
        lines << e.text;
    }
    if (lines.isEmpty())
        lines << fallback;
    EDatabaseError err(lines.join(QLatin1Char('\n')), code);
    err.ConnectionLost = connectionLost;
    return err;
}

void DBLibApi::initialise(DBLibApi &api)
{
    if (api.init() != SUCCEED)
        throw EDatabaseError(
            QStringLiteral("The client library %1 could not be initialised").arg(api.fileName));
    // Right after dbinit (which resets them): without handlers the library ends the process
    // on its first error.
    api.errhandle(errorHandler);
    api.msghandle(messageHandler);
}

void DBLibApi::watchForStop(DBPROCESS *proc) const
{
    if (setinterrupt)
        setinterrupt(proc, stopAsked, stopHandler);
}

const DBLibApi &DBLibApi::load(const QString &location)
{
    const ClientLibrary *lib = ClientLibrary::load(location, {QStringLiteral("libsybdb.so.5")});
    QMutexLocker lock(&ApiLock);
    if (DBLibApi *api = Apis.value(lib))
        return *api;
    auto api = std::make_unique<DBLibApi>();
    api->fileName = lib->fileName();
    lib->bind(api->init, "dbinit");
    lib->bind(api->login, "dblogin");
    lib->bind(api->loginfree, "dbloginfree");
    lib->bind(api->setlname, "dbsetlname");
    lib->bind(api->setlbool, "dbsetlbool");
    lib->bind(api->setlversion, "dbsetlversion");
    lib->bind(api->open, "tdsdbopen");
    lib->bind(api->use, "dbuse");
    lib->bind(api->close, "dbclose");
    lib->bind(api->cmd, "dbcmd");
    lib->bind(api->sqlexec, "dbsqlexec");
    lib->bind(api->results, "dbresults");
    lib->bind(api->nextrow, "dbnextrow");
    lib->bind(api->numcols, "dbnumcols");
    lib->bind(api->colname, "dbcolname");
    lib->bind(api->coltype, "dbcoltype");
    lib->bind(api->collen, "dbcollen");
    lib->bind(api->coltypeinfo, "dbcoltypeinfo");
    lib->bind(api->datlen, "dbdatlen");
    lib->bind(api->data, "dbdata");
    lib->bind(api->convert, "dbconvert");
    lib->bind(api->count, "dbcount");
    lib->bind(api->cancel, "dbcancel");
    lib->bind(api->dead, "dbdead");
    lib->bind(api->errhandle, "dberrhandle");
    lib->bind(api->msghandle, "dbmsghandle");
    lib->tryBind(api->prtype, "dbprtype");
    lib->tryBind(api->setinterrupt, "dbsetinterrupt");
    initialise(*api);
    DBLibApi *raw = api.release();
    Apis.insert(lib, raw);
    return *raw;
}

} // namespace Access
