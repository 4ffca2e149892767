/*
 * Holds the libpq entry points as typed function pointers, so that the driver reaches the library
 * through one Api object, as in api.exec(conn, sql). The load function hands out a filled table by
 * const reference, and sessions, results and cursors make their calls through it. The libpq header
 * is needed for its types and constants alone.
 */
#pragma once

// The libpq functions the PostgreSQL driver calls, resolved at run time: nothing links libpq.

#include <QString>
#include <postgresql/libpq-fe.h>

namespace Access::PostgreSQL
{

struct Api {
    // decltype takes the pointer's type from libpq's own declaration without evaluating the name,
    // so no symbol is left for the linker and a call with wrong arguments still fails to compile.
    decltype(&PQconnectdbParams) connectdbParams;
    decltype(&PQfinish) finish;
    decltype(&PQstatus) status;
    decltype(&PQerrorMessage) errorMessage;
    decltype(&PQtransactionStatus) transactionStatus;
    decltype(&PQparameterStatus) parameterStatus;
    decltype(&PQserverVersion) serverVersion;
    decltype(&PQsetNoticeProcessor) setNoticeProcessor;
    decltype(&PQexec) exec;
    decltype(&PQexecParams) execParams;
    decltype(&PQsendQuery) sendQuery;
    decltype(&PQsendQueryParams) sendQueryParams;
    decltype(&PQprepare) prepare;
    decltype(&PQdescribePrepared) describePrepared;
    decltype(&PQsetSingleRowMode) setSingleRowMode;
    decltype(&PQgetResult) getResult;
    decltype(&PQputCopyData) putCopyData;
    decltype(&PQputCopyEnd) putCopyEnd;
    decltype(&PQgetCopyData) getCopyData;
    decltype(&PQresultStatus) resultStatus;
    decltype(&PQresultErrorField) resultErrorField;
    decltype(&PQresultErrorMessage) resultErrorMessage;
    decltype(&PQclear) clear;
    decltype(&PQntuples) ntuples;
    decltype(&PQnfields) nfields;
    decltype(&PQfname) fname;
    decltype(&PQftable) ftable;
    decltype(&PQftablecol) ftablecol;
    decltype(&PQftype) ftype;
    decltype(&PQfmod) fmod;
    decltype(&PQcmdStatus) cmdStatus;
    decltype(&PQcmdTuples) cmdTuples;
    decltype(&PQgetvalue) getvalue;
    decltype(&PQgetlength) getlength;
    decltype(&PQgetisnull) getisnull;
    decltype(&PQunescapeBytea) unescapeBytea;
    // Releases memory libpq allocated, such as the row buffers of getCopyData; a result goes to
    // clear and a cancel handle to freeCancel instead.
    decltype(&PQfreemem) freemem;
    decltype(&PQgetCancel) getCancel;
    decltype(&PQfreeCancel) freeCancel;
    decltype(&PQcancel) cancel;
    decltype(&PQconsumeInput) consumeInput;
    decltype(&PQsocket) socket;

    // Loads the library (`location`, else "libpq.so.5") once per file; raises EDatabaseError
    // naming the files tried or the missing function.
    static const Api &load(const QString &location);
};

} // namespace Access::PostgreSQL
