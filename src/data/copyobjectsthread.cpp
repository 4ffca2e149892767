#include "data/copyobjectsthread.h"

#include "core/basequery.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "data/import/importstatements.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/connectionfrm.h"
#include "shell/folderlisting.h"
#include "shell/itemdata.h"

#include <QTreeWidgetItem>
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
QString RowSource(TMConnection &Reader, TDatabaseKind Kind, const QString &Container,
                  const QString &Table)
{
    const QString name = QuoteQualifiedName({Container, Table}, Kind);
    if (Kind != DatabaseKind::PostgreSQL)
        return name;
    const auto literal = [Kind](const QString &Text) {
        return u'\'' + EscapeSQLString(Text, Kind, u'\'') + u'\'';
    };
    const Access::ExecResult result = Reader.Execute(
        QStringLiteral("SELECT c.relkind FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace "
                       "n ON n.oid = c.relnamespace WHERE n.nspname = %1 AND c.relname = %2")
            .arg(literal(Container), literal(Table)));
    const bool partitioned = result.rows && result.rows->rowCount() > 0 &&
                             result.rows->value(0, 0) == QByteArrayLiteral("p");
    return partitioned ? name : QStringLiteral("ONLY ") + name;
}

// MySQL and Oracle undo a failed statement by themselves and keep the transaction (Oracle has
// no RELEASE SAVEPOINT either); the others need a savepoint to keep it.
bool NeedsSavepoints(TDatabaseKind Kind)
{
    return Kind != DatabaseKind::MySQL && Kind != DatabaseKind::Sybase &&
           Kind != DatabaseKind::SQLServer && Kind != DatabaseKind::Oracle;
}

// Oracle takes one row per INSERT ... VALUES.
bool MultiRowValues(TDatabaseKind Kind)
{
    return Kind != DatabaseKind::Oracle;
}

// The clause that limits a page to Count rows after Offset.
QString LimitClause(TDatabaseKind Kind, qint64 Count, qint64 Offset, bool Ordered)
{
    switch (Kind) {
    case DatabaseKind::MySQL:
    case DatabaseKind::PostgreSQL:
    case DatabaseKind::SQLite:
        return QStringLiteral(" LIMIT %1 OFFSET %2").arg(Count).arg(Offset);
    case DatabaseKind::Firebird:
        return QStringLiteral(" ROWS %1 TO %2").arg(Offset + 1).arg(Offset + Count);
    case DatabaseKind::Oracle:
        return QStringLiteral(" OFFSET %1 ROWS FETCH NEXT %2 ROWS ONLY").arg(Offset).arg(Count);
    case DatabaseKind::SQLServer:
        return (Ordered ? QString() : QStringLiteral(" ORDER BY (SELECT NULL)")) +
               QStringLiteral(" OFFSET %1 ROWS FETCH NEXT %2 ROWS ONLY").arg(Offset).arg(Count);
    default:
        return QString();
    }
}

bool PagesSupported(TDatabaseKind Kind)
{
    return Kind != DatabaseKind::Sybase;
}

TImportValue CellValue(const Access::DriverResult &Rows, qint64 Row, int Column, TFieldType Type)
{
    TImportValue value;
    if (Rows.isNull(Row, Column))
        return value;
    const QByteArray bytes = Rows.value(Row, Column);
    switch (Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: {
        value.Text = QString::fromLatin1(bytes);
        // Not-a-number and infinities have no numeric literal.
        const bool plain = !value.Text.isEmpty() &&
                           !value.Text.contains(QLatin1String("nan"), Qt::CaseInsensitive) &&
                           !value.Text.contains(QLatin1String("inf"), Qt::CaseInsensitive);
        value.Type = plain ? TImportValue::NumberValue : TImportValue::TextValue;
        break;
    }
    case ftBoolean:
        value.Type = TImportValue::BooleanValue;
        value.Text = bytes == "1" ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        value.Type = TImportValue::TemporalValue;
        value.Text = QString::fromLatin1(bytes);
        break;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
        value.Type = TImportValue::BinaryValue;
        value.Bytes = QByteArray(bytes.constData(), bytes.size());
        break;
    default:
        value.Type = TImportValue::TextValue;
        value.Text = QString::fromUtf8(bytes);
        break;
    }
    return value;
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

// The statements a batch is written with stay well below a server's packet limit.
constexpr qsizetype StatementChars = 1 << 20;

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

void TCopyObjectsThread::Execute()
{
    if (Target.Connection) {
        Synchronize([this] {
            if (OnStart)
                OnStart();
        });
        CopyObjects();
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
    if (!Target.Valid)
        return;
    const TDatabaseKind targetKind = Target.Connection->DatabaseKind();
    const QString suffix = NameSuffix(Sources.empty() || !Sources.front().Connection
                                          ? 0
                                          : Sources.front().Connection->DatabaseKind(),
                                      targetKind);
    QStringList taken = Target.Names;
    const int total = int(Sources.size());
    std::unique_ptr<TBaseQuery> dialect;
    TMConnection *dialectConnection = nullptr;
    for (int n = 1; n <= total; ++n) {
        WaitWhilePaused();
        if (Terminated())
            break;
        const TCopySource &source = Sources[size_t(n - 1)];
        if (!source.Connection)
            continue;
        if (source.Connection != dialectConnection) {
            dialect.reset();
            dialect = CreateQuery(source.Connection);
            dialectConnection = source.Connection;
            if (dialect)
                for (const TCopySource &object : Sources)
                    if (object.Connection == source.Connection)
                        dialect->CopyRun.append({object.ItemType, object.Container, object.Name});
        }
        if (!dialect)
            continue;
        // Made with another object of the run (a partition with its partitioned table).
        if (dialect->CopiedWithRun(source.ItemType, source.Container, source.Name)) {
            ReportMessage(UIStrings::CopiedWithOther(source.Name), false);
            ++m_copied;
            ReportProgress(total, n);
            continue;
        }
        const QString newName = UniqueName(taken, source.ItemType, suffix, source.Name);
        ReportMessage(UIStrings::CopyingObject(source.Name, newName, n, total), false);
        if (!dialect->CanCopy(source.ItemType)) {
            ReportMessage(UIStrings::CopyNotAvailable(source.Name), true);
            continue;
        }
        try {
            CopyObject(*dialect, source, newName);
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
        if (Terminated())
            break;
        taken << newName;
        ++m_copied;
        ReportStatus(newName);
        ReportProgress(total, n);
    }
    dialect.reset();
    if (m_failed)
        ReportMessage(UIStrings::CopyEndedByError(m_copied, total), false);
    else if (Terminated())
        ReportMessage(UIStrings::CopyStopped(m_copied, total), false);
}

void TCopyObjectsThread::CopyObject(TBaseQuery &Dialect, const TCopySource &Source,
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
        Dialect.CopyTable(Source.Container, Source.Name, target, container, NewName, 0);
        CopyTableData(Source.Connection, Source.Container, Source.Name, target, container, NewName);
        break;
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
}

namespace
{

// One page of source rows, with the statements that write it (built on the reading side when
// they need no connection), each over the rows [From, To).
struct TCopyPage {
    std::vector<TImportRow> Rows;
    QStringList Statements;
    std::vector<std::pair<size_t, size_t>> Parts;
    qint64 Position = 0; // rows read up to the end of this page
};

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
    const QString sourceTable = RowSource(*reader, sourceKind, SourceContainer, Name);
    qint64 total = 0;
    {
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
    const bool multiRow = MultiRowValues(targetKind);
    const QString savepoint = QStringLiteral("quornell_copy");
    writer->StartTransaction();
    ReportMessage(UIStrings::CopyingData(NewName), false);

    // The statements are made by the reading side from the first page's columns.
    std::unique_ptr<TImportStatements> statements;
    const int batchRows = BatchRows;

    TPageQueue queue;
    std::thread reading([&] {
        qint64 position = 0;
        try {
            std::vector<TFieldType> types;
            // The result's columns that are copied, in order.
            std::vector<int> copied;
            QList<int> keyColumns;
            QString condition;
            for (;;) {
                if (Terminated())
                    break;
                QString sql = QStringLiteral("SELECT * FROM ") + sourceTable;
                const bool byKey = !keys.isEmpty();
                if (byKey && !condition.isEmpty())
                    sql += QStringLiteral(" WHERE ") + condition;
                if (byKey) {
                    QStringList order;
                    for (const QString &key : keys)
                        order << QuoteName(key, sourceKind);
                    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
                }
                if (PagesSupported(sourceKind))
                    sql += LimitClause(sourceKind, batchRows, byKey ? 0 : position, byKey);
                const Access::ExecResult result = reader->Execute(sql);
                if (!result.rows || result.rows->rowCount() == 0)
                    break;
                const Access::DriverResult &rows = *result.rows;
                if (types.empty()) {
                    QStringList columns;
                    for (int c = 0; c < rows.columnCount(); ++c) {
                        if (generated.contains(rows.column(c).name))
                            continue;
                        columns << QuoteName(rows.column(c).name, targetKind);
                        types.push_back(rows.column(c).type);
                        copied.push_back(c);
                    }
                    for (const QString &key : keys)
                        keyColumns << ColumnIndex(rows, key);
                    if (keyColumns.contains(-1))
                        throw Exception(UIStrings::CopyLoadFailed(Name, sql));
                    // An identity column that is GENERATED ALWAYS takes the source's values
                    // only when the INSERT says so (from 10 on).
                    const bool overriding = targetKind == DatabaseKind::PostgreSQL &&
                                            writer->ServerVersionNumber() >= 10000000;
                    statements = std::make_unique<TImportStatements>(
                        *writer, targetTable, columns, types, QStringList(), overriding);
                }
                TCopyPage page;
                const qint64 count = rows.rowCount();
                page.Rows.reserve(size_t(count));
                qsizetype chars = 0;
                size_t from = 0;
                const auto cut = [&](size_t To) {
                    page.Parts.emplace_back(from, To);
                    from = To;
                    chars = 0;
                };
                for (qint64 r = 0; r < count; ++r) {
                    TImportRow row;
                    row.Number = position + r + 1;
                    row.Values.reserve(types.size());
                    for (size_t c = 0; c < types.size(); ++c) {
                        row.Values.push_back(CellValue(rows, r, copied[c], types[c]));
                        chars +=
                            row.Values.back().Text.size() + row.Values.back().Bytes.size() * 2 + 4;
                    }
                    page.Rows.push_back(std::move(row));
                    if (chars >= StatementChars || !multiRow)
                        cut(page.Rows.size());
                }
                if (from < page.Rows.size())
                    cut(page.Rows.size());
                if (!statements->NeedsConnection()) {
                    for (const auto &[first, last] : page.Parts) {
                        std::vector<TImportRow> part(page.Rows.begin() + qsizetype(first),
                                                     page.Rows.begin() + qsizetype(last));
                        page.Statements << statements->BatchStatement(part);
                    }
                }
                if (byKey)
                    condition =
                        KeyCondition(*reader, sourceKind, keys, rows, count - 1, keyColumns);
                position += count;
                page.Position = position;
                if (!queue.Push(std::move(page)))
                    return;
                if (!PagesSupported(sourceKind) || count < batchRows)
                    break;
            }
            queue.Finish();
        } catch (const std::exception &E) {
            queue.Finish(UIStrings::CopyRowsFailed(NewName, position + 1, ErrorText(E)));
        }
    });
    struct Join {
        std::thread &Thread;
        TPageQueue &Queue;
        ~Join()
        {
            Queue.Close();
            if (Thread.joinable())
                Thread.join();
        }
    } join{reading, queue};

    // Runs one statement; on a refusal the transaction keeps what it held before.
    const auto attempt = [&](const QString &Sql, QString &Error) {
        try {
            if (savepoints)
                writer->ExecuteDirect(QStringLiteral("SAVEPOINT ") + savepoint);
            writer->ExecuteDirect(Sql);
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
            QString error;
            if (attempt(sql, error)) {
                written += qint64(last - first);
                continue;
            }
            if (Terminated())
                break;
            // The refused row is found by writing the rows one by one.
            for (const TImportRow &row : rows()) {
                QString rowError;
                if (!attempt(statements->RowStatement(row), rowError)) {
                    failure = UIStrings::CopyRowsFailed(NewName, row.Number, rowError);
                    break;
                }
            }
            if (failure.isEmpty())
                written += qint64(last - first);
        }
        if (failure.isEmpty() && !Terminated())
            ReportProgress(total, page.Position);
    }
    if (failure.isEmpty() && !Terminated())
        failure = queue.Error();
    if (!failure.isEmpty() && !Terminated()) {
        try {
            writer->Rollback();
        } catch (const std::exception &) {
        }
        throw ECopyRowsError(failure);
    }
    // Finished, or stopped: what was written stays.
    writer->Commit();
    if (Terminated())
        ReportMessage(UIStrings::CopyRowsStopped(NewName, written, total), true);
    return written;
}
