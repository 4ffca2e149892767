/*
 * Adapts a general database connection to several kinds of server. The protocol text selects the
 * kind, and most later behaviour branches on it: codepage, connect steps, schema switching,
 * version text and script handling. Driver options live as text properties in the base class,
 * behind typed accessors. Both ways of connecting end in FinishConnect, which runs the statements
 * for the kind and records what later calls rely on, such as case sensitivity and the current
 * schema. ApplyConnectionProfile loads a saved profile into a connection, protocol first.
 */
#include "core/mconnection.h"

#include "core/connectionconfig.h"
#include "core/helpers.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "platform/dataset/field.h"

#include <mutex>

namespace Kind = DatabaseKind;

// Matches by substring, ignoring case and outer blanks, and the first hit in table order wins: "
// PostgreSQL-9 " gives PostgreSQL. Text that holds none of the names, the empty one included,
// gives None.
TDatabaseKind ProtocolToDatabaseKind(const QString &Protocol)
{
    static const struct {
        const char *name;
        TDatabaseKind kind;
    } order[] = {{"mysql", Kind::MySQL},   {"postgresql", Kind::PostgreSQL},
                 {"oracle", Kind::Oracle}, {"firebird", Kind::Firebird},
                 {"sybase", Kind::Sybase}, {"mssql", Kind::SQLServer},
                 {"sqlite", Kind::SQLite}};
    const QString text = Protocol.trimmed().toLower();
    for (const auto &entry : order) {
        if (text.contains(QLatin1String(entry.name)))
            return entry.kind;
    }
    return Kind::None;
}

TMConnection::TMConnection() = default;

TMConnection::~TMConnection() = default;

void TMConnection::SetProtocol(const QString &Value)
{
    // The same protocol set again leaves the codepage alone. A real change overwrites it for five
    // of the kinds, so a codepage of one's own has to be set after the protocol.
    if (Value == Protocol())
        return;
    TDBConnection::SetProtocol(Value);
    m_databaseKind = ProtocolToDatabaseKind(Value);
    switch (m_databaseKind) {
    case Kind::MySQL:
    case Kind::PostgreSQL:
    case Kind::Oracle:
        SetClientCodepage(QStringLiteral("UTF8"));
        break;
    case Kind::Sybase:
    case Kind::SQLServer:
        SetClientCodepage(QStringLiteral("utf8"));
        break;
    // Firebird, SQLite and unknown kinds keep the codepage that was there.
    default:
        break;
    }
}

void TMConnection::SetDatabase(const QString &Name)
{
    SwitchDatabase(Name, false);
}

void TMConnection::SetCatalog(const QString &Name)
{
    SwitchDatabase(Name, true);
}

// Shared by SetDatabase and SetCatalog; the flag picks which of the two names is compared, stored
// and, on failure, put back.
void TMConnection::SwitchDatabase(const QString &Name, bool IsCatalog)
{
    // Held to the end, so that the comparison, the stored name and the USE statement stay one step
    // for other threads that take the session lock.
    const auto lock = LockSession();
    const QString previous = IsCatalog ? Catalog() : Database();
    if (Name == previous)
        return;
    // The calls are qualified with the base class because this class's own setters lead back here
    // and would recurse.
    const auto store = [&](const QString &value) {
        if (IsCatalog)
            TDBConnection::SetCatalog(value);
        else
            TDBConnection::SetDatabase(value);
    };
    store(Name);
    // A live MySQL session has to be moved with USE. For other kinds, or while disconnected,
    // storing the name is all that happens.
    if (m_databaseKind == Kind::MySQL && Connected()) {
        try {
            ExecuteSQL(QStringLiteral("USE ") + QuoteName(Name, Kind::MySQL));
        } catch (...) {
            // The session stayed where it was: keep the name saying so.
            store(previous);
            throw;
        }
    }
}

void TMConnection::SetAutoCommit(bool Value)
{
    const auto lock = LockSession();
    TDBConnection::SetAutoCommit(Value);
    // The isolation level follows the commit mode, so a level set earlier is overwritten by this
    // call.
    SetTransactIsolationLevel(Value ? Access::TransactIsolationLevel::None
                                    : Access::TransactIsolationLevel::ReadCommitted);
}

// ---- driver options --------------------------------------------------------------------------

// Boolean text conversion: empty is false, numbers are true unless 0, and "true"/"false".
static bool textToBool(const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return false;
    // toLongLong reports through isNumber whether the whole text was a number, which tells a real
    // "0" from text such as "yes". "-1" and "2" are true, "0" is false, and "yes" falls through to
    // the exception at the end.
    bool isNumber = false;
    const long long number = text.toLongLong(&isNumber);
    if (isNumber)
        return number != 0;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

bool TMConnection::BoolOption(const QString &Name) const
{
    // An empty property reads as false; text that is neither a number nor true/false throws
    // EConvertError out of the getter.
    return textToBool(Property(Name));
}

void TMConnection::SetBoolOption(const QString &Name, bool Value)
{
    // True is written as "-1", which textToBool reads back as a number other than 0.
    SetProperty(Name, Value ? QStringLiteral("-1") : QStringLiteral("0"));
}

int TMConnection::IntOption(const QString &Name) const
{
    return TextToInt(Property(Name));
}

void TMConnection::SetIntOption(const QString &Name, int Value)
{
    SetProperty(Name, QString::number(Value));
}

// Appends the number to the prefix, so indexed("Database", 0) gives "Database0". The first
// argument is plain text, with no placeholders.
static QString indexed(const char *format, int index)
{
    return QLatin1String(format) + QString::number(index);
}

// This accessor and those after it keep no state of their own: the value lives in the property
// under the given key. A getter and its setter must therefore spell the key alike, and
// ApplyConnectionProfile's table of Boolean options must match these keys too.
void TMConnection::SetMySQLSSL(bool Value)
{
    SetBoolOption(QStringLiteral("MYSQL_SSL"), Value);
}
bool TMConnection::GetMySQLSSL() const
{
    return BoolOption(QStringLiteral("MYSQL_SSL"));
}
void TMConnection::SetMySQLSSLCA(const QString &Value)
{
    SetProperty(QStringLiteral("MYSQL_SSL_CA"), Value);
}
QString TMConnection::GetMySQLSSLCA() const
{
    return Property(QStringLiteral("MYSQL_SSL_CA"));
}
void TMConnection::SetMySQLSSLCert(const QString &Value)
{
    SetProperty(QStringLiteral("MYSQL_SSL_CERT"), Value);
}
QString TMConnection::GetMySQLSSLCert() const
{
    return Property(QStringLiteral("MYSQL_SSL_CERT"));
}
void TMConnection::SetMySQLSSLKey(const QString &Value)
{
    SetProperty(QStringLiteral("MYSQL_SSL_KEY"), Value);
}
QString TMConnection::GetMySQLSSLKey() const
{
    return Property(QStringLiteral("MYSQL_SSL_KEY"));
}
void TMConnection::SetMySQLSSLCipher(const QString &Value)
{
    SetProperty(QStringLiteral("MYSQL_SSL_CIPHER"), Value);
}
QString TMConnection::GetMySQLSSLCipher() const
{
    return Property(QStringLiteral("MYSQL_SSL_CIPHER"));
}
void TMConnection::SetCompress(bool Value)
{
    SetBoolOption(QStringLiteral("compress"), Value);
}
void TMConnection::SetMultiStatements(bool Value)
{
    SetBoolOption(QStringLiteral("CLIENT_MULTI_STATEMENTS"), Value);
}

void TMConnection::SetSSLMode(const QString &Value)
{
    SetProperty(QStringLiteral("sslmode"), Value);
}
QString TMConnection::GetSSLMode() const
{
    return Property(QStringLiteral("sslmode"));
}
void TMConnection::SetSSLRootCert(const QString &Value)
{
    SetProperty(QStringLiteral("sslrootcert"), Value);
}
QString TMConnection::GetSSLRootCert() const
{
    return Property(QStringLiteral("sslrootcert"));
}
void TMConnection::SetSSLCRL(const QString &Value)
{
    SetProperty(QStringLiteral("sslcrl"), Value);
}
QString TMConnection::GetSSLCRL() const
{
    return Property(QStringLiteral("sslcrl"));
}
void TMConnection::SetSSLCert(const QString &Value)
{
    SetProperty(QStringLiteral("sslcert"), Value);
}
QString TMConnection::GetSSLCert() const
{
    return Property(QStringLiteral("sslcert"));
}
void TMConnection::SetSSLKey(const QString &Value)
{
    SetProperty(QStringLiteral("sslkey"), Value);
}
QString TMConnection::GetSSLKey() const
{
    return Property(QStringLiteral("sslkey"));
}
void TMConnection::SetOIDAsBLOB(bool Value)
{
    SetBoolOption(QStringLiteral("oidasblob"), Value);
}
bool TMConnection::GetOIDAsBLOB() const
{
    return BoolOption(QStringLiteral("oidasblob"));
}

void TMConnection::SetOracleConnectAs(const QString &Value)
{
    SetProperty(QStringLiteral("ORACLE_CONNECT_AS"), Value);
}
QString TMConnection::GetOracleConnectAs() const
{
    return Property(QStringLiteral("ORACLE_CONNECT_AS"));
}
void TMConnection::SetOracleConnectMethod(const QString &Value)
{
    SetProperty(QStringLiteral("ORACLE_CONNECT_METHOD"), Value);
}
QString TMConnection::GetOracleConnectMethod() const
{
    return Property(QStringLiteral("ORACLE_CONNECT_METHOD"));
}

void TMConnection::SetRoleName(const QString &Value)
{
    SetProperty(QStringLiteral("rolename"), Value);
}
QString TMConnection::GetRoleName() const
{
    return Property(QStringLiteral("rolename"));
}
void TMConnection::SetDialect(const QString &Value)
{
    SetProperty(QStringLiteral("dialect"), Value);
}
QString TMConnection::GetDialect() const
{
    return Property(QStringLiteral("dialect"));
}
// For Firebird this value also decides whether the host name survives: PrepareConnect clears the
// host for any method but 1.
void TMConnection::SetConnectMethod(int Value)
{
    SetIntOption(QStringLiteral("connectmethod"), Value);
}
int TMConnection::GetConnectMethod() const
{
    return IntOption(QStringLiteral("connectmethod"));
}

void TMConnection::SetEncrypted(bool Value)
{
    SetBoolOption(QStringLiteral("encrypted"), Value);
}
bool TMConnection::GetEncrypted() const
{
    return BoolOption(QStringLiteral("encrypted"));
}
// The connect step for SQLite attaches the entries 0 to Value - 1. Entries stored at higher
// indexes stay in the properties but are not attached.
void TMConnection::SetAttachedDatabasesCount(int Value)
{
    SetIntOption(QStringLiteral("AttachedDatabasesCount"), Value);
}
int TMConnection::GetAttachedDatabasesCount() const
{
    return IntOption(QStringLiteral("AttachedDatabasesCount"));
}
void TMConnection::SetAttachedDatabase(int Index, const QString &Value)
{
    SetProperty(indexed("Database", Index), Value);
}
QString TMConnection::GetAttachedDatabase(int Index) const
{
    return Property(indexed("Database", Index));
}
void TMConnection::SetAttachedAlias(int Index, const QString &Value)
{
    SetProperty(indexed("AliasName", Index), Value);
}
QString TMConnection::GetAttachedAlias(int Index) const
{
    return Property(indexed("AliasName", Index));
}
// Decides whether the password stored at the same index is sent with the ATTACH statement.
void TMConnection::SetAttachedEncrypted(int Index, bool Value)
{
    SetBoolOption(indexed("Encrypted", Index), Value);
}
bool TMConnection::GetAttachedEncrypted(int Index) const
{
    return BoolOption(indexed("Encrypted", Index));
}
void TMConnection::SetAttachedPassword(int Index, const QString &Value)
{
    SetProperty(indexed("Password", Index), Value);
}
QString TMConnection::GetAttachedPassword(int Index) const
{
    return Property(indexed("Password", Index));
}

void TMConnection::SetNTAuth(int Value)
{
    SetIntOption(QStringLiteral("NTAuth"), Value);
}
int TMConnection::GetNTAuth() const
{
    return IntOption(QStringLiteral("NTAuth"));
}

QString TMConnection::GetCodepage() const
{
    return Property(QStringLiteral("codepage"));
}

// ---- session -----------------------------------------------------------------------------------

void TMConnection::PrepareConnect()
{
    // The host is cleared on the connection itself, not on a copy, so HostName() stays empty
    // afterwards and IsSameDatabase compares that empty name.
    if (m_databaseKind == Kind::Firebird && GetConnectMethod() != 1)
        SetHostName(QString());
}

Access::ConnectionParams TMConnection::ConnectParams()
{
    // Runs before the parameters are read, so that a session opened with them gets the same host
    // as one opened by Connect().
    PrepareConnect();
    return Params();
}

void TMConnection::Connect()
{
    const auto lock = LockSession();
    // An open session is left as it is, and the connect steps are not repeated.
    if (Connected())
        return;
    // The order matters: PrepareConnect changes parameters the driver is about to use, and
    // FinishConnect sends statements, which need the open session.
    PrepareConnect();
    TDBConnection::Connect();
    FinishConnect();
}

// Takes over a session that was opened elsewhere. The connection owns it from the call on, whether
// or not it is used.
void TMConnection::Connect(std::unique_ptr<Access::DriverConnection> Session)
{
    const auto lock = LockSession();
    // There is already a session, so the one passed in is surplus: it is closed here and destroyed
    // on return. A null pointer is accepted on this path.
    if (Connected()) {
        if (Session)
            Session->close();
        return;
    }
    AdoptSession(std::move(Session));
    // An adopted session needs the same statements for its kind as one opened by Connect().
    FinishConnect();
}

void TMConnection::FinishConnect()
{
    try {
        RunConnectSteps();
    } catch (...) {
        // A half-prepared session must not pass for a connected one: the next Connect would
        // skip these steps.
        try {
            Disconnect();
        } catch (...) {
        }
        // Passes on the error of the connect step. An error from Disconnect is swallowed above, so
        // it cannot take its place.
        throw;
    }
}

void TMConnection::RunConnectSteps()
{
    switch (m_databaseKind) {
    case Kind::MySQL: {
        TMReadOnlyQuery query(this);
        // On MySQL the value 0 means table names are compared with regard to case; 1 and 2 compare
        // them without. If no row comes back, names count as not case sensitive.
        query.OpenSQL(QStringLiteral("SHOW VARIABLES LIKE 'lower_case_table_names'"));
        m_caseSensitive =
            !query.IsEmpty() && query.FieldByName(QStringLiteral("Value"))->AsString() == u"0";
        break;
    }
    case Kind::Oracle: {
        TMReadOnlyQuery query(this);
        query.OpenSQL(QStringLiteral(
            "SELECT SYS_CONTEXT('userenv', 'current_schema') AS CURSCHEMA FROM DUAL"));
        // Read before the query object is opened again for the next statement. SetCurrentSchema
        // falls back on this name when it is called with an empty one.
        m_currentSchema = query.FieldByName(QStringLiteral("CURSCHEMA"))->AsString();
        query.OpenSQL(
            QStringLiteral("SELECT USERNAME FROM USER_ROLE_PRIVS WHERE GRANTED_ROLE='DBA'"));
        // The row's content does not matter: its mere presence shows that the role is granted.
        m_isDBA = !query.IsEmpty();
        m_caseSensitive = true;
        break;
    }
    case Kind::Sybase:
    case Kind::SQLServer:
        m_caseSensitive = true;
        // From here on the session takes text in double quotes as a name, not as a string literal.
        ExecuteSQL(QStringLiteral("SET QUOTED_IDENTIFIER ON"));
        break;
    case Kind::SQLite: {
        // Attachments belong to a session, so they are made anew at each connect. If one fails,
        // the exception passes through FinishConnect, which disconnects; no session is left with
        // just some of the databases attached.
        const int count = GetAttachedDatabasesCount();
        for (int n = 0; n < count; ++n) {
            // Path "/d/a.db" with alias "a" gives ATTACH DATABASE '/d/a.db' AS 'a'. The values
            // stand inside single quotes, hence the escaping for that quote character.
            QString sql = QStringLiteral("ATTACH DATABASE '") +
                          EscapeSQLString(GetAttachedDatabase(n), Kind::SQLite, u'\'') +
                          QStringLiteral("' AS '") +
                          EscapeSQLString(GetAttachedAlias(n), Kind::SQLite, u'\'') + u'\'';
            if (GetAttachedEncrypted(n))
                sql += QStringLiteral(" KEY '") +
                       EscapeSQLString(GetAttachedPassword(n), Kind::SQLite, u'\'') + u'\'';
            ExecuteSQL(sql);
        }
        m_caseSensitive = true;
        break;
    }
    // PostgreSQL and Firebird come here as well: they need no statement after connecting.
    default:
        m_caseSensitive = true;
        break;
    }
}

void TMConnection::Disconnect()
{
    TDBConnection::Disconnect();
}

void TMConnection::Commit()
{
    // MySQL gets the statement as SQL text; the other kinds go through the base class. Rollback
    // makes the same split.
    if (m_databaseKind == Kind::MySQL)
        ExecuteSQL(QStringLiteral("COMMIT"));
    else
        TDBConnection::Commit();
}

void TMConnection::Rollback()
{
    if (m_databaseKind == Kind::MySQL)
        ExecuteSQL(QStringLiteral("ROLLBACK"));
    else
        TDBConnection::Rollback();
}

void TMConnection::TryDisconnect(QTreeWidgetItem *Node)
{
    if (Connected() && OnConfirmClose) {
        // A handler that leaves the flag untouched thereby agrees to the close. Without a handler,
        // or without a session, nobody is asked. A refusal is not returned, so the caller has to
        // look at Connected() to learn of it.
        bool allow = true;
        OnConfirmClose(this, Node, allow);
        if (!allow)
            return;
    }
    Disconnect();
}

bool TMConnection::HasSchemas() const
{
    switch (m_databaseKind) {
    case Kind::PostgreSQL:
    case Kind::Oracle:
    case Kind::Sybase:
    case Kind::SQLServer:
    case Kind::SQLite:
        return true;
    default:
        return false;
    }
}

void TMConnection::SetCurrentSchema(const QString &Name)
{
    const auto lock = LockSession();
    if (!Connected())
        return;
    // An empty name means going back to the schema recorded at connect, which RunConnectSteps does
    // for Oracle. If that is empty too, nothing is sent.
    const QString name = Name.isEmpty() ? m_currentSchema : Name;
    if (name.isEmpty())
        return;
    switch (m_databaseKind) {
    case Kind::MySQL:
        ExecuteSQL(QStringLiteral("USE ") + QuoteQualifiedName({name}, Kind::MySQL));
        break;
    case Kind::PostgreSQL:
        ExecuteSQL(QStringLiteral("SET SEARCH_PATH TO ") +
                   QuoteQualifiedName({name}, Kind::PostgreSQL));
        break;
    case Kind::Oracle:
        // PUBLIC is the owner Oracle shows for public synonyms, not a user's schema, so the
        // session stays in the schema it has.
        if (name.toUpper() != u"PUBLIC")
            ExecuteSQL(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA=") +
                       QuoteQualifiedName({name}, Kind::Oracle));
        break;
    default:
        break;
    }
}

bool TMConnection::IsSameDatabase(const TMConnection *Other) const
{
    return Other && Other->Protocol() == Protocol() && Other->HostName() == HostName() &&
           Other->Port() == Port() && Other->Database() == Database();
}

// The text before the first of the characters, trimmed; all of it when none occurs.
static QString cutAt(const QString &text, const QString &characters)
{
    // Keeps the smallest position over all the characters, whatever their order in the list:
    // "a\nb\rc" cut at "\r\n" gives "a", although '\r' is looked for first.
    qsizetype at = -1;
    for (const QChar c : characters) {
        const qsizetype i = text.indexOf(c);
        if (i >= 0 && (at < 0 || i < at))
            at = i;
    }
    return (at < 0 ? text : text.left(at)).trimmed();
}

// Builds a text for display in two stages: the first switch picks the statement, the second
// shortens the raw answer. Kinds that return from the first switch need no session.
QString TMConnection::GetServerVersion()
{
    QString sql;
    switch (m_databaseKind) {
    case Kind::MySQL:
    case Kind::PostgreSQL:
        sql = QStringLiteral("SELECT VERSION()");
        break;
    case Kind::Oracle:
        sql = QStringLiteral("SELECT * FROM V$VERSION WHERE BANNER LIKE '%Oracle%'");
        break;
    case Kind::Sybase:
    case Kind::SQLServer:
        sql = QStringLiteral("SELECT @@version AS ver");
        break;
    case Kind::Firebird:
        // The dialect is the configured option, not something asked of the server.
        return QStringLiteral("Firebird Dialect ") + GetDialect();
    case Kind::SQLite:
        return QStringLiteral("SQLite");
    default:
        return QString();
    }
    QString result;
    try {
        TMReadOnlyQuery query(this);
        query.OpenSQL(sql);
        // An answer without columns or rows becomes an empty text, so Fields()[0] is not touched
        // in that case.
        const QString raw =
            query.FieldCount() > 0 && !query.IsEmpty() ? query.Fields()[0]->AsString() : QString();
        switch (m_databaseKind) {
        case Kind::MySQL:
            result = QStringLiteral("MySQL ") + raw;
            break;
        case Kind::PostgreSQL:
            // "PostgreSQL 16.2 on x86_64-pc-linux-gnu, compiled by gcc" becomes "PostgreSQL 16.2
            // on x86_64-pc-linux-gnu".
            result = cutAt(raw, QStringLiteral(","));
            break;
        case Kind::Oracle:
            result = cutAt(raw, QStringLiteral("-"));
            break;
        case Kind::Sybase: {
            // Assigned before the version number is asked for, so this part survives if that call
            // throws.
            result = QStringLiteral("Sybase ") + cutAt(raw, QStringLiteral("/"));
            const int v = ServerVersionNumber();
            // The number packs three parts by thousands: 15007002 gives 15, 7 and 2, shown as
            // "15.7.2".
            result += u' ' + QString::number(v / 1000000) + u'.' +
                      QString::number(v / 1000 % 1000) + u'.' + QString::number(v % 1000);
            break;
        }
        case Kind::SQLServer:
            // The server's text may run over several lines; the first is kept.
            result = cutAt(raw, QStringLiteral("\r\n"));
            break;
        default:
            break;
        }
    } catch (const std::exception &) {
        // A description is not worth an error: keep what was built.
    }
    return result;
}

QString TMConnection::GetServerInfo()
{
    const QString version = GetServerVersion();
    // These two are described by their database instead of by user and host.
    if (m_databaseKind == Kind::Firebird || m_databaseKind == Kind::SQLite)
        return version + QStringLiteral(" (") + Database() + u')';
    // User "root", host "db1" and port 3306 give "root@db1:3306". A port of 0 or less is left out,
    // and without a host the user stands alone.
    QString who = User();
    if (!HostName().isEmpty()) {
        who += u'@' + HostName();
        if (Port() > 0)
            who += u':' + QString::number(Port());
    }
    return version + QStringLiteral(" (") + who + u')';
}

void TMConnection::ExecuteSQL(const QString &Statement)
{
    ExecuteDirect(Statement);
}

// Runs a script statement by statement through the processor. Executed may be null; otherwise it
// is filled on success and on failure alike, so the caller can tell how far a failed script came.
void TMConnection::ExecuteScript(const QString &Script, const QString &Delimiter, int *Executed)
{
    TMSQLProcessor processor(this);
    processor.DelimiterType = dtSetTerm;
    processor.SetDelimiter(Delimiter);
    // The program's own scripts (designers, copies) join loaded lines with CR LF (JoinLines);
    // the server held LF there. A user's script runs elsewhere, as typed.
    processor.SetScript(ToLFLineBreaks(Script));
    try {
        processor.Execute();
    } catch (...) {
        if (Executed)
            *Executed = processor.ExecutedCount();
        throw;
    }
    if (Executed)
        *Executed = processor.ExecutedCount();
}

void TMConnection::ExecuteScriptLines(const QStringList *Lines, const QString &Delimiter,
                                      int *Executed)
{
    // Set first, so that null Lines reports 0 and not what the caller's variable held before.
    if (Executed)
        *Executed = 0;
    if (Lines)
        ExecuteScript(Lines->join(u'\n'), Delimiter, Executed);
}

// Decides in ExecuteScriptAsUnit whether a script can be undone as a whole. MySQL and Oracle, for
// example, commit implicitly at schema changes, which would end the unit halfway.
bool TMConnection::RollsBackDDL() const
{
    return m_databaseKind == Kind::PostgreSQL || m_databaseKind == Kind::Firebird ||
           m_databaseKind == Kind::SQLite;
}

// Runs the script so that either all of it stays or none, where the kind allows it. Kept receives
// the number of statements whose effect remains, also when the error is thrown on.
void TMConnection::ExecuteScriptAsUnit(const QString &Script, const QString &Delimiter, int *Kept)
{
    if (!RollsBackDDL()) {
        // Without a unit, whatever ran before an error stays, so the executed count is the kept
        // count.
        ExecuteScript(Script, Delimiter, Kept);
        return;
    }
    // Covers an error from starting the transaction or setting the savepoint, which happens
    // outside the try block below.
    if (Kept)
        *Kept = 0;
    static const QString Savepoint = QStringLiteral("quornell_script");
    // No other thread's statement may land inside the unit.
    const auto lock = LockSession();
    // A transaction the user has open (or manual commit) is theirs to commit: the script only
    // joins it, behind a savepoint it can be undone to.
    const bool ownTransaction = AutoCommit() && !InTransaction();
    if (ownTransaction)
        StartTransaction();
    else
        ExecuteSQL(QStringLiteral("SAVEPOINT ") + Savepoint);
    // Kept apart from Kept, because after a failure the number is reported just when the undo
    // fails as well.
    int executed = 0;
    try {
        ExecuteScript(Script, Delimiter, &executed);
        // Firebird carries out much of its DDL at commit: a failure there is the script's too.
        if (ownTransaction)
            Commit();
        else
            ExecuteSQL(QStringLiteral("RELEASE SAVEPOINT ") + Savepoint);
    } catch (...) {
        bool undone = true;
        try {
            if (ownTransaction) {
                Rollback();
            } else {
                // Rolling back to a savepoint leaves it defined, so the release has to follow, or
                // the name would remain in the user's transaction. PostgreSQL also refuses other
                // statements after an error until the rollback has been done.
                ExecuteSQL(QStringLiteral("ROLLBACK TO SAVEPOINT ") + Savepoint);
                ExecuteSQL(QStringLiteral("RELEASE SAVEPOINT ") + Savepoint);
            }
        } catch (...) {
            // The session may be gone: what ran may have stayed.
            undone = false;
        }
        // With 3 statements executed before the error, a working undo reports 0 and a failed one
        // reports 3.
        if (Kept)
            *Kept = undone ? 0 : executed;
        // The script's own error goes to the caller, not one raised while undoing.
        throw;
    }
    if (Kept)
        *Kept = executed;
}

// ---- profiles ----------------------------------------------------------------------------------

QString ApplyConnectionProfile(TMConnection *Connection, const TConnectionConfig *Config, int Index)
{
    // Returns the same empty text as success, so an empty result means that there is no password
    // error, not that a profile was applied.
    if (!Connection || !Config || Index < 0)
        return QString();
    // The protocol first: it decides the kind, which decides what the profile sets.
    Connection->SetProtocol(Config->GetProtocol(Index));
    // A saved password that cannot be opened leaves the rest of the profile applied.
    QString passwordError;
    const std::optional<TConnectionProfile> profile =
        Config->GetConnectionProfile(Index, Connection->DatabaseKind(), &passwordError);
    // The protocol has already been changed at this point; the other settings are still the old
    // ones.
    if (!profile)
        return QString();
    Connection->SetHostName(profile->HostName);
    Connection->SetPort(profile->Port);
    Connection->SetUser(profile->User);
    // An empty codepage keeps the default that SetProtocol chose for the kind.
    if (!profile->ClientCodepage.isEmpty())
        Connection->SetClientCodepage(profile->ClientCodepage);
    // Through the typed setters, so Boolean options get the connection's "-1"/"0" form.
    const QMap<QString, void (TMConnection::*)(bool)> booleans = {
        {QStringLiteral("MYSQL_SSL"), &TMConnection::SetMySQLSSL},
        {QStringLiteral("compress"), &TMConnection::SetCompress},
        {QStringLiteral("CLIENT_MULTI_STATEMENTS"), &TMConnection::SetMultiStatements},
        {QStringLiteral("oidasblob"), &TMConnection::SetOIDAsBLOB},
        {QStringLiteral("encrypted"), &TMConnection::SetEncrypted}};
    for (auto it = profile->Properties.constBegin(); it != profile->Properties.constEnd(); ++it) {
        // A key missing from the table yields a null member pointer, and its value is then stored
        // as the text it is.
        const auto setter = booleans.value(it.key());
        // Text that textToBool cannot read throws out of the function here, before the password,
        // the database and the settings after them are applied.
        if (setter)
            (Connection->*setter)(textToBool(it.value()));
        else
            Connection->SetProperty(it.key(), it.value());
    }
    Connection->SetPassword(profile->Password);
    // Database and catalog get the same name. While disconnected both are just stored; on a live
    // MySQL session a changed name sends USE.
    Connection->SetDatabase(profile->Database);
    Connection->SetCatalog(profile->Database);
    Connection->SetAutoCommit(profile->AutoCommit);
    if (Connection->DatabaseKind() == DatabaseKind::SQLite) {
        const QList<TAttachedDatabase> &attached = profile->AttachedDatabases;
        // Written after the property loop, so the profile's own list decides over a property with
        // the same key. The connect step uses this count as its upper bound.
        Connection->SetAttachedDatabasesCount(int(attached.size()));
        for (int n = 0; n < attached.size(); ++n) {
            Connection->SetAttachedDatabase(n, attached[n].Database);
            Connection->SetAttachedAlias(n, attached[n].Alias);
            Connection->SetAttachedEncrypted(n, attached[n].Encrypted);
            // An unencrypted entry gets an empty password, which also replaces one that an earlier
            // profile left at this index.
            Connection->SetAttachedPassword(n, attached[n].Encrypted ? attached[n].Password
                                                                     : QString());
        }
    }
    Connection->SetLibraryLocation(profile->LibraryLocation);
    // Not empty when the saved password could not be opened; all other settings are in place by
    // then.
    return passwordError;
}
