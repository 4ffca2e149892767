#pragma once

// The entry points of FreeTDS DB-Library (libsybdb), resolved at run time, and the
// collection of the messages and errors it reports through its process-wide handlers.
// <sybdb.h> is used for its types only; nothing is linked.

#include <QList>
#include <QString>
#include <atomic>
#include <sybdb.h>

class EDatabaseError;

namespace Access
{

struct DBLibApi {
    QString fileName;
    decltype(&::dbinit) init;
    decltype(&::dblogin) login;
    decltype(&::dbloginfree) loginfree;
    decltype(&::dbsetlname) setlname;
    decltype(&::dbsetlbool) setlbool;
    decltype(&::dbsetlversion) setlversion;
    decltype(&::tdsdbopen) open;
    decltype(&::dbuse) use;
    decltype(&::dbclose) close;
    decltype(&::dbcmd) cmd;
    decltype(&::dbsqlexec) sqlexec;
    decltype(&::dbresults) results;
    decltype(&::dbnextrow) nextrow;
    decltype(&::dbnumcols) numcols;
    decltype(&::dbcolname) colname;
    decltype(&::dbcoltype) coltype;
    decltype(&::dbcollen) collen;
    decltype(&::dbcoltypeinfo) coltypeinfo;
    decltype(&::dbdatlen) datlen;
    decltype(&::dbdata) data;
    decltype(&::dbconvert) convert;
    decltype(&::dbcount) count;
    decltype(&::dbcancel) cancel;
    decltype(&::dbdead) dead;
    decltype(&::dberrhandle) errhandle;
    decltype(&::dbmsghandle) msghandle;
    decltype(&::dbprtype) prtype = nullptr;
    decltype(&::dbsetinterrupt) setinterrupt = nullptr;

    // Loads the library (`location`, else libsybdb.so.5) once per file, installs the handlers
    // and initialises it.
    static const DBLibApi &load(const QString &location);
    // Initialises the bound entry points and installs the handlers (load does it; tests call
    // it on a table of their own).
    static void initialise(DBLibApi &api);
    // While a call on `proc` waits for the server, the library asks about once a second
    // whether to stop: it sends the server a cancel once DBLibDiagnostics::stop is set.
    void watchForStop(DBPROCESS *proc) const;
};

// What the library and the server reported during one call on one thread.
struct DBLibDiagnostics {
    struct Entry {
        int number = 0;
        int severity = 0;
        QString text;
        bool fromServer = false;
    };
    QList<Entry> entries;
    bool connectionLost = false;
    // Set by another thread to stop the call that collects into this (never reset here).
    const std::atomic<bool> *stop = nullptr;

    // Server messages above severity 10 and every library error.
    bool hasErrors() const;
    // The errors as one database error: their texts on separate lines, the first number.
    EDatabaseError error(const QString &fallback) const;
};

// Collects into `target` what the handlers receive on this thread while the scope lives;
// what `target` held is forgotten first unless `keep` (a cursor's later fetches).
class DBLibCollector
{
public:
    explicit DBLibCollector(DBLibDiagnostics &target, bool keep = false);
    ~DBLibCollector();
    DBLibCollector(const DBLibCollector &) = delete;
    DBLibCollector &operator=(const DBLibCollector &) = delete;

private:
    DBLibDiagnostics *m_previous = nullptr;
};

} // namespace Access
