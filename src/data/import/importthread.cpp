#include "data/import/importthread.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/querythread.h"
#include "core/sqltext.h"
#include "data/import/datapacketreader.h"
#include "platform/dataset/field.h"
#include "platform/dataset/fieldvalue.h"
#include "resources/resstrings.h"
#include "resources/uistrings.h"

#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <thread>

namespace
{

using Lock = std::lock_guard<std::recursive_mutex>;

// Digits of a number not below 0, at least Width of them.
void AppendDigits(QString &Out, qint64 Number, int Width)
{
    char16_t buffer[24];
    int n = 24;
    do {
        buffer[--n] = char16_t(u'0' + Number % 10);
        Number /= 10;
    } while (Number > 0 || 24 - n < Width);
    Out.append(reinterpret_cast<const QChar *>(buffer + n), 24 - n);
}

// hh:mm:ss with the fraction when there is one. Firebird keeps a tenth of a millisecond and
// refuses texts with more digits.
// The digits of a time's fraction in a text ("23:59:59.120" has 3), 0 when none.
int FractionDigits(const QString &Text)
{
    const qsizetype colon = Text.lastIndexOf(u':');
    const qsizetype point = colon < 0 ? -1 : Text.indexOf(u'.', colon);
    if (point < 0)
        return 0;
    int n = 0;
    while (point + 1 + n < Text.size() && Text[point + 1 + n].isDigit())
        ++n;
    return n;
}

// SQLite keeps a date-time as the text it is given: the fraction keeps the digits the
// file wrote.
void AppendTime(QString &Out, qint64 Micro, TDatabaseKind Kind, int SourceDigits = 0)
{
    const qint64 seconds = Micro / 1000000;
    const qint64 fraction = Micro % 1000000;
    char16_t text[16] = {u'0', u'0', u':', u'0', u'0', u':', u'0', u'0'};
    const auto two = [&](int At, qint64 V) {
        text[At] = char16_t(u'0' + V / 10 % 10);
        text[At + 1] = char16_t(u'0' + V % 10);
    };
    two(0, seconds / 3600);
    two(3, seconds / 60 % 60);
    two(6, seconds % 60);
    int n = 8;
    if (fraction != 0) {
        text[n++] = u'.';
        int digits = Kind == DatabaseKind::Firebird ? 4 : 6;
        if (Kind == DatabaseKind::SQLite && SourceDigits > 0 && SourceDigits < 6)
            digits = SourceDigits;
        qint64 f = fraction;
        for (int d = 6; d > digits; --d)
            f /= 10;
        for (int i = digits - 1; i >= 0; --i, f /= 10)
            text[n + i] = char16_t(u'0' + f % 10);
        n += digits;
    }
    Out.append(reinterpret_cast<const QChar *>(text), n);
}

void AppendDate(QString &Out, const QDate &Date)
{
    int y = 0, m = 0, d = 0;
    Date.getDate(&y, &m, &d);
    AppendDigits(Out, y, 4);
    Out += u'-';
    AppendDigits(Out, m, 2);
    Out += u'-';
    AppendDigits(Out, d, 2);
}

QString ScaledText(qint64 Scaled)
{
    const bool negative = Scaled < 0;
    const quint64 v = negative ? quint64(0) - quint64(Scaled) : quint64(Scaled);
    QString out = negative ? QStringLiteral("-") : QString();
    AppendDigits(out, qint64(v / 10000), 1);
    out += u'.';
    AppendDigits(out, qint64(v % 10000), 4);
    return out;
}

// The number as a literal: the file's own text when it is one already (no copy).
QString NumberText(const QString &Text, qint64 Value)
{
    qsizetype i = Text.startsWith(u'-') ? 1 : 0;
    bool plain = i < Text.size() && (Text[i] != u'0' || Text.size() == i + 1);
    for (; plain && i < Text.size(); ++i)
        plain = Text[i] >= u'0' && Text[i] <= u'9';
    return plain ? Text : QString::number(Value);
}

// Times beyond a day that the server's time type holds: MariaDB's TIME is a span of
// -838:59:59 to 838:59:59, PostgreSQL's time goes up to 24:00:00. Empty for any other text.
QString TimeSpanText(const QString &Text, TDatabaseKind Kind)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(-?)(\\d{1,3}):(\\d{2}):(\\d{2})(?:[.](\\d{1,6}))?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(Text);
    if (!m.hasMatch())
        return QString();
    const int hours = m.captured(2).toInt();
    const bool negative = !m.captured(1).isEmpty();
    if (!negative && hours < 24)
        return QString(); // an ordinary time of day
    if (m.captured(3).toInt() > 59 || m.captured(4).toInt() > 59)
        return QString();
    const bool zeroRest = m.captured(3).toInt() == 0 && m.captured(4).toInt() == 0 &&
                          m.captured(5).count(u'0') == m.captured(5).size();
    if (Kind == DatabaseKind::MySQL
            ? hours <= 838
            : Kind == DatabaseKind::PostgreSQL && !negative && hours == 24 && zeroRest)
        return Text.trimmed();
    return QString();
}

// PostgreSQL's dates reach before year 1 ("0044-03-15 BC") and past 9999: such ISO texts go
// to it as they are. Empty for any other text or server.
QString WideDateText(const QString &Text, TDatabaseKind Kind)
{
    if (Kind != DatabaseKind::PostgreSQL)
        return QString();
    // Most texts have neither: no pattern is matched for them.
    const QStringView text = QStringView(Text).trimmed();
    qsizetype digits = 0;
    while (digits < text.size() && text[digits].isDigit())
        ++digits;
    if (digits <= 4 && !text.endsWith(QLatin1String(" BC")))
        return QString();
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{4,})-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2}([.]\\d{1,6})?)?"
                       "([+-]\\d{2}(:?\\d{2})?)?)?( BC)?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(Text);
    if (!m.hasMatch() || (m.captured(7).isEmpty() && m.captured(1).size() <= 4))
        return QString();
    return Text.trimmed();
}

bool IsTextType(TFieldType Type)
{
    switch (Type) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftWideMemo:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- batches between reading and writing ------------------------------------------------------

struct TImportThread::Batch {
    std::vector<TImportRow> Rows;
    QString Statement; // built by the reading side when it needs no connection
    QByteArray CopyData; // the rows as COPY takes them, when they go that way
    qint64 RowsRead = 0;
};

// Hands batches from the reading thread to the writing one; at most two wait, so the file is
// never read far ahead of what the server has taken.
class TImportThread::BatchQueue
{
public:
    // False when the queue was closed (the writing side stopped).
    bool Push(Batch &&B)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_closed || m_batches.size() < 2; });
        if (m_closed)
            return false;
        m_batches.push_back(std::move(B));
        m_changed.notify_all();
        return true;
    }
    // False at the end: the reading side finished and every batch was taken.
    bool Pop(Batch &B)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_finished || m_closed || !m_batches.empty(); });
        if (m_batches.empty() || m_closed)
            return false;
        B = std::move(m_batches.front());
        m_batches.pop_front();
        m_changed.notify_all();
        return true;
    }
    void Finish()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        m_changed.notify_all();
    }
    void Close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        m_batches.clear();
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_batches;
    bool m_finished = false;
    bool m_closed = false;
};

// ---- writing rows -----------------------------------------------------------------------------

// Writes batches of rows inside transactions or savepoints and finds the rows a refused batch
// held. Every statement of a batch runs under the session lock, so no statement of another
// thread lands inside the batch's transaction.
class TImportThread::Writer
{
public:
    Writer(TImportThread &Thread, TMConnection &Connection, const TImportStatements &Statements,
           bool MultiRow, bool Copy)
        : m_thread(Thread), m_conn(Connection), m_statements(Statements), m_multiRow(MultiRow),
          m_copy(Copy), m_kind(Connection.DatabaseKind()),
          m_ownTransactions(Connection.AutoCommit())
    {
        m_savepoints = m_kind == DatabaseKind::PostgreSQL || m_kind == DatabaseKind::MySQL ||
                       m_kind == DatabaseKind::SQLite || m_kind == DatabaseKind::Firebird ||
                       m_kind == DatabaseKind::Oracle;
    }

    // Stop at errors: the whole run is one unit.
    void BeginRun()
    {
        Lock lock(m_conn.SessionLock());
        BeginScope(QStringLiteral("quornell_import"));
        m_runScope = true;
    }
    void EndRun(bool Keep)
    {
        if (!m_runScope)
            return;
        Lock lock(m_conn.SessionLock());
        m_runScope = false;
        --m_level;
        if (Keep)
            CommitScope(QStringLiteral("quornell_import"), m_level);
        else
            RollbackScope(QStringLiteral("quornell_import"), m_level);
    }

    // After an error out of Write or EndRun: undoes every scope still open, so no transaction
    // of the run stays open on the connection.
    void Abandon()
    {
        if (m_level == 0)
            return;
        Lock lock(m_conn.SessionLock());
        m_level = 0;
        m_runScope = false;
        try {
            RollbackScope(m_outermost, 0);
        } catch (...) {
            // The session may be gone; its server undoes what it held.
        }
    }

    // Writes the rows; refused rows are reported to the thread. False when a row was refused
    // and the run stops at errors.
    bool Write(const Batch &B, bool StopAtError)
    {
        const std::vector<TImportRow> &rows = B.Rows;
        if (rows.empty())
            return true;
        if (m_copy)
            return WriteCopy(B, StopAtError);
        const QString statement = m_multiRow && rows.size() > 1 && B.Statement.isEmpty()
                                      ? m_statements.BatchStatement(rows)
                                      : B.Statement;
        Lock lock(m_conn.SessionLock());
        const QString batch = QStringLiteral("quornell_batch");
        BeginScope(batch);
        if (m_multiRow && rows.size() > 1) {
            bool whole = false;
            try {
                whole = m_conn.ExecuteDirect(statement) == qint64(rows.size());
            } catch (const EDatabaseError &E) {
                if (E.ConnectionLost)
                    throw;
            }
            if (whole) {
                CommitScope(batch, m_level - 1);
                --m_level;
                m_thread.Imported(qint64(rows.size()));
                return true;
            }
            // One of the rows was refused: undo the batch and find it.
            RollbackScope(batch, m_level - 1);
            --m_level;
            BeginScope(batch);
        }
        qint64 written = 0;
        const bool ok = WriteRows(rows, 0, rows.size(), StopAtError, written);
        return EndBatch(batch, ok, written);
    }

private:
    // Rows [From, To) one at a time; refused rows are reported to the thread. False when a row
    // was refused and the run stops at errors.
    bool WriteRows(const std::vector<TImportRow> &Rows, size_t From, size_t To, bool StopAtError,
                   qint64 &Written)
    {
        for (size_t r = From; r < To; ++r) {
            QString error;
            if (WriteOne(Rows[r], error)) {
                ++Written;
                continue;
            }
            m_thread.Fail(Rows[r].Number, error);
            if (StopAtError)
                return false;
        }
        return true;
    }

    // Keeps the batch's rows when Ok, else undoes it.
    bool EndBatch(const QString &Batch, bool Ok, qint64 Written)
    {
        if (Ok) {
            CommitScope(Batch, m_level - 1);
            m_thread.Imported(Written);
        } else {
            RollbackScope(Batch, m_level - 1);
        }
        --m_level;
        return Ok;
    }

    // The batch through COPY. A refused batch is undone and split until the refused rows are
    // found; each of those goes through WriteOne, so it is reported as an INSERT reports it.
    bool WriteCopy(const Batch &B, bool StopAtError)
    {
        const std::vector<TImportRow> &rows = B.Rows;
        Lock lock(m_conn.SessionLock());
        const QString batch = QStringLiteral("quornell_batch");
        BeginScope(batch);
        qint64 written = 0;
        bool ok = true;
        if (Copy(B.CopyData.isEmpty() ? m_statements.CopyData(rows, 0, rows.size()) : B.CopyData,
                 rows.size())) {
            written = qint64(rows.size());
        } else {
            RollbackScope(batch, m_level - 1);
            --m_level;
            BeginScope(batch);
            ok = Split(rows, 0, rows.size(), StopAtError, written);
        }
        return EndBatch(batch, ok, written);
    }

    // True when the server took all Count rows of the data.
    bool Copy(const QByteArray &Data, size_t Count)
    {
        try {
            return m_conn.CopyIn(m_statements.CopyStatement(), Data) == qint64(Count);
        } catch (const EDatabaseError &E) {
            if (E.ConnectionLost)
                throw;
            return false;
        }
    }

    // Rows [From, To), of which the server refused some: each half goes behind a savepoint of
    // its own, and a refused half is split again. False when a row was refused and the run
    // stops at errors.
    bool Split(const std::vector<TImportRow> &Rows, size_t From, size_t To, bool StopAtError,
               qint64 &Written)
    {
        if (To - From <= SmallestSplit)
            return WriteRows(Rows, From, To, StopAtError, Written);
        const QString name = QStringLiteral("quornell_copy");
        const size_t middle = From + (To - From) / 2;
        const size_t bounds[] = {From, middle, To};
        for (int half = 0; half < 2; ++half) {
            const size_t first = bounds[half], end = bounds[half + 1];
            m_conn.ExecuteSQL(QStringLiteral("SAVEPOINT ") + name);
            if (Copy(m_statements.CopyData(Rows, first, end), end - first)) {
                m_conn.ExecuteSQL(QStringLiteral("RELEASE SAVEPOINT ") + name);
                Written += qint64(end - first);
                continue;
            }
            m_conn.ExecuteSQL(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
            m_conn.ExecuteSQL(QStringLiteral("RELEASE SAVEPOINT ") + name);
            if (!Split(Rows, first, end, StopAtError, Written))
                return false;
        }
        return true;
    }

    // Pieces this small go row by row.
    static constexpr size_t SmallestSplit = 4;

    // A row of its own; false with the server's message when it is refused.
    bool WriteOne(const TImportRow &Row, QString &Error)
    {
        // PostgreSQL ends the whole transaction at a failed statement: each row goes behind a
        // savepoint. The other servers undo only the failed statement.
        const bool guard = m_kind == DatabaseKind::PostgreSQL && m_level > 0;
        const QString name = QStringLiteral("quornell_row");
        if (guard)
            m_conn.ExecuteSQL(QStringLiteral("SAVEPOINT ") + name);
        try {
            if (m_conn.ExecuteDirect(m_statements.RowStatement(Row)) == 0)
                throw EDatabaseError(UIStrings::ImportNoRowInserted());
        } catch (const EDatabaseError &E) {
            if (E.ConnectionLost)
                throw;
            Error = TQueryThread::DatabaseErrorMessage(E, m_kind);
            if (guard) {
                m_conn.ExecuteSQL(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
                m_conn.ExecuteSQL(QStringLiteral("RELEASE SAVEPOINT ") + name);
            }
            return false;
        }
        if (guard)
            m_conn.ExecuteSQL(QStringLiteral("RELEASE SAVEPOINT ") + name);
        return true;
    }

    void BeginScope(const QString &Name)
    {
        if (m_level == 0)
            m_outermost = Name;
        if (m_level == 0 && m_ownTransactions)
            m_conn.StartTransaction();
        else if (m_savepoints)
            m_conn.ExecuteSQL(QStringLiteral("SAVEPOINT ") + Name);
        ++m_level;
    }
    // Level: the scope's own level (0 the outermost).
    void CommitScope(const QString &Name, int Level)
    {
        if (Level == 0 && m_ownTransactions)
            m_conn.Commit();
        else if (m_savepoints && m_kind != DatabaseKind::Oracle)
            m_conn.ExecuteSQL(QStringLiteral("RELEASE SAVEPOINT ") + Name);
    }
    void RollbackScope(const QString &Name, int Level)
    {
        if (Level == 0 && m_ownTransactions) {
            m_conn.Rollback();
        } else if (m_savepoints) {
            m_conn.ExecuteSQL(QStringLiteral("ROLLBACK TO SAVEPOINT ") + Name);
            if (m_kind != DatabaseKind::Oracle)
                m_conn.ExecuteSQL(QStringLiteral("RELEASE SAVEPOINT ") + Name);
        }
    }

    TImportThread &m_thread;
    TMConnection &m_conn;
    const TImportStatements &m_statements;
    bool m_multiRow;
    bool m_copy;
    TDatabaseKind m_kind;
    bool m_ownTransactions;
    bool m_savepoints = false;
    bool m_runScope = false;
    int m_level = 0;
    QString m_outermost;
};

// ---- the thread -------------------------------------------------------------------------------

TImportThread::TImportThread(QObject *parent) : TWorkerThread(parent) {}

TImportThread::~TImportThread()
{
    if (isRunning())
        TerminateAndWait();
}

void TImportThread::run()
{
    Execute();
}

void TImportThread::ReportStart()
{
    Synchronize([this] {
        if (OnStart)
            OnStart(this);
    });
}

void TImportThread::ReportMessage(const QString &Text, bool IsError)
{
    Synchronize([this, Text, IsError] {
        if (OnMessage)
            OnMessage(Text, IsError);
    });
}

void TImportThread::ReportProgress(qint64 Rows)
{
    // Not waited for: the next batch goes to the server meanwhile. Nothing is delivered once
    // the owner has let the thread go.
    const auto deliver = [this, Rows] {
        if (!Released() && OnProgress)
            OnProgress(Rows);
    };
    if (QThread::currentThread() == thread())
        deliver();
    else
        QMetaObject::invokeMethod(this, deliver, Qt::QueuedConnection);
}

void TImportThread::ReportError(const QString &Text)
{
    Synchronize([Text] { ShowError(Text); });
}

QString TImportThread::QualifiedTable() const
{
    const TDatabaseKind kind = Connection ? Connection->DatabaseKind() : DatabaseKind::None;
    switch (kind) {
    case DatabaseKind::MySQL:
        return QuoteQualifiedName({Database, TableName}, kind);
    case DatabaseKind::PostgreSQL:
    case DatabaseKind::Oracle:
        return QuoteQualifiedName({Schema, TableName}, kind);
    default:
        return QuoteQualifiedName({TableName}, kind);
    }
}

QString TImportThread::BuildSelectSQL() const
{
    if (!Reader || !Reader->FieldDefs() || Reader->FieldDefs()->isEmpty())
        return QString();
    const TDatabaseKind kind = Connection ? Connection->DatabaseKind() : DatabaseKind::None;
    QStringList names;
    for (const TImportFieldDef *def : *Reader->FieldDefs())
        names << QuoteName(def->TargetName, kind);
    return QStringLiteral("SELECT ") + names.join(u',') + QStringLiteral(" FROM ") +
           QualifiedTable();
}

void TImportThread::ResolveColumns()
{
    // The target's column types, from the query without its rows.
    TMReadOnlyQuery query(Connection);
    query.SetSQL(BuildSelectSQL() + QStringLiteral(" WHERE 1=0"));
    query.Open();
    m_columns.clear();
    for (TImportFieldDef *def : *Reader->FieldDefs()) {
        Column c;
        c.Def = def;
        c.SourceIndex = Reader->IndexOfField(def->SourceName);
        c.Type = query.FieldByName(def->TargetName)->DataType();
        m_columns.push_back(c);
    }
    query.Close();
}

bool TImportThread::ResolveArrayTypes()
{
    if (Connection->DatabaseKind() != DatabaseKind::PostgreSQL)
        return false;
    TMReadOnlyQuery query(Connection);
    query.OpenSQL(QStringLiteral("SELECT a.attname, format_type(a.atttypid, NULL), t.typcategory "
                                 "FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
                                 "WHERE a.attrelid = '%1'::regclass AND a.attnum > 0 AND NOT "
                                 "a.attisdropped")
                      .arg(EscapeSQLString(QualifiedTable(), DatabaseKind::PostgreSQL)));
    QHash<QString, QString> types;
    for (; !query.Eof(); query.Next()) {
        // Array columns would be flattened by unnest: such tables take rows as VALUES.
        if (query.Fields()[2]->AsString() == u"A")
            types.insert(query.Fields()[0]->AsString(), QString());
        else
            types.insert(query.Fields()[0]->AsString(), query.Fields()[1]->AsString());
    }
    for (Column &c : m_columns) {
        c.ArrayType = types.value(c.Def->TargetName);
        if (c.ArrayType.isEmpty())
            return false;
    }
    return true;
}

TImportValue TImportThread::ColumnValue(const Column &C) const
{
    const TMDataPacketReader &r = *Reader;
    TImportValue v;
    if (C.SourceIndex < 0)
        return v;
    // The export writes these types as hexadecimal or base64: the same test on both sides.
    if (IsBinaryFieldType(C.Type)) {
        if (r.IsNull(C.SourceIndex) && !C.Def->NotNull)
            return v;
        v.Type = TImportValue::BinaryValue;
        r.GetAsBlob(C.SourceIndex, &v.Bytes);
        return v;
    }
    const QString text = r.GetAsString(C.SourceIndex);
    // An empty text is NULL, except in a text column where the file tells an empty text apart.
    if (text.isEmpty() && !C.Def->NotNull && (!IsTextType(C.Type) || r.IsNull(C.SourceIndex)))
        return v;
    if (IsTextType(C.Type)) {
        v.Type = TImportValue::TextValue;
        v.Text = text;
        return v;
    }
    v.Type = TImportValue::NumberValue;
    switch (C.Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        v.Text = NumberText(text, r.ParseInteger(text));
        break;
    case ftLargeint:
        v.Text = NumberText(text, r.ParseLargeInt(text));
        break;
    case ftBoolean:
        v.Type = TImportValue::BooleanValue;
        v.Text = TMDataPacketReader::ParseBoolean(text, r.FormatSettings().BooleanFalse,
                                                  r.FormatSettings().BooleanTrue)
                     ? QStringLiteral("1")
                     : QStringLiteral("0");
        break;
    case ftFloat: {
        const double value = r.ParseFloat(text);
        v.Text = QString::fromLatin1(FieldValue::EncodeFloat(value));
        // "nan" and "inf" are no number literals, and -0 as one is the integer 0.
        if (value == 0 && std::signbit(value))
            v.Text = QStringLiteral("-0");
        if (!std::isfinite(value) || (value == 0 && std::signbit(value)))
            v.Type = TImportValue::TemporalValue;
        break;
    }
    case ftCurrency:
        v.Text = ScaledText(r.ParseCurrency(text));
        break;
    case ftBCD:
    case ftFMTBcd:
        v.Text = r.ParseDecimal(text);
        if (v.Text == u"NaN")
            v.Type = TImportValue::TemporalValue; // no number literal: a string
        break;
    case ftDate:
    case ftDateTime:
    case ftTimeStamp: {
        if (const QString wide = WideDateText(text, Connection->DatabaseKind()); !wide.isEmpty()) {
            v.Type = TImportValue::TemporalValue;
            v.Text = wide;
            break;
        }
        // A date column needs a date: a time alone would land on the zero date.
        const TImportDateTime value = r.ParseDateTimeValue(text);
        if (!value.HasDate)
            throw EConvertError(UIStrings::ImportNoDatePart(text));
        v.Type = TImportValue::TemporalValue;
        v.Text.reserve(26);
        AppendDate(v.Text, value.Date);
        if (C.Type != ftDate) {
            v.Text += u' ';
            AppendTime(v.Text, value.TimeMicro, Connection->DatabaseKind(), FractionDigits(text));
            // PostgreSQL keeps the instant of a zoned text (and the wall time for a column
            // without a zone); the other servers' date-times have no zone and take the wall
            // time as written.
            if (value.HasZone && Connection->DatabaseKind() == DatabaseKind::PostgreSQL) {
                const int offset = std::abs(value.ZoneSeconds);
                v.Text += value.ZoneSeconds < 0 ? u'-' : u'+';
                AppendDigits(v.Text, offset / 3600, 2);
                v.Text += u':';
                AppendDigits(v.Text, offset / 60 % 60, 2);
                if (offset % 60 != 0) {
                    v.Text += u':';
                    AppendDigits(v.Text, offset % 60, 2);
                }
            }
        }
        break;
    }
    case ftTime: {
        if (const QString span = TimeSpanText(text, Connection->DatabaseKind()); !span.isEmpty()) {
            v.Type = TImportValue::TemporalValue;
            v.Text = span;
            break;
        }
        const TImportDateTime value = r.ParseDateTimeValue(text);
        if (!value.HasTime)
            throw EConvertError(UIStrings::ImportNotATime(text));
        v.Type = TImportValue::TemporalValue;
        AppendTime(v.Text, value.TimeMicro, Connection->DatabaseKind(), FractionDigits(text));
        break;
    }
    default:
        v.Type = TImportValue::TextValue;
        v.Text = text;
        break;
    }
    return v;
}

void TImportThread::ReadRow(TImportRow &Row) const
{
    Row.Values.clear();
    Row.Values.reserve(m_columns.size());
    for (const Column &c : m_columns)
        Row.Values.push_back(ColumnValue(c));
}

void TImportThread::Fail(qint64 Row, const QString &Message)
{
    // Rows are refused by the reading side and by the writing side at once: the list keeps
    // the lowest numbers whatever the order they come in.
    std::lock_guard<std::mutex> lock(m_resultMutex);
    ++m_result.Failed;
    QList<qint64> &rows = m_result.FailedRows;
    rows.insert(std::lower_bound(rows.begin(), rows.end(), Row), Row);
    if (rows.size() > MaxListedRows)
        rows.removeLast();
    m_errors.insert(Row, UIStrings::ImportRowError(Row, Message));
    if (m_errors.size() > MaxListedErrors)
        m_errors.erase(std::prev(m_errors.end()));
}

void TImportThread::Imported(qint64 Rows)
{
    std::lock_guard<std::mutex> lock(m_resultMutex);
    m_result.Imported += Rows;
}

void TImportThread::Produce(BatchQueue &Queue, const TImportStatements *Statements, bool Copy)
{
    Batch batch;
    qsizetype chars = 0;
    qint64 read = 0;
    const auto hand = [&] {
        batch.RowsRead = read;
        if (Statements && Copy)
            batch.CopyData = Statements->CopyData(batch.Rows, 0, batch.Rows.size());
        else if (Statements && batch.Rows.size() > 1)
            batch.Statement = Statements->BatchStatement(batch.Rows);
        const bool taken = Queue.Push(std::move(batch));
        batch = Batch();
        chars = 0;
        return taken;
    };
    for (; !Reader->Eof(); Reader->Next()) {
        if (Terminated()) {
            std::lock_guard<std::mutex> lock(m_resultMutex);
            m_result.Stopped = true;
            break;
        }
        if (m_halt)
            break;
        const qint64 number = ++read;
        try {
            TImportRow row;
            row.Number = number;
            ReadRow(row);
            for (const TImportValue &v : row.Values)
                chars += v.Text.size() + v.Bytes.size() * 2 + 4;
            batch.Rows.push_back(std::move(row));
        } catch (const EConvertError &E) {
            Fail(number, E.message());
            if (StopOnError) {
                m_halt = true;
                break;
            }
        }
        if ((int(batch.Rows.size()) >= BatchRows || chars >= BatchChars) && !hand())
            break;
    }
    if (!m_halt && !batch.Rows.empty())
        hand();
    std::lock_guard<std::mutex> lock(m_resultMutex);
    m_result.Rows = read;
}

void TImportThread::Execute()
{
    m_result = TImportResult();
    m_errors.clear();
    m_halt = false;
    ReportStart();
    ReportMessage(UIStrings::Importing() + QStringLiteral(" ..."), false);
    bool runOpen = false;
    std::unique_ptr<TImportStatements> statements;
    std::unique_ptr<Writer> writer;
    // No exception leaves the thread.
    try {
        if (!Connection || !Reader || BuildSelectSQL().isEmpty())
            throw Exception(UIStrings::ImportNothingToDo());
        Reader->First();
        ResolveColumns();
        const bool copy = CopyIn();
        const bool multiRow = copy || MultiRowInsert();
        // Stop at errors undoes the run: a table that keeps its rows whatever happens (MyISAM,
        // Aria, MEMORY) would keep those before the refused one while the run says none.
        if (StopOnError && Connection->DatabaseKind() == DatabaseKind::MySQL && !multiRow)
            throw Exception(UIStrings::ImportStopNeedsTransactions(TableEngine()));
        const bool arrays = !copy && multiRow && ResolveArrayTypes();
        QStringList names, arrayTypes;
        std::vector<TFieldType> types;
        for (const Column &c : m_columns) {
            names << QuoteName(c.Def->TargetName, Connection->DatabaseKind());
            types.push_back(c.Type);
            if (arrays)
                arrayTypes << c.ArrayType;
        }
        statements = std::make_unique<TImportStatements>(*Connection, QualifiedTable(), names,
                                                         types, arrayTypes);
        writer = std::make_unique<Writer>(*this, *Connection, *statements, multiRow, copy);
        if (StopOnError) {
            writer->BeginRun();
            runOpen = true;
        }
        // The file is read and converted on a thread of its own while the server takes the
        // batch before.
        BatchQueue queue;
        std::exception_ptr readError;
        std::thread reading([&] {
            try {
                // Statements that need the connection are built where they run.
                Produce(queue,
                        copy || (multiRow && !statements->NeedsConnection()) ? statements.get()
                                                                             : nullptr,
                        copy);
            } catch (...) {
                readError = std::current_exception();
                m_halt = true;
            }
            queue.Finish();
        });
        struct Join {
            BatchQueue &Queue;
            std::thread &Thread;
            ~Join()
            {
                Queue.Close();
                if (Thread.joinable())
                    Thread.join();
            }
        } join{queue, reading};
        Batch batch;
        while (queue.Pop(batch)) {
            // Under stop at errors a refused row ends the writing too.
            if (m_halt && StopOnError)
                break;
            if (!writer->Write(batch, StopOnError)) {
                m_halt = true;
                queue.Close();
                break;
            }
            ReportProgress(batch.RowsRead);
        }
        queue.Close();
        reading.join();
        if (readError)
            std::rethrow_exception(readError);
        if (runOpen) {
            runOpen = false;
            const bool refused = m_halt;
            writer->EndRun(!refused);
            if (refused) {
                m_result.RolledBack = true;
                m_result.Imported = 0;
            }
        }
    } catch (const EDatabaseError &E) {
        m_result.FatalError =
            TQueryThread::DatabaseErrorMessage(E, Connection ? Connection->DatabaseKind() : 0);
    } catch (const Exception &E) {
        m_result.FatalError = E.message();
    } catch (const std::exception &E) {
        m_result.FatalError = QString::fromUtf8(E.what());
    } catch (...) {
        m_result.FatalError = QString::fromLatin1(resunknownerror);
    }
    if (writer && !m_result.FatalError.isEmpty()) {
        // Stop at errors: what the run wrote goes with it; otherwise only the open batch.
        writer->Abandon();
        if (runOpen) {
            m_result.RolledBack = true;
            m_result.Imported = 0;
        }
    }
    m_result.Errors = m_errors.values();
    if (!m_result.FatalError.isEmpty())
        ReportError(m_result.FatalError);
    else if (m_result.Failed > 0)
        ReportError(FailureDetails(m_result));
    ReportMessage(Summary(m_result), false);
    const TImportResult result = m_result;
    Synchronize([this, result] {
        if (OnFinish)
            OnFinish(result);
    });
}

QString TImportThread::TableEngine() const
{
    if (Connection->DatabaseKind() != DatabaseKind::MySQL)
        return QString();
    TMReadOnlyQuery query(Connection);
    const QString database = Database.isEmpty()
                                 ? QStringLiteral("DATABASE()")
                                 : u'\'' + EscapeSQLString(Database, DatabaseKind::MySQL) + u'\'';
    query.OpenSQL(QStringLiteral("SELECT ENGINE FROM information_schema.TABLES WHERE "
                                 "TABLE_SCHEMA = %1 AND TABLE_NAME = '%2'")
                      .arg(database, EscapeSQLString(TableName, DatabaseKind::MySQL)));
    return query.Eof() ? QString() : query.Fields()[0]->AsString();
}

bool TImportThread::CopyIn() const
{
    if (Connection->DatabaseKind() != DatabaseKind::PostgreSQL || !Connection->CanCopyIn())
        return false;
    // COPY skips rules and cannot load a view, a foreign table or a table under row security:
    // those take INSERT statements.
    TMReadOnlyQuery query(Connection);
    query.OpenSQL(QStringLiteral("SELECT 1 FROM pg_class WHERE oid = '%1'::regclass AND relkind "
                                 "IN ('r', 'p') AND NOT relhasrules AND NOT relrowsecurity")
                      .arg(EscapeSQLString(QualifiedTable(), DatabaseKind::PostgreSQL)));
    return !query.Eof();
}

bool TImportThread::MultiRowInsert() const
{
    switch (Connection->DatabaseKind()) {
    case DatabaseKind::PostgreSQL:
    case DatabaseKind::SQLite:
        return true;
    case DatabaseKind::MySQL:
        // A refused row of a multi-row statement leaves the rows before it in a table that
        // has no transactions: those take their rows one by one.
        return TableEngine().compare(QLatin1String("InnoDB"), Qt::CaseInsensitive) == 0;
    default:
        return false;
    }
}

QString TImportThread::Summary(const TImportResult &Result)
{
    QString text = Result.Stopped ? UIStrings::ImportStopped() : UIStrings::ImportFinished();
    if (Result.RolledBack && !Result.FailedRows.isEmpty()) {
        text += u' ' + UIStrings::ImportRolledBack(Result.FailedRows.first());
    } else if (Result.RolledBack) {
        text += u' ' + UIStrings::ImportNothingWasImported();
    } else {
        text += u' ' + UIStrings::ImportRowsImported(Result.Imported);
        if (Result.Failed > 0)
            text += u' ' + UIStrings::ImportRowsRefused(Result.Failed);
    }
    if (!Result.FatalError.isEmpty())
        text += u' ' + UIStrings::ImportEndedByError();
    return text;
}

QString TImportThread::FailureDetails(const TImportResult &Result)
{
    if (Result.Failed == 0)
        return QString();
    QStringList rows;
    for (qint64 row : Result.FailedRows)
        rows << QString::number(row);
    QString text = Result.RolledBack ? UIStrings::ImportNothingImported() + u'\n' : QString();
    text += UIStrings::ImportRefusedRows(Result.Failed, rows.join(QStringLiteral(", ")),
                                         Result.Failed - Result.FailedRows.size());
    for (const QString &error : Result.Errors)
        text += u'\n' + error;
    return text;
}
