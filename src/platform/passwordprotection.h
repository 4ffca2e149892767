#pragma once

#include "platform/exception.h"

#include <QRecursiveMutex>
#include <QString>

#include <array>
#include <memory>

// A protected value that cannot be opened (the key is missing, damaged or another one), or
// the store that holds the key refused it.
class EPasswordProtectionError : public Exception
{
public:
    using Exception::Exception;
};

// Saved passwords are sealed with libsodium's secretbox under a random key. A sealed value
// reads "sodium:" + base64(nonce + ciphertext); any other value is a password stored in
// clear. These functions keep the key in a key file only (mode 0600, made on first use).
namespace PasswordProtection
{

bool IsProtected(const QString &Value);
// The empty password stays empty.
QString Protect(const QString &Password, const QString &KeyFile);
// A value not in the protected form is returned as it stands.
QString Unprotect(const QString &Value, const QString &KeyFile);

} // namespace PasswordProtection

class TSecretService;

// The key of the saved passwords of one settings folder, kept in the desktop's Secret
// Service when one runs, else in the key file (secret.key) as before. The file secret.id
// beside the key file names the Secret Service item that holds the key; while it exists the
// key file is never made again, so a session without the service (or with a locked one)
// gets an error instead of a second key. A key file found while a Secret Service runs is
// moved into it and removed once the service gives the key back. A key from the service is
// kept in memory after its first use; the log says once where the key is. Looking up or
// making the key holds a lock on the folder, so runs of the program that start at once agree
// on one key.
class TPasswordKeyStore
{
public:
    // TimeoutMs bounds every call to the Secret Service.
    explicit TPasswordKeyStore(const QString &KeyFile, int TimeoutMs = 5000);
    ~TPasswordKeyStore();
    TPasswordKeyStore(const TPasswordKeyStore &) = delete;
    TPasswordKeyStore &operator=(const TPasswordKeyStore &) = delete;

    // The store of the key file for the rest of the run.
    static TPasswordKeyStore &Shared(const QString &KeyFile);

    // As PasswordProtection::Protect and Unprotect, with the key where it is kept.
    QString Protect(const QString &Password);
    QString Unprotect(const QString &Value);
    // Where the key was found or made (as the log says it); empty before the first use.
    QString KeyLocation() const;

    static constexpr size_t KeySize = 32;
    using TKeyBytes = std::array<unsigned char, KeySize>;

private:
    void key(bool create, TKeyBytes &key);
    // As key, with the folder's lock held.
    void findKey(bool create, TKeyBytes &key);
    void keyFromService(const QString &id, bool create, TKeyBytes &key);
    void keyFromFile(bool create, TKeyBytes &key);
    bool moveIntoService(TKeyBytes &key);
    bool storeInService(TKeyBytes &key, bool replaceId);
    void keep(const TKeyBytes &key, const QString &location);

    QString m_keyFile;
    QString m_idFile;
    QString m_folder;
    std::unique_ptr<TSecretService> m_service;
    int m_timeoutMs;
    mutable QRecursiveMutex m_lock;
    bool m_cached = false;
    TKeyBytes m_key{};
    bool m_moveTried = false;
    QString m_location;
};
