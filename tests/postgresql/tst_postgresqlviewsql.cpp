// The statements the PostgreSQL view designer saves with; a view dropped and created again
// gets back its owner, comment and grants.

#include "dbms/postgresql/postgresqlviewinfo.h"

#include "support/grants.h"

#include <QtTest>

// Each row pairs an edited view with the view as loaded and lists the statement lines expected
// from GeneratePostgreSQLViewSQL. A default-constructed loaded view stands for an object that does
// not exist yet, so those rows expect CREATE, while the others expect only what the difference
// needs. The metatype declaration lets the view info travel through the test table, which keeps
// its values as QVariant.
Q_DECLARE_METATYPE(TPostgreSQLViewInfo)

using TestSupport::Grants;

namespace
{

// The starting point for the rows about an existing view. The apostrophe in the comment makes
// every statement that repeats it show the doubling, as in 'it''s mine'.
TPostgreSQLViewInfo LoadedView()
{
    TPostgreSQLViewInfo v;
    v.Schema = "s";
    v.Name = "v";
    v.Definition = " SELECT 1 AS a;";
    v.Owner = "o";
    v.Comment = "it's mine";
    v.Privileges = Grants("g", {"SELECT"});
    return v;
}

} // namespace

class TestPostgreSQLViewSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statements_data();
    void statements();
};

void TestPostgreSQLViewSQL::statements_data()
{
    // The column names must match the QFETCH names in statements(), and each row must stream its
    // values in this order and with these types.
    QTest::addColumn<TPostgreSQLViewInfo>("edited");
    QTest::addColumn<TPostgreSQLViewInfo>("loaded");
    QTest::addColumn<QStringList>("expected");

    const TPostgreSQLViewInfo loaded = LoadedView();

    TPostgreSQLViewInfo plain;
    plain.Schema = "s";
    plain.Name = "v";
    // The two trailing blanks must go before the terminator is added: the expected line is "SELECT
    // 1;".
    plain.Definition = "SELECT 1  ";
    QTest::newRow("new view, nothing else chosen")
        << plain << TPostgreSQLViewInfo() << QStringList{"CREATE VIEW \"s\".\"v\" AS", "SELECT 1;"};

    TPostgreSQLViewInfo full = loaded;
    // A double quote inside an identifier is doubled, so we"ird becomes "we""ird" in each
    // statement.
    full.Schema = "we\"ird";
    full.Definition = "SELECT 1\nFROM t ;";
    QTest::newRow("new view with owner, comment and grant; ';' not doubled")
        << full << TPostgreSQLViewInfo()
        << QStringList{"CREATE VIEW \"we\"\"ird\".\"v\" AS",
                       "SELECT 1",
                       "FROM t ;",
                       "ALTER TABLE \"we\"\"ird\".\"v\" OWNER TO \"o\";",
                       "COMMENT ON VIEW \"we\"\"ird\".\"v\" IS 'it''s mine';",
                       "",
                       "GRANT SELECT ON TABLE \"we\"\"ird\".\"v\" TO \"g\";"};

    // A ";" appended to a line comment would not end the statement.
    TPostgreSQLViewInfo commented = plain;
    commented.Definition = "SELECT 1 AS a -- the answer";
    QTest::newRow("new view ending in a line comment")
        << commented << TPostgreSQLViewInfo()
        << QStringList{"CREATE VIEW \"s\".\"v\" AS", "SELECT 1 AS a -- the answer", ";"};
    // The last character is a ';', yet it belongs to the comment and ends nothing, so the
    // terminator still has to come on a line of its own.
    commented.Definition = "SELECT 1 AS a -- done;";
    QTest::newRow("new view ending in a comment with ';'")
        << commented << TPostgreSQLViewInfo()
        << QStringList{"CREATE VIEW \"s\".\"v\" AS", "SELECT 1 AS a -- done;", ";"};
    TPostgreSQLViewInfo redefinedCommented = loaded;
    redefinedCommented.Definition = "SELECT 2 AS a -- two";
    // With comment, grants and owner emptied, only the drop and the create remain; an empty owner
    // gives no OWNER TO although the loaded view has one.
    redefinedCommented.Comment.clear();
    redefinedCommented.Privileges.clear();
    redefinedCommented.Owner.clear();
    QTest::newRow("changed definition ending in a line comment")
        << redefinedCommented << loaded
        << QStringList{"DROP VIEW \"s\".\"v\";", "CREATE VIEW \"s\".\"v\" AS",
                       "SELECT 2 AS a -- two", ";"};

    QTest::newRow("unchanged") << loaded << loaded << QStringList{};

    TPostgreSQLViewInfo comment = loaded;
    comment.Comment = "new";
    QTest::newRow("comment only") << comment << loaded
                                  << QStringList{"COMMENT ON VIEW \"s\".\"v\" IS 'new';"};
    // On a view that stays in place, emptying the comment needs an explicit IS '' to remove the
    // stored one.
    TPostgreSQLViewInfo noComment = loaded;
    noComment.Comment.clear();
    QTest::newRow("comment emptied")
        << noComment << loaded << QStringList{"COMMENT ON VIEW \"s\".\"v\" IS '';"};

    TPostgreSQLViewInfo owner = loaded;
    owner.Owner = "p";
    QTest::newRow("owner only") << owner << loaded
                                << QStringList{"ALTER TABLE \"s\".\"v\" OWNER TO \"p\";"};

    // The rename addresses the view by its loaded name and needs no drop, so owner, comment and
    // grants are not written again.
    TPostgreSQLViewInfo renamed = loaded;
    renamed.Name = "w";
    QTest::newRow("name only") << renamed << loaded
                               << QStringList{"ALTER TABLE \"s\".\"v\" RENAME TO \"w\";"};

    // The drop takes the owner, comment and grants with it: all three come back unchanged.
    TPostgreSQLViewInfo redefined = loaded;
    redefined.Definition = " SELECT 2 AS a";
    // The view text keeps its leading blank and gets the missing ';'. The rows below share these
    // lines and add what follows the create.
    const QStringList recreate = {"DROP VIEW \"s\".\"v\";", "CREATE VIEW \"s\".\"v\" AS",
                                  " SELECT 2 AS a;"};
    QTest::newRow("definition changed: owner, comment and grant applied again")
        << redefined << loaded
        << recreate + QStringList{"ALTER TABLE \"s\".\"v\" OWNER TO \"o\";",
                                  "COMMENT ON VIEW \"s\".\"v\" IS 'it''s mine';", "",
                                  "GRANT SELECT ON TABLE \"s\".\"v\" TO \"g\";"};

    // No IS '' and no REVOKE are expected here, because the drop already removed the old comment
    // and grant.
    TPostgreSQLViewInfo bare = redefined;
    bare.Comment.clear();
    bare.Privileges.clear();
    QTest::newRow("definition changed, comment and grant removed")
        << bare << loaded << recreate + QStringList{"ALTER TABLE \"s\".\"v\" OWNER TO \"o\";"};

    TPostgreSQLViewInfo more = redefined;
    // The grant lists SELECT as well as the new INSERT: after a drop the full set is written, not
    // the difference from the loaded view.
    more.Privileges = Grants("g", {"SELECT", "INSERT"});
    QTest::newRow("definition and grants changed")
        << more << loaded
        << recreate + QStringList{"ALTER TABLE \"s\".\"v\" OWNER TO \"o\";",
                                  "COMMENT ON VIEW \"s\".\"v\" IS 'it''s mine';", "",
                                  "GRANT SELECT,INSERT ON TABLE \"s\".\"v\" TO \"g\";"};
}

void TestPostgreSQLViewSQL::statements()
{
    QFETCH(TPostgreSQLViewInfo, edited);
    QFETCH(TPostgreSQLViewInfo, loaded);
    QFETCH(QStringList, expected);
    // The lists must agree in length, order and text, so the empty line before a GRANT counts too.
    QCOMPARE(GeneratePostgreSQLViewSQL(edited, loaded), expected);
}

QTEST_GUILESS_MAIN(TestPostgreSQLViewSQL)
#include "tst_postgresqlviewsql.moc"
