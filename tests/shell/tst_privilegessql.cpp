// GRANT and REVOKE statements from a loaded and an edited privilege set: a table of cases, and
// the statements run on PostgreSQL and MariaDB, whose catalogues must then hold exactly the
// edited grants.

#include "core/sqltext.h"
#include "platform/exception.h"
#include "shell/designer/privilegessql.h"
#include "support/liveconnection.h"

#include <QtTest>

using TestSupport::queryRows;
using TestSupport::uniqueName;

namespace
{

// "alice=SELECT,INSERT+|bob=UPDATE-": grantees split by "|", privileges by ","; "+" marks the
// grant option, "-" an entry that is not granted.
TUsersPrivilegesInfo Users(const QString &Spec)
{
    // Reads the short notation into a privilege set. "alice=SELECT,INSERT+" gives one user with
    // SELECT granted plainly and INSERT granted with the option. An empty Spec gives an empty set,
    // which the table below uses for "nothing loaded" or "nothing edited".
    TUsersPrivilegesInfo users;
    for (const QString &part : Spec.split(u'|', Qt::SkipEmptyParts)) {
        // The last "=" divides the part, so a grantee's name may hold one while a privilege may
        // not. A "|" cannot stand in a name here, because the split above has already cut there.
        const qsizetype eq = part.lastIndexOf(u'=');
        TUserPrivilegesInfo user;
        user.Name = part.left(eq);
        // The loop takes a copy of each name because the mark is chopped off it below.
        for (QString name : part.mid(eq + 1).split(u',', Qt::SkipEmptyParts)) {
            // Just the last character is looked at, so an entry carries one mark at most:
            // "DELETE-" becomes DELETE, not granted and without the option.
            const bool option = name.endsWith(u'+');
            const bool granted = !name.endsWith(u'-');
            if (option || !granted)
                name.chop(1);
            AddPrivilege(user.Privileges, name, granted, option, false);
        }
        users.append(user);
    }
    return users;
}

} // namespace

// Qt Test calls a slot's _data twin first and then the slot once for each row. The live slots run
// against real servers and drop what they create there; the others compare generated text or check
// for an exception, with no connection.
class TestPrivilegesSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void helpers();
    void statements_data();
    void statements();
    void keywordsMustBeWords_data();
    void keywordsMustBeWords();
    void liveGrants_data();
    void liveGrants();
    void liveRoutineGrant();
    void liveColumnGrant_data();
    void liveColumnGrant();

private:
    // Shared by the live tests, each of which hands it to the macro that sets up its connection.
    TestSupport::TempFolder m_folder;
};

void TestPrivilegesSQL::helpers()
{
    TPrivilegesInfo privileges;
    // An empty name must add no entry, even with all three flags set.
    AddPrivilege(privileges, QString(), true, true, true);
    QVERIFY(privileges.isEmpty());
    AddPrivilege(privileges, QStringLiteral("SELECT"), true, false, true);
    // Entered in lower case so that the lookup of "Insert" below shows that privilege names are
    // matched without regard to case.
    AddPrivilege(privileges, QStringLiteral("insert"), false, true, false);
    QCOMPARE(privileges.size(), 2);
    QVERIFY(privileges[0].Granted && !privileges[0].WithGrantOption &&
            privileges[0].WithHierarchyOption);
    QCOMPARE(FindPrivilege(QStringLiteral("Insert"), privileges), 1);
    QCOMPARE(FindPrivilege(QStringLiteral("DELETE"), privileges), -1);
    // Clearing resets the entries but keeps the list's length: both remain, and the second now
    // equals a default-constructed one.
    ClearPrivileges(privileges);
    QCOMPARE(privileges.size(), 2);
    QCOMPARE(privileges[1], TPrivilegeInfo());

    // Unlike privileges, grantees are matched by exact case: "alice" is found at index 1, past
    // "Alice", and "ALICE" is not found at all.
    const TUsersPrivilegesInfo users = Users(QStringLiteral("Alice=SELECT|alice=INSERT"));
    QCOMPARE(FindGrantee(QStringLiteral("alice"), users), 1);
    QCOMPARE(FindGrantee(QStringLiteral("ALICE"), users), -1);
}

void TestPrivilegesSQL::statements_data()
{
    // The values of each row below must follow this column order. The edited set comes before the
    // loaded one, as in the arguments of GeneratePrivilegesSQL; swapping them would turn grants
    // into revokes.
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QStringList>("templates");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QStringList>("expected");
    const int pg = DatabaseKind::PostgreSQL, my = DatabaseKind::MySQL, ora = DatabaseKind::Oracle;
    // Stands both for "no templates" and for "no statements expected".
    const QStringList none;

    // The privileges are listed in a different order in the two sets, so they have to be paired by
    // name and not by position.
    QTest::newRow("equal sets give nothing")
        << "public"
        << "t"
        << ""
        << "alice=SELECT,INSERT+|bob=UPDATE"
        << "alice=INSERT+,SELECT|bob=UPDATE" << none << pg << ";" << none;
    // Only what was really held is revoked: DELETE- was not granted and stays out. INSERT goes
    // without a word on its option, since revoking a privilege takes the option with it. Bob is
    // the same in both sets and gives nothing.
    QTest::newRow("a dropped grantee loses what it held")
        << "public"
        << "t"
        << ""
        << "bob=UPDATE"
        << "alice=SELECT,INSERT+,DELETE-|bob=UPDATE" << none << pg << ";"
        << QStringList{R"(REVOKE SELECT,INSERT ON "public"."t" FROM "alice";)"};
    // WITH GRANT OPTION applies to a whole statement, so SELECT and UPDATE+ cannot share one.
    QTest::newRow("a new grantee gets plain and optioned grants")
        << "public"
        << "t"
        << ""
        << "bob=SELECT,UPDATE+,DELETE-"
        << "" << none << pg << ";"
        << QStringList{R"(GRANT SELECT ON "public"."t" TO "bob";)",
                       R"(GRANT UPDATE ON "public"."t" TO "bob" WITH GRANT OPTION;)"};
    // A plain GRANT would leave an option already held in place, so the privilege has to be
    // revoked before it is granted again.
    QTest::newRow("an option dropped: revoke, then grant")
        << "public"
        << "t"
        << ""
        << "alice=SELECT"
        << "alice=SELECT+" << none << pg << ";"
        << QStringList{R"(REVOKE SELECT ON "public"."t" FROM "alice";)",
                       R"(GRANT SELECT ON "public"."t" TO "alice";)"};
    // A change of the option takes the same two steps in this direction. The empty schema also
    // shows that the table is then named without a qualifier.
    QTest::newRow("an option added: revoke, then grant with it")
        << ""
        << "t"
        << ""
        << "alice=SELECT+"
        << "alice=SELECT" << none << pg << ";"
        << QStringList{R"(REVOKE SELECT ON "t" FROM "alice";)",
                       R"(GRANT SELECT ON "t" TO "alice" WITH GRANT OPTION;)"};
    // An edited entry marked as not granted counts as taken away. SELECT is unchanged and appears
    // in no statement.
    QTest::newRow("one privilege taken away, one ungranted")
        << "public"
        << "t"
        << ""
        << "alice=SELECT,INSERT-"
        << "alice=SELECT,INSERT" << none << pg << ";"
        << QStringList{R"(REVOKE INSERT ON "public"."t" FROM "alice";)"};
    QTest::newRow("an ungranted loaded entry is never revoked")
        << "public"
        << "t"
        << ""
        << ""
        << "alice=SELECT-" << none << pg << ";" << none;
    // The column is repeated after each privilege, because in SQL a column list belongs to the
    // single privilege and not to the statement.
    QTest::newRow("column privileges")
        << "public"
        << "t"
        << "NAME"
        << "alice=SELECT,UPDATE"
        << "" << none << pg << ";"
        << QStringList{R"(GRANT SELECT("NAME"),UPDATE("NAME") ON "public"."t" TO "alice";)"};
    // With "!!" the delimiter is a list element of its own between two statements, and none
    // follows the last; with ";" it is appended to each statement. Alice's revoke comes before
    // bob's grant. The empty second template is not needed, as no privilege here has the option.
    QTest::newRow("delimiter !! separates statements")
        << "public"
        << "f(integer)"
        << ""
        << "bob=EXECUTE"
        << "alice=EXECUTE"
        << QStringList{"GRANT %privs ON FUNCTION %objname TO %user", "",
                       "REVOKE %privs ON FUNCTION %objname FROM %user"}
        << pg << "!!"
        << QStringList{R"(REVOKE EXECUTE ON FUNCTION "public"."f"(integer) FROM "alice")", "!!",
                       R"(GRANT EXECUTE ON FUNCTION "public"."f"(integer) TO "bob")"};
    // The blanks around the name are dropped, and the bracket inside the quoted type name must not
    // be counted when the end of the argument list is sought.
    QTest::newRow("a routine keeps the catalogue's argument list")
        << "public"
        << " sum2 (integer, \"my(type\")"
        << ""
        << "alice=EXECUTE"
        << "" << QStringList{"GRANT %privs ON FUNCTION %objname TO %user"} << pg << ";"
        << QStringList{
               R"(GRANT EXECUTE ON FUNCTION "public"."sum2"(integer, "my(type") TO "alice";)"};
    // The text ends in ")" but its first bracket closes earlier, after "a", so it is no argument
    // list and the whole text is quoted as one name. The raw string needs the delimiter x because
    // the expected text itself contains a bracket followed by a double quote.
    QTest::newRow("a list that could end the statement is part of the name")
        << "public"
        << "t(a); DROP TABLE x; --)"
        << ""
        << "alice=SELECT"
        << "" << none << pg << ";"
        << QStringList{R"x(GRANT SELECT ON "public"."t(a); DROP TABLE x; --)" TO "alice";)x"};
    // The markers must be filled in without reading the inserted text again: replacing one after
    // another would find %privs in the table's name or %objname in the grantee's. The double quote
    // in the grantee's name is doubled, the single one is left alone.
    QTest::newRow("markers in names stay as they are")
        << "%user"
        << "%privs"
        << ""
        << "o'brien\"%objname=SELECT"
        << "" << none << pg << ";"
        << QStringList{R"(GRANT SELECT ON "%user"."%privs" TO "o'brien""%objname";)"};
    // User and host are quoted separately on either side of the "@". Inside single quotes it is
    // the single quote that gets doubled, while the double quote stays.
    QTest::newRow("mysql account with markers and quotes")
        << "shop"
        << "t"
        << ""
        << "o'brien\"%objname@localhost=SELECT"
        << "" << none << my << ";"
        << QStringList{R"(GRANT SELECT ON `shop`.`t` TO 'o''brien"%objname'@'localhost';)"};
    // The "*" must stay outside the backticks, or it would name a table called "*".
    QTest::newRow("mysql every table of a database")
        << "shop"
        << "*"
        << ""
        << "ann@%=SELECT"
        << "" << none << my << ";" << QStringList{"GRANT SELECT ON `shop`.* TO 'ann'@'%';"};
    // The option belongs to the object, so taking it from SELECT takes it from INSERT too. INSERT,
    // equal in both sets, therefore has to be granted again with the option, after the plain
    // SELECT.
    QTest::newRow("mysql takes the object's grant option away and gives it back")
        << "shop"
        << "t"
        << ""
        << "ann@%=SELECT,INSERT+"
        << "ann@%=SELECT+,INSERT+" << none << my << ";"
        << QStringList{"REVOKE SELECT,GRANT OPTION ON `shop`.`t` FROM 'ann'@'%';",
                       "GRANT SELECT ON `shop`.`t` TO 'ann'@'%';",
                       "GRANT INSERT ON `shop`.`t` TO 'ann'@'%' WITH GRANT OPTION;"};
    // Quoted, the name would mean an ordinary role. The test writes it in lower case here and in
    // capitals in liveGrants.
    QTest::newRow("everyone is the keyword PUBLIC")
        << "public"
        << "t"
        << ""
        << "public=SELECT"
        << "" << none << pg << ";" << QStringList{R"(GRANT SELECT ON "public"."t" TO PUBLIC;)"};
    // The templates have no %objname, so the empty schema and object leave no trace. Privileges of
    // several words pass as one entry, split only at the commas.
    QTest::newRow("system privileges with their own templates")
        << ""
        << ""
        << ""
        << "SCOTT=CREATE SESSION,CREATE ANY TABLE+"
        << "SCOTT=DROP ANY TABLE"
        << QStringList{"GRANT %privs TO %user", "GRANT %privs TO %user WITH ADMIN OPTION",
                       "REVOKE %privs FROM %user"}
        << ora << ";"
        << QStringList{R"(REVOKE DROP ANY TABLE FROM "SCOTT";)",
                       R"(GRANT CREATE SESSION TO "SCOTT";)",
                       R"(GRANT CREATE ANY TABLE TO "SCOTT" WITH ADMIN OPTION;)"};
}

void TestPrivilegesSQL::statements()
{
    QFETCH(QString, schema);
    QFETCH(QString, object);
    QFETCH(QString, column);
    QFETCH(QString, edited);
    QFETCH(QString, loaded);
    QFETCH(QStringList, templates);
    QFETCH(int, kind);
    QFETCH(QString, delimiter);
    QFETCH(QStringList, expected);
    // Rows may give fewer than three templates; the rest become empty strings, so the indexes
    // below are valid. With an empty template the generator uses its own GRANT or REVOKE form, as
    // the rows without templates show.
    while (templates.size() < 3)
        templates << QString();
    // The whole list is compared, so the order and the number of statements count as well as their
    // text.
    QCOMPARE(GeneratePrivilegesSQL(schema, object, column, Users(edited), Users(loaded),
                                   templates[0], templates[1], templates[2], kind, delimiter),
             expected);
}

void TestPrivilegesSQL::keywordsMustBeWords_data()
{
    // A privilege is put into the statement unquoted, so its form is what has to be checked: words
    // of letters, digits and underscores with a single blank between them.
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<bool>("valid");
    QTest::newRow("word") << "SELECT" << true;
    QTest::newRow("words") << "ALTER ROUTINE" << true;
    QTest::newRow("underscore and digit") << "PRIV_2" << true;
    QTest::newRow("statement end") << "SELECT; DROP TABLE t" << false;
    QTest::newRow("comment") << "SELECT--" << false;
    QTest::newRow("quote") << "SELECT'" << false;
    QTest::newRow("double blank") << "ALTER  ROUTINE" << false;
    QTest::newRow("leading blank") << " SELECT" << false;
}

void TestPrivilegesSQL::keywordsMustBeWords()
{
    QFETCH(QString, keyword);
    QFETCH(bool, valid);
    TUsersPrivilegesInfo users(1);
    users[0].Name = QStringLiteral("alice");
    // Stands outside the try block, so an exception counted below can only come from
    // GeneratePrivilegesSQL.
    AddPrivilege(users[0].Privileges, keyword, true, false, false);
    bool raised = false;
    try {
        GeneratePrivilegesSQL({}, QStringLiteral("t"), {}, users, {}, {}, {}, {},
                              DatabaseKind::PostgreSQL, QStringLiteral(";"));
    } catch (const Exception &) {
        raised = true;
    }
    // Checks both directions: a bad keyword must raise, and a good one must not.
    QCOMPARE(raised, !valid);
}

void TestPrivilegesSQL::liveGrants_data()
{
    // The MariaDB row uses the kind "mysql", which the tests compare against to choose their SQL.
    // liveColumnGrant_data reuses these rows.
    QTest::addColumn<QString>("kind");
    QTest::newRow("postgresql") << "postgresql";
    QTest::newRow("mariadb") << "mysql";
}

// Steps of edited sets, each run against the one before; after each the catalogue holds
// exactly the step's grants. MySQL keeps one grant option per object and grantee, so the
// steps keep a grantee's option the same on all its privileges there.
void TestPrivilegesSQL::liveGrants()
{
    QFETCH(QString, kind);
    QUORNELL_REQUIRE_CONNECTION(conn, kind, m_folder);
    const bool mySQL = kind == u"mysql";
    const TDatabaseKind dbKind = conn->DatabaseKind();
    // On MySQL the table goes into the connection's own database, so the cleanup may drop only the
    // table. On PostgreSQL the test has a schema of its own, which is dropped whole.
    const QString schema = mySQL ? conn->Database() : uniqueName(QStringLiteral("qps"));
    const QString table = uniqueName(QStringLiteral("qpt"));
    // Grantees: a plain one and one whose name holds a quote, a double quote and a marker.
    const QString token = uniqueName(QStringLiteral("q"));
    // Both names begin with the same token, by which held() recognises them however the catalogue
    // quotes them.
    const QString alice = token + QStringLiteral("_alice");
    const QString weird = token + QStringLiteral("_o'brien\"%objname");
    const QString aliceGrantee = mySQL ? alice + QStringLiteral("@localhost") : alice;
    const QString weirdGrantee = mySQL ? weird + QStringLiteral("@localhost") : weird;
    // Gives the quoted form for the CREATE and DROP statements written here, while
    // GeneratePrivilegesSQL is handed the unquoted grantee and does its own quoting.
    auto account = [&](const QString &Name) {
        return mySQL ? QuoteUserHost(Name + QStringLiteral("@localhost")) : QuoteName(Name, dbKind);
    };
    // Set up before anything is created, so it also runs when a statement throws or a QCOMPARE
    // returns early. The table goes before the grantees because PostgreSQL refuses to drop a role
    // that still holds privileges on an object.
    auto cleanup = qScopeGuard([&] {
        if (mySQL) {
            TestSupport::execQuietly(*conn, QStringLiteral("DROP TABLE ") +
                                                QuoteQualifiedName({schema, table}, dbKind));
        } else {
            TestSupport::execQuietly(
                *conn, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(QuoteName(schema, dbKind)));
        }
        for (const QString &name : {alice, weird})
            TestSupport::execQuietly(
                *conn, (mySQL ? QStringLiteral("DROP USER ") : QStringLiteral("DROP ROLE ")) +
                           account(name));
    });
    if (!mySQL)
        conn->ExecuteSQL(QStringLiteral("CREATE SCHEMA ") + QuoteName(schema, dbKind));
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (id INTEGER, name VARCHAR(20))")
                         .arg(QuoteQualifiedName({schema, table}, dbKind)));
    for (const QString &name : {alice, weird})
        conn->ExecuteSQL((mySQL ? QStringLiteral("CREATE USER ") : QStringLiteral("CREATE ROLE ")) +
                         account(name));

    // What the catalogue holds on the table: "grantee:PRIVILEGE" with "+" for the option.
    auto held = [&] {
        QStringList rows;
        if (mySQL) {
            rows = queryRows(
                *conn, QStringLiteral("SELECT GRANTEE, PRIVILEGE_TYPE, IS_GRANTABLE FROM "
                                      "information_schema.TABLE_PRIVILEGES WHERE TABLE_SCHEMA = "
                                      "'%1' AND TABLE_NAME = '%2'")
                           .arg(EscapeSQLString(schema, dbKind), table));
        } else {
            // PUBLIC is grantee 0 and has no row in pg_roles, hence the LEFT JOIN and the
            // COALESCE. The owner is left out because its own rights appear in relacl once a grant
            // has been made. The table's name is quoted as an identifier and then escaped as a
            // string, since regclass parses it.
            rows = queryRows(
                *conn,
                QStringLiteral("SELECT COALESCE(r.rolname, 'public'), a.privilege_type, "
                               "CASE WHEN a.is_grantable THEN 'YES' ELSE 'NO' END FROM pg_class "
                               "c CROSS JOIN aclexplode(c.relacl) a LEFT JOIN pg_roles r ON "
                               "r.oid = a.grantee WHERE c.oid = '%1'::regclass AND a.grantee <> "
                               "c.relowner")
                    .arg(EscapeSQLString(QuoteQualifiedName({schema, table}, dbKind), dbKind)));
        }
        QStringList result;
        for (const QString &row : rows) {
            const QStringList f = row.split(u'|');
            // "_alice" is tested first, because the token is part of both names. Anything else,
            // such as "public", is kept as it is.
            const QString who = f[0].contains(QLatin1String("_alice")) ? QStringLiteral("alice")
                                : f[0].contains(token)                 ? QStringLiteral("weird")
                                                                       : f[0];
            result << who + u':' + f[1] +
                          (f[2] == QLatin1String("YES") ? QStringLiteral("+") : QString());
        }
        // The queries set no order, so the result is sorted; the expected lists below are written
        // in that sorted order.
        result.sort();
        return result;
    };

    // The first three fields hold privileges in the notation of Users() without the grantee; an
    // empty one leaves that grantee out of the edited set.
    struct Step {
        QString Alice;
        QString Weird;
        QString Public;
        QStringList Expected;
    };
    // The steps cover new grantees, an option added for weird's UPDATE, an option dropped from
    // alice's SELECT, a grantee removed and finally an empty set. PUBLIC is granted on PostgreSQL
    // only.
    const QList<Step> steps = {
        {"SELECT+,INSERT+", "UPDATE", mySQL ? "" : "SELECT",
         mySQL ? QStringList{"alice:INSERT+", "alice:SELECT+", "weird:UPDATE"}
               : QStringList{"alice:INSERT+", "alice:SELECT+", "public:SELECT", "weird:UPDATE"}},
        // INSERT goes; on MySQL that takes the object's option, which SELECT gets again.
        {"SELECT+", "UPDATE+,DELETE+", "", {"alice:SELECT+", "weird:DELETE+", "weird:UPDATE+"}},
        {"SELECT", "", "", {"alice:SELECT"}},
        {"", "", "", {}},
    };
    TUsersPrivilegesInfo loaded;
    for (const Step &step : steps) {
        TUsersPrivilegesInfo edited;
        auto addUser = [&](const QString &Name, const QString &Privileges) {
            // Leaving the grantee out, instead of adding it with an empty list, makes the
            // generator treat it as dropped and revoke what it held.
            if (Privileges.isEmpty())
                return;
            // The "x" only satisfies the notation; the real name is set afterwards and so is not
            // parsed.
            TUserPrivilegesInfo user = Users(QStringLiteral("x=") + Privileges).front();
            user.Name = Name;
            edited.append(user);
        };
        addUser(aliceGrantee, step.Alice);
        addUser(weirdGrantee, step.Weird);
        addUser(QStringLiteral("PUBLIC"), step.Public);
        const QStringList script = GeneratePrivilegesSQL(schema, table, {}, edited, loaded, {}, {},
                                                         {}, dbKind, QStringLiteral(";"));
        conn->ExecuteScript(script.join(u'\n'), QStringLiteral(";"));
        QCOMPARE(held(), step.Expected);
        // Holds only because the comparison above has just shown that the catalogue matches the
        // edited set.
        loaded = edited;
    }
}

// The catalogue's own form of a function's arguments names the function in the grant.
void TestPrivilegesSQL::liveRoutineGrant()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    const QString schema = uniqueName(QStringLiteral("qps"));
    const QString role = uniqueName(QStringLiteral("qpr"));
    auto cleanup = qScopeGuard([&] {
        TestSupport::execQuietly(*conn, QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(schema));
        TestSupport::execQuietly(*conn, QStringLiteral("DROP ROLE \"%1\"").arg(role));
    });
    conn->ExecuteSQL(QStringLiteral("CREATE SCHEMA \"%1\"").arg(schema));
    conn->ExecuteSQL(QStringLiteral("CREATE ROLE \"%1\"").arg(role));
    conn->ExecuteSQL(QStringLiteral("CREATE FUNCTION \"%1\".add2(a integer, b numeric(10,2)) "
                                    "RETURNS integer LANGUAGE sql AS 'SELECT 1'")
                         .arg(schema));
    // PostgreSQL grants EXECUTE on a new function to PUBLIC. Without this revoke the final check
    // would say "yes" even if the generated grant did nothing.
    conn->ExecuteSQL(QStringLiteral("REVOKE EXECUTE ON FUNCTION \"%1\".add2(integer, numeric) "
                                    "FROM PUBLIC")
                         .arg(schema));
    // The server returns argument names and types without the precision, so numeric(10,2) comes
    // back as "numeric". Should no row be found, value(0) gives an empty string and the comparison
    // below fails cleanly.
    const QString arguments =
        queryRows(*conn, QStringLiteral("SELECT pg_get_function_identity_arguments(p.oid) FROM "
                                        "pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                        "WHERE n.nspname = '%1' AND p.proname = 'add2'")
                             .arg(schema))
            .value(0);
    QCOMPARE(arguments, QStringLiteral("a integer, b numeric"));
    const QStringList script =
        GeneratePrivilegesSQL(schema, QStringLiteral("add2(") + arguments + u')', {},
                              Users(role + QStringLiteral("=EXECUTE")), {},
                              QStringLiteral("GRANT %privs ON FUNCTION %objname TO %user"), {},
                              QStringLiteral("REVOKE %privs ON FUNCTION %objname FROM %user"),
                              DatabaseKind::PostgreSQL, QStringLiteral(";"));
    conn->ExecuteScript(script.join(u'\n'), QStringLiteral(";"));
    // Asks for the effective privilege, naming the function by its types alone, so the check does
    // not depend on the argument list used in the grant.
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT CASE WHEN has_function_privilege('%1', "
                                             "'\"%2\".add2(integer, numeric)', 'EXECUTE') THEN "
                                             "'yes' ELSE 'no' END")
                                  .arg(role, schema)),
             QStringList{"yes"});
}

void TestPrivilegesSQL::liveColumnGrant_data()
{
    liveGrants_data();
}

void TestPrivilegesSQL::liveColumnGrant()
{
    QFETCH(QString, kind);
    QUORNELL_REQUIRE_CONNECTION(conn, kind, m_folder);
    const bool mySQL = kind == u"mysql";
    const TDatabaseKind dbKind = conn->DatabaseKind();
    const QString schema = mySQL ? conn->Database() : QStringLiteral("public");
    const QString table = uniqueName(QStringLiteral("qpc"));
    const QString user = uniqueName(QStringLiteral("qpu"));
    const QString grantee = mySQL ? user + QStringLiteral("@localhost") : user;
    const QString account =
        mySQL ? QuoteUserHost(grantee) : QuoteName(user, DatabaseKind::PostgreSQL);
    // The table is dropped first, as its column grants would keep PostgreSQL from dropping the
    // role.
    auto cleanup = qScopeGuard([&] {
        TestSupport::execQuietly(*conn, QStringLiteral("DROP TABLE ") +
                                            QuoteQualifiedName({schema, table}, dbKind));
        TestSupport::execQuietly(
            *conn, (mySQL ? QStringLiteral("DROP USER ") : QStringLiteral("DROP ROLE ")) + account);
    });
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (id INTEGER, name VARCHAR(20))")
                         .arg(QuoteQualifiedName({schema, table}, dbKind)));
    conn->ExecuteSQL((mySQL ? QStringLiteral("CREATE USER ") : QStringLiteral("CREATE ROLE ")) +
                     account);
    // Reads grants made on single columns. On PostgreSQL these are in attacl, apart from the
    // table's own relacl, so a grant on the whole table would not show up here and the test would
    // fail.
    auto columnGrants = [&] {
        QStringList rows =
            mySQL ? queryRows(*conn, QStringLiteral("SELECT COLUMN_NAME, PRIVILEGE_TYPE FROM "
                                                    "information_schema.COLUMN_PRIVILEGES WHERE "
                                                    "TABLE_SCHEMA = '%1' AND TABLE_NAME = '%2'")
                                         .arg(schema, table))
                  : queryRows(*conn, QStringLiteral("SELECT t.attname, a.privilege_type FROM "
                                                    "pg_attribute t CROSS JOIN "
                                                    "aclexplode(t.attacl) a WHERE t.attrelid = "
                                                    "'%1'::regclass")
                                         .arg(table));
        rows.sort();
        return rows;
    };
    const TUsersPrivilegesInfo edited = [&] {
        TUsersPrivilegesInfo users = Users(QStringLiteral("x=SELECT,UPDATE"));
        users[0].Name = grantee;
        return users;
    }();
    QStringList script = GeneratePrivilegesSQL(schema, table, QStringLiteral("name"), edited, {},
                                               {}, {}, {}, dbKind, QStringLiteral(";"));
    conn->ExecuteScript(script.join(u'\n'), QStringLiteral(";"));
    QCOMPARE(columnGrants(), (QStringList{"name|SELECT", "name|UPDATE"}));
    // The same set is now passed as the loaded one with nothing edited, so both column privileges
    // must be revoked and the catalogue left empty.
    script = GeneratePrivilegesSQL(schema, table, QStringLiteral("name"), {}, edited, {}, {}, {},
                                   dbKind, QStringLiteral(";"));
    conn->ExecuteScript(script.join(u'\n'), QStringLiteral(";"));
    QCOMPARE(columnGrants(), QStringList());
}

// Runs with a QCoreApplication and no display, so nothing in this test may create a widget.
QTEST_GUILESS_MAIN(TestPrivilegesSQL)
#include "tst_privilegessql.moc"
