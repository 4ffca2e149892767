// The PostgreSQL database and schema statements generated from two definitions, and the
// catalogue queries that load them, without a server.

#include "dbms/postgresql/postgresqldatabaseinfo.h"
#include "dbms/postgresql/postgresqlschemainfo.h"

#include <QtTest>
#include <functional>

using DatabaseEdit = std::function<void(TPostgreSQLDatabaseInfo &)>;
using SchemaEdit = std::function<void(TPostgreSQLSchemaInfo &)>;
// The edits travel as test data columns, and QtTest stores a column's value in a QVariant, which
// needs the function types registered as metatypes.
Q_DECLARE_METATYPE(DatabaseEdit)
Q_DECLARE_METATYPE(SchemaEdit)

namespace
{

// Server versions handed to the generators and queries. The two older ones sit just below a change
// in the catalogue: Before84 serves the rows about 8.3, Before90 those about 8.4.
constexpr int Current = 15000000;
constexpr int Before84 = 8003000;
constexpr int Before90 = 8004000;

// "role|name|value" per setting.
TPostgreSQLParameters Settings(const QStringList &Texts)
{
    // An empty role means the setting applies to all roles: "|work_mem|4MB" splits into "",
    // "work_mem" and "4MB". Each text needs both bars, since parts.at(2) requires three pieces,
    // and a value cannot hold a bar because anything after a third one is ignored.
    TPostgreSQLParameters settings;
    for (const QString &text : Texts) {
        const QStringList parts = text.split(u'|');
        settings.append({parts.at(0), parts.at(1), parts.at(2)});
    }
    return settings;
}

// Returns a list with a single grantee, so assigning the result replaces all earlier grants.
// Option applies to every privilege named in the call.
TUsersPrivilegesInfo Grant(const QString &Grantee, const QStringList &Names, bool Option = false)
{
    TUserPrivilegesInfo user{Grantee, {}};
    for (const QString &name : Names)
        user.Privileges.append({name, true, false, Option});
    return {user};
}

// The database "d" as loaded: owned by o, limit 5, a comment, work_mem for all roles and for
// role r.
void LoadedDatabase(TPostgreSQLDatabaseInfo &Info)
{
    // Template and Privileges are left as the caller's cleared info has them. The name must not be
    // empty, because databaseStatements() takes an empty old name to mean a new database.
    Info.Name = QStringLiteral("d");
    Info.Owner = QStringLiteral("o");
    Info.Encoding = QStringLiteral("UTF8");
    Info.Tablespace = QStringLiteral("pg_default");
    Info.ConnectionLimit = 5;
    Info.Collation = QStringLiteral("C");
    Info.CharacterType = QStringLiteral("C");
    Info.Comment = QStringLiteral("the db");
    Info.ConfigParameters = Settings({"|work_mem|4MB", "r|work_mem|4MB"});
}

// As with the database, the non-empty name is what makes schemaStatements() compare two
// definitions instead of creating one.
void LoadedSchema(TPostgreSQLSchemaInfo &Info)
{
    Info.Name = QStringLiteral("s");
    Info.Owner = QStringLiteral("o");
    Info.Comment = QStringLiteral("c");
}

} // namespace

// Each test function is paired with a _data() function whose rows QtTest feeds to it one at a
// time. The statement tests build a definition, copy it, edit the copy and compare the generated
// lines with the expected list; the query tests look at the text of the catalogue queries. Nothing
// is shared between rows, as every run starts from freshly cleared infos.
class TestPostgreSQLDatabaseSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void databaseStatements_data();
    void databaseStatements();
    void schemaStatements_data();
    void schemaStatements();
    void databaseQuery_data();
    void databaseQuery();
    void schemaQuery_data();
    void schemaQuery();
};

// "old" prepares the definition before the change and "edit" is applied to a copy of it, so a row
// only states what differs. Every expected entry is one line of output, not one statement: a
// CREATE with options spreads over several entries and only the last carries the semicolon.
void TestPostgreSQLDatabaseSQL::databaseStatements_data()
{
    QTest::addColumn<DatabaseEdit>("old");
    QTest::addColumn<DatabaseEdit>("edit");
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("expected");
    // Used as "old" it leaves the name empty, which selects the CREATE path; used as "edit" it
    // leaves both definitions equal.
    const DatabaseEdit none = [](TPostgreSQLDatabaseInfo &) {};
    const DatabaseEdit loaded = LoadedDatabase;

    // With no options the semicolon closes the first line, so it cannot be a fixed part of the
    // last option.
    QTest::newRow("create: name only is one line")
        << none << DatabaseEdit([](auto &d) { d.Name = "d"; }) << Current
        << QStringList{"CREATE DATABASE \"d\";"};
    QTest::newRow("create: encoding and owner are three lines")
        << none << DatabaseEdit([](auto &d) {
               d.Name = "d";
               d.Encoding = "UTF8";
               d.Owner = "o";
           })
        << Current << QStringList{"CREATE DATABASE \"d\"", "WITH ENCODING='UTF8'", "OWNER=\"o\";"};
    // The limit of 0 is chosen on purpose: it has to be written out as CONNECTION LIMIT=0, while
    // the rows that leave the limit cleared expect no such line. Zero must therefore not be
    // treated as unset.
    const DatabaseEdit every = [](auto &d) {
        d.Name = "d";
        d.Encoding = "LATIN1";
        d.Owner = "o";
        d.Template = "template0";
        d.Collation = "C";
        d.CharacterType = "POSIX";
        d.Tablespace = "ts";
        d.ConnectionLimit = 0;
    };
    QTest::newRow("create: every option in order")
        << none << every << Current
        << QStringList{"CREATE DATABASE \"d\"",  "WITH ENCODING='LATIN1'", "OWNER=\"o\"",
                       "TEMPLATE=\"template0\"", "LC_COLLATE='C'",         "LC_CTYPE='POSIX'",
                       "TABLESPACE=\"ts\"",      "CONNECTION LIMIT=0;"};
    // The same edit as in the row above; just LC_COLLATE and LC_CTYPE drop out for the older
    // server, and the other lines keep their order.
    QTest::newRow("create before 8.4: no collation lines")
        << none << every << Before84
        << QStringList{"CREATE DATABASE \"d\"",  "WITH ENCODING='LATIN1'", "OWNER=\"o\"",
                       "TEMPLATE=\"template0\"", "TABLESPACE=\"ts\"",      "CONNECTION LIMIT=0;"};
    // A setting without a role becomes ALTER DATABASE, one with a role ALTER ROLE ... IN DATABASE.
    // The third setting has the value "default" and yields no line, so three settings give two
    // statements. The empty entry is the blank line that separates the grants.
    QTest::newRow("create: settings, comment and grants follow the CREATE")
        << none << DatabaseEdit([](auto &d) {
               d.Name = "d";
               d.Comment = "new";
               d.ConfigParameters =
                   Settings({"|work_mem|8MB", "r|statement_timeout|5s", "r|work_mem|default"});
               d.Privileges = Grant("r", {"CONNECT"});
           })
        << Current
        << QStringList{"CREATE DATABASE \"d\";",
                       "COMMENT ON DATABASE \"d\" IS 'new';",
                       "ALTER DATABASE \"d\" SET \"work_mem\"='8MB';",
                       "ALTER ROLE \"r\" IN DATABASE \"d\" SET \"statement_timeout\"='5s';",
                       "",
                       "GRANT CONNECT ON DATABASE \"d\" TO \"r\";"};
    // Identifiers double their double quotes and literals their single quotes, so o"x is written
    // "o""x" and it's becomes 'it''s'. The injected DROP DATABASE stays inside the quoted name or
    // value and never becomes a statement of its own.
    QTest::newRow("create: names quoted, option values escaped")
        << none << DatabaseEdit([](auto &d) {
               d.Name = "d\"; DROP DATABASE x; --";
               d.Encoding = "UTF8'; DROP DATABASE x; --";
               d.Collation = "it's";
               d.Owner = "o\"x";
           })
        << Current
        << QStringList{"CREATE DATABASE \"d\"\"; DROP DATABASE x; --\"",
                       "WITH ENCODING='UTF8''; DROP DATABASE x; --'", "OWNER=\"o\"\"x\"",
                       "LC_COLLATE='it''s';"};

    QTest::newRow("unchanged: nothing") << loaded << none << Current << QStringList{};
    QTest::newRow("connection limit back to -1")
        << loaded << DatabaseEdit([](auto &d) { d.ConnectionLimit = -1; }) << Current
        << QStringList{"ALTER DATABASE \"d\" WITH CONNECTION LIMIT=-1;"};
    // Guards against filling a template with chained arg() calls. Putting the name d%1 in first
    // would leave a %1 in the text, and the next arg(12) would replace that marker, giving "d12"
    // and a limit without its number.
    QTest::newRow("connection limit of a name holding %1")
        << loaded << DatabaseEdit([](auto &d) {
               d.Name = "d%1";
               d.ConnectionLimit = 12;
           })
        << Current
        << QStringList{"ALTER DATABASE \"d\" RENAME TO \"d%1\";",
                       "ALTER DATABASE \"d%1\" WITH CONNECTION LIMIT=12;"};
    // The rename comes first, and from then on the database is known only by its new name, so the
    // owner and tablespace statements must say "e".
    QTest::newRow("rename, owner and tablespace in that order")
        << loaded << DatabaseEdit([](auto &d) {
               d.Name = "e";
               d.Owner = "p";
               d.Tablespace = "ts";
           })
        << Current
        << QStringList{"ALTER DATABASE \"d\" RENAME TO \"e\";",
                       "ALTER DATABASE \"e\" OWNER TO \"p\";",
                       "ALTER DATABASE \"e\" SET TABLESPACE \"ts\";"};
    // An empty owner or tablespace leaves nothing to name in the statement, so clearing the field
    // is treated as no change.
    QTest::newRow("cleared owner and tablespace: nothing") << loaded << DatabaseEdit([](auto &d) {
        d.Owner.clear();
        d.Tablespace.clear();
    }) << Current << QStringList{};
    // These four only have a say in CREATE DATABASE, so differences in them are left out of the
    // generated list.
    QTest::newRow("encoding, template and collation are never altered")
        << loaded << DatabaseEdit([](auto &d) {
               d.Encoding = "LATIN1";
               d.Template = "template0";
               d.Collation = "POSIX";
               d.CharacterType = "POSIX";
           })
        << Current << QStringList{};
    QTest::newRow("comment emptied, quote escaped")
        << loaded << DatabaseEdit([](auto &d) { d.Comment = "it's"; }) << Current
        << QStringList{"COMMENT ON DATABASE \"d\" IS 'it''s';"};
    // Settings are matched by role and name together: work_mem for all roles is still 4MB and
    // stays silent, although the role's setting of the same name changed to 8MB.
    QTest::newRow("only the role's setting changed: one ALTER ROLE")
        << loaded << DatabaseEdit([](auto &d) {
               d.ConfigParameters = Settings({"|work_mem|4MB", "r|work_mem|8MB"});
           })
        << Current << QStringList{"ALTER ROLE \"r\" IN DATABASE \"d\" SET \"work_mem\"='8MB';"};
    // A setting missing from the new list is reset where it was stored, here on role r within the
    // database; the next row does the same for the setting without a role.
    QTest::newRow("removed role setting: RESET for its role")
        << loaded << DatabaseEdit([](auto &d) { d.ConfigParameters = Settings({"|work_mem|4MB"}); })
        << Current << QStringList{"ALTER ROLE \"r\" IN DATABASE \"d\" RESET \"work_mem\";"};
    QTest::newRow("removed setting for all roles: RESET on the database")
        << loaded
        << DatabaseEdit([](auto &d) { d.ConfigParameters = Settings({"r|work_mem|4MB"}); })
        << Current << QStringList{"ALTER DATABASE \"d\" RESET \"work_mem\";"};
    // The value is compared without regard to case. It suppresses the statement both for work_mem,
    // which was loaded as 4MB, and for geqo, which was not there before, and the listed work_mem
    // is not taken for a removed one either.
    QTest::newRow("\"default\" in any case: no statement") << loaded << DatabaseEdit([](auto &d) {
        d.ConfigParameters = Settings({"|work_mem|DeFault", "r|work_mem|4MB", "|geqo|default"});
    }) << Current << QStringList{};
    // The settings come after the rename and so must use the new name. The role's unchanged
    // setting does not appear, even though its database is now called e.
    QTest::newRow("setting renamed on the database after a rename")
        << loaded << DatabaseEdit([](auto &d) {
               d.Name = "e";
               d.ConfigParameters = Settings({"|work_mem|16MB", "r|work_mem|4MB"});
           })
        << Current
        << QStringList{"ALTER DATABASE \"d\" RENAME TO \"e\";",
                       "ALTER DATABASE \"e\" SET \"work_mem\"='16MB';"};
    // The dot in app.mode separates two identifiers that are quoted one by one; quoting the whole
    // would name a single parameter with a dot in it. The second name has no dot and stays one
    // identifier, injected text included. The settings are added to the loaded ones, which are
    // unchanged and give no lines.
    QTest::newRow("setting names quoted part by part, values escaped")
        << loaded << DatabaseEdit([](auto &d) {
               d.ConfigParameters +=
                   Settings({"|app.mode|it's", "|work_mem=1; DROP DATABASE x; --|1"});
           })
        << Current
        << QStringList{"ALTER DATABASE \"d\" SET \"app\".\"mode\"='it''s';",
                       "ALTER DATABASE \"d\" SET \"work_mem=1; DROP DATABASE x; --\"='1';"};
    // "||" splits into an empty role, name and value, like a grid row nobody filled in. It is not
    // dropped silently: PostgreSQL rejects a zero-length quoted identifier, so the user gets an
    // error.
    QTest::newRow("unfilled row: a SET the server refuses")
        << loaded << DatabaseEdit([](auto &d) { d.ConfigParameters += Settings({"||"}); })
        << Current << QStringList{"ALTER DATABASE \"d\" SET \"\"='';"};
    // The old definition needs a grant of its own, hence the lambda around LoadedDatabase. Role r
    // appears only before the edit and is revoked, PUBLIC only after it and is granted. PUBLIC is
    // a keyword here and stays unquoted, as "PUBLIC" in quotes would name a role.
    QTest::newRow("grants after a blank line, revokes first")
        << DatabaseEdit([](auto &d) {
               LoadedDatabase(d);
               d.Privileges = Grant("r", {"CREATE"});
           })
        << DatabaseEdit([](auto &d) {
               d.Comment = "x";
               d.Privileges = Grant("PUBLIC", {"TEMPORARY", "CONNECT"}, true);
           })
        << Current
        << QStringList{"COMMENT ON DATABASE \"d\" IS 'x';", "",
                       "REVOKE CREATE ON DATABASE \"d\" FROM \"r\";",
                       "GRANT TEMPORARY,CONNECT ON DATABASE \"d\" TO PUBLIC WITH GRANT OPTION;"};
}

void TestPostgreSQLDatabaseSQL::databaseStatements()
{
    QFETCH(DatabaseEdit, old);
    QFETCH(DatabaseEdit, edit);
    QFETCH(int, version);
    QFETCH(QStringList, expected);
    TPostgreSQLDatabaseInfo before;
    // Clearing comes before "old" runs, so that fields a row does not mention start from the
    // defaults that the generators treat as unset.
    ClearPostgreSQLDatabaseInfo(before);
    old(before);
    // The copy is taken after "old" and before "edit", which makes the edit the only difference
    // between the two.
    TPostgreSQLDatabaseInfo after = before;
    edit(after);
    // An empty old name stands for a database that does not exist yet. The generator for changes
    // takes the new definition first and the old one second.
    const QStringList actual = before.Name.isEmpty()
                                   ? GeneratePostgreSQLDatabaseCreateSQL(after, version)
                                   : GeneratePostgreSQLDatabaseSQL(after, before, version);
    QCOMPARE(actual, expected);
}

// The schema generators take no server version, so there is no such column; otherwise the rows
// work like those for the database.
void TestPostgreSQLDatabaseSQL::schemaStatements_data()
{
    QTest::addColumn<SchemaEdit>("old");
    QTest::addColumn<SchemaEdit>("edit");
    QTest::addColumn<QStringList>("expected");
    const SchemaEdit none = [](TPostgreSQLSchemaInfo &) {};
    const SchemaEdit loaded = LoadedSchema;

    QTest::newRow("new with owner: two lines") << none << SchemaEdit([](auto &s) {
        s.Name = "s";
        s.Owner = "o";
    }) << QStringList{"CREATE SCHEMA \"s\"", "AUTHORIZATION \"o\";"};
    QTest::newRow("new without owner: one line")
        << none << SchemaEdit([](auto &s) { s.Name = "s"; }) << QStringList{"CREATE SCHEMA \"s\";"};
    QTest::newRow("new with comment and grant")
        << none << SchemaEdit([](auto &s) {
               s.Name = "s\"x";
               s.Comment = "it's";
               s.Privileges = Grant("r", {"USAGE"});
           })
        << QStringList{"CREATE SCHEMA \"s\"\"x\";", "COMMENT ON SCHEMA \"s\"\"x\" IS 'it''s';", "",
                       "GRANT USAGE ON SCHEMA \"s\"\"x\" TO \"r\";"};
    QTest::newRow("unchanged: nothing") << loaded << none << QStringList{};
    // The second statement has to address the schema as "b", because the first has already renamed
    // it.
    QTest::newRow("rename, then the owner under the new name") << loaded << SchemaEdit([](auto &s) {
        s.Name = "b";
        s.Owner = "p";
    }) << QStringList{"ALTER SCHEMA \"s\" RENAME TO \"b\";", "ALTER SCHEMA \"b\" OWNER TO \"p\";"};
    QTest::newRow("cleared owner: nothing")
        << loaded << SchemaEdit([](auto &s) { s.Owner.clear(); }) << QStringList{};
    // Unlike a cleared owner, a cleared comment is a real change and is written as an empty
    // literal, which makes PostgreSQL remove the comment.
    QTest::newRow("emptied comment") << loaded << SchemaEdit([](auto &s) { s.Comment.clear(); })
                                     << QStringList{"COMMENT ON SCHEMA \"s\" IS '';"};
    // The privilege is the same on both sides and only its grant option differs. It is taken away
    // and granted again, in that order, since a REVOKE coming last would undo the GRANT.
    QTest::newRow("grant option changed: revoke, then grant with option")
        << SchemaEdit([](auto &s) {
               LoadedSchema(s);
               s.Privileges = Grant("r", {"CREATE"});
           })
        << SchemaEdit([](auto &s) { s.Privileges = Grant("r", {"CREATE"}, true); })
        << QStringList{"REVOKE CREATE ON SCHEMA \"s\" FROM \"r\";",
                       "GRANT CREATE ON SCHEMA \"s\" TO \"r\" WITH GRANT OPTION;"};
}

void TestPostgreSQLDatabaseSQL::schemaStatements()
{
    QFETCH(SchemaEdit, old);
    QFETCH(SchemaEdit, edit);
    QFETCH(QStringList, expected);
    TPostgreSQLSchemaInfo before;
    // As for the database, clear, then "old", then copy, then "edit"; the empty name again decides
    // between creating and altering.
    ClearPostgreSQLSchemaInfo(before);
    old(before);
    TPostgreSQLSchemaInfo after = before;
    edit(after);
    const QStringList actual = before.Name.isEmpty() ? GeneratePostgreSQLSchemaCreateSQL(after)
                                                     : GeneratePostgreSQLSchemaSQL(after, before);
    QCOMPARE(actual, expected);
}

// Entries in "present" must match a whole line of the query, trailing comma included, while those
// in "absent" are searched for anywhere in the text.
void TestPostgreSQLDatabaseSQL::databaseQuery_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // Role names have to come from pg_roles, because pg_authid is readable by superusers only.
    QTest::newRow("current server: role settings through pg_roles")
        << Current << true
        << QStringList{"d.datcollate, d.datctype,", "s.setconfig AS dconfig,",
                       "LEFT JOIN pg_db_role_setting s ON s.setdatabase=d.oid",
                       "LEFT JOIN pg_roles a ON a.oid=s.setrole", "WHERE d.datname='it''s'"}
        << QStringList{"pg_authid", "datconfig"};
    QTest::newRow("8.4: collation, settings in datconfig")
        << Before90 << true << QStringList{"d.datcollate, d.datctype,", "d.datconfig AS dconfig,"}
        << QStringList{"pg_db_role_setting", "cuser"};
    // Without case sensitivity both sides of the comparison go through lower(), and the quote in
    // the name is still doubled.
    QTest::newRow("8.3: neither collation nor role settings")
        << Before84 << false
        << QStringList{"d.datconfig AS dconfig,", "WHERE lower(d.datname)=lower('it''s')"}
        << QStringList{"datcollate", "pg_db_role_setting"};
}

void TestPostgreSQLDatabaseSQL::databaseQuery()
{
    QFETCH(int, version);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const QStringList lines =
        PostgreSQLDatabaseSQL(version, caseSensitive, QStringLiteral("it's")).split(u'\n');
    for (const QString &line : present)
        QVERIFY2(lines.contains(line), qPrintable(line));
    // Joined again so that a forbidden word is found inside a longer line as well, which
    // contains() on the list would miss.
    const QString text = lines.join(u'\n');
    for (const QString &word : absent)
        QVERIFY2(!text.contains(word), qPrintable(word));
}

void TestPostgreSQLDatabaseSQL::schemaQuery_data()
{
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("where");
    QTest::newRow("exact") << true << "WHERE n.nspname='it''s'";
    QTest::newRow("ignoring case") << false << "WHERE lower(n.nspname)=lower('it''s')";
}

void TestPostgreSQLDatabaseSQL::schemaQuery()
{
    QFETCH(bool, caseSensitive);
    QFETCH(QString, where);
    const QStringList lines =
        PostgreSQLSchemaSQL(caseSensitive, QStringLiteral("it's")).split(u'\n');
    // The condition has to be the last line, so nothing such as an ORDER BY may follow it.
    QCOMPARE(lines.last(), where);
    // A left join keeps the schema in the result even when no role matches its owner.
    QVERIFY(lines.contains(QStringLiteral("LEFT JOIN pg_roles u ON u.oid=n.nspowner")));
}

QTEST_MAIN(TestPostgreSQLDatabaseSQL)
#include "tst_postgresqldatabasesql.moc"
