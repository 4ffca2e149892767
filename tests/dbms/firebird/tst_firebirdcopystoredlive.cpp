// Firebird procedures and computed columns copied as stored, on the live Firebird 3 server in
// database files of the test's own, of character set NONE and written from a session of
// character set NONE, as the server's example database is: procedure bodies with tabs and
// blanks at their line ends under headers of several shapes, each raising an exception on a
// known line, and a computed text column. A copy run, a single copy and a rename give the same
// stored body, whose errors name the same line; the computed column keeps its character set,
// and the server's extract of the copy is the source's; the designer sees no change in the
// stored body and keeps it when it saves other changes.

#include "../../support/copyerrors.h"
#include "../../support/firebirdextract.h"
#include "../../support/liveconnection.h"
#include "../../support/modalanswers.h"
#include "core/mconnection.h"
#include "data/copyobjectsthread.h"
#include "dbms/firebird/firebird.h"
#include "dbms/firebird/firebirddesignprocfrm.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

using namespace TestSupport;

namespace
{

struct Shape {
    const char *name;
    const char *create;
    // The line of the create statement that raises, which the server's error names.
    int line;
};

const Shape Procedures[]{
    // As the example database writes it: the header's line ends in AS.
    {"CHECK_ID",
     "CREATE PROCEDURE CHECK_ID (ID INTEGER)  AS\nBEGIN\n\tBEGIN  \n\tIF (ID < 0) THEN\n"
     "\t\tEXCEPTION UNKNOWN_ID;   \n\tEND\nEND",
     5},
    // As the designer writes it, with a variable declared before the block.
    {"NAME_OF",
     "CREATE PROCEDURE NAME_OF\n(ID INTEGER)\nRETURNS (NAME VARCHAR(37))\nAS\n"
     "  DECLARE VARIABLE N INTEGER = 0;  \nBEGIN\n"
     "  SELECT FULL_NAME FROM PERSON WHERE ID = :ID INTO :NAME; \n"
     "  IF (NAME IS NULL) THEN\n    EXCEPTION UNKNOWN_ID 'no ' || :ID;\nEND",
     9},
    {"ONE_LINE",
     "CREATE PROCEDURE ONE_LINE (ID INTEGER) AS BEGIN IF (ID < 0) THEN "
     "EXCEPTION UNKNOWN_ID; END",
     1},
    {"COMMENTED",
     "CREATE PROCEDURE COMMENTED (ID INTEGER)\nAS\n\n-- checks the id  \nBEGIN\n"
     "  IF (ID < 0) THEN EXCEPTION UNKNOWN_ID;\nEND",
     6},
};

const QStringList Schema{
    "CREATE EXCEPTION UNKNOWN_ID 'unknown id'",
    "CREATE TABLE PERSON (ID INTEGER, FIRST_NAME VARCHAR(15), LAST_NAME VARCHAR(20),"
    " FULL_NAME COMPUTED BY (last_name || ', ' || first_name), TWICE COMPUTED BY (ID * 2))",
    "INSERT INTO PERSON (ID, FIRST_NAME, LAST_NAME) VALUES (1, 'Robert', 'Nelson')"};

// The line of the routine's error when it is called with a negative id.
int ErrorLine(TMConnection &Conn, const QString &Name)
{
    const QString call = QStringLiteral("EXECUTE PROCEDURE %1(-1)").arg(Name);
    try {
        Conn.ExecuteSQL(call);
    } catch (const std::exception &E) {
        static const QRegularExpression line(QStringLiteral("line: ([0-9]+), col"));
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(E.what()));
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
    return 0;
}

QString StoredSource(TMConnection &Conn, const QString &Name)
{
    return queryRows(Conn, QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES "
                                          "WHERE RDB$PROCEDURE_NAME = '%1'")
                               .arg(Name))
        .value(0, QStringLiteral("<missing>"));
}

} // namespace

class TestFirebirdCopyStoredLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void copyRunKeepsBody_data();
    void copyRunKeepsBody();
    void copyAndRenameKeepBody_data();
    void copyAndRenameKeepBody();
    void computedColumnKeepsCharacterSet();
    void designerKeepsStoredBody_data();
    void designerKeepsStoredBody();

private:
    LiveSetting m_live;
    TMConnection m_source;
    TMConnection m_target;
    QString m_sourceFile;
    QString m_targetFile;
};

void TestFirebirdCopyStoredLive::initTestCase()
{
    QUORNELL_REQUIRE_LIVE(fb, Server::Firebird);
    m_live = fb;
    {
        // Written as a script without a character set writes it: literals of character set
        // NONE.
        TMConnection setup;
        setup.SetClientCodepage(QStringLiteral("NONE"));
        m_sourceFile = connectNewFirebirdDatabase(setup, fb, uniqueName(QStringLiteral("fbstored")),
                                                  QStringLiteral("NONE"));
        for (const QString &statement : Schema)
            setup.ExecuteSQL(statement);
        for (const Shape &shape : Procedures)
            setup.ExecuteSQL(QString::fromLatin1(shape.create));
        setup.Disconnect();
    }
    configureLive(m_source, QStringLiteral("firebird-1.5"), fb);
    m_source.SetConnectMethod(1);
    m_source.SetDatabase(m_sourceFile);
    m_source.Connect();
    m_targetFile = connectNewFirebirdDatabase(
        m_target, fb, uniqueName(QStringLiteral("fbstoredcopy")), QStringLiteral("NONE"));

    TCopyObjectsThread thread;
    thread.Sources.push_back({&m_source, ItemType::ExceptionItem, QString(), "UNKNOWN_ID"});
    thread.Sources.push_back({&m_source, ItemType::Table, QString(), "PERSON"});
    for (const Shape &shape : Procedures)
        thread.Sources.push_back({&m_source, ItemType::Procedure, QString(), shape.name});
    thread.Target.Connection = &m_target;
    thread.Target.Valid = true;
    const QStringList errors = CopyErrors(thread);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
}

void TestFirebirdCopyStoredLive::cleanupTestCase()
{
    for (TMConnection *conn : {&m_source, &m_target})
        if (conn->Connected())
            execQuietly(*conn, QStringLiteral("DROP DATABASE"));
}

void TestFirebirdCopyStoredLive::copyRunKeepsBody_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("line");
    for (const Shape &shape : Procedures)
        QTest::newRow(shape.name) << QString::fromLatin1(shape.name) << shape.line;
}

void TestFirebirdCopyStoredLive::copyRunKeepsBody()
{
    QFETCH(QString, name);
    QFETCH(int, line);
    QCOMPARE(StoredSource(m_target, name), StoredSource(m_source, name));
    QCOMPARE(ErrorLine(m_source, name), line);
    QCOMPARE(ErrorLine(m_target, name), line);
}

void TestFirebirdCopyStoredLive::copyAndRenameKeepBody_data()
{
    copyRunKeepsBody_data();
}

// Outside a run the copy is made with its body at once; a rename copies and drops.
void TestFirebirdCopyStoredLive::copyAndRenameKeepBody()
{
    QFETCH(QString, name);
    QFETCH(int, line);
    const QString copied = name + QStringLiteral("_C");
    const QString renamed = name + QStringLiteral("_R");
    const auto drop = qScopeGuard([&] {
        execQuietly(m_target, QStringLiteral("DROP PROCEDURE ") + copied);
        execQuietly(m_target, QStringLiteral("DROP PROCEDURE ") + renamed);
    });
    {
        DialogAnswers answers;
        TFirebird(&m_source).CopyProcedure(QString(), name, &m_target, QString(), copied, 0);
        TFirebird(&m_target).RenameProcedure(QString(), copied, renamed);
        QCOMPARE(answers.Errors(), QStringList());
    }
    QCOMPARE(StoredSource(m_target, renamed), StoredSource(m_source, name));
    QCOMPARE(ErrorLine(m_target, renamed), line);
}

void TestFirebirdCopyStoredLive::computedColumnKeepsCharacterSet()
{
    const QString field = QStringLiteral(
        "SELECT TRIM(R.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH,"
        " F.RDB$CHARACTER_LENGTH, F.RDB$CHARACTER_SET_ID, F.RDB$COLLATION_ID,"
        " R.RDB$COLLATION_ID, F.RDB$COMPUTED_SOURCE"
        " FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE"
        " WHERE R.RDB$RELATION_NAME = 'PERSON' ORDER BY R.RDB$FIELD_POSITION");
    QCOMPARE(queryRows(m_target, field), queryRows(m_source, field));
    QCOMPARE(queryRows(m_target, "SELECT * FROM PERSON"),
             queryRows(m_source, "SELECT * FROM PERSON"));
    QCOMPARE(firebirdExtract(m_live, m_targetFile), firebirdExtract(m_live, m_sourceFile));
}

void TestFirebirdCopyStoredLive::designerKeepsStoredBody_data()
{
    copyRunKeepsBody_data();
}

// The editor gives its lines without the blanks at their ends: that is no change, and a save
// of another change writes the body as stored. On a copy of its own, so the others stay.
void TestFirebirdCopyStoredLive::designerKeepsStoredBody()
{
    QFETCH(QString, name);
    QFETCH(int, line);
    const QString edited = name + QStringLiteral("_D");
    const auto drop =
        qScopeGuard([&] { execQuietly(m_target, QStringLiteral("DROP PROCEDURE ") + edited); });
    DialogAnswers answers;
    TFirebird(&m_source).CopyProcedure(QString(), name, &m_target, QString(), edited, 0);
    TFirebirdDesignProcedureFrame designer;
    designer.SetConnection(&m_target);
    designer.SetObjectName(edited);
    QVERIFY(designer.Open());
    QCOMPARE(designer.GenerateSQL(edited, false, false), QStringList());

    designer.ParameterEdit->setText(QStringLiteral("ID BIGINT"));
    QVERIFY(designer.SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(StoredSource(m_target, edited), StoredSource(m_source, name));
    QCOMPARE(ErrorLine(m_target, edited), line);
}

QTEST_MAIN(TestFirebirdCopyStoredLive)
#include "tst_firebirdcopystoredlive.moc"
