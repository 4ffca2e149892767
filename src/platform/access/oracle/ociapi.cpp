/*
 * Binds the Oracle client's functions into one Api table per loaded client library. Api::load gets
 * the library from ClientLibrary, looks for its table in a process-wide map and, only on a miss,
 * binds a new one symbol by symbol. Tables are not freed, so a caller may keep the returned
 * reference as long as it likes.
 */
#include "platform/access/oracle/ociapi.h"

#include "platform/access/clientlibrary.h"

#include <QHash>
#include <QMutex>
#include <memory>

namespace Access::Oci
{

namespace
{
// Guards Apis and is held through the binding too, so two threads opening at once cannot build two
// tables for one library.
QMutex ApiLock;
// Never destroyed: what it holds lives as long as the process, like the loaded library.
auto &Apis = *new QHash<const ClientLibrary *, Api *>;
} // namespace

const Api &Api::load(const QString &location)
{
    const ClientLibrary *lib = ClientLibrary::load(location, {QStringLiteral("libclntsh.so")});
    QMutexLocker lock(&ApiLock);
    if (Api *api = Apis.value(lib))
        return *api;
    // Owned by the unique_ptr while symbols are bound: an exception on the way frees the table and
    // leaves no half-filled entry in the map.
    auto api = std::make_unique<Api>();
    api->fileName = lib->fileName();
    lib->bind(api->EnvNlsCreate, "OCIEnvNlsCreate");
    lib->bind(api->HandleAlloc, "OCIHandleAlloc");
    lib->bind(api->HandleFree, "OCIHandleFree");
    lib->bind(api->DescriptorAlloc, "OCIDescriptorAlloc");
    lib->bind(api->DescriptorFree, "OCIDescriptorFree");
    lib->bind(api->ServerAttach, "OCIServerAttach");
    lib->bind(api->ServerDetach, "OCIServerDetach");
    lib->bind(api->AttrSet, "OCIAttrSet");
    lib->bind(api->AttrGet, "OCIAttrGet");
    lib->bind(api->SessionBegin, "OCISessionBegin");
    lib->bind(api->SessionEnd, "OCISessionEnd");
    lib->bind(api->ErrorGet, "OCIErrorGet");
    lib->bind(api->StmtPrepare, "OCIStmtPrepare");
    lib->bind(api->StmtExecute, "OCIStmtExecute");
    lib->bind(api->StmtFetch2, "OCIStmtFetch2");
    lib->bind(api->ParamGet, "OCIParamGet");
    lib->bind(api->DefineByPos, "OCIDefineByPos");
    lib->bind(api->BindByName, "OCIBindByName");
    lib->bind(api->TransCommit, "OCITransCommit");
    lib->bind(api->TransRollback, "OCITransRollback");
    lib->bind(api->LobGetLength2, "OCILobGetLength2");
    lib->bind(api->LobRead2, "OCILobRead2");
    lib->bind(api->DateTimeGetDate, "OCIDateTimeGetDate");
    lib->bind(api->DateTimeGetTime, "OCIDateTimeGetTime");
    lib->bind(api->DateTimeGetTimeZoneOffset, "OCIDateTimeGetTimeZoneOffset");
    lib->bind(api->ServerVersion, "OCIServerVersion");
    lib->bind(api->ServerRelease, "OCIServerRelease");
    lib->bind(api->Break, "OCIBreak");
    lib->bind(api->Reset, "OCIReset");
    Api *raw = api.release();
    Apis.insert(lib, raw);
    return *raw;
}

} // namespace Access::Oci
