// The MySQL database statements, offline: CREATE and ALTER DATABASE with the changed defaults,
// grants on all objects of the database, the catalogue queries by server version, and the
// defaults read from a CREATE DATABASE text of servers before 5.0.

#include "dbms/mysql/mysqldatabaseinfo.h"

#include <QtTest>

// Feeds hand-built database descriptions and texts to the MySQL statement functions and compares
// the results as plain strings, so no server is involved. Three of the tests are table-driven: a
// function ending in "_data" declares named columns and rows, and Qt Test runs its partner once
// per row, which fetches the columns by name. The privilege test has no table and compares two
// server versions directly. Registering the metatype here lets whole database descriptions be
// stored as column values.
Q_DECLARE_METATYPE(TMySQLDatabaseInfo)

namespace
{

// Privileges stay empty, so a description built here yields no GRANT or REVOKE until a row adds a
// grantee. An omitted character set or collation is an empty string.
TMySQLDatabaseInfo Database(const QString &Name, const QString &CharacterSet = {},
                            const QString &Collation = {})
{
    TMySQLDatabaseInfo d;
    d.Name = Name;
    d.CharacterSet = CharacterSet;
    d.Collation = Collation;
    return d;
}

// All privileges get the same flags, the first true and the other two false. The rows built from
// them expect a plain GRANT or REVOKE without a grant option.
TUserPrivilegesInfo Grantee(const QString &Name, const QStringList &Privileges)
{
    TUserPrivilegesInfo g;
    g.Name = Name;
    for (const QString &p : Privileges)
        g.Privileges.append({p, true, false, false});
    return g;
}

} // namespace

class TestMySQLDatabaseInfo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void generate_data();
    void generate();
    void privilegesByVersion();
    void charsetQuery_data();
    void charsetQuery();
    void parseCreateDatabase_data();
    void parseCreateDatabase();
};

void TestMySQLDatabaseInfo::generate_data()
{
    // These names and types must match the QFETCH lines in generate(), as a mismatch shows only
    // when the test runs.
    QTest::addColumn<TMySQLDatabaseInfo>("edited");
    QTest::addColumn<TMySQLDatabaseInfo>("old");
    QTest::addColumn<QStringList>("expected");
    // The old description decides the statement: against this empty one the rows expect CREATE
    // DATABASE, against "loaded" an ALTER DATABASE with the differences.
    const TMySQLDatabaseInfo none;
    const TMySQLDatabaseInfo loaded = Database("d", "utf8", "utf8_general_ci");

    QTest::newRow("new with a character set")
        << Database("d", "utf8") << none
        << QStringList{"CREATE DATABASE `d` DEFAULT CHARACTER SET='utf8';"};
    // The backtick inside the name is doubled, so a`b c becomes `a``b c`. With both defaults
    // empty, no DEFAULT clause follows.
    QTest::newRow("new bare, name quoted")
        << Database("a`b c") << none << QStringList{"CREATE DATABASE `a``b c`;"};
    // The character set is utf8 on both sides, so the ALTER names just the collation.
    QTest::newRow("collation only")
        << Database("d", "utf8", "utf8_bin") << loaded
        << QStringList{"ALTER DATABASE `d` DEFAULT COLLATE='utf8_bin';"};
    QTest::newRow("both changed")
        << Database("d", "latin1", "latin1_swedish_ci") << loaded
        << QStringList{"ALTER DATABASE `d` DEFAULT CHARACTER SET='latin1' DEFAULT "
                       "COLLATE='latin1_swedish_ci';"};
    // An emptied value counts as no change: the character set goes from utf8 to empty, the
    // collation is equal, and the expected list has no statement at all.
    QTest::newRow("character set cleared keeps the server's")
        << Database("d", QString(), "utf8_general_ci") << loaded << QStringList();
    QTest::newRow("unchanged") << loaded << loaded << QStringList();
    // The apostrophes in the value are doubled, so the text after the x remains part of the one
    // literal and does not become a COLLATE clause.
    QTest::newRow("a quote in a value stays inside the literal")
        << Database("d", "x' COLLATE 'y") << none
        << QStringList{"CREATE DATABASE `d` DEFAULT CHARACTER SET='x'' COLLATE ''y';"};

    // Copied from "loaded" so that the grant is the sole difference and no ALTER is expected.
    TMySQLDatabaseInfo granted = loaded;
    granted.Privileges << Grantee("bob@localhost", {"SELECT"});
    QTest::newRow("grant on the database")
        << granted << loaded << QStringList{"GRANT SELECT ON `d`.* TO 'bob'@'localhost';"};
    // A blank entry separates the CREATE from the GRANT. The grantee o'neil@% is split into user
    // and host, each a literal of its own, and the database name is quoted alike in both
    // statements.
    TMySQLDatabaseInfo fresh = Database("new`db", "utf8mb4");
    fresh.Privileges << Grantee("o'neil@%", {"SELECT", "CREATE TEMPORARY TABLES"});
    QTest::newRow("new with grants")
        << fresh << none
        << QStringList{"CREATE DATABASE `new``db` DEFAULT CHARACTER SET='utf8mb4';", "",
                       "GRANT SELECT,CREATE TEMPORARY TABLES ON `new``db`.* TO "
                       "'o''neil'@'%';"};
    // Here the old side holds SELECT and the edited side holds nobody, so the missing grantee must
    // turn into a REVOKE.
    TMySQLDatabaseInfo revoked = granted;
    revoked.Privileges.clear();
    QTest::newRow("revoke") << revoked << granted
                            << QStringList{"REVOKE SELECT ON `d`.* FROM 'bob'@'localhost';"};
}

void TestMySQLDatabaseInfo::generate()
{
    QFETCH(TMySQLDatabaseInfo, edited);
    QFETCH(TMySQLDatabaseInfo, old);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateMySQLDatabaseSQL(edited, old), expected);
}

void TestMySQLDatabaseInfo::privilegesByVersion()
{
    const TPrivilegeItems current = MySQLDatabasePrivilegeItems(10011000);
    QCOMPARE(current.size(), 19);
    QCOMPARE(current.first(), (TPrivilegeItem{"Select", "SELECT"}));
    QCOMPARE(current.at(10), (TPrivilegeItem{"Create Tmp. Tables", "CREATE TEMPORARY TABLES"}));
    QCOMPARE(current.last(), (TPrivilegeItem{"Trigger", "TRIGGER"}));
    const TPrivilegeItems old = MySQLDatabasePrivilegeItems(4001000);
    // The older list must equal entries 0 to 11 of the newer one. A privilege inserted among those
    // twelve would therefore break this comparison, and usually the fixed positions above.
    QCOMPARE(old, current.mid(0, 12));
    // The loader reads each privilege from its own mysql.db column.
    QCOMPARE(MySQLDatabasePrivileges(10011000).at(16).Column, "Execute_priv");
}

void TestMySQLDatabaseInfo::charsetQuery_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("expected");
    // In this form the name is an identifier, so its backtick is doubled and its apostrophe left
    // alone. The two rows below use it as a string literal, where it is the other way round.
    QTest::newRow("4.1") << 4001022 << true << "SHOW CREATE DATABASE `it's``x`";
    QTest::newRow("current, exact")
        << 10011000 << true
        << "SELECT DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME\n"
           "FROM INFORMATION_SCHEMA.SCHEMATA\nWHERE SCHEMA_NAME='it''s`x'";
    // Both sides go through lower(), so the stored name and the given one can differ in case.
    QTest::newRow("current, ignoring case")
        << 10011000 << false
        << "SELECT DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME\n"
           "FROM INFORMATION_SCHEMA.SCHEMATA\nWHERE lower(SCHEMA_NAME)=lower('it''s`x')";
}

void TestMySQLDatabaseInfo::charsetQuery()
{
    QFETCH(int, version);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, expected);
    // The fixed name holds an apostrophe and a backtick, so a mix-up of the two kinds of quoting
    // shows in the text.
    QCOMPARE(MySQLDatabaseCharsetSQL(version, "it's`x", caseSensitive), expected);
}

void TestMySQLDatabaseInfo::parseCreateDatabase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("characterSet");
    QTest::addColumn<QString>("collation");
    QTest::newRow("both") << "CREATE DATABASE `d` /*!40100 DEFAULT CHARACTER SET latin1 COLLATE "
                             "latin1_bin */"
                          << "latin1"
                          << "latin1_bin";
    // Lower-case keywords must be recognised too, and the absent collation comes back empty.
    QTest::newRow("character set only")
        << "CREATE DATABASE `d` /*!40100 default character set utf8 */"
        << "utf8"
        << "";
    QTest::newRow("none") << "CREATE DATABASE `d`"
                          << ""
                          << "";
}

void TestMySQLDatabaseInfo::parseCreateDatabase()
{
    QFETCH(QString, text);
    QFETCH(QString, characterSet);
    QFETCH(QString, collation);
    // Both outputs start with a value no row expects. A parser that left them untouched when a
    // clause is missing would return "stale" instead of an empty string.
    QString cs = "stale", co = "stale";
    ParseMySQLCreateDatabase(text, cs, co);
    QCOMPARE(cs, characterSet);
    QCOMPARE(co, collation);
}

QTEST_GUILESS_MAIN(TestMySQLDatabaseInfo)
#include "tst_mysqldatabaseinfo.moc"
