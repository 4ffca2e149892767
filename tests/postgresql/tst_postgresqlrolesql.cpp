// The statements the PostgreSQL role designer saves with, and the catalogue queries of the
// servers before and after 9.5 (which dropped the catalogue-update right).

#include "dbms/postgresql/postgresqlrolesql.h"
#include "platform/exception.h"

#include <QtTest>

// Lets Qt Test store the type in a data column and fetch it again. It has to stand at global
// scope, before the first use in addColumn.
Q_DECLARE_METATYPE(TPostgreSQLRoleInfo)

namespace
{

// A role as the page holds it after loading. The password is the placeholder, so a copy with
// nothing typed compares equal and yields no PASSWORD clause. The rows below change one thing at a
// time against these values: limit 5, g1 with the admin option, g2 without it, and one setting.
TPostgreSQLRoleInfo LoadedRole()
{
    TPostgreSQLRoleInfo r;
    r.RoleName = "bob";
    r.Password = PostgreSQLPasswordPlaceholder;
    r.CanLogin = true;
    r.ConnectionLimit = 5;
    r.Inherit = true;
    r.CreateDatabase = true;
    r.HasValidUntil = true;
    r.ValidUntil = QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC);
    r.MemberOf = {{"g1", true, true}, {"g2", true, false}};
    r.Parameters = {{QString(), "work_mem", "8MB"}};
    r.Comment = "c";
    return r;
}

// The starting values of a new user. CREATEDB shows up in the expected statements while
// inheritance does not, since the server gives that by default.
TPostgreSQLRoleInfo NewUser(const QString &Name)
{
    TPostgreSQLRoleInfo r;
    r.RoleName = Name;
    r.CanLogin = true;
    r.Inherit = true;
    r.CreateDatabase = true;
    return r;
}

} // namespace

// Needs no server: the functions under test turn role data into text, and the tests compare that
// text.
class TestPostgreSQLRoleSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statements_data();
    void statements();
    void passwordNeverInThePreview();
    void settingNamesChecked_data();
    void settingNamesChecked();
    void catalogueQueryByVersion_data();
    void catalogueQueryByVersion();
};

// Each expected entry is one line of output, not one statement. A statement may span several
// entries and ends at the one with the semicolon, so order and line breaks count too. The variable
// e is reused: where it is not set back to loaded, a row builds on the edits of the row before.
void TestPostgreSQLRoleSQL::statements_data()
{
    QTest::addColumn<TPostgreSQLRoleInfo>("edited");
    QTest::addColumn<TPostgreSQLRoleInfo>("loaded");
    QTest::addColumn<QStringList>("expected");

    // An empty loaded role means that the role is new, so CREATE ROLE is expected. The quote in
    // the password is doubled, and without an expiry the role is valid until 'infinity'.
    TPostgreSQLRoleInfo alice = NewUser("alice");
    alice.Password = "s'ecret";
    QTest::newRow("new user with the defaults")
        << alice << TPostgreSQLRoleInfo()
        << QStringList{"CREATE ROLE \"alice\" LOGIN", "PASSWORD 's''ecret'", "CREATEDB",
                       "VALID UNTIL 'infinity';"};
    // Shows the order for a new role: create, comment, grants, settings. The double quote in the
    // name is doubled inside the identifier. The search path is split into its entries and each
    // becomes a literal, so "my ""s" turns into 'my "s'.
    TPostgreSQLRoleInfo group;
    group.RoleName = "we\"ird'g";
    group.Inherit = true;
    group.ConnectionLimit = 3;
    group.Comment = "it's";
    group.MemberOf = {{"a", true, true}};
    group.Parameters = {{QString(), "search_path", "public, \"my \"\"s\""}};
    QTest::newRow("new group with members, settings, comment")
        << group << TPostgreSQLRoleInfo()
        << QStringList{"CREATE ROLE \"we\"\"ird'g\" NOLOGIN",
                       "VALID UNTIL 'infinity'",
                       "CONNECTION LIMIT 3;",
                       "COMMENT ON ROLE \"we\"\"ird'g\" IS 'it''s';",
                       "GRANT \"a\" TO \"we\"\"ird'g\" WITH ADMIN OPTION;",
                       "ALTER ROLE \"we\"\"ird'g\" SET search_path='public', 'my \"s';"};

    const TPostgreSQLRoleInfo loaded = LoadedRole();
    QTest::newRow("no change") << loaded << loaded << QStringList();

    TPostgreSQLRoleInfo e = loaded;
    e.Password = "n'ew";
    QTest::newRow("typed password")
        << e << loaded << QStringList{"ALTER ROLE \"bob\"", "PASSWORD 'n''ew';"};
    // An emptied box differs from the placeholder, so it counts as a change and a PASSWORD clause
    // is written.
    e.Password.clear();
    QTest::newRow("cleared password")
        << e << loaded << QStringList{"ALTER ROLE \"bob\"", "PASSWORD '';"};

    e = loaded;
    // The limit goes from 5 to 0, and 0 is written as -1, the value by which PostgreSQL means no
    // limit.
    e.ConnectionLimit = 0;
    QTest::newRow("limit 0 is no limit")
        << e << loaded << QStringList{"ALTER ROLE \"bob\"", "CONNECTION LIMIT -1;"};
    // Here e still has limit 0. Against a loaded -1 that is the same thing, so nothing may be
    // written.
    TPostgreSQLRoleInfo unlimited = loaded;
    unlimited.ConnectionLimit = -1;
    QTest::newRow("limit 0 and -1 are the same") << e << unlimited << QStringList();
    e.ConnectionLimit = 10;
    QTest::newRow("limit set") << e << unlimited
                               << QStringList{"ALTER ROLE \"bob\"", "CONNECTION LIMIT 10;"};

    // Unticking the date has to be written as 'infinity'; leaving the clause out would keep the
    // old expiry.
    e = loaded;
    e.HasValidUntil = false;
    QTest::newRow("expiry unchecked")
        << e << loaded << QStringList{"ALTER ROLE \"bob\"", "VALID UNTIL 'infinity';"};
    e = loaded;
    e.ValidUntil = QDateTime(QDate(2031, 12, 31), QTime(23, 59, 58), Qt::UTC);
    QTest::newRow("expiry in ISO 8601, whatever the locale")
        << e << loaded << QStringList{"ALTER ROLE \"bob\"", "VALID UNTIL '2031-12-31T23:59:58Z';"};
    // 03:04:05 UTC becomes 04:04:05 at one hour ahead, the same moment. The comparison goes by the
    // instant and not by the digits, so a time zone alone does not cause a save.
    e.ValidUntil = loaded.ValidUntil.toOffsetFromUtc(3600);
    QTest::newRow("same instant in another zone") << e << loaded << QStringList();

    e = loaded;
    e.RoleName = "b\"ob2";
    QTest::newRow("rename only") << e << loaded
                                 << QStringList{"ALTER ROLE \"bob\" RENAME TO \"b\"\"ob2\";"};
    // Still carries the new name from the row above. After the rename the old name no longer
    // exists, so the statements that follow must use the new one.
    e.SuperUser = true;
    QTest::newRow("rename first, then the rights")
        << e << loaded
        << QStringList{"ALTER ROLE \"bob\" RENAME TO \"b\"\"ob2\";", "ALTER ROLE \"b\"\"ob2\"",
                       "SUPERUSER;"};
    // NOLOGIN stands on the first line beside the name, and the emptied password is written with
    // it in the same statement.
    e = loaded;
    e.CanLogin = false;
    e.Password.clear();
    QTest::newRow("login switched off")
        << e << loaded << QStringList{"ALTER ROLE \"bob\" NOLOGIN", "PASSWORD '';"};

    // g1 loses its admin option by being revoked and granted again without it. g2 gains the option
    // through one more grant, with no revoke, and g3 is simply new.
    e = loaded;
    e.MemberOf = {{"g1", true, false}, {"g2", true, true}, {"g3", true, false}};
    QTest::newRow("admin option revoked, granted; new membership")
        << e << loaded
        << QStringList{"REVOKE \"g1\" FROM \"bob\";", "GRANT \"g1\" TO \"bob\";",
                       "GRANT \"g2\" TO \"bob\" WITH ADMIN OPTION;", "GRANT \"g3\" TO \"bob\";"};
    e.MemberOf = {};
    QTest::newRow("memberships revoked")
        << e << loaded << QStringList{"REVOKE \"g1\" FROM \"bob\";", "REVOKE \"g2\" FROM \"bob\";"};

    // The word is recognised in any mix of case and becomes RESET in place of a value.
    e = loaded;
    e.Parameters = {{QString(), "work_mem", "DeFault"}};
    QTest::newRow("'default' resets")
        << e << loaded << QStringList{"ALTER ROLE \"bob\" RESET work_mem;"};
    // The quote inside the value is doubled, so the rest of the text stays within the literal.
    // Unlike search_path, the value is written as one literal and not split. A name with a dot is
    // written as it is.
    e.Parameters = {{QString(), "work_mem", "16MB'; DROP TABLE x; --"},
                    {QString(), "app.name", "x"}};
    QTest::newRow("values are literals")
        << e << loaded
        << QStringList{"ALTER ROLE \"bob\" SET work_mem='16MB''; DROP TABLE x; --';",
                       "ALTER ROLE \"bob\" SET app.name='x';"};

    e = loaded;
    e.Comment.clear();
    QTest::newRow("comment emptied")
        << e << loaded << QStringList{"COMMENT ON ROLE \"bob\" IS '';"};

    // Servers before 9.5 only.
    TPostgreSQLRoleInfo old = loaded;
    old.HasCatalogUpdate = true;
    old.SuperUser = true;
    old.CatalogUpdate = true;
    e = old;
    e.SuperUser = false;
    QTest::newRow("superuser off takes the catalogue right")
        << e << old
        << QStringList{"ALTER ROLE \"bob\"", "NOSUPERUSER;",
                       "UPDATE pg_authid SET rolcatupdate=false WHERE rolname='bob';"};
    // These servers give a new superuser the right by default, so a role meant to be without it
    // needs an UPDATE after its CREATE.
    TPostgreSQLRoleInfo super = NewUser("o'k");
    super.SuperUser = true;
    super.HasCatalogUpdate = true;
    QTest::newRow("new superuser without the right, old server")
        << super << TPostgreSQLRoleInfo()
        << QStringList{"CREATE ROLE \"o'k\" LOGIN", "SUPERUSER", "CREATEDB",
                       "VALID UNTIL 'infinity';",
                       "UPDATE pg_authid SET rolcatupdate=false WHERE rolname='o''k';"};
    // A name may look like the markers QString::arg fills in. It has to reach both statements
    // unchanged.
    TPostgreSQLRoleInfo percent = NewUser("a%0%1b");
    percent.SuperUser = true;
    percent.HasCatalogUpdate = true;
    QTest::newRow("catalogue right of a name holding %0 and %1")
        << percent << TPostgreSQLRoleInfo()
        << QStringList{"CREATE ROLE \"a%0%1b\" LOGIN", "SUPERUSER", "CREATEDB",
                       "VALID UNTIL 'infinity';",
                       "UPDATE pg_authid SET rolcatupdate=false WHERE rolname='a%0%1b';"};
    // The same role as before, but the server does not know the right, so the UPDATE must be
    // missing.
    super.HasCatalogUpdate = false;
    QTest::newRow("new superuser, current server: no catalogue write")
        << super << TPostgreSQLRoleInfo()
        << QStringList{"CREATE ROLE \"o'k\" LOGIN", "SUPERUSER", "CREATEDB",
                       "VALID UNTIL 'infinity';"};
}

// Runs once per row. The edited role is the first argument and the loaded one the second; swapping
// them would produce the statements that undo the edit.
void TestPostgreSQLRoleSQL::statements()
{
    QFETCH(TPostgreSQLRoleInfo, edited);
    QFETCH(TPostgreSQLRoleInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GeneratePostgreSQLRoleSQL(edited, loaded), expected);
}

// Covers both ways to a preview, a new role and a changed one. The search is for "secret" and not
// for the whole password, because the quote would be doubled in a statement and the whole text
// would then not be found even if it leaked.
void TestPostgreSQLRoleSQL::passwordNeverInThePreview()
{
    TPostgreSQLRoleInfo alice = NewUser("alice");
    alice.Password = "top'secret";
    const QString preview = GeneratePostgreSQLRoleCreateSQL(alice, true).join('\n');
    QVERIFY(!preview.contains("secret"));
    QVERIFY(preview.contains("PASSWORD '********'"));
    TPostgreSQLRoleInfo changed = LoadedRole();
    changed.Password = "top'secret";
    QVERIFY(!GeneratePostgreSQLRoleSQL(changed, LoadedRole(), true).join('\n').contains("secret"));
    // An error quoting the statement shows the placeholder.
    QCOMPARE(MaskPostgreSQLPassword("near PASSWORD 'top''secret' and top'secret", "top'secret"),
             "near PASSWORD '********' and ********");
}

// Setting names go into SET without quotes, so what is not a plain name, or several joined by
// dots, has to be refused. "app." fails because nothing follows the dot.
void TestPostgreSQLRoleSQL::settingNamesChecked_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "work_mem" << true;
    QTest::newRow("custom") << "app.x_1" << true;
    QTest::newRow("statement") << "work_mem=1; DROP ROLE x; --" << false;
    QTest::newRow("quote") << "a\"b" << false;
    QTest::newRow("empty part") << "app." << false;
}

void TestPostgreSQLRoleSQL::settingNamesChecked()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    TPostgreSQLRoleInfo e = LoadedRole();
    // Replaces the loaded settings, so the statement for this name is expected as the first line.
    e.Parameters = {{QString(), name, "1"}};
    try {
        const QStringList sql = GeneratePostgreSQLRoleSQL(e, LoadedRole());
        // Reaching this line means that no exception was thrown, which is right just for a valid
        // name. The catch below holds the opposite case, so each row is checked on either path.
        QVERIFY(valid);
        QCOMPARE(sql.value(0), "ALTER ROLE \"bob\" SET " + name + "='1';");
    } catch (const Exception &) {
        QVERIFY(!valid);
    }
}

// The version is one number: 9.4 is 9004000 and 15 is 15000000. From 9.5 on the catalogue right is
// replaced by a constant false, and the queries keep to pg_roles, which ordinary roles can read,
// where pg_shadow and pg_authid need a superuser.
void TestPostgreSQLRoleSQL::catalogueQueryByVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("9.4") << 9004000
                         << QStringList{"r.rolcatupdate", "pg_shadow", "pg_authid a, pg_group g",
                                        "WHERE r.rolname='o''k'"}
                         << QStringList{"bool_or"};
    QTest::newRow("15") << 15000000
                        << QStringList{"false AS rolcatupdate", "JOIN pg_roles g ON g.oid=m.roleid",
                                       "WHERE r.rolname='o''k'", "WHERE a.rolname='o''k'"}
                        << QStringList{"r.rolcatupdate", "pg_shadow", "pg_authid a", "passwd"};
}

void TestPostgreSQLRoleSQL::catalogueQueryByVersion()
{
    QFETCH(int, version);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    // Both queries are joined into one text, so a fragment may come from either. An absent
    // fragment must be missing from both.
    const QString sql =
        PostgreSQLRoleSQL(version, true, "o'k") + '\n' + PostgreSQLRoleMembersSQL(version, "o'k");
    // On failure the message gives the fragment and the whole text, since the row name alone would
    // not tell which fragment was wrong.
    for (const QString &text : present)
        QVERIFY2(sql.contains(text), qPrintable(text + "\n" + sql));
    for (const QString &text : absent)
        QVERIFY2(!sql.contains(text), qPrintable(text + "\n" + sql));
}

QTEST_MAIN(TestPostgreSQLRoleSQL)
#include "tst_postgresqlrolesql.moc"
