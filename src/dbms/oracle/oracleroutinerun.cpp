/*
 * Runs an Oracle routine by wrapping its call in a script and carrying its DBMS_OUTPUT text
 * through a work table into a result set. Start checks the return type and the connection, reads
 * the session id, names the table, and hands the script to the result pane, which does the
 * running. The pane's signals then drive the rest: a logged error or a stop marks the run
 * incomplete, and Finished drops the table of an incomplete run, since the script's own DROP may
 * not have been reached. The connection is remembered only from a successful start until Finished.
 */
#include "dbms/oracle/oracleroutinerun.h"

#include "controls/MLogTree.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/oracle/oracleplsqltext.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/connectionbusy.h"
#include "shell/designer/routineresultpane.h"
#include "shell/mainimages.h"

#include <QRegularExpression>
#include <QStringList>

namespace
{

// Shares one DECLARE section with L_S, L_DONE, L_ID and the caller's OutDeclarations, so those
// declarations must not use any of these names.
const QString ResultVariable = QStringLiteral("R_V");
const QString Delimiter = QStringLiteral("!!");

QString Literal(const QString &Text)
{
    return u'\'' + EscapeSQLString(Text, DatabaseKind::Oracle) + u'\'';
}

} // namespace

QString OracleRunWorkTable(const QString &SessionId, int RunNumber)
{
    // Session 123 and run 2 give QRN_DBMSOUT_123_2. The name is all capitals because it is written
    // unquoted in the DDL but compared as text with TABLE_NAME in the cleanup block.
    return QStringLiteral("QRN_DBMSOUT_%1_%2").arg(SessionId).arg(RunNumber);
}

QString BuildOracleRoutineRunScript(const QString &CallText, const QString &ReturnType,
                                    const QString &OutDeclarations, bool IsFunction,
                                    const QString &WorkTable)
{
    // The check and the CREATE share one block, so the raised error leaves it before any DDL runs.
    // The CREATE is dynamic because PL/SQL does not accept DDL as a plain statement.
    QStringList lines;
    // DDL commits: never over a transaction the user has open.
    lines << QStringLiteral("BEGIN")
          << QStringLiteral("  IF DBMS_TRANSACTION.LOCAL_TRANSACTION_ID IS NOT NULL THEN")
          << QStringLiteral("    RAISE_APPLICATION_ERROR(-20000, ") +
                 Literal(UIStrings::OraRunOpenTransaction()) + QStringLiteral(");")
          << QStringLiteral("  END IF;")
          << QStringLiteral("  EXECUTE IMMEDIATE 'CREATE TABLE ") + WorkTable +
                 QStringLiteral("(ID NUMBER, DBMS_OUTPUT VARCHAR2(255))';")
          << QStringLiteral("END;") << Delimiter;

    // A separate statement from the CREATE: the INSERT below is static, so this block compiles
    // only once the table exists.
    lines << QStringLiteral("DECLARE") << QStringLiteral("  L_S VARCHAR2(255);")
          << QStringLiteral("  L_DONE NUMBER;") << QStringLiteral("  L_ID NUMBER;");
    if (!OutDeclarations.isEmpty())
        lines << OutDeclarations;
    if (IsFunction)
        lines << QStringLiteral("  ") + ResultVariable + u' ' + ReturnType + u';';
    // Enabled before the call, because output written while DBMS_OUTPUT is disabled is discarded.
    lines << QStringLiteral("BEGIN") << QStringLiteral("  DBMS_OUTPUT.ENABLE(1000000);");
    if (IsFunction) {
        lines << QStringLiteral("  ") + ResultVariable + QStringLiteral(" := ") + CallText + u';'
              << QStringLiteral("  DBMS_OUTPUT.PUT('Result: ');");
        // DBMS_OUTPUT.PUT takes no BOOLEAN, so the value is spelled out. NULL needs its own
        // branch: neither other condition would hold, and a CASE statement without a match or an
        // ELSE raises an error.
        if (ReturnType.toLower() == u"boolean") {
            lines << QStringLiteral("  CASE")
                  << QStringLiteral("    WHEN ") + ResultVariable +
                         QStringLiteral(" IS NULL THEN DBMS_OUTPUT.PUT('NULL');")
                  << QStringLiteral("    WHEN ") + ResultVariable +
                         QStringLiteral(" THEN DBMS_OUTPUT.PUT('Yes');")
                  << QStringLiteral("    WHEN NOT ") + ResultVariable +
                         QStringLiteral(" THEN DBMS_OUTPUT.PUT('No');")
                  << QStringLiteral("  END CASE;");
        } else {
            lines << QStringLiteral("  DBMS_OUTPUT.PUT(") + ResultVariable + QStringLiteral(");");
        }
        // PUT leaves the line open; ending it lets GET_LINE return it.
        lines << QStringLiteral("  DBMS_OUTPUT.NEW_LINE();");
    } else {
        lines << QStringLiteral("  ") + CallText + u';';
    }
    // GET_LINE sets L_DONE to 0 with a line and to 1 when none is left. Two printed lines are
    // stored with ID 1 and 2, and the third call leaves the loop; the ID keeps their order for the
    // SELECT.
    lines << QStringLiteral("  L_ID := 0;") << QStringLiteral("  LOOP")
          << QStringLiteral("   DBMS_OUTPUT.GET_LINE(L_S, L_DONE);")
          << QStringLiteral("   EXIT WHEN L_DONE = 1;") << QStringLiteral("   L_ID := L_ID + 1;")
          << QStringLiteral("   INSERT INTO ") + WorkTable + QStringLiteral(" VALUES(L_ID, L_S);")
          << QStringLiteral("  END LOOP;") << QStringLiteral("END;") << Delimiter;

    lines << QStringLiteral("SELECT * FROM ") + WorkTable + QStringLiteral(" ORDER BY ID")
          << Delimiter;
    // Purged: every run has a table of its own, which the recycle bin would keep.
    lines << QStringLiteral("DROP TABLE ") + WorkTable + QStringLiteral(" PURGE") << Delimiter;
    return lines.join(u'\n') + u'\n';
}

QString OracleRunCleanupBlock(const QString &WorkTable)
{
    // COUNT(*) returns 0 for a missing table where selecting a row would raise NO_DATA_FOUND. The
    // owner is the current schema because the unqualified DROP resolves there.
    return QStringList{QStringLiteral("DECLARE"),
                       QStringLiteral("  N NUMBER;"),
                       QStringLiteral("BEGIN"),
                       QStringLiteral("  SELECT COUNT(*) INTO N FROM SYS.ALL_TABLES"),
                       QStringLiteral("  WHERE OWNER=SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA') "
                                      "AND TABLE_NAME=") +
                           Literal(WorkTable) + u';',
                       QStringLiteral("  IF N > 0 THEN"),
                       QStringLiteral("    EXECUTE IMMEDIATE 'DROP TABLE ") + WorkTable +
                           QStringLiteral(" PURGE';"),
                       QStringLiteral("  END IF;"),
                       QStringLiteral("END;")}
        .join(u'\n');
}

TOracleRoutineRun::TOracleRoutineRun(TRoutineResultPane *Pane, QObject *Parent)
    : QObject(Parent), m_pane(Pane)
{
    // The pane is neither owned nor tested for null: it must be given and must outlive any use of
    // this object.
    connect(m_pane, &TRoutineResultPane::MessageLogged, this,
            [this](const QString &, bool IsError) { MessageLogged(IsError); });
    connect(m_pane, &TRoutineResultPane::RunFinished, this, [this] { Finished(); });
}

bool TOracleRoutineRun::IsRunning() const
{
    return m_pane->IsRunning();
}

bool TOracleRoutineRun::Start(TMConnection *Connection, const QString &Schema,
                              const QString &CallText, const QString &ReturnType,
                              const QString &OutDeclarations, bool IsFunction)
{
    if (!Connection || IsRunning())
        return false;
    // Only a function's return type is written into the script's DECLARE section, so a procedure's
    // is not checked.
    if (IsFunction && !IsOracleTypeText(ReturnType))
        throw Exception(UIStrings::OraRunInvalidType(ReturnType));
    // The session id is read before the worker holds the session.
    if (!CheckConnectionFree(Connection))
        return false;
    QString session;
    {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(QStringLiteral("SELECT SYS_CONTEXT('USERENV', 'SID') AS SID FROM DUAL"));
        if (!query.Eof())
            session = query.Fields()[0]->AsString().trimmed();
        query.Close();
    }
    static const QRegularExpression digits(QStringLiteral("^\\d{1,10}$"));
    // The id becomes part of a table name in the SQL text, so only 1 to 10 digits pass; an empty
    // result is refused too.
    if (!digits.match(session).hasMatch())
        throw Exception(UIStrings::OraRunNoSession());
    // One counter for all runners in the process, so two designers on the same session get
    // different tables. A start the pane refuses merely skips a number.
    static int runNumber = 0;
    const QString table = OracleRunWorkTable(session, ++runNumber);
    const QString script =
        BuildOracleRoutineRunScript(CallText, ReturnType, OutDeclarations, IsFunction, table);
    if (!m_pane->Run(Connection, script, QString(), Schema, false, Delimiter))
        return false;
    // Stored only for a run that started, so a refused start leaves WorkTable() naming the
    // previous one.
    m_connection = Connection;
    m_workTable = table;
    m_incomplete = false;
    return true;
}

void TOracleRoutineRun::Stop()
{
    if (!IsRunning())
        return;
    m_incomplete = true;
    m_pane->Stop();
}

void TOracleRoutineRun::StopAndWait()
{
    if (!IsRunning())
        return;
    // Set before waiting: the end of the run may be handled before StopAndWait returns, and
    // Finished would skip the cleanup without it.
    m_incomplete = true;
    m_pane->StopAndWait();
}

void TOracleRoutineRun::MessageLogged(bool IsError)
{
    // An error logged while no run is going says nothing about the work table.
    if (IsError && IsRunning())
        m_incomplete = true;
}

void TOracleRoutineRun::Finished()
{
    TMConnection *connection = m_connection;
    // Cleared at once, so a further finish signal without a new start does nothing.
    m_connection = nullptr;
    // A complete run has already dropped its table with the script's last statement.
    if (!m_incomplete || !connection || m_workTable.isEmpty())
        return;
    m_incomplete = false;
    try {
        if (connection->Connected())
            connection->ExecuteSQL(OracleRunCleanupBlock(m_workTable));
    } catch (const std::exception &E) {
        // Reported in the message list and not rethrown, since this runs as a signal handler and
        // Qt does not support exceptions leaving one. The text names the table left behind.
        m_pane->GetMsgTree()->AddMessage(
            UIStrings::OraRunCleanupFailed(m_workTable, QString::fromUtf8(E.what())),
            MainImages::Error);
    }
}
