// The statements of the PostgreSQL conversion, tablespace and language designers: created,
// re-created (which gives every grant back, not only the changed ones), altered in place, and
// nothing for nothing changed. The conversion's encodings are literals, its function list query
// follows the server's conversion function signature.

#include "dbms/postgresql/postgresqlcastinfo.h"
#include "dbms/postgresql/postgresqlconversioninfo.h"
#include "dbms/postgresql/postgresqllanguageinfo.h"
#include "dbms/postgresql/postgresqltablespaceinfo.h"

#include "platform/exception.h"
#include "support/grants.h"

#include <QtTest>

using TestSupport::Grants;

namespace
{

// The shared baseline for the cast rows. The target type sits in pg_catalog, so it is expected
// bare (text), while the source type in schema s is expected quoted and qualified. The context is
// left unset, so the plain create ends right after the function clause.
TPostgreSQLCastInfo Cast()
{
    TPostgreSQLCastInfo c;
    c.SourceTypeSchema = "s";
    c.SourceType = "mood";
    c.TargetTypeSchema = "pg_catalog";
    c.TargetType = "text";
    c.FunctionSchema = "s";
    // The name carries its argument list. Only the part before the parenthesis is quoted and
    // qualified, the list itself passes through: f(s.mood) in schema s becomes "s"."f"(s.mood).
    c.FunctionName = "f(s.mood)";
    c.Comment = "it's";
    return c;
}

TPostgreSQLConversionInfo Conversion()
{
    TPostgreSQLConversionInfo c;
    c.SchemaName = "s";
    // The embedded double quote has to be doubled in every expected statement: c"v becomes "c""v".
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
    // The apostrophe makes the create row prove that the location is escaped as a string literal:
    // /srv/it's becomes '/srv/it''s'.
    t.Location = "/srv/it's";
    t.Comment = "fast";
    t.Privileges = Grants("g", {"CREATE"});
    return t;
}

// Handler, validator, trust, comment and one grant are all set, so a row can take one of them away
// and show which clause disappears.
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

// Most tests here are table driven. The _data slot runs the generator while it builds a row and
// stores the result beside the expected lines; the slot of the same name then compares the two
// lists. A generator that throws therefore fails in the _data slot, not in the row it belongs to.
class TestPostgreSQLCatalogObjectSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cast_data();
    void cast();
    void castRefusesWhatIsNoType_data();
    void castRefusesWhatIsNoType();
    void castNames_data();
    void castNames();
    void conversion_data();
    void conversion();
    void conversionFunctionQueryFollowsTheServer();
    void tablespace_data();
    void tablespace();
    void language_data();
    void language();
};

void TestPostgreSQLCatalogObjectSQL::cast_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("expected");
    const TPostgreSQLCastInfo old = Cast();
    // The generators return lines, not whole statements. CREATE CAST and WITH FUNCTION are two
    // entries of one statement, and the semicolon stands on its last line. The comparison is
    // exact, so a change in how lines are split fails the row too.
    QTest::newRow("create: catalogue type bare, others with their schema")
        << GeneratePostgreSQLCastCreateSQL(old)
        << QStringList{R"(CREATE CAST ("s"."mood" AS text))", R"(WITH FUNCTION "s"."f"(s.mood);)",
                       R"(COMMENT ON CAST ("s"."mood" AS text) IS 'it''s';)"};
    // PostgreSQL has no ALTER CAST, so a new context means drop and create. The comment goes with
    // the dropped cast and must be written again although it did not change.
    TPostgreSQLCastInfo context = old;
    context.Context = "ASSIGNMENT";
    QTest::newRow("context: dropped and created")
        << GeneratePostgreSQLCastSQL(context, old)
        << QStringList{R"(DROP CAST IF EXISTS ("s"."mood" AS text);)",
                       R"(CREATE CAST ("s"."mood" AS text))", R"(WITH FUNCTION "s"."f"(s.mood))",
                       R"(AS ASSIGNMENT;)", R"(COMMENT ON CAST ("s"."mood" AS text) IS 'it''s';)"};
    // Without a function the cast is re-created as WITHOUT FUNCTION. The comment is cleared as
    // well, so nothing follows the create: an empty comment on a new object needs no statement.
    TPostgreSQLCastInfo noFunction = old;
    noFunction.FunctionName.clear();
    noFunction.FunctionSchema.clear();
    noFunction.Comment.clear();
    QTest::newRow("emptied function")
        << GeneratePostgreSQLCastSQL(noFunction, old)
        << QStringList{R"(DROP CAST IF EXISTS ("s"."mood" AS text);)",
                       R"(CREATE CAST ("s"."mood" AS text))", R"(WITHOUT FUNCTION;)"};
    // A new function schema alone must also force the re-creation. Entry 2 is the function line
    // after DROP and CREATE; value() gives an empty string for a shorter list, so a missing
    // re-creation fails the comparison instead of reading past the end.
    TPostgreSQLCastInfo schema = old;
    schema.FunctionSchema = "t";
    QTest::newRow("function schema only")
        << QStringList{GeneratePostgreSQLCastSQL(schema, old).value(2)}
        << QStringList{R"(WITH FUNCTION "t"."f"(s.mood);)"};
    // On an existing cast an emptied comment does need a statement, because IS '' is what removes
    // the old text on the server. The cast itself is not dropped for it.
    TPostgreSQLCastInfo comment = old;
    comment.Comment.clear();
    QTest::newRow("comment only") << GeneratePostgreSQLCastSQL(comment, old)
                                  << QStringList{R"(COMMENT ON CAST ("s"."mood" AS text) IS '';)"};
    // An incomplete cast gives an empty list rather than half a statement.
    TPostgreSQLCastInfo noTarget = old;
    noTarget.TargetType.clear();
    QTest::newRow("no target type: nothing")
        << GeneratePostgreSQLCastCreateSQL(noTarget) << QStringList();
    QTest::newRow("unchanged") << GeneratePostgreSQLCastSQL(old, old) << QStringList();
}

void TestPostgreSQLCatalogObjectSQL::cast()
{
    QFETCH(QStringList, statements);
    QFETCH(QStringList, expected);
    QCOMPARE(statements, expected);
}

// The first two rows spoil the type and keep a valid function, the last two do the reverse, so
// each refusal can be traced to one input.
void TestPostgreSQLCatalogObjectSQL::castRefusesWhatIsNoType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("function");
    // A pg_catalog type is written without quotes, so this text would close the parenthesis of
    // CREATE CAST and begin a second statement.
    QTest::newRow("statement in a catalogue type") << "text); DROP TABLE t; --"
                                                   << "f(s.mood)";
    QTest::newRow("quote in a catalogue type") << "te'xt"
                                               << "f(s.mood)";
    QTest::newRow("statement in the argument list") << "text"
                                                    << "f(integer); DROP TABLE t";
    // A trailing -- would turn the rest of the line into a comment, including the semicolon that
    // ends the statement.
    QTest::newRow("comment in the argument list") << "text"
                                                  << "f(integer) --";
}

// Catalogue types and argument lists are written as they are: only type text passes.
void TestPostgreSQLCatalogObjectSQL::castRefusesWhatIsNoType()
{
    QFETCH(QString, type);
    QFETCH(QString, function);
    // The baseline keeps pg_catalog as the target schema, and that is what sends the type down the
    // unquoted path. With another schema the type would be quoted as an identifier, as the source
    // type is.
    TPostgreSQLCastInfo c = Cast();
    c.TargetType = type;
    c.FunctionName = function;
    // Unacceptable text raises, unlike a missing target type, which quietly gives no statements.
    QVERIFY_THROWS_EXCEPTION(Exception, GeneratePostgreSQLCastCreateSQL(c));
}

// A cast name is source->target with exactly one arrow outside double quotes.
void TestPostgreSQLCatalogObjectSQL::castNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::newRow("plain") << "integer->text" << true << "integer"
                           << "text";
    // The arrow inside the quotes belongs to the schema name and must not split. The cut falls at
    // the second arrow and leaves "a->b".t and s.u, with the quotes kept.
    QTest::newRow("qualified with quotes") << "\"a->b\".t->s.u" << true << "\"a->b\".t"
                                           << "s.u";
    // The empty source and target of the invalid rows only fill the columns; castNames() compares
    // them for valid names alone.
    QTest::newRow("no arrow") << "integer" << false << QString() << QString();
    QTest::newRow("two arrows") << "a->b->c" << false << QString() << QString();
}

void TestPostgreSQLCatalogObjectSQL::castNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QFETCH(QString, source);
    QFETCH(QString, target);
    QString s, t;
    QCOMPARE(SplitPostgreSQLCastName(name, s, t), valid);
    if (valid) {
        QCOMPARE(s, source);
        QCOMPARE(t, target);
    }
    // A name that is not a cast's loads nothing and says nothing.
    TPostgreSQLCastInfo info;
    // The connection is null in every row, so the load has to return false for the well-formed
    // names as well as the malformed ones.
    QVERIFY(!LoadPostgreSQLCastInfo(nullptr, name, info));
}

void TestPostgreSQLCatalogObjectSQL::conversion_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("expected");
    const TPostgreSQLConversionInfo old = Conversion();
    // Used for both the create and the alter row; it differs from the baseline only in IsDefault.
    TPostgreSQLConversionInfo def = old;
    def.IsDefault = true;
    // CREATE CONVERSION has no owner clause, so the owner follows in an ALTER of its own, before
    // the comment.
    QTest::newRow("new default conversion")
        << GeneratePostgreSQLConversionCreateSQL(def)
        << QStringList{R"(CREATE DEFAULT CONVERSION "s"."c""v")",
                       R"(FOR 'LATIN1' TO 'UTF8' FROM "s"."f";)",
                       R"(ALTER CONVERSION "s"."c""v" OWNER TO "o";)",
                       R"(COMMENT ON CONVERSION "s"."c""v" IS 'it''s';)"};
    // The default flag cannot be altered in place. The drop loses owner and comment too, so both
    // are written again although neither changed.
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
    // An empty owner names no role to hand the conversion to, so it counts as no change instead of
    // giving an ALTER with an empty name.
    TPostgreSQLConversionInfo noOwner = old;
    noOwner.Owner.clear();
    QTest::newRow("emptied owner: nothing")
        << GeneratePostgreSQLConversionSQL(noOwner, old) << QStringList();
    TPostgreSQLConversionInfo comment = old;
    comment.Comment.clear();
    QTest::newRow("emptied comment") << GeneratePostgreSQLConversionSQL(comment, old)
                                     << QStringList{R"(COMMENT ON CONVERSION "s"."c""v" IS '';)"};
    QTest::newRow("unchanged") << GeneratePostgreSQLConversionSQL(old, old) << QStringList();
    // The apostrophes are doubled, so the whole text stays one literal and the server sees a
    // single odd encoding name. Entry 2 is the FOR line, after DROP and CREATE.
    TPostgreSQLConversionInfo hostile = old;
    hostile.SourceEncoding = "LATIN1' TO 'UTF8' FROM x; DROP TABLE t; --";
    QTest::newRow("typed encoding stays a literal")
        << QStringList{GeneratePostgreSQLConversionSQL(hostile, old).value(2)}
        << QStringList{
               R"(FOR 'LATIN1'' TO ''UTF8'' FROM x; DROP TABLE t; --' TO 'UTF8' FROM "s"."f";)"};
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
    // This version lies above both thresholds, the one further down lies below both, so the two
    // calls cover each side of each change.
    const QString current = PostgreSQLConversionFunctionsSQL(15000000, "s'x");
    QVERIFY(current.contains("'integer,integer,cstring,internal,integer,boolean'"));
    QVERIFY(current.contains("pi.returntype='integer'"));
    QVERIFY(current.contains("p.prokind='f'"));
    // The schema name is compared as a string here, so it is escaped as a literal: s'x becomes
    // 's''x'.
    QVERIFY(current.contains("pi.nspname='s''x'"));
    const QString old = PostgreSQLConversionFunctionsSQL(9006000, "s");
    // The closing quote matters: without it the five-argument list would also be found at the
    // start of the six-argument one.
    QVERIFY(old.contains("'integer,integer,cstring,internal,integer'"));
    QVERIFY(old.contains("pi.returntype='void'"));
    QVERIFY(old.contains("p.proisagg = false"));
    // Servers before 11 have no prokind column, and a query that mentions it would fail there.
    QVERIFY(!old.contains("prokind"));
}

void TestPostgreSQLCatalogObjectSQL::tablespace_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("expected");
    const TPostgreSQLTablespaceInfo old = Tablespace();
    // The empty entry is a blank line that sets the grants apart from what comes before. It is
    // part of the list and has to be expected.
    QTest::newRow("create") << GeneratePostgreSQLTablespaceCreateSQL(old)
                            << QStringList{
                                   R"(CREATE TABLESPACE "ts" OWNER "o" LOCATION '/srv/it''s';)",
                                   R"(COMMENT ON TABLESPACE "ts" IS 'fast';)", QString(),
                                   R"(GRANT CREATE ON TABLESPACE "ts" TO "g";)"};
    // Location and grants change together, so this row can tell a full list of grants from a list
    // of differences.
    TPostgreSQLTablespaceInfo moved = old;
    moved.Location = "/srv/new";
    moved.Privileges.append(Grants("h", {"CREATE"}).first());
    // The grant to g did not change, but it is lost with the dropped tablespace. Writing only the
    // difference would give h its grant and leave g without one.
    QTest::newRow("new location: re-created with every grant")
        << GeneratePostgreSQLTablespaceSQL(moved, old)
        << QStringList{R"(DROP TABLESPACE "ts";)",
                       R"(CREATE TABLESPACE "ts" OWNER "o" LOCATION '/srv/new';)",
                       R"(COMMENT ON TABLESPACE "ts" IS 'fast';)",
                       QString(),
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
    // A privilege removed from the list becomes a REVOKE on the existing tablespace, and no blank
    // line precedes it.
    TPostgreSQLTablespaceInfo revoked = old;
    revoked.Privileges.clear();
    QTest::newRow("grant taken back")
        << GeneratePostgreSQLTablespaceSQL(revoked, old)
        << QStringList{R"(REVOKE CREATE ON TABLESPACE "ts" FROM "g";)"};
    // A changed location normally starts with a DROP. With no new location there is nothing to
    // create afterwards, so the drop must be left out too.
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
    // The statement spreads over a line per clause, and the semicolon goes to the last clause
    // present, here the validator.
    QTest::newRow("create") << GeneratePostgreSQLLanguageCreateSQL(old)
                            << QStringList{R"(CREATE TRUSTED LANGUAGE "pl")",
                                           R"(HANDLER "pg_catalog"."plpgsql_call_handler")",
                                           R"(VALIDATOR "pg_catalog"."plpgsql_validator";)",
                                           R"(COMMENT ON LANGUAGE "pl" IS 'procedural';)",
                                           QString(),
                                           R"(GRANT USAGE ON LANGUAGE "pl" TO "g";)"};
    // With the validator gone the semicolon moves up to the HANDLER line. As with the tablespace,
    // g gets its unchanged grant again because the language was dropped.
    TPostgreSQLLanguageInfo untrusted = old;
    untrusted.IsTrusted = false;
    untrusted.ValidatorName.clear();
    untrusted.ValidatorSchema.clear();
    QTest::newRow("trust and validator changed: re-created with every grant")
        << GeneratePostgreSQLLanguageSQL(untrusted, old)
        << QStringList{R"(DROP LANGUAGE IF EXISTS "pl";)",
                       R"(CREATE LANGUAGE "pl")",
                       R"(HANDLER "pg_catalog"."plpgsql_call_handler";)",
                       R"(COMMENT ON LANGUAGE "pl" IS 'procedural';)",
                       QString(),
                       R"(GRANT USAGE ON LANGUAGE "pl" TO "g";)"};
    // A default-constructed language is not trusted and has no comment or grants, so the semicolon
    // ends the first line and nothing follows.
    TPostgreSQLLanguageInfo bare;
    bare.LanguageName = "x";
    QTest::newRow("no handler, no validator")
        << GeneratePostgreSQLLanguageCreateSQL(bare) << QStringList{R"(CREATE LANGUAGE "x";)"};
    // Both changes can be made in place, so only the new grant to h is written; g still holds its
    // own.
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

// The generators only build strings, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestPostgreSQLCatalogObjectSQL)
#include "tst_postgresqlcatalogobjectsql.moc"
