/*
 * Checks the Oracle driver without a server: helper functions are run over tables of inputs, and
 * cursors are read through replaced client calls. Those calls share one global state, Fake. The
 * helper openFake resets it, opens a connection on the replaced calls and empties the log, so a
 * test must plan a failure after calling it. A statement passes through prepare, define, execute
 * and fetch, with its state kept behind the statement handle. The tests then compare the order of
 * the log and the number of live statements with what the driver should leave.
 */
#include "platform/access/clientlibrary.h"
#include "platform/access/dbconnection.h"
#include "platform/access/driver.h"
#include "platform/access/oracle/ociapi.h"
#include "platform/access/oracle/oracleconnection.h"
#include "platform/access/oracle/oracletypes.h"
#include "platform/access/scripted/scripteddriver.h"
#include "support/cursorchecks.h"
#include "support/openfailure.h"

#include <QtTest>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

using namespace Access;
using namespace CursorChecks;

namespace
{
using namespace Access::Oci;

// A stand-in for the Oracle Call Interface: "SELECT ... numbers" gives `rows` rows of two
// text columns ("<n>", "row <n>"); any other SELECT one row; anything else one row affected.
// A fetch can fail at a row, or wait at a row until OCIBreak. The log keeps what reached the
// "server": statements run, the end of a query's rows, commits, rollbacks, breaks, resets.
struct FakeOci {
    // Where the driver wants one column of a fetched row written. The memory belongs to the driver
    // and must stay valid until its last fetch.
    struct Define {
        char *value = nullptr;
        sb4 size = 0;
        sb2 *indicator = nullptr;
        ub2 *length = nullptr;
    };
    // The state behind one statement handle. The driver sees only an opaque OCIStmt pointer, which
    // the calls below cast back to this type.
    struct Statement {
        QByteArray sql;
        // Two entries, to match the column count that fakeAttrGet reports.
        std::vector<Define> defines = std::vector<Define>(2);
        // The number of the next row to deliver, counted from 0. It moves on only when a row has
        // been delivered.
        qint64 next = 0;
    };

    // A blocked fetch occupies its own thread, so the break has to come from another one; this
    // lock guards what the two share.
    std::mutex lock;
    std::condition_variable changed;
    qint64 rows = 0;
    // Row number at which a fetch fails. Rows count from 0, so -1 matches none.
    qint64 failAt = -1;
    // Row number at which a fetch waits. It is cleared after the wait, so the same row is
    // delivered by a later fetch.
    qint64 blockAt = -1;
    // True while a fetch is held, so that another thread can tell when there is something to
    // break.
    bool waiting = false;
    // Records the break itself, since a wake-up alone proves nothing. A break that arrives while
    // no fetch waits stays recorded and would end the next blocked fetch at once.
    bool broken = false;
    sb4 error = 0;
    QStringList log;
    // Statement handles allocated and not yet freed. It is not part of reset, because it counts
    // objects that really exist, so a leak in one test also shows in later ones.
    int liveStatements = 0;

    void reset(qint64 rowCount)
    {
        std::lock_guard guard(lock);
        rows = rowCount;
        failAt = blockAt = -1;
        waiting = broken = false;
        error = 0;
        log.clear();
    }
    // Empties the log as it returns it, so each check sees only what happened since the one
    // before.
    QStringList takeLog()
    {
        std::lock_guard guard(lock);
        return std::exchange(log, {});
    }
    // Takes the lock itself, and std::mutex is not recursive. Code that already holds the lock, as
    // in fakeStmtFetch and fakeBreak, must append to the log directly.
    void note(const QString &entry)
    {
        std::lock_guard guard(lock);
        log << entry;
    }
};
FakeOci Fake;
// Its address serves as the non-null handle for everything that needs no state of its own.
char Dummy;
// These strings double as column handles: fakeParamGet hands out their addresses and fakeAttrGet
// reads the name back from there.
const char *const ColumnNames[] = {"N", "NAME"};

sword fakeEnvCreate(OCIEnv **env, ub4, void *, void *, void *, void *, size_t, void **, ub2, ub2)
{
    *env = reinterpret_cast<OCIEnv *>(&Dummy);
    return SUCCESS;
}
sword fakeHandleAlloc(const void *, void **handle, ub4 type, size_t, void **)
{
    // Only statements carry state and are counted; other handle types all share the address of
    // Dummy.
    if (type == HTYPE_STMT) {
        *handle = new FakeOci::Statement;
        std::lock_guard guard(Fake.lock);
        ++Fake.liveStatements;
    } else {
        *handle = &Dummy;
    }
    return SUCCESS;
}
sword fakeHandleFree(void *handle, ub4 type)
{
    // The type decides whether there is anything to delete. Dummy is a global, so deleting any
    // other handle would be wrong.
    if (type == HTYPE_STMT) {
        delete static_cast<FakeOci::Statement *>(handle);
        std::lock_guard guard(Fake.lock);
        --Fake.liveStatements;
    }
    return SUCCESS;
}
sword fakeDescriptorAlloc(const void *, void **d, ub4, size_t, void **)
{
    *d = &Dummy;
    return SUCCESS;
}
sword fakeDescriptorFree(void *, ub4)
{
    return SUCCESS;
}
sword fakeServerAttach(OCIServer *, OCIError *, const OraText *, sb4, ub4)
{
    return SUCCESS;
}
sword fakeServerDetach(OCIServer *, OCIError *, ub4)
{
    return SUCCESS;
}
sword fakeAttrSet(void *, ub4, void *, ub4, ub4, OCIError *)
{
    return SUCCESS;
}
// Serves two kinds of handle, statements and column descriptions. Each answer is written in the
// width the attribute has in OCI, ub2 or ub4, because the caller's variable is only that large.
sword fakeAttrGet(const void *handle, ub4 handleType, void *value, ub4 *size, ub4 attr, OCIError *)
{
    if (handleType == HTYPE_STMT) {
        const auto *stmt = static_cast<const FakeOci::Statement *>(handle);
        // A query is recognised by an upper-case SELECT at the very start, so test statements must
        // be written that way. The fixed row count of 1 is what makes an UPDATE report one
        // affected row.
        if (attr == ATTR_STMT_TYPE)
            *static_cast<ub2 *>(value) = stmt->sql.startsWith("SELECT") ? STMT_SELECT : 4;
        else if (attr == ATTR_PARAM_COUNT)
            *static_cast<ub4 *>(value) = 2;
        else if (attr == ATTR_ROW_COUNT)
            *static_cast<ub4 *>(value) = 1;
        return SUCCESS;
    }
    // Column descriptions: the handle is the column's name.
    const char *name = static_cast<const char *>(handle);
    switch (attr) {
    case ATTR_DATA_TYPE:
        *static_cast<ub2 *>(value) = SQLT_CHR;
        break;
    case ATTR_DATA_SIZE:
        *static_cast<ub2 *>(value) = 40;
        break;
    // Gives out a pointer to the static name and its length; nothing is copied.
    case ATTR_NAME:
        *static_cast<const char **>(value) = name;
        *size = ub4(std::strlen(name));
        break;
    default:
        break; // the caller's zeroes stand
    }
    return SUCCESS;
}
sword fakeSessionBegin(OCISvcCtx *, OCIError *, OCISession *, ub4, ub4)
{
    return SUCCESS;
}
sword fakeSessionEnd(OCISvcCtx *, OCIError *, OCISession *, ub4)
{
    return SUCCESS;
}
// Builds the message from the stored code. The number is not padded, so 1722 reads "ORA-1722: fake
// failure", the form cursorFailures looks for.
sword fakeErrorGet(void *, ub4, OraText *, sb4 *code, OraText *buffer, ub4 size, ub4)
{
    std::lock_guard guard(Fake.lock);
    *code = Fake.error;
    const QByteArray text =
        Fake.error == 1013 ? QByteArray("ORA-01013: user requested cancel of current operation")
                           : "ORA-" + QByteArray::number(Fake.error) + ": fake failure";
    // Cuts the message to the caller's buffer and always ends it with a NUL.
    qstrncpy(reinterpret_cast<char *>(buffer), text.constData(), size);
    return SUCCESS;
}
sword fakeStmtPrepare(OCIStmt *stmt, OCIError *, const OraText *text, ub4 length, ub4, ub4)
{
    // Copies the text by its length, so the statement does not depend on the caller's buffer
    // afterwards.
    reinterpret_cast<FakeOci::Statement *>(stmt)->sql =
        QByteArray(reinterpret_cast<const char *>(text), length);
    return SUCCESS;
}
sword fakeStmtExecute(OCISvcCtx *, OCIStmt *stmt, OCIError *, ub4, ub4, const OCISnapshot *,
                      OCISnapshot *, ub4 mode)
{
    const auto *s = reinterpret_cast<FakeOci::Statement *>(stmt);
    Fake.note(QString::fromUtf8(s->sql));
    // A SELECT is left out here because its commit has to come from the driver, after the last
    // row; logging one now would hide a driver that forgets it.
    if (mode == COMMIT_ON_SUCCESS && !s->sql.startsWith("SELECT"))
        Fake.note(QStringLiteral("commit"));
    return SUCCESS;
}
// Delivers one row per call. The planned failure is tested first, then the wait, then the end of
// the rows. With failAt at 250, rows 0 to 249 arrive and the next call fails.
sword fakeStmtFetch(OCIStmt *stmt, OCIError *, ub4, ub2, sb4, ub4)
{
    auto *s = reinterpret_cast<FakeOci::Statement *>(stmt);
    std::unique_lock guard(Fake.lock);
    // The row count applies only to statements that contain "numbers"; other queries end after one
    // row.
    const qint64 total = s->sql.contains("numbers") ? Fake.rows : 1;
    const qint64 row = s->next;
    // The position stays where it is, so the fetch would fail again until failAt is changed.
    if (row == Fake.failAt) {
        Fake.error = 1722;
        return ERROR;
    }
    if (row == Fake.blockAt) {
        Fake.waiting = true;
        Fake.changed.notify_all();
        // Waiting releases the lock, which lets fakeBreak in. The limit of 30 seconds keeps a
        // missing break from hanging the run; after it the row is delivered as usual.
        Fake.changed.wait_for(guard, std::chrono::seconds(30), [] { return Fake.broken; });
        Fake.waiting = false;
        Fake.blockAt = -1;
        // The break is used up here, so it ends one fetch only and the next statement runs
        // undisturbed.
        if (Fake.broken) {
            Fake.broken = false;
            Fake.error = 1013;
            return ERROR;
        }
    }
    // Every fetch past the last row logs another end entry, so a driver that asks again after the
    // end shows up in the log. With no rows at all, the first fetch lands here.
    if (row >= total) {
        Fake.log << QStringLiteral("end ") + QString::fromUtf8(s->sql);
        return NO_DATA;
    }
    const QByteArray cells[] = {QByteArray::number(row), "row " + QByteArray::number(row)};
    for (int i = 0; i < 2; ++i) {
        const FakeOci::Define &d = s->defines[i];
        // No NUL is written after the text; the driver has to take the length from the separate
        // variable.
        std::memcpy(d.value, cells[i].constData(), size_t(cells[i].size()));
        *d.length = ub2(cells[i].size());
        *d.indicator = 0;
    }
    ++s->next;
    return SUCCESS;
}
// OCI counts columns from 1, so position 1 is ColumnNames[0]. The const is cast away only to fit
// the signature; the name is just read.
sword fakeParamGet(const void *, ub4, OCIError *, void **param, ub4 position)
{
    *param = const_cast<char *>(ColumnNames[position - 1]);
    return SUCCESS;
}
sword fakeDefine(OCIStmt *stmt, OCIDefine **, OCIError *, ub4 position, void *value, sb4 size, ub2,
                 void *indicator, ub2 *length, ub2 *, ub4)
{
    // Stores the addresses, not the contents, because each later fetch writes through them.
    reinterpret_cast<FakeOci::Statement *>(stmt)->defines[position - 1] = {
        static_cast<char *>(value), size, static_cast<sb2 *>(indicator), length};
    return SUCCESS;
}
sword fakeBind(OCIStmt *, OCIBind **, OCIError *, const OraText *, sb4, void *, sb4, ub2, void *,
               ub2 *, ub2 *, ub4, ub4 *, ub4)
{
    return SUCCESS;
}
sword fakeCommit(OCISvcCtx *, OCIError *, ub4)
{
    Fake.note(QStringLiteral("commit"));
    return SUCCESS;
}
sword fakeRollback(OCISvcCtx *, OCIError *, ub4)
{
    Fake.note(QStringLiteral("rollback"));
    return SUCCESS;
}
// The major release sits in the top byte of the packed number, hence 19 shifted by 24 bits.
sword fakeRelease(void *, OCIError *, OraText *buffer, ub4 size, ub1, ub4 *version)
{
    qstrncpy(reinterpret_cast<char *>(buffer), "Fake Oracle 19", size);
    *version = 19u << 24;
    return SUCCESS;
}
// Sets the flag under the lock before waking the fetch, so the waiting side finds it when it tests
// its condition.
sword fakeBreak(void *, OCIError *)
{
    std::lock_guard guard(Fake.lock);
    Fake.log << QStringLiteral("break");
    Fake.broken = true;
    Fake.changed.notify_all();
    return SUCCESS;
}
sword fakeReset(void *, OCIError *)
{
    Fake.note(QStringLiteral("reset"));
    return SUCCESS;
}

const Api &fakeApi()
{
    // Built once and kept until the program ends, so connections can refer to it for as long as
    // they live.
    static const Api api = [] {
        // The braces zero the table first, so an entry that is not assigned below is null and not
        // garbage.
        Api a{};
        a.fileName = QStringLiteral("fake OCI");
        a.EnvNlsCreate = fakeEnvCreate;
        a.HandleAlloc = fakeHandleAlloc;
        a.HandleFree = fakeHandleFree;
        a.DescriptorAlloc = fakeDescriptorAlloc;
        a.DescriptorFree = fakeDescriptorFree;
        a.ServerAttach = fakeServerAttach;
        a.ServerDetach = fakeServerDetach;
        a.AttrSet = fakeAttrSet;
        a.AttrGet = fakeAttrGet;
        a.SessionBegin = fakeSessionBegin;
        a.SessionEnd = fakeSessionEnd;
        a.ErrorGet = fakeErrorGet;
        a.StmtPrepare = fakeStmtPrepare;
        a.StmtExecute = fakeStmtExecute;
        a.StmtFetch2 = fakeStmtFetch;
        a.ParamGet = fakeParamGet;
        a.DefineByPos = fakeDefine;
        a.BindByName = fakeBind;
        a.TransCommit = fakeCommit;
        a.TransRollback = fakeRollback;
        a.ServerRelease = fakeRelease;
        a.Break = fakeBreak;
        a.Reset = fakeReset;
        return a;
    }();
    return api;
}

// Opens a driver connection on the replaced calls. The reset clears failAt and blockAt, so tests
// set those after this call.
std::unique_ptr<OracleConnection> openFake(qint64 rows, bool autoCommit = true)
{
    Fake.reset(rows);
    auto c = std::make_unique<OracleConnection>(fakeApi());
    ConnectionParams p;
    p.protocol = QStringLiteral("oracle");
    p.autoCommit = autoCommit;
    c->open(p);
    // Drops whatever opening the session logged, so the tests compare only their own entries.
    Fake.takeLog();
    return c;
}
} // namespace

// No Oracle client library or server is on this machine: these tests cover the session
// settings, the connect descriptor, the value decoding and the missing-library error, and
// read results through a stand-in for the client library's calls.
class TestOracleDriver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void missingLibrary();
    void connectAs_data();
    void connectAs();
    void connectMethod_data();
    void connectMethod();
    void connectString_data();
    void connectString();
    void numberText_data();
    void numberText();
    void dateText_data();
    void dateText();
    void fieldTypes();
    void literals();
    void boundBlobs();
    void cursorBatches_data();
    void cursorBatches();
    void cursorSettles_data();
    void cursorSettles();
    void cursorFailures();
    void stopEndsBlockedFetch();
};

void TestOracleDriver::missingLibrary()
{
    // Two cases: no location given, where the default library name is searched, and a path that
    // does not exist.
    for (const QString &location : {QString(), QStringLiteral("/nowhere/libclntsh.so.19.1")}) {
        if (location.isEmpty()) {
            try {
                // Tries the default name first. If it loads, the missing-library error cannot be
                // produced on this machine and the test is skipped.
                ClientLibrary::load(QString(), {QStringLiteral("libclntsh.so")});
                QSKIP("an Oracle client library is installed here");
            } catch (const EDatabaseError &) {
            }
        }
        ConnectionParams p;
        p.protocol = QStringLiteral("oracle");
        p.host = QStringLiteral("127.0.0.1");
        p.database = QStringLiteral("ORCL");
        p.libraryLocation = location;
        auto c = CreateDriverConnection(p.protocol);
        VerifyMissingLibrary(*c, p, location.isEmpty() ? QStringLiteral("libclntsh.so") : location);
        // After the failed open, running a statement must raise a database error and not call into
        // a library that was never loaded.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, c->execute(QStringLiteral("SELECT 1 FROM DUAL")));
    }
}

void TestOracleDriver::connectAs_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("mode");
    // Surrounding blanks and letter case must not matter. A word the driver does not know gives 0,
    // the same as NORMAL.
    QTest::newRow("sysdba with blanks") << "  sysdba " << 2;
    QTest::newRow("sysoper") << "SYSOPER" << 4;
    QTest::newRow("migrate") << "Migrate" << 1;
    QTest::newRow("normal") << "NORMAL" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("unknown") << "sysasm" << 0;
}

void TestOracleDriver::connectAs()
{
    QFETCH(QString, option);
    // QTEST compares with the named column of the current row, so the function's result must have
    // that column's type.
    QTEST(OracleConnectAsMode(option), "mode");
}

void TestOracleDriver::connectMethod_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("method");
    // 1 stands for a SID, 2 for a TNS alias and 0 for a service name, which is also the fallback
    // for an empty or unknown option.
    QTest::newRow("sid") << "SID" << 1;
    QTest::newRow("service name") << " Service Name " << 0;
    QTest::newRow("tns") << "tns" << 2;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("unknown") << "ldap" << 0;
}

void TestOracleDriver::connectMethod()
{
    QFETCH(QString, option);
    QTEST(OracleConnectMethod(option), "method");
}

void TestOracleDriver::connectString_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("expected");
    QTest::newRow("sid") << "SID" << 1521 << "ORCL"
                         << "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=db1)(PORT=1521))"
                            "(CONNECT_DATA=(SID=ORCL))(FAILOVER_MODE=(TYPE=select)(METHOD=basic)"
                            "(RETRIES=3)(DELAY=1)))";
    // Port 0 means that none was given, and 1521 is expected in its place.
    QTest::newRow("service name, port 0") << "Service Name" << 0 << "orclpdb"
                                          << "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=db1)"
                                             "(PORT=1521))(CONNECT_DATA=(SERVICE_NAME=orclpdb))"
                                             "(FAILOVER_MODE=(TYPE=select)(METHOD=basic)"
                                             "(RETRIES=3)(DELAY=1)))";
    // An alias is passed through as it stands; the host and the port do not appear in the result.
    QTest::newRow("tns alias") << "tns" << 1600 << "PROD_ALIAS"
                               << "PROD_ALIAS";
    const QString descriptor = QStringLiteral(
        "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=h)(PORT=1))(CONNECT_DATA=(SID=X)))");
    // The method alone decides the form: a full descriptor given as the database is not recognised
    // under SID but set in as if it were the SID's name.
    QTest::newRow("descriptor with sid method") << "SID" << 1600 << descriptor
                                                << "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)"
                                                   "(HOST=db1)(PORT=1600))(CONNECT_DATA=(SID=" +
                                                       descriptor +
                                                       "))(FAILOVER_MODE=(TYPE=select)"
                                                       "(METHOD=basic)(RETRIES=3)(DELAY=1)))";
}

void TestOracleDriver::connectString()
{
    QFETCH(QString, method);
    QFETCH(int, port);
    QFETCH(QString, database);
    ConnectionParams p;
    p.host = QStringLiteral("db1");
    p.port = port;
    p.database = database;
    p.properties[QStringLiteral("ORACLE_CONNECT_METHOD")] = method;
    const OracleSessionSettings s = OracleSession(p);
    QTEST(s.connectString, "expected");
}

// The bytes are Oracle's NUMBER format: a first byte with sign and exponent, then base-100 digits
// stored plus 1. For c2 02 18 2e the exponent is 194 - 193 = 1 and the digits are 1, 23 and 45, so
// the value is 1 * 100 + 23 + 0.45 = 123.45.
void TestOracleDriver::numberText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("minScale");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("zero") << QByteArray("\x80", 1) << 0 << QByteArray("0");
    // The scale is a minimum number of decimals, so zeros are added up to it.
    QTest::newRow("zero scale 2") << QByteArray("\x80", 1) << 2 << QByteArray("0.00");
    QTest::newRow("one") << QByteArray("\xc1\x02", 2) << 0 << QByteArray("1");
    QTest::newRow("hundred") << QByteArray("\xc2\x02", 2) << 0 << QByteArray("100");
    // An exponent of 192 - 193 = -1 puts the digit 51 - 1 = 50 behind the point: 50 / 100 is 0.5.
    QTest::newRow("half") << QByteArray("\xc0\x33", 2) << 0 << QByteArray("0.5");
    QTest::newRow("minus one") << QByteArray("\x3e\x64\x66", 3) << 0 << QByteArray("-1");
    QTest::newRow("123.45") << QByteArray("\xc2\x02\x18\x2e", 4) << 0 << QByteArray("123.45");
    // Negative numbers are stored inverted: the exponent is 62 - 61 = 1, each digit is 101 minus
    // its byte (101, 78 and 56 give 1, 23 and 45), and 102 closes the number.
    QTest::newRow("-123.45") << QByteArray("\x3d\x64\x4e\x38\x66", 5) << 0 << QByteArray("-123.45");
    QTest::newRow("ten thousandth") << QByteArray("\xbf\x02", 2) << 0 << QByteArray("0.0001");
    // The exponent is 203 - 193 = 10, and 100^10 is 1e20; the missing digits must be written as
    // zeros, not as an exponent.
    QTest::newRow("1e20") << QByteArray("\xcb\x02", 2) << 0 << QByteArray("100000000000000000000");
    QTest::newRow("12.5 scale 2") << QByteArray("\xc1\x0d\x33", 3) << 2 << QByteArray("12.50");
    QTest::newRow("-0.05") << QByteArray("\x3f\x60\x66", 3) << 0 << QByteArray("-0.05");
    QTest::newRow("+inf") << QByteArray("\xff\x65", 2) << 0 << QByteArray("inf");
    // The value is a single zero byte, so the length has to be given explicitly here and in the
    // call.
    QTest::newRow("-inf") << QByteArray("\x00", 1) << 0 << QByteArray("-inf");
}

void TestOracleDriver::numberText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, minScale);
    QTEST(OracleNumberText(reinterpret_cast<const unsigned char *>(bytes.constData()),
                           int(bytes.size()), minScale),
          "text");
}

// A DATE is seven bytes: century and year plus 100, month and day as they are, then hour, minute
// and second plus 1. So 78 7c gives 20 and 24, 02 1d is 29 February, and 0e 2e 08 gives 13:45:07.
void TestOracleDriver::dateText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("leap day") << QByteArray("\x78\x7c\x02\x1d\x0e\x2e\x08", 7)
                              << QByteArray("2024-02-29 13:45:07");
    QTest::newRow("year 1") << QByteArray("\x64\x65\x01\x01\x01\x01\x01", 7)
                            << QByteArray("0001-01-01 00:00:00");
}

void TestOracleDriver::dateText()
{
    QFETCH(QByteArray, bytes);
    // No length is passed, so the function relies on getting all seven bytes.
    QTEST(OracleDateText(reinterpret_cast<const unsigned char *>(bytes.constData())), "text");
}

void TestOracleDriver::fieldTypes()
{
    constexpr int number = 2, varchar2 = 1, clob = 112, nationalForm = 2;
    // Nine digits always fit 32 bits and eighteen fit 64 bits; a number with decimals goes to the
    // exact decimal type instead.
    QCOMPARE(OracleFieldType(number, 9, 0, 0), ftInteger);
    QCOMPARE(OracleFieldType(number, 18, 0, 0), ftLargeint);
    QCOMPARE(OracleFieldType(number, 10, 2, 0), ftFMTBcd);
    QCOMPARE(OracleFieldType(number, 0, -127, 0), ftFMTBcd);  // NUMBER without precision
    QCOMPARE(OracleFieldType(number, 126, -127, 0), ftFloat); // FLOAT
    QCOMPARE(OracleFieldType(varchar2, 0, 0, nationalForm), ftWideString);
    QCOMPARE(OracleFieldType(clob, 0, 0, nationalForm), ftWideMemo);
    QCOMPARE(OracleTypeName(clob, nationalForm), QStringLiteral("NCLOB"));
}

// The connection is never opened, so quoting must work without a client library or session.
void TestOracleDriver::literals()
{
    auto c = CreateDriverConnection(QStringLiteral("oracle"));
    // The length of 2 keeps the leading zero byte, which must come out as 00.
    QCOMPARE(c->binaryLiteral(QByteArray("\x00\xab", 2)), QStringLiteral("HEXTORAW('00AB')"));
    QCOMPARE(c->stringLiteral(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    QCOMPARE(c->quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}


// Binary values bound to a statement's markers reach the scripted driver's log with their
// statement, byte for byte; a driver that cannot bind refuses instead of dropping them.
void TestOracleDriver::boundBlobs()
{
    // The scripts and logs are shared by the whole process, so they are cleared before the test
    // and again at its end.
    ScriptedDriver::reset();
    TDBConnection conn;
    conn.SetProtocol(QStringLiteral("scripted-oracle"));
    conn.Connect();
    // Eight bytes chosen to upset anything that treats them as text: a NUL, a byte that is not
    // UTF-8, a quote, a line feed and the marker :LOB itself.
    const QByteArray bytes("\x00\xFF'\n:LOB", 8);
    const QString insert = QStringLiteral("INSERT INTO T(C) VALUES(:LOB)");
    ScriptedDriver::on(insert, ScriptedReply::affected(1));
    QCOMPARE(conn.ExecuteBound(insert, {{QStringLiteral("LOB"), bytes}}), 1);
    conn.ExecuteDirect(QStringLiteral("COMMIT"));
    const QList<ScriptedStatement> bound = ScriptedDriver::boundStatements();
    QCOMPARE(bound.size(), 1);
    QCOMPARE(bound[0].sql, insert);
    QCOMPARE(bound[0].params, (QList<BoundBlob>{{QStringLiteral("LOB"), bytes}}));
    // Bound statements also appear in the general log, in order with the others.
    QCOMPARE(ScriptedDriver::statements(), (QStringList{insert, QStringLiteral("COMMIT")}));

    // The same statement is scripted again, this time to fail, and the failure must reach the
    // caller as an exception.
    ScriptedDriver::on(insert, ScriptedReply::error(QStringLiteral("ORA-01653: full"), 1653));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             conn.ExecuteBound(insert, {{QStringLiteral("LOB"), bytes}}));
    conn.Disconnect();

    // The base driver has no binding.
    class Plain : public DriverConnection
    {
    public:
        void open(const ConnectionParams &) override {}
        void close() override {}
        // Reports an open session, so the refusal below cannot be put down to a closed one.
        bool isOpen() const override { return true; }
        ExecResult execute(const QString &) override { return {}; }
        void setAutoCommit(bool) override {}
        void setIsolationLevel(TransactIsolationLevel) override {}
        void startTransaction() override {}
        void commit() override {}
        void rollback() override {}
        int serverVersion() const override { return 0; }
        QString serverVersionText() const override { return {}; }
        QString quoteIdentifier(const QString &name) const override { return name; }
        QString binaryLiteral(const QByteArray &) const override { return {}; }
        QString stringLiteral(const QString &text) const override { return text; }
    } plain;
    // Plain does not override executeBound, so this runs the base class's version, which must
    // throw.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, plain.executeBound(insert, {{"LOB", bytes}}));
    ScriptedDriver::reset();
}

void TestOracleDriver::cursorBatches_data()
{
    addBatchRows();
}

// A query's rows come in order, each once, a batch at a time from the server; the whole read
// gives the same rows. In auto-commit mode the query's transaction ends after its last row.
void TestOracleDriver::cursorBatches()
{
    QFETCH(qint64, rows);
    QFETCH(int, count);
    QFETCH(int, batches);
    auto c = openFake(rows);
    auto cursor = c->openCursor(Numbers, true);
    checkBatches(*cursor, rows, count, batches);
    // The exact list proves that the query ran once, met its end once and was committed only after
    // that.
    QCOMPARE(Fake.takeLog(), (QStringList{Numbers, "end " + Numbers, "commit"}));
    // The cursor object still exists here, so the statement must have been freed at the end of the
    // rows and not when the cursor is destroyed.
    QCOMPARE(Fake.liveStatements, 0);

    checkWhole(c->execute(Numbers), rows);

    // A cursor given up part way frees its query and still ends its transaction.
    if (rows > count && count > 0) {
        // Removes the entries of the whole read just above.
        Fake.takeLog();
        cursor = c->openCursor(Numbers, true);
        cursor->fetch(count);
        cursor.reset();
        // There is no end entry, because the remaining rows were never fetched; the commit has to
        // come all the same.
        QCOMPARE(Fake.takeLog(), (QStringList{Numbers, "commit"}));
        QCOMPARE(Fake.liveStatements, 0);
    }
}

void TestOracleDriver::cursorSettles_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("logged");
    QTest::addColumn<bool>("autoCommit");
    QTest::newRow("statement") << "statement" << QStringList{"UPDATE t SET x = 1"} << false;
    // The first commit ends the open query's transaction, the second belongs to the UPDATE.
    QTest::newRow("statement, auto-commit")
        << "statement" << QStringList{"commit", "UPDATE t SET x = 1", "commit"} << true;
    QTest::newRow("commit") << "commit" << QStringList{"commit"} << false;
    QTest::newRow("rollback") << "rollback" << QStringList{"rollback"} << false;
    QTest::newRow("start transaction") << "start" << QStringList{"commit"} << true;
    QTest::newRow("auto-commit on") << "autocommit" << QStringList{"commit"} << false;
    QTest::newRow("another cursor") << "cursor" << QStringList{Numbers} << false;
    // Closing gives up the open transaction, so a rollback is expected and no commit.
    QTest::newRow("close") << "close" << QStringList{"rollback"} << false;
}

// Before anything else runs on the session, an unfinished cursor reads its rest into memory
// and hands it out afterwards: no row is lost or repeated and the transaction calls come after
// the query's last row (closing the session instead drops the rest and says so).
void TestOracleDriver::cursorSettles()
{
    QFETCH(QString, call);
    QFETCH(QStringList, logged);
    QFETCH(bool, autoCommit);
    // The connection is declared before its cursors, so it outlives them when the test returns.
    auto c = openFake(1000, autoCommit);
    auto cursor = c->openCursor(Numbers, true);
    qint64 seen = 0;
    takeRows(cursor->fetch(100).get(), seen);
    // Only the statement is logged, with no end entry, which proves that the query is still
    // unfinished when the session is used for something else.
    QCOMPARE(Fake.takeLog(), QStringList{Numbers});

    std::unique_ptr<DriverCursor> second;
    useSession(*c, call, true, second);
    // The first statement is freed although most of its rows have not been handed out yet, since
    // they are now in memory. Only a second cursor keeps one alive.
    QCOMPARE(Fake.liveStatements, second ? 1 : 0);

    QStringList expected = logged;
    takeSettledRest(*cursor, call, seen, expected);
    QCOMPARE(Fake.takeLog(), expected);
    // The second cursor must deliver its own rows from the start, so the count begins again at 0.
    if (second) {
        seen = 0;
        takeAll(*second, 0, seen);
        QCOMPARE(seen, qint64(1000));
    }
}

// A fetch that fails hands out the rows before the failure, then reports the server's error;
// the session takes the next statement. The same holds for the rest read by a settle.
void TestOracleDriver::cursorFailures()
{
    // The first pass meets the failure in an ordinary fetch, the second while the rest is being
    // read into memory.
    for (const bool settled : {false, true}) {
        auto c = openFake(1000);
        // Row 250 falls in the middle of a batch of 100, so the good rows of that batch must not
        // be lost with the failure.
        Fake.failAt = 250;
        auto cursor = c->openCursor(Numbers, true);
        takeRowsBeforeFailure(*c, *cursor, settled);
        try {
            cursor->fetch(100);
            QFAIL("the failure was not reported");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.ErrorCode, 1722);
            QVERIFY(e.message().contains(QLatin1String("ORA-1722")));
        }
        QVERIFY(!cursor->isOpen());
        // The error is reported once; after it the closed cursor returns no batch and does not
        // throw again.
        QVERIFY(!cursor->fetch(100));
        QCOMPARE(Fake.liveStatements, 0);
        // Lets the next read pass row 250, to show that the session itself is still usable.
        Fake.failAt = -1;
        QCOMPARE(c->execute(Numbers).rows->rowCount(), qint64(1000));
    }
}

// Stop during a fetch waiting on the server breaks it (OCIBreak on a handle of its own): the
// rows read before come, then ORA-01013, and the session is reset and takes the next statement.
// A stop while nothing runs breaks nothing.
void TestOracleDriver::stopEndsBlockedFetch()
{
    auto c = openFake(1000);
    // With nothing running, cancel must succeed without calling Break; a break recorded now would
    // end the fetch that the test blocks later.
    QVERIFY(c->cancel());
    QVERIFY(!Fake.takeLog().contains(QStringLiteral("break")));

    std::unique_ptr<DriverCursor> cursor;
    stopBlockedFetch(Fake, *c, cursor);
    // A failed check inside the helper returns only from the helper, so the test has to stop here
    // itself before using a cursor that may not exist.
    if (QTest::currentTestFailed())
        return;
    try {
        cursor->fetch(100);
        QFAIL("the stop was not reported");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.ErrorCode, 1013);
    }
    QVERIFY(!cursor->isOpen());
    const QStringList log = Fake.takeLog();
    QVERIFY(log.indexOf(QStringLiteral("break")) >= 0);
    // The reset must follow the break. Had no reset been logged, indexOf would give -1 and this
    // check would fail as well.
    QVERIFY(log.indexOf(QStringLiteral("reset")) > log.indexOf(QStringLiteral("break")));
    QCOMPARE(c->execute(QStringLiteral("UPDATE t SET x = 1")).rowsAffected, 1);
    // Covers both the stopped query and the UPDATE, so a stop must not leave a statement handle
    // behind.
    QCOMPARE(Fake.liveStatements, 0);
}

// Runs without an application object.
QTEST_APPLESS_MAIN(TestOracleDriver)
#include "tst_oracledriver.moc"
