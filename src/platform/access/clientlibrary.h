#pragma once

#include <QString>
#include <QStringList>

namespace Access
{

// A client library loaded at run time. Libraries stay loaded for the life of the process
// (unloading one while another session still uses it would crash).
class ClientLibrary
{
public:
    // Loads `location` when it is not empty, else the first of `defaults` that loads.
    // `deepBind` keeps the library's own symbols first (SQLCipher beside libsqlite3).
    // Raises EDatabaseError naming every file tried.
    static ClientLibrary *load(const QString &location, const QStringList &defaults,
                               bool deepBind = false);

    // Resolves a function; raises EDatabaseError naming the library when it is missing.
    void *resolve(const char *name) const;
    void *tryResolve(const char *name) const;
    template <typename F> void bind(F &f, const char *name) const
    {
        f = reinterpret_cast<F>(resolve(name));
    }
    template <typename F> void tryBind(F &f, const char *name) const
    {
        f = reinterpret_cast<F>(tryResolve(name));
    }
    const QString &fileName() const { return m_fileName; }

private:
    ClientLibrary(void *handle, QString fileName)
        : m_handle(handle), m_fileName(std::move(fileName))
    {
    }
    void *m_handle = nullptr;
    QString m_fileName;
};

} // namespace Access
