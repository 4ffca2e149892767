// PostgreSQL type names, operator names and access-control lists as text.

#include "dbms/postgresql/postgresqltypes.h"

#include <QtTest>

Q_DECLARE_METATYPE(TUsersPrivilegesInfo)

namespace
{

// "grantee:KEYWORD*,KEYWORD" per grantee ("*" marks the grant option), grantees joined by "|".
QString Describe(const TUsersPrivilegesInfo &Users)
{
    QStringList grantees;
    for (const TUserPrivilegesInfo &user : Users) {
        QStringList privileges;
        for (const TPrivilegeInfo &p : user.Privileges) {
            // A privilege whose letter was not recognised has an empty name and shows as "?", so
            // the tests can tell it from one that was dropped.
            QString text = p.Name.isEmpty() ? QStringLiteral("?") : p.Name;
            // The flags are added as suffixes, with the star of the grant option last. A plain
            // granted privilege is its keyword alone, so an unexpected flag changes the text and
            // fails the row.
            if (!p.Granted)
                text += QStringLiteral("(not granted)");
            if (p.WithHierarchyOption)
                text += QStringLiteral("(hierarchy)");
            if (p.WithGrantOption)
                text += u'*';
            privileges << text;
        }
        // A grantee without privileges still leaves its name and colon, such as "a:", and so
        // differs from a grantee that is absent.
        grantees << user.Name + u':' + privileges.join(u',');
    }
    return grantees.join(u'|');
}

} // namespace

// Four text functions are tested, each by a pair of slots: the _data slot fills the table and the
// test of the same name runs once per row. Type and operator names are compared as SQL text. The
// two access-control tests parse into structures first and compare them through Describe. Nothing
// here needs a server, so the rows are the place to pin down how a name or a privilege list is
// read.
class TestPostgreSQLTypes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typeName_data();
    void typeName();
    void operatorName_data();
    void operatorName();
    void acl_data();
    void acl();
    void privilegeEntry_data();
    void privilegeEntry();
};

// Length and scale are text, as they come from grid cells, and an empty string means none was
// given. Dimensions is the number of array brackets wanted. The built-in types here come without a
// schema; a schema other than pg_catalog makes the name a quoted, qualified one.
void TestPostgreSQLTypes::typeName_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<int>("dimensions");
    QTest::addColumn<QString>("expected");

    QTest::newRow("varchar length") << ""
                                    << "character varying"
                                    << "20"
                                    << "" << 0 << "character varying(20)";
    // The modifier is added to the name as given; the short form is not replaced by character
    // varying.
    QTest::newRow("varchar short name") << ""
                                        << "varchar"
                                        << "5"
                                        << "" << 0 << "varchar(5)";
    QTest::newRow("bpchar") << ""
                            << "bpchar"
                            << "1"
                            << "" << 0 << "bpchar(1)";
    QTest::newRow("character") << ""
                               << "character"
                               << "3"
                               << "" << 0 << "character(3)";
    QTest::newRow("bit") << ""
                         << "bit"
                         << "3"
                         << "" << 0 << "bit(3)";
    QTest::newRow("bit varying") << ""
                                 << "bit varying"
                                 << "8"
                                 << "" << 0 << "bit varying(8)";
    QTest::newRow("varbit takes none") << ""
                                       << "varbit"
                                       << "8"
                                       << "" << 0 << "varbit";
    QTest::newRow("numeric precision and scale") << ""
                                                 << "numeric"
                                                 << "10"
                                                 << "2" << 0 << "numeric(10,2)";
    QTest::newRow("numeric precision") << ""
                                       << "numeric"
                                       << "10"
                                       << "" << 0 << "numeric(10)";
    // A scale means nothing without a precision, so it is dropped instead of producing empty text
    // before a comma.
    QTest::newRow("numeric scale alone ignored") << ""
                                                 << "numeric"
                                                 << ""
                                                 << "2" << 0 << "numeric";
    // The type is recognised whatever its case, but the result keeps the spelling that was passed
    // in.
    QTest::newRow("upper-case NUMERIC") << ""
                                        << "NUMERIC"
                                        << "7"
                                        << "3" << 0 << "NUMERIC(7,3)";
    // For time and timestamp types the precision belongs after the first word, so the name has to
    // be split: timestamp, then (6), then without time zone. Adding it at the end would not be
    // valid SQL.
    QTest::newRow("timestamp placement") << ""
                                         << "timestamp without time zone"
                                         << "6"
                                         << "" << 0 << "timestamp(6) without time zone";
    QTest::newRow("timestamptz placement") << ""
                                           << "timestamp with time zone"
                                           << "3"
                                           << "" << 0 << "timestamp(3) with time zone";
    QTest::newRow("time placement") << ""
                                    << "time with time zone"
                                    << "3"
                                    << "" << 0 << "time(3) with time zone";
    QTest::newRow("interval precision") << ""
                                        << "interval"
                                        << "6"
                                        << "" << 0 << "interval(6)";
    // An interval with fields is the opposite case: its precision comes after the fields, and the
    // array brackets come last.
    QTest::newRow("interval precision after its fields")
        << ""
        << "interval day to second"
        << "3"
        << "" << 1 << "interval day to second(3)[]";
    QTest::newRow("integer without length") << ""
                                            << "integer"
                                            << ""
                                            << "" << 0 << "integer";
    // Brackets already in the name survive a dimension count of 0.
    QTest::newRow("array suffix") << ""
                                  << "integer[]"
                                  << ""
                                  << "" << 0 << "integer[]";
    // The brackets in the name count towards the dimensions: integer[] with 2 gives two pairs, not
    // three.
    QTest::newRow("array suffix, two dimensions") << ""
                                                  << "integer[]"
                                                  << ""
                                                  << "" << 2 << "integer[][]";
    QTest::newRow("dimensions alone") << ""
                                      << "integer"
                                      << ""
                                      << "" << 3 << "integer[][][]";
    // The brackets must be taken off before the length is added and put back after it; otherwise
    // the result would be character varying[](10).
    QTest::newRow("array of varchar") << ""
                                      << "character varying[]"
                                      << "10"
                                      << "" << 1 << "character varying(10)[]";
    QTest::newRow("user type qualified") << "public"
                                         << "mytype"
                                         << ""
                                         << "" << 0 << "\"public\".\"mytype\"";
    // Schema and type are quoted separately and a double quote inside is doubled. The array
    // brackets stay outside the quotes, or they would become part of the name.
    QTest::newRow("hostile schema quoted") << "a\"b"
                                           << "My Type"
                                           << ""
                                           << "" << 1 << "\"a\"\"b\".\"My Type\"[]";
    QTest::newRow("modifier inside the quotes") << "s"
                                                << "varchar"
                                                << "4"
                                                << "" << 0 << "\"s\".\"varchar(4)\"";
    // Types of pg_catalog are found without a schema, so the name stays bare and unquoted.
    QTest::newRow("pg_catalog bare") << "pg_catalog"
                                     << "mytype"
                                     << ""
                                     << "" << 0 << "mytype";
    QTest::newRow("no schema bare") << ""
                                    << "mytype"
                                    << ""
                                    << "" << 0 << "mytype";
    // The schema is compared by exact case. Quoted names keep their case in PostgreSQL, so
    // PG_CATALOG is a different schema and has to be written out.
    QTest::newRow("PG_CATALOG is another schema") << "PG_CATALOG"
                                                  << "mytype"
                                                  << ""
                                                  << "" << 0 << "\"PG_CATALOG\".\"mytype\"";
    // Without a type name the result is empty, whatever schema, length, scale and dimensions say.
    QTest::newRow("empty type") << "public"
                                << ""
                                << "10"
                                << "2" << 2 << "";
}

void TestPostgreSQLTypes::typeName()
{
    QFETCH(QString, schema);
    QFETCH(QString, type);
    QFETCH(QString, length);
    QFETCH(QString, scale);
    QFETCH(int, dimensions);
    QFETCH(QString, expected);
    QCOMPARE(FormatPostgreSQLTypeName(schema, type, length, scale, dimensions), expected);
}

// Only the schema is quoted. An operator is made of symbols, which PostgreSQL does not accept in
// quotes, so it is added as it is, and without a schema the dot goes too.
void TestPostgreSQLTypes::operatorName_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("qualified") << "public"
                               << "==="
                               << "\"public\".===";
    QTest::newRow("quote in schema") << "a\"b"
                                     << "<->"
                                     << "\"a\"\"b\".<->";
    QTest::newRow("no schema") << ""
                               << "==="
                               << "===";
}

void TestPostgreSQLTypes::operatorName()
{
    QFETCH(QString, schema);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(QualifyOperatorName(schema, name), expected);
}

// An entry reads grantee=letters/grantor. Each letter is one privilege, and a star after it adds
// the grant option to that privilege. The expected column is the output of Describe.
void TestPostgreSQLTypes::acl_data()
{
    QTest::addColumn<QString>("acl");
    QTest::addColumn<QString>("expected");
    // The letters a, r, w, d, D, x and t give the seven table privileges in that order. The second
    // entry has nothing before its equals sign, which PostgreSQL uses for PUBLIC.
    QTest::newRow("array form, grantor dropped, empty grantee is public")
        << "{postgres=arwdDxt/postgres,=r/postgres}"
        << "postgres:INSERT,SELECT,UPDATE,DELETE,TRUNCATE,REFERENCES,TRIGGER|public:SELECT";
    QTest::newRow("joined form") << "postgres=arwdDxt/postgres,=r/postgres"
                                 << "postgres:INSERT,SELECT,UPDATE,DELETE,TRUNCATE,REFERENCES,"
                                    "TRIGGER|public:SELECT";
    // The star applies only to the letter just before it: of a, r and w, UPDATE alone can be
    // granted on.
    QTest::newRow("grant option") << "alice=arw*/bob"
                                  << "alice:INSERT,SELECT,UPDATE*";
    QTest::newRow("usage with option, create without") << "{u=U*C/o}"
                                                       << "u:USAGE*,CREATE";
    // Blanks around the entry, the signs and the letters are ignored, and the star still belongs
    // to r although a blank stands between them.
    QTest::newRow("blanks around the letters") << " {bob = r * w / alice} "
                                               << "bob:SELECT*,UPDATE";
    // The joined form of a quoted role: the role's own name, with its comma and quote.
    QTest::newRow("quoted grantee with a comma, joined")
        << "quornell=arwdDxt/quornell,\"we\"\"ird, r\"=r/quornell"
        << "quornell:INSERT,SELECT,UPDATE,DELETE,TRUNCATE,REFERENCES,TRIGGER|we\"ird, r:SELECT";
    // The array form adds a second layer: the element is in quotes and its inner quotes are
    // escaped with backslashes. Removing that layer first leaves the same entry as in the row
    // above, and only then can the name's own quotes be read.
    QTest::newRow("quoted grantee with a comma, array")
        << "{quornell=arwdDxt/quornell,\"\\\"we\\\"\\\"ird, r\\\"=r/quornell\"}"
        << "quornell:INSERT,SELECT,UPDATE,DELETE,TRUNCATE,REFERENCES,TRIGGER|we\"ird, r:SELECT";
    // The slash inside the quoted grantor must not disturb the split between letters and grantor.
    QTest::newRow("quoted grantor with a slash") << "a=r/\"x/y\""
                                                 << "a:SELECT";
    QTest::newRow("group prefix kept") << "{\"group staff\"=r/o}"
                                       << "group staff:SELECT";
    // A letter that is not known yields a privilege with an empty name and does not end the
    // parsing; Describe shows it as "?".
    QTest::newRow("unknown letter") << "a=rZ/o"
                                    << "a:SELECT,?";
    // With no equals sign the grantee is kept and its privilege list is empty.
    QTest::newRow("entry without letters") << "a/o"
                                           << "a:";
    // Case decides between privileges: T is TEMPORARY, c is CONNECT and C is CREATE.
    QTest::newRow("database privileges") << "=Tc/o,o=CTc/o"
                                         << "public:TEMPORARY,CONNECT|o:CREATE,"
                                            "TEMPORARY,CONNECT";
    QTest::newRow("function privilege") << "{=X/o}"
                                        << "public:EXECUTE";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("empty array") << "{}"
                                 << "";
}

void TestPostgreSQLTypes::acl()
{
    QFETCH(QString, acl);
    QFETCH(QString, expected);
    // The list starts with an entry that is not in the input. The parser has to replace the
    // contents, not append; the empty inputs would otherwise return the stale name.
    TUsersPrivilegesInfo users{{QStringLiteral("stale"), {}}};
    ParsePostgreSQLACL(acl, users);
    QCOMPARE(Describe(users), expected);
}

// Covers the reading of a single entry whose grantor has already been cut off.
void TestPostgreSQLTypes::privilegeEntry_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letters") << "alice=arw*"
                             << "alice:INSERT,SELECT,UPDATE*";
    QTest::newRow("public") << "=r"
                            << "public:SELECT";
    // The letters d and D are two privileges, DELETE and TRUNCATE.
    QTest::newRow("case-sensitive letters") << "x=dD"
                                            << "x:DELETE,TRUNCATE";
    QTest::newRow("no equals sign") << "alice"
                                    << "alice:";
}

void TestPostgreSQLTypes::privilegeEntry()
{
    QFETCH(QString, item);
    QFETCH(QString, expected);
    // Starts with another name and a privilege with its flags set, so the test fails if the
    // function leaves old data in the structure it fills.
    TUserPrivilegesInfo grantee{QStringLiteral("old"), {{QStringLiteral("X"), true, true, true}}};
    PostgreSQLPrivilegeName(item, grantee);
    // Wraps the one grantee in a list, so the same text form serves both access-control tests.
    QCOMPARE(Describe({grantee}), expected);
}

// Runs on a core application without a GUI, which is enough because only text functions are
// called.
QTEST_GUILESS_MAIN(TestPostgreSQLTypes)
#include "tst_postgresqltypes.moc"
