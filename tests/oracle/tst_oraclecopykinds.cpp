// Copies of Oracle database links, synonyms, materialized views and their logs, XML schemas and
// directories on the scripted driver: what reaches the target for hostile names, into the same
// schema and into another connection; a loader that fails or finds nothing is a failed copy
// with nothing created; a link's password never travels.

#include "../support/modalanswers.h"
#include "../support/oraclepages.h"
#include "../support/scripteddialect.h"
#include "../support/settingsfiles.h"
#include "core/mconnection.h"
#include "data/copyobjectsdlg.h"
#include "dbms/oracle/oracle.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Access;

namespace
{
// Source and target use two protocol names so that each side has its own statement log. A test can
// then say which connection received a statement, even though both are served by the same scripted
// driver.
const QString Protocol = QStringLiteral("scripted-oracle");
const QString TargetProtocol = QStringLiteral("scripted-oracle-target");
// A schema and names with both quote characters.
const QString Owner = QStringLiteral("SC\"O'TT");
// The two quote characters pull in opposite directions. As an identifier this name becomes "H'R"""
// with the double quote doubled, and inside a string literal it becomes 'H''R"' with the single
// quote doubled. Code that mixes up the two rules fails on one form or the other.
const QString OtherOwner = QStringLiteral("H'R\"");

// Copies one object from Q's connection onto Target into TargetContainer.
using TCopy = std::function<void(TOracle &Q, TMConnection *Target, const QString &Container)>;
using TAnswer = std::function<void()>;

// The statements that changed something (everything but the catalogue reads) on a protocol.
QStringList changes(const QString &OnProtocol)
{
    // Statements keep the order in which they were sent, so comparing this list with an expected
    // one also checks the sequence. Leading blanks and letter case do not matter, and a PL/SQL
    // block counts as a change because it starts with BEGIN.
    QStringList result;
    for (const QString &sql : ScriptedDriver::statements(OnProtocol))
        if (!sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
            result << sql;
    return result;
}

// One grantee, A"B, holds SELECT without the grant option. The copy of the materialized view has
// to repeat it as GRANT SELECT ... TO "A""B", with no WITH GRANT OPTION.
void answerGrants()
{
    ScriptedDriver::onMatch(QStringLiteral("_TAB_PRIVS p"),
                            ScriptedReply::rows({"PUSER", "PRIVILEGE", "GRANTOPTION", "HIERARCHY"})
                                .row({"A\"B", "SELECT", "NO", "NO"}),
                            Protocol);
}

// Link L"1'K of SCOTT (the session's schema): connected as the current user, or as the
// connected user when CurrentUser is "NO" and User is null. Ddl is what DBMS_METADATA gives;
// null makes it refuse.
void answerLink(const char *CurrentUser, const char *User, const char *Ddl)
{
    // The patterns are regular expressions, which is why dots in other patterns are escaped.
    // CurrentUser "YES" with a null User yields CONNECT TO CURRENT_USER, while "NO" with a null
    // User yields a link with no CONNECT clause at all.
    ScriptedDriver::onMatch(
        QStringLiteral("AS CONNECTSTRING"),
        ScriptedReply::rows({"OWNER", "DB_LINK", "CONNECTSTRING", "CURRENTUSER", "USERNAME"})
            .row({"SCOTT", "L\"1'K", "o'db", CurrentUser, User}),
        Protocol);
    // The definition is answered apart from the catalogue row because the row cannot tell
    // everything: a shared link can have the same row as a plain current user link and differ only
    // in this text.
    ScriptedDriver::onMatch(
        QStringLiteral("DBMS_METADATA\\.GET_DDL"),
        Ddl ? ScriptedReply::rows({"DDL"}).row({Ddl})
            : ScriptedReply::error(QStringLiteral("ORA-31603: object not found"), 31603),
        Protocol);
}

// The synonym points at a remote object, so three names need quoting in one expression: T'O, T"AB'
// and link L"K come out as "T'O"."T""AB'"@"L""K". The object type is null in this row.
void answerSynonym()
{
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_SYNONYMS S"),
                            ScriptedReply::rows({"OWNER", "SYNONYM_NAME", "DB_LINK", "TABLE_OWNER",
                                                 "OBJECT_TYPE", "TABLE_NAME"})
                                .row({Owner, "S'Y\"N", "L\"K", "T'O", nullptr, "T\"AB'"}),
                            Protocol);
}

// A view refreshed every hour: its schedule is the server's expression, kept as text.
void answerMView()
{
    // The copy also carries over the privileges on the view, so the grant query needs an answer
    // along with the view's own row.
    answerGrants();
    // Values are matched to columns by position, so a column added to one list needs a value at
    // the same place in the other. Null values leave their clause out: no PCTFREE, PCTUSED or
    // INITRANS, and no START WITH before NEXT. A null rollback segment gives USING DEFAULT
    // ROLLBACK SEGMENT instead. The query holds a semicolon inside a literal, so cutting the text
    // at semicolons would break the statement.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_MVIEWS v"),
                            ScriptedReply::rows({"OWNER",
                                                 "MVIEW_NAME",
                                                 "BUILD_MODE",
                                                 "QUERY",
                                                 "FORUPDATE",
                                                 "QUERY_REWRITE",
                                                 "TABLESPACE_NAME",
                                                 "VLOGGING",
                                                 "VPCTFREE",
                                                 "VPCTUSED",
                                                 "VINITTRANS",
                                                 "VCOMPRESS",
                                                 "VCACHE",
                                                 "VPARALLEL",
                                                 "VDEGREE",
                                                 "REFRESH_MODE",
                                                 "REFRESH_METHOD",
                                                 "START_DATE",
                                                 "NEXT_DATE",
                                                 "REFRESHWITH",
                                                 "MASTERROLLBACKSEG",
                                                 "REFRESHCONSTRAINTS",
                                                 "USING_INDEX",
                                                 "INDEX_TABLESPACE",
                                                 "INDEX_INITTRANS",
                                                 "COMMENTS"})
                                .row({Owner,
                                      "M\"V'",
                                      "IMMEDIATE",
                                      "SELECT 'it''s;' a FROM \"T\"",
                                      "NO",
                                      "DISABLE",
                                      "USERS",
                                      "LOGGING",
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      "NOCOMPRESS",
                                      "NOCACHE",
                                      "NOPARALLEL",
                                      "1",
                                      "DEMAND",
                                      "FORCE",
                                      nullptr,
                                      "SYSDATE + 1/24",
                                      "ROWID",
                                      nullptr,
                                      "ENFORCED",
                                      "NO INDEX",
                                      nullptr,
                                      nullptr,
                                      "a 'note'"}),
                            Protocol);
}

void answerMViewLog()
{
    // The YES and NO flags decide the WITH list. ROWIDS and SEQUENCE are YES while PRIMARY_KEY and
    // OBJECT_ID are NO, which gives WITH ROWID,SEQUENCE. FILTER_COLUMNS is YES, so the logged
    // columns are listed as well, and their names come from the next query.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_MVIEW_LOGS m"),
        ScriptedReply::rows({"LOG_OWNER", "LOG_TABLE", "MASTER", "TABLESPACE_NAME", "LOGGING",
                             "CACHE", "ROWIDS", "PRIMARY_KEY", "OBJECT_ID", "SEQUENCE",
                             "INCLUDE_NEW_VALUES", "FILTER_COLUMNS"})
            .row({Owner, "MLOG$_E\"M'P", "E\"M'P", "USERS", "NOLOGGING", "NOCACHE", "YES", "NO",
                  "NO", "YES", "INCLUDING", "YES"}),
        Protocol);
    // The single logged column S"AL' ends up in the WITH list as ("S""AL'").
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_TAB_COLUMNS c"),
                            ScriptedReply::rows({"COLUMN_NAME"}).row({"S\"AL'"}), Protocol);
}

// A document with a line that is the script's delimiter and one with quotes.
void answerXMLSchema()
{
    // LOCAL "YES" turns into local => TRUE and HIER_TYPE "CONTENTS" into
    // ENABLE_HIERARCHY_CONTENTS. The four lines of the document must come back as four literals
    // joined by CHR(10), so that the !! line does not stand alone in the script.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_XML_SCHEMAS X"),
        ScriptedReply::rows({"OWNER", "SCHEMA_URL", "LOCAL", "HIER_TYPE", "SCHEMA"})
            .row({Owner, "http://x/o'k\".xsd", "YES", "CONTENTS",
                  "<schema>\n!!\n<a b='1' c=\"2\"/>\n</schema>"}),
        Protocol);
}

void answerDirectory()
{
    // There is no owner column here: directories are not created inside a user's schema, so
    // neither this row nor the copy call names one. The path is a string literal in the result, so
    // only its single quote gets doubled.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_DIRECTORIES"),
                            ScriptedReply::rows({"DIRECTORY_NAME", "DIRECTORY_PATH"})
                                .row({"D\"IR'", "/u01/it's \"here\""}),
                            Protocol);
    // Privileges on a directory need the ON DIRECTORY form, so this READ row must become GRANT
    // READ ON DIRECTORY and not a plain object grant.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.USER_TAB_PRIVS p"),
                            ScriptedReply::rows({"PUSER", "PRIVILEGE", "GRANTOPTION", "HIERARCHY"})
                                .row({"A\"B", "READ", "NO", "NO"}),
                            Protocol);
}

// Everything after the view's name is the same wherever the copy goes, so the expected rows only
// put a different CREATE line in front. NEXT SYSDATE + 1/24 is one twenty-fourth of a day, and it
// must arrive as that expression rather than as a computed date.
const QString MViewTail = QStringLiteral(
    "\nTABLESPACE \"USERS\" LOGGING NOCOMPRESS NOCACHE NOPARALLEL\n"
    "BUILD IMMEDIATE\n"
    "USING NO INDEX\n"
    "REFRESH FORCE ON DEMAND NEXT SYSDATE + 1/24 WITH ROWID USING DEFAULT ROLLBACK SEGMENT "
    "USING ENFORCED CONSTRAINTS\n"
    "DISABLE QUERY REWRITE\n"
    "AS\n"
    "SELECT 'it''s;' a FROM \"T\"");

// %1 is the new URL and %2 the target schema. Both land inside string literals, so the caller must
// pass them with single quotes already doubled. The document's own quotes follow the same rule:
// b='1' becomes b=''1'' while c="2" stays as it is.
const QString SchemaBlock =
    QStringLiteral("BEGIN DBMS_XMLSCHEMA.REGISTERSCHEMA(schemaurl => '%1',\n"
                   "schemadoc => TO_CLOB('<schema>')\n"
                   "|| CHR(10) || '!!'\n"
                   "|| CHR(10) || '<a b=''1'' c=\"2\"/>'\n"
                   "|| CHR(10) || '</schema>',\n"
                   "local => TRUE,\n"
                   "gentypes => TRUE,\n"
                   "genbean => FALSE,\n"
                   "gentables => TRUE,\n"
                   "force => FALSE,\n"
                   "owner => '%2',\n"
                   "enablehierarchy => DBMS_XMLSCHEMA.ENABLE_HIERARCHY_CONTENTS\n"
                   "); END;");

// One kind's copy calls: its catalogue answers, the copy, and its main catalogue query (to fail).
struct TKind {
    // Registers the catalogue rows on the source protocol. It has to run before Copy, which reads
    // them.
    TAnswer Answer;
    // The container is the target schema. The directory copy ignores it.
    TCopy Copy;
    // This is the same pattern that Answer registers for the object's main row, so a test can
    // register it again with a failing or empty reply.
    QString Query;
};

// Directory is the fall-through result for a name not matched above, so a new kind needs its own
// branch before the last return. Otherwise its tests would quietly run the directory copy.
TKind kindOf(const QString &Kind)
{
    if (Kind == QLatin1String("link"))
        return {
            // A current user link needs no password, so this one can be copied. The definition
            // calls the link x, but the expected statement has the new name, which shows that the
            // statement is built from the catalogue row and not from this text.
            [] { answerLink("YES", nullptr, "CREATE DATABASE LINK x CONNECT TO CURRENT_USER"); },
            [](TOracle &Q, TMConnection *T, const QString &C) {
                // The link is read from SCOTT, the session's schema, and not from Owner as for the
                // other kinds that have a schema.
                Q.CopyDatabaseLink("SCOTT", "L\"1'K", T, C, "L\"1'K_COPY", 0);
            },
            "AS CONNECTSTRING"};
    if (Kind == QLatin1String("synonym"))
        return {&answerSynonym,
                [](TOracle &Q, TMConnection *T, const QString &C) {
                    Q.CopySynonym(Owner, "S'Y\"N", T, C, "S'Y\"N_COPY", 0);
                },
                "FROM SYS\\.ALL_SYNONYMS S"};
    if (Kind == QLatin1String("materialized view"))
        return {&answerMView,
                [](TOracle &Q, TMConnection *T, const QString &C) {
                    Q.CopyMaterializedView(Owner, "M\"V'", T, C, "M\"V'_COPY", 0);
                },
                "FROM SYS\\.ALL_MVIEWS v"};
    if (Kind == QLatin1String("materialized view log"))
        return {&answerMViewLog,
                [](TOracle &Q, TMConnection *T, const QString &C) {
                    // The name stays the same, without a _COPY suffix, because the statement names
                    // the master table and not the log: the result is LOG ON ... "E""M'P", and
                    // MLOG$_ does not appear in it.
                    Q.CopyMaterializedViewLog(Owner, "MLOG$_E\"M'P", T, C, "MLOG$_E\"M'P", 0);
                },
                "FROM SYS\\.ALL_MVIEW_LOGS m"};
    if (Kind == QLatin1String("XML schema"))
        return {&answerXMLSchema,
                [](TOracle &Q, TMConnection *T, const QString &C) {
                    Q.CopyXMLSchema(Owner, "http://x/o'k\".xsd", T, C, "http://x/n'w\".xsd", 0);
                },
                "FROM SYS\\.ALL_XML_SCHEMAS X"};
    return {&answerDirectory,
            [](TOracle &Q, TMConnection *T, const QString &) {
                Q.CopyDirectory("D\"IR'", T, "D\"IR'_COPY", 0);
            },
            "FROM SYS\\.ALL_DIRECTORIES"};
}

// Feeds the rows of loaderFailures. Each text except the last must match a comparison in kindOf.
// The rows of copies are written out by hand, so a new kind has to be added there too.
const QStringList Kinds{"link",       "synonym",  "materialized view", "materialized view log",
                        "XML schema", "directory"};

} // namespace

// Runs the Oracle copy methods against scripted catalogue answers and compares the statements that
// come out. A test connects a source and mostly a separate target, registers answers, clears the
// statement log, copies, then reads the log back for each side. The scripted driver's answers and
// log are shared by the whole process, so they are reset around each data row. The last test takes
// the longer way, from the object tree through the copy dialog.
class TestOracleCopyKinds : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Qt Test calls init and cleanup around each data row, so answers registered for one kind
        // cannot serve the next.
        ScriptedDriver::reset();
        m_settings = std::make_unique<TestAppSettings>();
    }
    void cleanup()
    {
        // Connections and dialogs are locals of the test functions, so they are already destroyed
        // when the settings go away here.
        m_settings.reset();
        ScriptedDriver::reset();
    }

    void copies_data();
    void copies();
    void loaderFailures_data();
    void loaderFailures();
    void linkCarriesNoPassword_data();
    void linkCarriesNoPassword();
    void linkFromTreeShowsNoPassword();

private:
    // Held by pointer so that each data row gets a new instance: init creates it and cleanup drops
    // it.
    std::unique_ptr<TestAppSettings> m_settings;
};

void TestOracleCopyKinds::copies_data()
{
    QTest::addColumn<QString>("kind");
    // Onto the source connection itself (into the source's schema) or another connection.
    QTest::addColumn<bool>("sameConnection");
    // An empty container means a public synonym. For a link the word PUBLIC is used instead, and
    // for a directory the value has no effect.
    QTest::addColumn<QString>("container");
    QTest::addColumn<QStringList>("expected");

    // CREATE DATABASE LINK takes no schema in its name, so the link is created in the session's
    // own schema and the expected text is unqualified. This is why the link rows use SCOTT and
    // PUBLIC and not OtherOwner.
    QTest::newRow("link, same schema")
        << "link" << true << "SCOTT"
        << QStringList{"CREATE DATABASE LINK \"L\"\"1'K_COPY\"\nCONNECT TO CURRENT_USER\n"
                       "USING 'o''db'"};
    QTest::newRow("link, other connection, public")
        << "link" << false << "PUBLIC"
        << QStringList{"CREATE PUBLIC DATABASE LINK \"L\"\"1'K_COPY\"\nCONNECT TO CURRENT_USER\n"
                       "USING 'o''db'"};
    QTest::newRow("synonym, same schema")
        << "synonym" << true << Owner
        << QStringList{"CREATE OR REPLACE SYNONYM \"SC\"\"O'TT\".\"S'Y\"\"N_COPY\"\n"
                       "FOR \"T'O\".\"T\"\"AB'\"@\"L\"\"K\""};
    QTest::newRow("synonym, other connection")
        << "synonym" << false << OtherOwner
        << QStringList{"CREATE OR REPLACE SYNONYM \"H'R\"\"\".\"S'Y\"\"N_COPY\"\n"
                       "FOR \"T'O\".\"T\"\"AB'\"@\"L\"\"K\""};
    // With no container the synonym loses its schema prefix and gains the word PUBLIC, while the
    // object it points to stays fully qualified.
    QTest::newRow("synonym, other connection, public")
        << "synonym" << false << QString()
        << QStringList{"CREATE OR REPLACE PUBLIC SYNONYM \"S'Y\"\"N_COPY\"\n"
                       "FOR \"T'O\".\"T\"\"AB'\"@\"L\"\"K\""};
    // The order is part of the expectation: the comment and the grant name the new view, so they
    // can only follow its creation. The comment's text a 'note' becomes 'a ''note''' as a literal.
    QTest::newRow("materialized view, same schema")
        << "materialized view" << true << Owner
        << QStringList{"CREATE MATERIALIZED VIEW \"SC\"\"O'TT\".\"M\"\"V'_COPY\"" + MViewTail,
                       "COMMENT ON MATERIALIZED VIEW \"SC\"\"O'TT\".\"M\"\"V'_COPY\" IS "
                       "'a ''note'''",
                       "GRANT SELECT ON \"SC\"\"O'TT\".\"M\"\"V'_COPY\" TO \"A\"\"B\""};
    QTest::newRow("materialized view, other connection")
        << "materialized view" << false << OtherOwner
        << QStringList{"CREATE MATERIALIZED VIEW \"H'R\"\"\".\"M\"\"V'_COPY\"" + MViewTail,
                       "COMMENT ON MATERIALIZED VIEW \"H'R\"\"\".\"M\"\"V'_COPY\" IS "
                       "'a ''note'''",
                       "GRANT SELECT ON \"H'R\"\"\".\"M\"\"V'_COPY\" TO \"A\"\"B\""};
    // Starts right after the schema name, so each row only adds its own quoted owner in front.
    const QString log = QStringLiteral(".\"E\"\"M'P\"\nTABLESPACE \"USERS\"\nNOLOGGING\nNOCACHE\n"
                                       "WITH ROWID,SEQUENCE,(\"S\"\"AL'\")\nINCLUDING NEW VALUES");
    QTest::newRow("materialized view log, same schema")
        << "materialized view log" << true << Owner
        << QStringList{"CREATE MATERIALIZED VIEW LOG ON \"SC\"\"O'TT\"" + log};
    QTest::newRow("materialized view log, other connection")
        << "materialized view log" << false << OtherOwner
        << QStringList{"CREATE MATERIALIZED VIEW LOG ON \"H'R\"\"\"" + log};
    // The owner is a literal here and not an identifier, so SC"O'TT is written SC"O''TT, the
    // opposite of the quoting in the rows above.
    QTest::newRow("XML schema, same schema")
        << "XML schema" << true << Owner
        << QStringList{SchemaBlock.arg("http://x/n''w\".xsd", "SC\"O''TT")};
    QTest::newRow("XML schema, other connection")
        << "XML schema" << false << OtherOwner
        << QStringList{SchemaBlock.arg("http://x/n''w\".xsd", "H''R\"")};
    // One list serves both rows, since the result depends neither on a schema nor on which
    // connection receives it.
    const QStringList directory{
        "CREATE OR REPLACE DIRECTORY \"D\"\"IR'_COPY\"\nAS '/u01/it''s \"here\"'",
        "GRANT READ ON DIRECTORY \"D\"\"IR'_COPY\" TO \"A\"\"B\""};
    QTest::newRow("directory, same connection") << "directory" << true << QString() << directory;
    QTest::newRow("directory, other connection") << "directory" << false << QString() << directory;
}

// Read on the source, created on the target under the target schema and the new name; a copy
// onto another connection changes nothing on the source.
void TestOracleCopyKinds::copies()
{
    QFETCH(QString, kind);
    QFETCH(bool, sameConnection);
    QFETCH(QString, container);
    QFETCH(QStringList, expected);
    TMConnection source;
    ScriptedDialect::connect(source, Protocol);
    TMConnection target;
    ScriptedDialect::connect(target, TargetProtocol);
    const TKind k = kindOf(kind);
    k.Answer();
    // Drops what connecting may have sent, so that the log holds the copy's statements alone. The
    // answers registered just before must survive this, which is why it is clearLog and not reset.
    ScriptedDriver::clearLog();
    // Has to exist before the copy starts, so that an error box raised on the way is recorded for
    // the last check.
    DialogAnswers answers;
    TOracle q(&source);
    k.Copy(q, sameConnection ? &source : &target, container);
    QCOMPARE(changes(sameConnection ? Protocol : TargetProtocol), expected);
    // Checked only for two connections: when source and target are the same, the source's log is
    // the one just compared.
    if (!sameConnection)
        QCOMPARE(changes(Protocol), QStringList());
    QCOMPARE(answers.Errors(), QStringList());
}

void TestOracleCopyKinds::loaderFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("refused");
    // Each kind fails in both ways, which makes twelve rows from the six names.
    for (const QString &kind : Kinds) {
        QTest::newRow(qPrintable(kind + ", read refused")) << kind << true;
        QTest::newRow(qPrintable(kind + ", not found")) << kind << false;
    }
}

// A load that the server refuses, or that finds no object, raises with the reason: the copy
// dialog reports the copy as failed, no error box pops up on the worker's behalf, and nothing
// reaches the target.
void TestOracleCopyKinds::loaderFailures()
{
    QFETCH(QString, kind);
    QFETCH(bool, refused);
    TMConnection source;
    ScriptedDialect::connect(source, Protocol);
    TMConnection target;
    ScriptedDialect::connect(target, TargetProtocol);
    const TKind k = kindOf(kind);
    k.Answer();
    // Registered after the normal answers for the same query and meant to take their place, so the
    // order matters. A reply with a column but no row stands for an object that does not exist.
    ScriptedDriver::onMatch(k.Query,
                            refused ? ScriptedReply::error(QStringLiteral("ORA-01031: insufficient "
                                                                          "privileges"),
                                                           1031)
                                    : ScriptedReply::rows({"OWNER"}),
                            Protocol);
    ScriptedDriver::clearLog();
    DialogAnswers answers;
    TOracle q(&source);
    try {
        // SCOTT is used for every kind because a link copied into another schema is refused for
        // that reason, which would hide the failure being tested.
        k.Copy(q, &target, QStringLiteral("SCOTT"));
        // Reached only when the copy returns normally. QFAIL records the failure and leaves the
        // test function.
        QFAIL("a copy that read nothing was taken as done");
    } catch (const Exception &E) {
        QVERIFY2(E.message().contains(refused ? "ORA-01031" : "was not found"),
                 qPrintable(E.message()));
    }
    // Compares the full log and not just the changes: after a failed load not even a catalogue
    // read may have gone to the target.
    QCOMPARE(ScriptedDriver::statements(TargetProtocol), QStringList());
    QCOMPARE(changes(Protocol), QStringList());
    QCOMPARE(answers.Errors(), QStringList());
}

void TestOracleCopyKinds::linkCarriesNoPassword_data()
{
    QTest::addColumn<QString>("currentUser");
    QTest::addColumn<QString>("user");
    // What DBMS_METADATA gives (its stored verifier in it); empty: it refuses.
    QTest::addColumn<QString>("ddl");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QStringList>("expected");
    const QString name = QStringLiteral("L\"1'K");
    QTest::newRow("fixed user: refused")
        << "NO"
        << "B\"OB"
        << "CREATE DATABASE LINK \"L\" CONNECT TO \"B\"\"OB\" IDENTIFIED BY VALUES ':S3CRET' "
           "USING 'o''db'"
        << "SCOTT" << UIStrings::OraCopyLinkPassword(name) << QStringList();
    // The catalogue row is that of a current user link, which is copyable by itself. Only the
    // definition reveals the AUTHENTICATED BY clause, so the refusal depends on reading it.
    QTest::newRow("shared: refused")
        << "YES" << QString()
        << "CREATE SHARED DATABASE LINK \"L\" CONNECT TO CURRENT_USER AUTHENTICATED BY \"AU\" "
           "IDENTIFIED BY VALUES ':S3CRET' USING 'o''db'"
        << "SCOTT" << UIStrings::OraCopyLinkPassword(name) << QStringList();
    // Without the definition a shared link cannot be told from a plain one, so the copy is refused
    // rather than attempted.
    QTest::newRow("definition unknown: refused")
        << "YES" << QString() << QString() << "SCOTT" << UIStrings::OraCopyLinkUnknown(name)
        << QStringList();
    // The link itself needs no password. Only the container HR causes the refusal, and the message
    // names it.
    QTest::newRow("into another schema: refused")
        << "YES" << QString() << "CREATE DATABASE LINK \"L\" CONNECT TO CURRENT_USER"
        << "HR" << UIStrings::OraCopyLinkOtherSchema(name, "HR") << QStringList();
    // The marker sits in a comment of the definition, so it would show up if that text were passed
    // on. The expected statement is rebuilt from the row, and with no user it has no CONNECT
    // clause.
    QTest::newRow("connected user: copied")
        << "NO" << QString() << "CREATE DATABASE LINK \"L\" USING 'o''db' /* :S3CRET */"
        << "SCOTT" << QString()
        << QStringList{"CREATE DATABASE LINK \"L\"\"1'K_COPY\"\nUSING 'o''db'"};
}

// No password or stored verifier ever reaches the target, the error, an error box or any
// statement of either session: a link that needs one is refused with a message.
void TestOracleCopyKinds::linkCarriesNoPassword()
{
    QFETCH(QString, currentUser);
    QFETCH(QString, user);
    QFETCH(QString, ddl);
    QFETCH(QString, container);
    QFETCH(QString, refused);
    QFETCH(QStringList, expected);
    TMConnection source;
    ScriptedDialect::connect(source, Protocol);
    TMConnection target;
    ScriptedDialect::connect(target, TargetProtocol);
    // These byte arrays are named variables so that the pointers taken from them below stay valid
    // through the call. A pointer into a temporary would dangle.
    const QByteArray current = currentUser.toUtf8(), userText = user.toUtf8(),
                     ddlText = ddl.toUtf8();
    // An empty column value means null here: no user name in the catalogue row, or a server that
    // refuses to give the definition.
    answerLink(current.constData(), user.isEmpty() ? nullptr : userText.constData(),
               ddl.isEmpty() ? nullptr : ddlText.constData());
    ScriptedDriver::clearLog();
    DialogAnswers answers;
    TOracle q(&source);
    // Stays empty when the copy succeeds, which matches the empty refused text of the row that is
    // expected to go through.
    QString error;
    try {
        q.CopyDatabaseLink("SCOTT", "L\"1'K", &target, container, "L\"1'K_COPY", 0);
    } catch (const Exception &E) {
        error = E.message();
    }
    QCOMPARE(error, refused);
    QCOMPARE(changes(TargetProtocol), expected);
    QCOMPARE(changes(Protocol), QStringList());
    // Takes in both sessions, the error and any error boxes, so a leak through a catalogue read or
    // a message is found as well as one in a CREATE statement.
    const QString everything =
        ScriptedDriver::statements().join('\n') + error + answers.Errors().join('\n');
    QVERIFY(!everything.contains("S3CRET"));
    // Also catches a password clause sent with some other value. The refusal messages are part of
    // the text searched, so they must not contain this word either.
    QVERIFY(!everything.contains("IDENTIFIED"));
}

// From the tree through the copy dialog: a link that connects with a password is reported as not
// copied, and neither the dialog's lists nor any statement holds its stored verifier.
void TestOracleCopyKinds::linkFromTreeShowsNoPassword()
{
    OraclePages::answerSchemas();
    // This is the query that fills the tree folder, separate from the one the copy reads in
    // answerLink. Both describe the same link with the same user B"OB.
    ScriptedDriver::onMatch(QStringLiteral("D\\.DB_LINK, D\\.USERNAME"),
                            ScriptedReply::rows({"DB_LINK", "USERNAME", "HOST", "CREATED"})
                                .row({"L\"1'K", "B\"OB", "o'db", nullptr}));
    answerLink("NO", "B\"OB",
               "CREATE DATABASE LINK \"L\" CONNECT TO \"B\"\"OB\" IDENTIFIED BY VALUES "
               "':S3CRET'");
    OpenedPage opened = OraclePages::openFromNode({"SCOTT", "Database Links"}, QString());
    QVERIFY(opened.Folder);
    QCOMPARE(OraclePages::childTexts(opened.Folder), QStringList{"L\"1'K"});
    // Loading the tree has sent its own statements. They are dropped so that the checks below see
    // only the copy.
    ScriptedDriver::clearLog();
    DialogAnswers answers;
    TCopyObjectsDialog dialog;
    // The dialog stays open to show its errors: closed once the run has ended.
    QTimer closer;
    // Three conditions together mean the run is over: the dialog is shown, it is not busy, and its
    // button no longer reads Stop. A click before that would stop the copy instead of closing the
    // dialog.
    QObject::connect(&closer, &QTimer::timeout, &dialog, [&dialog] {
        if (dialog.isVisible() && !dialog.Busy && dialog.StopBtn->text() != UIStrings::CopyStop())
            dialog.StopBtnClick();
    });
    // Must be started before Execute, which does not return until the dialog closes. The timer
    // then fires inside the dialog's event loop every 20 milliseconds.
    closer.start(20);
    // The link is copied into the folder it came from, so the schema stays the same and the
    // password is the reason left for refusing it.
    dialog.Execute({opened.Folder->child(0)}, nullptr, opened.Folder);
    QStringList shown;
    for (int i = 0; i < dialog.ErrorsList->count(); ++i)
        shown << dialog.ErrorsList->item(i)->text();
    const QString name = QStringLiteral("L\"1'K");
    // Exactly one entry is expected, with the reason wrapped in the dialog's own failure text.
    QCOMPARE(shown, QStringList{UIStrings::CopyFailed(name, UIStrings::OraCopyLinkPassword(name))});
    QCOMPARE(dialog.Messages, TStrArray());
    // Adds the label, the error boxes and the statements to the listed errors, so that one search
    // covers both what the user sees and what was sent.
    shown << dialog.MessageLabel->text() << answers.Errors() << ScriptedDriver::statements();
    QVERIFY(!shown.join('\n').contains("S3CRET"));
    QCOMPARE(changes(QString()), QStringList());
}

QTEST_MAIN(TestOracleCopyKinds)
#include "tst_oraclecopykinds.moc"
