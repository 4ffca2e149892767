#include "core/connectionconfig.h"
#include "platform/passwordprotection.h"
#include "platform/secretservice.h"
#include "support/settingsfiles.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QUuid>
#include <QtTest>

#include <memory>
#include <vector>

#include <sys/stat.h>

// The key of saved passwords in a real Secret Service. The test runs under
// tests/support/with-secret-service, which starts a private D-Bus session with its own
// unlocked GNOME Keyring and names itself in QUORNELL_TEST_SECRET_SERVICE. What needs another
// session (another user, no service, a keyring locked for good) runs in a child process of
// this program (QUORNELL_SECRET_CHILD set: the child test class runs instead).

namespace
{

const QString InService = QStringLiteral("the desktop's Secret Service");

QString wrapperScript()
{
    return qEnvironmentVariable("QUORNELL_TEST_SECRET_SERVICE");
}

// The log lines (qInfo) written while it lives.
class TLogCapture
{
public:
    TLogCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &text) {
                if (type == QtInfoMsg)
                    lines().append(text);
            });
    }
    ~TLogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }
    int count(const QString &part) const { return int(lines().filter(part).size()); }

private:
    QtMessageHandler m_previous = nullptr;
};

QString readText(const QString &fileName)
{
    return QString::fromUtf8(TestSettingsFolder::read(fileName)).trimmed();
}

// The stored (sealed) text of profile 0's password.
QString storedPassword(const QString &connectionsFile)
{
    const QStringList attributes = TestSettingsFolder::rawAttributes(
        TestSettingsFolder::read(connectionsFile), {"Connection0", "General"});
    for (const QString &attribute : attributes) {
        if (attribute.startsWith("Password="))
            return attribute.mid(9);
    }
    return {};
}

void saveProfile(const QString &password)
{
    TConnectionConfig config;
    config.SetCount(1);
    config.SetName(0, "local");
    config.SetSavePassword(0, true);
    config.SetPassword(0, password);
    config.Flush();
}

// Runs one function of the child test class with Env added: in a fresh private session
// (another user's keyring), or with no session bus at all.
QString runChild(const QString &function, const QProcessEnvironment &Env, bool freshKeyring,
                 int &exitCode)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORNELL_SECRET_CHILD", "1");
    for (const QString &key : Env.keys())
        env.insert(key, Env.value(key));
    if (!freshKeyring)
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString self = QCoreApplication::applicationFilePath();
    if (freshKeyring)
        child.start(wrapperScript(), {self, function});
    else
        child.start(self, {function});
    if (!child.waitForFinished(120000))
        child.kill();
    exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return QString::fromLocal8Bit(child.readAll());
}

// Starts Count runs of this program's child function "sealAtOnce" over the settings folder
// of DataHome and lets them go at the same moment; each seals "from <n>" into the file
// DataHome/sealed-<n>. WithService: the children share this test's Secret Service, else they
// have none. Returns what failed children wrote.
QString startSealingAtOnce(const QString &dataHome, int count, bool withService)
{
    std::vector<std::unique_ptr<QProcess>> children;
    for (int n = 0; n < count; ++n) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUORNELL_SECRET_CHILD", "1");
        env.insert("QUORNELL_SECRET_DIR", dataHome);
        env.insert("QUORNELL_SECRET_NAME", QString::number(n));
        if (!withService)
            env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(), {"sealAtOnce"});
        children.push_back(std::move(child));
    }
    QDeadlineTimer ready(60000);
    for (int n = 0; n < count; ++n)
        while (!QFile::exists(QStringLiteral("%1/ready-%2").arg(dataHome).arg(n)) &&
               !ready.hasExpired())
            QThread::msleep(1);
    TestSettingsFolder::write(dataHome + "/go", "");
    QString failures;
    for (auto &child : children) {
        if (!child->waitForFinished(120000))
            child->kill();
        if (child->exitStatus() != QProcess::NormalExit || child->exitCode() != 0)
            failures += QString::fromLocal8Bit(child->readAll());
    }
    return failures;
}

mode_t fileMode(const QString &fileName)
{
    struct stat st {
    };
    return stat(QFile::encodeName(fileName).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

} // namespace

class TestSecretService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void savedPasswordReadAfterRestart();
    void oldKeyFileMovedIn_data();
    void oldKeyFileMovedIn();
    void copiedSettingsOpenNoPassword_data();
    void copiedSettingsOpenNoPassword();
    void noServiceKeepsKeyFile();
    void lockedKeyringRefused();
    void startsAtOnceShareOneKey_data();
    void startsAtOnceShareOneKey();
};

void TestSecretService::initTestCase()
{
    if (wrapperScript().isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL("No private Secret Service: run this test under "
                  "tests/support/with-secret-service");
        QSKIP("No private Secret Service: run this test under tests/support/with-secret-service");
    }
}

void TestSecretService::savedPasswordReadAfterRestart()
{
    TestSettingsFolder settings;
    TLogCapture log;
    const QString password = QStringLiteral("Pa55 wörd\"<&");
    saveProfile(password);
    QCOMPARE(log.count(InService), 1);

    // The key is in the keyring, not beside the passwords.
    QVERIFY(!QFile::exists(settings.file("secret.key")));
    const QString id = readText(settings.file("secret.id"));
    QVERIFY2(!QUuid(id).isNull(), qPrintable(id));
    QCOMPARE(fileMode(settings.file("secret.id")), mode_t(0600));
    const QString sealed = storedPassword(settings.file("connections.xml"));
    QVERIFY2(PasswordProtection::IsProtected(sealed), qPrintable(sealed));

    // A new run: a new store asks the service again, once.
    TPasswordKeyStore restarted(settings.file("secret.key"));
    QCOMPARE(restarted.Unprotect(sealed), password);
    QCOMPARE(restarted.Unprotect(sealed), password);
    QCOMPARE(restarted.KeyLocation(), InService);
    QCOMPARE(log.count(InService), 2);
    QCOMPARE(restarted.Unprotect(restarted.Protect("again")), QStringLiteral("again"));

    // Seen from outside: one item, labelled for the program.
    QProcess tool;
    tool.start("secret-tool",
               {"search", "--all", "xdg:schema", "org.quornell.PasswordKey", "id", id});
    QVERIFY(tool.waitForFinished());
    const QString found = QString::fromUtf8(tool.readAllStandardOutput());
    QCOMPARE(found.count("label = Quornell: key of saved passwords"), 1);
}

void TestSecretService::oldKeyFileMovedIn_data()
{
    QTest::addColumn<QString>("leftBehind"); // what a move that stopped short left
    QTest::addColumn<bool>("fileRemoved");
    QTest::newRow("key file only") << "" << true;
    QTest::newRow("move stopped before the file was removed") << "same key" << true;
    // Not the key in the service: never removed, it may be the only copy of that key.
    QTest::newRow("another key file beside the moved key") << "other key" << false;
}

void TestSecretService::oldKeyFileMovedIn()
{
    QFETCH(QString, leftBehind);
    QFETCH(bool, fileRemoved);
    QTemporaryDir dir;
    const QString keyFile = dir.filePath("secret.key");
    const QString sealed = PasswordProtection::Protect("old pw", keyFile);
    const QByteArray oldKey = TestSettingsFolder::read(keyFile);
    QCOMPARE(oldKey.size(), 32);
    QByteArray remaining = oldKey;
    if (!leftBehind.isEmpty()) {
        {
            TPasswordKeyStore first(keyFile);
            QCOMPARE(first.Unprotect(sealed), QStringLiteral("old pw"));
        }
        QVERIFY(!QFile::exists(keyFile));
        if (leftBehind == "other key")
            remaining = QByteArray(32, 'x');
        TestSettingsFolder::write(keyFile, remaining);
    }
    {
        TLogCapture log;
        TPasswordKeyStore store(keyFile);
        QCOMPARE(store.Unprotect(sealed), QStringLiteral("old pw"));
        QCOMPARE(store.KeyLocation(), InService);
        QCOMPARE(log.count(InService), 1);
    }
    QCOMPARE(QFile::exists(keyFile), !fileRemoved);
    if (!fileRemoved)
        QCOMPARE(TestSettingsFolder::read(keyFile), remaining);

    // The service holds the old key under the item that secret.id names.
    const QString id = readText(dir.filePath("secret.id"));
    const TSecretService::TLookup item = TSecretService().Lookup(id);
    QCOMPARE(int(item.State), int(TSecretService::TState::Found));
    QCOMPARE(QByteArray::fromBase64(item.Secret), oldKey);
    TPasswordKeyStore restarted(keyFile);
    QCOMPARE(restarted.Unprotect(sealed), QStringLiteral("old pw"));
}

void TestSecretService::copiedSettingsOpenNoPassword_data()
{
    QTest::addColumn<bool>("otherKeyring");
    QTest::addColumn<QString>("why");
    QTest::newRow("another user's keyring")
        << true << "its key is not in this user's Secret Service";
    QTest::newRow("no Secret Service")
        << false << "kept in the desktop's Secret Service, which cannot be reached";
}

// The settings folder copied elsewhere carries no key: no password opens, the error says why
// and nothing in the copy changes (no key file appears).
void TestSecretService::copiedSettingsOpenNoPassword()
{
    QFETCH(bool, otherKeyring);
    QFETCH(QString, why);
    TestSettingsFolder settings;
    saveProfile("secret");
    QTemporaryDir other;
    const QString copy = other.path() + "/quornell/settings/";
    QVERIFY(QDir().mkpath(copy));
    for (const char *name : {"connections.xml", "secret.id"})
        QVERIFY(QFile::copy(settings.file(name), copy + name));
    const QByteArray before = TestSettingsFolder::read(copy + "connections.xml");

    QProcessEnvironment env;
    env.insert("QUORNELL_SECRET_DIR", other.path());
    env.insert("QUORNELL_SECRET_WHY", why);
    int exitCode = 0;
    const QString output = runChild("copiedSettings", env, otherKeyring, exitCode);
    QVERIFY2(exitCode == 0, qPrintable(output));
    QCOMPARE(TestSettingsFolder::read(copy + "connections.xml"), before);
    QCOMPARE(readText(copy + "secret.id"), readText(settings.file("secret.id")));
    QVERIFY(!QFile::exists(copy + "secret.key"));
}

// Where no Secret Service runs, the key file holds the key as before, and the log says so.
void TestSecretService::noServiceKeepsKeyFile()
{
    QTemporaryDir data;
    QProcessEnvironment env;
    env.insert("QUORNELL_SECRET_DIR", data.path());
    int exitCode = 0;
    const QString output = runChild("noService", env, false, exitCode);
    QVERIFY2(exitCode == 0, qPrintable(output));
    const QString folder = data.path() + "/quornell/settings/";
    QCOMPARE(QFileInfo(folder + "secret.key").size(), 32);
    QCOMPARE(fileMode(folder + "secret.key"), mode_t(0600));
    QVERIFY(!QFile::exists(folder + "secret.id"));
}

// A keyring locked for good needs its own session.
void TestSecretService::lockedKeyringRefused()
{
    QTemporaryDir data;
    QProcessEnvironment env;
    env.insert("QUORNELL_SECRET_DIR", data.path());
    int exitCode = 0;
    const QString output = runChild("lockedKeyring", env, true, exitCode);
    QVERIFY2(exitCode == 0, qPrintable(output));
}

void TestSecretService::startsAtOnceShareOneKey_data()
{
    QTest::addColumn<bool>("withService");
    QTest::addColumn<bool>("itemRemoved"); // secret.id names an item no longer in the keyring
    QTest::newRow("first start") << true << false;
    QTest::newRow("key removed from the keyring") << true << true;
    QTest::newRow("no Secret Service: key file") << false << false;
}

// Runs of the program that start at once make one key: whatever each of them sealed, a later
// run opens.
void TestSecretService::startsAtOnceShareOneKey()
{
    QFETCH(bool, withService);
    QFETCH(bool, itemRemoved);
    const int runs = 3;
    QTemporaryDir data;
    const QString folder = data.path() + "/quornell/settings/";
    QVERIFY(QDir().mkpath(folder));
    if (itemRemoved)
        TestSettingsFolder::write(folder + "secret.id",
                                  QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
    const QString failures = startSealingAtOnce(data.path(), runs, withService);
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
    TPasswordKeyStore later(folder + "secret.key");
    for (int n = 0; n < runs; ++n) {
        const QString sealed = readText(data.filePath(QStringLiteral("sealed-%1").arg(n)));
        QVERIFY2(PasswordProtection::IsProtected(sealed), qPrintable(sealed));
        QCOMPARE(later.Unprotect(sealed), QStringLiteral("from %1").arg(n));
    }
}

// ---- run in a child process ------------------------------------------------------------------

class TestSecretServiceChild : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void copiedSettings();
    void noService();
    void lockedKeyring();
    void sealAtOnce();
};

// The wrapper script gives the keyring's home as XDG_DATA_HOME: a child sets the test's.
static void useSettingsOf(const QString &dataHome)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
}

void TestSecretServiceChild::copiedSettings()
{
    useSettingsOf(qEnvironmentVariable("QUORNELL_SECRET_DIR"));
    TConnectionConfig config;
    QCOMPARE(config.GetName(0), QStringLiteral("local"));
    try {
        config.GetPassword(0);
        QFAIL("The password opened");
    } catch (const EPasswordProtectionError &e) {
        QVERIFY2(e.message().contains(qEnvironmentVariable("QUORNELL_SECRET_WHY")),
                 qPrintable(e.message()));
    }
}

void TestSecretServiceChild::noService()
{
    useSettingsOf(qEnvironmentVariable("QUORNELL_SECRET_DIR"));
    TLogCapture log;
    saveProfile("headless");
    TConnectionConfig config;
    QCOMPARE(config.GetPassword(0), QStringLiteral("headless"));
    QCOMPARE(log.count("The key of saved passwords is kept in the key file"), 1);
    QCOMPARE(log.count("no Secret Service runs in this session"), 1);
}

void TestSecretServiceChild::lockedKeyring()
{
    const QString data = qEnvironmentVariable("QUORNELL_SECRET_DIR");
    const QString settings = data + "/a/quornell/settings/";
    useSettingsOf(data + "/a");
    saveProfile("before the lock");
    // A second settings folder of the same user (the same item) that this run has not read,
    // an old key file not moved yet, and a folder with no key at all.
    const QString copy = data + "/b/quornell/settings/";
    QVERIFY(QDir().mkpath(copy));
    for (const char *name : {"connections.xml", "secret.id"})
        QVERIFY(QFile::copy(settings + name, copy + name));
    const QString oldKeyFile = data + "/old.key";
    const QString oldSealed = PasswordProtection::Protect("old", oldKeyFile);
    const QByteArray oldKey = TestSettingsFolder::read(oldKeyFile);

    QProcess lock;
    lock.start("dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.secrets",
                             "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.Lock",
                             "array:objpath:/org/freedesktop/secrets/collection/login"});
    QVERIFY(lock.waitForFinished());
    QCOMPARE(lock.exitCode(), 0);

    // Reading and saving are refused with the reason; the profile change is not written.
    useSettingsOf(data + "/b");
    const QByteArray before = TestSettingsFolder::read(copy + "connections.xml");
    {
        TConnectionConfig config;
        QVERIFY_THROWS_EXCEPTION(ESecretServiceError, config.GetPassword(0));
        try {
            config.GetPassword(0);
        } catch (const ESecretServiceError &e) {
            QVERIFY2(e.message().contains("is locked. Unlock it and try again."),
                     qPrintable(e.message()));
        }
        config.SetName(0, "renamed");
        QVERIFY_THROWS_EXCEPTION(ESecretServiceError, config.SetPassword(0, "new"));
        QVERIFY_THROWS_EXCEPTION(EPasswordProtectionError, config.Flush());
    }
    QCOMPARE(TestSettingsFolder::read(copy + "connections.xml"), before);
    QCOMPARE(QDir(copy).entryList(QDir::Files), QStringList({"connections.xml", "secret.id"}));

    // An old key file still opens its passwords and stays until the move can be made.
    {
        TLogCapture log;
        TPasswordKeyStore store(oldKeyFile);
        QCOMPARE(store.Unprotect(oldSealed), QStringLiteral("old"));
        QCOMPARE(log.count("moving it into the desktop's Secret Service failed"), 1);
    }
    QCOMPARE(TestSettingsFolder::read(oldKeyFile), oldKey);
    QVERIFY(!QFile::exists(data + "/secret.id"));

    // No key yet: the refused service is an error, never a new key file.
    const QString emptyFolder = data + "/c/";
    QVERIFY(QDir().mkpath(emptyFolder));
    TPasswordKeyStore fresh(emptyFolder + "secret.key");
    QVERIFY_THROWS_EXCEPTION(ESecretServiceError, fresh.Protect("x"));
    QCOMPARE(QDir(emptyFolder).entryList(QDir::Files), QStringList());
}

// Waits at the gate with the other runs, then seals one password in a store of its own.
void TestSecretServiceChild::sealAtOnce()
{
    const QString gate = qEnvironmentVariable("QUORNELL_SECRET_DIR");
    const QString name = qEnvironmentVariable("QUORNELL_SECRET_NAME");
    useSettingsOf(gate);
    TestSettingsFolder::write(gate + "/ready-" + name, "");
    QDeadlineTimer open(60000);
    while (!QFile::exists(gate + "/go") && !open.hasExpired())
        QThread::usleep(200);
    TPasswordKeyStore store(gate + "/quornell/settings/secret.key");
    const QString sealed = store.Protect("from " + name);
    TestSettingsFolder::write(gate + "/sealed-" + name, sealed.toLatin1());
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("QUORNELL_SECRET_CHILD")) {
        TestSecretServiceChild child;
        return QTest::qExec(&child, argc, argv);
    }
    TestSecretService test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_secretservice.moc"
