/*
 * Exercises helpers for command lines, URLs, message texts, tree images and menus, and starts a
 * real process. The tables cover functions that turn one value into another, while the menu and
 * process tests check effects on live objects and files. The process test depends on a fixed
 * handshake through files, so its steps must keep their order.
 */
#include "core/commonfuncs.h"
#include "core/launchprogramthread.h"

#include "support/testsupport.h"

#include <QFile>
#include <QMenu>
#include <QtTest>

// The slots with a _data partner run once per row, the other three once each.
class TestCommonFuncs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void buildParameters_data();
    void buildParameters();
    void urlEncode_data();
    void urlEncode();
    void removeQuotedParts_data();
    void removeQuotedParts();
    void webSearchURL();
    void itemTypeImageIndex_data();
    void itemTypeImageIndex();
    void copyMenuItems();
    void launchProgramDoesNotWait();
};

// A line is "option=value". The text column is the command line as one string, args the same
// parameters as separate arguments.
void TestCommonFuncs::buildParameters_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("space");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("args");
    const QStringList mysql{"-h=localhost", "-u=root", "--port=3306"};
    // Without space separation a single-dash option loses its equals sign, so "-h=localhost"
    // becomes "-hlocalhost", while a double-dash option keeps it.
    QTest::newRow("short options joined") << mysql << false << "-hlocalhost -uroot --port=3306"
                                          << QStringList{"-hlocalhost", "-uroot", "--port=3306"};
    QTest::newRow("space separated") << mysql << true << "-h localhost -u root --port 3306"
                                     << QStringList{"-h", "localhost", "-u", "root", "--port", "3306"};
    // Quotes belong to the text form alone. In the argument list the blank needs no protection, so
    // the value stays bare.
    QTest::newRow("value with blank") << QStringList{"-D=my db"} << false << "-D\"my db\""
                                      << QStringList{"-Dmy db"};
    QTest::newRow("empty value") << QStringList{"--batch="} << false << "--batch"
                                 << QStringList{"--batch"};
    // With nothing before the equals sign the value stands alone; launchProgramDoesNotWait() uses
    // this form to pass positional arguments.
    QTest::newRow("value only") << QStringList{"=file.db"} << false << "file.db"
                                << QStringList{"file.db"};
    QTest::newRow("quote in value") << QStringList{"--title=it's \"x\""} << false
                                    << "--title=\"it's \"x\"\""
                                    << QStringList{"--title=it's \"x\""};
    QTest::newRow("none") << QStringList{} << false << "" << QStringList{};
}

// Reads both forms from one thread object that is not started, so only the building of the
// parameters is tested.
void TestCommonFuncs::buildParameters()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, space);
    QFETCH(QString, text);
    QFETCH(QStringList, args);
    TLaunchProgramThread thread;
    thread.SetParameters(lines);
    thread.SpaceSeparated = space;
    QCOMPARE(thread.BuildParameters(), text);
    QCOMPARE(thread.BuildArguments(), args);
}

// Expects form encoding: a blank becomes "+", so a real plus must become "%2B" to stay distinct.
// Other characters are encoded per UTF-8 byte, which gives two escapes for "é".
void TestCommonFuncs::urlEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("blank and ampersand") << "a b&c" << "a+b%26c";
    QTest::newRow("utf8 bytes") << QStringLiteral("é") << "%C3%A9";
    QTest::newRow("kept characters") << "Az09*-._@" << "Az09*-._@";
    QTest::newRow("plus and slash") << "+/" << "%2B%2F";
    QTest::newRow("empty") << "" << "";
}

void TestCommonFuncs::urlEncode()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(URLEncode(text), encoded);
}

// A quoted part goes together with its quotes, but the blanks around it stay, hence the double
// blank after "Table". A quote without a partner, such as the apostrophe in "doesn't", is kept.
void TestCommonFuncs::removeQuotedParts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("quoted name and apostrophe")
        << "Table 'db.t' doesn't exist" << "Table  doesn't exist";
    QTest::newRow("only quote unmatched") << "it's" << "it's";
    QTest::newRow("brackets and backquotes") << "a [x] b `y` c \"z\"" << "a  b  c ";
    QTest::newRow("escaped quote") << "a \\' b" << "a \\' b";
    // Covers an escape character with nothing after it; the text must come back whole.
    QTest::newRow("trailing backslash") << "a\\" << "a\\";
}

void TestCommonFuncs::removeQuotedParts()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(RemoveQuotedParts(text), result);
}

// With a site, the server kind is sent as a pid parameter where it has one: 4 for PostgreSQL, none
// for Sybase. Empty text gives an empty URL with or without a site.
void TestCommonFuncs::webSearchURL()
{
    const QString site = QStringLiteral("https://example.invalid/");
    QCOMPARE(WebSearchURL(site, DatabaseKind::PostgreSQL, QStringLiteral("a b&c")).toString(),
             QStringLiteral("https://example.invalid/search/?pid=4&q=a+b%26c"));
    QCOMPARE(WebSearchURL(site, DatabaseKind::Sybase, QStringLiteral("x")).toString(),
             QStringLiteral("https://example.invalid/search/?q=x"));
    QVERIFY(WebSearchURL(site, DatabaseKind::MySQL, QString()).isEmpty());
    // Without a site: the documentation search of the server kind, with the word.
    QCOMPARE(WebSearchURL(QString(), DatabaseKind::PostgreSQL, QStringLiteral("a b&c")).toString(),
             QStringLiteral("https://www.postgresql.org/search/?u=%2Fdocs%2Fcurrent%2F&q=a+b%26c"));
    // Includes None, so a search without a known server must also lead to a valid https address
    // that contains the word.
    for (const TDatabaseKind kind :
         {DatabaseKind::None, DatabaseKind::MySQL, DatabaseKind::PostgreSQL, DatabaseKind::Oracle,
          DatabaseKind::Firebird, DatabaseKind::SQLite, DatabaseKind::Sybase,
          DatabaseKind::SQLServer}) {
        const QUrl url = WebSearchURL(QString(), kind, QStringLiteral("SELECT"));
        QVERIFY(url.isValid() && url.scheme() == u"https");
        QVERIFY2(url.toString().contains(QLatin1String("SELECT")), qPrintable(url.toString()));
    }
    QVERIFY(WebSearchURL(QString(), DatabaseKind::MySQL, QString()).isEmpty());
    OpenWebSearch(DatabaseKind::MySQL, QString()); // empty text opens nothing and raises nothing
}

// Kinds without an image give -1, as does 79, just past the last entry. The images follow no fixed
// offset: 3 gives 10, but 11 gives 20 and 13 gives 18.
void TestCommonFuncs::itemTypeImageIndex_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("image");
    QTest::newRow("root") << 1 << -1;
    QTest::newRow("connection") << 2 << -1;
    QTest::newRow("databases") << 3 << 10;
    QTest::newRow("procedures") << 13 << 18;
    QTest::newRow("functions") << 11 << 20;
    QTest::newRow("generators") << 21 << 65;
    QTest::newRow("unused 53") << 53 << -1;
    QTest::newRow("saved query") << 74 << 72;
    QTest::newRow("reserved 78") << 78 << 73;
    QTest::newRow("out of range") << 79 << -1;
}

void TestCommonFuncs::itemTypeImageIndex()
{
    QFETCH(int, kind);
    QFETCH(int, image);
    QCOMPARE(ItemTypeImageIndex(kind), image);
}

// Copies a menu with one action and one submenu, then checks what the copy shares with its source.
void TestCommonFuncs::copyMenuItems()
{
    QMenu source;
    source.setObjectName(QStringLiteral("source"));
    QAction *mysql = source.addAction(QStringLiteral("MySQL"));
    mysql->setObjectName(QStringLiteral("MySQLMenu"));
    QMenu *firebird = source.addMenu(QStringLiteral("Firebird"));
    QAction *newDb = firebird->addAction(QStringLiteral("New Database"));
    newDb->setEnabled(false);
    QMenu target;
    // A null menu on either side must leave the target empty and not crash.
    CopyMenuItems(nullptr, &target);
    CopyMenuItems(&source, nullptr);
    QVERIFY(target.actions().isEmpty());
    CopyMenuTree(&source, &target);
    QCOMPARE(target.actions().size(), 2);
    QCOMPARE(target.actions()[0]->text(), QStringLiteral("MySQL"));
    // The text is copied but the object name is not, although the source action has one.
    QVERIFY(target.actions()[0]->objectName().isEmpty());
    QVERIFY(target.actions()[1]->menu());
    QCOMPARE(target.actions()[1]->menu()->actions()[0]->text(), QStringLiteral("New Database"));
    QVERIFY(!target.actions()[1]->menu()->actions()[0]->isEnabled());
    // The spy watches the source action while the copy is triggered, so a count of 1 shows that
    // the copy forwards to its source exactly once.
    QSignalSpy spy(mysql, &QAction::triggered);
    target.actions()[0]->trigger();
    QCOMPARE(spy.count(), 1);
}

void TestCommonFuncs::launchProgramDoesNotWait()
{
    // The program writes its arguments, then waits for the test's go-ahead before it ends: had
    // LaunchProgram waited for it, it would have found it ended.
    TestSupport::TempFolder folder;
    const QString out = folder.file(QStringLiteral("args.txt"));
    const QString go = folder.file(QStringLiteral("go"));
    const QString done = folder.file(QStringLiteral("done"));
    // Writes one argument per line, then polls for the go file up to 600 times at 0.05 seconds,
    // about 30 seconds in all, so the shell ends even if the test stops early.
    const QString script = QStringLiteral(
        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$OUT\"; "
        "i=0; while [ ! -e \"$GO\" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done; "
        ": > \"$DONE\"");
    // The shell takes "sh" as its own name, $0, so the loop over the arguments sees just the last
    // two. They hold a blank and both quote kinds to show that nothing splits or strips them.
    LaunchProgram(QStringLiteral("/bin/sh"),
                  {u"=-c"_qs, u'=' + script, u"=sh"_qs, u"=a b"_qs, u"=it's \"q\""_qs}, false,
                  QString(), {u"OUT="_qs + out, u"GO="_qs + go, u"DONE="_qs + done});
    // Must be checked before the go file is written, as from then on the script may finish at any
    // moment.
    QVERIFY(!QFile::exists(done));
    TestSupport::writeFile(go, QByteArray());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(done), 30000);
    // Read after the done file has appeared, when the argument file is complete.
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("a b\nit's \"q\"\n"));
}

// QMenu is a widget and needs an application object, so this main creates one.
QTEST_MAIN(TestCommonFuncs)
#include "tst_commonfuncs.moc"
