// The statements the Firebird view, trigger, procedure and external-function designers save
// with, and the type texts their loads make of catalogue codes.

#include "dbms/firebird/firebirdddlhelpers.h"
#include "dbms/firebird/firebirdprocedureinfo.h"
#include "dbms/firebird/firebirdtriggerinfo.h"
#include "dbms/firebird/firebirdviewinfo.h"

#include "support/grants.h"

#include <QtTest>

// Compares generated Firebird SQL text with the exact lines expected, with no database connection.
// The data slots build rows of inputs and expected text, which the test slots of the same name
// fetch and pass to the generators. For the statement tests a row holds an edited and a loaded
// state: a default-constructed loaded state means a new object, and anything else makes the
// generator work out the difference. Most such rows copy a shared base object and change a few
// fields, so editing a base shifts many expectations. The metatype declarations let these structs
// be table columns and must stay outside any namespace.
Q_DECLARE_METATYPE(TFirebirdViewInfo)
Q_DECLARE_METATYPE(TFirebirdTriggerInfo)
Q_DECLARE_METATYPE(TFirebirdProcedureInfo)

using TestSupport::Grants;

namespace
{

// The owner holds a grant beside BOB's so that rows can show the owner's being left out when
// grants are given back. The quote in the comment shows that literals are escaped: it's becomes
// 'it''s mine' in the expected statements.
TFirebirdViewInfo LoadedView()
{
    TFirebirdViewInfo v;
    v.Name = "V";
    v.Definition = "SELECT ID FROM T";
    v.Comment = "it's mine";
    v.Owner = "SYSDBA";
    v.Privileges = Grants("SYSDBA", {"SELECT"}) + Grants("BOB", {"SELECT"});
    return v;
}

// The source has neither its leading AS nor a ';' after END, so both must come from the generator.
// Position 0 and the unset comment matter too: a new trigger made from this base is expected
// without a POSITION line and without a COMMENT statement.
TFirebirdTriggerInfo LoadedTrigger()
{
    TFirebirdTriggerInfo t;
    t.Name = "TRG";
    t.TriggerType = TableTrigger;
    t.TriggerTime = "BEFORE";
    t.TriggerEvent = "INSERT OR UPDATE";
    t.TableName = "T";
    t.Source = "BEGIN\n  NEW.ID = 1;\nEND";
    t.Position = 0;
    t.Active = true;
    return t;
}

// SourceLine is left at its default, which gives the layout with the name and parameters, RETURNS
// and AS on lines of their own. Rows about line numbers set it themselves.
TFirebirdProcedureInfo LoadedProcedure()
{
    TFirebirdProcedureInfo p;
    p.Name = "P";
    p.Parameters = "\"A\" INTEGER = 5";
    p.Returns = "\"R\" NUMERIC(9,2)";
    p.Source = "BEGIN\n  R = A;\nEND";
    p.Comment = "note";
    p.Privileges = Grants("BOB", {"EXECUTE"});
    return p;
}

// The rows pass -1 for a value the catalogue does not give, such as a NULL sub-type. Scale is kept
// with its catalogue sign, so -2 means two decimals.
TFirebirdFieldType Field(int Type, int SubType, int Length, int Segment, int Precision, int Scale)
{
    TFirebirdFieldType f;
    f.Type = Type;
    f.SubType = SubType;
    f.CharacterLength = Length;
    f.SegmentLength = Segment;
    f.Precision = Precision;
    f.Scale = Scale;
    return f;
}

} // namespace

// Qt Test finds the slots by name and runs each data slot before its test, so the two names must
// stay in step. Only the last slot has no table.
class TestFirebirdDDLSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typeText_data();
    void typeText();
    void charsetNames_data();
    void charsetNames();
    void viewStatements_data();
    void viewStatements();
    void triggerBody_data();
    void triggerBody();
    void triggerStatements_data();
    void triggerStatements();
    void procedureStatements_data();
    void procedureStatements();
    void bodyLine_data();
    void bodyLine();
    void functionStatements_data();
    void functionStatements();
    void callStatements_data();
    void callStatements();
    void loadStatementsEscapeNames();
};

void TestFirebirdDDLSQL::typeText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("subType");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("segment");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("blobDetail");
    QTest::addColumn<QString>("expected");

    // The sub-type chooses the word and the negated scale gives the decimals: sub-type 1,
    // precision 9 and scale -2 make NUMERIC(9,2), while sub-type 2 in a later row makes DECIMAL.
    // The storage type, here 8, does not show in the text.
    QTest::newRow("NUMERIC(9,2) from scale -2")
        << 8 << 1 << -1 << -1 << 9 << -2 << true << "NUMERIC(9,2)";
    QTest::newRow("NUMERIC kept in a SMALLINT")
        << 7 << 1 << -1 << -1 << 4 << -2 << true << "NUMERIC(4,2)";
    QTest::newRow("DECIMAL kept in a BIGINT")
        << 16 << 2 << -1 << -1 << 18 << -4 << true << "DECIMAL(18,4)";
    // A scale of 0 alone does not make an INTEGER: sub-type 1 still gives NUMERIC(5,0), whereas
    // the same type 8 with sub-type 0 gives INTEGER further down.
    QTest::newRow("NUMERIC(p,0) stays NUMERIC")
        << 8 << 1 << -1 << -1 << 5 << 0 << true << "NUMERIC(5,0)";
    // With no sub-type the scale alone has to reveal the decimals. The precision is missing as
    // well, so the 9 in NUMERIC(9,3) comes from the function and not from the row.
    QTest::newRow("scaled integer without sub-type, no precision")
        << 8 << 0 << -1 << -1 << -1 << -3 << true << "NUMERIC(9,3)";
    QTest::newRow("INTEGER") << 8 << 0 << -1 << -1 << 0 << 0 << true << "INTEGER";
    // A NULL sub-type and a NULL precision must read the same as the zeros of the row above.
    QTest::newRow("INTEGER with NULL sub-type")
        << 8 << -1 << -1 << -1 << -1 << 0 << true << "INTEGER";
    QTest::newRow("BIGINT") << 16 << 0 << -1 << -1 << 0 << 0 << true << "BIGINT";
    QTest::newRow("SMALLINT") << 7 << 0 << -1 << -1 << 0 << 0 << true << "SMALLINT";
    QTest::newRow("BOOLEAN") << 23 << -1 << -1 << -1 << -1 << 0 << true << "BOOLEAN";
    QTest::newRow("VARCHAR(10)") << 37 << 0 << 10 << -1 << -1 << 0 << true << "VARCHAR(10)";
    QTest::newRow("CHAR(1)") << 14 << 0 << 1 << -1 << -1 << 0 << true << "CHAR(1)";
    QTest::newRow("CSTRING(255)") << 40 << 0 << 255 << -1 << -1 << 0 << false << "CSTRING(255)";
    // This row and the next differ only in the last flag. With it the sub-type and segment size
    // are written, and without it the same field gives a plain BLOB.
    QTest::newRow("text BLOB of a parameter")
        << 261 << 1 << -1 << 80 << -1 << 0 << true << "BLOB SUB_TYPE 1 SEGMENT SIZE 80";
    QTest::newRow("BLOB of a function argument has no sub-type")
        << 261 << 1 << -1 << 80 << -1 << 0 << false << "BLOB";
    // Even with the detail flag set, sub-type 0 and segment size 0 add nothing to the text.
    QTest::newRow("binary BLOB, no segment") << 261 << 0 << -1 << 0 << -1 << 0 << true << "BLOB";
    QTest::newRow("DOUBLE PRECISION")
        << 27 << -1 << -1 << -1 << -1 << 0 << true << "DOUBLE PRECISION";
    QTest::newRow("TIMESTAMP") << 35 << -1 << -1 << -1 << -1 << 0 << true << "TIMESTAMP";
    // A code the function does not know gives a visible word instead of an empty type, which would
    // leave a hole in the statement.
    QTest::newRow("unknown code") << 99 << 0 << -1 << -1 << -1 << 0 << true << "UNKNOWN";
}

void TestFirebirdDDLSQL::typeText()
{
    QFETCH(int, type);
    QFETCH(int, subType);
    QFETCH(int, length);
    QFETCH(int, segment);
    QFETCH(int, precision);
    QFETCH(int, scale);
    QFETCH(bool, blobDetail);
    QFETCH(QString, expected);
    QCOMPARE(FirebirdTypeText(Field(type, subType, length, segment, precision, scale), blobDetail),
             expected);
}

void TestFirebirdDDLSQL::charsetNames_data()
{
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("collation");
    QTest::addColumn<QString>("expected");

    // Neither clause is written when it would say nothing new: the set equals the database default
    // UTF8, and the collation has the same name as its character set.
    QTest::newRow("database default, default collation") << "UTF8"
                                                         << "UTF8"
                                                         << "";
    QTest::newRow("other set, own collation") << "WIN1252"
                                              << "WIN_PTBR"
                                              << " CHARACTER SET WIN1252 | COLLATE WIN_PTBR";
    // A name that is not a plain identifier is put in double quotes with any inner double quote
    // doubled, so X" ; DROP stays one identifier. A single quote needs no doubling there, and
    // plain names such as WIN1252 are left unquoted.
    QTest::newRow("names from outside are quoted")
        << "X\" ; DROP"
        << "y'z"
        << " CHARACTER SET \"X\"\" ; DROP\" | COLLATE \"y'z\"";
    QTest::newRow("nothing given") << ""
                                   << ""
                                   << "";
}

void TestFirebirdDDLSQL::charsetNames()
{
    QFETCH(QString, charset);
    QFETCH(QString, collation);
    QFETCH(QString, expected);
    const QString set = FirebirdCharsetClause(charset, QStringLiteral("UTF8"));
    const QString collate = FirebirdCollateClause(collation, charset);
    // The bar marks where one clause ends and the next begins, so text landing in the wrong clause
    // fails the row. Each clause brings its own leading blank, hence the blanks on both sides of
    // the bar in the expected text. With both clauses empty the bar is left out.
    QCOMPARE(set.isEmpty() && collate.isEmpty() ? QString() : set + QStringLiteral(" |") + collate,
             expected);
}

void TestFirebirdDDLSQL::viewStatements_data()
{
    QTest::addColumn<TFirebirdViewInfo>("edited");
    QTest::addColumn<TFirebirdViewInfo>("loaded");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("version");

    const TFirebirdViewInfo loaded = LoadedView();

    // Trailing semicolons are cut from the definition before one is added, so ';;' ends as a
    // single ';'. With no comment and nothing loaded, no COMMENT statement follows the closing
    // blank line.
    TFirebirdViewInfo fresh;
    fresh.Name = "V";
    fresh.Definition = "SELECT 1 FROM RDB$DATABASE;;";
    QTest::newRow("new view, ';;' gives one ';', no comment")
        << fresh << TFirebirdViewInfo()
        << QStringList{"CREATE VIEW \"V\" AS", "SELECT 1 FROM RDB$DATABASE;", ""} << 12000000;

    // Cutting the semicolons leaves no definition at all, and then nothing is generated. The
    // changed grants prove it: EVE's new grant and BOB's missing one would otherwise give a GRANT
    // and a REVOKE.
    TFirebirdViewInfo semicolons = loaded;
    semicolons.Definition = ";\n;";
    semicolons.Privileges = Grants("EVE", {"SELECT"});
    QTest::newRow("definition of ';' only gives nothing, grants neither")
        << semicolons << loaded << QStringList() << 12000000;

    // A ';' on the same line would become part of the '-- one' comment and the statement would
    // never end, so it goes on a line of its own.
    TFirebirdViewInfo commented = fresh;
    commented.Definition = "SELECT 1 FROM RDB$DATABASE -- one";
    QTest::newRow("';' never behind a line comment")
        << commented << TFirebirdViewInfo()
        << QStringList{"CREATE VIEW \"V\" AS", "SELECT 1 FROM RDB$DATABASE -- one", ";", ""}
        << 12000000;

    QTest::newRow("nothing changed") << loaded << loaded << QStringList() << 12000000;

    TFirebirdViewInfo comment = loaded;
    comment.Comment = "new";
    QTest::newRow("comment only") << comment << loaded
                                  << QStringList{"COMMENT ON VIEW \"V\" IS 'new';", ""} << 12000000;
    // An emptied comment has to be written as '' to clear the stored one. A new view without a
    // comment gives no such statement, because there is nothing to clear.
    comment.Comment.clear();
    QTest::newRow("emptied comment")
        << comment << loaded << QStringList{"COMMENT ON VIEW \"V\" IS '';", ""} << 12000000;

    // RECREATE takes the comment and every grant but the owner's away: both are given back.
    TFirebirdViewInfo redefined = loaded;
    redefined.Definition = "SELECT ID, 2 AS TWO FROM T";
    // The version chooses the way: 11001000 re-creates the view, while the same edit at 12000000
    // alters it in place. SYSDBA's grant is not repeated, since the owner has its rights from the
    // creation.
    QTest::newRow("changed definition re-creates, comment and grants given back")
        << redefined << loaded
        << QStringList{"RECREATE VIEW \"V\" AS",
                       "SELECT ID, 2 AS TWO FROM T;",
                       "",
                       "COMMENT ON VIEW \"V\" IS 'it''s mine';",
                       "",
                       "",
                       "GRANT SELECT ON \"V\" TO \"BOB\";"}
        << 11001000;

    // Used at both versions with opposite results. RECREATE has already removed the old comment
    // and BOB's grant, so nothing more is needed.
    TFirebirdViewInfo revoked = redefined;
    revoked.Privileges = Grants("SYSDBA", {"SELECT"});
    revoked.Comment.clear();
    QTest::newRow("re-created without a grant the user took away")
        << revoked << loaded
        << QStringList{"RECREATE VIEW \"V\" AS", "SELECT ID, 2 AS TWO FROM T;", ""} << 11001000;

    // ALTER VIEW keeps the comment and every grant.
    QTest::newRow("changed definition alters in place")
        << redefined << loaded
        << QStringList{"ALTER VIEW \"V\" AS", "SELECT ID, 2 AS TWO FROM T;", ""} << 12000000;
    // ALTER VIEW leaves the comment and BOB's grant in place, so both now have to be taken away by
    // statements of their own: a COMMENT with '' and a REVOKE.
    QTest::newRow("altered, comment emptied and a grant taken away")
        << revoked << loaded
        << QStringList{"ALTER VIEW \"V\" AS",
                       "SELECT ID, 2 AS TWO FROM T;",
                       "",
                       "COMMENT ON VIEW \"V\" IS '';",
                       "",
                       "",
                       "REVOKE SELECT ON \"V\" FROM \"BOB\";"}
        << 12000000;

    // A new name forces a drop and a create even at the version that can alter in place. The DROP
    // uses the loaded name and everything after it the edited one, with W"x written as "W""x" each
    // time. Comment and grants are unchanged but written again, because they went with the old
    // view.
    TFirebirdViewInfo renamed = loaded;
    renamed.Name = "W\"x";
    QTest::newRow("new name drops and creates, grants all given")
        << renamed << loaded
        << QStringList{"DROP VIEW \"V\";",
                       "CREATE VIEW \"W\"\"x\" AS",
                       "SELECT ID FROM T;",
                       "",
                       "COMMENT ON VIEW \"W\"\"x\" IS 'it''s mine';",
                       "",
                       "",
                       "GRANT SELECT ON \"W\"\"x\" TO \"BOB\";"}
        << 12000000;

    // Grants are compared privilege by privilege: BOB already has SELECT, so only UPDATE is
    // granted.
    TFirebirdViewInfo granted = loaded;
    granted.Privileges = Grants("SYSDBA", {"SELECT"}) + Grants("BOB", {"SELECT", "UPDATE"});
    QTest::newRow("grant only") << granted << loaded
                                << QStringList{"GRANT UPDATE ON \"V\" TO \"BOB\";"} << 12000000;
}

// The whole list is compared, so the order of the statements and the empty elements between them
// count as much as the text.
void TestFirebirdDDLSQL::viewStatements()
{
    QFETCH(TFirebirdViewInfo, edited);
    QFETCH(TFirebirdViewInfo, loaded);
    QFETCH(QStringList, expected);
    QFETCH(int, version);
    QCOMPARE(GenerateFirebirdViewSQL(edited, loaded, version), expected);
}

void TestFirebirdDDLSQL::triggerBody_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("body");

    // Blank lines before AS are skipped, the word is matched in any case, and blanks at line ends
    // go, while the indentation of the body stays.
    QTest::newRow("AS on its own line") << "\n\nas  \nBEGIN\n  X = 1;  \nEND"
                                        << "BEGIN\n  X = 1;\nEND";
    QTest::newRow("AS before BEGIN on one line") << "AS BEGIN NEW.ID = 1; END"
                                                 << "BEGIN NEW.ID = 1; END";
    // AS is removed only as a whole word. Without that check ASSERT would lose its first two
    // letters.
    QTest::newRow("a word starting with AS stays") << "ASSERT\nEND"
                                                   << "ASSERT\nEND";
    QTest::newRow("CR LF line breaks") << "AS\r\nBEGIN\r\nEND"
                                       << "BEGIN\nEND";
}

void TestFirebirdDDLSQL::triggerBody()
{
    QFETCH(QString, source);
    QFETCH(QString, body);
    QCOMPARE(FirebirdTriggerBody(source), body);
}

void TestFirebirdDDLSQL::triggerStatements_data()
{
    QTest::addColumn<TFirebirdTriggerInfo>("edited");
    QTest::addColumn<TFirebirdTriggerInfo>("loaded");
    QTest::addColumn<QStringList>("expected");

    const TFirebirdTriggerInfo loaded = LoadedTrigger();

    // The body holds semicolons of its own, so the line '!!' marks the end of the statement.
    // Position 0 gives no POSITION line.
    QTest::newRow("new table trigger, ';' after END")
        << loaded << TFirebirdTriggerInfo()
        << QStringList{"CREATE TRIGGER \"TRG\"",
                       "ACTIVE BEFORE INSERT OR UPDATE",
                       "ON \"T\"",
                       "AS",
                       "BEGIN",
                       "  NEW.ID = 1;",
                       "END;",
                       "!!",
                       ""};

    // The source already ends in ';' followed by blanks, and the result must still have exactly
    // one. A position other than 0 gets its own line between the state and the table. The COMMENT
    // statement comes after the '!!' and ends with a plain ';'.
    TFirebirdTriggerInfo terminated = loaded;
    terminated.Source = "BEGIN\n  NEW.ID = 1;\nEND;  ";
    terminated.Position = 3;
    terminated.Active = false;
    terminated.Comment = "a'b";
    QTest::newRow("new trigger whose END has its ';', position, comment")
        << terminated << TFirebirdTriggerInfo()
        << QStringList{"CREATE TRIGGER \"TRG\"",
                       "INACTIVE BEFORE INSERT OR UPDATE",
                       "POSITION 3",
                       "ON \"T\"",
                       "AS",
                       "BEGIN",
                       "  NEW.ID = 1;",
                       "END;",
                       "!!",
                       "",
                       "COMMENT ON TRIGGER \"TRG\" IS 'a''b';"};

    QTest::newRow("nothing changed") << loaded << loaded << QStringList();

    // ALTER TRIGGER names only what changed: state, event and body are absent here, and the ';'
    // closes the last clause written.
    TFirebirdTriggerInfo position = loaded;
    position.Position = 5;
    QTest::newRow("position only")
        << position << loaded << QStringList{"ALTER TRIGGER \"TRG\"", "POSITION 5;", "!!", ""};

    // State, time and event share one clause, INACTIVE AFTER DELETE, so it is written whole. The
    // unchanged body is left out.
    TFirebirdTriggerInfo state = loaded;
    state.Active = false;
    state.TriggerTime = "AFTER";
    state.TriggerEvent = "DELETE";
    QTest::newRow("state, time and event")
        << state << loaded
        << QStringList{"ALTER TRIGGER \"TRG\"", "INACTIVE AFTER DELETE;", "!!", ""};

    TFirebirdTriggerInfo body = loaded;
    body.Source = "BEGIN\n  NEW.ID = 2;\nEND";
    QTest::newRow("body only")
        << body << loaded
        << QStringList{"ALTER TRIGGER \"TRG\"", "AS", "BEGIN", "  NEW.ID = 2;", "END;", "!!", ""};

    // A changed comment alone needs no ALTER TRIGGER, and so no '!!' either.
    TFirebirdTriggerInfo comment = loaded;
    comment.Comment = "note";
    QTest::newRow("comment only") << comment << loaded
                                  << QStringList{"COMMENT ON TRIGGER \"TRG\" IS 'note';"};

    // A database trigger has no table and no BEFORE or AFTER, so the clause becomes ACTIVE ON
    // CONNECT and the line naming the table goes. The DROP comes first because the new trigger has
    // the same name.
    TFirebirdTriggerInfo database = loaded;
    database.TriggerType = DatabaseTrigger;
    database.TriggerTime.clear();
    database.TriggerEvent = "CONNECT";
    database.TableName.clear();
    QTest::newRow("TABLE to DATABASE drops and creates") << database << loaded
                                                         << QStringList{"DROP TRIGGER \"TRG\";",
                                                                        "!!",
                                                                        "CREATE TRIGGER \"TRG\"",
                                                                        "ACTIVE ON CONNECT",
                                                                        "AS",
                                                                        "BEGIN",
                                                                        "  NEW.ID = 1;",
                                                                        "END;",
                                                                        "!!",
                                                                        ""};

    // ALTER TRIGGER cannot move a trigger to another table.
    TFirebirdTriggerInfo moved = loaded;
    moved.TableName = "U\"2";
    QTest::newRow("other table drops and creates") << moved << loaded
                                                   << QStringList{"DROP TRIGGER \"TRG\";",
                                                                  "!!",
                                                                  "CREATE TRIGGER \"TRG\"",
                                                                  "ACTIVE BEFORE INSERT OR UPDATE",
                                                                  "ON \"U\"\"2\"",
                                                                  "AS",
                                                                  "BEGIN",
                                                                  "  NEW.ID = 1;",
                                                                  "END;",
                                                                  "!!",
                                                                  ""};

    // The missing event is not caught here: the statement keeps 'ACTIVE BEFORE ' with its trailing
    // blank, and the server is left to refuse it.
    TFirebirdTriggerInfo noEvent = loaded;
    noEvent.TriggerEvent.clear();
    QTest::newRow("no event checked: the server says so")
        << noEvent << TFirebirdTriggerInfo()
        << QStringList{"CREATE TRIGGER \"TRG\"", "ACTIVE BEFORE ", "ON \"T\"", "AS", "BEGIN",
                       "  NEW.ID = 1;",          "END;",           "!!",       ""};
}

void TestFirebirdDDLSQL::triggerStatements()
{
    QFETCH(TFirebirdTriggerInfo, edited);
    QFETCH(TFirebirdTriggerInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateFirebirdTriggerSQL(edited, loaded), expected);
}

void TestFirebirdDDLSQL::procedureStatements_data()
{
    QTest::addColumn<TFirebirdProcedureInfo>("edited");
    QTest::addColumn<TFirebirdProcedureInfo>("loaded");
    QTest::addColumn<QStringList>("expected");

    const TFirebirdProcedureInfo loaded = LoadedProcedure();

    // Empty parameters give no parentheses and empty outputs no RETURNS line. Unlike a trigger's
    // body, a procedure's END gets no ';' added.
    TFirebirdProcedureInfo bare;
    bare.Name = "P";
    bare.Source = "BEGIN\nEND";
    QTest::newRow("no parameters, no outputs")
        << bare << TFirebirdProcedureInfo()
        << QStringList{"CREATE PROCEDURE \"P\"", "AS", "BEGIN", "END", "!!", ""};

    // The '!!' stands between statements, so the last one, here the GRANT, has none behind it. A
    // procedure without comment and grants ends with the '!!' of its body.
    QTest::newRow("new with parameters, default, comment and grant")
        << loaded << TFirebirdProcedureInfo()
        << QStringList{"CREATE PROCEDURE \"P\" (\"A\" INTEGER = 5)",
                       "RETURNS (\"R\" NUMERIC(9,2))",
                       "AS",
                       "BEGIN",
                       "  R = A;",
                       "END",
                       "!!",
                       "",
                       "COMMENT ON PROCEDURE \"P\" IS 'note'",
                       "!!",
                       "",
                       "GRANT EXECUTE ON PROCEDURE \"P\" TO \"BOB\""};

    QTest::newRow("nothing changed") << loaded << loaded << QStringList();

    // ALTER keeps the grants and a failed one changes nothing.
    TFirebirdProcedureInfo body = loaded;
    body.Source = "BEGIN\n  R = A + 1;\nEND";
    // The comment is written again with the ALTER although it did not change, but BOB's grant is
    // not.
    QTest::newRow("changed body alters in place")
        << body << loaded
        << QStringList{"ALTER PROCEDURE \"P\" (\"A\" INTEGER = 5)",
                       "RETURNS (\"R\" NUMERIC(9,2))",
                       "AS",
                       "BEGIN",
                       "  R = A + 1;",
                       "END",
                       "!!",
                       "",
                       "COMMENT ON PROCEDURE \"P\" IS 'note'"};

    TFirebirdProcedureInfo comment = loaded;
    comment.Comment = "it's";
    QTest::newRow("comment only") << comment << loaded
                                  << QStringList{"COMMENT ON PROCEDURE \"P\" IS 'it''s'"};

    // The REVOKE comes before the GRANT. With no body written, a bare '!!' without an empty line
    // separates the two.
    TFirebirdProcedureInfo grants = loaded;
    grants.Privileges = Grants("EVE", {"EXECUTE"});
    QTest::newRow("grants only") << grants << loaded
                                 << QStringList{"REVOKE EXECUTE ON PROCEDURE \"P\" FROM \"BOB\"",
                                                "!!",
                                                "GRANT EXECUTE ON PROCEDURE \"P\" TO \"EVE\""};

    // BOB's grant is in both states and stays out of the result, and its place in the list does
    // not matter. The emptied comment is written as '' because the loaded one was 'note'.
    TFirebirdProcedureInfo both = body;
    both.Comment.clear();
    both.Privileges = Grants("EVE", {"EXECUTE"}) + Grants("BOB", {"EXECUTE"});
    QTest::newRow("body, emptied comment and a grant")
        << both << loaded
        << QStringList{"ALTER PROCEDURE \"P\" (\"A\" INTEGER = 5)",
                       "RETURNS (\"R\" NUMERIC(9,2))",
                       "AS",
                       "BEGIN",
                       "  R = A + 1;",
                       "END",
                       "!!",
                       "",
                       "COMMENT ON PROCEDURE \"P\" IS ''",
                       "!!",
                       "",
                       "GRANT EXECUTE ON PROCEDURE \"P\" TO \"EVE\""};

    // The grant is unchanged but given again, since dropping P took it away. The comment is
    // written as '' even for the new name, because the comparison is with the loaded 'note'.
    TFirebirdProcedureInfo renamed = loaded;
    renamed.Name = "Q";
    renamed.Comment.clear();
    QTest::newRow("other name drops and creates, every grant given")
        << renamed << loaded
        << QStringList{"DROP PROCEDURE \"P\"",
                       "!!",
                       "CREATE PROCEDURE \"Q\" (\"A\" INTEGER = 5)",
                       "RETURNS (\"R\" NUMERIC(9,2))",
                       "AS",
                       "BEGIN",
                       "  R = A;",
                       "END",
                       "!!",
                       "",
                       "COMMENT ON PROCEDURE \"Q\" IS ''",
                       "!!",
                       "",
                       "GRANT EXECUTE ON PROCEDURE \"Q\" TO \"BOB\""};

    // The body starts on the line it started on when it was made, so that errors name the
    // same lines.
    TFirebirdProcedureInfo lined = loaded;
    lined.Comment.clear();
    lined.Privileges.clear();
    lined.SourceLine = 1;
    QTest::newRow("body on the header's line")
        << lined << TFirebirdProcedureInfo()
        << QStringList{"CREATE PROCEDURE \"P\" (\"A\" INTEGER = 5) RETURNS (\"R\" NUMERIC(9,2)) "
                       "AS BEGIN",
                       "  R = A;", "END", "!!", ""};
    lined.SourceLine = 2;
    QTest::newRow("body on the line after the header")
        << lined << TFirebirdProcedureInfo()
        << QStringList{"CREATE PROCEDURE \"P\" (\"A\" INTEGER = 5) RETURNS (\"R\" NUMERIC(9,2)) AS",
                       "BEGIN",
                       "  R = A;",
                       "END",
                       "!!",
                       ""};
    lined.SourceLine = 6;
    QTest::newRow("body lines below the header")
        << lined << TFirebirdProcedureInfo()
        << QStringList{"CREATE PROCEDURE \"P\" (\"A\" INTEGER = 5)",
                       "RETURNS (\"R\" NUMERIC(9,2))",
                       "AS",
                       "",
                       "",
                       "BEGIN",
                       "  R = A;",
                       "END",
                       "!!",
                       ""};

    // The editor gives its lines without the blanks at their ends and with LF line breaks.
    TFirebirdProcedureInfo stored = loaded;
    // Here the loaded body has blanks, a tab and CR LF breaks, while the edited one is trimmed.
    // The comparison must ignore those differences, or merely opening and saving would alter the
    // procedure.
    stored.Source = "BEGIN  \r\n  R = A;\t\r\nEND";
    QTest::newRow("body as the editor gives it is no change") << loaded << stored << QStringList();
    TFirebirdProcedureInfo parameter = loaded;
    // Only the default changes, from 5 to 6, but ALTER PROCEDURE needs the whole body. It is taken
    // from the loaded state, so the blanks and the tab at the line ends survive, though the edited
    // source no longer has them.
    parameter.Parameters = "\"A\" INTEGER = 6";
    QTest::newRow("other change writes the body as stored")
        << parameter << stored
        << QStringList{"ALTER PROCEDURE \"P\" (\"A\" INTEGER = 6)",
                       "RETURNS (\"R\" NUMERIC(9,2))",
                       "AS",
                       "BEGIN  ",
                       "  R = A;\t",
                       "END",
                       "!!",
                       "",
                       "COMMENT ON PROCEDURE \"P\" IS 'note'"};
}

void TestFirebirdDDLSQL::procedureStatements()
{
    QFETCH(TFirebirdProcedureInfo, edited);
    QFETCH(TFirebirdProcedureInfo, loaded);
    QFETCH(QStringList, expected);
    // The last argument chooses the kind of routine: false writes a procedure, true an external
    // function from the same struct.
    QCOMPARE(GenerateFirebirdProcedureSQL(edited, loaded, false), expected);
}

// Debug info as the server stores it: format 2, argument and variable names, source positions
// (line, column, BLR offset) and a sub-procedure's own records.
void TestFirebirdDDLSQL::bodyLine_data()
{
    QTest::addColumn<QByteArray>("debugInfo");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("line");

    // CREATE PROCEDURE P1 (A INTEGER) AS / BEGIN / IF ... / EXCEPTION ... / END
    const QByteArray oneLineHeader = QByteArray::fromHex(
        "0102040000000141020200000001000000160000000203000000020000001800000002040000000300"
        "000027000000FF");
    QTest::newRow("header on one line") << oneLineHeader << "BEGIN\n  EXIT;\nEND" << 2;
    // CREATE PROCEDURE P2 (A INTEGER) / RETURNS (B INTEGER) / AS / BEGIN ...
    QTest::newRow("header on three lines")
        << QByteArray::fromHex("010204000000014104010000014203000001420204000000010000002400000002"
                               "05000000030000002600000002060000000300000031000000FF")
        << "BEGIN\nEND" << 4;
    // Variables declared from line 4 on, a sub-procedure from line 6, the block on line 10.
    QTest::newRow("declarations and a sub-procedure")
        << QByteArray::fromHex(
               "010204010000014203000001420204000000030000001700000003010001580205000000030000"
               "002700000003020001590206000000030000003100000005035355422800000001020401000001"
               "5A030000015A0207000000030000001A0000000208000000050000001C000000FF020A00000001"
               "0000008A000000020B000000030000008C000000020C0000000300000093000000FF")
        << "DECLARE VARIABLE X INTEGER = 5;" << 4;
    // The block on line 5, after three lines of comments.
    QTest::newRow("comments before the first token")
        << QByteArray::fromHex("010202050000000100000016000000FF")
        << "/* one\n two */\n-- three\nBEGIN END" << 2;
    // From here on 0 means that no starting line could be found.
    QTest::newRow("no debug info") << QByteArray() << "BEGIN END" << 0;
    QTest::newRow("format of older servers")
        << QByteArray::fromHex("0101020200010016000203000200180000FF") << "BEGIN END" << 0;
    QTest::newRow("cut short") << oneLineHeader.left(20) << "BEGIN END" << 0;
    // A record of unknown kind ends the reading with 0, because its length is not known and what
    // follows could be misread.
    QTest::newRow("record of an unknown kind")
        << QByteArray::fromHex("010209000000FF") << "BEGIN END" << 0;
    QTest::newRow("comments past the first position")
        << oneLineHeader << "-- a\n-- b\nBEGIN END" << 0;
}

void TestFirebirdDDLSQL::bodyLine()
{
    QFETCH(QByteArray, debugInfo);
    QFETCH(QString, source);
    QFETCH(int, line);
    QCOMPARE(FirebirdBodyLine(debugInfo, source), line);
}

void TestFirebirdDDLSQL::functionStatements_data()
{
    QTest::addColumn<TFirebirdProcedureInfo>("edited");
    QTest::addColumn<TFirebirdProcedureInfo>("loaded");
    QTest::addColumn<QStringList>("expected");

    // External functions share the procedure's struct. Parameters and returns go into the
    // statement as they stand, while the library name and entry point become string literals, so
    // lib'udf is written 'lib''udf'.
    TFirebirdProcedureInfo f;
    f.Name = "F";
    f.Parameters = "INTEGER,NUMERIC(9,2)";
    f.Returns = "CSTRING(20)";
    f.ReturnMechanism = "BY REFERENCE";
    f.FreeIt = true;
    f.LibraryName = "lib'udf";
    f.EntryPoint = "fn";
    f.Comment = "c";

    // BY REFERENCE is the default and has no keyword.
    QTest::newRow("new function") << f << TFirebirdProcedureInfo()
                                  << QStringList{"DECLARE EXTERNAL FUNCTION \"F\"",
                                                 "INTEGER,NUMERIC(9,2)",
                                                 "RETURNS CSTRING(20) FREE_IT",
                                                 "ENTRY_POINT 'fn' MODULE_NAME 'lib''udf';",
                                                 "",
                                                 "COMMENT ON EXTERNAL FUNCTION \"F\" IS 'c';"};

    // Each part left empty drops its own text: no argument line and no RETURNS line, only the name
    // and the entry point.
    TFirebirdProcedureInfo noReturn = f;
    noReturn.Returns.clear();
    noReturn.ReturnMechanism.clear();
    noReturn.FreeIt = false;
    noReturn.Parameters.clear();
    noReturn.Comment.clear();
    QTest::newRow("no return row, no arguments")
        << noReturn << TFirebirdProcedureInfo()
        << QStringList{"DECLARE EXTERNAL FUNCTION \"F\"",
                       "ENTRY_POINT 'fn' MODULE_NAME 'lib''udf';", ""};

    // Any change beyond the comment drops the function and declares it again. The comment is lost
    // with the drop and therefore repeated, though it is the same. The mechanism is written before
    // FREE_IT.
    TFirebirdProcedureInfo entry = f;
    entry.EntryPoint = "fn2";
    entry.ReturnMechanism = "BY DESCRIPTOR";
    QTest::newRow("changed entry point drops and declares")
        << entry << f
        << QStringList{"DROP EXTERNAL FUNCTION \"F\";",
                       "DECLARE EXTERNAL FUNCTION \"F\"",
                       "INTEGER,NUMERIC(9,2)",
                       "RETURNS CSTRING(20) BY DESCRIPTOR FREE_IT",
                       "ENTRY_POINT 'fn2' MODULE_NAME 'lib''udf';",
                       "",
                       "COMMENT ON EXTERNAL FUNCTION \"F\" IS 'c';"};

    TFirebirdProcedureInfo comment = f;
    comment.Comment = "d";
    QTest::newRow("comment only") << comment << f
                                  << QStringList{"COMMENT ON EXTERNAL FUNCTION \"F\" IS 'd';"};
    QTest::newRow("nothing changed") << f << f << QStringList();
}

void TestFirebirdDDLSQL::functionStatements()
{
    QFETCH(TFirebirdProcedureInfo, edited);
    QFETCH(TFirebirdProcedureInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateFirebirdProcedureSQL(edited, loaded, true), expected);
}

void TestFirebirdDDLSQL::callStatements_data()
{
    QTest::addColumn<bool>("selectable");
    QTest::addColumn<bool>("function");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("expected");

    // Without arguments the parentheses are left out altogether.
    QTest::newRow("executable without parameters") << false << false << ""
                                                   << "EXECUTE PROCEDURE \"P'x\"";
    QTest::newRow("executable with arguments") << false << false << "1, 'a'"
                                               << "EXECUTE PROCEDURE \"P'x\"(1, 'a')";
    QTest::newRow("selectable returns all its rows") << true << false << "3"
                                                     << "SELECT * FROM \"P'x\"(3)";
    // A function is called in a select list and needs a FROM clause. RDB$DATABASE has exactly one
    // row, so the function is called once.
    QTest::newRow("function of two arguments") << false << true << "1, 2"
                                               << "SELECT \"P'x\"(1, 2) FROM RDB$DATABASE";
}

void TestFirebirdDDLSQL::callStatements()
{
    QFETCH(bool, selectable);
    QFETCH(bool, function);
    QFETCH(QString, arguments);
    QFETCH(QString, expected);
    // The single quote in the name must come through unchanged, since the name is written as an
    // identifier in double quotes and not as a string literal.
    TFirebirdProcedureInfo info;
    info.Name = "P'x";
    info.Selectable = selectable;
    QCOMPARE(FirebirdRoutineCallSQL(info, arguments, function), expected);
}

void TestFirebirdDDLSQL::loadStatementsEscapeNames()
{
    // The loads pass names escaped; the statements take them as they are.
    QVERIFY(FirebirdViewSQL("A''B").endsWith("WHERE V.RDB$RELATION_NAME='A''B'"));
    // The doubled quote must appear just as passed. Escaping it again inside the function would
    // look for a different name.
    QVERIFY(FirebirdTriggerSQL("A''B").endsWith("WHERE RDB$TRIGGER_NAME='A''B'"));
    // These two check the decoding of trigger codes inside the query, one line from the time list
    // and one from the event list. The match includes the padding and line breaks, so a change of
    // layout alone fails it.
    QVERIFY(FirebirdTriggerSQL("T").contains("\n  WHEN  17 THEN 'BEFORE'\n"));
    QVERIFY(FirebirdTriggerSQL("T").contains("\n  WHEN 113 THEN 'INSERT OR UPDATE OR DELETE'\n"));
    // Before ODS 11.1 a parameter has no default, NOT NULL or collation of its own.
    QVERIFY(FirebirdProcedureParametersSQL("P", 11000000)
                .contains("F.RDB$NULL_FLAG,F.RDB$DEFAULT_SOURCE"));
    // From 12000000 on the parameter's own default comes first in the COALESCE, whereas the older
    // form reads it from F only.
    QVERIFY(
        FirebirdProcedureParametersSQL("P", 12000000).contains("COALESCE(P.RDB$DEFAULT_SOURCE"));
    // Arguments are passed by position, so the load has to return them in that order for the
    // declaration to be rebuilt correctly.
    QVERIFY(FirebirdFunctionArgumentsSQL("F").endsWith("ORDER BY A.RDB$ARGUMENT_POSITION"));
}

// The guiless main makes only a QCoreApplication, so the tests run without a display. The moc file
// is included because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestFirebirdDDLSQL)
#include "tst_firebirdddlsql.moc"
