// The statements the PostgreSQL domain designer saves with, the type predicates that enable
// its length and scale, the check text it shows and the catalogue query by server version.

#include "dbms/postgresql/postgresqldomaininfo.h"

#include <QtTest>

// Lets the structure be a column of test data. The macro specialises a Qt template and has to
// stand outside the namespaces.
Q_DECLARE_METATYPE(TPostgreSQLDomainInfo)

namespace
{

// Fills the parts of a varchar(20) domain, leaving out the scale. The check is called d_chk and
// not d_check, so the rows can tell the loaded name from the one made out of the domain's name.
TPostgreSQLDomainInfo LoadedDomain()
{
    TPostgreSQLDomainInfo d;
    d.SchemaName = "s";
    d.DomainName = "d";
    d.Owner = "o";
    d.UnderlyingTypeSchema = "pg_catalog";
    d.UnderlyingType = "character varying";
    d.Length = "20";
    d.DefaultValue = "'x'::character varying";
    d.CheckName = "d_chk";
    d.CheckExpression = "VALUE <> ''";
    d.NotNull = true;
    d.Comment = "it's";
    return d;
}

} // namespace

// Compares generated text, so no server is needed. The functions ending in _data supply rows to
// the test of the same name.
class TestPostgreSQLDomainSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statements_data();
    void statements();
    void typePredicates_data();
    void typePredicates();
    void checkText_data();
    void checkText();
    void catalogueQueryByVersion_data();
    void catalogueQueryByVersion();
};

// The edited state is the first column, the loaded one the second; an empty loaded state means a
// domain that does not exist yet. The expected list holds lines, not statements: a CREATE DOMAIN
// is spread over one entry per clause, and its semicolon goes on the last.
void TestPostgreSQLDomainSQL::statements_data()
{
    QTest::addColumn<TPostgreSQLDomainInfo>("edited");
    QTest::addColumn<TPostgreSQLDomainInfo>("loaded");
    QTest::addColumn<QStringList>("expected");

    const TPostgreSQLDomainInfo loaded = LoadedDomain();
    QTest::newRow("no change") << loaded << loaded << QStringList();

    // The variable e is changed step by step and each row stores a copy of it at that point. Rows
    // that follow without a reset to loaded build on the edits above them, so moving a row changes
    // what it tests.
    TPostgreSQLDomainInfo e = loaded;
    e.Owner.clear();
    e.Comment.clear();
    // This row uses loaded itself as the edited state, with owner and comment still set; the two
    // fields cleared just above apply from the next row on.
    QTest::newRow("new domain: create, then owner and comment")
        << loaded << TPostgreSQLDomainInfo()
        << QStringList{"CREATE DOMAIN \"s\".\"d\" AS character varying(20)",
                       "DEFAULT 'x'::character varying",
                       "CONSTRAINT \"d_chk\" CHECK (VALUE <> '')",
                       "NOT NULL;",
                       "ALTER DOMAIN \"s\".\"d\" OWNER TO \"o\";",
                       "COMMENT ON DOMAIN \"s\".\"d\" IS 'it''s';"};
    // Without a name the CONSTRAINT clause is left out and CHECK stands alone.
    e.CheckName.clear();
    QTest::newRow("new domain from the controls: the server names the check")
        << e << TPostgreSQLDomainInfo()
        << QStringList{"CREATE DOMAIN \"s\".\"d\" AS character varying(20)",
                       "DEFAULT 'x'::character varying", "CHECK (VALUE <> '')", "NOT NULL;"};
    // With no clauses left, the semicolon moves up to the CREATE line itself.
    e.DefaultValue.clear();
    e.CheckExpression.clear();
    e.NotNull = false;
    QTest::newRow("new bare domain")
        << e << TPostgreSQLDomainInfo()
        << QStringList{"CREATE DOMAIN \"s\".\"d\" AS character varying(20);"};

    e = loaded;
    e.Length = "30";
    // The length is the one difference, yet default, check, NOT NULL, owner and comment are
    // written as well, because the drop removes them. The check keeps d_chk here, unlike in the
    // row that changes the check in place.
    QTest::newRow("length: drop and create with every part, the check under its name")
        << e << loaded
        << QStringList{"DROP DOMAIN IF EXISTS \"s\".\"d\";",
                       "CREATE DOMAIN \"s\".\"d\" AS character varying(30)",
                       "DEFAULT 'x'::character varying",
                       "CONSTRAINT \"d_chk\" CHECK (VALUE <> '')",
                       "NOT NULL;",
                       "ALTER DOMAIN \"s\".\"d\" OWNER TO \"o\";",
                       "COMMENT ON DOMAIN \"s\".\"d\" IS 'it''s';"};

    e = loaded;
    e.DefaultValue.clear();
    QTest::newRow("default emptied")
        << e << loaded << QStringList{"ALTER DOMAIN \"s\".\"d\" DROP DEFAULT;"};
    // Continues from the emptied default. The cast belongs to the argument, so the text must pass
    // through uncut.
    e.DefaultValue = "nextval('s'::regclass)";
    QTest::newRow("default with an inner cast kept whole")
        << e << loaded
        << QStringList{"ALTER DOMAIN \"s\".\"d\" SET DEFAULT nextval('s'::regclass);"};

    e = loaded;
    e.CheckExpression = "VALUE > 'a'";
    // The drop uses the loaded name d_chk. The new constraint becomes d_check, the domain's name
    // plus "_check", even though the edited state still carries d_chk.
    QTest::newRow("check changed: old one dropped by its name, new one named after the domain")
        << e << loaded
        << QStringList{"ALTER DOMAIN \"s\".\"d\" DROP CONSTRAINT \"d_chk\";",
                       "ALTER DOMAIN \"s\".\"d\" ADD CONSTRAINT \"d_check\" CHECK (VALUE > 'a');"};
    // An empty expression leaves the drop without an add.
    e.CheckExpression.clear();
    QTest::newRow("check emptied")
        << e << loaded << QStringList{"ALTER DOMAIN \"s\".\"d\" DROP CONSTRAINT \"d_chk\";"};

    e = loaded;
    e.NotNull = false;
    QTest::newRow("not null off") << e << loaded
                                  << QStringList{"ALTER DOMAIN \"s\".\"d\" DROP NOT NULL;"};
    // The same pair with its sides exchanged, so the domain without NOT NULL is now the loaded
    // one.
    QTest::newRow("not null on") << loaded << e
                                 << QStringList{"ALTER DOMAIN \"s\".\"d\" SET NOT NULL;"};

    e = loaded;
    e.Owner = "n\"ew";
    QTest::newRow("owner only") << e << loaded
                                << QStringList{"ALTER DOMAIN \"s\".\"d\" OWNER TO \"n\"\"ew\";"};
    // PostgreSQL objects must have an owner, so an empty field is read as no change and not as a
    // removal.
    e.Owner.clear();
    QTest::newRow("owner emptied: left as it is") << e << loaded << QStringList();

    e = loaded;
    e.Comment = "new";
    QTest::newRow("comment only") << e << loaded
                                  << QStringList{"COMMENT ON DOMAIN \"s\".\"d\" IS 'new';"};
    // The statement is still written, with an empty literal, since PostgreSQL removes a comment
    // that is set to an empty string.
    e.Comment.clear();
    QTest::newRow("comment emptied")
        << e << loaded << QStringList{"COMMENT ON DOMAIN \"s\".\"d\" IS '';"};

    e = loaded;
    e.SchemaName = "o'k";
    e.DomainName = "d\"x";
    // Gets the same schema and domain name as e, so that the type is what forces the re-creation.
    // No DROP CONSTRAINT or DROP NOT NULL appears in the result, because the old check and flag go
    // with the dropped domain. In the names the double quote is doubled and the apostrophe left
    // alone.
    TPostgreSQLDomainInfo old = loaded;
    old.SchemaName = "o'k";
    old.DomainName = "d\"x";
    e.UnderlyingType = "integer";
    e.Length.clear();
    e.DefaultValue = "7";
    e.CheckExpression.clear();
    e.NotNull = false;
    e.Owner.clear();
    e.Comment.clear();
    QTest::newRow("hostile names quoted")
        << e << old
        << QStringList{"DROP DOMAIN IF EXISTS \"o'k\".\"d\"\"x\";",
                       "CREATE DOMAIN \"o'k\".\"d\"\"x\" AS integer", "DEFAULT 7;"};

    // No type is set, so there is nothing to create from. The remaining parts are written as
    // alterations of a domain called d.
    e = TPostgreSQLDomainInfo();
    e.SchemaName = "s";
    e.DomainName = "d";
    e.DefaultValue = "1";
    e.Comment = "c";
    QTest::newRow("new domain without a type: only the alterations")
        << e << TPostgreSQLDomainInfo()
        << QStringList{"ALTER DOMAIN \"s\".\"d\" SET DEFAULT 1;",
                       "COMMENT ON DOMAIN \"s\".\"d\" IS 'c';"};

    // Length and scale are joined into one pair of parentheses, 10 and 2 giving numeric(10,2).
    e = loaded;
    e.UnderlyingType = "numeric";
    e.Length = "10";
    e.Scale = "2";
    e.DefaultValue.clear();
    e.CheckExpression.clear();
    e.NotNull = false;
    e.Owner.clear();
    e.Comment.clear();
    QTest::newRow("numeric with scale")
        << e << TPostgreSQLDomainInfo()
        << QStringList{"CREATE DOMAIN \"s\".\"d\" AS numeric(10,2);"};
}

void TestPostgreSQLDomainSQL::statements()
{
    QFETCH(TPostgreSQLDomainInfo, edited);
    QFETCH(TPostgreSQLDomainInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GeneratePostgreSQLDomainSQL(edited, loaded), expected);
    // For a new domain the separate create function must give the same lines as the comparison
    // with an empty state. This keeps both entries in step, including the row without a type.
    if (loaded.DomainName.isEmpty())
        QCOMPARE(GeneratePostgreSQLDomainCreateSQL(edited), expected);
}

// The first row has blanks around the type and a capital letter, neither of which may matter. An
// array is judged by its element type, so numeric[] takes both values. For a timestamp the length
// field means the precision, and the "[]" after the last word must not hide the type.
void TestPostgreSQLDomainSQL::typePredicates_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("length");
    QTest::addColumn<bool>("scale");
    QTest::newRow("numeric") << " Numeric " << true << true;
    QTest::newRow("numeric array") << "numeric[]" << true << true;
    QTest::newRow("varchar") << "character varying" << true << false;
    QTest::newRow("timestamp array") << "timestamp with time zone[]" << true << false;
    QTest::newRow("integer") << "integer" << false << false;
    QTest::newRow("text") << "text" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TestPostgreSQLDomainSQL::typePredicates()
{
    QFETCH(QString, type);
    QFETCH(bool, length);
    QFETCH(bool, scale);
    QCOMPARE(PostgreSQLTypeHasLength(type), length);
    QCOMPARE(PostgreSQLTypeHasScale(type), scale);
}

void TestPostgreSQLDomainSQL::checkText_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    // One outer pair of parentheses is removed here; the constraint form below has the word CHECK
    // and its own pair on top of that.
    QTest::newRow("consrc") << "(VALUE > 0)"
                            << "VALUE > 0";
    QTest::newRow("constraint definition") << "CHECK ((VALUE > 0))"
                                           << "VALUE > 0";
    // After CHECK and two pairs are taken off, the text still begins with "(" and ends with ")".
    // These belong to different terms, since the first closes after VALUE > 0, so stripping has to
    // stop.
    QTest::newRow("two terms") << "CHECK (((VALUE > 0) OR (VALUE < -5)))"
                               << "(VALUE > 0) OR (VALUE < -5)";
    QTest::newRow("without parentheses") << "VALUE > 0"
                                         << "VALUE > 0";
    // The closing parenthesis belongs to the call. The text does not begin with one, so there is
    // no outer pair to remove.
    QTest::newRow("call keeps its parentheses") << "CHECK (f(VALUE))"
                                                << "f(VALUE)";
    // Counted naively, the ")" inside the quotes would close the outer pair too early and the text
    // would be left unstripped.
    QTest::newRow("parentheses in a literal") << "CHECK ((VALUE <> ')x('::text))"
                                              << "VALUE <> ')x('::text";
    QTest::newRow("none") << ""
                          << "";
}

void TestPostgreSQLDomainSQL::checkText()
{
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QCOMPARE(PostgreSQLDomainCheckText(source), expected);
}

// The switch between the two forms lies between the first two version numbers. The names passed in
// have an apostrophe and a double quote, and as they appear in literals, o'k turns into 'o''k'
// while d"x stays as it is.
void TestPostgreSQLDomainSQL::catalogueQueryByVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("11 reads consrc")
        << 11005000 << true
        << QStringList{"c.conname, c.consrc,", "LEFT JOIN pg_user u ON u.usesysid=t.typowner",
                       "AND n.nspname='o''k' AND t.typname='d\"x'"}
        << QStringList{"pg_get_constraintdef"};
    // Server 12 dropped the consrc column, so the definition is computed and given the old name as
    // an alias. The absent text "c.consrc" has the table prefix and therefore does not match "AS
    // consrc".
    QTest::newRow("12 reads the constraint definition")
        << 12000000 << true
        << QStringList{"pg_get_constraintdef(c.oid) AS consrc", "c.contype='c'",
                       "LEFT JOIN pg_roles u ON u.oid=t.typowner"}
        << QStringList{"c.consrc", "pg_user"};
    // Both sides are lowered, and the plain comparison must be gone; if it stayed beside the
    // folded one, names differing in case would still not match.
    QTest::newRow("names folded") << 15002000 << false
                                  << QStringList{"AND lower(n.nspname)=lower('o''k')"}
                                  << QStringList{"n.nspname='"};
}

void TestPostgreSQLDomainSQL::catalogueQueryByVersion()
{
    QFETCH(int, version);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const QString sql = PostgreSQLDomainSQL(version, caseSensitive, "o'k", "d\"x");
    // On a failure the missing text is printed together with the whole query, as the bare
    // condition would show neither.
    for (const QString &text : present)
        QVERIFY2(sql.contains(text), qPrintable(text + "\n" + sql));
    for (const QString &text : absent)
        QVERIFY2(!sql.contains(text), qPrintable(text + "\n" + sql));
}

QTEST_MAIN(TestPostgreSQLDomainSQL)
#include "tst_postgresqldomainsql.moc"
