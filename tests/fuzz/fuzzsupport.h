#pragma once

// Shared pieces of the libFuzzer targets: property checks and their findings, text made from
// raw bytes, and a scratch folder.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Fuzz
{

// The input under test, for the findings below.
struct Input {
    const uint8_t *data = nullptr;
    size_t size = 0;
};
inline Input &input()
{
    static Input current;
    return current;
}
inline void begin(const uint8_t *data, size_t size)
{
    input() = {data, size};
}

[[noreturn]] inline void die(const char *what, const QString &detail)
{
    std::fprintf(stderr, "fuzz target: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

// A property that does not hold. With $QUORNELL_FUZZ_FINDINGS set (scripts/fuzz) the shortest
// input that broke it so far is kept there as property-<file>-<line> and the search goes on,
// so one known fault does not hide the others; without it the run stops here and libFuzzer
// saves the input.
inline void fail(const char *file, int line, const char *what, const QString &detail)
{
    const QString folder = qEnvironmentVariable("QUORNELL_FUZZ_FINDINGS");
    const QString name = QStringLiteral("property-%1-%2")
                             .arg(QFileInfo(QString::fromLocal8Bit(file)).baseName())
                             .arg(line);
    static QHash<QString, size_t> shortest;
    const auto known = shortest.constFind(name);
    if (!folder.isEmpty() && known != shortest.cend() && *known <= input().size)
        return;
    const QByteArray report = QStringLiteral("%1:%2: property failed: %3\n  %4\n")
                                  .arg(QString::fromLocal8Bit(file))
                                  .arg(line)
                                  .arg(QString::fromLatin1(what), detail.left(2000))
                                  .toUtf8();
    std::fputs(report.constData(), stderr);
    if (folder.isEmpty())
        std::abort();
    shortest.insert(name, input().size);
    QFile bytes(folder + u'/' + name);
    if (bytes.open(QIODevice::WriteOnly | QIODevice::Truncate))
        bytes.write(reinterpret_cast<const char *>(input().data), qint64(input().size));
    QFile text(folder + u'/' + name + QStringLiteral(".txt"));
    if (text.open(QIODevice::WriteOnly | QIODevice::Truncate))
        text.write(report);
}

// Whole files of the scratch folder; a file that cannot be written ends the run.
inline QByteArray readFile(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        die("cannot write the scratch file", fileName);
}

// Text from bytes: an odd first byte takes the rest as UTF-16 (lone surrogates and all), an
// even one as UTF-8, so both the decoder's view and every UTF-16 unit get explored.
inline QString text(const uint8_t *data, size_t size)
{
    if (size == 0)
        return QString();
    if (data[0] & 1)
        return QString(reinterpret_cast<const QChar *>(data + 1), qsizetype((size - 1) / 2));
    return QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
}

// Text for a report: controls and anything beyond ASCII as \uXXXX, so a NUL or a lone
// surrogate shows.
inline QString show(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.unicode() > 126)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

inline QString text(const std::string &bytes)
{
    return text(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
}

// A QCoreApplication for the whole run (some Qt classes want one) and a scratch folder:
// $QUORNELL_FUZZ_SCRATCH (scripts/fuzz makes one in memory), else a temporary folder.
inline const QString &scratch()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir temporary;
    static const QString path = qEnvironmentVariableIsEmpty("QUORNELL_FUZZ_SCRATCH")
                                    ? temporary.path()
                                    : qEnvironmentVariable("QUORNELL_FUZZ_SCRATCH");
    return path;
}

} // namespace Fuzz

#define FUZZ_CHECK(cond, detail)                                                                   \
    do {                                                                                           \
        if (!(cond))                                                                               \
            Fuzz::fail(__FILE__, __LINE__, #cond, (detail));                                       \
    } while (false)
