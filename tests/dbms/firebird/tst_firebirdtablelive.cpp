// The Firebird table record on the live Firebird 3 server, in database files of the test's own:
// a rich table (hostile names, NUMERIC/DECIMAL, arrays, computed columns, BOOLEAN, a composite
// key, an expression index, a two-column foreign key, a check, a unique constraint, comments,
// table and column grants) loads as declared; an unchanged record gives no statement; its
// create script builds an equal table in a second database and beside itself; an edit saves
// and reloads equal; a save whose third statement fails leaves the table as it was.

#include "../../support/liveconnection.h"
#include "../../support/modalanswers.h"
#include "core/mconnection.h"
#include "dbms/firebird/firebirdtableinfo.h"
#include "dbms/firebird/firebirdtablesql.h"
#include "firebirdtabledescribe.h"

#include <QtTest>

using namespace TestSupport;
using namespace FirebirdTableText;

namespace
{

// Quotes a name as a Firebird identifier so the scripts can join it into SQL. A double quote
// inside the name has to come out doubled: the table constant below must read "Odd ""T"" it's" in
// a statement.
QString Q(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::Firebird);
}

// The name breaks naive quoting twice: its double quotes matter where it is an identifier, its
// apostrophe where it is a string literal in a catalog query. Mixed case and blanks also make it
// unusable without quotes.
const QString Table = QStringLiteral("Odd \"T\" it's");

// The order counts. The role and "P" come before the foreign key and the grants that need them,
// and the first three entries must stay first and self-contained because the second database gets
// just those. Table is defined above in the same file, so it is already built when this list joins
// it.
const QStringList Setup{
    "CREATE ROLE R_READER",
    "CREATE TABLE \"P\" (A INTEGER NOT NULL, B SMALLINT NOT NULL, CONSTRAINT PK_P PRIMARY KEY "
    "(A,B))",
    "INSERT INTO \"P\" VALUES (1, 2)",
    "CREATE TABLE " + Q(Table) +
        " (\"ID\" INTEGER NOT NULL, \"K2\" SMALLINT NOT NULL,"
        " \"Amount\" NUMERIC(18,2) DEFAULT 0, \"Small\" NUMERIC(4,1), \"Dec9\" DECIMAL(9,0),"
        " \"it's\" VARCHAR(40) CHARACTER SET UTF8 DEFAULT 'it''s' COLLATE UNICODE_CI,"
        " \"Arr\" INTEGER [1:10,0:5], \"Twice\" COMPUTED BY (\"ID\"*2),"
        " \"Flag\" BOOLEAN DEFAULT TRUE NOT NULL, \"Born\" DATE DEFAULT CURRENT_DATE,"
        " \"Note\" BLOB SUB_TYPE 1 SEGMENT SIZE 80, \"Nul\" VARCHAR(5) DEFAULT NULL,"
        " CONSTRAINT \"PK odd\" PRIMARY KEY (\"ID\",\"K2\"),"
        " CONSTRAINT \"CK amount\" CHECK (\"Amount\" >= 0),"
        " CONSTRAINT \"UQ small\" UNIQUE (\"Small\"))",
    "ALTER TABLE " + Q(Table) +
        " ADD CONSTRAINT \"FK two\" FOREIGN KEY (\"ID\",\"K2\") REFERENCES \"P\" (A,B) ON DELETE "
        "CASCADE",
    "CREATE INDEX \"IX expr\" ON " + Q(Table) + " COMPUTED BY (UPPER(\"it's\"))",
    "CREATE DESC INDEX \"IX born\" ON " + Q(Table) + " (\"Born\",\"ID\")",
    "COMMENT ON TABLE " + Q(Table) + " IS 'table''s note'",
    "COMMENT ON COLUMN " + Q(Table) + ".\"Amount\" IS 'money'",
    "COMMENT ON INDEX \"IX born\" IS 'by birth'",
    "GRANT SELECT ON " + Q(Table) + " TO R_READER",
    "GRANT INSERT ON " + Q(Table) + " TO USER1 WITH GRANT OPTION",
    "GRANT UPDATE (\"Amount\") ON " + Q(Table) + " TO R_READER"};

} // namespace

class TestFirebirdTableLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void loadsWhatWasDeclared();
    void missingTableLoadsEmpty();
    void unchangedGivesNothing();
    void createScriptLoadsEqualInAnotherDatabase();
    void saveAsBesideTheSource();
    void editSavesAndReloadsEqual();
    void failingThirdStatementLeavesTheTable();
    void notNullOverStoredNullsIsRefused();
    void dropColumnsWithTheirIndexAndConstraints();
    void domainColumnsKeepTheirDomain_data();
    void domainColumnsKeepTheirDomain();
    void renamedColumnKeepsOnlyItsNewGrants();
    void externalFileChangeIsRefused();

private:
    // Loads through the same entry point as the program and prints the errors that answers
    // collected. A failed load still returns the record as far as it was filled, so callers notice
    // it through an empty name or a comparison that does not match.
    TFirebirdTableInfo load(TMConnection &Conn, const QString &Name)
    {
        TFirebirdTableInfo info;
        DialogAnswers answers;
        if (!LoadFirebirdTableInfo(&Conn, Name, info))
            qWarning() << answers.Errors();
        return info;
    }
    // False with the server's message in m_error.
    bool run(TMConnection &Conn, const QStringList &Script)
    {
        // The generators return lines, not whole statements: a CREATE TABLE is spread over several
        // list entries. They are joined with line breaks first and then cut at the semicolons. The
        // failing-statement case depends on the unit being taken back as a whole.
        try {
            Conn.ExecuteScriptAsUnit(Script.join(u'\n'), QStringLiteral(";"));
            return true;
        } catch (const std::exception &E) {
            m_error = QString::fromUtf8(E.what()) + u'\n' + Script.join(u'\n');
            return false;
        }
    }
    // Text of the last failed run with the script that caused it. A later success leaves it as it
    // is, so it means something just after run returned false.
    QString m_error;

    TMConnection m_conn;
    // Receives the full create script, where the source's constraint and index names are still
    // free. In m_conn the same names would collide with those of the declared table.
    TMConnection m_second;
    LiveSetting m_live;
};

void TestFirebirdTableLive::initTestCase()
{
    // The macro declares fb, which lives in this method alone; the copy in m_live outlasts it.
    QUORNELL_REQUIRE_LIVE(fb, Server::Firebird);
    m_live = fb;
    connectNewFirebirdDatabase(m_conn, fb, uniqueName(QStringLiteral("fbtable")));
    connectNewFirebirdDatabase(m_second, fb, uniqueName(QStringLiteral("fbtable2")));
    for (const QString &statement : Setup)
        m_conn.ExecuteSQL(statement);
    // Entries 0 to 2 are the role, "P" and its row. They are what the create script refers to but
    // does not create: the foreign key needs "P" and the grants need R_READER.
    for (int i = 0; i < 3; ++i)
        m_second.ExecuteSQL(Setup.at(i));
}

void TestFirebirdTableLive::cleanupTestCase()
{
    // A connection can still be closed here when setup ended before opening it. DROP DATABASE
    // removes the database the connection is attached to, so nothing but the test's own files
    // goes.
    if (m_conn.Connected())
        execQuietly(m_conn, QStringLiteral("DROP DATABASE"));
    if (m_second.Connected())
        execQuietly(m_second, QStringLiteral("DROP DATABASE"));
}

void TestFirebirdTableLive::init()
{
    // Each case starts from the declared table.
    const TFirebirdTableInfo info = load(m_conn, Table);
    // This checks that the table is there but restores nothing. A case that altered the declared
    // table would spoil the later ones, which is why the cases that edit work on tables of their
    // own and drop them.
    QVERIFY(!info.Name.isEmpty());
}

void TestFirebirdTableLive::loadsWhatWasDeclared()
{
    const TFirebirdTableInfo info = load(m_conn, Table);
    QCOMPARE(info.Name, Table);
    // Column rows read: name, type, subtype, length, scale, default, nullability, comment, key
    // position, array bounds, character set, collation, expression, grants. For a BLOB the length
    // is the segment size, 80 here. The + after INSERT marks the grant option, the undeclared
    // update rule reads RESTRICT, and the indexes behind the key, unique and foreign key
    // constraints are not listed as indexes.
    QCOMPARE(describe(info),
             (QStringList{"pk PK odd",
                          "comment table's note",
                          "grants R_READER:SELECT USER1:INSERT+",
                          "col ID|INTEGER|-1||||not null||1|||||",
                          "col K2|SMALLINT|-1||||not null||2|||||",
                          "col Amount|NUMERIC|-1|18|2|default 0|null|money||||||R_READER:UPDATE",
                          "col Small|NUMERIC|-1|4|1||null|||||||",
                          "col Dec9|DECIMAL|-1|9|||null|||||||",
                          "col it's|VARCHAR|-1|40||default it's|null||||UTF8|UNICODE_CI||",
                          "col Arr|INTEGER|-1||||null|||1:10,0:5||||",
                          "col Twice|BIGINT|-1|18|||null||||||\"ID\"*2|",
                          "col Flag|BOOLEAN|-1|||default TRUE|not null|||||||",
                          "col Born|DATE|-1|||default CURRENT_DATE|null|||||||",
                          "col Note|BLOB|1|80|||null||||UTF8|||",
                          "col Nul|VARCHAR|-1|5||default NULL|null||||UTF8|||",
                          "index IX born|Born,ID|||DESC|active|by birth",
                          "index IX expr||UPPER(\"it's\")||ASC|active|",
                          "fk FK two|ID,K2|P|A,B|CASCADE|RESTRICT",
                          "check CK amount|\"Amount\" >= 0",
                          "unique UQ small|Small"}));
}

void TestFirebirdTableLive::missingTableLoadsEmpty()
{
    TFirebirdTableInfo info;
    // Not finding the table is no failure: the call returns true and the empty Name says so, which
    // is what init relies on. The apostrophe in the name would break a catalog query that joined
    // it in unescaped.
    QVERIFY(LoadFirebirdTableInfo(&m_conn, QStringLiteral("NO_SUCH' TABLE"), info));
    QVERIFY(info.Name.isEmpty());
    QVERIFY(info.Fields.isEmpty());
    QVERIFY(info.Indexes.isEmpty());
}

void TestFirebirdTableLive::unchangedGivesNothing()
{
    const TFirebirdTableInfo info = load(m_conn, Table);
    // The same record stands on both sides, so a statement here would be a change the generator
    // invented, for instance from comparing a stored check or default text with its reduced form.
    QCOMPARE(GenerateFirebirdTableSQL(info, info), QStringList());
}

void TestFirebirdTableLive::createScriptLoadsEqualInAnotherDatabase()
{
    const TFirebirdTableInfo info = load(m_conn, Table);
    // Flags of 0 ask for the whole script with the constraint names, index names and grants of the
    // source. That works because this database holds none of these names yet.
    QVERIFY2(run(m_second, GenerateFirebirdTableCreateSQL(info, 0)), qPrintable(m_error));
    const TFirebirdTableInfo copy = load(m_second, Table);
    QCOMPARE(describe(copy), describe(info));
    // Frees the table, constraint and index names again, so the second database is back to the
    // role and "P".
    m_second.ExecuteSQL("DROP TABLE " + Q(Table));
}

void TestFirebirdTableLive::saveAsBesideTheSource()
{
    TFirebirdTableInfo info = load(m_conn, Table);
    info.Name = Table + QStringLiteral("_COPY");
    // Constraint and index names must be unique within one database, so SameDatabase leaves the
    // source's names out. The copy is therefore not compared as a whole, just by column count, key
    // columns, comment and grants.
    QVERIFY2(run(m_conn, GenerateFirebirdTableCreateSQL(info, FirebirdCopyFlags::SameDatabase)),
             qPrintable(m_error));
    const TFirebirdTableInfo copy = load(m_conn, info.Name);
    QCOMPARE(copy.Fields.size(), info.Fields.size());
    QVERIFY(!copy.PrimaryKeyName.isEmpty());
    // The key was added without a name, so the server made one. Equal names would mean that the
    // source's name had been written into the script.
    QVERIFY(copy.PrimaryKeyName != info.PrimaryKeyName);
    QCOMPARE(GenerateFirebirdPrimaryKeyColumns(copy.Fields),
             GenerateFirebirdPrimaryKeyColumns(info.Fields));
    QCOMPARE(copy.Comment, info.Comment);
    QCOMPARE(grants(copy.Privileges), grants(info.Privileges));
    m_conn.ExecuteSQL("DROP TABLE " + Q(info.Name));
}

void TestFirebirdTableLive::editSavesAndReloadsEqual()
{
    // A table of its own, so the other cases keep the declared one.
    TFirebirdTableInfo source = load(m_conn, Table);
    source.Name = QStringLiteral("EDITED");
    // Index names are the database's: the copy's one index gets its own; the constraints are
    // named by the server.
    source.Indexes.removeLast();
    source.Indexes[0].Name += QStringLiteral(" E");
    QVERIFY2(
        run(m_conn, GenerateFirebirdTableCreateSQL(source, FirebirdCopyFlags::NewConstraintNames)),
        qPrintable(m_error));
    // The pair (1,2) is the one row in "P", which the foreign key demands. The other values are
    // there to be found again after the save.
    m_conn.ExecuteSQL("INSERT INTO EDITED (\"ID\",\"K2\",\"Amount\",\"it's\",\"Nul\") "
                      "VALUES (1,2,3.25,'kept','x')");
    const TFirebirdTableInfo old = load(m_conn, QStringLiteral("EDITED"));
    QVERIFY(!old.Fields.isEmpty());

    TFirebirdTableInfo edited = old;
    // Gives each column its present place, so that the later insert and move show up as a changed
    // order. Only the relative order matters: counting from 0 here serves as well as counting from
    // 1.
    for (int i = 0; i < edited.Fields.size(); ++i)
        edited.Fields[i].Position = i;
    // This reference points into the list and is used before the removeAt and insert below, which
    // may shift or reallocate the elements. Index 5 also stays right just as long as nothing
    // before it moves.
    TFirebirdFieldInfo &text = edited.Fields[5];
    QCOMPARE(text.Name, QStringLiteral("it's"));
    text.Name = QStringLiteral("renamed \"it\"");
    text.Length = QStringLiteral("60");
    edited.Fields[2].DefaultValue = {true, QStringLiteral("1.5")};
    edited.Fields[2].AllowNull = false;
    edited.Fields[9].DefaultValue = {};
    edited.Fields[9].Comment = QStringLiteral("born on");
    edited.Fields[4].Length = QStringLiteral("18");
    QCOMPARE(edited.Fields[7].Name, QStringLiteral("Twice"));
    edited.Fields[7].ComputedBy = QStringLiteral("\"ID\"*3");
    // Removed after the edits by index and before the insert, so the numbers above still follow
    // the declared order: 2 "Amount", 4 "Dec9", 7 "Twice", 9 "Born", 11 "Nul".
    edited.Fields.removeAt(11); // "Nul"
    TFirebirdFieldInfo added;
    added.Name = QStringLiteral("New one");
    added.DataType = QStringLiteral("BIGINT");
    added.AllowNull = true;
    // A position of -1 together with the empty LoadedName marks a column the table does not have
    // yet.
    added.Position = -1;
    added.Privileges = {{"R_READER", {{"UPDATE", true, false, false}}}};
    edited.Fields.insert(1, added);
    // "Twice" was at 7 and the insert at 1 pushed it to 8. The new order starts "Twice", "ID",
    // "New one", "K2".
    edited.Fields.move(8, 0); // "Twice" first
    edited.Comment = QStringLiteral("edited");
    // Grantees load as R_READER, then USER1, so this takes away the INSERT with grant option.
    edited.Privileges.removeLast();
    // The record still carries the check text as stored, so the save must notice that the
    // condition no longer matches it. The stored 3.25 satisfies the new condition.
    edited.Checks[0].Expression = QStringLiteral("\"Amount\" > -1");
    edited.Indexes[0].Active = false;

    QVERIFY2(run(m_conn, GenerateFirebirdTableSQL(edited, old)), qPrintable(m_error));
    TFirebirdTableInfo reloaded = load(m_conn, QStringLiteral("EDITED"));
    // The server keeps a nullable new column's empty domain names; compare what the user set.
    for (TFirebirdFieldInfo &field : edited.Fields)
        field.LoadedName = field.Name;
    QCOMPARE(describe(reloaded), describe(edited));
    QCOMPARE(GenerateFirebirdTableSQL(reloaded, reloaded), QStringList());
    // The schema could also match if the columns had been dropped and added anew; the surviving
    // 3.25 and 'kept' show that they were altered in place.
    QCOMPARE(queryRows(m_conn, "SELECT \"Amount\", " + Q("renamed \"it\"") + " FROM EDITED"),
             QStringList{"3.25|kept"});
    m_conn.ExecuteSQL(QStringLiteral("DROP TABLE EDITED"));
}

void TestFirebirdTableLive::failingThirdStatementLeavesTheTable()
{
    TFirebirdTableInfo source = load(m_conn, Table);
    source.Name = QStringLiteral("KEPT");
    QVERIFY2(run(m_conn, GenerateFirebirdTableCreateSQL(source, FirebirdCopyFlags::SameDatabase)),
             qPrintable(m_error));
    m_conn.ExecuteSQL("INSERT INTO KEPT (\"ID\",\"K2\",\"it's\",\"Nul\") VALUES (1,2,'row','x')");
    const TFirebirdTableInfo old = load(m_conn, QStringLiteral("KEPT"));

    TFirebirdTableInfo edited = old;
    edited.Fields.removeAt(11);                        // 1: drop "Nul"
    // Removing index 11 leaves the lower ones alone, so 5 is still "it's". The rename succeeds on
    // its own and has to be undone with the drop.
    edited.Fields[5].Name = QStringLiteral("renamed"); // 2: rename "it's"
    edited.Fields[5].Length = QStringLiteral("5");     // 3: shrink, which Firebird refuses
    const QStringList script = GenerateFirebirdTableSQL(edited, old);
    // Counts the list entries equal to this line, one at the head of each ALTER statement. Three
    // of them prove that the drop, the rename and the type change are separate statements, so the
    // failure does come after two that worked.
    QCOMPARE(script.count(QStringLiteral("ALTER TABLE \"KEPT\"")), 3);
    QVERIFY(!run(m_conn, script));

    QCOMPARE(describe(load(m_conn, QStringLiteral("KEPT"))), describe(old));
    QCOMPARE(queryRows(m_conn, QStringLiteral("SELECT \"it's\", \"Nul\" FROM KEPT")),
             QStringList{"row|x"});
    m_conn.ExecuteSQL(QStringLiteral("DROP TABLE KEPT"));
}

// Firebird 3 checks the stored rows when a column becomes NOT NULL, which the old write of the
// system table's null flag skipped.
void TestFirebirdTableLive::notNullOverStoredNullsIsRefused()
{
    m_conn.ExecuteSQL(QStringLiteral("CREATE TABLE NULLS (A INTEGER, B INTEGER)"));
    m_conn.ExecuteSQL(QStringLiteral("INSERT INTO NULLS VALUES (1, NULL)"));
    const TFirebirdTableInfo old = load(m_conn, QStringLiteral("NULLS"));
    TFirebirdTableInfo edited = old;
    // A holds no null and would pass alone; B holds one and is refused. The comparison after the
    // failed run shows that A did not stay NOT NULL by itself.
    edited.Fields[0].AllowNull = false;
    edited.Fields[1].AllowNull = false;
    QVERIFY(!run(m_conn, GenerateFirebirdTableSQL(edited, old)));
    QCOMPARE(describe(load(m_conn, QStringLiteral("NULLS"))), describe(old));
    edited.Fields[1].AllowNull = true;
    QVERIFY2(run(m_conn, GenerateFirebirdTableSQL(edited, old)), qPrintable(m_error));
    QCOMPARE(describe(load(m_conn, QStringLiteral("NULLS"))), describe(edited));
    m_conn.ExecuteSQL(QStringLiteral("DROP TABLE NULLS"));
}

// Removing columns together with the index and constraints over them is one save.
void TestFirebirdTableLive::dropColumnsWithTheirIndexAndConstraints()
{
    for (const QString &statement :
         {QStringLiteral("CREATE TABLE DROPS (A INTEGER NOT NULL PRIMARY KEY, B INTEGER, "
                         "C INTEGER, CONSTRAINT UQ_DROPS UNIQUE (C), CONSTRAINT CK_DROPS CHECK "
                         "(C > 0), CONSTRAINT FK_DROPS FOREIGN KEY (A, B) REFERENCES P (A, B))"),
          QStringLiteral("CREATE INDEX IX_DROPS ON DROPS (B)")})
        m_conn.ExecuteSQL(statement);
    const TFirebirdTableInfo old = load(m_conn, QStringLiteral("DROPS"));
    TFirebirdTableInfo edited = old;
    // Keeps A and its primary key and drops B and C. The foreign key spans the kept A and the
    // dropped B, and the index, unique and check lie on B or C, so they have to go before the
    // columns.
    edited.Fields.resize(1);
    edited.Indexes.clear();
    edited.Uniques.clear();
    edited.Checks.clear();
    edited.ForeignKeys.clear();
    QVERIFY2(run(m_conn, GenerateFirebirdTableSQL(edited, old)), qPrintable(m_error));
    QCOMPARE(describe(load(m_conn, QStringLiteral("DROPS"))), describe(edited));
    m_conn.ExecuteSQL(QStringLiteral("DROP TABLE DROPS"));
}

// A column on a user domain is created on the domain (its default, NOT NULL and CHECK with
// it), by the full create script in another database and by Save As beside the source; a
// column declared with a type stays on a type.
void TestFirebirdTableLive::domainColumnsKeepTheirDomain_data()
{
    QTest::addColumn<bool>("second");
    QTest::addColumn<int>("flags");
    QTest::newRow("full create in another database") << true << 0;
    QTest::newRow("save as beside the source") << false << FirebirdCopyFlags::SameDatabase;
}

void TestFirebirdTableLive::domainColumnsKeepTheirDomain()
{
    QFETCH(bool, second);
    QFETCH(int, flags);
    const QString domain = QStringLiteral("d money");
    const QString source = QStringLiteral("ON DOMAIN");
    const QString copyName = QStringLiteral("ON DOMAIN COPY");
    // Where the copy is made. The source table is in m_conn in both rows.
    TMConnection &target = second ? m_second : m_conn;
    const QString create =
        "CREATE DOMAIN " + Q(domain) + " AS NUMERIC(12, 2) DEFAULT 5 NOT NULL CHECK (VALUE >= 0)";
    m_conn.ExecuteSQL(create);
    // The create script refers to the domain without creating it, so the other database needs one
    // of the same name first.
    if (second)
        m_second.ExecuteSQL(create);
    m_conn.ExecuteSQL("CREATE TABLE " + Q(source) + " (ID INTEGER, TOTAL " + Q(domain) +
                      ", PLAIN NUMERIC(12, 2))");
    TFirebirdTableInfo info = load(m_conn, source);
    QCOMPARE(info.Fields.size(), 3);
    QCOMPARE(info.Fields.at(1).FieldSource, domain);
    info.Name = copyName;
    const QStringList script = GenerateFirebirdTableCreateSQL(info, flags);
    QVERIFY2(run(target, script), qPrintable(m_error));

    // Asks the system tables directly instead of using the loader, so a mistake in loading cannot
    // hide one in writing. The names are stored blank-padded, hence the TRIM.
    auto sources = [](TMConnection &Conn, const QString &Table) {
        QStringList rows;
        for (const QString &row :
             queryRows(Conn, "SELECT TRIM(RDB$FIELD_NAME) || '|' || TRIM(RDB$FIELD_SOURCE) FROM "
                             "RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '" +
                                 EscapeSQLString(Table, DatabaseKind::Firebird) +
                                 "' ORDER BY RDB$FIELD_POSITION")) {
            // The names the server gives type-declared columns differ from table to table.
            const QStringList parts = row.split(u'|');
            rows << parts.at(0) + u'|' +
                        (parts.at(1).startsWith(QLatin1String("RDB$")) ? "type" : parts.at(1));
        }
        return rows;
    };
    QCOMPARE(sources(target, copyName), (QStringList{"ID|type", "TOTAL|d money", "PLAIN|type"}));
    // The domain's default, NOT NULL and CHECK act on the copy.
    target.ExecuteSQL("INSERT INTO " + Q(copyName) + " (ID) VALUES (1)");
    QCOMPARE(queryRows(target, "SELECT TOTAL FROM " + Q(copyName)), QStringList{"5.00"});
    // An explicit -1 runs into the domain's CHECK. The next insert passes NULL outright, which
    // does not fall back to the default of 5 and so meets NOT NULL.
    QVERIFY_THROWS_EXCEPTION(std::exception, target.ExecuteSQL("INSERT INTO " + Q(copyName) +
                                                               " (ID, TOTAL) VALUES (2, -1)"));
    QVERIFY_THROWS_EXCEPTION(std::exception, target.ExecuteSQL("INSERT INTO " + Q(copyName) +
                                                               " (ID, TOTAL) VALUES (3, NULL)"));
    // Read back, the copy is the source under another name.
    QCOMPARE(GenerateFirebirdTableSQL(info, load(target, copyName)), QStringList());

    // The tables go first, since Firebird refuses to drop a domain that a column still uses.
    target.ExecuteSQL("DROP TABLE " + Q(copyName));
    m_conn.ExecuteSQL("DROP TABLE " + Q(source));
    m_conn.ExecuteSQL("DROP DOMAIN " + Q(domain));
    if (second)
        m_second.ExecuteSQL("DROP DOMAIN " + Q(domain));
}

// The server keeps a column's grants under its old name after a rename and refuses to revoke
// them afterwards: they are revoked before it and given again under the new name.
void TestFirebirdTableLive::renamedColumnKeepsOnlyItsNewGrants()
{
    const QString table = QStringLiteral("RENAMED GRANTS");
    m_conn.ExecuteSQL("CREATE TABLE " + Q(table) +
                      " (ID INTEGER, \"old c\" INTEGER, KEPT INTEGER)");
    // KEPT shares this grant with the column that will be renamed, which shows that the revoke and
    // the new grant leave it untouched.
    m_conn.ExecuteSQL("GRANT UPDATE (\"old c\", KEPT) ON " + Q(table) + " TO R_READER");
    m_conn.ExecuteSQL("GRANT REFERENCES (\"old c\") ON " + Q(table) +
                      " TO USER1 WITH GRANT OPTION");
    const TFirebirdTableInfo old = load(m_conn, table);
    TFirebirdTableInfo edited = old;
    edited.Fields[1].Name = QStringLiteral("new c");
    QVERIFY2(run(m_conn, GenerateFirebirdTableSQL(edited, old)), qPrintable(m_error));
    const QString grants =
        "SELECT TRIM(RDB$USER) || '|' || TRIM(RDB$PRIVILEGE) || '|' || TRIM(RDB$FIELD_NAME) || "
        "'|' || COALESCE(RDB$GRANT_OPTION, 0) FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = "
        "'" +
        table + "' AND RDB$FIELD_NAME IS NOT NULL ORDER BY 1";
    // U is UPDATE, R is REFERENCES, and the last digit is the grant option, which has to survive
    // being given again. A row naming "old c" would be a grant left behind.
    QCOMPARE(queryRows(m_conn, grants),
             (QStringList{"R_READER|U|KEPT|0", "R_READER|U|new c|0", "USER1|R|new c|1"}));
    // Read back, nothing is left to change.
    const TFirebirdTableInfo reread = load(m_conn, table);
    // Brings the record to its state after a save. With the old LoadedName it would still ask for
    // the rename.
    edited.Fields[1].LoadedName = edited.Fields[1].Name;
    QCOMPARE(GenerateFirebirdTableSQL(edited, reread), QStringList());
    m_conn.ExecuteSQL("DROP TABLE " + Q(table));
}

// Firebird takes the external file only in CREATE TABLE: an edit of it is refused with a
// message instead of being dropped as nothing to save.
void TestFirebirdTableLive::externalFileChangeIsRefused()
{
    const TFirebirdTableInfo old = load(m_conn, Table);
    TFirebirdTableInfo edited = old;
    edited.ExternalFile = QStringLiteral("/tmp/elsewhere.dat");
    try {
        GenerateFirebirdTableSQL(edited, old);
        // Reached when no exception came; QFAIL then ends the method, so the create part below is
        // not tried.
        QFAIL("the edit was taken");
    } catch (const std::exception &E) {
        const QString message = QString::fromUtf8(E.what());
        QVERIFY2(message.contains(Table) && message.contains("external file"), qPrintable(message));
    }
    // A new table still takes one.
    TFirebirdTableInfo created = edited;
    created.Name = QStringLiteral("EXT");
    QVERIFY(GenerateFirebirdTableCreateSQL(created, 0)
                .join(u'\n')
                .contains("EXTERNAL FILE '/tmp/elsewhere.dat'"));
}

// Unlike the statement tests, these run with an application object, as they load over live
// connections.
QTEST_MAIN(TestFirebirdTableLive)
#include "tst_firebirdtablelive.moc"
