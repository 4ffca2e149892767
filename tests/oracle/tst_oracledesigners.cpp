// The Oracle designers on the scripted driver: the statements their generators make from a
// loaded and an edited definition (golden tables), the catalogue statements of their loaders,
// and each page opened from its tree node, saved, and kept with its edits when the server
// refuses a statement.

#include "../shell/treetexts.h"
#include "../support/modalanswers.h"
#include "../support/oraclepages.h"
#include "../support/scripteddialect.h"
#include "../support/settingsfiles.h"
#include "core/mconnection.h"
#include "dbms/oracle/oracledesignsequencefrm.h"
#include "dbms/oracle/oraclesequenceinfo.h"
#include "dbms/oracle/oracledesignviewfrm.h"
#include "dbms/oracle/oracleviewinfo.h"
#include "dbms/oracle/oracledesignrolefrm.h"
#include "dbms/oracle/oraclepassword.h"
#include "dbms/oracle/oracleroleinfo.h"
#include "dbms/oracle/oracledesignuserfrm.h"
#include "dbms/oracle/oracleuserinfo.h"
#include "controls/MStringGrid.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/designer/viewdatapane.h"
#include "controls/MSynEdit.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace Access;

// Checks three layers that build on each other. Generator functions turn an edited and a loaded
// definition into a list of script lines, loaders fill a definition from catalogue replies, and
// pages tie both together when opened, edited and saved. ScriptedDriver stands in for the server:
// replies are registered by regular expression and the statements that ran are logged, and both
// are static state shared by the whole process. A test therefore registers its replies before it
// loads or opens anything, and clears the log just before the action whose statements it compares.
// The metatype declarations let the definitions travel through the data tables.
Q_DECLARE_METATYPE(TOracleSequenceInfo)
Q_DECLARE_METATYPE(TOracleViewInfo)
Q_DECLARE_METATYPE(TOracleRoleInfo)
Q_DECLARE_METATYPE(TOracleUserInfo)

namespace
{

using OraclePages::grant;
using OraclePages::Protocol;
using OraclePages::tabCaptions;

// A sequence SCOTT.S; Flags holds "C" (cached), "Y" (cycles), "O" (ordered).
TOracleSequenceInfo sequence(const QString &Increment, const QString &Last, const QString &Min,
                             const QString &Max, const QString &Cache, const QString &Flags,
                             const QString &Name = QStringLiteral("S"))
{
    // Numbers are kept as text, so a row can tell an empty field from 0, hold "010", or carry a
    // value wider than 64 bits. Privileges stay empty unless a row sets them.
    TOracleSequenceInfo info;
    info.SchemaName = QStringLiteral("SCOTT");
    info.SequenceName = Name;
    info.IncrementBy = Increment;
    info.LastNumber = Last;
    info.MinValue = Min;
    info.MaxValue = Max;
    info.CacheSize = Cache;
    info.UseCache = Flags.contains(u'C');
    info.IsCycled = Flags.contains(u'Y');
    info.IsOrdered = Flags.contains(u'O');
    return info;
}

// What the tree of an Oracle connection lists down to the session's own schema's objects.
void answerTree()
{
    // The replies must be registered before a page is opened, since openFromNode looks up its node
    // in what the tree has listed. Both object names below hold a single quote, so each page
    // opened from them also exercises the doubling in literals.
    OraclePages::answerSchemas();
    // The pattern matches the tree's listing by its S alias. The page's loader selects
    // SEQUENCE_OWNER first and so gets its own reply from answerSequence.
    ScriptedDriver::onMatch(
        QStringLiteral("SELECT S\\.SEQUENCE_NAME"),
        ScriptedReply::rows({"SEQUENCE_NAME", "MIN_VALUE", "MAX_VALUE", "INCREMENT_BY",
                             "LAST_NUMBER", "CYCLE_FLAG", "ORDER_FLAG", "CACHE_SIZE", "CREATED",
                             "LAST_DDL_TIME"})
            .row({"ORD'S", "1", "999", "1", "10", "No", "No", "20", nullptr, nullptr}));
    ScriptedDriver::onMatch(QStringLiteral("T\\.OBJECT_TYPE='VIEW'"),
                            ScriptedReply::rows({"OBJECT_NAME", "VALID", "CREATED",
                                                 "LAST_DDL_TIME", "COMMENTS"})
                                .row({"EMP'S", "Yes", nullptr, nullptr, nullptr}));
}

// The definition comes first, then the grants; tests use the two entries by index as well as
// together. The numbers are cast to text in the query, matching the strings the definition holds.
// ORD'S appears as 'ORD''S' in both, and viewLoads reuses the second entry with the name replaced.
const QStringList SequenceLoad{
    "SELECT SEQUENCE_OWNER, SEQUENCE_NAME,CAST(INCREMENT_BY AS VARCHAR2(38)) AS INCREMENT_BY,\n"
    "CAST(LAST_NUMBER AS VARCHAR2(38)) AS LAST_NUMBER,CAST(MIN_VALUE AS VARCHAR2(38)) AS "
    "MIN_VALUE,\n"
    "CAST(MAX_VALUE AS VARCHAR2(38)) AS MAX_VALUE,CAST(CACHE_SIZE AS VARCHAR2(38)) AS "
    "CACHE_SIZE,CYCLE_FLAG,ORDER_FLAG\n"
    "FROM SYS.ALL_SEQUENCES\n"
    "WHERE SEQUENCE_OWNER='SCOTT' AND SEQUENCE_NAME='ORD''S'",
    "SELECT p.GRANTEE AS PUSER,\n"
    "p.PRIVILEGE, p.GRANTABLE AS GRANTOPTION,\n"
    "p.HIERARCHY\n"
    "FROM SYS.USER_TAB_PRIVS p\n"
    "WHERE p.OWNER='SCOTT' AND p.TABLE_NAME='ORD''S'\n"
    "ORDER BY p.GRANTEE"};

// The cache size is a parameter because 0 has a meaning of its own: sequenceLoads passes it to see
// the sequence load as not cached, while the page tests keep 20. The cycle flag is N and the order
// flag Y, so mixing up the two columns would show.
void answerSequence(const QString &Cache = QStringLiteral("20"))
{
    // The line break and WHERE in the pattern tie this reply to the query for one sequence.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_SEQUENCES\\nWHERE SEQUENCE_OWNER"),
                            ScriptedReply::rows({"SEQUENCE_OWNER", "SEQUENCE_NAME",
                                                 "INCREMENT_BY", "LAST_NUMBER", "MIN_VALUE",
                                                 "MAX_VALUE", "CACHE_SIZE", "CYCLE_FLAG",
                                                 "ORDER_FLAG"})
                                .row({"SCOTT", "ORD'S", "1", "10", "1", "999", Cache, "N", "Y"}));
    // HR comes in two rows, one with the grant option and one without, to be gathered under one
    // grantee with two privileges. PUBLIC makes the second grantee.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.USER_TAB_PRIVS p"),
                            ScriptedReply::rows({"PUSER", "PRIVILEGE", "GRANTOPTION", "HIERARCHY"})
                                .row({"HR", "SELECT", "YES", "NO"})
                                .row({"HR", "ALTER", "NO", "NO"})
                                .row({"PUBLIC", "SELECT", "NO", "NO"}));
}

// Restriction holds the words that follow WITH in the closing clause, "CHECK OPTION" or "READ
// ONLY", and is empty for a view without one. The constraint name is separate because it can
// change while the restriction stays.
TOracleViewInfo view(const QString &Definition, const QString &Restriction = QString(),
                     const QString &Constraint = QString(), const QString &Comment = QString(),
                     bool Force = false)
{
    TOracleViewInfo info;
    info.SchemaName = QStringLiteral("SCOTT");
    info.ViewName = QStringLiteral("V");
    info.Definition = Definition;
    info.Restriction = Restriction;
    info.ConstraintName = Constraint;
    info.Comment = Comment;
    info.Force = Force;
    return info;
}

// The left joins keep a view that has no constraint or no comment in the result. The CASE turns
// the constraint type into the same words that Restriction holds, so the generator can write them
// after WITH as they are.
const QString ViewLoad = QStringLiteral(
    "SELECT V.OWNER, V.VIEW_NAME,\n"
    "C.CONSTRAINT_NAME,\n"
    "CASE C.CONSTRAINT_TYPE\n"
    "  WHEN 'V' THEN 'CHECK OPTION'\n"
    "  WHEN 'O' THEN 'READ ONLY'\n"
    "  ELSE ''\n"
    "END AS RESTRICTION,\n"
    "V.TEXT, D.COMMENTS\n"
    "FROM SYS.ALL_VIEWS V\n"
    "LEFT JOIN SYS.ALL_CONSTRAINTS C ON C.OWNER=V.OWNER AND C.TABLE_NAME=V.VIEW_NAME\n"
    "LEFT JOIN SYS.ALL_TAB_COMMENTS D ON D.OWNER=V.OWNER AND D.TABLE_NAME=V.VIEW_NAME\n"
    "WHERE V.OWNER='SCOTT' AND V.VIEW_NAME='EMP''S'");

// The text ends in the clause in lower case while the RESTRICTION column reports it too. If the
// loader left it in the text, the script would carry the check option twice, once from the
// definition and once from the restriction.
void answerView()
{
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_VIEWS V"),
                            ScriptedReply::rows({"OWNER", "VIEW_NAME", "CONSTRAINT_NAME",
                                                 "RESTRICTION", "TEXT", "COMMENTS"})
                                .row({"SCOTT", "EMP'S", "EMP_CK", "CHECK OPTION",
                                      "select a from emp where a > 0\nwith check option "
                                      "constraint emp_ck",
                                      "it's a view"}));
    // HIERARCHY is YES here and NO in the sequence's grants, so viewLoads can see that the column
    // is read.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.USER_TAB_PRIVS p"),
                            ScriptedReply::rows({"PUSER", "PRIVILEGE", "GRANTOPTION", "HIERARCHY"})
                                .row({"HR", "SELECT", "NO", "YES"}));
}

// Authentication takes the display words that OracleRoleAuthentication returns, such as "Password"
// or "Not Identified", not the catalogue's YES and NO.
TOracleRoleInfo role(const QString &Authentication, const QString &Password = QString(),
                     const QString &Name = QStringLiteral("R"))
{
    TOracleRoleInfo info;
    info.RoleName = Name;
    info.Authentication = Authentication;
    info.Password = Password;
    return info;
}

// Keeps the order of the names, which matters twice: the expected GRANT and REVOKE lines list them
// in that order, and userLoads compares a whole list with ==. One admin flag covers the list, so
// the names can share a single GRANT.
TPrivilegesInfo systemPrivileges(const QStringList &Names, bool Admin)
{
    TPrivilegesInfo privileges;
    for (const QString &name : Names) {
        TPrivilegeInfo privilege;
        privilege.Name = name;
        privilege.Granted = true;
        privilege.WithGrantOption = Admin;
        privileges.append(privilege);
    }
    return privileges;
}

// A role CONNECT identified by password, with CREATE SESSION, in a map of three privileges.
void answerRole()
{
    // PASSWORD_REQUIRED = YES is what loads as authentication "Password"; the password itself is
    // not in the reply, which is why the page shows the placeholder.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.DBA_ROLES WHERE"),
                            ScriptedReply::rows({"ROLE", "PASSWORD_REQUIRED"})
                                .row({"CONNECT", "YES"}));
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.DBA_SYS_PRIVS"),
                            ScriptedReply::rows({"GRANTEE", "PRIVILEGE", "ADMIN_OPTION"})
                                .row({"CONNECT", "CREATE SESSION", "NO"}));
    // Only CREATE SESSION is granted above, so the page has to merge the map with the grants:
    // three privileges offered, one of them ticked.
    ScriptedDriver::onMatch(QStringLiteral("SYSTEM_PRIVILEGE_MAP"),
                            ScriptedReply::rows({"NAME"})
                                .row({"ALTER SESSION"})
                                .row({"CREATE SESSION"})
                                .row({"CREATE TABLE"}));
}

// A user U identified by the placeholder, on USERS with a quota of 1M there and none on TOOLS.
TOracleUserInfo user(const QString &Password = OraclePasswordPlaceholder)
{
    // By default the password is the placeholder, which the generator reads as "not changed" when
    // altering and refuses when creating. Rows that need a real password pass their own.
    TOracleUserInfo info;
    info.UserName = QStringLiteral("U");
    info.Authentication = QStringLiteral("Password");
    info.Password = Password;
    info.DefaultTablespace = QStringLiteral("USERS");
    info.TemporaryTablespace = QStringLiteral("TEMP");
    info.Profile = QStringLiteral("DEFAULT");
    // 1048576 bytes are 1024 * 1024, that is 1M. The order is relied on: rows edit Quotas[0] as
    // USERS and Quotas[1] as TOOLS, and the expected QUOTA clauses follow the list.
    info.Quotas = {{QStringLiteral("USERS"), QStringLiteral("1048576")},
                   {QStringLiteral("TOOLS"), QStringLiteral("Unlimited")}};
    return info;
}

void answerUser()
{
    // The tablespaces and the profiles below are asked for by the page, not by LoadOracleUserInfo,
    // whose three statements userLoads lists. The contents column sets temporary and undo
    // tablespaces apart from permanent ones.
    ScriptedDriver::onMatch(QStringLiteral("FROM dba_tablespaces A"),
                            ScriptedReply::rows({"TABLESPACE_NAME", "CONTENTS", "STATUS"})
                                .row({"TEMP", "TEMPORARY", "ONLINE"})
                                .row({"TOOLS", "PERMANENT", "ONLINE"})
                                .row({"UNDOTBS", "UNDO", "ONLINE"})
                                .row({"USERS", "PERMANENT", "ONLINE"}));
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.DBA_PROFILES"),
                            ScriptedReply::rows({"PROFILE"}).row({"DEFAULT"}).row({"APP"}));
    // The empty dates and external name are meaningful: no expiry date loads as not expired, no
    // lock date as not locked, and a stored password without an external name as authentication
    // "Password". userPage later replaces this reply with one that has an expiry date.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.DBA_USERS"),
                            ScriptedReply::rows({"USERNAME", "PASSWORD", "EXPIRY_DATE",
                                                 "DEFAULT_TABLESPACE", "TEMPORARY_TABLESPACE",
                                                 "PROFILE", "LOCK_DATE", "EXTERNAL_NAME"})
                                .row({"HR", "8F2A61C1A9B8", nullptr, "USERS", "TEMP", "DEFAULT",
                                      nullptr, nullptr}));
    // A MAX_BYTES of -1 is Oracle's mark for no limit and loads as "Unlimited"; other sizes stay
    // as the digits given.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.DBA_TS_QUOTAS"),
                            ScriptedReply::rows({"TABLESPACE_NAME", "MAX_BYTES"})
                                .row({"USERS", "1048576"})
                                .row({"TOOLS", "-1"}));
    // The admin option is YES, unlike in the role's reply, so userLoads expects the grant option
    // to be set.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.DBA_SYS_PRIVS"),
                            ScriptedReply::rows({"GRANTEE", "PRIVILEGE", "ADMIN_OPTION"})
                                .row({"HR", "CREATE SESSION", "YES"}));
    ScriptedDriver::onMatch(QStringLiteral("SYSTEM_PRIVILEGE_MAP"),
                            ScriptedReply::rows({"NAME"})
                                .row({"ALTER SESSION"})
                                .row({"CREATE SESSION"})
                                .row({"CREATE TABLE"}));
}

} // namespace

// Qt Test finds the private slots through the meta-object and pairs each slot with the one of the
// same name plus _data, running it once per row. init and cleanup go around every such run, so a
// row can't see the replies or the log of the row before it.
class TestOracleDesigners : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Replies and log are static. Without this, a refusal registered in one test would answer
        // the same statement in the next.
        ScriptedDriver::reset();
        m_settings = std::make_unique<TestAppSettings>();
    }
    void cleanup()
    {
        // Undone in the reverse order of init; the settings end with the test instead of living as
        // long as the test object.
        m_settings.reset();
        ScriptedDriver::reset();
    }

    void sequenceSQL_data();
    void sequenceSQL();
    void sequenceMoveRefusesBadNumbers_data();
    void sequenceMoveRefusesBadNumbers();
    void sequenceLoads();
    void sequencePageSaves();
    void sequenceFailedMoveRestoresIncrement_data();
    void sequenceFailedMoveRestoresIncrement();
    void sequencePageRefusesBadInput_data();
    void sequencePageRefusesBadInput();
    void viewDefinition_data();
    void viewDefinition();
    void viewSQL_data();
    void viewSQL();
    void viewLoads();
    void viewPageSaves();
    void viewExplainsIntoTheResultArea();
    void roleAuthentication_data();
    void roleAuthentication();
    void roleSQL_data();
    void roleSQL();
    void roleNeverTakesThePlaceholder();
    void rolePage();
    void rolePasswordStaysHidden();
    void userSQL_data();
    void userSQL();
    void userRefuses_data();
    void userRefuses();
    void userLoads();
    void userPage();

private:
    // Held by pointer so that each run gets a new object from init and gives it up in cleanup.
    std::unique_ptr<TestAppSettings> m_settings;
};

// Each expected list is a script line by line: a statement may span several entries and its last
// one ends in a semicolon. An ordinary change is one ALTER with a clause per line, a moved last
// number makes three one-line statements before it, and grants come last.
void TestOracleDesigners::sequenceSQL_data()
{
    QTest::addColumn<TOracleSequenceInfo>("edited");
    QTest::addColumn<TOracleSequenceInfo>("loaded");
    QTest::addColumn<QStringList>("expected");
    // A loaded definition without a name is what makes the generator write CREATE instead of
    // ALTER.
    const TOracleSequenceInfo none;
    const TOracleSequenceInfo loaded = sequence("1", "10", "1", "999", "20", "C");
    const QString alter = QStringLiteral("ALTER SEQUENCE \"SCOTT\".\"S\"");

    // An empty field gives no clause, leaving the choice to the server. That holds for the cache
    // as well: cached without a size writes no CACHE, since the clause needs a number.
    QTest::newRow("new, every field empty, cached")
        << sequence("", "", "", "", "", "C") << none
        << QStringList{"CREATE SEQUENCE \"SCOTT\".\"S\";"};
    // When creating, the last number becomes START WITH; an existing sequence is moved in another
    // way, shown further down.
    QTest::newRow("new, every field")
        << sequence("2", "5", "1", "100", "20", "CYO") << none
        << QStringList{"CREATE SEQUENCE \"SCOTT\".\"S\"", "INCREMENT BY 2", "START WITH 5",
                       "MINVALUE 1", "MAXVALUE 100", "CACHE 20", "CYCLE", "ORDER;"};
    // Creating says nothing about an uncached sequence, whereas clearing the cache of an existing
    // one must write NOCACHE to have an effect.
    QTest::newRow("new, not cached: no cache clause")
        << sequence("1", "", "", "", "", "") << none
        << QStringList{"CREATE SEQUENCE \"SCOTT\".\"S\"", "INCREMENT BY 1;"};
    QTest::newRow("unchanged") << loaded << loaded << QStringList{};
    // The number is reached by arithmetic: 25 - 10 = 15 becomes the increment, one NEXTVAL draws
    // the number and so takes the step, and the last statement sets the increment back to 1. The
    // order can't change, and without the third statement every later draw would jump by 15.
    QTest::newRow("last number 10 to 25")
        << sequence("1", "25", "1", "999", "20", "C") << loaded
        << QStringList{alter + " INCREMENT BY 15;", "SELECT \"SCOTT\".\"S\".NEXTVAL FROM DUAL;",
                       alter + " INCREMENT BY 1;"};
    // 4 - 10 = -6: a negative step moves the sequence down in the same three statements.
    QTest::newRow("last number lowered")
        << sequence("1", "4", "1", "999", "20", "C") << loaded
        << QStringList{alter + " INCREMENT BY -6;", "SELECT \"SCOTT\".\"S\".NEXTVAL FROM DUAL;",
                       alter + " INCREMENT BY 1;"};
    // "010" and "10" are compared as numbers. Compared as text they would count as a move by 0,
    // and Oracle does not accept INCREMENT BY 0.
    QTest::newRow("last number changed in form only")
        << sequence("1", "010", "1", "999", "20", "C") << loaded << QStringList{};
    // The step is still 25 - 10 = 15, whatever the increment. The restoring statement already uses
    // the new increment 5, and the ordinary ALTER then states it once more because 5 differs from
    // the loaded 1.
    QTest::newRow("last number and increment")
        << sequence("5", "25", "1", "999", "20", "C") << loaded
        << QStringList{alter + " INCREMENT BY 15;", "SELECT \"SCOTT\".\"S\".NEXTVAL FROM DUAL;",
                       alter + " INCREMENT BY 5;", alter, "INCREMENT BY 5;"};
    // The third statement needs some number, or the increment would stay at 15. With the edited
    // one empty it falls back to the loaded 1.
    QTest::newRow("increment emptied while moving: the loaded one is restored")
        << sequence("", "25", "1", "999", "20", "C") << loaded
        << QStringList{alter + " INCREMENT BY 15;", "SELECT \"SCOTT\".\"S\".NEXTVAL FROM DUAL;",
                       alter + " INCREMENT BY 1;"};
    // An emptied bound is written out as its NO form; leaving the clause away would keep the old
    // bound on the server.
    QTest::newRow("bounds emptied")
        << sequence("1", "10", "", "", "20", "C") << loaded
        << QStringList{alter, "NOMINVALUE", "NOMAXVALUE;"};
    // There is no clause for "no increment", so the generator writes nothing. The page refuses the
    // empty field before it gets here, because the edit would otherwise be lost without a word.
    QTest::newRow("increment emptied") << sequence("", "10", "1", "999", "20", "C") << loaded
                                       << QStringList{};
    // The size is emptied as well, but the flag decides: one NOCACHE and no CACHE clause.
    QTest::newRow("cache cleared") << sequence("1", "10", "1", "999", "", "") << loaded
                                   << QStringList{alter, "NOCACHE;"};
    // Switching the cache on without saying how large gives no clause to write, so nothing changes
    // on the server.
    QTest::newRow("cache set without a size")
        << sequence("1", "10", "1", "999", "", "C") << sequence("1", "10", "1", "999", "0", "")
        << QStringList{};
    // The loaded definition is cached with 20 and stays so; only the two switched flags give
    // clauses.
    QTest::newRow("cycle and order switched")
        << sequence("1", "10", "1", "999", "20", "CYO") << loaded
        << QStringList{alter, "CYCLE", "ORDER;"};
    QTest::newRow("cycle and order switched off")
        << loaded << sequence("1", "10", "1", "999", "20", "CYO")
        << QStringList{alter, "NOCYCLE", "NOORDER;"};

    // A copy of the loaded definition plus one grant, so that the grant is the only difference in
    // the two rows that follow.
    TOracleSequenceInfo granted = loaded;
    granted.Privileges = grant("HR", "SELECT", true);
    QTest::newRow("only grants: no empty line")
        << granted << loaded
        << QStringList{"GRANT SELECT ON \"SCOTT\".\"S\" TO \"HR\" WITH GRANT OPTION;"};
    // The same pair the other way round. The REVOKE names no grant option, although the grant had
    // one.
    QTest::newRow("grant revoked")
        << loaded << granted << QStringList{"REVOKE SELECT ON \"SCOTT\".\"S\" FROM \"HR\";"};
    // PUBLIC is written without quotes in the expected GRANT, unlike HR, which is quoted as a user
    // name. The empty line separates the grants from the statement before them and is left out
    // where grants stand alone.
    TOracleSequenceInfo created = sequence("1", "", "", "", "", "");
    created.Privileges = grant("PUBLIC", "SELECT", false);
    QTest::newRow("create with a grant")
        << created << none
        << QStringList{"CREATE SEQUENCE \"SCOTT\".\"S\"", "INCREMENT BY 1;", "",
                       "GRANT SELECT ON \"SCOTT\".\"S\" TO PUBLIC;"};
    // A double quote within a quoted identifier is doubled, so A"B becomes "A""B".
    QTest::newRow("quote in the name")
        << sequence("1", "", "", "", "", "C", "A\"B") << none
        << QStringList{"CREATE SEQUENCE \"SCOTT\".\"A\"\"B\"", "INCREMENT BY 1;"};
}

void TestOracleDesigners::sequenceSQL()
{
    QFETCH(TOracleSequenceInfo, edited);
    QFETCH(TOracleSequenceInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateOracleSequenceSQL(edited, loaded), expected);
    // Rows without a loaded name also go through the create function on its own: both ways of
    // asking for a new sequence must give the same lines.
    if (loaded.SequenceName.isEmpty())
        QCOMPARE(GenerateOracleSequenceCreateSQL(edited), expected);
}

void TestOracleDesigners::sequenceMoveRefusesBadNumbers_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Counting either as 0 would move the sequence by a wrong amount.
    QTest::newRow("not a number") << "10" << "1e5";
    // Unlike an emptied bound, an emptied last number has no statement that could express it.
    QTest::newRow("emptied") << "10" << "";
    // Twenty digits; the largest signed 64-bit number, 9223372036854775807, has nineteen.
    QTest::newRow("beyond 64 bits") << "10" << "99999999999999999999";
    // Both ends fit into 64 bits but their difference, 18446744073709551614, does not. Wrapped
    // around it would be -2, and the sequence would move down by 2 instead of up.
    QTest::newRow("difference beyond 64 bits") << "-9223372036854775807" << "9223372036854775807";
}

void TestOracleDesigners::sequenceMoveRefusesBadNumbers()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    // The two definitions are alike apart from the last number, so nothing else can be the reason
    // for the exception.
    QVERIFY_THROWS_EXCEPTION(Exception,
                             GenerateOracleSequenceSQL(sequence("1", to, "", "", "", ""),
                                                       sequence("1", from, "", "", "", "")));
}

// The loader's statements are the catalogue's; a quote in the name stays in the literal, a
// cache size of 0 loads as not cached, and the grants gather per grantee.
void TestOracleDesigners::sequenceLoads()
{
    // Uses a bare connection without tree or page, so the log holds the loader's statements alone
    // and can be compared as a whole.
    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol);
    answerSequence(QStringLiteral("0"));
    TOracleSequenceInfo info;
    QVERIFY(LoadOracleSequenceInfo(&conn, "SCOTT", "ORD'S", info));
    // Checks the order too: the definition is read before the grants.
    QCOMPARE(ScriptedDriver::statements(), SequenceLoad);
    QCOMPARE(info.SequenceName, "ORD'S");
    QCOMPARE(info.LastNumber, "10");
    QVERIFY(!info.UseCache);
    QVERIFY(!info.IsCycled);
    QVERIFY(info.IsOrdered);
    // Three rows make two grantees, because the two rows of HR are joined. Their privileges keep
    // the order of the rows: SELECT with the grant option first, then ALTER without it.
    QCOMPARE(info.Privileges.size(), 2);
    QCOMPARE(info.Privileges[0].Name, "HR");
    QCOMPARE(info.Privileges[0].Privileges.size(), 2);
    QVERIFY(info.Privileges[0].Privileges[0].WithGrantOption);
    QVERIFY(!info.Privileges[0].Privileges[1].WithGrantOption);
    QCOMPARE(info.Privileges[1].Name, "PUBLIC");

    // A refused query is shown and leaves nothing half loaded.
    ScriptedDriver::onMatch(QStringLiteral("USER_TAB_PRIVS"),
                            ScriptedReply::error(QStringLiteral("ORA-00942: no such view"), 942));
    // Has to exist before the refused load, as the loader reports the refusal in a dialog and this
    // object takes it.
    DialogAnswers answers;
    // Here the definition query still succeeds and only the grants are refused. The info is the
    // one filled above, so an empty name afterwards shows that the old content was cleared and
    // that the half just read was not handed out.
    QVERIFY(!LoadOracleSequenceInfo(&conn, "SCOTT", "ORD'S", info));
    QCOMPARE(info.SequenceName, QString());
    QCOMPARE(answers.Errors().size(), 1);
    // Without a connection the loader returns false and does not touch the pointer.
    QVERIFY(!LoadOracleSequenceInfo(nullptr, "SCOTT", "ORD'S", info));
}

// Opened from its node the page loads the sequence; moving its last number saves the three
// move statements and reloads.
void TestOracleDesigners::sequencePageSaves()
{
    // Tree replies and sequence replies are both needed before the page opens, since opening it
    // lists the node and then loads the definition at once.
    answerTree();
    answerSequence();
    DialogAnswers answers;
    OpenedPage page = openFromNode(QStringLiteral("Sequences"), QStringLiteral("ORD'S"));
    auto *frame = qobject_cast<TOracleDesignSequenceFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(tabCaptions(frame->PageControl), (QStringList{"General", "Security", "SQL Preview"}));
    QCOMPARE(answers.Errors(), QStringList());
    const QStringList ran = ScriptedDriver::statements();
    // Looks for the statements instead of comparing the whole log, which also holds what the tree
    // and the page's lists asked for.
    QVERIFY(ran.contains(SequenceLoad[0]) && ran.contains(SequenceLoad[1]));
    // The page also reads the user names, leaving out SCOTT, the owner of the sequence.
    QVERIFY2(ran.contains("SELECT U.USERNAME,\nU.CREATED\nFROM SYS.ALL_USERS U\nWHERE "
                          "U.USERNAME<>'SCOTT'\nORDER BY U.USERNAME"),
             qPrintable(ran.join("\n--\n")));
    QCOMPARE(frame->LastNumberLabel->text(), "Last Number:");
    QCOMPARE(frame->LastNumberEdit->text(), "10");
    QCOMPARE(frame->CacheSizeEdit->text(), "20");
    // The size field follows the cache flag, which is set for a loaded size of 20.
    QVERIFY(frame->CacheSizeEdit->isEnabled());
    QVERIFY(frame->OrderCheckBox->isChecked());
    // Filling the fields from the loaded definition must not count as editing them.
    QVERIFY(!frame->GetModified());

    // Saving without changes runs nothing.
    ScriptedDriver::clearLog();
    // The second argument asks for a copy when true, as rolePage and userPage use it; false saves
    // the object itself.
    QVERIFY(frame->SaveObject(false, false));
    QCOMPARE(ScriptedDriver::statements(), QStringList());

    frame->LastNumberEdit->setText(QStringLiteral("25"));
    QVERIFY(frame->GetModified());
    // The log is compared from its start below, so whatever ran earlier has to go.
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveBtnClick());
    const QStringList saved = ScriptedDriver::statements();
    // The step is 25 - 10 = 15 again. The generator ends each statement with a semicolon, but what
    // reaches the driver has none: the script is split into statements and sent one at a time.
    QCOMPARE(saved.mid(0, 3),
             (QStringList{"ALTER SEQUENCE \"SCOTT\".\"ORD'S\" INCREMENT BY 15",
                          "SELECT \"SCOTT\".\"ORD'S\".NEXTVAL FROM DUAL",
                          "ALTER SEQUENCE \"SCOTT\".\"ORD'S\" INCREMENT BY 1"}));
    // Then the page reads the moved sequence back.
    QVERIFY2(saved.join("\n--\n").contains(SequenceLoad.join("\n--\n")),
             qPrintable(saved.join("\n--\n")));
    // The scripted reply still says 10, not 25, so this is about the reload: after it the page
    // holds what it has just read and carries no modified mark.
    QVERIFY(!frame->GetModified());
    QCOMPARE(answers.Errors(), QStringList());
}

void TestOracleDesigners::sequenceFailedMoveRestoresIncrement_data()
{
    // Used in two ways, as the driver's pattern and as plain text to find the refused statement in
    // the log, so it may hold no characters that are special in a regular expression.
    QTest::addColumn<QString>("refused");
    // What runs after the refused statement.
    QTest::addColumn<QStringList>("after");
    // When the draw fails, the increment on the server is already 15. Putting it back to 1 is the
    // only thing left to do; the number has not moved, so nothing is read again.
    QTest::newRow("number not drawn: the increment is put back")
        << "NEXTVAL" << QStringList{"ALTER SEQUENCE \"SCOTT\".\"ORD'S\" INCREMENT BY 1"};
    // By now the three move statements have run and only the ALTER for the emptied maximum is
    // refused. The server's number has moved, so the loaded definition must be renewed: a next
    // save that still counted from 10 would move the sequence by another 15.
    QTest::newRow("after the move: the loaded definition is read again")
        << "NOMAXVALUE" << SequenceLoad;
}

// A refused statement keeps the page's edits and its modified mark.
void TestOracleDesigners::sequenceFailedMoveRestoresIncrement()
{
    QFETCH(QString, refused);
    QFETCH(QStringList, after);
    answerTree();
    answerSequence();
    DialogAnswers answers;
    OpenedPage page = openFromNode(QStringLiteral("Sequences"), QStringLiteral("ORD'S"));
    auto *frame = qobject_cast<TOracleDesignSequenceFrame *>(page.Frame);
    QVERIFY(frame);
    // The two edits together make one save long enough for both rows: the number gives the three
    // move statements, and the emptied maximum gives the ALTER with NOMAXVALUE after them.
    frame->LastNumberEdit->setText(QStringLiteral("25"));
    frame->MaxValueEdit->clear();
    // Registered only after the page is open, so the refusal meets the save alone.
    ScriptedDriver::onMatch(refused,
                            ScriptedReply::error(QStringLiteral("ORA-08004: refused"), 8004));
    ScriptedDriver::clearLog();
    QVERIFY(!frame->SaveBtnClick());
    const QStringList ran = ScriptedDriver::statements();
    // Finds the first statement holding the refused text; the condition failed < 0 ends the loop
    // at that hit. A value of -1 means the statement never ran, and then the comparison below
    // would be about the wrong part of the log.
    qsizetype failed = -1;
    for (qsizetype i = 0; i < ran.size() && failed < 0; ++i)
        if (ran[i].contains(refused))
            failed = i;
    QVERIFY2(failed >= 0, qPrintable(ran.join("\n--\n")));
    // Compares everything from there to the end of the log, so a further statement of the script
    // running after the refusal would fail the test.
    QCOMPARE(ran.mid(failed + 1), after);
    // One refusal gives one message: putting the increment back or reading again adds none of its
    // own.
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(answers.Errors().first().contains("ORA-08004"));
    QVERIFY(frame->GetModified());
    // Reading the definition again renews what the edits are compared with, not the fields: 25 and
    // the empty maximum are still there although the reply says 10 and 999.
    QCOMPARE(frame->LastNumberEdit->text(), "25");
    QCOMPARE(frame->MaxValueEdit->text(), QString());
}

// The first column is the object name of the line edit, which the test looks up among the page's
// children.
void TestOracleDesigners::sequencePageRefusesBadInput_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("error");
    // An empty increment has a message of its own, since the generator would write no clause for
    // it and the save would seem to succeed.
    QTest::newRow("empty increment") << "IncrementByEdit" << ""
                                     << "Enter the increment: a sequence cannot be saved without "
                                        "one.";
    QTest::newRow("decimal increment") << "IncrementByEdit" << "1.5"
                                       << "Increment By \"1.5\" is not a whole number.";
    // A sign without digits: a check for allowed characters alone would let it pass.
    QTest::newRow("minus only") << "MinValueEdit" << "-"
                                << "Minimum Value \"-\" is not a whole number.";
    // Emptying a bound is allowed and means NOMINVALUE or NOMAXVALUE, but an empty last number
    // gives nothing to count the step from.
    QTest::newRow("empty last number") << "LastNumberEdit" << ""
                                       << "Last Number \"\" is not a whole number.";
    // The number fields go into the statement without quotes, so text pasted there would become
    // part of the SQL. The value has to be a whole number from end to end, not just begin with
    // one.
    QTest::newRow("pasted text in the cache size")
        << "CacheSizeEdit" << "20; DROP USER HR" << "Cache Size \"20; DROP USER HR\" is not a "
                                                    "whole number.";
}

// What is not a number reaches no statement; the edits stay.
void TestOracleDesigners::sequencePageRefusesBadInput()
{
    QFETCH(QString, edit);
    QFETCH(QString, value);
    QFETCH(QString, error);
    answerTree();
    answerSequence();
    DialogAnswers answers;
    OpenedPage page = openFromNode(QStringLiteral("Sequences"), QStringLiteral("ORD'S"));
    QVERIFY(page.Frame);
    // findChild returns null when no line edit has that name; the check turns a misspelt row into
    // a plain failure instead of a crash.
    auto *box = page.Frame->findChild<QLineEdit *>(edit);
    QVERIFY(box);
    box->setText(value);
    ScriptedDriver::clearLog();
    QVERIFY(!page.Frame->SaveBtnClick());
    // The refusal comes before the script is run, so a bad field can't leave a move half done on
    // the server.
    QCOMPARE(ScriptedDriver::statements(), QStringList());
    QCOMPARE(answers.Errors(), QStringList{error});
    QVERIFY(page.Frame->GetModified());
    QCOMPARE(box->text(), value);
}

// The closing restriction is cut from the stored text because it is kept in fields of its own and
// written anew by the generator. Most rows are about what must stay: the same words can stand in
// strings, comments, quoted names or at the start of a query.
void TestOracleDesigners::viewDefinition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("definition");
    QTest::newRow("read only") << "select a from t with read only" << "select a from t";
    // The constraint name goes with the clause, and so do the line break before it and the one at
    // the end.
    QTest::newRow("check option in lower case, over lines, with its constraint")
        << "SELECT a FROM t WHERE a > 1\n  with check option constraint \"T_CK\"\n"
        << "SELECT a FROM t WHERE a > 1";
    // Lines holding only blanks count as blank here.
    QTest::newRow("leading blank lines") << "\n\n  \nSELECT 1 FROM dual" << "SELECT 1 FROM dual";
    QTest::newRow("the clause inside a string")
        << "SELECT 'x with read only' AS a, b FROM t" << "SELECT 'x with read only' AS a, b FROM t";
    // The words are the last ones in the text and only the closing quote follows them, so looking
    // at the end of the text is not enough; the cut has to know where strings begin and end.
    QTest::newRow("a string ending in the clause's words")
        << "SELECT a FROM t WHERE b = 'c with check option'"
        << "SELECT a FROM t WHERE b = 'c with check option'";
    // Here the words are even the very end of the text, yet they belong to a line comment.
    QTest::newRow("the clause in a closing comment")
        << "SELECT a FROM t -- with read only" << "SELECT a FROM t -- with read only";
    QTest::newRow("the clause in a block comment")
        << "SELECT a FROM t /* with read only */" << "SELECT a FROM t /* with read only */";
    // WITH also opens a common table expression, so its first appearance does not mark the
    // restriction.
    QTest::newRow("common table expression")
        << "WITH x AS (SELECT 1 a FROM dual) SELECT a FROM x"
        << "WITH x AS (SELECT 1 a FROM dual) SELECT a FROM x";
    // Two WITHs in one text: the opening one stays and only the closing clause goes.
    QTest::newRow("common table expression and the clause")
        << "with x as (select 1 a from dual) select a from x with read only"
        << "with x as (select 1 a from dual) select a from x";
    // The quoted column name keeps its words while the real clause after it is cut.
    QTest::newRow("a quoted name with the words")
        << "SELECT a \"with read only\" FROM t WITH CHECK OPTION"
        << "SELECT a \"with read only\" FROM t";
}

void TestOracleDesigners::viewDefinition()
{
    QFETCH(QString, text);
    QFETCH(QString, definition);
    QCOMPARE(OracleViewDefinition(text), definition);
}

void TestOracleDesigners::viewSQL_data()
{
    QTest::addColumn<TOracleViewInfo>("edited");
    QTest::addColumn<TOracleViewInfo>("loaded");
    QTest::addColumn<QStringList>("expected");
    const TOracleViewInfo none;
    // The view statement is always CREATE OR REPLACE, for a new view as for a changed one;
    // Oracle's ALTER VIEW can't change the query.
    const QString create = QStringLiteral("CREATE OR REPLACE VIEW \"SCOTT\".\"V\" AS");
    const TOracleViewInfo loaded = view("SELECT a FROM t", "", "", "old");

    // Whatever mix of semicolons, blanks and line breaks ends the text is taken off, and a single
    // semicolon is put on the last line. The lines of the query become entries of their own.
    QTest::newRow("trailing semicolons and blank lines stripped")
        << view("SELECT a\nFROM t;;\n \n;") << none
        << QStringList{create, "SELECT a", "FROM t;"};
    QTest::newRow("check option with a constraint")
        << view("SELECT a FROM t", "CHECK OPTION", "T_CK") << none
        << QStringList{create, "SELECT a FROM t", "WITH CHECK OPTION CONSTRAINT \"T_CK\";"};
    QTest::newRow("check option without a name")
        << view("SELECT a FROM t", "CHECK OPTION") << none
        << QStringList{create, "SELECT a FROM t", "WITH CHECK OPTION;"};
    // The name is dropped when the restriction isn't CHECK OPTION, so a name left in the field
    // after switching does not get into the script.
    QTest::newRow("read only ignores a constraint name")
        << view("SELECT a FROM t", "READ ONLY", "T_CK") << none
        << QStringList{create, "SELECT a FROM t", "WITH READ ONLY;"};
    QTest::newRow("unchanged") << loaded << loaded << QStringList{};
    // A changed comment leaves the view itself alone: with the definition unchanged there is no
    // CREATE line.
    QTest::newRow("comment only, quote doubled")
        << view("SELECT a FROM t", "", "", "it's new") << loaded
        << QStringList{"COMMENT ON TABLE \"SCOTT\".\"V\" IS 'it''s new';"};
    // Oracle has no statement to drop a comment; setting it to an empty string removes it.
    QTest::newRow("comment emptied") << view("SELECT a FROM t") << loaded
                                     << QStringList{"COMMENT ON TABLE \"SCOTT\".\"V\" IS '';"};
    // Force differs from the loaded false, which is enough to write the view again. The comment
    // follows although it is unchanged: a non-empty comment is written each time the view is.
    QTest::newRow("Force alone re-creates")
        << view("SELECT a FROM t", "", "", "old", true) << loaded
        << QStringList{"CREATE OR REPLACE FORCE VIEW \"SCOTT\".\"V\" AS", "SELECT a FROM t;",
                       "COMMENT ON TABLE \"SCOTT\".\"V\" IS 'old';"};
    // The query and the restriction are the same on both sides; the name alone counts as a change.
    // Both comments are empty, so none is written.
    QTest::newRow("constraint renamed re-creates")
        << view("SELECT a FROM t", "CHECK OPTION", "NEW_CK")
        << view("SELECT a FROM t", "CHECK OPTION", "OLD_CK")
        << QStringList{create, "SELECT a FROM t", "WITH CHECK OPTION CONSTRAINT \"NEW_CK\";"};
    // Once the semicolons are stripped there is no query left, and a CREATE with nothing after AS
    // could not run. No statement at all is made.
    QTest::newRow("semicolons only") << view(";\n;") << none << QStringList{};
    QTest::newRow("no definition") << view("") << none << QStringList{};
    // Put directly after the text, the semicolon would be part of the comment and the statement
    // would have no end. It goes on a line of its own.
    QTest::newRow("closing line comment keeps the terminator out of it")
        << view("SELECT a FROM t -- all of them") << none
        << QStringList{create, "SELECT a FROM t -- all of them", ";"};

    TOracleViewInfo granted = loaded;
    TPrivilegeInfo select;
    select.Name = QStringLiteral("SELECT");
    select.Granted = true;
    granted.Privileges = {TUserPrivilegesInfo{QStringLiteral("HR"), {select}}};
    QTest::newRow("grants only: no empty line")
        << granted << loaded << QStringList{"GRANT SELECT ON \"SCOTT\".\"V\" TO \"HR\";"};
    // Differs from the loaded definition in comment and grant, but is paired with none below, so
    // everything is written: view, comment, empty line, grants. The comment follows the view
    // without an empty line.
    TOracleViewInfo full = granted;
    full.Comment = QStringLiteral("described");
    QTest::newRow("create with comment and grant")
        << full << none
        << QStringList{create, "SELECT a FROM t;",
                       "COMMENT ON TABLE \"SCOTT\".\"V\" IS 'described';", "",
                       "GRANT SELECT ON \"SCOTT\".\"V\" TO \"HR\";"};
}

void TestOracleDesigners::viewSQL()
{
    QFETCH(TOracleViewInfo, edited);
    QFETCH(TOracleViewInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateOracleViewSQL(edited, loaded), expected);
    // A view without a loaded name is a new one; the create function must then agree with the
    // general one line for line.
    if (loaded.ViewName.isEmpty())
        QCOMPARE(GenerateOracleViewCreateSQL(edited), expected);
}

// The restriction comes from the constraint; the lower-case clause leaves the text.
void TestOracleDesigners::viewLoads()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol);
    answerView();
    TOracleViewInfo info;
    QVERIFY(LoadOracleViewInfo(&conn, "SCOTT", "EMP'S", info));
    // The grants query is the one used for sequences, with only the name changed, which is why it
    // is derived from SequenceLoad instead of being spelt out again.
    QCOMPARE(ScriptedDriver::statements(),
             (QStringList{ViewLoad, QString(SequenceLoad[1]).replace("ORD''S", "EMP''S")}));
    QCOMPARE(info.ViewName, "EMP'S");
    // The scripted text went on with a line break and the check option clause; both are cut,
    // leaving the bare query.
    QCOMPARE(info.Definition, "select a from emp where a > 0");
    QCOMPARE(info.Restriction, "CHECK OPTION");
    QCOMPARE(info.ConstraintName, "EMP_CK");
    QCOMPARE(info.Comment, "it's a view");
    // The catalogue query has no column for FORCE, so a loaded view starts with it off. Ticking it
    // therefore counts as a change, as the "Force alone" row shows.
    QVERIFY(!info.Force);
    QCOMPARE(info.Privileges.size(), 1);
    QVERIFY(info.Privileges[0].Privileges[0].WithHierarchyOption);
}

// Opened from its node, the page shows the loaded view; a save the server refuses keeps the
// edits, and the next save runs the script.
void TestOracleDesigners::viewPageSaves()
{
    answerTree();
    answerView();
    DialogAnswers answers;
    OpenedPage page = openFromNode(QStringLiteral("Views"), QStringLiteral("EMP'S"));
    auto *frame = qobject_cast<TOracleDesignViewFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(tabCaptions(frame->PageControl),
             (QStringList{"Definition", "Advance", "Comment", "Security", "SQL Preview"}));
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(frame->DefinitionFrame->SynEdit->text(), "select a from emp where a > 0");
    QCOMPARE(frame->RestrictionComboBox->currentText(), "CHECK OPTION");
    // A constraint name belongs to CHECK OPTION, so the field can be used while that restriction
    // is chosen.
    QVERIFY(frame->ConstraintNameEdit->isEnabled());
    QVERIFY(!frame->GetModified());

    // The semicolon typed here stays in the editor but is stripped for the script, which places
    // its own after the restriction.
    frame->DefinitionFrame->SynEdit->setText("select a from emp where a > 1;");
    frame->ComFrm->CommentEdit->setPlainText("new");
    QVERIFY(frame->GetModified());
    // Two statements in four lines. The restriction and EMP_CK come from the loaded view, not from
    // the edited text, so editing the query does not lose the check option.
    const QStringList script{"CREATE OR REPLACE VIEW \"SCOTT\".\"EMP'S\" AS",
                             "select a from emp where a > 1",
                             "WITH CHECK OPTION CONSTRAINT \"EMP_CK\";",
                             "COMMENT ON TABLE \"SCOTT\".\"EMP'S\" IS 'new';"};
    QCOMPARE(frame->GenerateSQL(frame->GetObjectName(), false, false), script);

    // Only the second statement is refused: the CREATE goes through first. That makes it a save
    // that stopped halfway, with the view replaced and the comment not yet set.
    ScriptedDriver::onMatch(QStringLiteral("^COMMENT ON"),
                            ScriptedReply::error(QStringLiteral("ORA-01031: refused"), 1031));
    ScriptedDriver::clearLog();
    QVERIFY(!frame->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(frame->GetModified());
    QCOMPARE(frame->DefinitionFrame->SynEdit->text(), "select a from emp where a > 1;");
    QCOMPARE(frame->ComFrm->CommentEdit->toPlainText(), "new");

    // A reply registered later for the same pattern takes precedence, so this lifts the refusal.
    ScriptedDriver::onMatch(QStringLiteral("^COMMENT ON"), ScriptedReply::none());
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveBtnClick());
    const QStringList ran = ScriptedDriver::statements();
    QVERIFY2(ran.size() >= 2, qPrintable(ran.join("\n--\n")));
    QCOMPARE(ran[0], script.mid(0, 3).join(u'\n').chopped(1));
    QCOMPARE(ran[1], script[3].chopped(1));
    QVERIFY(!frame->GetModified());
    // Still the one error from the refused save: the second save adds none.
    QCOMPARE(answers.Errors().size(), 1);
}

void TestOracleDesigners::roleAuthentication_data()
{
    QTest::addColumn<QString>("required");
    QTest::addColumn<QString>("authentication");
    QTest::newRow("external") << "EXTERNAL" << "External";
    QTest::newRow("global") << "GLOBAL" << "Global";
    QTest::newRow("package") << "PACKAGE" << "Package";
    QTest::newRow("no") << "NO" << "Not Identified";
    QTest::newRow("yes") << "YES" << "Password";
    // An empty value is treated like YES, so a role counts as unidentified only when the catalogue
    // says NO.
    QTest::newRow("empty") << "" << "Password";
}

void TestOracleDesigners::roleAuthentication()
{
    QFETCH(QString, required);
    QFETCH(QString, authentication);
    QCOMPARE(OracleRoleAuthentication(required), authentication);
}

void TestOracleDesigners::roleSQL_data()
{
    QTest::addColumn<TOracleRoleInfo>("edited");
    QTest::addColumn<TOracleRoleInfo>("loaded");
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QStringList>("expected");
    const TOracleRoleInfo none;
    // Holds the placeholder as loading would. A row with the same placeholder on both sides means
    // an untouched password.
    const TOracleRoleInfo loaded = role("Password", OraclePasswordPlaceholder);
    QTest::newRow("new, not identified")
        << role("Not Identified") << none << false
        << QStringList{"CREATE ROLE \"R\"", "NOT IDENTIFIED;"};
    QTest::newRow("new, password") << role("Password", "pw") << none << false
                                   << QStringList{"CREATE ROLE \"R\"", "IDENTIFIED BY \"pw\";"};
    // An empty password is still a password: the clause is written with an empty quoted string and
    // the role is not turned into an unidentified one.
    QTest::newRow("new, empty password") << role("Password", "") << none << false
                                         << QStringList{"CREATE ROLE \"R\"", "IDENTIFIED BY \"\";"};
    // A password is written as a quoted identifier, so a double quote in it is doubled like one in
    // a name.
    QTest::newRow("double quote in the password")
        << role("Password", "a\"b") << none << false
        << QStringList{"CREATE ROLE \"R\"", "IDENTIFIED BY \"a\"\"b\";"};
    // The mask is a fixed run of eight asterisks without quotes. The password here has six
    // characters, so the preview does not give away its length either.
    QTest::newRow("preview masks the password")
        << role("Password", "s3cret") << none << true
        << QStringList{"CREATE ROLE \"R\"", "IDENTIFIED BY ********;"};
    // Leaving password authentication needs no password; the changed authentication alone gives
    // the clause.
    QTest::newRow("password to global")
        << role("Global") << loaded << false
        << QStringList{"ALTER ROLE \"R\"", "IDENTIFIED GLOBALLY;"};
    QTest::newRow("untouched placeholder") << loaded << loaded << false << QStringList{};
    QTest::newRow("external stays external") << role("External") << role("External") << false
                                             << QStringList{};
    QTest::newRow("new password") << role("Password", "new") << loaded << false
                                  << QStringList{"ALTER ROLE \"R\"", "IDENTIFIED BY \"new\";"};
    // Altering a package role without changing its authentication writes nothing, so the package,
    // which the definition doesn't hold, is not needed. Creating such a role is refused in
    // roleNeverTakesThePlaceholder.
    QTest::newRow("package kept") << role("Package") << role("Package") << false << QStringList{};

    TOracleRoleInfo granted = loaded;
    granted.SystemPrivileges = systemPrivileges({"ALTER SESSION", "CREATE TABLE"}, true);
    // Privileges with the same admin option share one GRANT, joined by commas in their given
    // order.
    QTest::newRow("privileges only: no ALTER line, no empty line")
        << granted << loaded << false
        << QStringList{"GRANT ALTER SESSION,CREATE TABLE TO \"R\" WITH ADMIN OPTION;"};
    // The admin option is not named when revoking.
    QTest::newRow("privileges revoked") << loaded << granted << false
                                        << QStringList{"REVOKE ALTER SESSION,CREATE TABLE FROM \"R\";"};
    TOracleRoleInfo created = role("Not Identified");
    created.SystemPrivileges = systemPrivileges({"CREATE SESSION"}, false);
    QTest::newRow("create with a privilege")
        << created << none << false
        << QStringList{"CREATE ROLE \"R\"", "NOT IDENTIFIED;", "",
                       "GRANT CREATE SESSION TO \"R\";"};
}

void TestOracleDesigners::roleSQL()
{
    QFETCH(TOracleRoleInfo, edited);
    QFETCH(TOracleRoleInfo, loaded);
    QFETCH(bool, masked);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateOracleRoleSQL(edited, loaded, masked), expected);
}

// The placeholder stands for a password nobody can read back: a copy never gets it, nor a role
// enabled by a package it does not name.
void TestOracleDesigners::roleNeverTakesThePlaceholder()
{
    // The third way out would be a role whose real password is the placeholder text, so the
    // generator throws when the script is meant to be run.
    QVERIFY_THROWS_EXCEPTION(
        Exception, GenerateOracleRoleCreateSQL(role("Password", OraclePasswordPlaceholder)));
    QVERIFY_THROWS_EXCEPTION(Exception, GenerateOracleRoleCreateSQL(role("Package")));
    // With masking on, the same definition gives a script: the preview writes asterisks whatever
    // the password is, so it can show a role whose password isn't known.
    QCOMPARE(GenerateOracleRoleCreateSQL(role("Password", OraclePasswordPlaceholder), true),
             (QStringList{"CREATE ROLE \"R\"", "IDENTIFIED BY ********;"}));
}

// Opened from its node, the role shows the placeholder; an untouched save runs nothing, a copy
// with the placeholder and a mismatched confirmation are refused before any statement, and a
// typed password is saved.
void TestOracleDesigners::rolePage()
{
    answerTree();
    answerRole();
    DialogAnswers answers;
    OpenedPage page = openFromNode({"Security", "Roles"}, "CONNECT");
    auto *frame = qobject_cast<TOracleDesignRoleFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(tabCaptions(frame->PageControl), (QStringList{"General", "Security", "SQL Preview"}));
    QCOMPARE(answers.Errors(), QStringList());
    const QStringList ran = ScriptedDriver::statements();
    // Only looks for these three, as the log also has the statements of the tree. They are the
    // role, its system privileges and the full list of privileges to choose from.
    for (const QString &statement :
         {QStringLiteral("SELECT * FROM SYS.DBA_ROLES WHERE ROLE='CONNECT'"),
          QStringLiteral("SELECT * FROM SYS.DBA_SYS_PRIVS WHERE GRANTEE='CONNECT'"),
          QStringLiteral("SELECT NAME FROM SYSTEM_PRIVILEGE_MAP\nORDER BY NAME")})
        QVERIFY2(ran.contains(statement), qPrintable(statement));
    QCOMPARE(frame->RoleNameEdit->text(), "CONNECT");
    // The name can't be edited on an existing role; a new name goes through saving a copy.
    QVERIFY(!frame->RoleNameEdit->isEnabled());
    QCOMPARE(frame->PasswordEdit->text(), OraclePasswordPlaceholder);
    QCOMPARE(frame->ConfirmPasswordEdit->text(), OraclePasswordPlaceholder);
    QStringList granted;
    // The grid also returns privileges that are not granted, so they are filtered out. The suffix
    // makes an admin option that was set by mistake show up in the comparison.
    for (const TPrivilegeInfo &privilege : frame->RolePrivilegesFrame->GetGridPrivileges())
        if (privilege.Granted)
            granted << privilege.Name + (privilege.WithGrantOption ? " admin" : "");
    QCOMPARE(granted, QStringList{"CREATE SESSION"});
    QVERIFY(!frame->GetModified());

    ScriptedDriver::clearLog();
    // Queued beforehand, because saving a copy asks for the new name in a dialog and this is the
    // answer it gets.
    answers.Names.enqueue(QStringLiteral("CONNECT_COPY"));
    // The copy would be a CREATE ROLE with the placeholder as its password, which the generator
    // refuses to write.
    QVERIFY(!frame->SaveObject(false, true));
    QCOMPARE(ScriptedDriver::statements(), QStringList());
    QCOMPARE(answers.Errors().size(), 1);

    frame->PasswordEdit->setText(QStringLiteral("typed"));
    frame->ConfirmPasswordEdit->setText(QStringLiteral("typo"));
    QVERIFY(!frame->SaveBtnClick());
    // The log was last cleared before the copy, so it being empty covers both refused saves.
    QCOMPARE(ScriptedDriver::statements(), QStringList());
    QCOMPARE(answers.Errors().last(), "Confirm password does not match!");
    // Nor can the tab be left.
    frame->PageControl->setCurrentWidget(frame->SQLPreviewTab);
    // The preview would otherwise show a script for a password that has not been confirmed. The
    // page goes back to the tab with the two fields.
    QCOMPARE(frame->PageControl->currentWidget(), frame->GeneralTab);

    frame->ConfirmPasswordEdit->setText(QStringLiteral("typed"));
    QVERIFY(frame->SaveBtnClick());
    // first() is enough to single out the save, since nothing has run since the log was cleared;
    // the statements of the reload come after it.
    QCOMPARE(ScriptedDriver::statements().first(), "ALTER ROLE \"CONNECT\"\nIDENTIFIED BY \"typed\"");
    QVERIFY(!frame->GetModified());
    // After saving, the typed password gives way to the placeholder. It doesn't stay in the page,
    // and a further save writes no password clause.
    QCOMPARE(frame->PasswordEdit->text(), OraclePasswordPlaceholder);
}

// Neither the preview nor the error of a refused save shows the typed password, also when the
// server's message quotes the statement.
void TestOracleDesigners::rolePasswordStaysHidden()
{
    answerTree();
    answerRole();
    DialogAnswers answers;
    OpenedPage page = openFromNode({"Security", "Roles"}, "CONNECT");
    auto *frame = qobject_cast<TOracleDesignRoleFrame *>(page.Frame);
    QVERIFY(frame);
    // Holds both kinds of quote on purpose. The double quote makes the form in the statement,
    // where it is doubled, differ from the typed one, and each has to be hidden.
    frame->PasswordEdit->setText(QStringLiteral("Sw0rd'fish\""));
    frame->ConfirmPasswordEdit->setText(QStringLiteral("Sw0rd'fish\""));
    frame->PageControl->setCurrentWidget(frame->SQLPreviewTab);
    const QString preview = frame->PreviewFrame->SynEdit->text();
    QVERIFY2(preview.contains("IDENTIFIED BY ********"), qPrintable(preview));
    QVERIFY(!preview.contains("Sw0rd"));

    // The message repeats the password in both forms, first quoted with the double quote doubled,
    // then as typed. Replacing only one of them would leave the other readable.
    ScriptedDriver::onMatch(QStringLiteral("^ALTER ROLE"),
                            ScriptedReply::error(QStringLiteral("ORA-00922: near IDENTIFIED BY "
                                                                "\"Sw0rd'fish\"\"\" "
                                                                "and Sw0rd'fish\""),
                                                 922));
    QVERIFY(!frame->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY2(!answers.Errors().first().contains("Sw0rd"), qPrintable(answers.Errors().first()));
    // Only the password is taken out; the server's error number still reaches the user.
    QVERIFY(answers.Errors().first().contains("ORA-00922"));
    QVERIFY(frame->GetModified());
    // Hiding it in the message does not touch the field, so the user can try again without
    // retyping.
    QCOMPARE(frame->PasswordEdit->text(), "Sw0rd'fish\"");
}

void TestOracleDesigners::userSQL_data()
{
    QTest::addColumn<TOracleUserInfo>("edited");
    QTest::addColumn<TOracleUserInfo>("loaded");
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QStringList>("expected");
    const TOracleUserInfo loaded = user();
    const QString alter = QStringLiteral("ALTER USER \"U\"");

    // The loaded definition has the placeholder and so has the edited one; equal passwords give no
    // IDENTIFIED clause.
    QTest::newRow("unchanged: the placeholder sets no password")
        << loaded << loaded << false << QStringList{};
    TOracleUserInfo edited = loaded;
    edited.Profile = QStringLiteral("APP");
    QTest::newRow("profile only") << edited << loaded << false
                                  << QStringList{alter, "PROFILE \"APP\";"};
    edited = loaded;
    edited.Quotas[0].QuotaSize = QStringLiteral("10m");
    // One changed size writes the whole list again, not just the changed entry. The typed unit is
    // put in upper case: 10m becomes 10M.
    QTest::newRow("one quota changed: every quota again")
        << edited << loaded << false
        << QStringList{alter, "QUOTA 10M ON \"USERS\"", "QUOTA UNLIMITED ON \"TOOLS\";"};
    edited = loaded;
    edited.Quotas.removeFirst();
    // Oracle has no clause to remove a quota, so an entry that is gone from the list is set to 0.
    // These come after the quotas that are kept.
    QTest::newRow("a quota removed is revoked")
        << edited << loaded << false
        << QStringList{alter, "QUOTA UNLIMITED ON \"TOOLS\"", "QUOTA 0 ON \"USERS\";"};
    // Works on the definition of the row above, which had already lost USERS. The two revoking
    // clauses follow the order of the loaded list.
    edited.Quotas.clear();
    QTest::newRow("every quota removed")
        << edited << loaded << false
        << QStringList{alter, "QUOTA 0 ON \"USERS\"", "QUOTA 0 ON \"TOOLS\";"};
    edited = loaded;
    edited.Quotas[1].QuotaSize = QStringLiteral("uNlImItEd");
    // Written in upper case whatever the spelling. The different spelling still counts as a change
    // against the loaded "Unlimited", so both quotas are written.
    QTest::newRow("unlimited in any case, same quotas otherwise")
        << edited << loaded << false
        << QStringList{alter, "QUOTA 1048576 ON \"USERS\"", "QUOTA UNLIMITED ON \"TOOLS\";"};
    edited = loaded;
    edited.Authentication = QStringLiteral("External");
    edited.Password.clear();
    QTest::newRow("external without a name")
        << edited << loaded << false << QStringList{alter, "IDENTIFIED EXTERNALLY;"};
    // Goes on from the external row, so the password is empty here too. The directory name is a
    // string literal in single quotes, so its single quote is doubled, unlike the double quotes of
    // names and passwords.
    edited.Authentication = QStringLiteral("Global");
    edited.ExternalName = QStringLiteral("cn=o'neil,o=x");
    QTest::newRow("global with a directory name")
        << edited << loaded << false
        << QStringList{alter, "IDENTIFIED GLOBALLY AS 'cn=o''neil,o=x';"};
    QTest::newRow("new password with a double quote")
        << user("a\"b") << loaded << false << QStringList{alter, "IDENTIFIED BY \"a\"\"b\";"};
    // Masked as for a role: fixed asterisks instead of the quoted password.
    QTest::newRow("the preview masks the password")
        << user("s3cret") << loaded << true << QStringList{alter, "IDENTIFIED BY ********;"};
    edited = loaded;
    edited.ExpirePassword = true;
    edited.LockAccount = true;
    QTest::newRow("expire and lock") << edited << loaded << false
                                     << QStringList{alter, "PASSWORD EXPIRE", "ACCOUNT LOCK;"};
    // Oracle has no clause that takes an expiry back; setting a new password does it. The edited
    // user isn't marked as expired, so only the password is written. Without a new password the
    // same change is refused in userRefuses.
    TOracleUserInfo expired = loaded;
    expired.ExpirePassword = true;
    edited = user("renewed");
    QTest::newRow("expiry cleared by a new password")
        << edited << expired << false << QStringList{alter, "IDENTIFIED BY \"renewed\";"};
    edited = loaded;
    edited.SystemPrivileges = systemPrivileges({"ALTER SESSION", "CREATE TABLE"}, true);
    QTest::newRow("two privileges with admin option")
        << edited << loaded << false
        << QStringList{"GRANT ALTER SESSION,CREATE TABLE TO \"U\" WITH ADMIN OPTION;"};

    // A full new user, to pin down the order of the clauses: identification with the expiry right
    // behind it, tablespaces, quotas, profile. The semicolon goes to the last clause, and the
    // grants follow as a statement of their own.
    TOracleUserInfo created = user("pw");
    created.ExpirePassword = true;
    created.SystemPrivileges = systemPrivileges({"CREATE SESSION"}, false);
    QTest::newRow("create")
        << created << TOracleUserInfo() << false
        << QStringList{"CREATE USER \"U\"",
                       "IDENTIFIED BY \"pw\"",
                       "PASSWORD EXPIRE",
                       "DEFAULT TABLESPACE \"USERS\"",
                       "TEMPORARY TABLESPACE \"TEMP\"",
                       "QUOTA 1048576 ON \"USERS\"",
                       "QUOTA UNLIMITED ON \"TOOLS\"",
                       "PROFILE \"DEFAULT\";",
                       "",
                       "GRANT CREATE SESSION TO \"U\";"};
}

void TestOracleDesigners::userSQL()
{
    QFETCH(TOracleUserInfo, edited);
    QFETCH(TOracleUserInfo, loaded);
    QFETCH(bool, masked);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateOracleUserSQL(edited, loaded, masked), expected);
}

void TestOracleDesigners::userRefuses_data()
{
    QTest::addColumn<TOracleUserInfo>("edited");
    QTest::addColumn<TOracleUserInfo>("loaded");
    const TOracleUserInfo loaded = user();
    // Replaces the USERS quota and leaves everything else as loaded, so the quota is the only
    // thing the generator can object to.
    const auto quota = [&](const QString &Tablespace, const QString &Size) {
        TOracleUserInfo info = loaded;
        info.Quotas[0] = {Tablespace, Size};
        return info;
    };
    // Sizes are written without quotes, so their form is checked strictly. What passes in the
    // other tables is digits, digits with a unit letter as in 10m, and "unlimited" in any case.
    QTest::newRow("size with a blank") << quota("USERS", "10 MB") << loaded;
    QTest::newRow("size with an exponent") << quota("USERS", "1e3") << loaded;
    QTest::newRow("negative size") << quota("USERS", "-5") << loaded;
    // Begins like a proper size, so the check must cover the whole text.
    QTest::newRow("size with a statement") << quota("USERS", "1M ON X; DROP USER HR") << loaded;
    // An empty size is not read as 0, which would revoke the quota, nor as unlimited.
    QTest::newRow("empty size") << quota("USERS", "") << loaded;
    QTest::newRow("no tablespace") << quota("", "1M") << loaded;
    // An empty loaded definition makes this a CREATE USER, and there the placeholder would become
    // the actual password.
    QTest::newRow("copy with the placeholder") << loaded << TOracleUserInfo();
    // PasswordByValue marks a password that came from the catalogue in its stored form. Written
    // after IDENTIFIED BY it would be taken as a password in clear, and nobody could log in with
    // the old one.
    TOracleUserInfo byValue = user(QStringLiteral("8F2A61C1A9B8"));
    byValue.PasswordByValue = true;
    QTest::newRow("copy with a stored password value") << byValue << TOracleUserInfo();
    // The server would stay expired while the page said otherwise, so the generator throws instead
    // of leaving the change out.
    TOracleUserInfo expired = loaded;
    expired.ExpirePassword = true;
    QTest::newRow("expiry cleared and nothing renews it") << loaded << expired;
}

// What cannot reach a statement throws before any statement is made.
void TestOracleDesigners::userRefuses()
{
    QFETCH(TOracleUserInfo, edited);
    QFETCH(TOracleUserInfo, loaded);
    // The generator is called without masking, as for a script that is going to run.
    QVERIFY_THROWS_EXCEPTION(Exception, GenerateOracleUserSQL(edited, loaded));
}

void TestOracleDesigners::userLoads()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol);
    answerUser();
    TOracleUserInfo info;
    QVERIFY(LoadOracleUserInfo(&conn, "HR", info));
    // Three statements in this order: the user, its quotas, its system privileges. Tablespaces,
    // profiles and the privilege map are scripted as well but belong to the page, so the loader
    // must not ask for them.
    QCOMPARE(ScriptedDriver::statements(),
             (QStringList{"SELECT USERNAME, PASSWORD,\nEXPIRY_DATE, DEFAULT_TABLESPACE, "
                          "TEMPORARY_TABLESPACE,\nPROFILE, LOCK_DATE,\nEXTERNAL_NAME\n"
                          "FROM SYS.DBA_USERS\nWHERE USERNAME='HR'",
                          "SELECT TABLESPACE_NAME,MAX_BYTES FROM SYS.DBA_TS_QUOTAS WHERE "
                          "USERNAME='HR'",
                          "SELECT * FROM SYS.DBA_SYS_PRIVS WHERE GRANTEE='HR'"}));
    QCOMPARE(info.Authentication, "Password");
    QCOMPARE(info.Password, "8F2A61C1A9B8");
    // The stored value is kept but marked, so that it isn't mistaken for a password someone typed.
    QVERIFY(info.PasswordByValue);
    QVERIFY(!info.ExpirePassword);
    QVERIFY(!info.LockAccount);
    QCOMPARE(info.Quotas.size(), 2);
    // The -1 of the reply, turned into the word that the generator and the grid use.
    QCOMPARE(info.Quotas[1].QuotaSize, "Unlimited");
    QCOMPARE(info.SystemPrivileges, systemPrivileges({"CREATE SESSION"}, true));

    // Nobody of that name: an empty definition identified by password.
    ScriptedDriver::reset();
    // The reset has taken away the scripted rows, so the query for the user finds none. The
    // connection is made again before it is used.
    ScriptedDialect::connect(conn, Protocol);
    // A user who isn't found is not an error: the loader returns true. The info still held HR, so
    // the empty name shows that it was cleared first.
    QVERIFY(LoadOracleUserInfo(&conn, "NOBODY", info));
    QCOMPARE(info.UserName, QString());
    QCOMPARE(info.Authentication, "Password");
}

// Opened from its node, the user shows the placeholder and its quotas; an untouched save runs
// nothing, a copy with the placeholder, a mismatched confirmation and a cleared expiry are
// refused before any statement, and a removed quota is revoked.
void TestOracleDesigners::userPage()
{
    answerTree();
    answerUser();
    DialogAnswers answers;
    OpenedPage page = openFromNode({"Security", "Users"}, "HR");
    auto *frame = qobject_cast<TOracleDesignUserFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(tabCaptions(frame->PageControl),
             (QStringList{"General", "Quotas", "Security", "SQL Preview"}));
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(!frame->UserNameEdit->isEnabled());
    // The catalogue gave a stored value, but the page shows the placeholder in its place.
    QCOMPARE(frame->PasswordEdit->text(), OraclePasswordPlaceholder);
    QCOMPARE(frame->DefaultTablespaceComboBox->currentText(), "USERS");
    QCOMPARE(frame->TmpTablespaceComboBox->currentText(), "TEMP");
    // One header row and the two quotas.
    QCOMPARE(frame->QuotasGrid->RowCount(), 3);
    // The column comes first, then the row: column 2 is the size, and row 2 is TOOLS, the second
    // quota below the header.
    QCOMPARE(frame->QuotasGrid->Cells(2, 2), "Unlimited");
    QVERIFY(!frame->GetModified());

    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveObject(false, false));
    QCOMPARE(ScriptedDriver::statements(), QStringList());

    answers.Names.enqueue(QStringLiteral("HR_COPY"));
    // Refused for the same reason as the copy of a role: the password isn't known, so the new user
    // could not be given it.
    QVERIFY(!frame->SaveObject(false, true));
    QCOMPARE(ScriptedDriver::statements(), QStringList());
    QCOMPARE(answers.Errors().size(), 1);

    frame->ExpirePasswordCheckBox->setChecked(true);
    // Read back expired.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.DBA_USERS"),
                            ScriptedReply::rows({"USERNAME", "PASSWORD", "EXPIRY_DATE",
                                                 "DEFAULT_TABLESPACE", "TEMPORARY_TABLESPACE",
                                                 "PROFILE", "LOCK_DATE", "EXTERNAL_NAME"})
                                .row({"HR", "8F2A61C1A9B8", "2026-12-14", "USERS", "TEMP",
                                      "DEFAULT", nullptr, nullptr}));
    // Saving reads the user back, so the reply with an expiry date had to be in place beforehand.
    // With the earlier reply the reload would have unticked the box.
    QVERIFY(frame->SaveBtnClick());
    // Nothing has run since the log was cleared above, so the first entry is the save's own
    // statement.
    QCOMPARE(ScriptedDriver::statements().first(), "ALTER USER \"HR\"\nPASSWORD EXPIRE");
    QVERIFY(frame->ExpirePasswordCheckBox->isChecked());
    QVERIFY(!frame->GetModified());
    ScriptedDriver::clearLog();
    frame->ExpirePasswordCheckBox->setChecked(false);
    // No new password was typed, so the expiry can't be taken back and the save stops before the
    // server is reached.
    QVERIFY(!frame->SaveBtnClick());
    QCOMPARE(ScriptedDriver::statements(), QStringList());
    QCOMPARE(answers.Errors().last(), UIStrings::OraExpiryCannotBeCleared());
    QVERIFY(frame->GetModified());
    // Ticked again to agree with the loaded state, so that the next save is about the quotas
    // alone.
    frame->ExpirePasswordCheckBox->setChecked(true);

    // Row 0 is the header, so this selects USERS.
    frame->QuotasGrid->SetRow(1);
    frame->DeleteQuotaBtnClick();
    // Deleting USERS has moved TOOLS up to row 1, which is why its size is now set there and not
    // in row 2.
    frame->QuotasGrid->SetCells(2, 1, QStringLiteral("5G"));
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveBtnClick());
    // The kept quota comes first with its new size, then the deleted one is set to 0, all in one
    // ALTER.
    QCOMPARE(ScriptedDriver::statements().first(),
             "ALTER USER \"HR\"\nQUOTA 5G ON \"TOOLS\"\nQUOTA 0 ON \"USERS\"");
    // The two are the refused copy and the uncleared expiry; the saves in between gave none.
    QCOMPARE(answers.Errors().size(), 2);

    // A refused statement keeps the edits.
    frame->ProfileComboBox->setCurrentText(QStringLiteral("APP"));
    ScriptedDriver::onMatch(QStringLiteral("^ALTER USER"),
                            ScriptedReply::error(QStringLiteral("ORA-02380: no such profile"),
                                                 2380));
    // The refusal is registered after the quota save, which needed the same kind of statement to
    // go through.
    QVERIFY(!frame->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 3);
    QVERIFY(answers.Errors().last().contains("ORA-02380"));
    QVERIFY(frame->GetModified());
    QCOMPARE(frame->ProfileComboBox->currentText(), "APP");
}

// Explain clears the plan table, explains the editor's query and reads the plan in tree order;
// the definition is never run.
void TestOracleDesigners::viewExplainsIntoTheResultArea()
{
    answerTree();
    answerView();
    DialogAnswers answers;
    OpenedPage page = openFromNode(QStringLiteral("Views"), QStringLiteral("EMP'S"));
    auto *frame = qobject_cast<TOracleDesignViewFrame *>(page.Frame);
    QVERIFY(frame);
    // The text is set but not saved, so what is explained below must come from the editor. The
    // blank lines before it do not reach the statement.
    frame->DefinitionFrame->SynEdit->setText("\n\nSELECT a FROM emp");
    ScriptedDriver::clearLog();
    frame->ExplainBtnClick();
    // The query runs in the background. The macro keeps the event loop going until the pane is
    // done, or fails after 15 seconds; reading the log earlier could catch it half filled.
    QTRY_VERIFY_WITH_TIMEOUT(!frame->DataPane->Running(), 15000);
    // The run first sets the page's schema.
    const auto runStatements = [] {
        // Leaves the schema switch out so that the comparisons below are about the statements of
        // the action itself.
        QStringList ran = ScriptedDriver::statements();
        ran.removeIf([](const QString &Statement) {
            return Statement == "ALTER SESSION SET CURRENT_SCHEMA=\"SCOTT\"";
        });
        return ran;
    };
    const QStringList ran = runStatements();
    // Checked before the entries are used by index, and prints the log when the count is off.
    QVERIFY2(ran.size() == 3, qPrintable(ran.join("\n--\n")));
    // Comes first so that rows of an earlier plan do not mix with the new one.
    QCOMPARE(ran[0], "DELETE PLAN_TABLE");
    QCOMPARE(ran[1], "EXPLAIN PLAN FOR SELECT a FROM emp");
    // Only the two ends of the query are checked. It walks from the row with ID 0 down through
    // PARENT_ID and pads each operation by its depth: LEVEL 1 by 0 blanks, LEVEL 2 by 1, so the
    // indentation shows the tree.
    QVERIFY2(ran[2].startsWith("SELECT LPAD(' ', LEVEL-1) || OPERATION") &&
                 ran[2].endsWith("START WITH ID = 0 CONNECT BY PRIOR ID=PARENT_ID"),
             qPrintable(ran[2]));
    // The plan appears in the pane of the definition tab, so the page does not switch away from
    // the editor.
    QCOMPARE(frame->PageControl->currentWidget(), frame->DefinitionTab);
    QCOMPARE(answers.Errors(), QStringList());

    ScriptedDriver::clearLog();
    frame->PreviewBtnClick();
    QTRY_VERIFY_WITH_TIMEOUT(!frame->DataPane->Running(), 15000);
    // By contrast the preview runs the query itself, once and without touching the plan table.
    QCOMPARE(runStatements(), QStringList{"SELECT a FROM emp"});
}

// Makes a main function with an application object, which the widgets need, and runs the slots.
// The moc file is included after it because a class with Q_OBJECT that is declared in a source
// file needs its meta-object code there.
QTEST_MAIN(TestOracleDesigners)
#include "tst_oracledesigners.moc"
