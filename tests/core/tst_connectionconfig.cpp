/*
 * Checks how connection profiles are stored in connections.xml, how their passwords are sealed,
 * and how a profile is turned into the settings for a connection. Most tests write through one
 * TConnectionConfig, let it go out of scope so that the file is complete, then inspect the raw XML
 * or read it back through a new object. That makes the inner blocks part of the tests. The key of
 * the sealed passwords lies in a file beside the profiles, and several tests remove or swap it
 * between the two steps.
 */
#include "core/appconfig.h"
#include "core/configfolder.h"
#include "core/connectionconfig.h"
#include "platform/passwordprotection.h"
#include "platform/xmlconfig.h"
#include "support/settingsfiles.h"
#include "support/timing.h"

#include <QRegularExpression>
#include <QUuid>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <sys/stat.h>

// Lets a list of attached databases serve as a test column, which
// unreadableAttachedKeyStaysWithItsDatabase_data() needs.
Q_DECLARE_METATYPE(TAttachedDatabase)

namespace
{

// The element below the root named `name`, with everything inside it, as one canonical
// text (attributes and children sorted); empty when there is no such element.
QString dumpElement(const QByteArray &xml, const QString &name)
{
    // The parser reads forward only, so the search and the dump below share this one reader and
    // its position.
    QXmlStreamReader reader(xml);
    // A std::function because the lambda calls itself, which a lambda held in an auto variable
    // cannot do by name. It is entered with the reader on a start element and leaves it on the
    // matching end element.
    std::function<QString()> dumpCurrent = [&]() {
        // Attributes have to be collected before the reader moves on to a child, since they belong
        // to the current element.
        QStringList attributes;
        for (const auto &a : reader.attributes())
            attributes.append(a.name().toString() + "=" + a.value().toString());
        attributes.sort();
        QStringList children;
        // Returns false at the end of the current element, so each recursive call consumes exactly
        // one child with all its content.
        while (reader.readNextStartElement()) {
            const QString childName = reader.name().toString();
            children.append(childName + dumpCurrent());
        }
        children.sort();
        // An element with Saved="True" and no children gives "(Saved=True)[]". The name of the
        // outermost element is left out, so a profile moved from Connection2 to Connection1 still
        // gives the same text.
        return "(" + attributes.join(",") + ")[" + children.join(";") + "]";
    };
    // Steps into the root. Empty or unreadable XML ends here with an empty string.
    if (!reader.readNextStartElement())
        return {};
    while (reader.readNextStartElement()) {
        if (reader.name() == name)
            return dumpCurrent();
        // Skips the whole subtree. Without this the next call would descend into it, and a nested
        // element of the same name could be taken for one below the root.
        reader.skipCurrentElement();
    }
    // Distinct from the dump of an element without content, which is "()[]", so the tests can tell
    // a removed profile from an emptied one.
    return {};
}

// Gives the permission bits alone, without the file type. A file that cannot be examined gives 0,
// which fails the comparisons with 0600.
mode_t fileMode(const QString &fileName)
{
    struct stat st {
    };
    return stat(QFile::encodeName(fileName).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

} // namespace

class TestConnectionConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all tests, while init() and cleanup() run around each test function and,
    // for tests with data, around each row.
    void initTestCase();
    void init();
    void cleanup();
    void emptyFile();
    void indexOfNameIsExact();
    void controlCharactersKept_data();
    void controlCharactersKept();
    void countTrustsExistingProfiles_data();
    void countTrustsExistingProfiles();
    void keyDefaultsAndForms();
    void passwordsAreSealed();
    void unchangedPasswordIsNotRewritten();
    void legacyPlainPassword();
    void sealedPasswordWithoutKey();
    void unreadablePasswordKept_data();
    void unreadablePasswordKept();
    void unreadableAttachedKeyStaysWithItsDatabase_data();
    void unreadableAttachedKeyStaysWithItsDatabase();
    void exportFileHoldsPlainPasswords();
    void deleteMiddleProfile();
    void deleteFirstAndLast();
    void connectionProfile_data();
    void connectionProfile();

private:
    void addProfiles(TConnectionConfig &config);
    QString connectionsFile() const { return m_settings->file("connections.xml"); }
    void loseKey(const QString &How) const;
    // Created in initTestCase() and used by nearly every test to find or replace files, so it must
    // outlive them all.
    std::unique_ptr<TestSettingsFolder> m_settings;
};

void TestConnectionConfig::initTestCase()
{
    // No Secret Service: these tests keep the key in the key file (the service has its own).
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    m_settings = std::make_unique<TestSettingsFolder>();
}

void TestConnectionConfig::init()
{
    // A failure here makes QtTest skip the test function, so no test goes on without a settings
    // folder.
    QVERIFY(!GetConfigFolder(true).isEmpty());
    m_settings->clear();
}

// Runs after a failed test too, which matters for connectionProfile(): it creates the application
// settings and may return early from a failed check.
void TestConnectionConfig::cleanup()
{
    ReleaseAppConfig();
}

void TestConnectionConfig::emptyFile()
{
    // Zero bytes are not well-formed XML, yet the store must open and behave as one without
    // profiles.
    TestSettingsFolder::write(connectionsFile(), "");
    TConnectionConfig config;
    QCOMPARE(config.GetCount(), 0);
    QCOMPARE(config.IndexOfName(""), -1);
    QCOMPARE(config.IndexOfName("Prod"), -1);
}

// Neither case nor a trailing blank is forgiven, and of the two profiles named Prod the lower
// index, 1, is returned.
void TestConnectionConfig::indexOfNameIsExact()
{
    TConnectionConfig config;
    config.SetCount(3);
    config.SetName(0, "Test");
    config.SetName(1, "Prod");
    config.SetName(2, "Prod");
    QCOMPARE(config.IndexOfName("Prod"), 1);
    QCOMPARE(config.IndexOfName("prod"), -1);
    QCOMPARE(config.IndexOfName("Prod "), -1);
}

// The rows come from a shared helper and must provide the column "text", the one the test fetches.
void TestConnectionConfig::controlCharactersKept_data()
{
    TestSettingsFolder::AddTypedTexts();
}

// A profile's name, comment, database and user come back as typed. Before, control
// characters came back as U+FFFD, and the profile was not found under its name.
void TestConnectionConfig::controlCharactersKept()
{
    QFETCH(QString, text);
    {
        // The first object lives in its own block, so the values compared below have been through
        // the file and not just through memory.
        TConnectionConfig config;
        config.SetCount(1);
        config.SetName(0, text);
        // XML parsers normalise raw line breaks, so a carriage return with a line feed survives
        // only if it is written in an escaped form.
        config.SetComment(0, text + QStringLiteral("\r\nnote"));
        config.SetDatabase(0, text);
        config.SetUser(0, text);
        config.Flush();
    }
    TConnectionConfig config;
    QCOMPARE(config.GetName(0), text);
    QCOMPARE(config.IndexOfName(text), 0);
    QCOMPARE(config.GetComment(0), text + QStringLiteral("\r\nnote"));
    QCOMPARE(config.GetDatabase(0), text);
    QCOMPARE(config.GetUser(0), text);
}

// The effective count is the smaller of the stated count and the highest profile index plus one,
// and not below 0. The attached databases of a profile follow the same idea.
void TestConnectionConfig::countTrustsExistingProfiles_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("attached"); // of profile 0
    // Start-up spun at full CPU and grew past 700 MB on this file.
    QTest::newRow("huge count, no profile")
        << QByteArray("<CONFIG Count=\"100000000\"/>") << 0 << 0;
    QTest::newRow("huge count, two profiles")
        << QByteArray("<CONFIG Count=\"100000000\"><Connection0/><Connection1/></CONFIG>") << 2
        << 0;
    // The highest index present is 3, so the count is 4: the missing profiles 1 and 2 still occupy
    // their places.
    QTest::newRow("largest int, gap below the last profile")
        << QByteArray("<CONFIG Count=\"2147483647\"><Connection0/><Connection3/></CONFIG>") << 4
        << 0;
    // Two profiles exist but one is stated, and the lower number wins.
    QTest::newRow("count below the profiles holds")
        << QByteArray("<CONFIG Count=\"1\"><Connection0/><Connection1/></CONFIG>") << 1 << 0;
    QTest::newRow("negative count")
        << QByteArray("<CONFIG Count=\"-5\"><Connection0/></CONFIG>") << 0 << 0;
    // A profile element is "Connection" plus a plain index. No index, a leading zero, a letter or
    // a minus sign each disqualify the name.
    QTest::newRow("names that only look like profiles")
        << QByteArray("<CONFIG Count=\"100\"><Connection/><Connection01/><Connectionx1/>"
                      "<Connection-1/><Other7/></CONFIG>")
        << 0 << 0;
    // Database0 and Database1 exist, so two are counted although the second has no alias.
    QTest::newRow("huge attached-database count")
        << QByteArray("<CONFIG Count=\"1\"><Connection0><AttachedDatabases Count=\"100000000\" "
                      "Database0=\"a.db\" AliasName0=\"a\" Database1=\"b.db\"/></Connection0>"
                      "</CONFIG>")
        << 1 << 2;
}

// Works in two steps: first the loading time must not depend on the stated count, then the values
// themselves are checked.
void TestConnectionConfig::countTrustsExistingProfiles()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, count);
    QFETCH(int, attached);
    // The stated count, whatever it is, costs nothing: the same file with a count of 1 loads as
    // fast.
    const QRegularExpression stated(QStringLiteral("Count=\"(100000000|2147483647)\""));
    // Called with 1 and with 100000000. For 1 the huge number in the row's text is replaced by 1,
    // otherwise the text is used as it stands. Rows with a small or negative count do not match
    // the expression, so both calls load the same file.
    const auto load = [&](qint64 statedCount) {
        QString text = QString::fromUtf8(xml);
        if (statedCount == 1)
            text.replace(stated, QStringLiteral("Count=\"1\""));
        TestSettingsFolder::write(connectionsFile(), text.toUtf8());
        TConnectionConfig config;
        config.GetCount();
        config.IndexOfName("none");
        config.GetAttachedDatabaseCount(0);
        config.GetConnectionProfile(0, DatabaseKind::SQLite);
    };
    // Gives an empty text when the two sizes take comparable time, otherwise a description that
    // the check prints.
    const QString failure = TestSupport::sizeIndependenceFailure(load, 1, 100000000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    // Writes the row's text anew, since the timing runs may have left the variant with a count of
    // 1 in the file.
    TestSettingsFolder::write(connectionsFile(), xml);
    TConnectionConfig config;
    QCOMPARE(config.GetCount(), count);
    QCOMPARE(config.IndexOfName("none"), -1);
    QCOMPARE(config.GetAttachedDatabaseCount(0), attached);
    // Index 0 gives a profile object even when the count is 0, so it is used without a null check.
    const auto profile = config.GetConnectionProfile(0, DatabaseKind::SQLite);
    QCOMPARE(profile->AttachedDatabases.size(), attached);
}

void TestConnectionConfig::keyDefaultsAndForms()
{
    {
        TConnectionConfig config;
        // These defaults are read before any profile exists, so they must not depend on an element
        // in the file.
        QCOMPARE(config.GetProtocol(0), QStringLiteral("odbc"));
        QCOMPARE(config.GetDialect(0), QStringLiteral("3"));
        QCOMPARE(config.GetConnectMethod(0), QStringLiteral("Service Name"));
        QCOMPARE(config.GetConnectMethodIndex(0), -1);
        QCOMPARE(config.GetNTAuth(0), 1);
        QCOMPARE(config.GetAutoCommit(0), true);
        // Reads as empty by default, although writing an empty value below stores the word Normal.
        QCOMPARE(config.GetConnectAs(0), QString());
        config.SetCount(2);
        // Empty values are not stored as such: this one is written as "Normal", the next as
        // "Service Name".
        config.SetConnectAs(0, "");
        config.SetConnectMethod(0, "");
        config.SetDialect(1, "1");
        config.SetConnectMethodIndex(1, 1);
        config.SetSavePassword(1, true);
        config.SetPassword(1, "pw");
        config.Flush();
    }
    const QByteArray file = TestSettingsFolder::read(connectionsFile());
    QVERIFY(file.contains("connectas=\"Normal\""));
    QVERIFY(file.contains("connectmethod=\"Service Name\""));
    // Password of General and the element Password beside it.
    QVERIFY2(dumpElement(file, "Connection1").contains("[Password(Saved=True)[]]"),
             qPrintable(dumpElement(file, "Connection1")));
    // A new object confirms that the forms checked in the file above are also the ones the readers
    // expect.
    TConnectionConfig config;
    QCOMPARE(config.GetDialect(1), QStringLiteral("1"));
    QCOMPARE(config.GetConnectMethodIndex(1), 1);
    QCOMPARE(config.GetPassword(1), QStringLiteral("pw"));
    QCOMPARE(config.GetSavePassword(1), true);
}

// Not in the file in clear text; read back as typed; the key file is private.
void TestConnectionConfig::passwordsAreSealed()
{
    // Contains a character outside ASCII, so a password that loses its encoding on the way through
    // sealing would not compare equal.
    const QString password = QStringLiteral("Pa55-w\u00f6rd!");
    {
        TConnectionConfig config;
        QVERIFY(config.ProtectsPasswords());
        config.SetCount(1);
        config.SetName(0, "local");
        config.SetSavePassword(0, true);
        config.SetPassword(0, password);
        config.SetSSHPassword(0, "ssh-secret");
        config.SetAttachedDatabaseCount(0, 1);
        config.SetAttachedEncrypted(0, 0, true);
        config.SetAttachedPassword(0, 0, "attached-secret");
        config.Flush();
    }
    const QByteArray file = TestSettingsFolder::read(connectionsFile());
    // Searched as UTF-8 bytes. The ASCII start is looked for as well, which would find the
    // password even if its last part were encoded differently.
    QVERIFY(!file.contains(password.toUtf8()));
    QVERIFY(!file.contains("Pa55"));
    QVERIFY(!file.contains("ssh-secret"));
    QVERIFY(!file.contains("attached-secret"));
    // One for each secret set above: the profile, SSH and attached-database passwords.
    QCOMPARE(file.count("\"sodium:"), 3);
    QCOMPARE(fileMode(connectionsFile()), mode_t(0600));
    QCOMPARE(fileMode(m_settings->file("secret.key")), mode_t(0600));
    // The key is stored as 32 raw bytes; loseKey() relies on this length when it puts another key
    // in its place.
    QCOMPARE(QFileInfo(m_settings->file("secret.key")).size(), 32);

    TConnectionConfig config;
    QCOMPARE(config.GetPassword(0), password);
    QCOMPARE(config.GetSSHPassword(0), QStringLiteral("ssh-secret"));
    QCOMPARE(config.GetAttachedPassword(0, 0), QStringLiteral("attached-secret"));
}

// Setting a password equal to the stored one must leave the file identical byte for byte. An empty
// password for a profile that has none counts as unchanged too.
void TestConnectionConfig::unchangedPasswordIsNotRewritten()
{
    {
        // No Flush() here or in the blocks below: the file is read after the object has gone out
        // of scope and is expected to be complete by then.
        TConnectionConfig config;
        config.SetCount(1);
        config.SetPassword(0, "same");
        config.SetPassword(1, "");
    }
    const QByteArray before = TestSettingsFolder::read(connectionsFile());
    {
        TConnectionConfig config;
        config.SetPassword(0, "same");
        config.SetPassword(1, "");
    }
    QCOMPARE(TestSettingsFolder::read(connectionsFile()), before);
    {
        TConnectionConfig config;
        // The counter-check: a different password does replace the stored one, and profile 1 stays
        // without a password.
        config.SetPassword(0, "other");
    }
    TConnectionConfig config;
    QCOMPARE(config.GetPassword(0), QStringLiteral("other"));
    QCOMPARE(config.GetPassword(1), QString());
}

void TestConnectionConfig::legacyPlainPassword()
{
    // The values look like stored forms without being any: one starts with "plain:" and contains
    // "sodium", the other is the bare prefix "sodium:" with nothing after it. Both must be read as
    // the passwords themselves.
    TestSettingsFolder::write(connectionsFile(),
                              "<?xml version=\"1.0\"?>\n<CONFIG Count=\"1\"><Connection0>"
                              "<General Name=\"old\" Password=\"plain:pw sodium\">"
                              "<Password Saved=\"True\"/></General>"
                              "<SSH Password=\"sodium:\"/></Connection0></CONFIG>");
    {
        TConnectionConfig config;
        QCOMPARE(config.GetPassword(0), QStringLiteral("plain:pw sodium"));
        QCOMPARE(config.GetSSHPassword(0), QStringLiteral("sodium:"));
        // Saving it again seals it.
        config.SetPassword(0, "plain:pw sodium");
    }
    // The password set equals the one read, yet the file changes. In
    // unchangedPasswordIsNotRewritten() the stored form was already sealed, here it was plain
    // text.
    QVERIFY(!TestSettingsFolder::read(connectionsFile()).contains("plain:pw"));
    TConnectionConfig config;
    QCOMPARE(config.GetPassword(0), QStringLiteral("plain:pw sodium"));
}

// A sealed password never comes back as its sealed text or as an empty password.
void TestConnectionConfig::sealedPasswordWithoutKey()
{
    {
        TConnectionConfig config;
        config.SetCount(1);
        config.SetSavePassword(0, true);
        config.SetPassword(0, "secret");
    }
    // Removed after the writing object is gone and before the next one exists, so the new object
    // has to do without the key.
    QVERIFY(QFile::remove(m_settings->file("secret.key")));
    TConnectionConfig config;
    QVERIFY_THROWS_EXCEPTION(EPasswordProtectionError, config.GetPassword(0));
    // Building a profile needs the saved password too, so the error reaches the caller there and
    // no profile with an empty password is handed out.
    QVERIFY_THROWS_EXCEPTION(EPasswordProtectionError,
                             config.GetConnectionProfile(0, DatabaseKind::MySQL));
    // Typing the password again replaces the sealed value under a new key.
    config.SetPassword(0, "secret");
    // Read from the object that just stored it, which had failed to open the old value moments
    // before.
    QCOMPARE(config.GetPassword(0), QStringLiteral("secret"));
}

// Takes away the key of the saved passwords in the way named.
void TestConnectionConfig::loseKey(const QString &How) const
{
    // The names come from unreadablePasswordKept_data(); a name other than these two removes the
    // key file. A failed QVERIFY in this function returns from here alone and not from the calling
    // test. The replacement key has the proper 32 bytes, so it is usable but does not open what
    // was sealed before.
    if (How == "service")
        TestSettingsFolder::write(m_settings->file("secret.id"),
                                  QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
    else if (How == "other key")
        TestSettingsFolder::write(m_settings->file("secret.key"), QByteArray(32, 'x'));
    else
        QVERIFY(QFile::remove(m_settings->file("secret.key")));
}

void TestConnectionConfig::unreadablePasswordKept_data()
{
    // The texts are compared literally in loseKey() and again in the test, so a renamed value
    // would silently take another branch.
    QTest::addColumn<QString>("lost");
    // Its item names it, and no session bus reaches the service in these tests.
    QTest::newRow("key in a Secret Service out of reach") << "service";
    QTest::newRow("saved with another key") << "other key";
    QTest::newRow("key file missing") << "no key";
}

// A saved password that cannot be opened in this session is kept as stored when an empty
// value is written over it (a field left as shown), by each writer; clearing drops it and a
// typed password replaces it where one can be sealed.
void TestConnectionConfig::unreadablePasswordKept()
{
    QFETCH(QString, lost);
    {
        TConnectionConfig config;
        config.SetCount(1);
        config.SetName(0, "p");
        config.SetSavePassword(0, true);
        config.SetPassword(0, "pw");
        config.SetSSHPassword(0, "ssh");
        config.SetAttachedDatabaseCount(0, 1);
        config.SetAttachedDatabase(0, 0, "/a.db");
        config.SetAttachedAlias(0, 0, "a");
        config.SetAttachedEncrypted(0, 0, true);
        config.SetAttachedPassword(0, 0, "att");
    }
    // Happens between two objects. It touches the key files and not connections.xml, so the text
    // read next still holds the three sealed values.
    loseKey(lost);
    const QByteArray before = TestSettingsFolder::read(connectionsFile());
    QCOMPARE(before.count("\"sodium:"), 3);
    {
        TConnectionConfig config;
        // Makes sure the key is really lost; otherwise the checks below would pass for the wrong
        // reason.
        QVERIFY_THROWS_EXCEPTION(EPasswordProtectionError, config.GetPassword(0));
        // A real change, so the profile has to be saved again and the sealed values must survive
        // that writing, not just an untouched file.
        config.SetName(0, "renamed");
        config.SetPassword(0, "");
        config.SetSSHPassword(0, "");
        config.SetAttachedPassword(0, 0, "");
        // The list writer is tested besides the single setter above. The last member, 0, is the
        // place the entry was read from, and through it the saved key is found again.
        config.SetAttachedDatabases(0, {{"/a.db", "a", true, "", 0}});
    }
    // Compares the whole profile: after the rename is allowed for, no attribute or child may
    // differ.
    QCOMPARE(dumpElement(TestSettingsFolder::read(connectionsFile()), "Connection0"),
             dumpElement(before, "Connection0").replace("Name=p", "Name=renamed"));

    {
        TConnectionConfig config;
        // Unlike writing an empty text, this gives up the stored value on purpose. It concerns the
        // profile's own password, so the sealed count falls from 3 to 2 and the SSH and attached
        // ones stay.
        config.ClearPassword(0);
    }
    const QByteArray cleared = TestSettingsFolder::read(connectionsFile());
    QCOMPARE(cleared.count("\"sodium:"), 2);
    QVERIFY(TestSettingsFolder::rawAttributes(cleared, {"Connection0", "General"})
                .contains("Password="));

    TConnectionConfig config;
    if (lost == "service") {
        // Nothing can be sealed here: the change is refused, the stored values stay.
        QVERIFY_THROWS_EXCEPTION(EPasswordProtectionError, config.SetSSHPassword(0, "typed"));
        // The refusal does not end with the setter: saving reports the same error.
        QVERIFY_THROWS_EXCEPTION(EPasswordProtectionError, config.Flush());
    } else {
        // In the other two cases a key file can be used or created, so a typed password can be
        // sealed and read back at once.
        config.SetSSHPassword(0, "typed");
        QCOMPARE(config.GetSSHPassword(0), QStringLiteral("typed"));
    }
}

void TestConnectionConfig::unreadableAttachedKeyStaysWithItsDatabase_data()
{
    // Saved: /0.db as db0 and /1.db as db1, both encrypted. "saved N" stands for the sealed
    // key saved in place N, "typed: X" for a new key that opens as X, "" for no key.
    QTest::addColumn<QList<TAttachedDatabase>>("written");
    QTest::addColumn<QStringList>("stored");
    // The two databases swap places. The entry now first was read from place 1, so key 1 must be
    // found in place 0.
    QTest::newRow("moved") << QList<TAttachedDatabase>{{"/1.db", "db1", true, "", 1},
                                                       {"/0.db", "db0", true, "", 0}}
                           << QStringList{"saved 1", "saved 0"};
    QTest::newRow("alias edited") << QList<TAttachedDatabase>{{"/0.db", "renamed", true, "", 0},
                                                              {"/1.db", "db1", true, "", 1}}
                                  << QStringList{"saved 0", "saved 1"};
    QTest::newRow("file edited and moved")
        << QList<TAttachedDatabase>{{"/1.db", "db1", true, "", 1},
                                    {"/moved/0.db", "db0", true, "", 0}}
        << QStringList{"saved 1", "saved 0"};
    // File and alias equal those saved in place 0, but the entry names no saved place and so gets
    // no key. The last member decides, not the resemblance.
    QTest::newRow("added in a saved place")
        << QList<TAttachedDatabase>{{"/0.db", "db0", true, ""}, {"/1.db", "db1", true, "", 1}}
        << QStringList{"", "saved 1"};
    // Without encryption the key is dropped, although the entry still names place 0.
    QTest::newRow("no longer encrypted")
        << QList<TAttachedDatabase>{{"/0.db", "db0", false, "", 0}} << QStringList{""};
    // A typed key takes precedence over the saved one, even though the entry names its place.
    QTest::newRow("key typed") << QList<TAttachedDatabase>{{"/0.db", "renamed", true, "new", 0}}
                               << QStringList{"typed: new"};
}

// Written as a list, an encrypted attached database without a typed key keeps the saved key
// of the place it was read from, whatever became of its file, alias and place; a database
// added since gets nothing of the key saved where it now stands.
void TestConnectionConfig::unreadableAttachedKeyStaysWithItsDatabase()
{
    QFETCH(QList<TAttachedDatabase>, written);
    QFETCH(QStringList, stored);
    {
        TConnectionConfig config;
        config.SetCount(1);
        config.SetAttachedDatabaseCount(0, 2);
        // Gives the two databases different keys, so that the sealed values can be told apart
        // after a move.
        for (int n = 0; n < 2; ++n) {
            config.SetAttachedDatabase(0, n, QStringLiteral("/%1.db").arg(n));
            config.SetAttachedAlias(0, n, QStringLiteral("db%1").arg(n));
            config.SetAttachedEncrypted(0, n, true);
            config.SetAttachedPassword(0, n, QStringLiteral("key %1").arg(n));
        }
    }
    // The saved keys can no longer be opened, but sealing still works with the swapped key, which
    // the row with a typed key needs.
    loseKey("other key");
    // Takes the stored text of key n straight from the file, because reading it through the
    // configuration would throw. In the dump a value ends at a comma or a closing parenthesis. A
    // missing attribute gives an empty string.
    const auto storedKey = [this](int n) {
        const QString element =
            dumpElement(TestSettingsFolder::read(connectionsFile()), "Connection0");
        const QRegularExpression value(QStringLiteral("Password%1=([^,)]*)").arg(n));
        return value.match(element).captured(1);
    };
    // Taken before the list is written, as the reference for the comparisons below. The check
    // after it ensures that the expression really found sealed text; two empty strings would
    // compare equal and prove nothing.
    const QStringList saved = {storedKey(0), storedKey(1)};
    QVERIFY(PasswordProtection::IsProtected(saved[0]));
    {
        TConnectionConfig config;
        config.SetAttachedDatabases(0, written);
    }
    TConnectionConfig config;
    QCOMPARE(config.GetAttachedDatabaseCount(0), written.size());
    for (int n = 0; n < stored.size(); ++n) {
        QCOMPARE(config.GetAttachedDatabase(0, n), written[n].Database);
        QCOMPARE(config.GetAttachedAlias(0, n), written[n].Alias);
        // Decodes the expectation: "saved 1" leaves "1" after six characters, so the stored text
        // must equal saved[1]. "typed: new" leaves "new" after seven, which is compared with the
        // opened key.
        if (stored[n].startsWith("saved "))
            QCOMPARE(storedKey(n), saved[stored[n].mid(6).toInt()]);
        else if (stored[n].startsWith("typed: "))
            QCOMPARE(config.GetAttachedPassword(0, n), stored[n].mid(7));
        else
            QCOMPARE(storedKey(n), QString());
    }
    // A key of a place the list still covers that no row kept is gone from the file.
    for (int n = 0; n < std::min(saved.size(), written.size()); ++n)
        if (!stored.contains("saved " + QString::number(n)))
            QVERIFY(!TestSettingsFolder::read(connectionsFile()).contains(saved[n].toLatin1()));
}

// An export file holds the passwords in clear so that another machine can import it, and is
// only readable by its owner.
void TestConnectionConfig::exportFileHoldsPlainPasswords()
{
    {
        TConnectionConfig config;
        config.SetCount(1);
        config.SetName(0, "local");
        config.SetPassword(0, "clear-pw");
    }
    // Removes itself with its content at the end of the test, so the clear-text file does not stay
    // on disk.
    QTemporaryDir exportDir;
    const QString exportFile = exportDir.filePath("connections-export.xml");
    {
        TConnectionConfig source;
        // A file name given to the constructor selects another store. This one does not protect
        // passwords, while the default store beside it still does, so both ways of working are
        // active at once.
        TConnectionConfig target(exportFile);
        QVERIFY(!target.ProtectsPasswords());
        target.Clear();
        target.SetCount(1);
        target.SetName(0, source.GetName(0));
        // The password passes through in clear: the source opens it and the target writes it as it
        // is. Copying the stored text would tie the export to this machine's key.
        target.SetPassword(0, source.GetPassword(0));
        target.Flush();
    }
    QVERIFY(TestSettingsFolder::read(exportFile).contains("Password=\"clear-pw\""));
    QCOMPARE(fileMode(exportFile), mode_t(0600));
    // Opened again by name, as an import would do it.
    TConnectionConfig imported(exportFile);
    QCOMPARE(imported.GetPassword(0), QStringLiteral("clear-pw"));
}

// Fills four profiles that differ on purpose, so that a value left behind or mixed up after a
// deletion is noticed. connectionProfile() starts from the same four, so changes here affect its
// expected options too.
void TestConnectionConfig::addProfiles(TConnectionConfig &config)
{
    config.SetCount(4);
    // 0: PostgreSQL without SSL.
    config.SetName(0, "pg");
    config.SetProtocol(0, "postgresql");
    config.SetPort(0, 5432);
    // 1: MySQL with SSL, client certificates and a charset.
    config.SetName(1, "my");
    config.SetProtocol(1, "mysql");
    config.SetCharset(1, "latin1");
    config.SetUseSSL(1, true);
    config.SetSSLUseAuthen(1, true);
    config.SetSSLCACert(1, "/ca.pem");
    config.SetSSLClientCert(1, "/client.pem");
    config.SetSSLClientKey(1, "/client.key");
    // This cipher and the "stale" file names below occur in profile 1 alone. deleteMiddleProfile()
    // searches the raw file for them to show that nothing of the profile remains.
    config.SetSSLSpecCipher(1, "AES256");
    config.SetSSHHostName(1, "jump");
    config.SetAttachedDatabaseCount(1, 2);
    config.SetAttachedDatabase(1, 0, "/stale0.db");
    config.SetAttachedDatabase(1, 1, "/stale1.db");
    // 2: SQLite with one encrypted attached database.
    config.SetName(2, "lite");
    config.SetProtocol(2, "sqlite");
    config.SetDatabase(2, "/data/main.db");
    config.SetAttachedDatabaseCount(2, 1);
    config.SetAttachedDatabase(2, 0, "/data/other.db");
    config.SetAttachedAlias(2, 0, "other");
    config.SetAttachedEncrypted(2, 0, true);
    // Sealed when stored, so moving this profile also shows that a sealed value still opens from
    // its new place.
    config.SetAttachedPassword(2, 0, "attached-key");
    // 3: PostgreSQL with SSL mode only and a saved password.
    config.SetName(3, "pg-ssl");
    config.SetProtocol(3, "postgresql");
    config.SetUseSSL(3, true);
    config.SetSSLMode(3, "require");
    config.SetSSLRevocationList(3, "/crl.pem");
    config.SetSavePassword(3, true);
    config.SetPassword(3, "pw3");
}

// Profile 2 of 4 goes: 3 and 4 move down whole, and nothing of the old slots stays behind.
void TestConnectionConfig::deleteMiddleProfile()
{
    {
        TConnectionConfig config;
        addProfiles(config);
        config.Flush();
    }
    // The reference for all comparisons below: profiles are compared as dumps from this text, not
    // field by field.
    const QByteArray before = TestSettingsFolder::read(connectionsFile());
    {
        TConnectionConfig config;
        // Indexes count from 0, so this removes the second profile, "my".
        config.DeleteConnection(1);
        // Flushed already: the file is complete before the store is released.
        const QByteArray after = TestSettingsFolder::read(connectionsFile());
        QVERIFY(!after.isEmpty());
        QCOMPARE(dumpElement(after, "Connection0"), dumpElement(before, "Connection0"));
        // Old 2 is now 1 and old 3 is now 2. The dumps leave out the element's own name, so equal
        // text means the content moved unchanged.
        QCOMPARE(dumpElement(after, "Connection1"), dumpElement(before, "Connection2"));
        QCOMPARE(dumpElement(after, "Connection2"), dumpElement(before, "Connection3"));
        QCOMPARE(dumpElement(after, "Connection3"), QString());
        // Searches the raw bytes, so an empty element left in the last place would be found as
        // well.
        QVERIFY(!after.contains("Connection3"));
        QVERIFY(!after.contains("AES256"));
        QVERIFY(!after.contains("stale"));
    }
    TConnectionConfig config;
    QCOMPARE(config.GetCount(), 3);
    QCOMPARE(config.GetName(1), QStringLiteral("lite"));
    // The deleted profile had latin1, SSL and an SSH host in this place, and "lite" has none of
    // them. Defaults here show that the place was emptied before the next profile moved in.
    QCOMPARE(config.GetCharset(1), QString());
    QCOMPARE(config.GetUseSSL(1), false);
    QCOMPARE(config.GetSSHHostName(1), QString());
    QCOMPARE(config.GetAttachedAlias(1, 0), QStringLiteral("other"));
    QCOMPARE(config.GetAttachedPassword(1, 0), QStringLiteral("attached-key"));
    QCOMPARE(config.GetName(2), QStringLiteral("pg-ssl"));
    // The profile formerly in this place had one attached database; "pg-ssl" has none, so the old
    // entry must be gone.
    QCOMPARE(config.GetAttachedDatabaseCount(2), 0);
    QCOMPARE(config.GetPassword(2), QStringLiteral("pw3"));
    QCOMPARE(config.GetSSLMode(2), QStringLiteral("require"));
}

void TestConnectionConfig::deleteFirstAndLast()
{
    {
        TConnectionConfig config;
        addProfiles(config);
        config.Flush();
    }
    const QByteArray before = TestSettingsFolder::read(connectionsFile());
    {
        TConnectionConfig config;
        // With four profiles the valid indexes are 0 to 3. Both calls here lie just outside and
        // must leave the file as it was, byte for byte.
        config.DeleteConnection(4); // equal to Count
        config.DeleteConnection(-1);
    }
    QCOMPARE(TestSettingsFolder::read(connectionsFile()), before);

    TConnectionConfig config;
    // Deleting the last profile moves nothing; its element just disappears.
    config.DeleteConnection(3);
    QByteArray after = TestSettingsFolder::read(connectionsFile());
    QCOMPARE(config.GetCount(), 3);
    QCOMPARE(dumpElement(after, "Connection2"), dumpElement(before, "Connection2"));
    QCOMPARE(dumpElement(after, "Connection3"), QString());

    // Uses the same object again, now with three profiles, so both remaining ones move down. The
    // comparison still goes back to the text from before the first deletion.
    config.DeleteConnection(0);
    after = TestSettingsFolder::read(connectionsFile());
    QCOMPARE(config.GetCount(), 2);
    QCOMPARE(dumpElement(after, "Connection0"), dumpElement(before, "Connection1"));
    QCOMPARE(dumpElement(after, "Connection1"), dumpElement(before, "Connection2"));
    QCOMPARE(dumpElement(after, "Connection2"), QString());
}

using TOptions = QMap<QString, QString>;

// The index refers to the profiles built in connectionProfile(): 0 to 3 come from addProfiles(), 4
// to 9 are set there. The options are compared as a whole map, so a missing or an extra key fails
// too.
void TestConnectionConfig::connectionProfile_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("codepage");
    QTest::addColumn<QString>("password");
    QTest::addColumn<TOptions>("options");
    // The SSL keys are present with empty values when SSL is off; they are not left out.
    QTest::newRow("PostgreSQL without SSL")
        << 0 << int(DatabaseKind::PostgreSQL) << ""
        << "" << TOptions{{"oidasblob", "false"}, {"sslmode", ""}, {"sslrootcert", ""},
                          {"sslcrl", ""},         {"sslcert", ""}, {"sslkey", ""}};
    QTest::newRow("MySQL with client certificates") << 1 << int(DatabaseKind::MySQL) << "latin1"
                                                    << ""
                                                    << TOptions{{"compress", "true"},
                                                                {"CLIENT_MULTI_STATEMENTS", "true"},
                                                                {"MYSQL_SSL", "true"},
                                                                {"MYSQL_SSL_CA", "/ca.pem"},
                                                                {"MYSQL_SSL_CIPHER", "AES256"},
                                                                {"MYSQL_SSL_KEY", "/client.key"},
                                                                {"MYSQL_SSL_CERT", "/client.pem"}};
    // The option concerns the main database. The encrypted attached database is handed over in its
    // own list and does not turn it on.
    QTest::newRow("SQLite") << 2 << int(DatabaseKind::SQLite) << ""
                            << "" << TOptions{{"encrypted", "false"}};
    // Saved flag on: the password is given; SSL without client authentication.
    QTest::newRow("PostgreSQL with SSL")
        << 3 << int(DatabaseKind::PostgreSQL) << ""
        << "pw3" << TOptions{{"oidasblob", "false"}, {"sslmode", "require"}, {"sslrootcert", ""},
                             {"sslcrl", "/crl.pem"}, {"sslcert", ""},        {"sslkey", ""}};
    // The profile stores "nOrMaL", which comes out as empty: the word is recognised whatever its
    // case.
    QTest::newRow("Oracle") << 4 << int(DatabaseKind::Oracle) << ""
                            << ""
                            << TOptions{{"ORACLE_CONNECT_AS", ""},
                                        {"ORACLE_CONNECT_METHOD", "SID"}};
    // No connect method is set for profile 5, so the default, Service Name, appears.
    QTest::newRow("Oracle as SYSDBA")
        << 5 << int(DatabaseKind::Oracle) << ""
        << ""
        << TOptions{{"ORACLE_CONNECT_AS", "SYSDBA"}, {"ORACLE_CONNECT_METHOD", "Service Name"}};
    QTest::newRow("Firebird") << 6 << int(DatabaseKind::Firebird) << "WIN1252"
                              << ""
                              << TOptions{
                                     {"connectmethod", "1"}, {"rolename", "R1"}, {"dialect", "1"}};
    // The value follows from SetUseSSL(7, true); the SQLite row uses an option of the same name
    // with false.
    QTest::newRow("Sybase") << 7 << int(DatabaseKind::Sybase) << ""
                            << "" << TOptions{{"encrypted", "true"}};
    QTest::newRow("SQL Server") << 8 << int(DatabaseKind::SQLServer) << ""
                                << "" << TOptions{{"NTAuth", "0"}};
    // The profile does have a CA certificate, but with SSL off its path must not reach the
    // options.
    QTest::newRow("MySQL without SSL")
        << 9 << int(DatabaseKind::MySQL) << ""
        << "" << TOptions{{"compress", "true"},     {"CLIENT_MULTI_STATEMENTS", "true"},
                          {"MYSQL_SSL", "false"},   {"MYSQL_SSL_CA", ""},
                          {"MYSQL_SSL_CIPHER", ""}, {"MYSQL_SSL_KEY", ""},
                          {"MYSQL_SSL_CERT", ""}};
}

void TestConnectionConfig::connectionProfile()
{
    QFETCH(int, index);
    QFETCH(int, kind);
    QFETCH(QString, codepage);
    QFETCH(QString, password);
    // QFETCH is a macro, and the comma in QMap<QString, QString> would split its arguments, hence
    // the alias TOptions.
    QFETCH(TOptions, options);
    // Must succeed before AppConfig is used; an empty string means no error. cleanup() releases it
    // again.
    QCOMPARE(CreateAppConfig(), QString());
    AppConfig->SetClientLibrary(kind, "/opt/lib/client.so");
    TConnectionConfig config;
    addProfiles(config);
    // Has to follow addProfiles(), which sets the count to 4; the other way round the profiles
    // from 4 on would fall outside the count.
    config.SetCount(10);
    config.SetConnectAs(4, "nOrMaL");
    config.SetConnectMethod(4, "SID");
    config.SetConnectAs(5, "SYSDBA");
    config.SetCharset(6, "WIN1252");
    config.SetConnectMethodIndex(6, 1);
    config.SetRoleName(6, "R1");
    config.SetDialect(6, "1");
    config.SetUseSSL(7, true);
    config.SetNTAuth(8, 0);
    config.SetName(9, "my-plain");
    // Not saved: the text in Password is not used.
    config.SetPassword(9, "ignored");
    config.SetSSLCACert(9, "/ca.pem");

    // Built from the object still holding the changes, so this test does not depend on saving.
    const auto profile = config.GetConnectionProfile(index, kind);
    QVERIFY(profile);
    QCOMPARE(profile->Protocol, config.GetProtocol(index));
    QCOMPARE(profile->ClientCodepage, codepage);
    QCOMPARE(profile->Password, password);
    QCOMPARE(profile->Properties, options);
    QCOMPARE(profile->Database, config.GetDatabase(index));
    QCOMPARE(profile->AutoCommit, true);
    // The library comes from the application settings by server kind, not from the profile, which
    // is why it was set above for the kind under test.
    QCOMPARE(profile->LibraryLocation, QStringLiteral("/opt/lib/client.so"));
    // Attached databases are passed on for SQLite alone. The MySQL profile has two stored and must
    // still give an empty list.
    const QList<TAttachedDatabase> attached =
        kind == DatabaseKind::SQLite
            ? QList<TAttachedDatabase>{{"/data/other.db", "other", true, "attached-key"}}
            : QList<TAttachedDatabase>{};
    QCOMPARE(profile->AttachedDatabases, attached);
    // An index below 0 gives a null pointer, so callers have to check the result before using it.
    QVERIFY(!config.GetConnectionProfile(-1, kind));
}

// Provides a core application without a graphical part; none of these tests creates a window or
// widget.
QTEST_GUILESS_MAIN(TestConnectionConfig)
#include "tst_connectionconfig.moc"
