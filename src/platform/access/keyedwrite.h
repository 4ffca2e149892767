#pragma once

// What a driver tells of a change that reaches one row by the table's primary key, so that the
// editable query can send it as one statement. A driver that tells nothing of it gets the
// defaults, as SessionWatch does.

#include "platform/access/driver.h"

#include <QString>

namespace Access
{

class KeyedWrite
{
public:
    // A condition on every column of the table's primary key, each equal to a value, reaches
    // at most one row, and an UPDATE or DELETE with it changes no other row but through the
    // table's triggers (PostgreSQL: no inheritance child outside a partitioned tree, whose key
    // the parent's does not cover, and no rule). Told from the catalogue once, until Forget.
    // Schema may be empty.
    virtual bool keyFindsOneRow(const QString &, const QString &) { return true; }
    virtual void forgetKeyFacts(const QString &, const QString &) {}
    // Where an UPDATE takes no RETURNING, the texts that join it and the read of its row into
    // one statement, one round trip (MariaDB's compound statement): Before the UPDATE, Between
    // it and the SELECT, After that. The statement's first result is one row holding the rows
    // the UPDATE reached, its second the SELECT's. Empty where the kind has none.
    struct JoinedRead {
        QString Before, Between, After;
        bool isEmpty() const { return Before.isEmpty(); }
    };
    virtual JoinedRead updateThenRead() const { return {}; }
    // The server could not parse the statement (nothing of it ran).
    virtual bool isSyntaxError(const EDatabaseError &) const { return false; }
    // A change with RETURNING tells the rows it reached by the row it gives, where its count
    // alone costs one more round trip (Firebird): a DELETE that cannot reach a second row
    // takes RETURNING for it.
    virtual bool countsByReturning() const { return false; }
    // Statements kept prepared for later writes hold their tables against another session's
    // DROP (Firebird): whether any are kept, and freeing them all, on the server at once.
    virtual bool keepsWrites() const { return false; }
    virtual void releaseKeptWrites() {}

protected:
    ~KeyedWrite() = default;
};

// The statements a session has run, where the driver counts them: a library in the program's
// own process (SQLite), where a statement is what a round trip is to a server.
class StatementCount
{
public:
    virtual qint64 statementsRun() const = 0;

protected:
    ~StatementCount() = default;
};

// The driver's answers, or the defaults where it gives none. Hold the connection's lock.
inline bool KeyFindsOneRow(DriverConnection &Driver, const QString &Schema, const QString &Table)
{
    auto *keyed = dynamic_cast<KeyedWrite *>(&Driver);
    return !keyed || keyed->keyFindsOneRow(Schema, Table);
}
inline void ForgetKeyFacts(DriverConnection &Driver, const QString &Schema, const QString &Table)
{
    if (auto *keyed = dynamic_cast<KeyedWrite *>(&Driver))
        keyed->forgetKeyFacts(Schema, Table);
}
inline bool KeepsWrites(const DriverConnection &Driver)
{
    const auto *keyed = dynamic_cast<const KeyedWrite *>(&Driver);
    return keyed && keyed->keepsWrites();
}
inline void ReleaseKeptWrites(DriverConnection &Driver)
{
    if (auto *keyed = dynamic_cast<KeyedWrite *>(&Driver))
        keyed->releaseKeptWrites();
}
inline KeyedWrite::JoinedRead UpdateThenRead(const DriverConnection &Driver)
{
    const auto *keyed = dynamic_cast<const KeyedWrite *>(&Driver);
    return keyed ? keyed->updateThenRead() : KeyedWrite::JoinedRead();
}
inline bool IsSyntaxError(const DriverConnection &Driver, const EDatabaseError &Error)
{
    const auto *keyed = dynamic_cast<const KeyedWrite *>(&Driver);
    return keyed && keyed->isSyntaxError(Error);
}
inline bool CountsByReturning(const DriverConnection &Driver)
{
    const auto *keyed = dynamic_cast<const KeyedWrite *>(&Driver);
    return keyed && keyed->countsByReturning();
}
// -1 where the driver does not count them.
inline qint64 StatementsRun(const DriverConnection &Driver)
{
    const auto *counted = dynamic_cast<const StatementCount *>(&Driver);
    return counted ? counted->statementsRun() : -1;
}

} // namespace Access
