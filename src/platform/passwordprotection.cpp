#include "platform/passwordprotection.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

namespace
{

const QLatin1String Prefix("sodium:");

// Holds the key and wipes it when it goes out of scope.
struct TKey {
    std::array<unsigned char, crypto_secretbox_KEYBYTES> bytes{};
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

// Writes a new random key under a temporary name and links it into place, so that a key
// file is never seen half written and one made meanwhile by another process wins.
void createKey(const QString &keyFile, TKey &key)
{
    // No settings folder: a bare name would put the key in the current directory.
    if (keyFile.isEmpty())
        throw EPasswordProtectionError(
            QStringLiteral("Passwords cannot be sealed: there is no settings folder for the key"));
    randombytes_buf(key.bytes.data(), key.bytes.size());
    const QByteArray path = QFile::encodeName(keyFile);
    QByteArray temp = path + QByteArrayLiteral(".XXXXXX");
    const int fd = mkstemp(temp.data()); // mode 0600
    if (fd < 0)
        throw EPasswordProtectionError(QStringLiteral("Cannot create the key file %1: %2")
                                           .arg(shown(keyFile), systemError(errno)));
    size_t written = 0;
    while (written < key.bytes.size()) {
        const ssize_t n = ::write(fd, key.bytes.data() + written, key.bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += size_t(n);
    }
    const int writeError = errno;
    const bool ok = written == key.bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(temp.constData());
        throw EPasswordProtectionError(QStringLiteral("Cannot create the key file %1: %2")
                                           .arg(shown(keyFile), systemError(writeError)));
    }
    const int linked = ::link(temp.constData(), path.constData());
    const int linkError = errno;
    ::unlink(temp.constData());
    if (linked == 0)
        return;
    if (linkError == EEXIST && readKey(keyFile, key))
        return;
    throw EPasswordProtectionError(QStringLiteral("Cannot create the key file %1: %2")
                                       .arg(shown(keyFile), systemError(linkError)));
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
    QByteArray plain = Password.toUtf8();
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

QString Unprotect(const QString &Value, const QString &KeyFile)
{
    const QByteArray sealed = sealedBytes(Value);
    if (sealed.isEmpty())
        return Value;
    initSodium();
    TKey key;
    if (!readKey(KeyFile, key))
        throw EPasswordProtectionError(
            QStringLiteral("A saved password cannot be read: the key file %1 is missing. "
                           "Enter the password again.")
                .arg(shown(KeyFile)));
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    const qsizetype cipherSize = sealed.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, cipherSize, nonce,
                                   key.bytes.data()) != 0)
        throw EPasswordProtectionError(
            QStringLiteral("A saved password cannot be read with the key file %1. "
                           "Enter the password again.")
                .arg(shown(KeyFile)));
    const QString password = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), plain.size());
    return password;
}

} // namespace PasswordProtection
