// Firebird tables whose constraints the user left unnamed, as a sample database makes them, on
// the live Firebird 3 server in database files of the test's own: domains with checks, NOT
// NULL columns, unnamed primary, unique, foreign and check constraints (one check reading
// another table, written over several lines with the user's spacing), keys on indexes the user
// named, a computed column and array columns, with a procedure, a trigger and a view over them.
// Each table's create script runs in a fresh database and gives the same table; a whole copy
// run into another fresh database gives the server's own extract of the source (the names the
// server made set aside), the same rows and a procedure with the same results; the designer
// opened on each table generates nothing when nothing was edited.

#include "../../support/copyerrors.h"
#include "../../support/firebirdextract.h"
#include "../../support/liveconnection.h"
#include "../../support/modalanswers.h"
#include "core/mconnection.h"
#include "data/copyobjectsthread.h"
#include "dbms/firebird/firebirddesigntablefrm.h"
#include "dbms/firebird/firebirdtableinfo.h"
#include "dbms/firebird/firebirdtablesql.h"
#include "firebirdtabledescribe.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

using namespace TestSupport;

namespace
{

const QStringList Domains{"CREATE DOMAIN JOBCODE AS VARCHAR(5) CHECK (VALUE > '99999')",
                          "CREATE DOMAIN JOBGRADE AS SMALLINT CHECK (VALUE BETWEEN 0 AND 6)",
                          "CREATE DOMAIN PAY AS NUMERIC(10,2) DEFAULT 0 CHECK (VALUE > 0)",
                          "CREATE DOMAIN KIND AS VARCHAR(12) DEFAULT 'software' NOT NULL "
                          "CHECK (VALUE IN ('software', 'hardware', 'other'))",
                          // Stored as typed, without a blank after CHECK.
                          "CREATE DOMAIN PROJNO AS CHAR(5) CHECK(VALUE = UPPER (VALUE))"};

// Parents before children, so that each create script finds the tables it refers to.
const QStringList Tables{"REGION", "JOB", "STAFF", "ORDERS"};

const QStringList Schema{
    "CREATE TABLE REGION (REGION VARCHAR(15) NOT NULL PRIMARY KEY,"
    " CURRENCY VARCHAR(10) NOT NULL)",
    "CREATE TABLE JOB (JOB_CODE JOBCODE NOT NULL, JOB_GRADE JOBGRADE NOT NULL,"
    " REGION VARCHAR(15) NOT NULL, TITLE VARCHAR(25) NOT NULL, MIN_PAY PAY NOT NULL,"
    " MAX_PAY PAY NOT NULL, LANGS VARCHAR(15) [5],"
    " PRIMARY KEY (JOB_CODE, JOB_GRADE, REGION), FOREIGN KEY (REGION) REFERENCES REGION (REGION),"
    " CHECK (MIN_PAY < MAX_PAY))",
    "CREATE TABLE STAFF (STAFF_NO SMALLINT NOT NULL, FIRST_NAME VARCHAR(15) NOT NULL,"
    " LAST_NAME VARCHAR(20) NOT NULL, PHONE VARCHAR(4), JOB_CODE JOBCODE NOT NULL,"
    " JOB_GRADE JOBGRADE NOT NULL, REGION VARCHAR(15) NOT NULL, SALARY PAY NOT NULL,"
    " FULL_NAME COMPUTED BY (last_name || ', ' || first_name), HEADCOUNT INTEGER [4],"
    " KIND KIND, PROJ PROJNO,"
    " PRIMARY KEY (STAFF_NO), UNIQUE (PHONE),"
    " CONSTRAINT STAFF_NAME UNIQUE (FIRST_NAME, LAST_NAME),"
    " FOREIGN KEY (JOB_CODE, JOB_GRADE, REGION) REFERENCES JOB (JOB_CODE, JOB_GRADE, REGION),"
    " CHECK ( salary >= (SELECT min_pay FROM job WHERE\n"
    "                    job.job_code = staff.job_code AND\n"
    "                    job.job_grade = staff.job_grade AND\n"
    "                    job.region = staff.region) AND\n"
    "        salary <= (SELECT max_pay FROM job WHERE\n"
    "                    job.job_code = staff.job_code AND\n"
    "                    job.job_grade = staff.job_grade AND\n"
    "                    job.region = staff.region)))",
    "CREATE TABLE ORDERS (ORDER_NO CHAR(8) NOT NULL, STAFF_NO SMALLINT, REGION VARCHAR(15),"
    " QTY INTEGER DEFAULT 1 NOT NULL, REF_CODE VARCHAR(10),"
    " PRIMARY KEY (ORDER_NO) USING DESC INDEX ORDERS_PK_DESC,"
    " CONSTRAINT ORDERS_STAFF FOREIGN KEY (STAFF_NO) REFERENCES STAFF ON DELETE SET NULL,"
    " FOREIGN KEY (REGION) REFERENCES REGION USING INDEX ORDERS_BY_REGION,"
    " UNIQUE (REF_CODE) USING INDEX ORDERS_REF, CONSTRAINT ORDERS_QTY CHECK(qty>=1),"
    " CHECK (ORDER_NO STARTING WITH 'V'))",
    "CREATE INDEX STAFF_BY_NAME ON STAFF (LAST_NAME, FIRST_NAME)"};

// Arrays stay NULL: their values are not what these tests look at.
const QStringList Rows{
    "INSERT INTO REGION VALUES ('USA', 'Dollar')",
    "INSERT INTO REGION VALUES ('Italy', 'Euro')",
    "INSERT INTO JOB (JOB_CODE, JOB_GRADE, REGION, TITLE, MIN_PAY, MAX_PAY)"
    " VALUES ('Eng', 2, 'USA', 'Engineer', 50000, 90000)",
    "INSERT INTO JOB (JOB_CODE, JOB_GRADE, REGION, TITLE, MIN_PAY, MAX_PAY)"
    " VALUES ('SRep', 4, 'Italy', 'Sales', 20000, 60000)",
    "INSERT INTO STAFF (STAFF_NO, FIRST_NAME, LAST_NAME, PHONE, JOB_CODE, JOB_GRADE, REGION,"
    " SALARY, PROJ) VALUES (2, 'Robert', 'Nelson', '250', 'Eng', 2, 'USA', 60000.5, 'DGPII')",
    "INSERT INTO STAFF (STAFF_NO, FIRST_NAME, LAST_NAME, PHONE, JOB_CODE, JOB_GRADE, REGION,"
    " SALARY, KIND) VALUES (4, 'Bruce', 'Young', NULL, 'Eng', 2, 'USA', 55000, 'other')",
    "INSERT INTO STAFF (STAFF_NO, FIRST_NAME, LAST_NAME, PHONE, JOB_CODE, JOB_GRADE, REGION,"
    " SALARY) VALUES (5, 'Anna', 'Rossi', '7', 'SRep', 4, 'Italy', 30000)",
    "INSERT INTO ORDERS (ORDER_NO, STAFF_NO, REGION, REF_CODE) VALUES ('V91E0210', 2, 'USA', 'A1')",
    "INSERT INTO ORDERS (ORDER_NO, STAFF_NO, REGION, QTY) VALUES ('V92J1003', 5, 'Italy', 3)"};

const QStringList Code{
    "CREATE GENERATOR STAFF_NO_GEN", "SET GENERATOR STAFF_NO_GEN TO 5",
    "CREATE PROCEDURE STAFF_OF (R VARCHAR(15)) RETURNS (NAME VARCHAR(37), SALARY NUMERIC(10,2))"
    " AS BEGIN FOR SELECT FULL_NAME, SALARY FROM STAFF WHERE REGION = :R ORDER BY STAFF_NO"
    " INTO :NAME, :SALARY DO SUSPEND; END",
    // Calls a procedure that a copy in name order makes after it.
    "CREATE PROCEDURE ALL_STAFF RETURNS (NAME VARCHAR(37)) AS BEGIN FOR SELECT NAME FROM"
    " STAFF_OF('USA') INTO :NAME DO SUSPEND; END",
    // AS on a line of its own, as the trigger designer writes it.
    "CREATE TRIGGER SET_STAFF_NO FOR STAFF ACTIVE BEFORE INSERT POSITION 0 AS\nBEGIN"
    " IF (NEW.STAFF_NO IS NULL) THEN NEW.STAFF_NO = GEN_ID(STAFF_NO_GEN, 1); END",
    "CREATE VIEW PHONE_LIST (STAFF_NO, NAME, PHONE, CURRENCY) AS SELECT S.STAFF_NO,"
    " S.FULL_NAME, S.PHONE, R.CURRENCY FROM STAFF S JOIN REGION R ON R.REGION = S.REGION"
    " WHERE S.PHONE IS NOT NULL"};

// The server's names for unnamed constraints and key indexes, which differ between databases.
QString ServerNamesSetAside(QString Text)
{
    static const QRegularExpression made(
        QStringLiteral("\\b(INTEG_[0-9]+|RDB\\$(PRIMARY|FOREIGN)?[0-9]+)\\b"));
    return Text.replace(made, QStringLiteral("<server name>"));
}

// What describe() holds, and what it leaves out: key index names and checks as stored.
QStringList Described(const TFirebirdTableInfo &Info)
{
    QStringList out = FirebirdTableText::describe(Info);
    out << "pk index " + Info.PrimaryKeyIndexName + u' ' + Info.PrimaryKeySorting;
    for (const TFirebirdForeignKeyInfo &key : Info.ForeignKeys)
        out << "fk index " + key.IndexName + u' ' + key.Sorting;
    for (const TFirebirdUniqueInfo &unique : Info.Uniques)
        out << "unique index " + unique.IndexName + u' ' + unique.Sorting;
    for (const TFirebirdCheckInfo &check : Info.Checks)
        out << "check source " + check.Source;
    for (QString &line : out)
        line = ServerNamesSetAside(line);
    return out;
}

TFirebirdTableInfo Load(TMConnection &Conn, const QString &Name)
{
    TFirebirdTableInfo info;
    DialogAnswers answers;
    if (!LoadFirebirdTableInfo(&Conn, Name, info) || !answers.Errors().isEmpty())
        qWarning() << answers.Errors();
    return info;
}

} // namespace

class TestFirebirdUnnamedLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void createScriptsMakeTheSameTables();
    void wholeCopyGivesTheSameDatabase();
    void unchangedDesignerGeneratesNothing_data();
    void unchangedDesignerGeneratesNothing();

private:
    // The server's own metadata extract of the database file, statement by statement.
    QStringList Extract(const QString &File);

    LiveSetting m_live;
    TMConnection m_source;
    QString m_sourceFile;
};

void TestFirebirdUnnamedLive::initTestCase()
{
    QUORNELL_REQUIRE_LIVE(fb, Server::Firebird);
    m_live = fb;
    m_sourceFile =
        connectNewFirebirdDatabase(m_source, fb, uniqueName(QStringLiteral("fbunnamed")));
    for (const QStringList &part : {Domains, Schema, Rows, Code})
        for (const QString &statement : part)
            m_source.ExecuteSQL(statement);
}

void TestFirebirdUnnamedLive::cleanupTestCase()
{
    if (m_source.Connected())
        execQuietly(m_source, QStringLiteral("DROP DATABASE"));
}

QStringList TestFirebirdUnnamedLive::Extract(const QString &File)
{
    return firebirdExtract(m_live, File, ServerNamesSetAside);
}

// Each table's full create script runs in a new database, in which the server has already
// given INTEG_1, INTEG_2 ... to the NOT NULL constraints, and gives the same table.
void TestFirebirdUnnamedLive::createScriptsMakeTheSameTables()
{
    TMConnection fresh;
    connectNewFirebirdDatabase(fresh, m_live, uniqueName(QStringLiteral("fbunnamedcreate")));
    const auto dropFresh = qScopeGuard([&fresh] { execQuietly(fresh, "DROP DATABASE"); });
    for (const QString &statement : Domains)
        fresh.ExecuteSQL(statement);
    for (const QString &table : Tables) {
        const TFirebirdTableInfo source = Load(m_source, table);
        QVERIFY2(!source.Fields.isEmpty(), qPrintable(table));
        const QStringList script = GenerateFirebirdTableCreateSQL(source, 0);
        try {
            fresh.ExecuteScriptAsUnit(script.join(u'\n'), QStringLiteral(";"));
        } catch (const std::exception &E) {
            QFAIL(qPrintable(table + ": " + QString::fromUtf8(E.what()) + u'\n' +
                             script.join(u'\n')));
        }
        QCOMPARE(Described(Load(fresh, table)), Described(source));
    }
}

// The copy run makes the tables in the order given (children first here), their foreign keys
// and checks once every table holds its rows, then the code over them.
void TestFirebirdUnnamedLive::wholeCopyGivesTheSameDatabase()
{
    TMConnection target;
    const QString targetFile =
        connectNewFirebirdDatabase(target, m_live, uniqueName(QStringLiteral("fbunnamedcopy")));
    const auto dropTarget = qScopeGuard([&target] { execQuietly(target, "DROP DATABASE"); });

    TCopyObjectsThread thread;
    for (const char *domain : {"JOBCODE", "JOBGRADE", "PAY", "KIND", "PROJNO"})
        thread.Sources.push_back({&m_source, ItemType::Domain, QString(), domain});
    thread.Sources.push_back({&m_source, ItemType::Sequence, QString(), "STAFF_NO_GEN"});
    for (auto table = Tables.crbegin(); table != Tables.crend(); ++table)
        thread.Sources.push_back({&m_source, ItemType::Table, QString(), *table});
    thread.Sources.push_back({&m_source, ItemType::Trigger, QString(), "SET_STAFF_NO"});
    thread.Sources.push_back({&m_source, ItemType::View, QString(), "PHONE_LIST"});
    for (const char *procedure : {"ALL_STAFF", "STAFF_OF"})
        thread.Sources.push_back({&m_source, ItemType::Procedure, QString(), procedure});
    thread.Target.Connection = &target;
    thread.Target.Valid = true;
    const QStringList errors = CopyErrors(thread);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));

    QCOMPARE(Extract(targetFile), Extract(m_sourceFile));
    for (const QString &table : Tables) {
        const QString rows = QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table);
        QCOMPARE(queryRows(target, rows), queryRows(m_source, rows));
    }
    for (const char *region : {"USA", "Italy"}) {
        const QString call = QStringLiteral("SELECT * FROM STAFF_OF('%1')").arg(region);
        QCOMPARE(queryRows(target, call), queryRows(m_source, call));
    }
    QCOMPARE(queryRows(target, "SELECT * FROM ALL_STAFF"),
             queryRows(m_source, "SELECT * FROM ALL_STAFF"));
    QCOMPARE(queryRows(target, "SELECT * FROM PHONE_LIST ORDER BY 1"),
             queryRows(m_source, "SELECT * FROM PHONE_LIST ORDER BY 1"));
    // The checks came over working: one reads another table.
    QVERIFY_THROWS_EXCEPTION(
        std::exception, target.ExecuteSQL("UPDATE STAFF SET SALARY = 95000 WHERE STAFF_NO = 2"));
}

void TestFirebirdUnnamedLive::unchangedDesignerGeneratesNothing_data()
{
    QTest::addColumn<QString>("table");
    for (const QString &table : Tables)
        QTest::newRow(qPrintable(table)) << table;
}

void TestFirebirdUnnamedLive::unchangedDesignerGeneratesNothing()
{
    QFETCH(QString, table);
    TFirebirdDesignTableFrame designer;
    designer.SetConnection(&m_source);
    designer.SetObjectName(table);
    DialogAnswers answers;
    QVERIFY(designer.Open());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(designer.GenerateSQL(table, false, false), QStringList());
}

QTEST_MAIN(TestFirebirdUnnamedLive)
#include "tst_firebirdunnamedlive.moc"
