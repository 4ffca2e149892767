#include "data/copyobjectsthread.h"

#include "core/basequery.h"
#include "core/connectionclone.h"
#include "core/copysupport.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "data/copyvalues.h"
#include "data/import/importstatements.h"
#include "dbms/oracle/oraclecopysupport.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"
#include "shell/folderlisting.h"
#include "shell/itemdata.h"

#include <QFileInfo>
#include <QTreeWidgetItem>
#include <algorithm>
#include <deque>
#include <memory>
#include <thread>

TCopySource CopySourceOf(QTreeWidgetItem *Node)
{
    TCopySource source;
    if (!Node)
        return source;
    source.Connection = GetNodeConnection(Node);
    source.ItemType = GetNodeItemType(Node);
    source.Name = Node->text(0);
    GetNodeContainer(Node, GetNodeDatabaseKind(Node), source.Container);
    return source;
}

TCopyTarget CopyTargetOf(QTreeWidgetItem *Node)
{
    TCopyTarget target;
    if (!Node)
        return target;
    target.Connection = GetNodeConnection(Node);
    target.Valid =
        target.Connection && GetNodeContainer(Node, GetNodeDatabaseKind(Node), target.Container);
    for (int i = 0; i < Node->childCount(); ++i)
        target.Names << Node->child(i)->text(0);
    return target;
}

namespace
{

QString ErrorText(const std::exception &E)
{
    if (auto *e = dynamic_cast<const Exception *>(&E))
        return e->message();
    if (auto *e = dynamic_cast<const ECopyRowsError *>(&E))
        return e->Message();
    return QString::fromUtf8(E.what());
}

// A session of its own for the row copy, so that its snapshot, transaction and session settings
// stay apart from the tree's use of the connection.
std::unique_ptr<TMConnection> OpenRowSession(TMConnection *From)
{
    std::unique_ptr<TMConnection> session = CloneConnection(From);
    session->OnConfirmClose = nullptr;
    session->SetAutoCommit(true);
    session->Connect();
    return session;
}

// The columns whose values the server computes: a copy writing them is refused, so the rows are
// copied without them and the target computes them again.
int ColumnIndex(const Access::DriverResult &Rows, const QString &Name);

QStringList GeneratedColumns(TMConnection &Reader, TDatabaseKind Kind, const QString &Container,
                             const QString &Table)
{
    const auto literal = [Kind](const QString &Text) {
        return u'\'' + EscapeSQLString(Text, Kind, u'\'') + u'\'';
    };
    QString sql;
    switch (Kind) {
    case DatabaseKind::SQLite:
        // Hidden 2 is a virtual and 3 a stored generated column; a library without
        // generated columns ignores the unknown pragma and gives no rows.
        sql = QStringLiteral("PRAGMA %1.table_xinfo(%2)")
                  .arg(QuoteName(Container, Kind), QuoteName(Table, Kind));
        break;
    case DatabaseKind::MySQL:
        sql = QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE "
                             "TABLE_SCHEMA = %1 AND TABLE_NAME = %2 AND "
                             "COALESCE(GENERATION_EXPRESSION, '') <> ''")
                  .arg(literal(Container), literal(Table));
        break;
    case DatabaseKind::PostgreSQL:
        sql = QStringLiteral("SELECT a.attname FROM pg_catalog.pg_attribute a JOIN "
                             "pg_catalog.pg_class c ON c.oid = a.attrelid JOIN "
                             "pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE "
                             "n.nspname = %1 AND c.relname = %2 AND a.attnum > 0 AND "
                             "NOT a.attisdropped AND a.attgenerated <> ''")
                  .arg(literal(Container), literal(Table));
        if (Reader.ServerVersionNumber() < 12000000)
            return {};
        break;
    case DatabaseKind::Firebird:
        sql = QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS rf JOIN "
                             "RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE "
                             "rf.RDB$RELATION_NAME = %1 AND f.RDB$COMPUTED_BLR IS NOT NULL")
                  .arg(literal(Table));
        break;
    default:
        return {};
    }
    const Access::ExecResult result = Reader.Execute(sql);
    QStringList names;
    if (!result.rows)
        return names;
    const Access::DriverResult &rows = *result.rows;
    for (qint64 r = 0; r < rows.rowCount(); ++r) {
        if (Kind == DatabaseKind::SQLite) {
            const int hidden = ColumnIndex(rows, QStringLiteral("hidden"));
            const int name = ColumnIndex(rows, QStringLiteral("name"));
            if (hidden < 0 || name < 0)
                return {};
            const int value = rows.value(r, hidden).toInt();
            if (value == 2 || value == 3)
                names << QString::fromUtf8(rows.value(r, name));
        } else {
            names << QString::fromUtf8(rows.value(r, 0));
        }
    }
    return names;
}

// What a table's rows are read from. On PostgreSQL a parent's rows would include its
// children's: a table's own rows are read with ONLY, but a partitioned table holds none of its
// own and its partitions' rows are read through it.
// PlannedRows: PostgreSQL's estimate of the rows, -1 where it has none.
QString RowSource(TMConnection &Reader, TDatabaseKind Kind, const QString &Container,
                  const QString &Table, qint64 &PlannedRows)
{
    PlannedRows = -1;
    const QString name = QuoteQualifiedName({Container, Table}, Kind);
    if (Kind != DatabaseKind::PostgreSQL)
        return name;
    const auto literal = [Kind](const QString &Text) {
        return u'\'' + EscapeSQLString(Text, Kind, u'\'') + u'\'';
    };
    const Access::ExecResult result = Reader.Execute(
        QStringLiteral("SELECT c.relkind, c.reltuples::bigint FROM pg_catalog.pg_class c JOIN "
                       "pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = %1 "
                       "AND c.relname = %2")
            .arg(literal(Container), literal(Table)));
    const bool found = result.rows && result.rows->rowCount() > 0;
    const bool partitioned = found && result.rows->value(0, 0) == QByteArrayLiteral("p");
    if (found && !partitioned && !result.rows->isNull(0, 1))
        PlannedRows = result.rows->value(0, 1).toLongLong();
    return partitioned ? name : QStringLiteral("ONLY ") + name;
}

// MySQL and Oracle undo a failed statement by themselves and keep the transaction (Oracle has
// no RELEASE SAVEPOINT either); the others need a savepoint to keep it.
bool NeedsSavepoints(TDatabaseKind Kind)
{
    return Kind != DatabaseKind::MySQL && Kind != DatabaseKind::Sybase &&
           Kind != DatabaseKind::SQLServer && Kind != DatabaseKind::Oracle;
}

// Oracle and Firebird take one row per INSERT ... VALUES.
bool MultiRowValues(TDatabaseKind Kind)
{
    return Kind != DatabaseKind::Oracle && Kind != DatabaseKind::Firebird;
}

// Where the target binds each value of one prepared INSERT by the value's own kind: SQLite
// keeps it per value, and Firebird runs the INSERT per row without preparing it again.
bool BindsValues(const TMConnection &Writer)
{
    const TDatabaseKind kind = Writer.DatabaseKind();
    return (kind == DatabaseKind::SQLite || kind == DatabaseKind::Firebird) &&
           Writer.CanInsertBulk();
}

// The clause that limits a page to its first Count rows.
QString LimitClause(TDatabaseKind Kind, qint64 Count)
{
    switch (Kind) {
    case DatabaseKind::MySQL:
    case DatabaseKind::PostgreSQL:
    case DatabaseKind::SQLite:
        return QStringLiteral(" LIMIT %1").arg(Count);
    case DatabaseKind::Firebird:
        return QStringLiteral(" ROWS %1").arg(Count);
    case DatabaseKind::Oracle:
    case DatabaseKind::SQLServer:
        return QStringLiteral(" OFFSET 0 ROWS FETCH NEXT %1 ROWS ONLY").arg(Count);
    default:
        return QString();
    }
}

bool PagesSupported(TDatabaseKind Kind)
{
    return Kind != DatabaseKind::Sybase;
}

// Select limited to its first Count rows, for a server of Version.
QString PageSelect(TDatabaseKind Kind, int Version, const QString &Select, qint64 Count)
{
    if (Kind == DatabaseKind::Oracle)
        return OracleRowPageSQL(Version, Select, Count, 0);
    return Select + LimitClause(Kind, Count);
}

// "k1 > v1 OR (k1 = v1 AND k2 > v2) OR ..." after the last row read: the next page by key.
QString KeyCondition(const TMConnection &Session, TDatabaseKind Kind, const QStringList &Keys,
                     const Access::DriverResult &Rows, qint64 Row, const QList<int> &KeyColumns)
{
    QStringList alternatives;
    for (int k = 0; k < Keys.size(); ++k) {
        QStringList terms;
        for (int j = 0; j <= k; ++j) {
            const int column = KeyColumns[j];
            const QString literal =
                Session.ValueLiteral(Rows.column(column).type, Rows.value(Row, column));
            terms << QuoteName(Keys[j], Kind) +
                         (j < k ? QStringLiteral(" = ") : QStringLiteral(" > ")) + literal;
        }
        alternatives << u'(' + terms.join(QStringLiteral(" AND ")) + u')';
    }
    return alternatives.join(QStringLiteral(" OR "));
}

int ColumnIndex(const Access::DriverResult &Rows, const QString &Name)
{
    for (int c = 0; c < Rows.columnCount(); ++c)
        if (Rows.column(c).name == Name)
            return c;
    for (int c = 0; c < Rows.columnCount(); ++c)
        if (Rows.column(c).name.compare(Name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// The source's rows a page at a time, all of them once. A table with a key is read in key
// order, each page after the last key read, so the session is free between pages. Any other
// table is read through one cursor: pages of an unordered scan cut with LIMIT and OFFSET need
// not follow each other (PostgreSQL's synchronized scans start each one where another scan is).
class TSourcePages
{
public:
    TSourcePages(TMConnection &Reader, TDatabaseKind Kind, const QString &Table,
                 const QStringList &Keys, int Rows)
        : m_reader(Reader), m_kind(Kind), m_table(Table), m_keys(Keys), m_rows(Rows),
          m_byKey(!Keys.isEmpty() && PagesSupported(Kind))
    {
    }

    // The next page; null or empty after the last.
    std::unique_ptr<Access::DriverResult> Next()
    {
        if (m_end)
            return nullptr;
        m_sql = QStringLiteral("SELECT * FROM ") + m_table;
        if (!m_byKey) {
            if (!m_cursor)
                m_cursor = m_reader.OpenCursor(m_sql, false);
            std::lock_guard<std::recursive_mutex> lock(m_reader.SessionLock());
            std::unique_ptr<Access::DriverResult> rows =
                m_cursor->isOpen() ? m_cursor->fetch(m_rows) : nullptr;
            m_end = !m_cursor->isOpen();
            return rows;
        }
        if (!m_condition.isEmpty())
            m_sql += QStringLiteral(" WHERE ") + m_condition;
        QStringList order;
        for (const QString &key : m_keys)
            order << QuoteName(key, m_kind);
        m_sql = PageSelect(m_kind, m_reader.ServerVersionNumber(),
                           m_sql + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")),
                           m_rows);
        return std::move(m_reader.Execute(m_sql).rows);
    }

    // Notes the page just read: the next one starts after its last key.
    void Read(const Access::DriverResult &Rows, const QList<int> &KeyColumns)
    {
        if (!m_byKey)
            return;
        const qint64 count = Rows.rowCount();
        m_end = count < m_rows;
        if (!m_end)
            m_condition = KeyCondition(m_reader, m_kind, m_keys, Rows, count - 1, KeyColumns);
    }

    bool AtEnd() const { return m_end; }
    void Close() { m_cursor.reset(); }
    // The statement of the last page.
    const QString &Statement() const { return m_sql; }

private:
    TMConnection &m_reader;
    TDatabaseKind m_kind;
    QString m_table;
    QStringList m_keys;
    int m_rows;
    bool m_byKey;
    bool m_end = false;
    QString m_condition;
    QString m_sql;
    std::unique_ptr<Access::DriverCursor> m_cursor;
};

// The rows a table holds, -1 when they cannot be counted.
qint64 TableRows(TMConnection &Session, const QString &Table)
{
    try {
        const Access::ExecResult count =
            Session.Execute(QStringLiteral("SELECT COUNT(*) FROM ") + Table);
        if (count.rows && count.rows->rowCount() > 0)
            return count.rows->value(0, 0).toLongLong();
    } catch (const std::exception &) {
        // Said as such by the caller.
    }
    return -1;
}

// The file of a SQLite session's database Container (main or attached); empty for one in
// memory.
QString SQLiteFile(TMConnection &Session, const QString &Container)
{
    const QString name = Container.isEmpty() ? QStringLiteral("main") : Container;
    const Access::ExecResult list = Session.Execute(QStringLiteral("PRAGMA database_list"));
    if (!list.rows)
        return QString();
    const Access::DriverResult &rows = *list.rows;
    for (qint64 r = 0; r < rows.rowCount(); ++r)
        if (QString::fromUtf8(rows.value(r, 1)).compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(rows.value(r, 2));
    return QString();
}

// Whether a SQLite copy reads and writes one file.
bool SharesSQLiteFile(TMConnection &Reader, const QString &SourceContainer, TMConnection &Writer,
                      const QString &TargetContainer)
{
    if (Reader.DatabaseKind() != DatabaseKind::SQLite ||
        Writer.DatabaseKind() != DatabaseKind::SQLite)
        return false;
    const QString source = SQLiteFile(Reader, SourceContainer);
    const QString target = SQLiteFile(Writer, TargetContainer);
    if (source.isEmpty() || target.isEmpty())
        return false;
    const QString canonical = QFileInfo(source).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(target).canonicalFilePath();
}

// A SQLite reader holds its file's read lock while its cursor is open, and a writer to the same
// file cannot write a page out before that lock is gone: it waits at each page. The rows are
// first taken in one statement (one snapshot) into a table of the reading session's own
// temporary database, whose columns have no affinity, so every value keeps its storage class;
// the copy reads that table. Gives the table to read.
QString SnapshotSQLiteRows(TMConnection &Reader, const QString &Table)
{
    const Access::ExecResult shape =
        Reader.Execute(QStringLiteral("SELECT * FROM ") + Table + QStringLiteral(" LIMIT 0"));
    QStringList columns;
    for (int c = 0; shape.rows && c < shape.rows->columnCount(); ++c) {
        const QString name = QuoteName(shape.rows->column(c).name, DatabaseKind::SQLite);
        columns << u'+' + name + QStringLiteral(" AS ") + name;
    }
    // The temporary database stays in memory only where the rows are encrypted, so that no
    // plain copy of them reaches the disk; elsewhere memory stays flat however large the table.
    bool encrypted = Reader.GetEncrypted();
    for (int i = 0; i < Reader.GetAttachedDatabasesCount(); ++i)
        encrypted = encrypted || Reader.GetAttachedEncrypted(i);
    if (!encrypted)
        Reader.ExecuteSQL(QStringLiteral("PRAGMA temp_store = FILE"));
    const QString snapshot = QuoteQualifiedName(
        {QStringLiteral("temp"), QStringLiteral("quornell_copy_rows")}, DatabaseKind::SQLite);
    Reader.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS ") + snapshot);
    Reader.ExecuteSQL(QStringLiteral("CREATE TABLE %1 AS SELECT %2 FROM %3")
                          .arg(snapshot, columns.join(QStringLiteral(", ")), Table));
    return snapshot;
}

// What a table holds after a copy into it failed and was rolled back.
QString HeldAfterFailure(TMConnection &Writer, const QString &Table)
{
    const qint64 held = TableRows(Writer, Table);
    if (held == 0)
        return UIStrings::CopyRowsNoneKept();
    return held > 0 ? UIStrings::CopyRowsKept(held) : UIStrings::CopyRowsHeldUnknown();
}

// False for a MySQL table whose engine cannot roll back (MyISAM, Aria, MEMORY): a statement it
// refuses part way keeps the rows before the refused one, and a rollback keeps them all.
bool UndoesRefusedRows(TMConnection &Writer, TDatabaseKind Kind, const QString &Container,
                       const QString &Table)
{
    if (Kind != DatabaseKind::MySQL)
        return true;
    const auto literal = [Kind](const QString &Text) {
        return u'\'' + EscapeSQLString(Text, Kind, u'\'') + u'\'';
    };
    const Access::ExecResult engine =
        Writer.Execute(QStringLiteral("SELECT e.TRANSACTIONS FROM information_schema.TABLES t JOIN "
                                      "information_schema.ENGINES e ON e.ENGINE = t.ENGINE WHERE "
                                      "t.TABLE_SCHEMA = %1 AND t.TABLE_NAME = %2")
                           .arg(literal(Container), literal(Table)));
    return !engine.rows || engine.rows->rowCount() == 0 ||
           engine.rows->value(0, 0).toUpper() != "NO";
}

// Why a statement of rows [First, Last] that a table without rollback refused part way failed:
// the rows before the refused one stay, so the count of the table names it.
QString PartlyWrittenFailure(TMConnection &Writer, const QString &Table, const QString &NewName,
                             qint64 First, qint64 Last, const QString &Error)
{
    const qint64 refused = TableRows(Writer, Table) + 1;
    if (refused >= First && refused <= Last)
        return UIStrings::CopyRowsFailedAt(NewName, refused, Error);
    return UIStrings::CopyRowsFailedInRows(NewName, First, Last, Error);
}

// Empty when the target holds every row read and, where the source was counted in the snapshot
// it was read in, every row the source holds.
QString UncheckedRows(TMConnection &Writer, const QString &Table, const QString &NewName,
                      qint64 Read, qint64 Total, bool CountedInSnapshot)
{
    if (CountedInSnapshot && Read != Total)
        return UIStrings::CopyRowsReadShort(NewName, Read, Total);
    const qint64 held = TableRows(Writer, Table);
    if (held < 0)
        return UIStrings::CopyRowsHeldUnknown();
    return held == Read ? QString() : UIStrings::CopyRowsMissing(NewName, Read, held);
}

// The statements a batch is written with stay well below a server's packet limit.
constexpr qsizetype StatementChars = 1 << 20;
// Each COPY has a cost of its own, which pages of a few thousand rows feel: pages are joined
// into statements of about this size.
constexpr qsizetype CopyStatementBytes = 8 << 20;

// The order of a run, as a dump makes objects: types, domains, sequences and the like first,
// then tables with their rows, routines (which may return a table's rows), views (which may
// call routines), and after the foreign keys the triggers, which must not fire on copied rows.
constexpr int TriggerRank = 4;

int CopyRank(TItemType Kind)
{
    switch (Kind) {
    case ItemType::Table:
        return 1;
    case ItemType::Function:
    case ItemType::Procedure:
    case ItemType::Package:
    case ItemType::Aggregate:
    case ItemType::Operator:
    case ItemType::OperatorClass:
    case ItemType::Cast:
        return 2;
    case ItemType::View:
    case ItemType::MaterializedView:
    case ItemType::MaterializedViewLog:
    case ItemType::Synonym:
        return 3;
    case ItemType::Trigger:
        return TriggerRank;
    default:
        return 0;
    }
}

// Whether the target holds table Name in Container; true where it cannot tell, so that nothing
// is ever dropped that the run may not have made.
bool TargetTableExists(TMConnection &Target, const QString &Container, const QString &Name)
{
    const TDatabaseKind kind = Target.DatabaseKind();
    const auto literal = [kind](const QString &Text) {
        return u'\'' + EscapeSQLString(Text, kind, u'\'') + u'\'';
    };
    QString sql;
    switch (kind) {
    case DatabaseKind::PostgreSQL:
        sql = QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_class c JOIN "
                             "pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE "
                             "n.nspname = %1 AND c.relname = %2")
                  .arg(literal(Container), literal(Name));
        break;
    case DatabaseKind::MySQL:
        sql = QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                             "TABLE_SCHEMA = %1 AND TABLE_NAME = %2")
                  .arg(literal(Container), literal(Name));
        break;
    case DatabaseKind::SQLite:
        sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE type = 'table' AND name = %2")
                  .arg(QuoteQualifiedName({Container, QStringLiteral("sqlite_master")}, kind),
                       literal(Name));
        break;
    case DatabaseKind::Firebird:
        sql = QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = %1")
                  .arg(literal(Name));
        break;
    case DatabaseKind::Oracle:
        sql = QStringLiteral("SELECT COUNT(*) FROM ALL_TABLES WHERE OWNER = %1 AND "
                             "TABLE_NAME = %2")
                  .arg(literal(Container), literal(Name));
        break;
    default:
        return true;
    }
    try {
        const Access::ExecResult result = Target.Execute(sql);
        return !result.rows || result.rows->rowCount() == 0 ||
               result.rows->value(0, 0).toLongLong() > 0;
    } catch (const std::exception &) {
        return true;
    }
}

// Session settings of the target for the length of a run. PostgreSQL checks a SQL function's
// body when the function is made, so one that calls a function copied after it would be
// refused: the run makes functions unchecked, as the server's own dump does.
class TRunSessionSettings
{
public:
    explicit TRunSessionSettings(TMConnection *Target)
    {
        if (!Target || Target->DatabaseKind() != DatabaseKind::PostgreSQL)
            return;
        try {
            const Access::ExecResult result =
                Target->Execute(QStringLiteral("SHOW check_function_bodies"));
            if (!result.rows || result.rows->rowCount() == 0)
                return;
            const bool on = result.rows->value(0, 0) != "off";
            Target->ExecuteSQL(QStringLiteral("SET check_function_bodies = off"));
            m_target = Target;
            m_restore = on ? QStringLiteral("on") : QStringLiteral("off");
        } catch (const std::exception &) {
            // The copies run with the checks then.
        }
    }
    ~TRunSessionSettings()
    {
        if (!m_target)
            return;
        try {
            m_target->ExecuteSQL(QStringLiteral("SET check_function_bodies = ") + m_restore);
        } catch (const std::exception &) {
            // A session that is gone keeps nothing.
        }
    }
    TRunSessionSettings(const TRunSessionSettings &) = delete;
    TRunSessionSettings &operator=(const TRunSessionSettings &) = delete;

private:
    TMConnection *m_target = nullptr;
    QString m_restore;
};

} // namespace

TCopyObjectsThread::TCopyObjectsThread(QObject *parent) : TWorkerThread(parent) {}

TCopyObjectsThread::~TCopyObjectsThread() = default;

void TCopyObjectsThread::run()
{
    Execute();
}

void TCopyObjectsThread::Terminate()
{
    TWorkerThread::Terminate();
    m_pauseChanged.notify_all();
    std::lock_guard<std::mutex> lock(m_sessionsLock);
    for (TMConnection *session : {m_reader, m_writer}) {
        try {
            if (session)
                session->CancelRunning();
        } catch (const std::exception &) {
            // The statement ends at its own pace; the copy stops after it.
        }
    }
}

void TCopyObjectsThread::SetPaused(bool Paused)
{
    {
        std::lock_guard<std::mutex> lock(m_pauseLock);
        m_paused = Paused;
    }
    m_pauseChanged.notify_all();
}

void TCopyObjectsThread::WaitWhilePaused()
{
    std::unique_lock<std::mutex> lock(m_pauseLock);
    m_pauseChanged.wait(lock, [this] { return !m_paused || Terminated(); });
}

void TCopyObjectsThread::SetRowSessions(TMConnection *Reader, TMConnection *Writer)
{
    std::lock_guard<std::mutex> lock(m_sessionsLock);
    m_reader = Reader;
    m_writer = Writer;
}

void TCopyObjectsThread::ReportMessage(const QString &Text, bool IsError)
{
    if (Text.isEmpty())
        return;
    Synchronize([this, Text, IsError] {
        if (OnMessage)
            OnMessage(Text, IsError);
    });
}

void TCopyObjectsThread::ReportProgress(qint64 Total, qint64 Position)
{
    Synchronize([this, Total, Position] {
        if (OnProgress)
            OnProgress(Total, Position);
    });
}

void TCopyObjectsThread::ReportStatus(const QString &Text)
{
    Synchronize([this, Text] {
        if (OnStatus)
            OnStatus(Text);
    });
}

void TCopyObjectsThread::ReportNote(const QString &Text)
{
    Synchronize([this, Text] {
        if (OnNote)
            OnNote(Text);
    });
}

void TCopyObjectsThread::Execute()
{
    Synchronize([this] {
        if (OnStart)
            OnStart();
    });
    if (!Target.Connection)
        Target.Valid = false;
    // The tree's sessions are this copy's while it runs: the main thread is told so.
    std::vector<TSessionUse> uses;
    uses.emplace_back(Target.Connection, BusyCaption);
    for (const TCopySource &source : Sources)
        uses.emplace_back(source.Connection, BusyCaption);
    try {
        CopyObjects();
    } catch (const std::exception &E) {
        // No error leaves the thread: one the run did not expect ends it as failed.
        m_failed = true;
        ReportMessage(ErrorText(E), true);
    }
    Synchronize([this] {
        if (OnEnd)
            OnEnd();
    });
}

QString TCopyObjectsThread::NameSuffix(TDatabaseKind SourceKind, TDatabaseKind TargetKind)
{
    const QString suffix = QStringLiteral("_copy");
    return SourceKind == DatabaseKind::Oracle || TargetKind == DatabaseKind::Oracle ||
                   TargetKind == DatabaseKind::Firebird
               ? suffix.toUpper()
               : suffix;
}

QString TCopyObjectsThread::UniqueName(const QStringList &Taken, TItemType ItemType,
                                       const QString &Suffix, const QString &Name)
{
    return MakeUniqueName([&Taken](const QString &Candidate) { return Taken.contains(Candidate); },
                          ItemType, Name, Suffix);
}

void TCopyObjectsThread::CopyObjects()
{
    if (!Target.Valid) {
        m_failed = true;
        ReportMessage(UIStrings::CopyTargetInvalid(), true);
        return;
    }
    const TDatabaseKind targetKind = Target.Connection->DatabaseKind();
    const QString suffix = NameSuffix(Sources.empty() || !Sources.front().Connection
                                          ? 0
                                          : Sources.front().Connection->DatabaseKind(),
                                      targetKind);
    TCopyRun run = PlanRun(suffix);
    const TCopyRunScope runScope(&run);
    const TRunSessionSettings settings(Target.Connection);
    bool deferredRan = false;
    const int total = int(Sources.size());
    std::unique_ptr<TBaseQuery> dialect;
    TMConnection *dialectConnection = nullptr;
    for (int n = 1; n <= total; ++n) {
        WaitWhilePaused();
        if (Terminated())
            break;
        const TCopySource &source = Sources[size_t(n - 1)];
        if (!deferredRan && CopyRank(source.ItemType) >= TriggerRank) {
            deferredRan = true;
            if (!RunDeferred(run))
                break;
        }
        if (!source.Connection)
            continue;
        if (source.Connection != dialectConnection) {
            dialect.reset();
            dialect = CreateQuery(source.Connection);
            dialectConnection = source.Connection;
        }
        if (!dialect)
            continue;
        // Made with another object of the run (a partition with its partitioned table).
        bool copiedWithOther = false;
        // One of the server's own objects, which is never made.
        QString ownNote;
        try {
            if (auto *companions = dynamic_cast<TCopyRunCompanions *>(dialect.get())) {
                ownNote =
                    companions->ServerOwnObjectNote(source.ItemType, source.Container, source.Name);
                copiedWithOther =
                    ownNote.isEmpty() &&
                    companions->CopiedWithRun(run, source.ItemType, source.Container, source.Name);
            }
        } catch (const std::exception &E) {
            m_failed = true;
            ReportMessage(UIStrings::CopyFailed(source.Name, ErrorText(E)), true);
            break;
        }
        if (!ownNote.isEmpty()) {
            ReportNote(ownNote);
            ++m_ownLeftOut;
            ReportProgress(total, n);
            continue;
        }
        if (copiedWithOther) {
            ReportMessage(UIStrings::CopiedWithOther(source.Name), false);
            run.Objects[size_t(n - 1)].Made = true;
            ++m_copied;
            ReportProgress(total, n);
            continue;
        }
        const QString newName = run.Objects[size_t(n - 1)].NewName;
        ReportMessage(UIStrings::CopyingObject(source.Name, newName, n, total), false);
        if (!dialect->CanCopy(source.ItemType)) {
            ReportMessage(UIStrings::CopyNotAvailable(source.Name), true);
            continue;
        }
        bool whole = false;
        try {
            whole = CopyObject(*dialect, source, newName);
        } catch (const std::exception &E) {
            if (!Terminated()) {
                m_failed = true;
                const QString text = dynamic_cast<const ECopyRowsError *>(&E)
                                         ? ErrorText(E)
                                         : UIStrings::CopyFailed(source.Name, ErrorText(E));
                ReportMessage(text, true);
            }
            break;
        }
        // Made, also when a stop came meanwhile: the caller shows and selects it.
        run.Objects[size_t(n - 1)].Made = true;
        ReportStatus(newName);
        if (!whole)
            break;
        ++m_copied;
        ReportProgress(total, n);
    }
    // The tables made before an error or a stop get their foreign keys and rules too.
    if (!deferredRan)
        RunDeferred(run);
    dialect.reset();
    QString end;
    if (m_failed)
        end = UIStrings::CopyEndedByError(m_copied, total);
    else if (Terminated())
        end = UIStrings::CopyStopped(m_copied, total);
    else if (m_ownLeftOut > 0)
        end = UIStrings::CopyDoneOwnLeftOut(m_copied, total);
    if (!m_leftOut.isEmpty())
        end += (end.isEmpty() ? QString() : QStringLiteral("\n")) +
               UIStrings::CopyPartsLeftOut(m_leftOut);
    ReportMessage(end, false);
}

bool TCopyObjectsThread::CopyObject(TBaseQuery &Dialect, const TCopySource &Source,
                                    const QString &NewName)
{
    TMConnection *target = Target.Connection;
    const QString &container = Target.Container;
    switch (Source.ItemType) {
    case ItemType::Database:
        Dialect.CopyDatabase(Source.Name, target, NewName, 0);
        break;
    case ItemType::Schema:
        Dialect.CopySchema(Source.Name, target, NewName, 0);
        break;
    case ItemType::Table:
        CopyTableWithRows(Dialect, Source, NewName);
        // A stop during the rows leaves the table with part of them.
        return !m_rowsStopped;
    case ItemType::View:
        Dialect.CopyView(Source.Container, Source.Name, target, container, NewName, 0);
        break;
    case ItemType::Function:
        Dialect.CopyFunction(Source.Container, Source.Name, target, container, NewName, 0);
        break;
    case ItemType::Procedure:
        Dialect.CopyProcedure(Source.Container, Source.Name, target, container, NewName, 0);
        break;
    case ItemType::Trigger:
        Dialect.CopyTrigger(Source.Container, Source.Name, target, container, NewName, 0);
        break;
    case ItemType::Package:
        Dialect.CopyPackage(Source.Container, Source.Name, target, container, NewName, 0);
        break;
    case ItemType::Tablespace:
        Dialect.CopyTablespace(Source.Name, target, NewName, 0);
        break;
    case ItemType::Sequence:
        Dialect.CopySequence(Source.Container, Source.Name, target, container, NewName, 0);
        break;
    case ItemType::Event:
        Dialect.CopyEvent(Source.Container, Source.Name, target, container, NewName, 0);
        break;
    case ItemType::User:
        Dialect.CopyUser(Source.Name, target, NewName, 0);
        break;
    case ItemType::Role:
    case ItemType::Group:
        Dialect.CopyRole(Source.Name, target, NewName, 0);
        break;
    case ItemType::Type:
        Dialect.CopyType(Source.Container, Source.Name, target, container, NewName, 0);
        break;
    case ItemType::Language:
        Dialect.CopyLanguage(Source.Name, target, NewName, 0);
        break;
    case ItemType::DatabaseLink:
        Dialect.CopyDatabaseLink(Source.Container, Source.Name, target, container, NewName, 0);
        break;
    case ItemType::Synonym:
        Dialect.CopySynonym(Source.Container, Source.Name, target, container, NewName, 0);
        break;
    case ItemType::Directory:
        Dialect.CopyDirectory(Source.Name, target, NewName, 0);
        break;
    case ItemType::MaterializedView:
        Dialect.CopyMaterializedView(Source.Container, Source.Name, target, container, NewName, 0);
        break;
    case ItemType::MaterializedViewLog:
        Dialect.CopyMaterializedViewLog(Source.Container, Source.Name, target, container, NewName,
                                        0);
        break;
    case ItemType::Conversion:
        Dialect.CopyConversion(Source.Container, Source.Name, target, container, NewName, 0);
        break;
    case ItemType::Domain:
        Dialect.CopyDomain(Source.Container, Source.Name, target, container, NewName, 0);
        break;
    case ItemType::XMLSchema:
        Dialect.CopyXMLSchema(Source.Container, Source.Name, target, container, NewName, 0);
        break;
    case ItemType::Aggregate:
        Dialect.CopyAggregate(Source.Container, Source.Name, target, container, NewName, 0);
        break;
    case ItemType::Cast:
        Dialect.CopyCast(Source.Name, target, 0);
        break;
    case ItemType::Operator:
        Dialect.CopyOperator(Source.Container, Source.Name, target, container, NewName, 0);
        break;
    case ItemType::OperatorClass:
        Dialect.CopyOperatorClass(Source.Container, Source.Name, target, container, NewName, 0);
        break;
    case ItemType::ExceptionItem:
        Dialect.CopyException(Source.Container, Source.Name, target, container, NewName, 0);
        break;
    default:
        break;
    }
    return true;
}

void TCopyObjectsThread::MakeParentsFirst()
{
    // What each object needs made before it, among the run's objects.
    std::vector<std::vector<size_t>> needs(Sources.size());
    std::unique_ptr<TBaseQuery> dialect;
    TMConnection *dialectConnection = nullptr;
    bool any = false;
    for (size_t i = 0; i < Sources.size(); ++i) {
        const TCopySource &source = Sources[i];
        if (!source.Connection || Terminated())
            continue;
        if (source.Connection != dialectConnection) {
            dialect = CreateQuery(source.Connection);
            dialectConnection = source.Connection;
        }
        auto *companions = dynamic_cast<TCopyRunCompanions *>(dialect.get());
        if (!companions)
            continue;
        QList<QStringList> before;
        try {
            before = companions->MadeAfter(source.ItemType, source.Container, source.Name);
        } catch (const std::exception &) {
            // Unread: the object keeps its place, and its copy says what is wrong.
            continue;
        }
        for (const QStringList &parent : before)
            for (size_t j = 0; j < Sources.size(); ++j)
                if (j != i && Sources[j].Connection == source.Connection &&
                    Sources[j].ItemType == ItemType::Table &&
                    Sources[j].Container == parent.value(0) && Sources[j].Name == parent.value(1)) {
                    needs[i].push_back(j);
                    any = true;
                }
    }
    if (!any)
        return;
    // Each object after what it needs (moved up to just before its first dependant), otherwise
    // in its order; a cycle is cut where it closes.
    std::vector<TCopySource> ordered;
    std::vector<int> state(Sources.size(), 0); // 1: being placed, 2: placed
    const std::function<void(size_t)> place = [&](size_t i) {
        if (state[i])
            return;
        state[i] = 1;
        for (size_t j : needs[i])
            place(j);
        state[i] = 2;
        ordered.push_back(Sources[i]);
    };
    for (size_t i = 0; i < Sources.size(); ++i)
        place(i);
    Sources = std::move(ordered);
}

TCopyRun TCopyObjectsThread::PlanRun(const QString &Suffix)
{
    std::stable_sort(Sources.begin(), Sources.end(),
                     [](const TCopySource &A, const TCopySource &B) {
                         return CopyRank(A.ItemType) < CopyRank(B.ItemType);
                     });
    MakeParentsFirst();
    TCopyRun run;
    QStringList taken = Target.Names;
    for (const TCopySource &source : Sources) {
        const QString newName = UniqueName(taken, source.ItemType, Suffix, source.Name);
        taken << newName;
        run.Objects.push_back(
            {source.ItemType, source.Container, source.Name, Target.Container, newName});
    }
    return run;
}

namespace
{

// The statements of parts [From, To) of one copy that share a Head, as one.
QStringList JoinedScript(const std::vector<TCopyRunDeferred> &Parts, size_t From, size_t To)
{
    if (Parts[From].Head.isEmpty())
        return Parts[From].Script;
    QStringList clauses;
    for (size_t i = From; i < To; ++i)
        clauses << Parts[i].Script.join(u'\n');
    return {Parts[From].Head, clauses.join(QStringLiteral(",\n")) + u';'};
}

} // namespace

bool TCopyObjectsThread::RunDeferred(TCopyRun &Run)
{
    std::vector<TCopyRunDeferred> deferred = std::move(Run.Deferred);
    Run.Deferred.clear();
    // Also after a stop: the tables that were made get what they can have. A part that names a
    // table the run was to make and did not is left out, and said.
    std::vector<TCopyRunDeferred> parts;
    for (TCopyRunDeferred &part : deferred) {
        QString missing;
        for (const QStringList &table : part.Needs) {
            const TCopyRunObject *object = Run.TableMadeAs(table.value(0), table.value(1));
            if (object && !object->Made) {
                missing = table.value(1);
                break;
            }
        }
        if (missing.isEmpty()) {
            parts.push_back(std::move(part));
            continue;
        }
        m_leftOut << UIStrings::CopyPartOf(part.Part, part.Name);
        ReportMessage(UIStrings::CopyPartLeftOut(part.Part, part.Name, missing), true);
    }
    bool done = true;
    const auto make = [&](size_t From, size_t To, bool Alone) {
        try {
            RunCopyScript(Target.Connection, JoinedScript(parts, From, To), parts[From].Delimiter,
                          parts[From].Name, true);
            return true;
        } catch (const std::exception &E) {
            if (!Alone)
                return false;
            // A stopped run keeps what it made; one that ran to the end failed.
            if (!Terminated())
                m_failed = true;
            done = false;
            const TCopyRunDeferred &part = parts[From];
            if (part.RoutineBody) {
                m_leftOut << UIStrings::CopyRoutineBodyOf(part.Name);
                ReportMessage(UIStrings::CopyRoutineBodyFailed(part.Name, ErrorText(E)), true);
            } else {
                m_leftOut << UIStrings::CopyPartOf(part.Part, part.Name);
                ReportMessage(UIStrings::CopyPartFailed(part.Part, part.Name, ErrorText(E)), true);
            }
            return false;
        }
    };
    for (size_t i = 0; i < parts.size();) {
        size_t end = i + 1;
        if (!parts[i].Head.isEmpty())
            while (end < parts.size() && parts[end].Name == parts[i].Name &&
                   parts[end].Head == parts[i].Head)
                ++end;
        // Joined parts that are refused are made one by one, to name the one refused.
        if (end - i == 1 || !make(i, end, false))
            for (size_t k = i; k < end; ++k)
                make(k, k + 1, true);
        i = end;
    }
    return done;
}

void TCopyObjectsThread::CopyTableWithRows(TBaseQuery &Dialect, const TCopySource &Source,
                                           const QString &NewName)
{
    TMConnection *target = Target.Connection;
    const QString &container = Target.Container;
    const bool existed = TargetTableExists(*target, container, NewName);
    try {
        Dialect.CopyTable(Source.Container, Source.Name, target, container, NewName, 0);
        CopyTableData(Source.Connection, Source.Container, Source.Name, target, container, NewName);
        // Also after a stop: the rows that are in keep their keys.
        if (TCopyRun *run = CurrentCopyRun()) {
            std::vector<TCopyRunDeferred> parts;
            for (auto it = run->AfterRows.begin(); it != run->AfterRows.end();) {
                if (it->Name == NewName) {
                    parts.push_back(std::move(*it));
                    it = run->AfterRows.erase(it);
                } else {
                    ++it;
                }
            }
            for (const TCopyRunDeferred &part : parts)
                RunCopyScript(target, part.Script, part.Delimiter, part.Name, true);
        }
    } catch (const std::exception &E) {
        // Its foreign keys have no table to go to.
        if (TCopyRun *run = CurrentCopyRun()) {
            const auto named = [&](const TCopyRunDeferred &Part) { return Part.Name == NewName; };
            std::erase_if(run->Deferred, named);
            std::erase_if(run->AfterRows, named);
        }
        if (existed || Terminated() || !TargetTableExists(*target, container, NewName))
            throw;
        QString failure = dynamic_cast<const ECopyRowsError *>(&E)
                              ? ErrorText(E)
                              : UIStrings::CopyFailed(Source.Name, ErrorText(E));
        try {
            target->ExecuteSQL(QStringLiteral("DROP TABLE ") +
                               QuoteQualifiedName({container, NewName}, target->DatabaseKind()));
            failure += u'\n' + UIStrings::CopyTableDropped(NewName);
        } catch (const std::exception &D) {
            failure += u'\n' + UIStrings::CopyTableLeft(NewName, ErrorText(D));
        }
        throw ECopyRowsError(failure);
    }
}

namespace
{

// One page of source rows, with the statements that write it (built on the reading side when
// they need no connection), each over the rows [From, To).
struct TCopyPage {
    std::vector<TImportRow> Rows;
    QStringList Statements;
    std::vector<Access::BulkRows> Bulk; // the bound values of each part, where bound
    // The rows as COPY text, a line each, where the target takes it; one part, which may
    // join several pages read.
    QByteArray CopyData;
    std::vector<std::pair<size_t, size_t>> Parts;
    qint64 Start = 0;    // rows read before this page
    qint64 Position = 0; // rows read up to the end of this page
};

// Row Row of the result as the values of its copied columns. A single-precision value (Singles)
// goes as the text of the double it is: the single's shortest text may read as a double past
// the single's range (3.4028235e38), which a server refuses for its column.
TImportRow CopyRow(const Access::DriverResult &Rows, qint64 Row, const std::vector<int> &Copied,
                   const std::vector<TFieldType> &Types, const std::vector<bool> &Singles,
                   qint64 Number)
{
    TImportRow row;
    row.Number = Number;
    row.Values.reserve(Types.size());
    for (size_t c = 0; c < Types.size(); ++c) {
        row.Values.push_back(CopyCellValue(Rows, Row, Copied[c], Types[c]));
        TImportValue &value = row.Values.back();
        if (Singles[c] && value.Type == TImportValue::NumberValue)
            value.Text = QString::fromLatin1(Access::SingleText(value.Text.toLatin1()));
    }
    return row;
}

// The page's rows as literals of statements, several rows to a statement where the target
// takes them.
void FillLiteralPage(TCopyPage &Page, const Access::DriverResult &Rows,
                     const std::vector<int> &Copied, const std::vector<TFieldType> &Types,
                     const std::vector<bool> &Singles, qint64 Position, bool MultiRow,
                     const TImportStatements &Statements)
{
    const qint64 count = Rows.rowCount();
    Page.Rows.reserve(size_t(count));
    qsizetype chars = 0;
    size_t from = 0;
    const auto cut = [&](size_t To) {
        Page.Parts.emplace_back(from, To);
        from = To;
        chars = 0;
    };
    for (qint64 r = 0; r < count; ++r) {
        Page.Rows.push_back(CopyRow(Rows, r, Copied, Types, Singles, Position + r + 1));
        for (const TImportValue &v : Page.Rows.back().Values)
            chars += v.Text.size() + v.Bytes.size() * 2 + 4;
        if (chars >= StatementChars || !MultiRow)
            cut(Page.Rows.size());
    }
    if (from < Page.Rows.size())
        cut(Page.Rows.size());
    if (!Statements.NeedsConnection()) {
        for (const auto &[first, last] : Page.Parts) {
            std::vector<TImportRow> part(Page.Rows.begin() + qsizetype(first),
                                         Page.Rows.begin() + qsizetype(last));
            Page.Statements << Statements.BatchStatement(part);
        }
    }
}

// A PostgreSQL value in COPY's text format, from the text the server gave for it, which it
// reads back as the same value; bytes in bytea's hexadecimal form.
void AppendCopyCell(QByteArray &Out, const Access::DriverResult &Rows, qint64 Row, int Column,
                    TFieldType Type)
{
    if (Rows.isNull(Row, Column)) {
        Out += "\\N";
        return;
    }
    if (IsBinaryFieldType(Type)) {
        TImportValue bytes;
        bytes.Type = TImportValue::BinaryValue;
        bytes.Bytes = Rows.value(Row, Column);
        TImportStatements::AppendCopyValue(Out, bytes);
        return;
    }
    TImportStatements::AppendCopyText(Out, Rows.value(Row, Column));
}

// Adds the rows to the text COPY FROM STDIN reads. From a server of the same kind the text is the
// source's own (AsRead).
void AppendCopyPage(TCopyPage &Page, const Access::DriverResult &Rows,
                    const std::vector<int> &Copied, const std::vector<TFieldType> &Types,
                    const std::vector<bool> &Singles, qint64 Position, bool AsRead)
{
    const qint64 count = Rows.rowCount();
    for (qint64 r = 0; r < count; ++r) {
        if (AsRead) {
            for (size_t c = 0; c < Types.size(); ++c) {
                if (c > 0)
                    Page.CopyData += '\t';
                AppendCopyCell(Page.CopyData, Rows, r, Copied[c], Types[c]);
            }
        } else {
            const TImportRow row = CopyRow(Rows, r, Copied, Types, Singles, Position + r + 1);
            for (size_t c = 0; c < row.Values.size(); ++c) {
                if (c > 0)
                    Page.CopyData += '\t';
                TImportStatements::AppendCopyValue(Page.CopyData, row.Values[c]);
            }
        }
        Page.CopyData += '\n';
    }
}

// The lines of COPY text (a line break inside a value is written escaped).
std::vector<QByteArrayView> CopyLines(const QByteArray &Data)
{
    std::vector<QByteArrayView> lines;
    qsizetype from = 0;
    while (from < Data.size()) {
        qsizetype end = Data.indexOf('\n', from);
        if (end < 0)
            end = Data.size() - 1;
        lines.emplace_back(Data.constData() + from, end + 1 - from);
        from = end + 1;
    }
    return lines;
}

// The page's rows as values bound to the prepared INSERT, each of its own kind.
void FillBoundPage(TCopyPage &Page, const Access::DriverResult &Rows,
                   const std::vector<int> &Copied, const std::vector<TFieldType> &Types,
                   const std::vector<bool> &Singles, TDatabaseKind TargetKind)
{
    Access::BulkRows bulk;
    bulk.columns = int(Types.size());
    for (qint64 r = 0; r < Rows.rowCount(); ++r)
        for (size_t c = 0; c < Types.size(); ++c) {
            if (Singles[c] && !Rows.isNull(r, Copied[c]) &&
                Access::IsPlainNumber(Rows.value(r, Copied[c])))
                bulk.append(Access::BulkRows::Decimal,
                            Access::SingleText(Rows.value(r, Copied[c])));
            else
                AppendCopyCell(bulk, Rows, r, Copied[c], Types[c], TargetKind);
        }
    Page.Parts.emplace_back(0, bulk.rowCount());
    Page.Bulk.push_back(std::move(bulk));
}

// Hands pages from the reading thread to the writing one; at most two wait, so the source is
// never read far ahead of what the target has taken.
class TPageQueue
{
public:
    bool Push(TCopyPage &&Page)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_closed || m_pages.size() < 2; });
        if (m_closed)
            return false;
        m_pages.push_back(std::move(Page));
        m_changed.notify_all();
        return true;
    }
    // False at the end: everything was read (or reading failed) and every page was taken.
    bool Pop(TCopyPage &Page)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_finished || m_closed || !m_pages.empty(); });
        if (m_pages.empty() || m_closed)
            return false;
        Page = std::move(m_pages.front());
        m_pages.pop_front();
        m_changed.notify_all();
        return true;
    }
    void Finish(const QString &Error = QString())
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        m_error = Error;
        m_changed.notify_all();
    }
    void Close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        m_pages.clear();
        m_changed.notify_all();
    }
    QString Error()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_error;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<TCopyPage> m_pages;
    bool m_finished = false;
    bool m_closed = false;
    QString m_error;
};

} // namespace

qint64 TCopyObjectsThread::CopyTableData(TMConnection *Source, const QString &SourceContainer,
                                         const QString &Name, TMConnection *TargetConnection,
                                         const QString &TargetContainer, const QString &NewName)
{
    m_rowsStopped = false;
    if (!Source || !TargetConnection)
        return 0;
    const TDatabaseKind sourceKind = Source->DatabaseKind();
    const TDatabaseKind targetKind = TargetConnection->DatabaseKind();
    const QString targetTable = QuoteQualifiedName({TargetContainer, NewName}, targetKind);

    std::unique_ptr<TMConnection> reader = OpenRowSession(Source);
    // Both sides read and write date-times in one zone, and the source in one snapshot.
    if (sourceKind == DatabaseKind::MySQL) {
        reader->ExecuteSQL(QStringLiteral("SET time_zone = '+00:00'"));
        reader->ExecuteSQL(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT"));
    } else if (sourceKind == DatabaseKind::PostgreSQL) {
        reader->ExecuteSQL(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    }
    qint64 plannedRows = -1;
    const QString sourceTable = RowSource(*reader, sourceKind, SourceContainer, Name, plannedRows);
    // A PostgreSQL table is read whole through one cursor in the reading transaction's snapshot:
    // the planner's estimate does for the progress where there is one, as counting the rows
    // first takes a good part of the time of the copy.
    const bool estimated = plannedRows > 0;
    qint64 total = 0;
    if (estimated) {
        total = plannedRows;
    } else {
        const Access::ExecResult count =
            reader->Execute(QStringLiteral("SELECT COUNT(*) FROM ") + sourceTable);
        if (count.rows && count.rows->rowCount() > 0)
            total = count.rows->value(0, 0).toLongLong();
    }
    if (total == 0)
        return 0;
    const QStringList keys = reader->PrimaryKeyColumns(SourceContainer, Name);
    const QStringList generated = GeneratedColumns(*reader, sourceKind, SourceContainer, Name);

    std::unique_ptr<TMConnection> writer = OpenRowSession(TargetConnection);
    // Rows copied within one SQLite file are read from a snapshot, counted in it.
    QString readTable = sourceTable;
    const bool snapshot = SharesSQLiteFile(*reader, SourceContainer, *writer, TargetContainer);
    if (snapshot) {
        readTable = SnapshotSQLiteRows(*reader, sourceTable);
        total = TableRows(*reader, readTable);
        if (total <= 0)
            return 0;
    }
    if (targetKind == DatabaseKind::MySQL) {
        // As the server's own dump loads: rows go in whatever order the tables come, and a
        // zero in an auto-increment column stays zero.
        writer->ExecuteSQL(QStringLiteral("SET time_zone = '+00:00'"));
        writer->ExecuteSQL(QStringLiteral("SET foreign_key_checks = 0"));
        writer->ExecuteSQL(QStringLiteral(
            "SET sql_mode = CONCAT_WS(',', NULLIF(@@sql_mode, ''), 'NO_AUTO_VALUE_ON_ZERO')"));
    }
    SetRowSessions(reader.get(), writer.get());
    struct Release {
        TCopyObjectsThread *Thread;
        ~Release() { Thread->SetRowSessions(nullptr, nullptr); }
    } release{this};

    const bool savepoints = NeedsSavepoints(targetKind);
    const bool undoesRefused = UndoesRefusedRows(*writer, targetKind, TargetContainer, NewName);
    const bool multiRow = MultiRowValues(targetKind);
    const bool bound = BindsValues(*writer);
    // PostgreSQL loads rows fastest through COPY, as its own dump does.
    const bool copyIn = !bound && targetKind == DatabaseKind::PostgreSQL && writer->CanCopyIn();
    const bool copyAsRead = copyIn && sourceKind == DatabaseKind::PostgreSQL;
    const QString savepoint = QStringLiteral("quornell_copy");
    writer->StartTransaction();
    ReportMessage(UIStrings::CopyingData(NewName), false);

    // The statements are made by the reading side from the first page's columns.
    std::unique_ptr<TImportStatements> statements;
    const int batchRows = BatchRows;

    TPageQueue queue;
    std::atomic<qint64> rowsRead{0};
    std::thread reading([&] {
        qint64 position = 0;
        try {
            std::vector<TFieldType> types;
            std::vector<bool> singles;
            // The result's columns that are copied, in order.
            std::vector<int> copied;
            QList<int> keyColumns;
            // The snapshot is read through one cursor: its rows are the session's own. So is a
            // PostgreSQL table, whose reading transaction holds one snapshot: a cursor in the
            // order the rows are stored, as its own dump reads, is faster than pages by key.
            const bool oneCursor = snapshot || sourceKind == DatabaseKind::PostgreSQL;
            TSourcePages pages(*reader, sourceKind, readTable, oneCursor ? QStringList() : keys,
                               batchRows);
            TCopyPage page;
            bool pending = false;
            qsizetype copyBytes = CopyStatementBytes / 32;
            const auto push = [&] {
                pending = false;
                if (copyIn)
                    page.Parts = {{0, size_t(page.Position - page.Start)}};
                return queue.Push(std::move(page));
            };
            for (;;) {
                if (Terminated())
                    break;
                std::unique_ptr<Access::DriverResult> result = pages.Next();
                if (!result || result->rowCount() == 0)
                    break;
                const Access::DriverResult &rows = *result;
                if (types.empty()) {
                    QStringList columns;
                    for (int c = 0; c < rows.columnCount(); ++c) {
                        // An older Oracle's page carries its row numbers.
                        if (generated.contains(rows.column(c).name) ||
                            (sourceKind == DatabaseKind::Oracle &&
                             rows.column(c).name == OracleRowPageNumberColumn))
                            continue;
                        columns << QuoteName(rows.column(c).name, targetKind);
                        types.push_back(rows.column(c).type);
                        singles.push_back(rows.column(c).type == ftFloat &&
                                          reader->FloatPrecision(rows.column(c)) !=
                                              Access::FloatPrecision::Double);
                        copied.push_back(c);
                    }
                    for (const QString &key : keys)
                        keyColumns << ColumnIndex(rows, key);
                    if (keyColumns.contains(-1))
                        throw Exception(UIStrings::CopyLoadFailed(Name, pages.Statement()));
                    // An identity column that is GENERATED ALWAYS takes the source's values
                    // only when the INSERT says so (from 10 on).
                    const bool overriding = targetKind == DatabaseKind::PostgreSQL &&
                                            writer->ServerVersionNumber() >= 10000000;
                    statements = std::make_unique<TImportStatements>(
                        *writer, targetTable, columns, types, QStringList(), overriding);
                }
                const qint64 count = rows.rowCount();
                if (!pending) {
                    page = TCopyPage();
                    page.Start = position;
                    if (copyIn)
                        page.CopyData.reserve(copyBytes + copyBytes / 4);
                    pending = true;
                }
                if (bound)
                    FillBoundPage(page, rows, copied, types, singles, targetKind);
                else if (copyIn)
                    AppendCopyPage(page, rows, copied, types, singles, position, copyAsRead);
                else
                    FillLiteralPage(page, rows, copied, types, singles, position, multiRow,
                                    *statements);
                pages.Read(rows, keyColumns);
                position += count;
                page.Position = position;
                if (!copyIn || page.CopyData.size() >= copyBytes || pages.AtEnd()) {
                    // The first statements are smaller, so that the target starts early.
                    copyBytes = std::min(copyBytes * 2, CopyStatementBytes);
                    if (!push())
                        return;
                }
                if (pages.AtEnd())
                    break;
            }
            if (pending && !Terminated() && !push())
                return;
            // Its cursor ends before the target commits (SQLite: the same file may be both).
            pages.Close();
            rowsRead = position;
            queue.Finish();
        } catch (const std::exception &E) {
            queue.Finish(UIStrings::CopyRowsFailedAt(NewName, position + 1, ErrorText(E)));
        }
    });
    struct Join {
        std::thread &Thread;
        TPageQueue &Queue;
        ~Join() { End(); }
        void End()
        {
            Queue.Close();
            if (Thread.joinable())
                Thread.join();
        }
    } join{reading, queue};

    // Runs one write; on a refusal the transaction keeps what it held before.
    const auto attempt = [&](const auto &Write, QString &Error) {
        try {
            if (savepoints)
                writer->ExecuteDirect(QStringLiteral("SAVEPOINT ") + savepoint);
            Write();
            if (savepoints)
                writer->ExecuteDirect(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
            return true;
        } catch (const std::exception &E) {
            Error = ErrorText(E);
            if (savepoints) {
                try {
                    writer->ExecuteDirect(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
                } catch (const std::exception &) {
                    // The failure that ends the copy is the statement's own.
                }
            }
            return false;
        }
    };

    qint64 written = 0; // rows the transaction holds
    QString failure;    // why the rows are not all there
    TCopyPage page;
    while (failure.isEmpty() && !Terminated()) {
        WaitWhilePaused();
        if (Terminated() || !queue.Pop(page))
            break;
        for (size_t n = 0; n < page.Parts.size() && failure.isEmpty() && !Terminated(); ++n) {
            const size_t first = page.Parts[n].first, last = page.Parts[n].second;
            QString error;
            if (bound) {
                const Access::BulkRows &bulk = page.Bulk[n];
                if (attempt([&] { writer->InsertBulk(statements->BulkStatement(), bulk); },
                            error)) {
                    written += qint64(last - first);
                    continue;
                }
                if (Terminated())
                    break;
                // The refused row is found by writing the rows one by one.
                for (size_t r = 0; r < bulk.rowCount() && failure.isEmpty(); ++r) {
                    const Access::BulkRows one = CopyBulkRow(bulk, r);
                    QString rowError;
                    if (!attempt([&] { writer->InsertBulk(statements->BulkStatement(), one); },
                                 rowError))
                        failure = UIStrings::CopyRowsFailedAt(
                            NewName, page.Start + qint64(first + r) + 1, rowError);
                }
                if (failure.isEmpty())
                    written += qint64(last - first);
                continue;
            }
            if (copyIn) {
                // The count of the table is checked at the end.
                const auto load = [&](const QByteArray &Data) {
                    writer->CopyIn(statements->CopyStatement(), Data);
                };
                if (attempt([&] { load(page.CopyData); }, error)) {
                    written += qint64(last - first);
                    continue;
                }
                if (Terminated())
                    break;
                // The refused row is found by loading the lines one by one.
                const std::vector<QByteArrayView> lines = CopyLines(page.CopyData);
                for (size_t r = 0; r < lines.size() && failure.isEmpty(); ++r) {
                    QString rowError;
                    if (!attempt([&] { load(lines[r].toByteArray()); }, rowError))
                        failure = UIStrings::CopyRowsFailedAt(NewName, page.Start + qint64(r) + 1,
                                                              rowError);
                }
                if (failure.isEmpty())
                    written += qint64(last - first);
                continue;
            }
            std::vector<TImportRow> part;
            const auto rows = [&]() -> const std::vector<TImportRow> & {
                if (part.empty())
                    part.assign(page.Rows.begin() + qsizetype(first),
                                page.Rows.begin() + qsizetype(last));
                return part;
            };
            const QString sql = n < size_t(page.Statements.size())
                                    ? page.Statements[qsizetype(n)]
                                    : statements->BatchStatement(rows());
            if (attempt([&] { writer->ExecuteDirect(sql); }, error)) {
                written += qint64(last - first);
                continue;
            }
            if (Terminated())
                break;
            // A statement refused part way is not written again: its first rows stay.
            if (!undoesRefused) {
                failure = PartlyWrittenFailure(*writer, targetTable, NewName, rows().front().Number,
                                               rows().back().Number, error);
                break;
            }
            // The refused row is found by writing the rows one by one.
            for (const TImportRow &row : rows()) {
                QString rowError;
                const QString one = statements->RowStatement(row);
                if (!attempt([&] { writer->ExecuteDirect(one); }, rowError)) {
                    failure = UIStrings::CopyRowsFailedAt(NewName, row.Number, rowError);
                    break;
                }
            }
            if (failure.isEmpty())
                written += qint64(last - first);
        }
        if (failure.isEmpty() && !Terminated())
            ReportProgress(std::max(total, page.Position), page.Position);
    }
    if (failure.isEmpty() && !Terminated())
        failure = queue.Error();
    if (failure.isEmpty() && !Terminated() && estimated)
        ReportProgress(rowsRead, rowsRead);
    // A copy is checked before it is called done.
    if (failure.isEmpty() && !Terminated())
        failure =
            UncheckedRows(*writer, targetTable, NewName, rowsRead, total,
                          snapshot || (sourceKind == DatabaseKind::PostgreSQL && !estimated) ||
                              sourceKind == DatabaseKind::MySQL);
    if (!failure.isEmpty() && !Terminated()) {
        try {
            writer->Rollback();
        } catch (const std::exception &) {
        }
        throw ECopyRowsError(failure + u'\n' + HeldAfterFailure(*writer, targetTable));
    }
    // Finished, or stopped: what was written stays.
    writer->Commit();
    m_rowsStopped = Terminated();
    if (m_rowsStopped) {
        // The message gives the table's true count; the reading session is free once its
        // thread has ended.
        if (estimated) {
            join.End();
            const qint64 counted = TableRows(*reader, sourceTable);
            total = counted >= 0 ? counted : std::max(total, written);
        }
        ReportMessage(UIStrings::CopyRowsStopped(NewName, written, total), true);
    }
    return written;
}
