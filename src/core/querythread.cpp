#include "core/querythread.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "platform/textreader.h"
#include "resources/resstrings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

namespace
{

const char *const OraclePlanQuery =
    "SELECT LPAD(' ', LEVEL-1) || OPERATION || ' (' || OPTIONS || ')' \"Operation\",\n"
    "OBJECT_NAME \"Object\", OPTIMIZER \"Optimizer\", COST \"Cost\",\n"
    "CARDINALITY \"Cardinality\", BYTES \"Bytes\", PARTITION_START \"Partition Start\",\n"
    "PARTITION_ID \"Partition ID\" , ACCESS_PREDICATES \"Access Predicates\",\n"
    "FILTER_PREDICATES \"Filter Predicates\" FROM PLAN_TABLE\n"
    "START WITH ID = 0 CONNECT BY PRIOR ID=PARENT_ID";

// The first word of a statement, after blanks, comments and opening parentheses.
QString FirstWord(const QString &Statement)
{
    qsizetype i = 0;
    const qsizetype n = Statement.size();
    while (i < n) {
        const QChar c = Statement[i];
        if (c.isSpace() || c == u'(') {
            ++i;
        } else if (c == u'-' && i + 1 < n && Statement[i + 1] == u'-') {
            while (i < n && Statement[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && Statement[i + 1] == u'*') {
            const qsizetype end = Statement.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    const qsizetype start = i;
    while (i < n && (Statement[i].isLetterOrNumber() || Statement[i] == u'_'))
        ++i;
    return Statement.mid(start, i - start).toUpper();
}

// A script file is mostly short statements, each a round trip during which this thread
// sleeps. Woken on whichever processor is free, it and the server process kept trading places
// between processors, which made such a run two to three times slower; kept on one, the server
// process is woken next to it. The thread's own processor set comes back afterwards.
class TKeepToOneProcessor
{
public:
    TKeepToOneProcessor()
    {
#ifdef __linux__
        const int cpu = sched_getcpu();
        m_kept =
            cpu >= 0 && pthread_getaffinity_np(pthread_self(), sizeof m_previous, &m_previous) == 0;
        if (!m_kept)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        m_kept = pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
#endif
    }
    ~TKeepToOneProcessor()
    {
#ifdef __linux__
        if (m_kept)
            pthread_setaffinity_np(pthread_self(), sizeof m_previous, &m_previous);
#endif
    }
    TKeepToOneProcessor(const TKeepToOneProcessor &) = delete;
    TKeepToOneProcessor &operator=(const TKeepToOneProcessor &) = delete;

private:
#ifdef __linux__
    cpu_set_t m_previous;
#endif
    bool m_kept = false;
};

} // namespace

TQueryThread::TQueryThread(QObject *parent) : TWorkerThread(parent) {}

void TQueryThread::Terminate()
{
    TWorkerThread::Terminate();
    // A run waiting for the rest of a statement gives it up.
    {
        // Taken so the waiter cannot miss the notice between its check and its wait.
        const std::lock_guard lock(m_laterMutex);
    }
    m_laterGiven.notify_all();
}

void TQueryThread::ResumeLaterSets(std::unique_ptr<Access::DriverCursor> Next,
                                   std::exception_ptr Failure)
{
    {
        const std::lock_guard lock(m_laterMutex);
        m_laterSet = std::move(Next);
        m_laterFailure = Failure;
        m_laterReady = true;
    }
    m_laterGiven.notify_all();
}

bool TQueryThread::AwaitLaterSets(std::unique_ptr<Access::DriverCursor> &Next,
                                  std::exception_ptr &Failure)
{
    if (Terminated())
        return false;
    QElapsedTimer waited;
    waited.start();
    Synchronize([this] {
        if (OnDefer)
            OnDefer();
    });
    // Nothing of the session is used while the user reads.
    m_use.Release();
    std::unique_lock lock(m_laterMutex);
    m_laterGiven.wait(lock, [this] { return m_laterReady || Terminated(); });
    m_use = TSessionUse(m_connection, BusyCaption);
    m_waitedMs += waited.elapsed();
    if (!m_laterReady || Terminated())
        return false;
    m_laterReady = false;
    Next = std::move(m_laterSet);
    Failure = std::exchange(m_laterFailure, nullptr);
    return true;
}

void TQueryThread::SetSQL(const QString &Text)
{
    if (Text == m_sql)
        return;
    m_sql = Text;
    FileMode = false;
}

void TQueryThread::SetFileName(const QString &Name)
{
    if (Name == m_fileName)
        return;
    m_fileName = Name;
    FileMode = true;
}

// ---- delivery on the main thread --------------------------------------------------------------

void TQueryThread::ReportStart()
{
    Synchronize([this] {
        if (OnStart)
            OnStart(this);
    });
}

void TQueryThread::ReportResult(std::unique_ptr<TMReadOnlyQuery> Dataset)
{
    // Freed with the call when no handler takes it, or when it is never delivered.
    auto box = std::make_shared<std::unique_ptr<TMReadOnlyQuery>>(std::move(Dataset));
    Synchronize([this, box] {
        if (OnResult)
            OnResult(std::move(*box));
    });
}

void TQueryThread::ReportMessage(const QString &Text, bool IsError)
{
    if (Text.isEmpty())
        return;
    Synchronize([this, Text, IsError] {
        if (OnMessage)
            OnMessage(Text, IsError);
    });
}

void TQueryThread::ReportProgress(int Count, int Index)
{
    Synchronize([this, Count, Index] {
        if (OnProgress)
            OnProgress(Count, Index);
    });
}

void TQueryThread::ReportFinish(qint64 ElapsedMs)
{
    Synchronize([this, ElapsedMs] {
        if (OnFinish)
            OnFinish(ElapsedMs);
    });
}

void TQueryThread::ReportErrorPlace(const EDatabaseError &E)
{
    if (m_statementIndex < 0)
        return;
    const int offset = ErrorOffset(E, m_statement);
    if (offset < 0)
        return;
    const int index = m_statementIndex;
    const int inStatement = std::max(0, offset - m_statementPrefix);
    Synchronize([this, index, inStatement] {
        if (OnErrorPlace)
            OnErrorPlace(index, inStatement);
    });
}

// ---- the body ---------------------------------------------------------------------------------

void TQueryThread::run()
{
    Execute();
}

void TQueryThread::Execute()
{
    ReportStart();
    m_statementIndex = -1;
    ReportResult(nullptr);
    ReportProgress(0, 0);
    if (!m_connection)
        return;
    m_use = TSessionUse(m_connection, BusyCaption);
    const auto used = qScopeGuard([this] { m_use.Release(); });
    m_waitedMs = 0;
    QElapsedTimer timer;
    timer.start();
    // No exception leaves the thread.
    try {
        if (m_connection->HasSchemas()) {
            if (!Schema.isEmpty())
                m_connection->SetCurrentSchema(Schema);
        } else if (m_connection->DatabaseKind() == DatabaseKind::MySQL && !Database.isEmpty()) {
            m_connection->SetCurrentSchema(Database);
        }
        if (FileMode)
            RunFile();
        else
            RunScript(m_sql);
    } catch (const EDatabaseError &E) {
        ReportErrorPlace(E);
        ReportMessage(DatabaseErrorMessage(E, m_connection->DatabaseKind()), true);
    } catch (const Exception &E) {
        ReportMessage(E.message(), true);
    } catch (const std::exception &E) {
        ReportMessage(QString::fromUtf8(E.what()), true);
    } catch (...) {
        ReportMessage(QString::fromLatin1(resunknownerror), true);
    }
    ReportProgress(1, 1);
    ReportFinish(timer.elapsed() - m_waitedMs);
}

void TQueryThread::RunFile()
{
    if (m_fileName.isEmpty())
        return;
    const TKeepToOneProcessor keep;
    // Split as it is read: a script file of any size costs about a megabyte of its text. A
    // first reading counts the statements, for the progress.
    const TScriptDialect dialect = ScriptDialectOfProtocol(m_connection->Protocol());
    int total = 0;
    {
        TextReader::TTextFileReader counter(m_fileName);
        TScriptSplitter splitter(Delimiter, dialect, true);
        while (!counter.AtEnd() && !Terminated())
            total += int(splitter.Add(counter.Read()).size());
        total += int(splitter.Finish().size());
    }
    TextReader::TTextFileReader reader(m_fileName);
    TScriptSplitter splitter(Delimiter, dialect, true);
    int index = 0;
    QStringList ready;
    qsizetype next = 0;
    bool finished = false;
    RunStatements([&](QString &Sql, int &Count, int &Index) {
        while (next >= ready.size()) {
            if (finished)
                return false;
            next = 0;
            if (reader.AtEnd()) {
                ready = splitter.Finish();
                finished = true;
            } else {
                ready = splitter.Add(reader.Read());
            }
        }
        Count = total;
        Index = index++;
        Sql = std::move(ready[next++]);
        return true;
    });
}

void TQueryThread::SwitchShowPlan(bool On)
{
    switch (m_connection->DatabaseKind()) {
    case DatabaseKind::Sybase:
        // With noexec the statement is compiled for its plan but never run; noexec goes off
        // first, as no other set command runs while it is on.
        if (On) {
            m_connection->ExecuteSQL(QStringLiteral("set showplan on"));
            try {
                m_connection->ExecuteSQL(QStringLiteral("set noexec on"));
            } catch (...) {
                try {
                    m_connection->ExecuteSQL(QStringLiteral("set showplan off"));
                } catch (...) {
                }
                throw;
            }
        } else {
            m_connection->ExecuteSQL(QStringLiteral("set noexec off"));
            m_connection->ExecuteSQL(QStringLiteral("set showplan off"));
        }
        break;
    case DatabaseKind::SQLServer:
        m_connection->ExecuteSQL(On ? QStringLiteral("SET SHOWPLAN_ALL ON")
                                    : QStringLiteral("SET SHOWPLAN_ALL OFF"));
        break;
    default:
        break;
    }
}

void TQueryThread::RunScript(QString Text)
{
    // Split once, straight from the text, which is let go at once. Line ends stay as typed:
    // they may be inside a literal.
    const QStringList statements =
        SplitSQLScript(Text, Delimiter, ScriptDialectOfProtocol(m_connection->Protocol()), true);
    Text = QString();
    const int count = int(statements.size());
    int next = 0;
    RunStatements([&](QString &Sql, int &Count, int &Index) {
        if (next >= count)
            return false;
        Count = count;
        Index = next;
        Sql = statements[next++];
        return true;
    });
}

void TQueryThread::RunStatements(const TStatementSource &NextStatement)
{
    const TDatabaseKind kind = m_connection->DatabaseKind();
    qint64 rows = 0;
    qint64 fetched = -1; // no result set yet
    QElapsedTimer timer;
    timer.start();

    if (Explain) {
        if (kind == DatabaseKind::Oracle)
            m_connection->ExecuteSQL(QStringLiteral("DELETE PLAN_TABLE"));
        else
            SwitchShowPlan(true);
    }
    // A session left with SHOWPLAN on would answer every later statement with a plan only, so
    // it is switched off also when a statement failed (that failure is the one reported).
    struct ShowPlanGuard {
        TQueryThread *Thread;
        bool Armed;
        ~ShowPlanGuard()
        {
            if (!Armed)
                return;
            try {
                Thread->SwitchShowPlan(false);
            } catch (...) {
            }
        }
    } guard{this, Explain};

    std::unique_ptr<TMReadOnlyQuery> query;
    bool stopped = false;
    int count = 0, i = 0;
    QString sql;
    qint64 lastPercent = -1;
    while (NextStatement(sql, count, i)) {
        if (!query) {
            query = std::make_unique<TMReadOnlyQuery>(m_connection);
            query->BatchRows = BatchRows;
            query->UserStatement = true;
        }
        const qint64 percent = qint64(i) * 100 / count;
        if (!ProgressByPercent || percent != lastPercent) {
            lastPercent = percent;
            ReportProgress(count, i);
        }
        if (Terminated()) {
            stopped = true;
            break;
        }
        if (sql.isEmpty())
            continue;
        const qsizetype plain = sql.size();
        if (Explain) {
            if (kind == DatabaseKind::Oracle)
                sql.prepend(QStringLiteral("EXPLAIN PLAN FOR "));
            else if (kind != DatabaseKind::Sybase && kind != DatabaseKind::SQLServer)
                sql.prepend(QStringLiteral("EXPLAIN "));
        }
        m_statement = sql;
        m_statementIndex = i;
        m_statementPrefix = int(sql.size() - plain);
        query->SetSQL(sql);
        if (Explain && kind == DatabaseKind::Sybase) {
            QString plan;
            {
                std::lock_guard<std::recursive_mutex> lock(m_connection->SessionLock());
                m_connection->ExecuteSQL(sql);
                if (const Access::DriverConnection *driver = m_connection->Driver())
                    plan = driver->lastMessages();
            }
            ReportMessage(plan, false);
            continue;
        }
        if (!Fetch)
            query->ExecSQL();
        else if (StatementReturnsRows(sql, kind))
            query->Open();
        else
            query->ExecSQL();
        if (Fetch && query->Active() && query->FieldCount() > 0) {
            // Every result set of the statement (a CALL, a Sybase or SQL Server batch) gives a
            // tab of its own, read in batches; opening the next reads what the one before still
            // holds on the session into memory, unless the run defers it until the page has
            // read that one. What went wrong on the way is raised once the sets before it are
            // shown.
            std::exception_ptr failure;
            const auto takeNext = [&failure](TMReadOnlyQuery &from) {
                std::unique_ptr<Access::DriverCursor> next;
                try {
                    next = from.TakeNextResult();
                } catch (...) {
                    failure = std::current_exception();
                }
                return next;
            };
            std::unique_ptr<TMReadOnlyQuery> set = std::move(query);
            while (set) {
                std::unique_ptr<Access::DriverCursor> next;
                if (set->FieldCount() == 0) {
                    // Statements after the last set: only the rows they affected.
                    rows += std::max<qint64>(0, set->RowsAffected());
                    next = takeNext(*set);
                } else {
                    fetched = std::max<qint64>(fetched, 0) + set->RecordCount();
                    const bool defer =
                        DeferLaterSets && !Explain && set->MoreRows() && set->NextResultMayFollow();
                    if (!defer)
                        next = takeNext(*set);
                    ReportResult(std::move(set));
                    {
                        // The page has the first rows; what the session still does for them
                        // ends here.
                        std::lock_guard<std::recursive_mutex> lock(m_connection->SessionLock());
                        if (Access::DriverConnection *driver = m_connection->Driver())
                            driver->settleDeferred();
                    }
                    if (defer && !AwaitLaterSets(next, failure))
                        return;
                }
                set.reset();
                if (!next)
                    break;
                set = std::make_unique<TMReadOnlyQuery>(m_connection);
                set->BatchRows = BatchRows;
                set->UserStatement = true;
                set->SetSQL(sql);
                set->OpenResultCursor(std::move(next));
            }
            if (failure)
                std::rethrow_exception(failure);
        } else {
            // DDL reports -1 (unknown): it affected no rows.
            rows += std::max<qint64>(0, query->RowsAffected());
            query->Close();
        }
    }

    m_statementIndex = -1;
    ReportMessage(AffectedSummary(rows, timer.elapsed() - m_waitedMs, fetched), false);
    if (Fetch && Explain && !stopped && kind == DatabaseKind::Oracle) {
        if (!query)
            query = std::make_unique<TMReadOnlyQuery>(m_connection);
        query->UserStatement = false;
        query->SetSQL(QString::fromLatin1(OraclePlanQuery));
        query->Open();
        ReportResult(std::move(query));
    }
    if (guard.Armed) {
        guard.Armed = false;
        SwitchShowPlan(false);
    }
}

// ---- texts ------------------------------------------------------------------------------------

QString TQueryThread::DatabaseErrorMessage(const EDatabaseError &E, TDatabaseKind Kind)
{
    if (Kind == DatabaseKind::Oracle)
        return E.message();
    // The server's own error number is what its users look up; the status text stands in where
    // the server gives no number (PostgreSQL).
    if (!E.StatusCode.isEmpty() && E.ErrorCode == 0)
        return QString::asprintf(ressqlerrorfmt2, qUtf8Printable(E.StatusCode),
                                 qUtf8Printable(E.message()));
    return QString::asprintf(ressqlerrorfmt, E.ErrorCode, qUtf8Printable(E.message()));
}

namespace
{
// Offset of the first character of the 1-based line Line, or -1.
int LineStart(const QString &Text, int Line)
{
    if (Line < 1)
        return -1;
    int at = 0;
    for (int line = 1; line < Line; ++line) {
        at = int(Text.indexOf(u'\n', at));
        if (at < 0)
            return -1;
        ++at;
    }
    return at;
}
} // namespace

int TQueryThread::ErrorOffset(const EDatabaseError &E, const QString &Statement)
{
    if (E.Position > 0)
        return std::min(E.Position - 1, int(Statement.size()));
    const QString message = E.message();
    static const QRegularExpression firebird(QStringLiteral("line (-?\\d+), column (-?\\d+)"));
    QRegularExpressionMatch m = firebird.match(message);
    if (m.hasMatch()) {
        const int start = LineStart(Statement, m.captured(1).toInt());
        if (start < 0)
            return -1;
        const int column = std::max(1, m.captured(2).toInt());
        const int lineEnd = int(Statement.indexOf(u'\n', start));
        const int end = lineEnd < 0 ? int(Statement.size()) : lineEnd;
        return std::min(start + column - 1, end);
    }
    static const QRegularExpression mysql(QStringLiteral("near '(.*)' at line (\\d+)$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    m = mysql.match(message);
    if (m.hasMatch()) {
        const int start = LineStart(Statement, m.captured(2).toInt());
        if (start < 0)
            return -1;
        // The server quotes the statement from the fault on (an empty quote: at its end).
        const QString near = m.captured(1);
        if (Statement.endsWith(near))
            return int(Statement.size() - near.size());
        const int at = int(Statement.indexOf(near, start));
        return at < 0 ? start : at;
    }
    return -1;
}

int TQueryThread::ScriptOffset(const QString &Script, const QString &Delimiter,
                               const QString &Protocol, int StatementIndex, int Offset)
{
    // A run splits the text as it is: the statement's place in it is the offset.
    const QString &text = Script;
    const QStringList statements =
        SplitSQLScript(text, Delimiter, ScriptDialectOfProtocol(Protocol), true);
    if (StatementIndex < 0 || StatementIndex >= statements.size())
        return -1;
    qsizetype at = 0;
    for (int i = 0; i <= StatementIndex; ++i) {
        const qsizetype found = text.indexOf(statements[i], at);
        if (found < 0)
            return -1;
        at = i == StatementIndex ? found : found + statements[i].size();
    }
    return int(at + std::clamp<qsizetype>(Offset, 0, statements[StatementIndex].size()));
}

bool TQueryThread::StatementReturnsRows(const QString &Statement, TDatabaseKind Kind)
{
    // Only Oracle tells a query from a command before running it.
    if (Kind != DatabaseKind::Oracle)
        return true;
    const QString word = FirstWord(Statement);
    return word == QLatin1String("SELECT") || word == QLatin1String("WITH");
}

QString TQueryThread::AffectedSummary(qint64 Rows, qint64 ElapsedMs, qint64 Fetched)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString seconds =
        locale.toString(double(ElapsedMs) / 1000.0, 'f', QLocale::FloatingPointShortest);
    const auto count = [](qint64 N, const char *Word) {
        return QString::number(N) + QStringLiteral(" row") +
               (N > 1 ? QStringLiteral("s ") : QStringLiteral(" ")) + QLatin1String(Word);
    };
    // A run that gave result sets tells the rows they hold, not "0 rows affected".
    QString text = Fetched < 0 ? count(Rows, "affected") : count(Fetched, "fetched");
    if (Fetched >= 0 && Rows > 0)
        text += QStringLiteral(", ") + count(Rows, "affected");
    return text + QStringLiteral(" (") + seconds + QStringLiteral(" sec).");
}
