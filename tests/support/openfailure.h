#pragma once

// Driver connections that must refuse to open.

#include "platform/access/driver.h"

#include <QtTest>

// The error opening P throws; when it opens instead, an error saying so (code 0), which the
// caller's checks on the error then fail on.
inline EDatabaseError OpenError(Access::DriverConnection &C, const Access::ConnectionParams &P)
{
    try {
        C.open(P);
    } catch (const EDatabaseError &e) {
        return e;
    }
    return EDatabaseError(QStringLiteral("opened, though it should have failed"));
}

// Opening with a client library that is not there fails, names the library tried and leaves
// the connection closed.
inline void VerifyMissingLibrary(Access::DriverConnection &C, const Access::ConnectionParams &P,
                                 const QString &Tried)
{
    const EDatabaseError e = OpenError(C, P);
    QVERIFY2(e.message().contains(Tried), qPrintable(e.message()));
    QVERIFY(!C.isOpen());
}
