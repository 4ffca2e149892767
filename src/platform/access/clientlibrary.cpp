/*
 * Loads database client libraries with dlopen and looks up their functions by name. load walks the
 * candidate names under one lock, returns the cached object for a name loaded before, and gathers
 * dlopen's messages until one loads or all have failed. The pointers it returns stay valid, since
 * nothing here removes a cache entry or closes a handle.
 */
#include "platform/access/clientlibrary.h"

#include "platform/access/driver.h"

#include <QHash>
#include <QMutex>
#include <dlfcn.h>

namespace Access {

namespace {
QMutex LoadLock;
// Never destroyed: what it holds lives as long as the process, like the loaded library.
auto &Loaded = *new QHash<QString, ClientLibrary *>;
} // namespace

ClientLibrary *ClientLibrary::load(const QString &location, const QStringList &defaults,
                                   bool deepBind)
{
    const QStringList candidates = location.isEmpty() ? defaults : QStringList{location};
    QMutexLocker lock(&LoadLock);
    QStringList failures;
    for (const QString &name : candidates) {
        // A deep-bound load is cached apart from a plain one of the same file: "x.so#deep" beside
        // "x.so".
        const QString key = name + (deepBind ? QStringLiteral("#deep") : QString());
        if (ClientLibrary *lib = Loaded.value(key))
            return lib;
        // RTLD_NOW makes a library with unresolved functions fail here, where the next candidate
        // still gets its turn.
        int flags = RTLD_NOW | RTLD_LOCAL;
#ifdef RTLD_DEEPBIND
        if (deepBind)
            flags |= RTLD_DEEPBIND;
#endif
        void *handle = dlopen(name.toLocal8Bit().constData(), flags);
        if (handle) {
            auto *lib = new ClientLibrary(handle, name);
            Loaded.insert(key, lib);
            return lib;
        }
        const char *err = dlerror();
        failures << (err ? QString::fromLocal8Bit(err) : name);
    }
    throw EDatabaseError(QStringLiteral("Cannot load the client library. Tried: %1")
                             .arg(failures.join(QStringLiteral("; "))));
}

void *ClientLibrary::tryResolve(const char *name) const { return dlsym(m_handle, name); }

void *ClientLibrary::resolve(const char *name) const
{
    void *f = dlsym(m_handle, name);
    if (!f)
        throw EDatabaseError(QStringLiteral("The client library %1 has no function %2")
                                 .arg(m_fileName, QLatin1String(name)));
    return f;
}

} // namespace Access
