/*
 * Exercises a settings store that keeps values in an XML file under "/"-separated keys, where the
 * last segment names an attribute and the segments before it name nested elements. The usual
 * pattern is to write through one store, flush or release it, and then look at the bytes on disk
 * or read them back through a second store, so that a value held in memory cannot pass for a saved
 * one. Several tests instead write the file by hand, to pin down how existing files are read. The
 * commit hook and the space limit are static, shared by every store in the process, so they must
 * be reset between tests.
 */
#include "platform/xmlconfig.h"
#include "support/settingsfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace
{

QByteArray readAll(const QString &fileName)
{
    return TestSettingsFolder::read(fileName);
}

void writeAll(const QString &fileName, const QByteArray &data)
{
    TestSettingsFolder::write(fileName, data);
}

// Reads the file itself rather than asking a store, so a test sees the names as they are spelled
// on disk. The path starts below the root element. The tests expect entries of the form
// "name=value", and the single entry "<missing>" where the path leads to no element.
QStringList rawAttributes(const QString &fileName, const QStringList &elementPath)
{
    return TestSettingsFolder::rawAttributes(readAll(fileName), elementPath);
}

// Far in the past and in whole seconds: a rewrite shows as a different time without waiting for
// the clock to move, and a file system with coarse time stamps still returns it exactly.
const QDateTime OldTime(QDate(2001, 2, 3), QTime(4, 5, 6));

void makeOld(const QString &fileName)
{
    QFile file(fileName);
    // ReadWrite keeps the content, while WriteOnly alone would truncate the file. A failed QVERIFY
    // here returns from this helper and not from the calling test, which then runs on although it
    // is marked as failed.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(OldTime, QFileDevice::FileModificationTime));
}

// Builds a new QFileInfo for each call, because a kept one may answer from its cache and miss a
// later write.
QDateTime modified(const QString &fileName)
{
    return QFileInfo(fileName).fileTime(QFileDevice::FileModificationTime);
}

// A folder on a small file system of its own, which the test fills: a 64 KB tmpfs where the
// test may mount one (as root), else a plain folder where the store's space limit plays the
// full disk.
class TSmallDisk
{
public:
    // Mounting needs privileges, so a failure is an expected outcome that selects the fallback and
    // is not reported as a test failure.
    TSmallDisk()
    {
        m_path = m_dir.filePath(QStringLiteral("disk"));
        QDir().mkdir(m_path);
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0,
                            "size=64k,mode=0700") == 0;
        // A 64 KB file system cannot have more than 65536 bytes free. A larger figure means that
        // the path still shows the big disk below, which fill() would then try to fill up.
        if (m_mounted && freeBytes() > 64 * 1024) { // not the file system we asked for
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
            m_mounted = false;
        }
    }
    // The unmount has to happen in this body: m_dir is destroyed after it and can remove the
    // folder once nothing is mounted there. The space limit is lifted here as well, since a failed
    // check may leave the test before makeRoom(). MNT_DETACH lets the unmount succeed even if a
    // file is still open.
    ~TSmallDisk()
    {
        TMXMLConfig::SetSpaceLimit(-1);
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString file(const QString &name) const { return m_path + u'/' + name; }

    // Leaves Bytes (whole pages) free for the next writes.
    void fill(qint64 bytes)
    {
        // Without a mount nothing is written to the real disk; the store itself is told how many
        // bytes it may still write.
        if (!m_mounted) {
            TMXMLConfig::SetSpaceLimit(bytes);
            return;
        }
        QFile filler(file(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Append));
        // With 4 KB pages and one page taken by config.xml, 61440 bytes are free; fill(4096) then
        // writes 57344 bytes of filler and leaves one page.
        const qint64 extra = freeBytes() - bytes;
        QVERIFY(extra >= 0);
        QCOMPARE(filler.write(QByteArray(extra, 'x')), extra);
        // QFile buffers its writes, so without the flush the count below could still include space
        // that the filler is about to take.
        QVERIFY(filler.flush());
        // Free space is counted in whole blocks, so a request that is not a multiple of the page
        // size would fail here.
        QCOMPARE(freeBytes(), bytes);
    }
    // Undoes fill() in both modes without asking which is in use: lifting a limit that was not set
    // and removing a filler that does not exist do no harm.
    void makeRoom()
    {
        TMXMLConfig::SetSpaceLimit(-1);
        QFile::remove(file(QStringLiteral("filler")));
    }
    // Hidden files are listed too, so a temporary file left behind under a dot name would be
    // noticed.
    QStringList files() const
    {
        QStringList names = QDir(m_path).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("filler"));
        return names;
    }

private:
    // Counts the blocks an unprivileged user may still take, times the block size: 2 blocks of
    // 4096 give 8192. The -1 for a failed call makes the "extra >= 0" check in fill() fail, so the
    // error does not go unnoticed.
    qint64 freeBytes() const
    {
        struct statvfs st {
        };
        if (::statvfs(QFile::encodeName(m_path).constData(), &st) != 0)
            return -1;
        return qint64(st.f_bavail) * qint64(st.f_frsize);
    }

    QTemporaryDir m_dir;
    QString m_path;
    bool m_mounted = false;
};

} // namespace

// Qt Test calls the private slots by name: a slot ending in _data supplies the rows for the slot
// without that ending, and init() and cleanup() run around each row, so rows do not see each
// other's files.
class TestXMLConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void segmentEncoding_data();
    void segmentEncoding();
    void segmentsKeptApart_data();
    void segmentsKeptApart();
    void storedNamesReadBack();
    void escapedValuesInTheFile();
    void earlierFilesReadTheSame();
    void missingSegment_data();
    void missingSegment();
    void typedReads_data();
    void typedReads();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void modifiedOnlyOnRealChange();
    void unchangedWriteLeavesFileAlone();
    void deleteAndCopyPath();
    void unreadableFileIsLeftAlone_data();
    void unreadableFileIsLeftAlone();
    void fileBrokenBeforeFlushIsLeftAlone();
    void emptyFileIsEmptyDocument();
    void storesOverOneFileMerge();
    void clearReplacesFileContent();
    void failedWriteKeepsOldFile();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void readOnlyFolderKeepsOldFile();
    void fileIsPrivate();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // The path of the store's file in m_dir, set by init(). A test may point it at another name,
    // since the next init() sets it again.
    QString m_file;
};

// Sets a name but creates no file, so a test starts with a missing file unless it writes one. If
// the check fails, Qt Test skips the test function.
void TestXMLConfig::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = m_dir->filePath(QStringLiteral("config.xml"));
}

// Runs after a failed test too. That matters for the hook: it may hold references to local
// variables of a test that has already returned, and the next flush would call it.
void TestXMLConfig::cleanup()
{
    TMXMLConfig::SetBeforeCommitHook({});
    TMXMLConfig::SetSpaceLimit(-1);
    m_dir.reset();
}

// The rows fix the spelling on disk, which existing settings files depend on. A segment that is a
// plain XML name is stored as it is. Another one gets a leading "_", and the characters not
// allowed become "_" and two hex digits for each UTF-8 byte.
void TestXMLConfig::segmentEncoding_data()
{
    QTest::addColumn<QString>("segment");
    QTest::addColumn<QString>("stored");
    QTest::newRow("leading blank") << " RegExpr"
                                   << "__20RegExpr";
    QTest::newRow("inner blank") << "my db"
                                 << "_my_20db";
    QTest::newRow("leading digit") << "2019"
                                   << "_2019";
    // Once a name is escaped its own underscores must be escaped as well, or they would read as
    // the start of an escape: "_", "a", "_5F", "b", "_20", "c".
    QTest::newRow("underscore in encoded name") << "a_b c"
                                                << "_a_5Fb_20c";
    QTest::newRow("plain") << "sales"
                           << "sales";
    QTest::newRow("plain with underscore, dash, dot") << "_a-b.c9"
                                                      << "_a-b.c9";
    // A dash is allowed inside an XML name but not at its start, so the leading "_" is enough and
    // the dash itself stays.
    QTest::newRow("leading dash") << "-x"
                                  << "_-x";
    QTest::newRow("slash") << "a/b"
                           << "_a_2Fb";
    QTest::newRow("colon") << "ns:x"
                           << "_ns_3Ax";
    QTest::newRow("non-ASCII as UTF-8 bytes") << QStringLiteral("caf\u00e9") << "_caf_C3_A9";
    // Plain names spelled as another segment's escaped name took that segment's element.
    QTest::newRow("plain, spelled as an escaped name") << "__3Fabc"
                                                       << "__5F_5F3Fabc";
    // "_2019" is a valid name, but it is what "2019" turns into. It is therefore escaped itself:
    // "_", then "_5F" for its underscore, then "2019".
    QTest::newRow("plain, spelled as a leading digit's name") << "_2019"
                                                              << "__5F2019";
    // The rule holds when applied again: the three underscores of the segment become "_5F" and the
    // other characters stay, after the one leading "_".
    QTest::newRow("plain, spelled as that again") << "__5F_5F3Fabc"
                                                  << "__5F_5F5F_5F5F3Fabc";
    // Stays as it is because "sales" needs no escape, so no other segment is stored under
    // "_sales".
    QTest::newRow("plain, spelled as a plain name escaped") << "_sales"
                                                            << "_sales";
    // Query names holding "/" are kept in one element under this spelling.
    QTest::newRow("plain, spelled as the escaped name of a slash") << "_a_2Fb"
                                                                   << "_a_2Fb";
    // The surrogate is written as the three bytes ED A0 80 that its code point would have, though
    // strict UTF-8 does not allow them. Putting a replacement character there would make different
    // names equal.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "a"
                                    << "__ED_A0_80a";
    // A pair beyond U+FFFF is one character of four UTF-8 bytes.
    QTest::newRow("emoji") << QStringLiteral("\U0001F600") << "__F0_9F_98_80";
    QTest::newRow("ideograph beyond U+FFFF") << QStringLiteral("\U00020600") << "__F0_A0_98_80";
    QTest::newRow("emoji inside a name") << QStringLiteral("db\U0001F600x") << "_db_F0_9F_98_80x";
}

// No two segments share an element, nor an attribute.
void TestXMLConfig::segmentsKeptApart_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("question mark") << "?abc"
                                   << "__3Fabc";
    QTest::newRow("leading digit") << "2019"
                                   << "_2019";
    QTest::newRow("blank") << " x"
                           << "__20x";
    QTest::newRow("escaped twice") << "__3Fabc"
                                   << "__5F_5F3Fabc";
    // A converter that puts "?" in place of a lone surrogate would give both names the same
    // element.
    QTest::newRow("lone surrogate and question mark") << QString(QChar(0xDC00)) + "a"
                                                      << "?a";
    QTest::newRow("lone surrogate and replacement")
        << QString(QChar(0xD800)) << QString(QChar(QChar::ReplacementCharacter));
    // In UTF-16 both characters end in the low surrogate DE00 and differ in the high one, D83D
    // against D841, so an encoder that mishandles the high half would merge them.
    QTest::newRow("two characters beyond U+FFFF") << QStringLiteral("\U0001F600")
                                                  << QStringLiteral("\U00020600");
}

// Uses both names as attributes of Outer and as elements below it, with four different values, so
// that one overwriting another shows whichever kind they share.
void TestXMLConfig::segmentsKeptApart()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QVERIFY(TMXMLConfig::EncodeSegment(first) != TMXMLConfig::EncodeSegment(second));
    {
        TMXMLConfig store;
        store.SetFileName(m_file);
        store.SetText("Outer/" + first, "1");
        store.SetText("Outer/" + second, "2");
        store.SetText("Outer/" + first + "/Value", "3");
        store.SetText("Outer/" + second + "/Value", "4");
        // Checked before the flush as well: a collision in memory would already have replaced "1"
        // with "2".
        QCOMPARE(store.GetText("Outer/" + first, "-"), QStringLiteral("1"));
        store.Flush();
    }
    TMXMLConfig store;
    store.SetFileName(m_file);
    QCOMPARE(store.GetText("Outer/" + first, "-"), QStringLiteral("1"));
    QCOMPARE(store.GetText("Outer/" + second, "-"), QStringLiteral("2"));
    QCOMPARE(store.GetText("Outer/" + first + "/Value", "-"), QStringLiteral("3"));
    QCOMPARE(store.GetText("Outer/" + second + "/Value", "-"), QStringLiteral("4"));
    // Deleting one element must leave its neighbour's, which fails if both keys lead to the same
    // element.
    store.DeletePath("Outer/" + second);
    QCOMPARE(store.GetText("Outer/" + first + "/Value", "-"), QStringLiteral("3"));
}

// A file written before keeps its meaning: plain names and escaped names find their values.
void TestXMLConfig::storedNamesReadBack()
{
    writeAll(m_file, "<?xml version=\"1.0\"?>\n"
                     "<CONFIG><Outer Name=\"a\" Form_Main=\"b\" _sales=\"c\" __3Fabc=\"d\""
                     " _2019=\"e\" _my_20db=\"f\" __F0_9F_98_80=\"h\" _db_F0_9F_98_80x=\"i\">"
                     "<_a_2Fb Value=\"g\"/></Outer></CONFIG>\n");
    TMXMLConfig store;
    store.SetFileName(m_file);
    // The right key for each stored name: "my db" has to look up _my_20db, and "?abc" has to look
    // up __3Fabc. The document is written by hand, so a change of spelling in the store cannot
    // hide behind its own writing.
    const QList<std::pair<QString, QString>> keys{
        {"Name", "a"}, {"Form_Main", "b"}, {"_sales", "c"},      {"?abc", "d"},
        {"2019", "e"}, {"my db", "f"},     {"_a_2Fb/Value", "g"},
        {QStringLiteral("\U0001F600"), "h"}, {QStringLiteral("db\U0001F600x"), "i"}};
    for (const auto &[key, value] : keys)
        QCOMPARE(store.GetText("Outer/" + key, "-"), value);
}

// A value XML cannot hold is written escaped, named by the element's marker; the file is
// well-formed XML that any reader takes, and a damaged escape is an error, not a guess.
void TestXMLConfig::escapedValuesInTheFile()
{
    {
        TMXMLConfig store;
        store.SetFileName(m_file);
        // Four characters: a, U+0001, a backslash and b. The control character forces an escape
        // for the whole value, so the backslash is doubled to keep it apart from the start of an
        // escape.
        store.SetText("Q/Text", QStringLiteral("a\001\\b"));
        // Here the backslash and "u0001" are ordinary text. The value needs no escape, so it is
        // written unchanged and must stay out of the marker.
        store.SetText("Q/Name", QStringLiteral("plain \\u0001"));
        store.Flush();
    }
    const QByteArray raw = readAll(m_file);
    QVERIFY2(raw.contains("Text=\"a\\u0001\\\\b\""), raw.constData());
    QVERIFY2(raw.contains("Name=\"plain \\u0001\""), raw.constData());
    QVERIFY2(raw.contains("quornell:escaped=\"Text\""), raw.constData());
    // This parser checks namespaces, so it would also report the marker's prefix if the file did
    // not declare it.
    QXmlStreamReader reader(raw);
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));

    writeAll(m_file, "<?xml version=\"1.0\"?>\n<CONFIG><Q Text=\"a\\u00\" "
                     "quornell:escaped=\"Text\"/></CONFIG>\n");
    const QByteArray damaged = readAll(m_file);
    {
        TMXMLConfig store;
        QVERIFY_THROWS_EXCEPTION(EXMLConfigError, store.SetFileName(m_file));
        // Gives the flush something to write; without a change, an untouched file would prove
        // nothing.
        store.SetText("Q/Other", "x");
        store.Flush(); // a file that failed to parse is not saved over
    }
    QCOMPARE(readAll(m_file), damaged);
}

// Files of the earlier release hold no marker: backslashes and what it wrote in place of
// control characters (U+FFFD) read as they are, and stay so when another key is saved.
void TestXMLConfig::earlierFilesReadTheSame()
{
    // On disk Text holds a single backslash before u0001, two before b, and U+FFFD as its bytes EF
    // BF BD; Name is one lone backslash.
    const QByteArray old = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<CONFIG>\n  <Q Text=\"a\\u0001\\\\b \xEF\xBF\xBD\" "
                           "Name=\"\\\"/>\n</CONFIG>\n";
    writeAll(m_file, old);
    {
        TMXMLConfig store;
        store.SetFileName(m_file);
        QCOMPARE(store.GetText("Q/Text", "-"), QStringLiteral("a\\u0001\\\\b \uFFFD"));
        QCOMPARE(store.GetText("Q/Name", "-"), QStringLiteral("\\"));
        // A control character puts the marker on the same element that holds the old values. It
        // must name Other alone, or the old Text would be decoded from then on.
        store.SetText("Q/Other", QStringLiteral("\001"));
        store.Flush();
    }
    const QByteArray raw = readAll(m_file);
    QVERIFY2(raw.contains("Text=\"a\\u0001\\\\b \xEF\xBF\xBD\""), raw.constData());
    QVERIFY2(raw.contains("quornell:escaped=\"Other\""), raw.constData());
    TMXMLConfig store;
    store.SetFileName(m_file);
    QCOMPARE(store.GetText("Q/Text", "-"), QStringLiteral("a\\u0001\\\\b \uFFFD"));
    QCOMPARE(store.GetText("Q/Name", "-"), QStringLiteral("\\"));
    QCOMPARE(store.GetText("Q/Other", "-"), QStringLiteral("\001"));
}

// The name is what the file holds, and the same segment finds the value again.
void TestXMLConfig::segmentEncoding()
{
    QFETCH(QString, segment);
    QFETCH(QString, stored);
    QCOMPARE(TMXMLConfig::EncodeSegment(segment), stored);
    if (segment.contains(u'/'))
        return; // a "/" separates segments in a key
    {
        TMXMLConfig store;
        store.SetFileName(m_file);
        // The same segment serves as an element with a Value and, in the next line, as an
        // attribute of Outer, since the two are found in different ways but must be spelled alike.
        store.SetText(QStringLiteral("Outer/") + segment + QStringLiteral("/Value"), "e");
        store.SetText(QStringLiteral("Outer/") + segment, "a");
        store.Flush();
    }
    QCOMPARE(rawAttributes(m_file, {"Outer"}), QStringList{stored + "=a"});
    QCOMPARE(rawAttributes(m_file, {"Outer", stored}), QStringList{"Value=e"});
    TMXMLConfig store;
    store.SetFileName(m_file);
    QCOMPARE(store.GetText(QStringLiteral("Outer/") + segment, "-"), QStringLiteral("a"));
    QCOMPARE(store.GetText(QStringLiteral("Outer/") + segment + QStringLiteral("/Value"), "-"),
             QStringLiteral("e"));
}

void TestXMLConfig::missingSegment_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("empty") << "";
    QTest::newRow("leading slash") << "/a";
    QTest::newRow("trailing slash") << "a/";
    QTest::newRow("double slash") << "a//b";
}

void TestXMLConfig::missingSegment()
{
    QFETCH(QString, path);
    TMXMLConfig store;
    const QString message = QStringLiteral("A part of the pathname is invalid (missing)");
    // Reading, writing and deleting each have to refuse the path with the same message. The check
    // after the loop shows that the refused write did not mark the store as changed.
    for (int op = 0; op < 3; ++op) {
        try {
            if (op == 0)
                store.GetText(path, QString());
            else if (op == 1)
                store.SetInt(path, 1);
            else
                store.DeletePath(path);
            QFAIL("no error");
        } catch (const EXMLConfigError &e) {
            QCOMPARE(e.message(), message);
        }
    }
    QVERIFY(!store.Modified());
}

void TestXMLConfig::typedReads_data()
{
    QTest::addColumn<QString>("stored");
    // 99 is the default that typedReads() passes, so a row with 99 means that the text was not
    // accepted as an integer.
    QTest::addColumn<int>("intValue");
    QTest::addColumn<int>("boolValue"); // -1: the default
    QTest::newRow("integer") << "245" << 245 << -1;
    QTest::newRow("negative") << "-7" << -7 << -1;
    QTest::newRow("letters") << "abc" << 99 << -1;
    QTest::newRow("trailing letters") << "12px" << 99 << -1;
    QTest::newRow("decimal") << "1.5" << 99 << -1;
    QTest::newRow("blank around") << " 3" << 99 << -1;
    // Above 2147483647, the largest 32-bit int: the default is returned and not a wrapped or
    // clamped number.
    QTest::newRow("too large") << "99999999999" << 99 << -1;
    QTest::newRow("sign only") << "-" << 99 << -1;
    QTest::newRow("empty") << "" << 99 << -1;
    QTest::newRow("True") << "True" << 99 << 1;
    QTest::newRow("lower true") << "true" << 99 << 1;
    QTest::newRow("upper FALSE") << "FALSE" << 99 << 0;
    // A number is not taken as a truth value: the integer read gives 1, while the boolean read
    // falls back to its default.
    QTest::newRow("one") << "1" << 1 << -1;
    QTest::newRow("yes") << "yes" << 99 << -1;
}

// Malformed texts read as the caller's default, whichever default that is.
void TestXMLConfig::typedReads()
{
    QFETCH(QString, stored);
    QFETCH(int, intValue);
    QFETCH(int, boolValue);
    // The text goes into the XML unescaped, so a new row must not hold quotes, "<" or "&".
    writeAll(m_file, "<CONFIG><View W=\"" + stored.toUtf8() + "\"/></CONFIG>");
    TMXMLConfig store;
    store.SetFileName(m_file);
    QCOMPARE(store.GetInt("View/W", 99), intValue);
    // Asking with both defaults tells a stored value from a default: "FALSE" gives false twice,
    // while "yes" gives true and then false.
    QCOMPARE(store.GetBool("View/W", true), boolValue == -1 ? true : bool(boolValue));
    QCOMPARE(store.GetBool("View/W", false), boolValue == -1 ? false : bool(boolValue));
    // A missing attribute and a missing element both read as the default, and the final check
    // shows that reading creates neither.
    QCOMPARE(store.GetInt("View/Missing", 5), 5);
    QCOMPARE(store.GetInt("Missing/W", 6), 6);
    QVERIFY(!store.Modified());
}

void TestXMLConfig::valuesRoundTrip_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("readBack");
    // An XML parser turns line ends and tabs that stand directly in an attribute into blanks, so
    // they survive only if the store writes them as character references.
    QTest::newRow("line ends") << "Export/CSV/RowDelimiter"
                               << "\r\n"
                               << "\r\n";
    QTest::newRow("SQL text") << "C0/Query0/Value"
                              << "select *\n\tfrom t\nwhere a = '<&\">'"
                              << "select *\n\tfrom t\nwhere a = '<&\">'";
    QTest::newRow("blanks kept") << "a/b"
                                 << "  x  "
                                 << "  x  ";
    QTest::newRow("unicode") << "a/b" << QStringLiteral("\u00fc\u4e2d\U0001F600")
                             << QStringLiteral("\u00fc\u4e2d\U0001F600");
    // To an XML parser an attribute called xmlns declares a namespace and is not ordinary data, so
    // this key would be easy to lose.
    QTest::newRow("namespace-like attribute") << "a/xmlns"
                                              << "v"
                                              << "v";
    // XML 1.0 cannot hold these at all: the value is written escaped and reads back exactly,
    // and the file stays readable.
    const QString controls = QStringLiteral("x\001y\vz\f") + QChar(0x1F) + QChar(0x7F);
    QTest::newRow("control characters") << "a/b" << controls << controls;
    // Mixes a real control character with text that looks like an escape; both must come back as
    // they went in, though they are written in the same escaped value.
    QTest::newRow("control character and backslashes")
        << "C0/Query0/Value" << QStringLiteral("select '\\u0001\\\\', '\001'\r\n")
        << QStringLiteral("select '\\u0001\\\\', '\001'\r\n");
    QTest::newRow("noncharacters and lone surrogates")
        << "a/b" << QString(QChar(0xFFFE)) + QChar(0xFFFF) + QChar(0xD800) + "a" + QChar(0xDC00)
        << QString(QChar(0xFFFE)) + QChar(0xFFFF) + QChar(0xD800) + "a" + QChar(0xDC00);
    // Built from a QChar because a NUL in a plain string literal would end the text there.
    QTest::newRow("NUL") << "a/b" << QString(QChar(0)) + "z" << QString(QChar(0)) + "z";
    // Text that looks escaped, in a value that needs no escape, is kept as it is.
    QTest::newRow("escape-like text") << "a/b"
                                      << "\\u0001 \\\\ \\u"
                                      << "\\u0001 \\\\ \\u";
}

void TestXMLConfig::valuesRoundTrip()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, readBack);
    {
        // There is no Flush() in this block: the store saves its pending changes when it is
        // destroyed.
        TMXMLConfig store;
        store.SetFileName(m_file);
        store.SetText(key, value);
        store.SetInt("Count", -12);
        store.SetBool("Flag", true);
    }
    TMXMLConfig store;
    store.SetFileName(m_file);
    QCOMPARE(store.GetText(key, "-"), readBack);
    QCOMPARE(store.GetInt("Count", 0), -12);
    // Booleans are stored as the word "True", not as 1.
    QCOMPARE(store.GetText("Flag", ""), QStringLiteral("True"));
    QVERIFY(readAll(m_file).contains("<CONFIG"));
}

void TestXMLConfig::modifiedOnlyOnRealChange()
{
    TMXMLConfig store;
    store.SetFileName(m_file);
    store.SetInt("Connection2/SSL/Port", 1);
    QVERIFY(store.Modified());
    store.Flush();
    QVERIFY(!store.Modified());
    // None of the next four calls changes the document. The number 1 and the text "1" are the same
    // stored value, and deleting a path that does not exist is no change either.
    store.SetInt("Connection2/SSL/Port", 1);
    store.SetText("Connection2/SSL/Port", "1");
    store.DeletePath("Connection9");
    store.DeletePath("Connection2/SSL/Port"); // an attribute: not removed this way
    QVERIFY(!store.Modified());
    QCOMPARE(store.GetInt("Connection2/SSL/Port", 0), 1);
    // Clear() empties the document in memory but does not count as a change by itself; the next
    // write does.
    store.Clear();
    QVERIFY(!store.Modified());
    QCOMPARE(store.GetInt("Connection2/SSL/Port", 0), 0);
    store.SetBool("A", false);
    QVERIFY(store.Modified());
}

// Stores opened over a file and written with the values it holds leave it untouched.
void TestXMLConfig::unchangedWriteLeavesFileAlone()
{
    {
        TMXMLConfig store;
        store.SetFileName(m_file);
        store.SetText("View/Name", "x");
        store.SetInt("View/Width", 245);
        store.SetBool("View/Tree", true);
    }
    // Must come after the block above, whose store writes the file as it is released and would set
    // a new time.
    makeOld(m_file);
    const QByteArray before = readAll(m_file);
    {
        TMXMLConfig store;
        store.SetFileName(m_file);
        store.SetText("View/Name", "x");
        store.SetInt("View/Width", 245);
        store.SetBool("View/Tree", true);
        QVERIFY(!store.Modified());
        store.Flush();
    }
    // The time catches a rewrite with identical bytes, which comparing the content alone would
    // miss.
    QCOMPARE(modified(m_file), OldTime);
    QCOMPARE(readAll(m_file), before);
}

void TestXMLConfig::deleteAndCopyPath()
{
    TMXMLConfig store;
    store.SetFileName(m_file);
    store.SetText("Connection1/General/Name", "one");
    store.SetBool("Connection1/SSL/UseSSL", true);
    store.SetText("Connection2/General/Name", "two");
    store.SetInt("Connection2/AttachedDatabases/Count", 2);
    store.Flush();

    // The target is replaced and not merged: Connection2 takes over Name and UseSSL, and its own
    // AttachedDatabases, which the source lacks, is gone.
    store.CopyPath("Connection1", "Connection2");
    QVERIFY(store.Modified());
    QCOMPARE(store.GetText("Connection2/General/Name", ""), QStringLiteral("one"));
    QCOMPARE(store.GetBool("Connection2/SSL/UseSSL", false), true);
    QCOMPARE(store.GetInt("Connection2/AttachedDatabases/Count", -1), -1);
    store.Flush();
    QCOMPARE(rawAttributes(m_file, {"Connection2", "SSL"}), QStringList{"UseSSL=True"});
    QCOMPARE(rawAttributes(m_file, {"Connection2", "AttachedDatabases"}), QStringList{"<missing>"});

    // Modified() was reset by the flush above, so this shows that copying equal content is not a
    // change.
    store.CopyPath("Connection1", "Connection2"); // already equal
    QVERIFY(!store.Modified());
    store.CopyPath("Connection7", "Connection2"); // a missing source empties the target
    QCOMPARE(store.GetText("Connection2/General/Name", "-"), QStringLiteral("-"));

    store.DeletePath("Connection1");
    QCOMPARE(store.GetText("Connection1/General/Name", "-"), QStringLiteral("-"));
    QCOMPARE(store.GetBool("Connection1/SSL/UseSSL", false), false);
    store.Flush();
    QCOMPARE(rawAttributes(m_file, {"Connection1"}), QStringList{"<missing>"});
}

void TestXMLConfig::unreadableFileIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    // Left empty where the wording comes from the parser; the test then asks only that the message
    // names the file.
    QTest::addColumn<QString>("message");
    // An empty name keeps the usual config.xml.
    QTest::addColumn<QString>("fileName");
    QTest::newRow("unclosed element")
        << QByteArray("<CONFIG><View Width=\"3\"></CONFIG>") << "" << QString();
    // The file's name is told as it is, also where it holds "%1" or "%3".
    QTest::newRow("percent signs in the name") << QByteArray("<CONFIG><View Width=\"3\"></CONFIG>")
                                               << "" << QStringLiteral("c%1%3 %L1.xml");
    QTest::newRow("truncated") << QByteArray("<?xml version=\"1.0\"?>\n<CONFIG><Vi") << ""
                               << QString();
    // The length is given because the data starts with a NUL, at which a constructor from a plain
    // C string would stop.
    QTest::newRow("binary") << QByteArray("\x00\x01\x02garbage", 10) << "" << QString();
    // Well-formed XML, but not a settings file. It is refused like a damaged one, so that a file
    // of another kind is not overwritten.
    QTest::newRow("other root") << QByteArray("<?xml version=\"1.0\"?>\n<SETTINGS A=\"1\"/>\n")
                                << "XML file has wrong root element name" << QString();
}

// Reported when opened; written by nobody, also when released with changes.
void TestXMLConfig::unreadableFileIsLeftAlone()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(QString, fileName);
    if (!fileName.isEmpty())
        m_file = m_dir->filePath(fileName);
    writeAll(m_file, content);
    {
        TMXMLConfig store;
        try {
            store.SetFileName(m_file);
            QFAIL("no error");
        } catch (const EXMLConfigError &e) {
            if (!message.isEmpty())
                QCOMPARE(e.message(), message);
            else
                QVERIFY2(e.message().contains(m_file), qPrintable(e.message()));
        }
        QVERIFY(store.LoadFailed());
        // Nothing was taken over from the file, so the default 7 is returned and not the 3 that
        // some rows hold. The store goes on working in memory.
        QCOMPARE(store.GetInt("View/Width", 7), 7);
        store.SetInt("View/Width", 8);
        QCOMPARE(store.GetInt("View/Width", 7), 8);
        // Returns without an error, since the failure was already reported on opening; the release
        // at the end of the block must not write either.
        store.Flush();
    }
    QCOMPARE(readAll(m_file), content);
}

// The file is good when opened and is broken by someone else afterwards. The flush reads it again
// to merge its changes, and here it must throw: the caller has not yet been told of the damage and
// would take the settings as saved.
void TestXMLConfig::fileBrokenBeforeFlushIsLeftAlone()
{
    writeAll(m_file, "<CONFIG A=\"1\"/>");
    TMXMLConfig store;
    store.SetFileName(m_file);
    store.SetInt("B", 2);
    const QByteArray broken("<CONFIG A=\"1\"><oops></CONFIG>");
    writeAll(m_file, broken);
    QVERIFY_THROWS_EXCEPTION(EXMLConfigError, store.Flush());
    QCOMPARE(readAll(m_file), broken);
}

// A file of no bytes is not well-formed XML, yet it counts as a store without values and not as a
// failed load.
void TestXMLConfig::emptyFileIsEmptyDocument()
{
    writeAll(m_file, "");
    TMXMLConfig store;
    store.SetFileName(m_file);
    QVERIFY(!store.LoadFailed());
    QCOMPARE(store.GetInt("Count", 0), 0);
}

// Each store writes only what it changed into what the file holds when it flushes.
void TestXMLConfig::storesOverOneFileMerge()
{
    {
        TMXMLConfig seed;
        seed.SetFileName(m_file);
        seed.SetInt("View/Width", 100);
        seed.SetInt("Export/Format", 1);
        seed.SetText("Old/Keep", "k");
        seed.SetText("Gone/X", "x");
    }
    TMXMLConfig app;
    // Read before exportSettings writes, so app still holds Format 1 and knows nothing of Gone/Y.
    app.SetFileName(m_file);
    app.SetInt("View/Width", 300);
    app.DeletePath("Gone");
    {
        TMXMLConfig exportSettings;
        exportSettings.SetFileName(m_file);
        exportSettings.SetInt("Export/Format", 2);
        exportSettings.SetText("Export/Directory", "/tmp/out");
        exportSettings.SetText("Gone/Y", "y"); // written after app read the file
        exportSettings.Flush();
    }
    // Applies app's two changes to the file as it is now: Width becomes 300, Format stays at 2
    // because app did not touch it, and deleting Gone also takes the Y added meanwhile.
    app.Flush();
    QCOMPARE(app.GetInt("Export/Format", 0), 2); // the merged document is kept

    TMXMLConfig check;
    check.SetFileName(m_file);
    QCOMPARE(check.GetInt("View/Width", 0), 300);
    QCOMPARE(check.GetInt("Export/Format", 0), 2);
    QCOMPARE(check.GetText("Export/Directory", ""), QStringLiteral("/tmp/out"));
    QCOMPARE(check.GetText("Old/Keep", ""), QStringLiteral("k"));
    QCOMPARE(check.GetText("Gone/X", "-"), QStringLiteral("-"));
    QCOMPARE(check.GetText("Gone/Y", "-"), QStringLiteral("-"));
}

// An export file rewritten after Clear holds only what was written since.
void TestXMLConfig::clearReplacesFileContent()
{
    {
        TMXMLConfig old;
        old.SetFileName(m_file);
        old.SetInt("Count", 5);
        old.SetText("Connection4/General/Name", "stale");
        old.SetBool("Connection0/SSL/UseSSL", true);
    }
    {
        TMXMLConfig store;
        store.SetFileName(m_file);
        // The flush has to remember the clearing. If it merged just the two values below into the
        // file, Connection4 and the old SSL setting would survive.
        store.Clear();
        store.SetInt("Count", 1);
        store.SetText("Connection0/General/Name", "fresh");
    }
    TMXMLConfig check;
    check.SetFileName(m_file);
    QCOMPARE(check.GetInt("Count", 0), 1);
    QCOMPARE(check.GetText("Connection0/General/Name", ""), QStringLiteral("fresh"));
    QCOMPARE(check.GetBool("Connection0/SSL/UseSSL", false), false);
    QCOMPARE(check.GetText("Connection4/General/Name", "-"), QStringLiteral("-"));
}

// A write that stops before the new file replaces the old one leaves the old one whole.
void TestXMLConfig::failedWriteKeepsOldFile()
{
    {
        TMXMLConfig store;
        store.SetFileName(m_file);
        store.SetText("View/Name", "old");
    }
    const QByteArray before = readAll(m_file);
    // The new content is complete at this point, but not yet in place.
    QByteArray duringWrite;
    // The hook runs just before the new content is put in place, and returning false makes the
    // write fail there. It captures duringWrite by reference, so it must not outlive this
    // function.
    TMXMLConfig::SetBeforeCommitHook([&](const QString &) {
        duringWrite = readAll(m_file);
        return false;
    });
    {
        TMXMLConfig store;
        store.SetFileName(m_file);
        store.SetText("View/Name", "new");
        QVERIFY_THROWS_EXCEPTION(EXMLConfigError, store.Flush());
        // The change stays pending after the failure, so the caller can flush again.
        QVERIFY(store.Modified());
        QCOMPARE(readAll(m_file), before);
    } // release does not try again
    // Also proves that the hook was called: otherwise duringWrite would still be empty.
    QCOMPARE(duringWrite, before);
    QCOMPARE(readAll(m_file), before);
    // The unfinished new file must not be left lying beside the old one.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"config.xml"});

    TMXMLConfig::SetBeforeCommitHook({});
    TMXMLConfig store;
    store.SetFileName(m_file);
    store.SetText("View/Name", "new");
    store.Flush();
    QVERIFY(readAll(m_file).contains("new"));
}

void TestXMLConfig::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<int>("freeBytes");
    // Sizes of the values written; the file is a little larger.
    QTest::newRow("2 KB file, disk full") << 2000 << 2100 << 0;
    // With 4 KB pages the new file needs two and one is free, so the write fails halfway and not
    // at its start.
    QTest::newRow("6 KB file, 4 KB free") << 2000 << 6000 << 4096;
    // Close to the largest size that works here: the old file's page and 15 pages for the new one
    // fill the 64 KB when the flush is repeated, because both exist until the replacement.
    QTest::newRow("60 KB file, 8 KB free") << 2000 << 60000 << 8192;
}

// Before, a full disk left an empty or cut file and the flush reported success.
void TestXMLConfig::fullDiskKeepsOldFile()
{
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    QFETCH(int, freeBytes);
    TSmallDisk disk;
    // Tells in the log which of the two ways was tested, since the result looks the same.
    qInfo("%s", disk.mounted() ? "on a small tmpfs" : "with an injected write failure");
    const QString file = disk.file(QStringLiteral("config.xml"));
    {
        TMXMLConfig store;
        store.SetFileName(file);
        store.SetText("View/Name", QString(oldSize, u'o'));
        store.Flush();
    }
    const QByteArray before = readAll(file);
    QVERIFY(before.size() > oldSize);
    // Must follow the first flush, which needs the space for the old file.
    disk.fill(freeBytes);

    TMXMLConfig store;
    store.SetFileName(file);
    store.SetText("View/Name", QString(newSize, u'n'));
    try {
        store.Flush();
        QFAIL("the flush reported success");
    } catch (const EXMLConfigError &e) {
        // The user has to learn the cause, so the system's own text for a full disk must be in the
        // message, with the injected failure as well as the real one.
        QVERIFY2(e.message().contains(QString::fromLocal8Bit(std::strerror(ENOSPC))),
                 qPrintable(e.message()));
    }
    QVERIFY(store.Modified());
    QCOMPARE(readAll(file), before);
    QCOMPARE(disk.files(), QStringList{"config.xml"});

    // The same store is flushed again without setting the value anew, which shows that a failed
    // flush loses nothing.
    disk.makeRoom();
    store.Flush();
    TMXMLConfig check;
    check.SetFileName(file);
    QCOMPARE(check.GetText("View/Name", ""), QString(newSize, u'n'));
}

void TestXMLConfig::readOnlyFolderKeepsOldFile()
{
    // Root is not bound by the folder's permissions, so the write would succeed and the test would
    // fail for no reason.
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders");
    {
        TMXMLConfig store;
        store.SetFileName(m_file);
        store.SetText("View/Name", "old");
    }
    const QByteArray before = readAll(m_file);
    // The folder can be read and entered but takes no new files. The old file itself stays
    // writable, so a store that fell back to writing over it in place would be caught.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
    TMXMLConfig store;
    store.SetFileName(m_file);
    store.SetText("View/Name", "new");
    QVERIFY_THROWS_EXCEPTION(EXMLConfigError, store.Flush());
    // Write access is given back before the last comparison, so the temporary folder can be
    // removed even if that comparison fails.
    QVERIFY(QFile::setPermissions(m_dir->path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(readAll(m_file), before);
}

void TestXMLConfig::fileIsPrivate()
{
    // With this mask a file created in the ordinary way is readable by everyone (0644), and the
    // existing file is given the same mode below. The 0600 at the end can therefore come from
    // neither the mask nor the old file.
    const mode_t old = umask(022);
    writeAll(m_file, "<CONFIG/>");
    QVERIFY(QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                                              QFile::ReadGroup));
    {
        TMXMLConfig store;
        store.SetFileName(m_file);
        store.SetText("General/Password", "x");
    }
    // The mask belongs to the whole process, so it is restored before the checks below, which
    // return on failure.
    umask(old);
    struct stat st {
    };
    QCOMPARE(stat(QFile::encodeName(m_file).constData(), &st), 0);
    // st_mode also holds the file type, which the mask 0777 removes before comparing.
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
}

QTEST_GUILESS_MAIN(TestXMLConfig)
#include "tst_xmlconfig.moc"
