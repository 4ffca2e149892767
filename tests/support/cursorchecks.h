#pragma once

// Checks of a driver's cursor read through a stand-in for its client library. The stand-in
// answers Numbers with two text columns ("<n>", "row <n>"), can fail at a row (failAt) and
// can wait at a row until the statement is stopped (blockAt; it sets `waiting` under `lock`
// and signals `changed`).

#include "platform/access/driver.h"

#include <QtTest>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace CursorChecks
{

inline const QString Numbers = QStringLiteral("SELECT n, name FROM numbers");

// Appends the batch's rows to `seen`, checking each is the next number.
inline void takeRows(Access::DriverResult *batch, qint64 &seen)
{
    QVERIFY(batch);
    QCOMPARE(batch->columnCount(), 2);
    for (qint64 r = 0; r < batch->rowCount(); ++r, ++seen) {
        QCOMPARE(batch->value(r, 0), QByteArray::number(seen));
        QCOMPARE(batch->value(r, 1), "row " + QByteArray::number(seen));
    }
}

// Reads the cursor to its end, `count` rows a fetch (0: as many as fit), checking no fetch
// gives more; returns how many fetches gave rows.
inline int takeAll(Access::DriverCursor &cursor, int count, qint64 &seen)
{
    int given = 0;
    while (cursor.isOpen() && !QTest::currentTestFailed()) {
        const qint64 before = seen;
        takeRows(cursor.fetch(count).get(), seen);
        if (seen > before)
            ++given;
        if (count > 0 && seen - before > count) {
            QTest::qFail("a fetch gave more rows than asked for", __FILE__, __LINE__);
            break;
        }
    }
    return given;
}

// The cursor gives its `rows` rows in `batches` fetches of `count` (0: as many as fit) and
// nothing after its end.
inline void checkBatches(Access::DriverCursor &cursor, qint64 rows, int count, int batches)
{
    qint64 seen = 0;
    const int given = takeAll(cursor, count, seen);
    QCOMPARE(seen, rows);
    QCOMPARE(given, batches);
    QVERIFY(!cursor.fetch(count));
}

// A whole read of the same query gives the same rows and counts them.
inline void checkWhole(const Access::ExecResult &whole, qint64 rows)
{
    qint64 seen = 0;
    takeRows(whole.rows.get(), seen);
    QCOMPARE(seen, rows);
    QCOMPARE(whole.rowsAffected, rows);
}

// The rows of a query read in batches: rows, rows a fetch, fetches that gave rows.
inline void addBatchRows()
{
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("batches");
    QTest::newRow("uneven") << qint64(1000) << 300 << 4;
    QTest::newRow("exact") << qint64(900) << 300 << 3;
    QTest::newRow("one row at a time") << qint64(5) << 1 << 5;
    QTest::newRow("empty") << qint64(0) << 100 << 0;
    // Batches of about 4 MB when the reader asks for "as many as fit".
    QTest::newRow("by size") << qint64(400000) << 0 << 3;
}

// Uses the session while a cursor is unfinished: "statement", "commit", "rollback", "start"
// (a transaction), "autocommit" (switched to `autoCommit`), "cursor" (opens `second` on
// Numbers) or "close".
inline void useSession(Access::DriverConnection &c, const QString &call, bool autoCommit,
                       std::unique_ptr<Access::DriverCursor> &second)
{
    if (call == QLatin1String("statement"))
        QCOMPARE(c.execute(QStringLiteral("UPDATE t SET x = 1")).rowsAffected, 1);
    else if (call == QLatin1String("commit"))
        c.commit();
    else if (call == QLatin1String("rollback"))
        c.rollback();
    else if (call == QLatin1String("start"))
        c.startTransaction();
    else if (call == QLatin1String("autocommit"))
        c.setAutoCommit(autoCommit);
    else if (call == QLatin1String("cursor"))
        second = c.openCursor(Numbers, true);
    else
        c.close();
}

// After useSession: the cursor hands out the rest of its 1000 rows, read ahead of the call
// (which the log shows after the end of the query), or once the session was closed reports
// that its rest was dropped.
inline void takeSettledRest(Access::DriverCursor &cursor, const QString &call, qint64 &seen,
                            QStringList &expectedLog)
{
    if (call != QLatin1String("close")) {
        expectedLog.prepend("end " + Numbers);
        // The rest read ahead may come in larger batches than asked for.
        while (cursor.isOpen() && !QTest::currentTestFailed())
            takeRows(cursor.fetch(100).get(), seen);
        QCOMPARE(seen, qint64(1000));
    } else {
        QVERIFY(cursor.isOpen());
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, cursor.fetch(100));
        QVERIFY(!cursor.isOpen());
    }
}

// A cursor over rows that fail at row 250 hands out the rows before the failure, also when
// the session's next statement (`settled`) read its rest ahead; it is still open to report
// the failure on the next fetch.
inline void takeRowsBeforeFailure(Access::DriverConnection &c, Access::DriverCursor &cursor,
                                  bool settled)
{
    qint64 seen = 0;
    takeRows(cursor.fetch(100).get(), seen);
    if (settled)
        c.execute(QStringLiteral("UPDATE t SET x = 1"));
    takeRows(cursor.fetch(100).get(), seen);
    if (!settled)
        takeRows(cursor.fetch(100).get(), seen);
    QCOMPARE(seen, qint64(250));
    QVERIFY(cursor.isOpen());
}

// Opens a cursor over rows that wait at row 150, reads 100, then stops the fetch that waits
// on the stand-in as the user would: the rows before the wait come. The fetch that follows
// reports the stop.
template <class Fake>
void stopBlockedFetch(Fake &fake, Access::DriverConnection &c,
                      std::unique_ptr<Access::DriverCursor> &cursor)
{
    fake.blockAt = 150;
    cursor = c.openCursor(Numbers, true);
    qint64 seen = 0;
    takeRows(cursor->fetch(100).get(), seen);
    std::unique_ptr<Access::DriverResult> batch;
    std::thread reader([&] { batch = cursor->fetch(100); });
    bool waited = false;
    {
        std::unique_lock guard(fake.lock);
        waited = fake.changed.wait_for(guard, std::chrono::seconds(30),
                                       [&] { return fake.waiting; });
    }
    // The reader is joined before any check can leave.
    const bool stopped = c.cancel();
    reader.join();
    QVERIFY(waited);
    QVERIFY(stopped);
    takeRows(batch.get(), seen);
    QCOMPARE(seen, qint64(150));
}

} // namespace CursorChecks
