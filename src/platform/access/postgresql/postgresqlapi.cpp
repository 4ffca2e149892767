#include "platform/access/postgresql/postgresqlapi.h"

#include "platform/access/clientlibrary.h"

#include <QHash>
#include <QMutex>

namespace Access::PostgreSQL
{

namespace
{
QMutex ApiLock;
// One table per loaded file, kept for the life of the process like the library itself.
auto *const Apis = new QHash<const ClientLibrary *, const Api *>;
} // namespace

const Api &Api::load(const QString &location)
{
    const ClientLibrary *lib = ClientLibrary::load(location, {QStringLiteral("libpq.so.5")});
    QMutexLocker lock(&ApiLock);
    if (const Api *api = Apis->value(lib))
        return *api;
    auto api = std::make_unique<Api>();
    lib->bind(api->connectdbParams, "PQconnectdbParams");
    lib->bind(api->finish, "PQfinish");
    lib->bind(api->status, "PQstatus");
    lib->bind(api->errorMessage, "PQerrorMessage");
    lib->bind(api->transactionStatus, "PQtransactionStatus");
    lib->bind(api->parameterStatus, "PQparameterStatus");
    lib->bind(api->serverVersion, "PQserverVersion");
    lib->bind(api->setNoticeProcessor, "PQsetNoticeProcessor");
    lib->bind(api->exec, "PQexec");
    lib->bind(api->execParams, "PQexecParams");
    lib->bind(api->sendQuery, "PQsendQuery");
    lib->bind(api->sendQueryParams, "PQsendQueryParams");
    lib->bind(api->prepare, "PQprepare");
    lib->bind(api->describePrepared, "PQdescribePrepared");
    lib->bind(api->setSingleRowMode, "PQsetSingleRowMode");
    lib->bind(api->getResult, "PQgetResult");
    lib->bind(api->putCopyData, "PQputCopyData");
    lib->bind(api->putCopyEnd, "PQputCopyEnd");
    lib->bind(api->getCopyData, "PQgetCopyData");
    lib->bind(api->resultStatus, "PQresultStatus");
    lib->bind(api->resultErrorField, "PQresultErrorField");
    lib->bind(api->resultErrorMessage, "PQresultErrorMessage");
    lib->bind(api->clear, "PQclear");
    lib->bind(api->ntuples, "PQntuples");
    lib->bind(api->nfields, "PQnfields");
    lib->bind(api->fname, "PQfname");
    lib->bind(api->ftable, "PQftable");
    lib->bind(api->ftablecol, "PQftablecol");
    lib->bind(api->ftype, "PQftype");
    lib->bind(api->fmod, "PQfmod");
    lib->bind(api->cmdStatus, "PQcmdStatus");
    lib->bind(api->cmdTuples, "PQcmdTuples");
    lib->bind(api->getvalue, "PQgetvalue");
    lib->bind(api->getlength, "PQgetlength");
    lib->bind(api->getisnull, "PQgetisnull");
    lib->bind(api->unescapeBytea, "PQunescapeBytea");
    lib->bind(api->freemem, "PQfreemem");
    lib->bind(api->getCancel, "PQgetCancel");
    lib->bind(api->freeCancel, "PQfreeCancel");
    lib->bind(api->cancel, "PQcancel");
    lib->bind(api->consumeInput, "PQconsumeInput");
    lib->bind(api->socket, "PQsocket");
    Apis->insert(lib, api.get());
    return *api.release();
}

} // namespace Access::PostgreSQL
