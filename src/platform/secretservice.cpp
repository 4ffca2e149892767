#include "platform/secretservice.h"

#include "platform/access/clientlibrary.h"
#include "platform/access/driver.h"

#include <QMutex>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace
{

// The few GLib and libsecret types the calls below need, as the libraries lay them out.
using gboolean = int;
struct GError {
    quint32 domain;
    int code;
    char *message;
};
struct GList {
    void *data;
    GList *next;
    GList *prev;
};
struct SecretSchemaAttribute {
    const char *name;
    int type;
};
struct SecretSchema {
    const char *name;
    int flags;
    SecretSchemaAttribute attributes[32];
    int reserved;
    void *reserved1, *reserved2, *reserved3, *reserved4, *reserved5, *reserved6, *reserved7;
};

const int SECRET_SCHEMA_ATTRIBUTE_STRING = 0;
const int SECRET_SEARCH_ALL = 1 << 1;
const int SECRET_SEARCH_LOAD_SECRETS = 1 << 3;
const int G_BUS_TYPE_SESSION = 2;

const SecretSchema KeySchema = {"org.quornell.PasswordKey",
                                0,
                                {{"id", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, 0}},
                                0,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr};

struct TApi {
    GList *(*secret_password_search_sync)(const SecretSchema *, int, void *, GError **, ...);
    gboolean (*secret_password_store_sync)(const SecretSchema *, const char *, const char *,
                                           const char *, void *, GError **, ...);
    gboolean (*secret_item_get_locked)(void *);
    void *(*secret_item_get_secret)(void *);
    const char *(*secret_value_get)(void *, size_t *);
    void (*secret_value_unref)(void *);
    void *(*g_bus_get_sync)(int, void *, GError **);
    void *(*g_cancellable_new)();
    void (*g_cancellable_cancel)(void *);
    void (*g_object_unref)(void *);
    void (*g_list_free_full)(GList *, void (*)(void *));
    void (*g_error_free)(GError *);
    char *(*g_dbus_error_get_remote_error)(const GError *);
    gboolean (*g_dbus_error_strip_remote_error)(GError *);
    void (*g_free)(void *);
};

// Loaded once; nullptr (with the reason) when libsecret is not installed.
const TApi *api(QString &why)
{
    static QMutex lock;
    static const TApi *loaded = nullptr;
    static QString failure;
    QMutexLocker locker(&lock);
    if (!loaded && failure.isEmpty()) {
        try {
            const auto *lib =
                Access::ClientLibrary::load(QString(), {QStringLiteral("libsecret-1.so.0")});
            auto *a = new TApi; // kept with the library for the life of the process
            lib->bind(a->secret_password_search_sync, "secret_password_search_sync");
            lib->bind(a->secret_password_store_sync, "secret_password_store_sync");
            lib->bind(a->secret_item_get_locked, "secret_item_get_locked");
            lib->bind(a->secret_item_get_secret, "secret_item_get_secret");
            lib->bind(a->secret_value_get, "secret_value_get");
            lib->bind(a->secret_value_unref, "secret_value_unref");
            // GLib's own functions come with libsecret's dependencies.
            lib->bind(a->g_bus_get_sync, "g_bus_get_sync");
            lib->bind(a->g_cancellable_new, "g_cancellable_new");
            lib->bind(a->g_cancellable_cancel, "g_cancellable_cancel");
            lib->bind(a->g_object_unref, "g_object_unref");
            lib->bind(a->g_list_free_full, "g_list_free_full");
            lib->bind(a->g_error_free, "g_error_free");
            lib->bind(a->g_dbus_error_get_remote_error, "g_dbus_error_get_remote_error");
            lib->bind(a->g_dbus_error_strip_remote_error, "g_dbus_error_strip_remote_error");
            lib->bind(a->g_free, "g_free");
            loaded = a;
        } catch (const Exception &e) {
            failure = e.message();
        }
    }
    why = failure;
    return loaded;
}

// What a failed call said, and whether it means that no Secret Service (or no keyring) is
// there rather than one that refused.
struct TFailure {
    bool failed = false;
    bool absent = false;
    QString message;
};

TFailure failure(const TApi &a, GError *error, const QStringList &absentNames)
{
    TFailure result;
    if (!error)
        return result;
    result.failed = true;
    char *remote = a.g_dbus_error_get_remote_error(error);
    const QString name = remote ? QString::fromUtf8(remote) : QString();
    a.g_free(remote);
    for (const QString &absent : absentNames)
        result.absent = result.absent || name.startsWith(absent);
    a.g_dbus_error_strip_remote_error(error);
    result.message = QString::fromUtf8(error->message);
    a.g_error_free(error);
    return result;
}

// The bus answers, but nobody owns or can start the service.
const QStringList NoServiceNames = {QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
                                    QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
                                    QStringLiteral("org.freedesktop.DBus.Error.Spawn.")};

struct TOutcome {
    TSecretService::TLookup lookup;
    bool stored = false;
    TFailure error;
};

// Runs Work on its own thread with a cancellable; past the timeout the call is cancelled and
// the caller gets an error. A call that ignores the cancel is left to finish on its own.
TOutcome runBounded(const TApi &a, int timeoutMs, std::function<TOutcome(void *)> work)
{
    struct TShared {
        std::mutex lock;
        std::condition_variable finished;
        bool done = false;
        TOutcome outcome;
        void *cancellable = nullptr;
    };
    auto shared = std::make_shared<TShared>();
    shared->cancellable = a.g_cancellable_new();
    std::thread worker([shared, work = std::move(work), &a] {
        TOutcome outcome = work(shared->cancellable);
        a.g_object_unref(shared->cancellable);
        std::lock_guard<std::mutex> locker(shared->lock);
        shared->outcome = std::move(outcome);
        shared->done = true;
        shared->finished.notify_all();
    });
    std::unique_lock<std::mutex> locker(shared->lock);
    const auto isDone = [&] { return shared->done; };
    const bool inTime =
        shared->finished.wait_for(locker, std::chrono::milliseconds(timeoutMs), isDone);
    bool done = inTime;
    if (!inTime) {
        a.g_cancellable_cancel(shared->cancellable);
        done = shared->finished.wait_for(locker, std::chrono::seconds(1), isDone);
    }
    locker.unlock();
    if (done)
        worker.join();
    else
        worker.detach();
    if (!inTime)
        throw ESecretServiceError(
            QStringLiteral("The desktop's Secret Service did not answer within %1 seconds.")
                .arg(timeoutMs / 1000.0));
    return shared->outcome;
}

// False (with the reason) when there is no session bus to reach a Secret Service on.
bool connectBus(const TApi &a, void *cancellable, TOutcome &outcome)
{
    GError *error = nullptr;
    void *bus = a.g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, &error);
    if (bus) {
        a.g_object_unref(bus);
        return true;
    }
    outcome.error = failure(a, error, {});
    outcome.error.absent = true;
    return false;
}

QString serviceError(const QString &message)
{
    return QStringLiteral("The desktop's Secret Service refused the request: %1").arg(message);
}

} // namespace

TSecretService::TLookup TSecretService::Lookup(const QString &Id) const
{
    QString why;
    const TApi *a = api(why);
    if (!a)
        return {TState::Absent, {}, why};
    const QByteArray id = Id.toUtf8();
    const TOutcome outcome = runBounded(*a, m_timeoutMs, [a, id](void *cancellable) {
        TOutcome result;
        if (!connectBus(*a, cancellable, result))
            return result;
        GError *error = nullptr;
        GList *items = a->secret_password_search_sync(
            &KeySchema, SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS, cancellable, &error, "id",
            id.constData(), nullptr);
        result.error = failure(*a, error, NoServiceNames);
        if (result.error.failed)
            return result;
        result.lookup.State = items ? TState::Found : TState::Missing;
        for (GList *item = items; item; item = item->next) {
            if (a->secret_item_get_locked(item->data)) {
                result.lookup.State = TState::Locked;
                break;
            }
        }
        if (result.lookup.State == TState::Found) {
            if (void *value = a->secret_item_get_secret(items->data)) {
                size_t length = 0;
                const char *data = a->secret_value_get(value, &length);
                result.lookup.Secret = QByteArray(data, qsizetype(length));
                a->secret_value_unref(value);
            }
        }
        a->g_list_free_full(items, a->g_object_unref);
        return result;
    });
    if (outcome.error.absent)
        return {TState::Absent, {}, outcome.error.message};
    if (outcome.error.failed)
        throw ESecretServiceError(serviceError(outcome.error.message));
    return outcome.lookup;
}

bool TSecretService::Store(const QString &Id, const QString &Label, const QByteArray &Secret,
                           QString &Why) const
{
    Why.clear();
    const TApi *a = api(Why);
    if (!a)
        return false;
    const QByteArray id = Id.toUtf8();
    const QByteArray label = Label.toUtf8();
    const TOutcome outcome = runBounded(*a, m_timeoutMs, [a, id, label, Secret](void *cancellable) {
        TOutcome result;
        if (!connectBus(*a, cancellable, result))
            return result;
        GError *error = nullptr;
        // A service without a default collection has no keyring to keep the item in.
        QStringList absent = NoServiceNames;
        absent << QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")
               << QStringLiteral("org.freedesktop.DBus.Error.UnknownObject")
               << QStringLiteral("org.freedesktop.Secret.Error.NoSuchObject");
        result.stored = a->secret_password_store_sync(&KeySchema, nullptr, label.constData(),
                                                      Secret.constData(), cancellable, &error, "id",
                                                      id.constData(), nullptr);
        result.error = failure(*a, error, absent);
        return result;
    });
    if (outcome.error.absent) {
        Why = outcome.error.message;
        return false;
    }
    if (outcome.error.failed || !outcome.stored)
        throw ESecretServiceError(serviceError(outcome.error.message));
    return true;
}
