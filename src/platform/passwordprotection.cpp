#include "platform/passwordprotection.h"

#include "platform/secretservice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUuid>
#include <QtDebug>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace
{

const QLatin1String Prefix("sodium:");

// Holds the key and wipes it when it goes out of scope.
struct TKey {
    static_assert(TPasswordKeyStore::KeySize == crypto_secretbox_KEYBYTES);
    TPasswordKeyStore::TKeyBytes bytes{};
    ~TKey() { sodium_memzero(bytes.data(), bytes.size()); }
};

void initSodium()
{
    static const int result = sodium_init();
    if (result < 0)
        throw EPasswordProtectionError(
            QStringLiteral("The password protection library could not be initialized"));
}

QString shown(const QString &keyFile)
{
    return QDir::toNativeSeparators(keyFile);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// False when the key file does not exist.
bool readKey(const QString &keyFile, TKey &key)
{
    QFile file(keyFile);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        throw EPasswordProtectionError(QStringLiteral("Cannot read the key file %1: %2")
                                           .arg(shown(keyFile), file.errorString()));
    QByteArray data = file.read(key.bytes.size() + 1);
    const bool complete = data.size() == qsizetype(key.bytes.size());
    if (complete)
        std::memcpy(key.bytes.data(), data.constData(), key.bytes.size());
    sodium_memzero(data.data(), data.size());
    if (!complete)
        throw EPasswordProtectionError(
            QStringLiteral("The key file %1 is damaged").arg(shown(keyFile)));
    return true;
}

// Writes Data under a temporary name and links it into place, so that the file is never
// seen half written and one made meanwhile by another process wins: false when FileName
// already exists. Replace renames over an existing file instead.
bool publishFile(const QString &fileName, const QByteArray &data, bool replace = false)
{
    const QByteArray path = QFile::encodeName(fileName);
    QByteArray temp = path + QByteArrayLiteral(".XXXXXX");
    const int fd = mkstemp(temp.data()); // mode 0600
    if (fd < 0)
        throw EPasswordProtectionError(QStringLiteral("Cannot create the file %1: %2")
                                           .arg(shown(fileName), systemError(errno)));
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    const int writeError = errno;
    const bool ok = written == data.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(temp.constData());
        throw EPasswordProtectionError(QStringLiteral("Cannot create the file %1: %2")
                                           .arg(shown(fileName), systemError(writeError)));
    }
    if (replace) {
        if (::rename(temp.constData(), path.constData()) == 0)
            return true;
        const int renameError = errno;
        ::unlink(temp.constData());
        throw EPasswordProtectionError(QStringLiteral("Cannot create the file %1: %2")
                                           .arg(shown(fileName), systemError(renameError)));
    }
    const int linked = ::link(temp.constData(), path.constData());
    const int linkError = errno;
    ::unlink(temp.constData());
    if (linked == 0)
        return true;
    if (linkError == EEXIST)
        return false;
    throw EPasswordProtectionError(QStringLiteral("Cannot create the file %1: %2")
                                       .arg(shown(fileName), systemError(linkError)));
}

// Writes a new random key file; a key file made meanwhile by another process wins.
void createKey(const QString &keyFile, TKey &key)
{
    // No settings folder: a bare name would put the key in the current directory.
    if (keyFile.isEmpty())
        throw EPasswordProtectionError(
            QStringLiteral("Passwords cannot be sealed: there is no settings folder for the key"));
    randombytes_buf(key.bytes.data(), key.bytes.size());
    QByteArray bytes(reinterpret_cast<const char *>(key.bytes.data()), key.bytes.size());
    const bool made = publishFile(keyFile, bytes);
    sodium_memzero(bytes.data(), bytes.size());
    if (!made && !readKey(keyFile, key))
        throw EPasswordProtectionError(
            QStringLiteral("Cannot create the key file %1").arg(shown(keyFile)));
}

// The nonce and ciphertext of a protected value; empty when the value is not one.
QByteArray sealedBytes(const QString &value)
{
    if (!value.startsWith(Prefix))
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(value.mid(Prefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded ||
        decoded.decoded.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return {};
    return decoded.decoded;
}

QString seal(const QString &password, const TKey &key)
{
    QByteArray plain = password.toUtf8();
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(),
                      Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()), plain.size(),
                          nonce, key.bytes.data());
    sodium_memzero(plain.data(), plain.size());
    return Prefix + QString::fromLatin1(sealed.toBase64());
}

// False when the key is not the one the value was sealed with.
bool open(const QByteArray &sealed, const TKey &key, QString &password)
{
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    const qsizetype cipherSize = sealed.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, cipherSize, nonce,
                                   key.bytes.data()) != 0)
        return false;
    password = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), plain.size());
    return true;
}

QString keyFileMissing(const QString &keyFile)
{
    return QStringLiteral("A saved password cannot be read: the key file %1 is missing. "
                          "Enter the password again.")
        .arg(shown(keyFile));
}

const QString ItemLabel = QStringLiteral("Quornell: key of saved passwords");

QString secretText(const TPasswordKeyStore::TKeyBytes &key)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(key.data()), key.size()).toBase64());
}

// Holds an exclusive lock on the settings folder itself (no file is added to it) while the
// key is looked up or made, so that two runs of the program starting at once make one key:
// the second waits and then finds the first one's. Without the folder nothing can be written
// there either, and no lock is taken.
class TKeyLock
{
public:
    TKeyLock(const QString &folder, int waitMs)
    {
        if (folder.isEmpty())
            return;
        m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            return;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error != EWOULDBLOCK || std::chrono::steady_clock::now() > giveUp) {
                ::close(m_fd);
                m_fd = -1;
                throw EPasswordProtectionError(
                    error == EWOULDBLOCK
                        ? QStringLiteral("The key of saved passwords is in use by another run "
                                         "of the program that does not let go of the folder "
                                         "%1.")
                              .arg(shown(folder))
                        : QStringLiteral("Cannot lock the folder %1: %2")
                              .arg(shown(folder), systemError(error)));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~TKeyLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    TKeyLock(const TKeyLock &) = delete;
    TKeyLock &operator=(const TKeyLock &) = delete;

private:
    int m_fd = -1;
};

} // namespace

namespace PasswordProtection
{

bool IsProtected(const QString &Value)
{
    return !sealedBytes(Value).isEmpty();
}

QString Protect(const QString &Password, const QString &KeyFile)
{
    if (Password.isEmpty())
        return QString();
    initSodium();
    TKey key;
    if (!readKey(KeyFile, key))
        createKey(KeyFile, key);
    return seal(Password, key);
}

QString Unprotect(const QString &Value, const QString &KeyFile)
{
    const QByteArray sealed = sealedBytes(Value);
    if (sealed.isEmpty())
        return Value;
    initSodium();
    TKey key;
    if (!readKey(KeyFile, key))
        throw EPasswordProtectionError(keyFileMissing(KeyFile));
    QString password;
    if (!open(sealed, key, password))
        throw EPasswordProtectionError(
            QStringLiteral("A saved password cannot be read with the key file %1. "
                           "Enter the password again.")
                .arg(shown(KeyFile)));
    return password;
}

} // namespace PasswordProtection

TPasswordKeyStore::TPasswordKeyStore(const QString &KeyFile, int TimeoutMs)
    : m_keyFile(KeyFile), m_service(std::make_unique<TSecretService>(TimeoutMs)),
      m_timeoutMs(TimeoutMs)
{
    if (!KeyFile.isEmpty()) {
        const QDir folder = QFileInfo(KeyFile).dir();
        m_idFile = folder.filePath(QStringLiteral("secret.id"));
        m_folder = folder.path();
    }
}

TPasswordKeyStore::~TPasswordKeyStore()
{
    sodium_memzero(m_key.data(), m_key.size());
}

TPasswordKeyStore &TPasswordKeyStore::Shared(const QString &KeyFile)
{
    static QMutex lock;
    // Never destroyed: a store is used until the end of the run.
    static auto &stores = *new QHash<QString, TPasswordKeyStore *>;
    QMutexLocker locker(&lock);
    TPasswordKeyStore *&store = stores[KeyFile];
    if (!store)
        store = new TPasswordKeyStore(KeyFile);
    return *store;
}

QString TPasswordKeyStore::Protect(const QString &Password)
{
    if (Password.isEmpty())
        return QString();
    initSodium();
    TKey key;
    this->key(true, key.bytes);
    return seal(Password, key);
}

QString TPasswordKeyStore::Unprotect(const QString &Value)
{
    const QByteArray sealed = sealedBytes(Value);
    if (sealed.isEmpty())
        return Value;
    initSodium();
    TKey key;
    this->key(false, key.bytes);
    QString password;
    if (!open(sealed, key, password))
        throw EPasswordProtectionError(
            QStringLiteral("A saved password cannot be read with the key kept in %1: it was "
                           "saved with another key. Enter the password again.")
                .arg(KeyLocation()));
    return password;
}

QString TPasswordKeyStore::KeyLocation() const
{
    QMutexLocker<QRecursiveMutex> locker(&m_lock);
    return m_location;
}

void TPasswordKeyStore::key(bool create, TKeyBytes &key)
{
    QMutexLocker<QRecursiveMutex> locker(&m_lock);
    if (m_cached) {
        key = m_key;
        return;
    }
    // Long enough for another run to finish its own calls to the Secret Service.
    const TKeyLock folderLock(m_folder, 4 * m_timeoutMs + 5000);
    findKey(create, key);
}

void TPasswordKeyStore::findKey(bool create, TKeyBytes &key)
{
    QString id;
    if (!m_idFile.isEmpty()) {
        QFile file(m_idFile);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly))
                throw EPasswordProtectionError(QStringLiteral("Cannot read the file %1: %2")
                                                   .arg(shown(m_idFile), file.errorString()));
            id = QString::fromLatin1(file.read(100)).trimmed();
            if (QUuid(id).isNull())
                throw EPasswordProtectionError(
                    QStringLiteral("The file %1 is damaged").arg(shown(m_idFile)));
        }
    }
    if (id.isEmpty())
        keyFromFile(create, key);
    else
        keyFromService(id, create, key);
}

void TPasswordKeyStore::keyFromService(const QString &id, bool create, TKeyBytes &key)
{
    const TSecretService::TLookup found = m_service->Lookup(id);
    switch (found.State) {
    case TSecretService::TState::Found: {
        const QByteArray bytes = QByteArray::fromBase64(found.Secret);
        if (bytes.size() != qsizetype(KeySize))
            throw EPasswordProtectionError(QStringLiteral(
                "The key of saved passwords in the desktop's Secret Service is damaged"));
        std::memcpy(key.data(), bytes.constData(), KeySize);
        keep(key, QStringLiteral("the desktop's Secret Service"));
        // A move that stopped before the key file was removed: finish it.
        TKey fileKey;
        if (!m_keyFile.isEmpty() && readKey(m_keyFile, fileKey) && fileKey.bytes == key)
            QFile::remove(m_keyFile);
        return;
    }
    case TSecretService::TState::Locked:
        throw ESecretServiceError(
            QStringLiteral("Saved passwords cannot be read or saved: the keyring that holds "
                           "their key in the desktop's Secret Service is locked. Unlock it "
                           "and try again."));
    case TSecretService::TState::Absent:
        throw EPasswordProtectionError(
            QStringLiteral("Saved passwords cannot be read or saved: their key is kept in the "
                           "desktop's Secret Service, which cannot be reached in this session "
                           "(%1).")
                .arg(found.Why));
    case TSecretService::TState::Missing:
        break;
    }
    if (!create)
        throw EPasswordProtectionError(
            QStringLiteral("A saved password cannot be read: its key is not in this user's "
                           "Secret Service (the settings folder %1 comes from another user or "
                           "machine, or the key was removed from the keyring). Enter the "
                           "password again.")
                .arg(shown(QFileInfo(m_idFile).path())));
    // The passwords sealed under the lost key cannot be opened anyway: a new key, under a
    // new item, takes its place.
    randombytes_buf(key.data(), key.size());
    if (!storeInService(key, true))
        throw EPasswordProtectionError(
            QStringLiteral("Passwords cannot be saved: their key is kept in the desktop's "
                           "Secret Service, which has no keyring in this session."));
}

void TPasswordKeyStore::keyFromFile(bool create, TKeyBytes &key)
{
    TKey fileKey;
    if (!m_keyFile.isEmpty() && readKey(m_keyFile, fileKey)) {
        key = fileKey.bytes;
        if (!m_moveTried) {
            m_moveTried = true;
            moveIntoService(key);
        }
        return;
    }
    if (!create)
        throw EPasswordProtectionError(keyFileMissing(m_keyFile));
    // Until a key file exists no password is sealed: the first key goes to the Secret
    // Service, or into the key file when there is none. A service that refuses is an error.
    TKey newKey;
    randombytes_buf(newKey.bytes.data(), newKey.bytes.size());
    if (storeInService(newKey.bytes, false)) {
        key = newKey.bytes;
        return;
    }
    m_moveTried = true;
    createKey(m_keyFile, newKey);
    key = newKey.bytes;
}

// Moves a key file's key into the Secret Service; the file is removed only after the
// service gave the key back. False (the file stays the key) when that is not possible.
bool TPasswordKeyStore::moveIntoService(TKeyBytes &key)
{
    try {
        if (!storeInService(key, false))
            return false;
    } catch (const EPasswordProtectionError &e) {
        const QString location = QStringLiteral("the key file %1").arg(shown(m_keyFile));
        qInfo().noquote() << QStringLiteral(
                                 "The key of saved passwords stays in %1: moving it into the "
                                 "desktop's Secret Service failed: %2")
                                 .arg(location, e.message());
        m_location = location;
        return false;
    }
    // Only the key that the service now holds goes with the file.
    TKey fileKey;
    if (readKey(m_keyFile, fileKey) && fileKey.bytes == m_key && !QFile::remove(m_keyFile))
        qInfo().noquote()
            << QStringLiteral("The old key file %1 could not be removed").arg(shown(m_keyFile));
    return true;
}

// Stores a new item with the key, reads it back and then names it in the id file. False when
// no Secret Service runs (the log says so); raises when one refused.
bool TPasswordKeyStore::storeInService(TKeyBytes &key, bool replaceId)
{
    QString why;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QByteArray secret = secretText(key).toLatin1();
    bool stored = false;
    if (!m_idFile.isEmpty())
        stored = m_service->Store(id, ItemLabel, secret, why);
    else
        why = QStringLiteral("there is no settings folder");
    if (!stored) {
        sodium_memzero(secret.data(), secret.size());
        m_location = QStringLiteral("the key file %1").arg(shown(m_keyFile));
        qInfo().noquote() << QStringLiteral("The key of saved passwords is kept in %1: no "
                                            "Secret Service runs in this session (%2).")
                                 .arg(m_location, why);
        return false;
    }
    const TSecretService::TLookup back = m_service->Lookup(id);
    const bool same = back.State == TSecretService::TState::Found && back.Secret == secret;
    sodium_memzero(secret.data(), secret.size());
    if (!same)
        throw ESecretServiceError(QStringLiteral(
            "The desktop's Secret Service did not give back the key of saved passwords that "
            "was stored in it."));
    if (publishFile(m_idFile, id.toLatin1() + '\n', replaceId)) {
        keep(key, QStringLiteral("the desktop's Secret Service"));
        return true;
    }
    // Another run of the program named its item first: use that key.
    findKey(false, key);
    return true;
}

void TPasswordKeyStore::keep(const TKeyBytes &key, const QString &location)
{
    m_key = key;
    m_cached = true;
    if (m_location != location)
        qInfo().noquote()
            << QStringLiteral("The key of saved passwords is kept in %1.").arg(location);
    m_location = location;
}
