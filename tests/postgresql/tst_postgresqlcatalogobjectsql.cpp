// The statements of the PostgreSQL conversion, tablespace and language designers: created,
// re-created (which gives every grant back, not only the changed ones), altered in place, and
// nothing for nothing changed. The conversion's encodings are literals, its function list query
// follows the server's conversion function signature.

#include "dbms/postgresql/postgresqlconversioninfo.h"
#include "dbms/postgresql/postgresqllanguageinfo.h"
#include "dbms/postgresql/postgresqltablespaceinfo.h"

#include "support/grants.h"

#include <QtTest>

using TestSupport::Grants;

namespace
{

TPostgreSQLConversionInfo Conversion()
{
    TPostgreSQLConversionInfo c;
    c.SchemaName = "s";
    c.ConversionName = "c\"v";
    c.Owner = "o";
    c.SourceEncoding = "LATIN1";
    c.TargetEncoding = "UTF8";
    c.FunctionSchema = "s";
    c.FunctionName = "f";
    c.Comment = "it's";
    return c;
}

TPostgreSQLTablespaceInfo Tablespace()
{
    TPostgreSQLTablespaceInfo t;
    t.TablespaceName = "ts";
    t.Owner = "o";
    t.Location = "/srv/it's";
    t.Comment = "fast";
    t.Privileges = Grants("g", {"CREATE"});
    return t;
}

TPostgreSQLLanguageInfo Language()
{
    TPostgreSQLLanguageInfo l;
    l.LanguageName = "pl";
    l.HandlerSchema = "pg_catalog";
    l.HandlerName = "plpgsql_call_handler";
    l.ValidatorSchema = "pg_catalog";
    l.ValidatorName = "plpgsql_validator";
    l.IsTrusted = true;
    l.Comment = "procedural";
    l.Privileges = Grants("g", {"USAGE"});
    return l;
}

} // namespace

class TestPostgreSQLCatalogObjectSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void conversion_data();
    void conversion();
    void conversionFunctionQueryFollowsTheServer();
    void tablespace_data();
    void tablespace();
    void language_data();
    void language();
};

void TestPostgreSQLCatalogObjectSQL::conversion_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("expected");
    const TPostgreSQLConversionInfo old = Conversion();
    TPostgreSQLConversionInfo def = old;
    def.IsDefault = true;
    QTest::newRow("new default conversion")
        << GeneratePostgreSQLConversionCreateSQL(def)
        << QStringList{R"(CREATE DEFAULT CONVERSION "s"."c""v")",
                       R"(FOR 'LATIN1' TO 'UTF8' FROM "s"."f";)",
                       R"(ALTER CONVERSION "s"."c""v" OWNER TO "o";)",
                       R"(COMMENT ON CONVERSION "s"."c""v" IS 'it''s';)"};
    QTest::newRow("default ticked: dropped and created with owner and comment")
        << GeneratePostgreSQLConversionSQL(def, old)
        << QStringList{R"(DROP CONVERSION IF EXISTS "s"."c""v";)",
                       R"(CREATE DEFAULT CONVERSION "s"."c""v")",
                       R"(FOR 'LATIN1' TO 'UTF8' FROM "s"."f";)",
                       R"(ALTER CONVERSION "s"."c""v" OWNER TO "o";)",
                       R"(COMMENT ON CONVERSION "s"."c""v" IS 'it''s';)"};
    TPostgreSQLConversionInfo owner = old;
    owner.Owner = "p";
    QTest::newRow("owner only") << GeneratePostgreSQLConversionSQL(owner, old)
                                << QStringList{R"(ALTER CONVERSION "s"."c""v" OWNER TO "p";)"};
    TPostgreSQLConversionInfo noOwner = old;
    noOwner.Owner.clear();
    QTest::newRow("emptied owner: nothing") << GeneratePostgreSQLConversionSQL(noOwner, old)
                                            << QStringList();
    TPostgreSQLConversionInfo comment = old;
    comment.Comment.clear();
    QTest::newRow("emptied comment") << GeneratePostgreSQLConversionSQL(comment, old)
                                     << QStringList{R"(COMMENT ON CONVERSION "s"."c""v" IS '';)"};
    QTest::newRow("unchanged") << GeneratePostgreSQLConversionSQL(old, old) << QStringList();
    TPostgreSQLConversionInfo hostile = old;
    hostile.SourceEncoding = "LATIN1' TO 'UTF8' FROM x; DROP TABLE t; --";
    QTest::newRow("typed encoding stays a literal")
        << QStringList{GeneratePostgreSQLConversionSQL(hostile, old).value(2)}
        << QStringList{R"(FOR 'LATIN1'' TO ''UTF8'' FROM x; DROP TABLE t; --' TO 'UTF8' FROM "s"."f";)"};
    TPostgreSQLConversionInfo noFunction = old;
    noFunction.FunctionName.clear();
    QTest::newRow("no function: nothing")
        << GeneratePostgreSQLConversionCreateSQL(noFunction) << QStringList();
}

void TestPostgreSQLCatalogObjectSQL::conversion()
{
    QFETCH(QStringList, statements);
    QFETCH(QStringList, expected);
    QCOMPARE(statements, expected);
}

// From 14 on conversion functions take a sixth argument and return integer; before, five and
// void. Aggregates are told by prokind from 11.
void TestPostgreSQLCatalogObjectSQL::conversionFunctionQueryFollowsTheServer()
{
    const QString current = PostgreSQLConversionFunctionsSQL(15000000, "s'x");
    QVERIFY(current.contains("'integer,integer,cstring,internal,integer,boolean'"));
    QVERIFY(current.contains("pi.returntype='integer'"));
    QVERIFY(current.contains("p.prokind='f'"));
    QVERIFY(current.contains("pi.nspname='s''x'"));
    const QString old = PostgreSQLConversionFunctionsSQL(9006000, "s");
    QVERIFY(old.contains("'integer,integer,cstring,internal,integer'"));
    QVERIFY(old.contains("pi.returntype='void'"));
    QVERIFY(old.contains("p.proisagg = false"));
    QVERIFY(!old.contains("prokind"));
}

void TestPostgreSQLCatalogObjectSQL::tablespace_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("expected");
    const TPostgreSQLTablespaceInfo old = Tablespace();
    QTest::newRow("create")
        << GeneratePostgreSQLTablespaceCreateSQL(old)
        << QStringList{R"(CREATE TABLESPACE "ts" OWNER "o" LOCATION '/srv/it''s';)",
                       R"(COMMENT ON TABLESPACE "ts" IS 'fast';)", QString(),
                       R"(GRANT CREATE ON TABLESPACE "ts" TO "g";)"};
    TPostgreSQLTablespaceInfo moved = old;
    moved.Location = "/srv/new";
    moved.Privileges.append(Grants("h", {"CREATE"}).first());
    QTest::newRow("new location: re-created with every grant")
        << GeneratePostgreSQLTablespaceSQL(moved, old)
        << QStringList{R"(DROP TABLESPACE "ts";)",
                       R"(CREATE TABLESPACE "ts" OWNER "o" LOCATION '/srv/new';)",
                       R"(COMMENT ON TABLESPACE "ts" IS 'fast';)", QString(),
                       R"(GRANT CREATE ON TABLESPACE "ts" TO "g";)",
                       R"(GRANT CREATE ON TABLESPACE "ts" TO "h";)"};
    TPostgreSQLTablespaceInfo owner = old;
    owner.Owner = "p";
    QTest::newRow("owner only") << GeneratePostgreSQLTablespaceSQL(owner, old)
                                << QStringList{R"(ALTER TABLESPACE "ts" OWNER TO "p";)"};
    TPostgreSQLTablespaceInfo noOwner = old;
    noOwner.Owner.clear();
    QTest::newRow("emptied owner: nothing")
        << GeneratePostgreSQLTablespaceSQL(noOwner, old) << QStringList();
    TPostgreSQLTablespaceInfo comment = old;
    comment.Comment = "slow";
    QTest::newRow("comment only") << GeneratePostgreSQLTablespaceSQL(comment, old)
                                  << QStringList{R"(COMMENT ON TABLESPACE "ts" IS 'slow';)"};
    TPostgreSQLTablespaceInfo revoked = old;
    revoked.Privileges.clear();
    QTest::newRow("grant taken back")
        << GeneratePostgreSQLTablespaceSQL(revoked, old)
        << QStringList{R"(REVOKE CREATE ON TABLESPACE "ts" FROM "g";)"};
    TPostgreSQLTablespaceInfo empty = old;
    empty.Location.clear();
    QTest::newRow("emptied location: nothing generated")
        << GeneratePostgreSQLTablespaceSQL(empty, old) << QStringList();
    QTest::newRow("unchanged") << GeneratePostgreSQLTablespaceSQL(old, old) << QStringList();
}

void TestPostgreSQLCatalogObjectSQL::tablespace()
{
    QFETCH(QStringList, statements);
    QFETCH(QStringList, expected);
    QCOMPARE(statements, expected);
}

void TestPostgreSQLCatalogObjectSQL::language_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("expected");
    const TPostgreSQLLanguageInfo old = Language();
    QTest::newRow("create")
        << GeneratePostgreSQLLanguageCreateSQL(old)
        << QStringList{R"(CREATE TRUSTED LANGUAGE "pl")",
                       R"(HANDLER "pg_catalog"."plpgsql_call_handler")",
                       R"(VALIDATOR "pg_catalog"."plpgsql_validator";)",
                       R"(COMMENT ON LANGUAGE "pl" IS 'procedural';)", QString(),
                       R"(GRANT USAGE ON LANGUAGE "pl" TO "g";)"};
    TPostgreSQLLanguageInfo untrusted = old;
    untrusted.IsTrusted = false;
    untrusted.ValidatorName.clear();
    untrusted.ValidatorSchema.clear();
    QTest::newRow("trust and validator changed: re-created with every grant")
        << GeneratePostgreSQLLanguageSQL(untrusted, old)
        << QStringList{R"(DROP LANGUAGE IF EXISTS "pl";)", R"(CREATE LANGUAGE "pl")",
                       R"(HANDLER "pg_catalog"."plpgsql_call_handler";)",
                       R"(COMMENT ON LANGUAGE "pl" IS 'procedural';)", QString(),
                       R"(GRANT USAGE ON LANGUAGE "pl" TO "g";)"};
    TPostgreSQLLanguageInfo bare;
    bare.LanguageName = "x";
    QTest::newRow("no handler, no validator")
        << GeneratePostgreSQLLanguageCreateSQL(bare) << QStringList{R"(CREATE LANGUAGE "x";)"};
    TPostgreSQLLanguageInfo comment = old;
    comment.Comment.clear();
    comment.Privileges.append(Grants("h", {"USAGE"}).first());
    QTest::newRow("comment and a grant")
        << GeneratePostgreSQLLanguageSQL(comment, old)
        << QStringList{R"(COMMENT ON LANGUAGE "pl" IS '';)", QString(),
                       R"(GRANT USAGE ON LANGUAGE "pl" TO "h";)"};
    QTest::newRow("unchanged") << GeneratePostgreSQLLanguageSQL(old, old) << QStringList();
}

void TestPostgreSQLCatalogObjectSQL::language()
{
    QFETCH(QStringList, statements);
    QFETCH(QStringList, expected);
    QCOMPARE(statements, expected);
}

QTEST_GUILESS_MAIN(TestPostgreSQLCatalogObjectSQL)
#include "tst_postgresqlcatalogobjectsql.moc"
