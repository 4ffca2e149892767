#pragma once

// Time in tests: speed itself is measured by the benchmarks. A test bounds a time only where a
// user feels it, or compares two runs of the same work on the same machine, so that a slow or
// busy machine (a sanitizer build on two cores) does not fail it.

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace TestSupport
{

// What a user takes as "at once": Stop ends a statement, a busy connection is told, a page
// closes, a program starts without being waited for.
constexpr qint64 PromptMs = 2000;
// Room for a sanitizer build on a busy two-core machine. Still far below what the faults
// these bounds guard cost: a statement of a minute, a lock held until it is released.
constexpr qint64 SlowMachineFactor = 4;

// True when an action the user took, measured from that action, came back promptly.
inline bool prompt(qint64 elapsedMs) { return elapsedMs < PromptMs * SlowMachineFactor; }

// Growth of a cost between two sizes of one piece of work, on this machine in this run:
// time(large) over time(small). A batch repeats the small work until it takes long enough to
// time, and the large work as often; batches of both sizes take turns, so that a busy moment
// of the machine falls on both, and the fastest batch of each size counts. A large batch is
// cut short once it exceeds twice `limit` times the small one.
template <class Work>
double costRatio(Work &&work, qint64 small, qint64 large, double limit)
{
    constexpr qint64 EnoughNs = 30'000'000;
    constexpr int Rounds = 5;
    int repeats = 1;
    for (;;) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < repeats; ++i)
            work(small);
        if (timer.nsecsElapsed() >= EnoughNs || repeats >= (1 << 20))
            break;
        repeats *= 2;
    }
    const auto batch = [&](qint64 size, qint64 giveUpNs) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < repeats && timer.nsecsElapsed() <= giveUpNs; ++i)
            work(size);
        return std::max<qint64>(timer.nsecsElapsed(), 1);
    };
    qint64 smallNs = std::numeric_limits<qint64>::max();
    qint64 largeNs = std::numeric_limits<qint64>::max();
    for (int round = 0; round < Rounds; ++round) {
        smallNs = std::min(smallNs, batch(small, std::numeric_limits<qint64>::max()));
        largeNs = std::min(largeNs, batch(large, qint64(2 * limit * double(smallNs))));
    }
    return double(largeNs) / double(smallNs);
}

// Linear work takes about 4 times as long for 4n as for n, quadratic work 16 times: a ratio
// under 8 tells them apart with room for noise either way.
constexpr double LinearGrowthLimit = 8.0;

// Empty when work(4n) costs under LinearGrowthLimit times work(n), else what was measured.
template <class Work>
QString linearGrowthFailure(Work &&work, qint64 n)
{
    const double ratio = costRatio(work, n, 4 * n, LinearGrowthLimit);
    if (ratio < LinearGrowthLimit)
        return QString();
    return QStringLiteral("work for %1 took %2 times the work for %3 (linear: about 4)")
        .arg(4 * n)
        .arg(ratio, 0, 'f', 1)
        .arg(n);
}

// Empty when work(large) costs about what work(small) does (under LinearGrowthLimit times),
// for work that must not depend on a size it is given, such as a count read from a file.
template <class Work>
QString sizeIndependenceFailure(Work &&work, qint64 small, qint64 large)
{
    const double ratio = costRatio(work, small, large, LinearGrowthLimit);
    if (ratio < LinearGrowthLimit)
        return QString();
    return QStringLiteral("work for %1 took %2 times the work for %3 (expected about the same)")
        .arg(large)
        .arg(ratio, 0, 'f', 1)
        .arg(small);
}

} // namespace TestSupport
