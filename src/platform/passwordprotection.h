#pragma once

#include "platform/exception.h"

#include <QString>

// A protected value that cannot be opened: the key file is missing, damaged or another one.
class EPasswordProtectionError : public Exception
{
public:
    using Exception::Exception;
};

// Saved passwords are sealed with libsodium's secretbox under a random key kept in a key
// file of the user's settings folder (mode 0600, made on first use). A sealed value reads
// "sodium:" + base64(nonce + ciphertext); any other value is a password stored in clear.
namespace PasswordProtection
{

bool IsProtected(const QString &Value);
// The empty password stays empty.
QString Protect(const QString &Password, const QString &KeyFile);
// A value not in the protected form is returned as it stands.
QString Unprotect(const QString &Value, const QString &KeyFile);

} // namespace PasswordProtection
