#pragma once

#include "platform/passwordprotection.h"

#include <QByteArray>
#include <QString>

// The Secret Service refused a request, did not answer in time or is locked.
class ESecretServiceError : public EPasswordProtectionError
{
public:
    using EPasswordProtectionError::EPasswordProtectionError;
};

// The desktop's per-user secret store (GNOME Keyring, KWallet ...) over D-Bus, reached
// through libsecret, which is loaded at run time: without it, or without a session bus or a
// keyring, the service counts as absent. Holds one kind of item, the key of saved passwords,
// told apart by an id. Every call runs on a worker thread and is cancelled when it takes
// longer than the timeout, so a hanging bus holds the caller for that long at most.
class TSecretService
{
public:
    enum class TState { Absent, Missing, Locked, Found };
    struct TLookup {
        TState State = TState::Absent;
        QByteArray Secret; // when found
        QString Why;       // when absent: why the service cannot be used
    };

    explicit TSecretService(int TimeoutMs = 5000) : m_timeoutMs(TimeoutMs) {}

    // Never unlocks and never prompts: an item in a locked collection reads Locked.
    // Raises ESecretServiceError when the service refuses or does not answer.
    TLookup Lookup(const QString &Id) const;
    // Stores the item in the default collection; false (with Why) when the service is
    // absent. Raises ESecretServiceError when it refuses (a locked keyring) or does not
    // answer.
    bool Store(const QString &Id, const QString &Label, const QByteArray &Secret,
               QString &Why) const;

private:
    int m_timeoutMs;
};
