#pragma once

// The entry points of FreeTDS DB-Library (libsybdb), resolved at run time, and the
// collection of the messages and errors it reports through its process-wide handlers.
// <sybdb.h> is used for its types only; nothing is linked.

#include <QList>
#include <QString>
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

    // Loads the library (`location`, else libsybdb.so.5) once per file, installs the handlers
    // and initialises it.
    static const DBLibApi &load(const QString &location);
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

    // Server messages above severity 10 and every library error.
    bool hasErrors() const;
    // The errors as one database error: their texts on separate lines, the first number.
    EDatabaseError error(const QString &fallback) const;
};

// Collects into `target` what the handlers receive on this thread while the scope lives.
class DBLibCollector
{
public:
    explicit DBLibCollector(DBLibDiagnostics &target);
    ~DBLibCollector();
    DBLibCollector(const DBLibCollector &) = delete;
    DBLibCollector &operator=(const DBLibCollector &) = delete;

private:
    DBLibDiagnostics *m_previous = nullptr;
};

} // namespace Access
