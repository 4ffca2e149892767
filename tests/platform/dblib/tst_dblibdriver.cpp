#include "platform/access/dblib/dblibapi.h"
#include "platform/access/dblib/dblibconnection.h"
#include "platform/access/dblib/dblibtypes.h"
#include "platform/access/driver.h"
#include "support/cursorchecks.h"
#include "support/openfailure.h"

#include <QDate>
#include <QElapsedTimer>
#include <QtTest>
#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Access;
using namespace CursorChecks;

// No Sybase or SQL Server runs here: these tests cover loading, the failure paths and the
// value decoding, which need no server, and read results through a stand-in for the
// library's calls.
class TestDBLibDriver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadsFromSoname();
    void missingLibrary();
    void closedPort_data();
    void closedPort();
    void windowsAuthentication();
    void encryptionNotSilentlyDropped();
    void fixedText_data();
    void fixedText();
    void numericText();
    void versionNumber_data();
    void versionNumber();
    void literals();
    void cursorBatches_data();
    void cursorBatches();
    void cursorSettles_data();
    void cursorSettles();
    void cursorFailures();
    void stopEndsBlockedFetch();
    void resultSets_data();
    void resultSets();
    void loneQuery_data();
    void loneQuery();
    void loneQueryStaysOnTheWire();
    void resultSetsSettle_data();
    void resultSetsSettle();
    void stopInLaterResultSet();
    void wireBatchesAndStop();
    void wireResultSets();
};

namespace
{
template <typename T> QByteArray bytes(const T &v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
}

qint64 days1900(int y, int m, int d)
{
    return QDate(y, m, d).toJulianDay() - QDate(1900, 1, 1).toJulianDay();
}

DBDATETIMEALL dateTimeAll(qint64 days, quint64 units, int offset = 0)
{
    DBDATETIMEALL v;
    std::memset(&v, 0, sizeof v);
    v.date = DBINT(days);
    v.time = units;
    v.offset = DBSMALLINT(offset);
    v.time_prec = 7;
    v.has_date = 1;
    v.has_time = 1;
    v.has_offset = offset != 0;
    return v;
}

ConnectionParams closedPortParams(const QString &protocol)
{
    ConnectionParams p;
    p.protocol = protocol;
    p.host = QStringLiteral("127.0.0.1");
    p.port = 1; // nothing listens on port 1 of the loopback: refused at once
    p.user = QStringLiteral("sa");
    p.password = QStringLiteral("x");
    p.database = QStringLiteral("master");
    return p;
}
} // namespace

namespace
{
// A stand-in for DB-Library over one session. A batch is split at ';': "... numbers" gives
// `rows` rows of an int and a varchar ("row <n>"), or "TOP <k>" rows, "... @@version" the
// version row, "RAISE" a severity 16 message, anything else one row affected. Like the
// library it refuses a batch while results of the last one are pending (counted in
// outOfStep). A row can fail (failAt, or "FAIL <k>" in the statement), or wait until the
// interrupt check asks to cancel (blockAt, or "WAIT <k>"), as the library polls it while it
// waits.
struct FakeTds {
    struct Result {
        int columns = 0;
        qint64 rows = 0;
        bool raise = false;
        bool numbers = false;
        qint64 failAt = -1;
        qint64 blockAt = -1;
    };
    std::mutex lock;
    std::condition_variable changed;
    qint64 rows = 0;
    qint64 failAt = -1;
    qint64 blockAt = -1;
    bool waiting = false;
    QByteArray command;
    QByteArray running;
    std::vector<Result> results;
    int current = -1;
    qint64 row = 0;
    bool pending = false;
    int outOfStep = 0;
    QStringList log;
    EHANDLEFUNC errorHandler = nullptr;
    MHANDLEFUNC messageHandler = nullptr;
    DB_DBCHKINTR_FUNC check = nullptr;
    DB_DBHNDLINTR_FUNC handle = nullptr;
    qint32 number = 0;
    QByteArray text;
    QByteArray second;

    void reset(qint64 rowCount)
    {
        std::lock_guard guard(lock);
        rows = rowCount;
        failAt = blockAt = -1;
        waiting = pending = false;
        outOfStep = 0;
        command.clear();
        log.clear();
    }
    QStringList takeLog()
    {
        std::lock_guard guard(lock);
        return std::exchange(log, {});
    }
    const Result *result() const
    {
        return pending && current >= 0 && current < int(results.size()) ? &results[current]
                                                                        : nullptr;
    }
};
FakeTds Tds;
char ProcObject;
DBPROCESS *const Proc = reinterpret_cast<DBPROCESS *>(&ProcObject);
LOGINREC *const Login = reinterpret_cast<LOGINREC *>(&ProcObject);

RETCODE tdsInit()
{
    return SUCCEED;
}
LOGINREC *tdsLogin()
{
    return Login;
}
void tdsLoginFree(LOGINREC *) {}
RETCODE tdsSetName(LOGINREC *, const char *, int)
{
    return SUCCEED;
}
RETCODE tdsSetBool(LOGINREC *, int, int)
{
    return SUCCEED;
}
RETCODE tdsSetVersion(LOGINREC *, BYTE)
{
    return SUCCEED;
}
DBPROCESS *tdsOpen(LOGINREC *, const char *, int)
{
    return Proc;
}
RETCODE tdsUse(DBPROCESS *, const char *)
{
    return SUCCEED;
}
void tdsClose(DBPROCESS *) {}
RETCODE tdsCmd(DBPROCESS *, const char text[])
{
    std::lock_guard guard(Tds.lock);
    Tds.command += text;
    return SUCCEED;
}
RETCODE tdsExec(DBPROCESS *)
{
    std::lock_guard guard(Tds.lock);
    if (Tds.pending) {
        ++Tds.outOfStep;
        Tds.command.clear();
        return FAIL;
    }
    Tds.running = std::exchange(Tds.command, {});
    Tds.log << QString::fromUtf8(Tds.running);
    Tds.results.clear();
    for (const QByteArray &statement : Tds.running.split(';')) {
        FakeTds::Result r;
        if (statement.contains("numbers")) {
            const auto given = [&](const char *word, qint64 otherwise) {
                const QRegularExpressionMatch m =
                    QRegularExpression(QLatin1String(word) + QStringLiteral(" (\\d+)"))
                        .match(QString::fromUtf8(statement));
                return m.hasMatch() ? m.captured(1).toLongLong() : otherwise;
            };
            r = {2,    given("TOP", Tds.rows),    false,
                 true, given("FAIL", Tds.failAt), given("WAIT", Tds.blockAt)};
        } else if (statement.contains("@@version")) {
            r = {2, 1};
        } else {
            r.raise = statement.trimmed().startsWith("RAISE");
            r.rows = 1;
        }
        Tds.results.push_back(r);
    }
    Tds.current = -1;
    Tds.pending = true;
    return SUCCEED;
}
RETCODE tdsResults(DBPROCESS *proc)
{
    std::lock_guard guard(Tds.lock);
    if (!Tds.pending)
        return NO_MORE_RESULTS;
    if (++Tds.current >= int(Tds.results.size())) {
        Tds.pending = false;
        if (Tds.running.contains("numbers"))
            Tds.log << QStringLiteral("end ") + QString::fromUtf8(Tds.running);
        return NO_MORE_RESULTS;
    }
    Tds.row = 0;
    if (Tds.results[Tds.current].raise) {
        char text[] = "Raised by the batch";
        Tds.messageHandler(proc, 50000, 1, 16, text, nullptr, nullptr, 1);
    }
    return SUCCEED;
}
STATUS tdsNextRow(DBPROCESS *proc)
{
    std::unique_lock guard(Tds.lock);
    const FakeTds::Result *r = Tds.result();
    if (!r || Tds.row >= r->rows || !r->columns)
        return NO_MORE_ROWS;
    if (r->numbers && Tds.row == r->failAt) {
        char text[] = "Arithmetic overflow error converting expression";
        Tds.messageHandler(proc, 8115, 1, 16, text, nullptr, nullptr, 1);
        Tds.row = r->rows;
        return FAIL;
    }
    if (r->numbers && Tds.row == r->blockAt) {
        Tds.blockAt = -1;
        Tds.results[Tds.current].blockAt = -1;
        Tds.waiting = true;
        Tds.changed.notify_all();
        for (int waited = 0; waited < 3000; ++waited) {
            guard.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const bool cancelled = Tds.check(proc) && Tds.handle(proc) == INT_CANCEL;
            guard.lock();
            if (cancelled) {
                Tds.log << QStringLiteral("attention");
                Tds.pending = false;
                Tds.waiting = false;
                return NO_MORE_ROWS;
            }
        }
        Tds.waiting = false;
    }
    if (r->numbers) {
        Tds.number = qint32(Tds.row);
        Tds.text = "row " + QByteArray::number(Tds.row);
    } else {
        Tds.text = "16.0.1000";
        Tds.second = "Fake server";
    }
    ++Tds.row;
    return REG_ROW;
}
int tdsNumCols(DBPROCESS *)
{
    std::lock_guard guard(Tds.lock);
    const FakeTds::Result *r = Tds.result();
    return r ? r->columns : 0;
}
char *tdsColName(DBPROCESS *, int column)
{
    static char n[] = "N", name[] = "NAME";
    return column == 1 ? n : name;
}
int tdsColType(DBPROCESS *, int column)
{
    std::lock_guard guard(Tds.lock);
    const FakeTds::Result *r = Tds.result();
    return r && r->numbers && column == 1 ? SYBINT4 : SYBVARCHAR;
}
DBINT tdsColLen(DBPROCESS *, int)
{
    return 40;
}
DBTYPEINFO *tdsColTypeInfo(DBPROCESS *, int)
{
    return nullptr;
}
BYTE *tdsData(DBPROCESS *, int column)
{
    std::lock_guard guard(Tds.lock);
    const FakeTds::Result *r = Tds.result();
    if (column == 1)
        return r && r->numbers ? reinterpret_cast<BYTE *>(&Tds.number)
                               : reinterpret_cast<BYTE *>(Tds.text.data());
    return reinterpret_cast<BYTE *>(r && r->numbers ? Tds.text.data() : Tds.second.data());
}
DBINT tdsDatLen(DBPROCESS *, int column)
{
    std::lock_guard guard(Tds.lock);
    const FakeTds::Result *r = Tds.result();
    if (column == 1)
        return r && r->numbers ? DBINT(sizeof(qint32)) : DBINT(Tds.text.size());
    return DBINT(r && r->numbers ? Tds.text.size() : Tds.second.size());
}
DBINT tdsConvert(DBPROCESS *, int, const BYTE *, DBINT, int, BYTE *, DBINT)
{
    return -1;
}
DBINT tdsCount(DBPROCESS *)
{
    std::lock_guard guard(Tds.lock);
    const FakeTds::Result *r = Tds.result();
    return r ? DBINT(r->rows) : -1;
}
RETCODE tdsCancel(DBPROCESS *)
{
    std::lock_guard guard(Tds.lock);
    if (Tds.pending)
        Tds.log << QStringLiteral("cancel");
    Tds.pending = false;
    return SUCCEED;
}
DBBOOL tdsDead(DBPROCESS *)
{
    return FALSE;
}
EHANDLEFUNC tdsErrHandle(EHANDLEFUNC handler)
{
    return std::exchange(Tds.errorHandler, handler);
}
MHANDLEFUNC tdsMsgHandle(MHANDLEFUNC handler)
{
    return std::exchange(Tds.messageHandler, handler);
}
void tdsSetInterrupt(DBPROCESS *, DB_DBCHKINTR_FUNC check, DB_DBHNDLINTR_FUNC handle)
{
    Tds.check = check;
    Tds.handle = handle;
}

const DBLibApi &fakeDBLib()
{
    static const DBLibApi api = [] {
        DBLibApi a{};
        a.fileName = QStringLiteral("fake DB-Library");
        a.init = tdsInit;
        a.login = tdsLogin;
        a.loginfree = tdsLoginFree;
        a.setlname = tdsSetName;
        a.setlbool = tdsSetBool;
        a.setlversion = tdsSetVersion;
        a.open = tdsOpen;
        a.use = tdsUse;
        a.close = tdsClose;
        a.cmd = tdsCmd;
        a.sqlexec = tdsExec;
        a.results = tdsResults;
        a.nextrow = tdsNextRow;
        a.numcols = tdsNumCols;
        a.colname = tdsColName;
        a.coltype = tdsColType;
        a.collen = tdsColLen;
        a.coltypeinfo = tdsColTypeInfo;
        a.datlen = tdsDatLen;
        a.data = tdsData;
        a.convert = tdsConvert;
        a.count = tdsCount;
        a.cancel = tdsCancel;
        a.dead = tdsDead;
        a.errhandle = tdsErrHandle;
        a.msghandle = tdsMsgHandle;
        a.setinterrupt = tdsSetInterrupt;
        DBLibApi::initialise(a);
        return a;
    }();
    return api;
}

// The result sets of a batch as read: the rows of each (-1 for the version row, whose
// columns differ), and the message of the failure that ended them.
struct SetsRead {
    QList<qint64> sets;
    QString failure;
};

// Reads every set of a batch through its cursors, `count` rows a fetch, checking that each
// row comes once and in order. `use` runs once, before the fetch that would read row `atRow`
// of set `atSet`, or (atRow -1) between that set's end and the move to the next.
SetsRead readSets(std::unique_ptr<DriverCursor> cursor, int count, int atSet = -1, qint64 atRow = 0,
                  const std::function<void()> &use = {})
{
    SetsRead read;
    for (int set = 0; cursor && !QTest::currentTestFailed(); ++set) {
        qint64 seen = 0;
        bool version = false;
        try {
            while (cursor->isOpen()) {
                if (set == atSet && seen == atRow && use)
                    use();
                std::unique_ptr<DriverResult> batch = cursor->fetch(count);
                if (!batch)
                    break;
                if (batch->columnCount() == 2 && batch->column(0).nativeTypeId == SYBINT4) {
                    takeRows(batch.get(), seen);
                } else {
                    version = true;
                    for (qint64 r = 0; r < batch->rowCount(); ++r)
                        if (!batch->value(r, 0).startsWith("16.0.1000"))
                            QTest::qFail("a row of another set", __FILE__, __LINE__);
                }
            }
        } catch (const EDatabaseError &e) {
            read.failure = e.message();
        }
        read.sets << (version ? -1 : seen);
        if (set == atSet && atRow < 0 && use)
            use();
        try {
            cursor = cursor->takeNextResult();
        } catch (const EDatabaseError &e) {
            read.failure = e.message();
            cursor.reset();
        }
    }
    return read;
}

// The sets of a whole read, as readSets counts them.
QList<qint64> wholeSets(const ExecResult &whole)
{
    QList<qint64> sets;
    const auto count = [&](const DriverResult &rows) {
        sets << (rows.column(0).nativeTypeId == SYBINT4 ? rows.rowCount() : -1);
    };
    if (whole.rows)
        count(*whole.rows);
    for (const auto &rows : whole.moreRows)
        count(*rows);
    return sets;
}

std::unique_ptr<DBLibConnection> openFake(qint64 rows, bool autoCommit = true)
{
    Tds.reset(rows);
    auto c = std::make_unique<DBLibConnection>(false, fakeDBLib());
    ConnectionParams p;
    p.protocol = QStringLiteral("sybase");
    p.autoCommit = autoCommit;
    c->open(p);
    Tds.takeLog();
    return c;
}
} // namespace

namespace
{
// A TDS 7.4 server of one session on the loopback, for the real client library: it logs in
// anyone, answers "... numbers" with `Rows` rows of an int and an nvarchar, "... @@VERSION"
// with the version row and anything else with DONE. "... numbers_wait" sends `Rows` rows and
// then waits, the result unfinished, until the client sends an attention; "... numbers_fail"
// sends 250 rows and then an error. "... sets" answers several result sets: 300 rows, none,
// a count, the version row and `Rows` rows; "... sets_fail" 300 rows, then an error and 5
// rows; "... sets_wait" 300 rows, then `Rows` rows left unfinished until an attention.
class TdsServer
{
public:
    static constexpr int Rows = 1000;

    TdsServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size);
        ::listen(m_listener, 1);
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~TdsServer()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        if (m_client >= 0)
            ::shutdown(m_client, SHUT_RDWR);
        m_thread.join();
        if (m_client >= 0)
            ::close(m_client);
    }
    int port() const { return m_port; }
    // The batches received, in order, and whether an attention came.
    QStringList batches()
    {
        std::lock_guard guard(m_lock);
        return m_batches;
    }
    bool attention() const { return m_attention; }

private:
    static void u16(QByteArray &out, quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); }
    static void u32(QByteArray &out, quint32 v)
    {
        u16(out, quint16(v & 0xffff));
        u16(out, quint16(v >> 16));
    }
    static void ucs2(QByteArray &out, const QString &text)
    {
        out.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    }
    static QByteArray done(quint16 status, quint64 count)
    {
        QByteArray out(1, char(0xfd));
        u16(out, status);
        u16(out, 0);
        u32(out, quint32(count));
        u32(out, quint32(count >> 32));
        return out;
    }
    static QByteArray error(quint32 number, const QString &text)
    {
        QByteArray body;
        u32(body, number);
        body.append(char(1)).append(char(16));
        u16(body, quint16(text.size()));
        ucs2(body, text);
        body.append(char(0)).append(char(0));
        u32(body, 1);
        QByteArray out(1, char(0xaa));
        u16(out, quint16(body.size()));
        return out + body;
    }
    static QByteArray columns(bool withNumber)
    {
        QByteArray out(1, char(0x81));
        u16(out, 2);
        const auto nvarchar = [&out](const QString &name) {
            u32(out, 0);
            u16(out, 1);
            out.append(char(0xe7));
            u16(out, 200);
            out.append(QByteArray::fromHex("0904d00034"));
            out.append(char(name.size()));
            ucs2(out, name);
        };
        if (withNumber) {
            u32(out, 0);
            u16(out, 0);
            out.append(char(0x38));
            out.append(char(1));
            ucs2(out, QStringLiteral("N"));
        } else {
            nvarchar(QStringLiteral("V"));
        }
        nvarchar(QStringLiteral("NAME"));
        return out;
    }
    // A set of rows 0 to `rows` - 1; DONE tells whether more results follow.
    static QByteArray numbers(int rows, bool more)
    {
        QByteArray out = columns(true);
        for (int n = 0; n < rows; ++n)
            out += row(n);
        return out + done(more ? 0x11 : 0x10, quint64(rows));
    }
    static QByteArray version(bool more)
    {
        QByteArray out = columns(false);
        out += char(0xd1);
        for (const QString &v : {QStringLiteral("16.0.1000.6"), QStringLiteral("Fake")}) {
            u16(out, quint16(v.size() * 2));
            ucs2(out, v);
        }
        return out + done(more ? 0x11 : 0x10, 1);
    }
    static QByteArray row(int n)
    {
        QByteArray out(1, char(0xd1));
        u32(out, quint32(n));
        const QString name = QStringLiteral("row %1").arg(n);
        u16(out, quint16(name.size() * 2));
        ucs2(out, name);
        return out;
    }
    bool send(quint8 type, const QByteArray &data, bool last)
    {
        QByteArray packet;
        packet.append(char(type)).append(char(last ? 1 : 0));
        const quint16 length = quint16(data.size() + 8);
        packet.append(char(length >> 8)).append(char(length & 0xff));
        packet.append(QByteArray::fromHex("00000100"));
        packet.append(data);
        return ::send(m_client, packet.constData(), size_t(packet.size()), MSG_NOSIGNAL) ==
               packet.size();
    }
    // Large answers go in packets of at most 4096 bytes.
    bool answer(const QByteArray &data, bool last = true)
    {
        for (qsizetype at = 0; at < data.size(); at += 4000)
            if (!send(4, data.mid(at, 4000), last && at + 4000 >= data.size()))
                return false;
        return true;
    }
    bool receive(quint8 &type, QByteArray &data)
    {
        data.clear();
        for (;;) {
            char header[8];
            if (!readAll(header, 8))
                return false;
            type = quint8(header[0]);
            const int length = (quint8(header[2]) << 8 | quint8(header[3])) - 8;
            QByteArray part(length, '\0');
            if (!readAll(part.data(), length))
                return false;
            data += part;
            if (header[1] & 1)
                return true;
        }
    }
    bool readAll(char *out, int size)
    {
        while (size > 0) {
            const ssize_t n = ::recv(m_client, out, size_t(size), 0);
            if (n <= 0)
                return false;
            out += n;
            size -= int(n);
        }
        return true;
    }
    void serve()
    {
        m_client = ::accept(m_listener, nullptr, nullptr);
        if (m_client < 0)
            return;
        quint8 type = 0;
        QByteArray data;
        while (receive(type, data)) {
            if (type == 0x12) { // pre-login: a version, no encryption
                answer(QByteArray::fromHex("00000B0006"
                                           "0100110001"
                                           "FF"
                                           "0F0007D00000"
                                           "02"));
            } else if (type == 0x10) { // login
                QByteArray ack(1, char(0xad));
                QByteArray body(1, char(1));
                body.append(QByteArray::fromHex("74000004"));
                body.append(char(4));
                ucs2(body, QStringLiteral("Fake"));
                body.append(QByteArray::fromHex("10000000"));
                u16(ack, quint16(body.size()));
                answer(ack + body + done(0, 0));
            } else if (type == 0x01) { // a batch
                const quint32 headers = quint32(quint8(data[0])) | quint32(quint8(data[1])) << 8;
                const QString sql = QString::fromUtf16(
                    reinterpret_cast<const char16_t *>(data.constData() + headers),
                    (data.size() - headers) / 2);
                {
                    std::lock_guard guard(m_lock);
                    m_batches << sql;
                }
                if (sql.contains(QLatin1String("sets_fail"))) {
                    answer(numbers(300, true) +
                           error(208, QStringLiteral("Invalid object name 'missing'")) +
                           done(0x03, 0) + numbers(5, false));
                } else if (sql.contains(QLatin1String("sets_wait"))) {
                    QByteArray out = numbers(300, true) + columns(true);
                    for (int n = 0; n < Rows; ++n)
                        out += row(n);
                    answer(out, false);
                    if (!receive(type, data) || type != 6)
                        return;
                    m_attention = true;
                    answer(done(0x20, 0));
                } else if (sql.contains(QLatin1String("sets"))) {
                    answer(numbers(300, true) + numbers(0, true) + done(0x11, 1) + version(true) +
                           numbers(Rows, false));
                } else if (sql.startsWith(QLatin1String("WAITFOR"))) {
                    // Nothing comes until the client's attention.
                    if (!receive(type, data) || type != 6)
                        return;
                    m_attention = true;
                    answer(done(0x20, 0));
                } else if (sql.contains(QLatin1String("numbers"))) {
                    QByteArray out = columns(true);
                    for (int n = 0; n < Rows; ++n)
                        out += row(n);
                    if (sql.contains(QLatin1String("numbers_fail"))) {
                        // The server's error after the first 250 rows.
                        out = columns(true);
                        for (int n = 0; n < 250; ++n)
                            out += row(n);
                        answer(out + error(8115, QStringLiteral("Arithmetic overflow error")) +
                               done(0x02, 0));
                    } else if (sql.contains(QLatin1String("numbers_wait"))) {
                        answer(out, false);
                        // The result stays unfinished until the client's attention.
                        if (!receive(type, data) || type != 6)
                            return;
                        m_attention = true;
                        answer(done(0x20, 0));
                    } else {
                        answer(out + done(0x10, Rows));
                    }
                } else if (sql.contains(QLatin1String("@@VERSION"))) {
                    answer(version(false));
                } else {
                    answer(done(0, 0));
                }
            } else if (type == 6) {
                answer(done(0x20, 0));
            }
        }
    }

    int m_listener = -1;
    int m_client = -1;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_lock;
    QStringList m_batches;
    std::atomic<bool> m_attention{false};
};

// The fetch after a stop, or the failure the stopped fetch raised, tells the stop.
void ExpectStopTold(DriverCursor &cursor, std::exception_ptr failure = nullptr)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
        cursor.fetch(100);
        QFAIL("the stop was not reported");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.message(), QStringLiteral("The statement was stopped"));
    }
}

// Stop while the cursor's fetch of the rest waits on the server (which sent `Rows` rows and
// holds the end of the set back): the wait ends promptly, the server got an attention, the rows
// sent before are handed out, then the stop is told and the cursor is closed.
void StopWireFetch(DriverConnection &c, TdsServer &server, DriverCursor &cursor, qint64 &seen)
{
    std::unique_ptr<DriverResult> batch;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        try {
            batch = cursor.fetch(TdsServer::Rows);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    // The reader has the rows sent so far and waits for the rest.
    QTest::qWait(300);
    const bool waited = !done;
    QElapsedTimer stopped;
    stopped.start();
    const bool cancelled = c.cancel();
    reader.join();
    QVERIFY(waited);
    QVERIFY(cancelled);
    // What the user feels: Stop ends the wait within a few seconds.
    QVERIFY2(stopped.elapsed() < 10000, qPrintable(QString::number(stopped.elapsed())));
    QVERIFY(server.attention());
    if (batch)
        takeRows(batch.get(), seen);
    QCOMPARE(seen, qint64(TdsServer::Rows));
    ExpectStopTold(cursor, failure);
    QVERIFY(!cursor.isOpen());
}
} // namespace

void TestDBLibDriver::loadsFromSoname()
{
    const DBLibApi &api = DBLibApi::load(QString());
    QCOMPARE(api.fileName, QStringLiteral("libsybdb.so.5"));
    QVERIFY(api.open && api.convert && api.errhandle);
    // Loading again gives the same bindings.
    QCOMPARE(&DBLibApi::load(QString()), &api);
}

void TestDBLibDriver::missingLibrary()
{
    ConnectionParams p = closedPortParams(QStringLiteral("mssql"));
    p.libraryLocation = QStringLiteral("/nowhere/libsybdb-missing.so.5");
    auto c = CreateDriverConnection(p.protocol);
    VerifyMissingLibrary(*c, p, p.libraryLocation);
}

void TestDBLibDriver::closedPort_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::newRow("sybase") << "sybase";
    QTest::newRow("sql server") << "mssql";
}

void TestDBLibDriver::closedPort()
{
    QFETCH(QString, protocol);
    auto c = CreateDriverConnection(protocol);
    const EDatabaseError e = OpenError(*c, closedPortParams(protocol));
    // FreeTDS's own words, with the system's reason.
    QVERIFY2(e.message().contains(QLatin1String("Unable to connect")), qPrintable(e.message()));
    QVERIFY2(e.message().contains(QLatin1String("Connection refused")), qPrintable(e.message()));
    QCOMPARE(e.ErrorCode, SYBECONN);
    QVERIFY(!e.ConnectionLost);
    QVERIFY(!c->isOpen());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, c->execute(QStringLiteral("SELECT 1")));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, c->serverVersion());
    c->close();
}

void TestDBLibDriver::windowsAuthentication()
{
    ConnectionParams p = closedPortParams(QStringLiteral("mssql"));
    p.properties[QStringLiteral("NTAuth")] = QStringLiteral("1");
    auto c = CreateDriverConnection(p.protocol);
    const EDatabaseError refused = OpenError(*c, p);
    QVERIFY2(refused.message().contains(QLatin1String("Windows authentication")),
             qPrintable(refused.message()));
    // "0" is a server login: the attempt goes on to the (closed) port.
    p.properties[QStringLiteral("NTAuth")] = QStringLiteral("0");
    QCOMPARE(OpenError(*c, p).ErrorCode, SYBECONN);
}

void TestDBLibDriver::encryptionNotSilentlyDropped()
{
    ConnectionParams p = closedPortParams(QStringLiteral("sybase"));
    p.properties[QStringLiteral("encrypted")] = QStringLiteral("-1");
    auto c = CreateDriverConnection(p.protocol);
    const EDatabaseError e = OpenError(*c, p);
    // Either the library encrypts (and then fails on the closed port) or it says it cannot.
    QVERIFY2(e.ErrorCode == SYBECONN || e.message().contains(QLatin1String("encrypt")),
             qPrintable(e.message()));
}

void TestDBLibDriver::fixedText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("tinyint is unsigned") << int(SYBINT1) << bytes(quint8(255)) << QByteArray("255");
    QTest::newRow("smallint") << int(SYBINT2) << bytes(qint16(-32768)) << QByteArray("-32768");
    QTest::newRow("int") << int(SYBINT4) << bytes(qint32(-2147483647 - 1))
                         << QByteArray("-2147483648");
    QTest::newRow("bigint") << int(SYBINT8) << bytes(std::numeric_limits<qint64>::min())
                            << QByteArray("-9223372036854775808");
    QTest::newRow("intn of 2") << int(SYBINTN) << bytes(qint16(7)) << QByteArray("7");
    QTest::newRow("real") << int(SYBREAL) << bytes(0.1f) << QByteArray("0.1");
    QTest::newRow("float") << int(SYBFLT8) << bytes(1e300) << QByteArray("1e+300");
    QTest::newRow("fltn of 8") << int(SYBFLTN) << bytes(-2.5) << QByteArray("-2.5");
    QTest::newRow("bit") << int(SYBBIT) << bytes(quint8(1)) << QByteArray("1");
    QTest::newRow("bitn false") << int(SYBBITN) << bytes(quint8(0)) << QByteArray("0");
    QTest::newRow("money") << int(SYBMONEY) << bytes(DBMONEY{-1, DBUINT(-125000)})
                           << QByteArray("-12.5000");
    QTest::newRow("money max") << int(SYBMONEY) << bytes(DBMONEY{0x7fffffff, 0xffffffffu})
                               << QByteArray("922337203685477.5807");
    QTest::newRow("smallmoney") << int(SYBMONEY4) << bytes(DBMONEY4{-2147483647 - 1})
                                << QByteArray("-214748.3648");
    QTest::newRow("datetime last tick")
        << int(SYBDATETIME) << bytes(DBDATETIME{DBINT(days1900(2024, 2, 29)), 86399 * 300 + 299})
        << QByteArray("2024-02-29 23:59:59.997000");
    QTest::newRow("datetime third tick")
        << int(SYBDATETIME) << bytes(DBDATETIME{0, 2}) << QByteArray("1900-01-01 00:00:00.007000");
    QTest::newRow("datetime first day")
        << int(SYBDATETIME) << bytes(DBDATETIME{DBINT(days1900(1753, 1, 1)), 0})
        << QByteArray("1753-01-01 00:00:00");
    QTest::newRow("smalldatetime last") << int(SYBDATETIME4) << bytes(DBDATETIME4{65535, 1439})
                                        << QByteArray("2079-06-06 23:59:00");
    QTest::newRow("datetimn of 4")
        << int(SYBDATETIMN) << bytes(DBDATETIME4{0, 61}) << QByteArray("1900-01-01 01:01:00");
    QTest::newRow("date first") << int(SYBMSDATE) << bytes(dateTimeAll(days1900(1, 1, 1), 0))
                                << QByteArray("0001-01-01");
    QTest::newRow("time seven digits")
        << int(SYBMSTIME) << bytes(dateTimeAll(0, 1234567)) << QByteArray("00:00:00.1234567");
    QTest::newRow("datetime2 microseconds")
        << int(SYBMSDATETIME2)
        << bytes(dateTimeAll(days1900(2024, 2, 29),
                             (13 * 3600ull + 45 * 60 + 7) * 10000000 + 1234560))
        << QByteArray("2024-02-29 13:45:07.123456");
    QTest::newRow("datetimeoffset east")
        << int(SYBMSDATETIMEOFFSET)
        << bytes(dateTimeAll(days1900(2024, 2, 29), 20 * 3600ull * 10000000, 330))
        << QByteArray("2024-03-01 01:30:00+05:30");
    QTest::newRow("datetimeoffset west")
        << int(SYBMSDATETIMEOFFSET)
        << bytes(dateTimeAll(days1900(2024, 3, 1), 3600ull * 10000000, -120))
        << QByteArray("2024-02-29 23:00:00-02");
    QByteArray guid;
    for (int i = 0; i < 16; ++i)
        guid += char(i);
    QTest::newRow("uniqueidentifier")
        << DBLibType::Unique << guid << QByteArray("03020100-0504-0706-0809-0A0B0C0D0E0F");
}

void TestDBLibDriver::fixedText()
{
    QFETCH(int, type);
    QFETCH(QByteArray, data);
    QCOMPARE(DBLibKindOf(type), DBLibValueKind::Fixed);
    QByteArray out;
    QVERIFY(DBLibFixedText(type, reinterpret_cast<const BYTE *>(data.constData()),
                           DBINT(data.size()), out));
    QTEST(out, "text");
    if (type == DBLibType::Unique) {
        // Agrees with the library's own conversion.
        const DBLibApi &api = DBLibApi::load(QString());
        QCOMPARE(DBLibConvertedText(api.convert, type,
                                    reinterpret_cast<const BYTE *>(data.constData()),
                                    DBINT(data.size())),
                 out);
    }
}

void TestDBLibDriver::numericText()
{
    // NUMERIC(18,4) -12345.6700: sign byte (1 = negative), then the magnitude big-endian.
    const DBLibApi &api = DBLibApi::load(QString());
    DBNUMERIC n;
    std::memset(&n, 0, sizeof n);
    n.precision = 18;
    n.scale = 4;
    n.array[0] = 1;
    const quint64 magnitude = 123456700;
    for (int i = 0; i < 8; ++i)
        n.array[8 - i] = (magnitude >> (8 * i)) & 0xff;
    QCOMPARE(DBLibKindOf(SYBNUMERIC), DBLibValueKind::Converted);
    QCOMPARE(
        DBLibConvertedText(api.convert, SYBNUMERIC, reinterpret_cast<const BYTE *>(&n), sizeof n),
        QByteArray("-12345.6700"));
    QCOMPARE(DBLibFieldType(SYBNUMERIC, 0), ftFMTBcd);
}

void TestDBLibDriver::versionNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sqlServer");
    QTest::addColumn<int>("number");
    QTest::newRow("sql server 2022") << "16.0.4085.2" << true << 16000999;
    QTest::newRow("sql server 2008 r2") << "10.50.1600.1" << true << 10050999;
    QTest::newRow("sql server small build") << "9.00.42.0" << true << 9000042;
    QTest::newRow("sybase 16") << "Adaptive Server Enterprise/16.0 SP03 PL08/EBF 29704 SMP/P/"
                                  "x86_64/SLES 12.4/ase160sp03pl08x/3452/64-bit/FBO/Tue Jan 28 "
                                  "2020"
                               << false << 16000000;
    QTest::newRow("sybase 12.5.4")
        << "Adaptive Server Enterprise/12.5.4/EBF 15432 ESD#8/P/Sun_svr4" << false << 12005004;
    QTest::newRow("unknown") << "no version here" << false << 0;
}

void TestDBLibDriver::versionNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, sqlServer);
    QTEST(DBLibVersionNumber(text, sqlServer), "number");
}

void TestDBLibDriver::literals()
{
    auto sybase = CreateDriverConnection(QStringLiteral("sybase"));
    auto mssql = CreateDriverConnection(QStringLiteral("mssql"));
    QCOMPARE(sybase->stringLiteral(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    QCOMPARE(mssql->stringLiteral(QStringLiteral("Zoë's")), QStringLiteral("N'Zoë''s'"));
    QCOMPARE(mssql->binaryLiteral(QByteArray("\x00\xab", 2)), QStringLiteral("0x00AB"));
    QCOMPARE(sybase->quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

void TestDBLibDriver::cursorBatches_data()
{
    addBatchRows();
}

// The first result set's rows come in order, each once, a batch at a time from the wire; the
// whole read gives the same rows. A cursor given up part way cancels the rest, so the session
// takes the next batch.
void TestDBLibDriver::cursorBatches()
{
    QFETCH(qint64, rows);
    QFETCH(int, count);
    QFETCH(int, batches);
    auto c = openFake(rows);
    auto cursor = c->openCursor(Numbers, true);
    checkBatches(*cursor, rows, count, batches);
    QCOMPARE(Tds.takeLog(), (QStringList{Numbers, "end " + Numbers}));

    checkWhole(c->execute(Numbers + QStringLiteral("; UPDATE t SET x = 1")), rows);

    if (rows > count && count > 0) {
        Tds.takeLog();
        cursor = c->openCursor(Numbers, true);
        cursor->fetch(count);
        cursor.reset();
        QCOMPARE(Tds.takeLog(), (QStringList{Numbers, "cancel"}));
    }
    QCOMPARE(c->execute(QStringLiteral("UPDATE t SET x = 1")).rowsAffected, 1);
    QCOMPARE(Tds.outOfStep, 0);
}

void TestDBLibDriver::cursorSettles_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("logged");
    QTest::newRow("statement") << "statement" << QStringList{"UPDATE t SET x = 1"};
    QTest::newRow("commit") << "commit" << QStringList{"IF @@TRANCOUNT > 0 COMMIT TRANSACTION"};
    QTest::newRow("rollback") << "rollback"
                              << QStringList{"IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"};
    QTest::newRow("start transaction") << "start" << QStringList{"BEGIN TRANSACTION"};
    QTest::newRow("auto-commit off") << "autocommit" << QStringList{"SET CHAINED ON"};
    QTest::newRow("another cursor") << "cursor" << QStringList{Numbers};
    QTest::newRow("close") << "close"
                           << QStringList{"cancel", "IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION",
                                          "cancel"};
}

// DB-Library takes no other batch while results are pending: before anything else runs, an
// unfinished cursor reads its rest into memory and hands it out afterwards, so no row is lost
// and the session stays in step (closing the session cancels the rest and says so).
void TestDBLibDriver::cursorSettles()
{
    QFETCH(QString, call);
    QFETCH(QStringList, logged);
    auto c = openFake(1000);
    auto cursor = c->openCursor(Numbers, true);
    qint64 seen = 0;
    takeRows(cursor->fetch(100).get(), seen);
    QCOMPARE(Tds.takeLog(), QStringList{Numbers});

    std::unique_ptr<DriverCursor> second;
    useSession(*c, call, false, second);

    QStringList expected = logged;
    takeSettledRest(*cursor, call, seen, expected);
    QCOMPARE(Tds.takeLog(), expected);
    if (second) {
        seen = 0;
        takeAll(*second, 0, seen);
        QCOMPARE(seen, qint64(1000));
    }
    QCOMPARE(Tds.outOfStep, 0);
}

// A fetch that fails hands out the rows before the failure, then reports the server's
// message; the same holds for the rest read by a settle. A batch whose error comes before its
// rows fails as a whole read would. The session stays in step throughout.
void TestDBLibDriver::cursorFailures()
{
    for (const bool settled : {false, true}) {
        auto c = openFake(1000);
        Tds.failAt = 250;
        auto cursor = c->openCursor(Numbers, true);
        takeRowsBeforeFailure(*c, *cursor, settled);
        try {
            cursor->fetch(100);
            QFAIL("the failure was not reported");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.message().contains(QLatin1String("Arithmetic overflow")),
                     qPrintable(e.message()));
            QCOMPARE(e.ErrorCode, 8115);
        }
        QVERIFY(!cursor->isOpen());
        QVERIFY(!cursor->fetch(100));
        Tds.failAt = -1;
        QCOMPARE(c->execute(Numbers).rows->rowCount(), qint64(1000));

        try {
            c->openCursor(QStringLiteral("RAISE; ") + Numbers, true);
            QFAIL("the batch's error was not reported");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.message(), QStringLiteral("Raised by the batch"));
        }
        QCOMPARE(c->execute(QStringLiteral("UPDATE t SET x = 1")).rowsAffected, 1);
        QCOMPARE(Tds.outOfStep, 0);
    }
}

// Stop during a fetch waiting on the server: the library's interrupt check asks it to cancel,
// the rows read before come, then "stopped", and the session takes the next batch. A stop
// while nothing runs is forgotten.
void TestDBLibDriver::stopEndsBlockedFetch()
{
    auto c = openFake(1000);
    QVERIFY(c->cancel());
    QCOMPARE(c->execute(QStringLiteral("UPDATE t SET x = 1")).rowsAffected, 1);

    std::unique_ptr<DriverCursor> cursor;
    stopBlockedFetch(Tds, *c, cursor);
    if (QTest::currentTestFailed())
        return;
    ExpectStopTold(*cursor);
    QVERIFY(!cursor->isOpen());
    QVERIFY(Tds.takeLog().contains(QStringLiteral("attention")));
    c->commit(); // the stop is not told again
    QCOMPARE(c->execute(QStringLiteral("UPDATE t SET x = 1")).rowsAffected, 1);
    QCOMPARE(Tds.outOfStep, 0);
}

void TestDBLibDriver::resultSets_data()
{
    QTest::addColumn<QString>("batch");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<qint64>>("sets");
    QTest::addColumn<QString>("failure");
    const QString sets = QStringLiteral(
        "SELECT TOP 1000 n, name FROM numbers; SELECT TOP 0 n, name FROM numbers; UPDATE t SET "
        "x = 1; SELECT @@version, @@version; SELECT TOP 250 n, name FROM numbers");
    const QList<qint64> counts{1000, 0, -1, 250};
    QTest::newRow("sets of every kind") << sets << 300 << counts << QString();
    QTest::newRow("a row at a time")
        << QStringLiteral("SELECT TOP 2 n, name FROM numbers; SELECT TOP 0 n, name FROM "
                          "numbers; SELECT TOP 3 n, name FROM numbers")
        << 1 << QList<qint64>{2, 0, 3} << QString();
    QTest::newRow("as many as fit")
        << QStringLiteral("SELECT TOP 300000 n, name FROM numbers; SELECT TOP 200000 n, name "
                          "FROM numbers")
        << 0 << QList<qint64>{300000, 200000} << QString();
    QTest::newRow("error before the second set")
        << QStringLiteral("SELECT TOP 500 n, name FROM numbers; RAISE; SELECT TOP 100 n, name "
                          "FROM numbers")
        << 300 << QList<qint64>{500} << QStringLiteral("Raised by the batch");
    QTest::newRow("error part way through the second set")
        << QStringLiteral("SELECT TOP 300 n, name FROM numbers; SELECT TOP 1000 n, name FROM "
                          "numbers FAIL 250; SELECT TOP 5 n, name FROM numbers")
        << 100 << QList<qint64>{300, 250}
        << QStringLiteral("Arithmetic overflow error converting expression");
    QTest::newRow("error at the end of the batch")
        << QStringLiteral("SELECT TOP 300 n, name FROM numbers; RAISE") << 1000
        << QList<qint64>{300} << QStringLiteral("Raised by the batch");
}

// Every result set of a batch comes in order, each read from the wire in batches, every row
// once; a failure comes after the rows before it and ends the batch. A whole read gives the
// same sets. The session stays in step.
void TestDBLibDriver::resultSets()
{
    QFETCH(QString, batch);
    QFETCH(int, count);
    QFETCH(QList<qint64>, sets);
    QFETCH(QString, failure);
    auto c = openFake(0);
    const SetsRead read = readSets(c->openCursor(batch, true), count);
    QCOMPARE(read.sets, sets);
    QCOMPARE(read.failure, failure);
    if (failure.isEmpty()) {
        QCOMPARE(Tds.takeLog(), (QStringList{batch, "end " + batch}));
        QCOMPARE(wholeSets(c->execute(batch)), sets);
        // A cursor given up after its set, with nobody asking for the next, cancels the rest.
        Tds.takeLog();
        auto cursor = c->openCursor(batch, true);
        qint64 seen = 0;
        takeAll(*cursor, count, seen);
        QCOMPARE(seen, sets.first());
        cursor.reset();
        QCOMPARE(Tds.takeLog(), (QStringList{batch, "cancel"}));
    } else {
        try {
            c->execute(batch);
            QFAIL("the whole read did not fail");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.message(), failure);
        }
    }
    QCOMPARE(c->execute(QStringLiteral("UPDATE t SET x = 1")).rowsAffected, 1);
    QCOMPARE(Tds.outOfStep, 0);
}

void TestDBLibDriver::loneQuery_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("lone");
    auto row = [](const char *sql, bool lone) { QTest::newRow(sql) << QString::fromUtf8(sql) << lone; };
    row("SELECT 1", true);
    row("  select * from t;  ", true);
    row("SELECT a FROM t UNION ALL SELECT b FROM u EXCEPT SELECT c FROM v", true);
    row("WITH c AS (SELECT 1 AS x) SELECT x FROM c", true);
    row("SELECT (SELECT max(n) FROM t) AS m, [select], \"update\" FROM t", true);
    row("SELECT 'a; select 2' AS s, N'it''s' FROM t", true);
    row("/* select 2 /* nested */ select 3 */ SELECT 1 -- select 2\n", true);
    row("SELECT n INTO #copy FROM t", true);
    row("SELECT 1 SELECT 2", false);
    row("SELECT 1; SELECT 2", false);
    row("SELECT 1 UNION SELECT 2 SELECT 3", false);
    row("SELECT 1 UPDATE t SET x = 1", false);
    row("SELECT n FROM t COMPUTE sum(n)", false);
    row("SELECT 'unclosed", true);
    row("EXEC p", false);
    row("INSERT INTO t SELECT 1", false);
    row("DECLARE @x int SELECT @x", false);
    row("", false);
    row("-- only a comment", false);
}

// What a batch of one query is told apart from a batch of several; in doubt it is not lone.
void TestDBLibDriver::loneQuery()
{
    QFETCH(QString, sql);
    QFETCH(bool, lone);
    QCOMPARE(DBLibConnection::loneQuery(sql), lone);
}

// A lone query gives one set: asking for the next reads none of its rows into memory, and
// they still come from the wire, every one once.
void TestDBLibDriver::loneQueryStaysOnTheWire()
{
    auto c = openFake(0);
    const QString sql = QStringLiteral("SELECT TOP 1000 n, name FROM numbers");
    Tds.takeLog();
    auto cursor = c->openCursor(sql, true);
    std::unique_ptr<DriverResult> first = cursor->fetch(300);
    QVERIFY(first);
    QCOMPARE(first->rowCount(), 300);
    QVERIFY(!cursor->takeNextResult());
    QCOMPARE(Tds.takeLog(), QStringList{sql});
    qint64 seen = 300;
    takeAll(*cursor, 300, seen);
    QCOMPARE(seen, 1000);
    cursor.reset();
    QCOMPARE(Tds.takeLog(), (QStringList{"end " + sql}));
    QCOMPARE(c->execute(QStringLiteral("UPDATE t SET x = 1")).rowsAffected, 1);
    QCOMPARE(Tds.outOfStep, 0);
}

void TestDBLibDriver::resultSetsSettle_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("atSet");
    QTest::addColumn<qint64>("atRow");
    QTest::addColumn<QList<qint64>>("sets");
    const QList<qint64> all{1000, 0, -1, 300};
    QTest::newRow("statement part way through the first set")
        << "statement" << 0 << qint64(100) << all;
    QTest::newRow("commit between sets") << "commit" << 0 << qint64(-1) << all;
    QTest::newRow("another cursor after the empty set") << "cursor" << 1 << qint64(-1) << all;
    QTest::newRow("rollback part way through the last set")
        << "rollback" << 3 << qint64(100) << all;
    QTest::newRow("close part way through the first set")
        << "close" << 0 << qint64(100) << QList<qint64>{100};
    QTest::newRow("close between sets") << "close" << 0 << qint64(-1) << QList<qint64>{1000};
}

// Before anything else uses the session, the rest of the batch (the set being read and the
// sets after it) is read into memory, so every set still comes, each row once; closing the
// session instead says that the rest was dropped.
void TestDBLibDriver::resultSetsSettle()
{
    QFETCH(QString, call);
    QFETCH(int, atSet);
    QFETCH(qint64, atRow);
    QFETCH(QList<qint64>, sets);
    const QString batch = QStringLiteral(
        "SELECT TOP 1000 n, name FROM numbers; SELECT TOP 0 n, name FROM numbers; SELECT "
        "@@version, @@version; SELECT TOP 300 n, name FROM numbers");
    auto c = openFake(1000);
    std::unique_ptr<DriverCursor> second;
    QStringList logged;
    const SetsRead read = readSets(c->openCursor(batch, true), 100, atSet, atRow, [&] {
        logged = Tds.takeLog();
        useSession(*c, call, false, second);
    });
    QCOMPARE(read.sets, sets);
    if (call == QLatin1String("close")) {
        QCOMPARE(read.failure,
                 QStringLiteral("The connection was closed before the whole result was read"));
        QCOMPARE(Tds.takeLog().first(), QStringLiteral("cancel"));
        return;
    }
    QCOMPARE(read.failure, QString());
    // The batch was read to its end before the call ran.
    const QStringList after = Tds.takeLog();
    QCOMPARE(logged, QStringList{batch});
    QVERIFY2(after.size() == 2 && after.first() == "end " + batch, qPrintable(after.join('|')));
    if (second) {
        qint64 seen = 0;
        takeAll(*second, 0, seen);
        QCOMPARE(seen, qint64(1000));
    }
    QCOMPARE(Tds.outOfStep, 0);
}

// Stop during a later set's fetch waiting on the server: its rows before the wait come, then
// "stopped"; no set follows and the session takes the next batch.
void TestDBLibDriver::stopInLaterResultSet()
{
    auto c = openFake(0);
    auto cursor = c->openCursor(QStringLiteral("SELECT TOP 100 n, name FROM numbers; SELECT TOP "
                                               "1000 n, name FROM numbers WAIT 150; SELECT TOP "
                                               "10 n, name FROM numbers"),
                                true);
    qint64 seen = 0;
    takeAll(*cursor, 0, seen);
    QCOMPARE(seen, qint64(100));
    cursor = cursor->takeNextResult();
    QVERIFY(cursor);
    seen = 0;
    takeRows(cursor->fetch(100).get(), seen);
    std::unique_ptr<DriverResult> batch;
    std::thread reader([&] { batch = cursor->fetch(100); });
    bool waited = false;
    {
        std::unique_lock guard(Tds.lock);
        waited = Tds.changed.wait_for(guard, std::chrono::seconds(30), [] { return Tds.waiting; });
    }
    const bool stopped = c->cancel();
    reader.join();
    QVERIFY(waited);
    QVERIFY(stopped);
    takeRows(batch.get(), seen);
    QCOMPARE(seen, qint64(150));
    ExpectStopTold(*cursor);
    QVERIFY(!cursor->takeNextResult());
    QVERIFY(Tds.takeLog().contains(QStringLiteral("attention")));
    QCOMPARE(c->execute(QStringLiteral("UPDATE t SET x = 1")).rowsAffected, 1);
    QCOMPARE(Tds.outOfStep, 0);
}

// The real client library against a stand-in TDS server: a result is read in batches over the
// wire, another statement first reads the rest, and Stop reaches a fetch that waits on the
// server (the library asks about once a second), which sends the server an attention.
void TestDBLibDriver::wireBatchesAndStop()
{
    TdsServer server;
    ConnectionParams p = closedPortParams(QStringLiteral("mssql"));
    p.port = server.port();
    p.database.clear();
    auto c = CreateDriverConnection(p.protocol);
    c->open(p);
    auto cursor = c->openCursor(QStringLiteral("SELECT n, name FROM numbers"), true);
    qint64 seen = 0;
    takeRows(cursor->fetch(300).get(), seen);
    QCOMPARE(seen, qint64(300));
    QCOMPARE(c->execute(QStringLiteral("UPDATE t SET x = 1")).rows, nullptr);
    while (cursor->isOpen())
        takeRows(cursor->fetch(300).get(), seen);
    QCOMPARE(seen, qint64(TdsServer::Rows));

    cursor = c->openCursor(QStringLiteral("SELECT n, name FROM numbers_wait"), true);
    seen = 0;
    takeRows(cursor->fetch(100).get(), seen);
    StopWireFetch(*c, server, *cursor, seen);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(c->execute(QStringLiteral("UPDATE t SET x = 2")).rows, nullptr);

    // Stop also ends a statement still waiting for its first answer.
    std::exception_ptr failure;
    std::thread runner([&] {
        try {
            c->execute(QStringLiteral("WAITFOR DELAY '01:00:00'"));
            failure = nullptr;
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QTest::qWait(300);
    QElapsedTimer stopped;
    stopped.start();
    QVERIFY(c->cancel());
    runner.join();
    QVERIFY2(stopped.elapsed() < 10000, qPrintable(QString::number(stopped.elapsed())));
    try {
        QVERIFY(failure);
        std::rethrow_exception(failure);
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.message(), QStringLiteral("The statement was stopped"));
    }

    // A server error part way: the rows before it, then its message; the session goes on.
    cursor = c->openCursor(QStringLiteral("SELECT n, name FROM numbers_fail"), true);
    seen = 0;
    while (seen < 250)
        takeRows(cursor->fetch(100).get(), seen);
    QCOMPARE(seen, qint64(250));
    try {
        cursor->fetch(100);
        QFAIL("the server's error was not reported");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.message(), QStringLiteral("Arithmetic overflow error"));
        QCOMPARE(e.ErrorCode, 8115);
    }
    QVERIFY(!cursor->isOpen());

    // A cursor given up part way cancels the rest; the session takes the next batch.
    cursor = c->openCursor(QStringLiteral("SELECT n, name FROM numbers"), true);
    QCOMPARE(cursor->fetch(100)->rowCount(), qint64(100));
    cursor.reset();
    QCOMPARE(c->execute(QStringLiteral("UPDATE t SET x = 3")).rows, nullptr);
    QCOMPARE(server.batches().mid(server.batches().size() - 8),
             (QStringList{"SELECT n, name FROM numbers", "UPDATE t SET x = 1",
                          "SELECT n, name FROM numbers_wait", "UPDATE t SET x = 2",
                          "WAITFOR DELAY '01:00:00'", "SELECT n, name FROM numbers_fail",
                          "SELECT n, name FROM numbers", "UPDATE t SET x = 3"}));
    c->close();
}

// The real client library against the stand-in server: every set of a batch comes in
// batches and in order, also when another statement reads the rest ahead between sets or part
// way; an error in a later set comes after the rows before it; Stop reaches a later set's
// fetch waiting on the server.
void TestDBLibDriver::wireResultSets()
{
    TdsServer server;
    ConnectionParams p = closedPortParams(QStringLiteral("mssql"));
    p.port = server.port();
    p.database.clear();
    auto c = CreateDriverConnection(p.protocol);
    c->open(p);
    const QString sets = QStringLiteral("EXEC sets");
    const QList<qint64> all{300, 0, -1, TdsServer::Rows};
    QCOMPARE(readSets(c->openCursor(sets, true), 100).sets, all);
    QCOMPARE(wholeSets(c->execute(sets)), all);
    const auto statement = [&] {
        QCOMPARE(c->execute(QStringLiteral("UPDATE t SET x = 1")).rows, nullptr);
    };
    for (const qint64 atRow : {qint64(-1), qint64(100)}) {
        const SetsRead read = readSets(c->openCursor(sets, true), 100, 0, atRow, statement);
        QCOMPARE(read.sets, all);
        QCOMPARE(read.failure, QString());
    }

    SetsRead read = readSets(c->openCursor(QStringLiteral("EXEC sets_fail"), true), 100);
    QCOMPARE(read.sets, QList<qint64>{300});
    QCOMPARE(read.failure, QStringLiteral("Invalid object name 'missing'"));
    statement();

    auto cursor = c->openCursor(QStringLiteral("EXEC sets_wait"), true);
    qint64 seen = 0;
    takeAll(*cursor, 100, seen);
    QCOMPARE(seen, qint64(300));
    cursor = cursor->takeNextResult();
    QVERIFY(cursor);
    seen = 0;
    takeRows(cursor->fetch(100).get(), seen);
    StopWireFetch(*c, server, *cursor, seen);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!cursor->takeNextResult());
    statement();
    const QStringList batches = server.batches();
    QCOMPARE(batches.mid(batches.size() - 10),
             (QStringList{sets, sets, sets, "UPDATE t SET x = 1", sets, "UPDATE t SET x = 1",
                          "EXEC sets_fail", "UPDATE t SET x = 1", "EXEC sets_wait",
                          "UPDATE t SET x = 1"}));
    c->close();
}

QTEST_APPLESS_MAIN(TestDBLibDriver)
#include "tst_dblibdriver.moc"
