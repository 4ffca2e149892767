// The PostgreSQL table statements generated from two definitions, without a server: what each
// kind of edit writes, the create script and its option bits, and values that must not reach
// the DDL.

#include "dbms/postgresql/postgresqltablesql.h"
#include "platform/exception.h"

#include <QtTest>
#include <functional>

using Edit = std::function<void(TPostgreSQLTableInfo &New)>;
// Lets a data table hold a function as a column, so each row can carry its own edit and the test
// slot can fetch it by name and apply it.
Q_DECLARE_METATYPE(Edit)

namespace
{

// Passing this version keeps OIDs out of the SQL even when HasOids is set: an ALTER writes nothing
// and a CREATE ends WITHOUT OIDS. WithOids lets the flag through in both.
constexpr int Current = 15000000;
constexpr int WithOids = 11000000;

// Name and OldName start out equal, which marks the column as one that already exists under that
// name. A row that changes only Name describes a rename; a row that adds a column has to clear
// OldName.
TPostgreSQLFieldInfo Field(const QString &Name, const QString &Type, bool AllowNull = true)
{
    TPostgreSQLFieldInfo f;
    f.Name = f.OldName = Name;
    f.DataType = Type;
    f.AllowNull = AllowNull;
    return f;
}

// Gives a list with a single grantee, so rows with several grantees join the results with +.
// Option applies to every name in the call and is what yields WITH GRANT OPTION.
TUsersPrivilegesInfo Grant(const QString &Grantee, const QStringList &Names, bool Option = false)
{
    TUserPrivilegesInfo user{Grantee, {}};
    for (const QString &name : Names)
        user.Privileges.append({name, true, false, Option});
    return {user};
}

// "s"."t" with the key id integer and name character varying(20), to be created.
TPostgreSQLTableInfo SmallTable()
{
    // PrimaryKeyName stays empty here, so the scripts made from this table write a bare PRIMARY
    // KEY("id") with no CONSTRAINT in front; Loaded() sets a name and gets one.
    TPostgreSQLTableInfo t;
    t.Schema = "s";
    t.Name = "t";
    t.HasOids = false;
    TPostgreSQLFieldInfo id = Field("id", "integer", false);
    id.PrimaryKey = true;
    // Key positions count from 1, and a column outside the key is set to -1 when a row takes it
    // out.
    id.PrimaryKeyPosition = 1;
    TPostgreSQLFieldInfo name = Field("name", "character varying");
    name.Length = "20";
    t.Fields = {id, name};
    return t;
}

// "s"."t" as loaded: id (the key), a text, c integer, ts timestamp; an index, a foreign key, a
// check, a unique constraint and a rule.
TPostgreSQLTableInfo Loaded()
{
    // Each index, constraint and rule carries an OldName equal to its Name, so an unedited copy
    // compares as unchanged and produces no SQL. Both the alter rows and createFlags() build on
    // this table, so a change here alters the expected text of both.
    TPostgreSQLTableInfo t;
    t.Schema = QStringLiteral("s");
    t.Name = QStringLiteral("t");
    t.HasOids = false;
    t.PrimaryKeyName = QStringLiteral("t_pkey");
    TPostgreSQLFieldInfo id = Field(QStringLiteral("id"), QStringLiteral("integer"), false);
    id.PrimaryKey = true;
    id.PrimaryKeyPosition = 1;
    t.Fields = {id, Field(QStringLiteral("a"), QStringLiteral("text")),
                Field(QStringLiteral("c"), QStringLiteral("integer")),
                Field(QStringLiteral("ts"), QStringLiteral("timestamp without time zone"))};
    TPostgreSQLIndexInfo ix;
    ix.Name = ix.OldName = QStringLiteral("ix");
    ix.Columns = {QStringLiteral("c")};
    ix.Method = QStringLiteral("btree");
    t.Indexes = {ix};
    TPostgreSQLForeignKeyInfo fk;
    fk.Name = fk.OldName = QStringLiteral("fk");
    // The order matters: each column pairs with the entry at the same place in RefColumns, here c
    // with x and id with y. The expected FOREIGN KEY texts rely on that pairing.
    fk.Columns = {QStringLiteral("c"), QStringLiteral("id")};
    fk.RefSchema = QStringLiteral("s");
    fk.RefTable = QStringLiteral("r");
    fk.RefColumns = {QStringLiteral("x"), QStringLiteral("y")};
    fk.OnDelete = QStringLiteral("CASCADE");
    fk.OnUpdate = QStringLiteral("NO ACTION");
    t.ForeignKeys = {fk};
    // The four values are name, old name, expression and comment. The expression is kept without
    // the parentheses that CHECK( ) puts around it.
    t.Checks = {{QStringLiteral("ck"), QStringLiteral("ck"), QStringLiteral("c > 0"), QString()}};
    TPostgreSQLUniqueInfo uq;
    uq.Name = uq.OldName = QStringLiteral("uq");
    uq.Columns = {QStringLiteral("a")};
    t.Uniques = {uq};
    TPostgreSQLRuleInfo rl;
    rl.Name = rl.OldName = QStringLiteral("rl");
    rl.Event = QStringLiteral("DELETE");
    // With neither a condition nor a definition, this rule is written as DO INSTEAD NOTHING.
    rl.Instead = true;
    t.Rules = {rl};
    return t;
}

// Looks a column up by its current Name, not its OldName, so once a row has renamed a column it
// must ask for the new name. The result refers into T.Fields, so do not hold it across an append
// or a removal.
TPostgreSQLFieldInfo &FieldOf(TPostgreSQLTableInfo &T, const QString &Name)
{
    for (TPostgreSQLFieldInfo &f : T.Fields)
        if (f.Name == Name)
            return f;
    // qFatal ends the process, so a misspelt name in a row stops the run here, and no return value
    // is needed after it.
    qFatal("no field %s", qPrintable(Name));
}

// Taking an entry out of the new definition is how a row asks for a drop, since the old definition
// still holds it. A name that matches nothing leaves the list as it was.
template <class Parts> void Remove(Parts &List, const QString &Name)
{
    List.erase(std::remove_if(List.begin(), List.end(), [&](auto &p) { return p.Name == Name; }),
               List.end());
}

} // namespace

// The generators return lists of lines, and the tests compare whole lists. Order, line breaks and
// the place of each semicolon are therefore part of what is checked, and a statement may span
// several elements.
class TestPostgreSQLTableSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs each slot with the one of the same name ending in _data and runs it once for
    // every row made there. The two names must stay in step, or the rows are not found.
    void alterTable_data();
    void alterTable();
    void createTable_data();
    void createTable();
    void createKinds_data();
    void createKinds();
    void generatedClause_data();
    void generatedClause();
    void createFlags_data();
    void createFlags();
    void defaultClause_data();
    void defaultClause();
    void refusedValues_data();
    void refusedValues();
    void erasedFieldName();
};

// The edits start from Loaded() plus two things alterTable() adds: c has the default 7, and bob
// holds SELECT and UPDATE on column a. The default and column privilege rows make sense only with
// these in mind.
void TestPostgreSQLTableSQL::alterTable_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("expected");
    // The trailing space makes this a prefix for statements written on one line. Primary key
    // changes put ALTER TABLE on a line of its own without that space, so their rows spell it out.
    const QString T = QStringLiteral("ALTER TABLE \"s\".\"t\" ");

    QTest::newRow("nothing edited")
        << Edit([](TPostgreSQLTableInfo &) {}) << Current << QStringList();
    QTest::newRow("rename and not null, in this order")
        << Edit([](TPostgreSQLTableInfo &N) {
               // From here on the column is found as b. The generated SQL has the same dependency:
               // SET NOT NULL names "b", which exists only after the RENAME has run.
               FieldOf(N, "a").Name = "b";
               FieldOf(N, "b").AllowNull = false;
           })
        << Current
        << QStringList{T + "RENAME COLUMN \"a\" TO \"b\";", T + "ALTER COLUMN \"b\" SET NOT NULL;"};
    QTest::newRow("retype and drop not null")
        << Edit([](TPostgreSQLTableInfo &N) {
               // The edit touches c before id, yet the expected statements put id first: they
               // follow the order of the columns in the table. Length 10 and Decimals 2 combine
               // into numeric(10,2).
               FieldOf(N, "c").DataType = "numeric";
               FieldOf(N, "c").Length = "10";
               FieldOf(N, "c").Decimals = "2";
               FieldOf(N, "id").AllowNull = true;
           })
        << Current
        << QStringList{T + "ALTER COLUMN \"id\" DROP NOT NULL;",
                       T + "ALTER COLUMN \"c\" TYPE numeric(10,2);"};
    QTest::newRow("integer default 0") << Edit([](TPostgreSQLTableInfo &N) {
        FieldOf(N, "c").DefaultValue = {true, "0"};
    }) << Current << QStringList{T + "ALTER COLUMN \"c\" SET DEFAULT 0;"};
    QTest::newRow("text default typed plain") << Edit([](TPostgreSQLTableInfo &N) {
        // The text is what a user would type, without SQL quotes. For a text column the generator
        // adds the quotes and doubles the one inside, so it's becomes 'it''s'.
        FieldOf(N, "a").DefaultValue = {true, "it's"};
    }) << Current << QStringList{T + "ALTER COLUMN \"a\" SET DEFAULT 'it''s';"};
    QTest::newRow("timestamp default now() stays unquoted") << Edit([](TPostgreSQLTableInfo &N) {
        // Quoting this would turn the call into a string constant, which PostgreSQL converts once
        // when the default is set, freezing the time instead of taking it at each insert.
        FieldOf(N, "ts").DefaultValue = {true, "now()"};
    }) << Current << QStringList{T + "ALTER COLUMN \"ts\" SET DEFAULT now();"};
    QTest::newRow("default dropped") << Edit([](TPostgreSQLTableInfo &N) {
        // HasDefault decides, not the text: the value 7 is still there and equals the old one, but
        // the default is dropped.
        FieldOf(N, "c").DefaultValue = {false, "7"};
    }) << Current << QStringList{T + "ALTER COLUMN \"c\" DROP DEFAULT;"};
    QTest::newRow("empty default on a number drops it") << Edit([](TPostgreSQLTableInfo &N) {
        // An empty text is no number, so it counts as no default for c. On a text column the same
        // input means the empty string; see the rows of defaultClause_data().
        FieldOf(N, "c").DefaultValue = {true, ""};
    }) << Current << QStringList{T + "ALTER COLUMN \"c\" DROP DEFAULT;"};
    QTest::newRow("column dropped, added with its comment")
        << Edit([](TPostgreSQLTableInfo &N) {
               Remove(N.Fields, "ts");
               TPostgreSQLFieldInfo f = Field("n", "character varying", false);
               // Without an old name the column counts as new, which gives ADD COLUMN. Its comment
               // follows as a statement of its own, since PostgreSQL has no comment clause inside
               // ADD COLUMN.
               f.OldName.clear();
               f.Length = "5";
               f.Comment = "new one";
               N.Fields.append(f);
           })
        << Current
        << QStringList{T + "DROP COLUMN \"ts\";",
                       T + "ADD COLUMN \"n\" character varying(5) NOT NULL;",
                       "COMMENT ON COLUMN \"s\".\"t\".\"n\" IS 'new one';"};
    // The constraint goes before its column, which would take it along.
    QTest::newRow("column dropped with its unique and check")
        << Edit([](TPostgreSQLTableInfo &N) {
               // The edit removes the column first, but the expected script drops it last, so the
               // order of the statements comes from the generator and not from the order of the
               // edits.
               Remove(N.Fields, "a");
               Remove(N.Uniques, "uq");
               Remove(N.Checks, "ck");
           })
        << Current
        << QStringList{T + "DROP CONSTRAINT \"ck\";", T + "DROP CONSTRAINT \"uq\";",
                       T + "DROP COLUMN \"a\";"};
    QTest::newRow("primary key removed") << Edit([](TPostgreSQLTableInfo &N) {
        // Clearing the key flag on the last key column leaves only the drop, with no new key after
        // it. The dropped name is the loaded one, t_pkey.
        FieldOf(N, "id").PrimaryKey = false;
        FieldOf(N, "id").PrimaryKeyPosition = -1;
    }) << Current << QStringList{"ALTER TABLE \"s\".\"t\"", "DROP CONSTRAINT \"t_pkey\";"};
    QTest::newRow("primary key of two columns, reordered, named")
        << Edit([](TPostgreSQLTableInfo &N) {
               // The key's column order comes from PrimaryKeyPosition and not from the field list:
               // id stands first in the table, but c has position 1 and id position 2, giving
               // ("c","id").
               FieldOf(N, "c").PrimaryKey = true;
               FieldOf(N, "c").PrimaryKeyPosition = 1;
               FieldOf(N, "id").PrimaryKeyPosition = 2;
               // The new name applies only to the constraint that is added; the drop still has to
               // use t_pkey, the name the server knows.
               N.PrimaryKeyName = "t_key";
           })
        << Current
        << QStringList{"ALTER TABLE \"s\".\"t\"", "DROP CONSTRAINT \"t_pkey\";",
                       "ALTER TABLE \"s\".\"t\"",
                       "ADD CONSTRAINT \"t_key\" PRIMARY KEY (\"c\",\"id\");"};
    // PostgreSQL keeps a key attached to its columns through a rename, so the changed name must
    // not be taken for a changed key. Dropping and adding it here would rebuild its index for
    // nothing.
    QTest::newRow("key column renamed keeps the key")
        << Edit([](TPostgreSQLTableInfo &N) { FieldOf(N, "id").Name = "ident"; }) << Current
        << QStringList{T + "RENAME COLUMN \"id\" TO \"ident\";"};
    QTest::newRow("new column into the key")
        << Edit([](TPostgreSQLTableInfo &N) {
               // The new column goes between the two halves of the key change: the old key is
               // dropped, k is added, and only then can the new key name it. Position 2 puts it
               // after id.
               TPostgreSQLFieldInfo f = Field("k", "integer", false);
               f.OldName.clear();
               f.PrimaryKey = true;
               f.PrimaryKeyPosition = 2;
               N.Fields.append(f);
           })
        << Current
        << QStringList{"ALTER TABLE \"s\".\"t\"", "DROP CONSTRAINT \"t_pkey\";",
                       T + "ADD COLUMN \"k\" integer NOT NULL;", "ALTER TABLE \"s\".\"t\"",
                       "ADD CONSTRAINT \"t_pkey\" PRIMARY KEY (\"id\",\"k\");"};
    QTest::newRow("options and comment")
        << Edit([](TPostgreSQLTableInfo &N) {
               // Owner and tablespace share one ALTER TABLE, joined by a comma. The table comment
               // needs its own statement, and there the quote in the text is doubled.
               N.Owner = "bob";
               N.Tablespace = "fast";
               N.Comment = "it's t";
           })
        << Current
        << QStringList{T + "OWNER TO \"bob\", SET TABLESPACE \"fast\";",
                       "COMMENT ON TABLE \"s\".\"t\" IS 'it''s t';"};
    QTest::newRow("OIDs switched on an old server")
        << Edit([](TPostgreSQLTableInfo &N) { N.HasOids = true; }) << WithOids
        << QStringList{T + "SET WITH OIDS;"};
    // The same edit as in the row before with only the version changed, so the difference in
    // output comes from the version alone.
    QTest::newRow("OIDs never written from 12 on")
        << Edit([](TPostgreSQLTableInfo &N) { N.HasOids = true; }) << Current << QStringList();
    // A changed comment must not rebuild the index. The name carries the schema here, while CREATE
    // INDEX takes a bare name and puts the index in its table's schema.
    QTest::newRow("index comment only")
        << Edit([](TPostgreSQLTableInfo &N) { N.Indexes[0].Comment = "by c"; }) << Current
        << QStringList{"COMMENT ON INDEX \"s\".\"ix\" IS 'by c';"};
    QTest::newRow("index columns changed")
        << Edit([](TPostgreSQLTableInfo &N) {
               // PostgreSQL cannot change the column list of an existing index, so it is dropped
               // and created. The comment comes last because it needs the new index to exist.
               N.Indexes[0].Columns = {"c", "a"};
               N.Indexes[0].Comment = "two";
           })
        << Current
        << QStringList{"DROP INDEX IF EXISTS \"s\".\"ix\";",
                       "CREATE INDEX \"ix\" ON \"s\".\"t\" USING btree (\"c\",\"a\");",
                       "COMMENT ON INDEX \"s\".\"ix\" IS 'two';"};
    QTest::newRow("index renamed, moved and clustered")
        << Edit([](TPostgreSQLTableInfo &N) {
               // None of these three changes needs a rebuild. The rename goes first, so the
               // tablespace and cluster statements have to use ix2.
               N.Indexes[0].Name = "ix2";
               N.Indexes[0].Tablespace = "fast";
               N.Indexes[0].Clustered = true;
           })
        << Current
        << QStringList{"ALTER INDEX \"s\".\"ix\" RENAME TO \"ix2\";",
                       "ALTER INDEX \"s\".\"ix2\" SET TABLESPACE \"fast\";",
                       T + "CLUSTER ON \"ix2\";"};
    QTest::newRow("index dropped, new partial unique index")
        << Edit([](TPostgreSQLTableInfo &N) {
               // Clearing OldName cuts the link to the loaded index: ix no longer has a
               // counterpart and is dropped, and the entry is created as new rather than renamed.
               N.Indexes[0].OldName.clear();
               N.Indexes[0].Name = "ix_new";
               N.Indexes[0].Unique = true;
               N.Indexes[0].Method = "hash";
               // The predicate already has its parentheses and goes after WHERE as it stands.
               N.Indexes[0].Where = "(c > 1)";
           })
        << Current
        << QStringList{"DROP INDEX IF EXISTS \"s\".\"ix\";",
                       "CREATE UNIQUE INDEX \"ix_new\" ON \"s\".\"t\" USING hash (\"c\") WHERE "
                       "(c > 1);"};
    // Deferrability alone rebuilds the key, which keeps each column with its own reference.
    QTest::newRow("foreign key made deferrable")
        << Edit([](TPostgreSQLTableInfo &N) {
               // The drop ends in a comma and the ADD follows in the same ALTER TABLE, so both
               // happen in one statement and the table is not left without its key if the ADD
               // fails.
               N.ForeignKeys[0].Deferrable = true;
               N.ForeignKeys[0].Deferred = true;
           })
        << Current
        << QStringList{
               T + "DROP CONSTRAINT \"fk\",",
               "ADD CONSTRAINT \"fk\" FOREIGN KEY(\"c\",\"id\") REFERENCES \"s\".\"r\"(\"x\","
               "\"y\") ON UPDATE NO ACTION ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED;"};
    QTest::newRow("foreign key comment only")
        << Edit([](TPostgreSQLTableInfo &N) { N.ForeignKeys[0].Comment = "ref"; }) << Current
        << QStringList{"COMMENT ON CONSTRAINT \"fk\" ON \"s\".\"t\" IS 'ref';"};
    QTest::newRow("new foreign key without a name, with comment")
        << Edit([](TPostgreSQLTableInfo &N) {
               // With no name the CONSTRAINT part is left out and PostgreSQL chooses one. The
               // empty RefSchema gives a bare "o", and the empty actions give no ON UPDATE or ON
               // DELETE.
               TPostgreSQLForeignKeyInfo k;
               k.Columns = {"a"};
               k.RefTable = "o";
               k.RefColumns = {"z"};
               k.MatchFull = true;
               N.ForeignKeys.append(k);
           })
        << Current << QStringList{T + "ADD FOREIGN KEY(\"a\") REFERENCES \"o\"(\"z\") MATCH FULL;"};
    QTest::newRow("unchanged check gives nothing, a new one is added")
        << Edit([](TPostgreSQLTableInfo &N) {
               // The empty second value is the old name, so ck2 is new. The line after it sets the
               // comment of ck to the value it already had, which must not count as a change.
               N.Checks.append({"ck2", "", "a <> ''", "non-empty"});
               N.Checks[0].Comment = QString();
           })
        << Current
        << QStringList{T + "ADD CONSTRAINT \"ck2\" CHECK(a <> '');",
                       "COMMENT ON CONSTRAINT \"ck2\" ON \"s\".\"t\" IS 'non-empty';"};
    // A new name alone is handled by dropping the check and adding it again with the same
    // expression, in one statement.
    QTest::newRow("check renamed")
        << Edit([](TPostgreSQLTableInfo &N) { N.Checks[0].Name = "ck_c"; }) << Current
        << QStringList{T + "DROP CONSTRAINT \"ck\",", "ADD CONSTRAINT \"ck_c\" CHECK(c > 0);"};
    // The storage parameter comes before the tablespace, and deferrability is written.
    QTest::newRow("unique rebuilt with its options")
        << Edit([](TPostgreSQLTableInfo &N) {
               // The spaces around the number are trimmed, so the script says fillfactor=70.
               // Unlike the foreign key and check rows, the drop and the add are two separate
               // statements here.
               N.Uniques[0].FillFactor = " 70 ";
               N.Uniques[0].Tablespace = "pg_default";
               N.Uniques[0].Deferrable = true;
           })
        << Current
        << QStringList{T + "DROP CONSTRAINT \"uq\";",
                       T + "ADD CONSTRAINT \"uq\" UNIQUE(\"a\") WITH (fillfactor=70) USING INDEX "
                           "TABLESPACE \"pg_default\" DEFERRABLE;"};
    QTest::newRow("rule rebuilt, new rule")
        << Edit([](TPostgreSQLTableInfo &N) {
               // A changed rule is dropped first and then created anew. Without Instead the word
               // INSTEAD goes away, leaving DO NOTHING, and the condition is put in parentheses
               // after WHERE.
               N.Rules[0].Instead = false;
               N.Rules[0].Condition = "old.c > 0";
               TPostgreSQLRuleInfo r;
               r.Name = "r2";
               // The event is accepted in any case and written in capitals. The definition below
               // already ends in a semicolon, and the script must not get a second one.
               r.Event = "update";
               r.Definition = "NOTIFY t;";
               r.Comment = "tell";
               N.Rules.append(r);
           })
        << Current
        << QStringList{"DROP RULE \"rl\" ON \"s\".\"t\";",
                       "CREATE OR REPLACE RULE \"rl\" AS ON DELETE TO \"s\".\"t\"",
                       "WHERE (old.c > 0)",
                       "DO NOTHING;",
                       "CREATE OR REPLACE RULE \"r2\" AS ON UPDATE TO \"s\".\"t\"",
                       "DO NOTIFY t;",
                       "COMMENT ON RULE \"r2\" ON \"s\".\"t\" IS 'tell';"};
    QTest::newRow("rule dropped") << Edit([](TPostgreSQLTableInfo &N) { N.Rules.clear(); })
                                  << Current << QStringList{"DROP RULE \"rl\" ON \"s\".\"t\";"};
    // A grantee the server wrote in quotes arrives unquoted and is quoted once.
    QTest::newRow("table privileges")
        << Edit([](TPostgreSQLTableInfo &N) {
               // PUBLIC is a keyword for every role, so the lower case public is written in
               // capitals and without quotes; quoted, it would name a role. The other grantee has
               // its inner quote doubled.
               N.Privileges = Grant("we\"ird, r", {"SELECT"}) + Grant("public", {"INSERT"}, true);
           })
        << Current
        << QStringList{"GRANT SELECT ON TABLE \"s\".\"t\" TO \"we\"\"ird, r\";",
                       "GRANT INSERT ON TABLE \"s\".\"t\" TO PUBLIC WITH GRANT OPTION;"};
    QTest::newRow("column privileges follow a rename")
        << Edit([](TPostgreSQLTableInfo &N) {
               // bob held SELECT and UPDATE on this column and keeps only SELECT. Just the
               // difference is written, as a REVOKE, and it names "b" because the rename has
               // already run by then.
               FieldOf(N, "a").Name = "b";
               FieldOf(N, "b").Privileges = Grant("bob", {"SELECT"});
           })
        << Current
        << QStringList{T + "RENAME COLUMN \"a\" TO \"b\";",
                       "REVOKE UPDATE(\"b\") ON TABLE \"s\".\"t\" FROM \"bob\";"};
}

void TestPostgreSQLTableSQL::alterTable()
{
    QFETCH(Edit, edit);
    QFETCH(int, version);
    QFETCH(QStringList, expected);
    TPostgreSQLTableInfo old = Loaded();
    // These two additions stay out of Loaded() because createFlags() builds on it too and expects
    // c without a default and no grants to bob.
    FieldOf(old, "c").DefaultValue = {true, "7"};
    FieldOf(old, "a").Privileges = Grant("bob", {"SELECT", "UPDATE"});
    // The edit works on a copy, so old still describes the table as the server has it. The
    // generator takes the new definition first and the old one second.
    TPostgreSQLTableInfo edited = old;
    edit(edited);
    QCOMPARE(GeneratePostgreSQLTableSQL(edited, old, version), expected);
}

// Only the end of the script varies between these rows; the lines before it are the same and stand
// in createTable().
void TestPostgreSQLTableSQL::createTable_data()
{
    QTest::addColumn<bool>("hasOids");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("last");
    QTest::newRow("without OIDs") << false << WithOids << "WITHOUT OIDS;";
    QTest::newRow("with OIDs on an old server") << true << WithOids << "WITH OIDS;";
    QTest::newRow("no OIDs from 12 on") << true << Current << "WITHOUT OIDS;";
}

void TestPostgreSQLTableSQL::createTable()
{
    QFETCH(bool, hasOids);
    QFETCH(int, version);
    QFETCH(QString, last);
    TPostgreSQLTableInfo t = SmallTable();
    t.HasOids = hasOids;
    const QStringList expected{"CREATE TABLE \"s\".\"t\" (",
                               "\"id\" integer NOT NULL,",
                               "\"name\" character varying(20) NULL,",
                               "PRIMARY KEY(\"id\")",
                               ")",
                               last};
    // An old definition without content means that the table does not exist yet, so the function
    // that otherwise writes ALTER statements gives a CREATE TABLE.
    QCOMPARE(GeneratePostgreSQLTableSQL(t, TPostgreSQLTableInfo(), version), expected);

    // A key column that allows NULL gets no NULL word, which would conflict with the key.
    t.Fields[0].AllowNull = true;
    // Element 1 is the line of the id column, after the opening CREATE TABLE line. value() gives
    // an empty string for a list that is too short, so the comparison fails instead of stopping
    // the run.
    QCOMPARE(GeneratePostgreSQLTableSQL(t, TPostgreSQLTableInfo(), version).value(1),
             QStringLiteral("\"id\" integer,"));

    // Columns without names make no table at all.
    for (TPostgreSQLFieldInfo &f : t.Fields)
        f.Name.clear();
    // The grant is there to show that an empty column list silences the whole script: a GRANT on a
    // table that is never created would fail.
    t.Privileges = Grant("bob", {"SELECT"});
    QCOMPARE(GeneratePostgreSQLTableSQL(t, TPostgreSQLTableInfo(), version), QStringList());
}

// Each row changes SmallTable() and lists the full script, so the place of every clause between
// the closing parenthesis and WITHOUT OIDS is fixed too.
void TestPostgreSQLTableSQL::createKinds_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("identity and generated columns")
        << Edit([](TPostgreSQLTableInfo &t) {
               t.Fields[0].Identity = "BY DEFAULT";
               TPostgreSQLFieldInfo twice = Field("twice", "integer");
               twice.Generated = true;
               // A generated column keeps its expression in DefaultValue, with Generated telling
               // the two uses apart. The clause adds its own parentheses around the text, hence
               // the double pair in the expected line.
               twice.DefaultValue = {true, "(id * 2)"};
               t.Fields << twice;
           })
        << QStringList{"CREATE TABLE \"s\".\"t\" (",
                       "\"id\" integer NOT NULL GENERATED BY DEFAULT AS IDENTITY,",
                       "\"name\" character varying(20) NULL,",
                       "\"twice\" integer NULL GENERATED ALWAYS AS ((id * 2)) STORED,",
                       "PRIMARY KEY(\"id\")",
                       ")",
                       "WITHOUT OIDS;"};
    // The inherited column comes with the parent; the table's own key is its own.
    QTest::newRow("inherited child") << Edit([](TPostgreSQLTableInfo &t) {
        t.Fields[1].Inherited = true;
        // The two lists run in parallel: entry 0 gives "p s"."base" and entry 1 gives "s"."other".
        // They must stay the same length and in the parents' order.
        t.ParentSchemas = QStringList{"p s", "s"};
        t.Parents = QStringList{"base", "other"};
    })
                                     << QStringList{"CREATE TABLE \"s\".\"t\" (",
                                                    "\"id\" integer NOT NULL,",
                                                    "PRIMARY KEY(\"id\")",
                                                    ")",
                                                    "INHERITS (\"p s\".\"base\", \"s\".\"other\")",
                                                    "WITHOUT OIDS;"};
    QTest::newRow("child without columns of its own")
        << Edit([](TPostgreSQLTableInfo &t) {
               // With each column inherited and the key flag cleared, nothing is left to declare,
               // but the parentheses stay because PostgreSQL requires them before INHERITS.
               for (TPostgreSQLFieldInfo &f : t.Fields) {
                   f.Inherited = true;
                   f.PrimaryKey = false;
               }
               t.ParentSchemas = QStringList{"s"};
               t.Parents = QStringList{"base"};
           })
        << QStringList{"CREATE TABLE \"s\".\"t\" (", ")", "INHERITS (\"s\".\"base\")",
                       "WITHOUT OIDS;"};
    QTest::newRow("partitioned") << Edit([](TPostgreSQLTableInfo &t) {
        t.PartitionBy = "RANGE (id)";
    })
                                 << QStringList{"CREATE TABLE \"s\".\"t\" (",
                                                "\"id\" integer NOT NULL,",
                                                "\"name\" character varying(20) NULL,",
                                                "PRIMARY KEY(\"id\")",
                                                ")",
                                                "PARTITION BY RANGE (id)",
                                                "WITHOUT OIDS;"};
    // A partition's columns and key come from its table; it may be partitioned itself.
    QTest::newRow("partition") << Edit([](TPostgreSQLTableInfo &t) {
        t.ParentSchemas = QStringList{"s"};
        t.Parents = QStringList{"whole"};
        // A bound turns the parent from an INHERITS entry into PARTITION OF, and the column list
        // disappears. The text already contains FOR VALUES and is written as it is.
        t.PartitionBound = "FOR VALUES FROM (1) TO (10)";
        t.PartitionBy = "LIST (name)";
        // The id column still has its PrimaryKey flag, so this setting is what keeps a second
        // PRIMARY KEY out of the partition.
        t.PrimaryKeyInherited = true;
        for (TPostgreSQLFieldInfo &f : t.Fields)
            f.Inherited = true;
    })
                               << QStringList{
                                      "CREATE TABLE \"s\".\"t\" PARTITION OF \"s\".\"whole\"",
                                      "FOR VALUES FROM (1) TO (10)", "PARTITION BY LIST (name)",
                                      "WITHOUT OIDS;"};
}

void TestPostgreSQLTableSQL::createKinds()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, expected);
    TPostgreSQLTableInfo t = SmallTable();
    edit(t);
    QCOMPARE(GeneratePostgreSQLTableCreateSQL(t, 0, Current), expected);
}

// The designer's "Default:" box shows an identity or generated column by its clause and
// reads it back; any other text is a default.
void TestPostgreSQLTableSQL::generatedClause_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("clause");
    QTest::addColumn<QString>("identity");
    QTest::addColumn<bool>("generated");
    QTest::addColumn<QString>("expression");
    QTest::newRow("always identity")
        << "GENERATED ALWAYS AS IDENTITY" << true << "ALWAYS" << false << "";
    // Case and extra spaces are ignored when reading, and Identity receives the normal form BY
    // DEFAULT.
    QTest::newRow("by default, any case and spacing")
        << " generated  by default as identity " << true << "BY DEFAULT" << false << "";
    // Only the outer pair of parentheses is removed. The closing one inside the string ')' must
    // not be taken for the end of the expression, which a plain search for the first or balancing
    // parenthesis would do.
    QTest::newRow("generated") << "GENERATED ALWAYS AS ((a * 2) || ')') STORED" << true << ""
                               << true << "(a * 2) || ')'";
    QTest::newRow("a default") << "nextval('s'::regclass)" << false << "" << false << "";
    // For a text that is not taken as a clause the parser returns false and leaves the field
    // without identity, generation or expression.
    QTest::newRow("virtual is no clause we write")
        << "GENERATED ALWAYS AS (a) VIRTUAL" << false << "" << false << "";
}

void TestPostgreSQLTableSQL::generatedClause()
{
    QFETCH(QString, text);
    QFETCH(bool, clause);
    QFETCH(QString, identity);
    QFETCH(bool, generated);
    QFETCH(QString, expression);
    TPostgreSQLFieldInfo f = Field("c", "integer");
    QCOMPARE(ParsePostgreSQLGeneratedClause(text, f), clause);
    QCOMPARE(f.Identity, identity);
    QCOMPARE(f.Generated, generated);
    QCOMPARE(f.DefaultValue.Value, expression);
    // Writing the parsed field back must give the same clause. Both sides are folded to one case
    // and single spaces, because one row is typed in lower case with irregular spacing.
    if (clause)
        QCOMPARE(PostgreSQLGeneratedClause(f).simplified().toUpper(), text.simplified().toUpper());
}

void TestPostgreSQLTableSQL::createFlags_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("expected");
    // The expected scripts are put together from four pieces, in the order table, parts, grants,
    // columnGrants. Here the tablespace line carries the semicolon, so WITHOUT OIDS has none, and
    // the empty strings are blank lines in the script.
    const QStringList table = {"CREATE TABLE \"s\".\"t\" (",
                               "\"id\" integer NOT NULL,",
                               "\"a\" text NULL DEFAULT 'it''s'::text,",
                               "\"c\" integer NULL,",
                               "\"ts\" timestamp without time zone NULL,",
                               "CONSTRAINT \"t_pkey\" PRIMARY KEY(\"id\")",
                               ")",
                               "WITHOUT OIDS",
                               "TABLESPACE \"fast\";",
                               "COMMENT ON COLUMN \"s\".\"t\".\"a\" IS 'the a';",
                               "",
                               "ALTER TABLE \"s\".\"t\" OWNER TO \"bob\";",
                               "",
                               "COMMENT ON TABLE \"s\".\"t\" IS 'table t';"};
    const QStringList parts = {
        "CREATE INDEX \"ix\" ON \"s\".\"t\" USING btree (\"c\");",
        "ALTER TABLE \"s\".\"t\" ADD CONSTRAINT \"fk\" FOREIGN KEY(\"c\",\"id\") REFERENCES "
        "\"s\".\"r\"(\"x\",\"y\") ON UPDATE NO ACTION ON DELETE CASCADE;",
        "ALTER TABLE \"s\".\"t\" ADD CONSTRAINT \"ck\" CHECK(c > 0);",
        "ALTER TABLE \"s\".\"t\" ADD CONSTRAINT \"uq\" UNIQUE(\"a\");",
        "CREATE OR REPLACE RULE \"rl\" AS ON DELETE TO \"s\".\"t\"",
        "DO INSTEAD NOTHING;"};
    const QStringList grants = {"", "GRANT SELECT ON TABLE \"s\".\"t\" TO \"joe\";"};
    const QStringList columnGrants = {"GRANT UPDATE(\"c\") ON TABLE \"s\".\"t\" TO \"joe\";"};
    QTest::newRow("everything") << 0 << table + parts + grants + columnGrants;
    // This option leaves out all of parts: the index, the foreign key, the check, the unique
    // constraint and the rule. The primary key stays, since it is written inside CREATE TABLE.
    QTest::newRow("a copy in the same schema")
        << PostgreSQLCreateFlags::SameSchemaCopy << table + grants + columnGrants;
    // The options are bits and can be combined. NoPrivileges removes the table GRANT together with
    // the blank line before it, but not the grant on column c.
    QTest::newRow("no table privileges, column privileges stay")
        << (PostgreSQLCreateFlags::SameSchemaCopy | PostgreSQLCreateFlags::NoPrivileges)
        << table + columnGrants;
    // The first four elements of parts are the index and the three constraints; the last two are
    // the lines of the one rule.
    QTest::newRow("only the rules left out")
        << PostgreSQLCreateFlags::NoRules << table + parts.mid(0, 4) + grants + columnGrants;
}

void TestPostgreSQLTableSQL::createFlags()
{
    QFETCH(int, flags);
    QFETCH(QStringList, expected);
    TPostgreSQLTableInfo t = Loaded();
    t.Owner = "bob";
    t.Tablespace = "fast";
    t.Comment = "table t";
    // This is a default in the form the server prints, already quoted and cast, so the script
    // repeats it unchanged.
    FieldOf(t, "a").DefaultValue = {true, "'it''s'::text"};
    FieldOf(t, "a").Comment = "the a";
    FieldOf(t, "c").Privileges = Grant("joe", {"UPDATE"});
    t.Privileges = Grant("joe", {"SELECT"});
    QCOMPARE(GeneratePostgreSQLTableCreateSQL(t, flags, Current), expected);
}

void TestPostgreSQLTableSQL::defaultClause_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("number") << "integer"
                            << "0"
                            << "DEFAULT 0";
    // For a numeric type the text is taken as an expression and not quoted, parentheses included.
    QTest::newRow("numeric expression") << "numeric"
                                        << "(1 + 2)"
                                        << "DEFAULT (1 + 2)";
    QTest::newRow("plain text") << "text"
                                << "abc"
                                << "DEFAULT 'abc'";
    QTest::newRow("text with a quote") << "character varying"
                                       << "it's"
                                       << "DEFAULT 'it''s'";
    // As the server prints it, it goes back unchanged: not cut at "::", not escaped again.
    QTest::newRow("server literal") << "text"
                                    << "'it''s'::text"
                                    << "DEFAULT 'it''s'::text";
    QTest::newRow("cast expression") << "text"
                                     << "('a'::text || 'b'::text)"
                                     << "DEFAULT ('a'::text || 'b'::text)";
    QTest::newRow("function") << "timestamp without time zone"
                              << "now()"
                              << "DEFAULT now()";
    QTest::newRow("SQL value keyword") << "timestamp with time zone"
                                       << "CURRENT_TIMESTAMP"
                                       << "DEFAULT CURRENT_TIMESTAMP";
    QTest::newRow("boolean") << "boolean"
                             << "true"
                             << "DEFAULT true";
    // The type decides and not the word: true stays bare for a boolean column and becomes a quoted
    // string for a text column.
    QTest::newRow("true on text is text") << "text"
                                          << "true"
                                          << "DEFAULT 'true'";
    QTest::newRow("empty string") << "text"
                                  << ""
                                  << "DEFAULT ''";
    // An empty text gives no clause at all here, since DEFAULT with nothing after it would be a
    // syntax error.
    QTest::newRow("empty on a number") << "bigint"
                                       << ""
                                       << "";
}

void TestPostgreSQLTableSQL::defaultClause()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    TPostgreSQLFieldInfo f = Field("f", type);
    f.DefaultValue = {true, text};
    QCOMPARE(PostgreSQLFieldDefaultSQL(f), expected);
    // The text is left in place to show that HasDefault alone switches the clause off.
    f.DefaultValue.HasDefault = false;
    QCOMPARE(PostgreSQLFieldDefaultSQL(f), QString());
}

void TestPostgreSQLTableSQL::refusedValues_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("message");
    QTest::newRow("length") << Edit([](TPostgreSQLTableInfo &N) {
        FieldOf(N, "a").DataType = "character varying";
        FieldOf(N, "a").Length = "12.5";
    }) << "The length \"12.5\" of field \"a\" is not a whole number.";
    // The length is a valid 10, so the refusal can come only from the decimals. Put into
    // numeric(10,...) unchanged, this text would close the parenthesis and add a CHECK.
    QTest::newRow("decimals") << Edit([](TPostgreSQLTableInfo &N) {
        FieldOf(N, "c").DataType = "numeric";
        FieldOf(N, "c").Length = "10";
        FieldOf(N, "c").Decimals = "2) CHECK (false";
    }) << "The decimals \"2) CHECK (false\" of field \"c\" are not a whole number.";
    QTest::newRow("fill factor")
        << Edit([](TPostgreSQLTableInfo &N) { N.Uniques[0].FillFactor = "70); DROP TABLE x; --"; })
        << "The fill factor \"70); DROP TABLE x; --\" of unique key \"uq\" is not a whole number "
           "from 10 to 100.";
    // A whole number is not enough: 5 lies below the lower limit of 10, and the message is the
    // same as for text that is no number.
    QTest::newRow("fill factor out of range")
        << Edit([](TPostgreSQLTableInfo &N) { N.Uniques[0].FillFactor = "5"; })
        << "The fill factor \"5\" of unique key \"uq\" is not a whole number from 10 to 100.";
    QTest::newRow("referential action") << Edit([](TPostgreSQLTableInfo &N) {
        N.ForeignKeys[0].OnDelete = "CASCADE; DROP TABLE x";
    }) << "\"CASCADE; DROP TABLE x\" of foreign key \"fk\" is not a referential action.";
    // PostgreSQL rules exist for SELECT, INSERT, UPDATE and DELETE only; TRUNCATE can fire a
    // trigger but not a rule.
    QTest::newRow("rule event") << Edit([](TPostgreSQLTableInfo &N) {
        N.Rules[0].Event = "TRUNCATE";
        N.Rules[0].Definition = "x";
    }) << "\"TRUNCATE\" of rule \"rl\" is not an event a rule takes.";
}

void TestPostgreSQLTableSQL::refusedValues()
{
    QFETCH(Edit, edit);
    QFETCH(QString, message);
    const TPostgreSQLTableInfo old = Loaded();
    TPostgreSQLTableInfo edited = old;
    edit(edited);
    // Both ways of writing the table must refuse the value with the same words, so a check built
    // into just one of them fails here.
    for (const bool create : {false, true}) {
        try {
            // The returned script is thrown away; only the exception counts.
            create ? GeneratePostgreSQLTableCreateSQL(edited, 0, Current)
                   : GeneratePostgreSQLTableSQL(edited, old, Current);
            // Without this line a generator that accepts the value would pass unnoticed. QFAIL
            // also leaves the function, so the remaining generator is not tried.
            QFAIL("no error raised");
        } catch (const Exception &E) {
            QCOMPARE(E.message(), message);
        }
    }
}

// The server's own words would be about a zero-length identifier.
void TestPostgreSQLTableSQL::erasedFieldName()
{
    const TPostgreSQLTableInfo old = Loaded();
    TPostgreSQLTableInfo edited = old;
    // A name of spaces alone counts as no name. The message uses the old name a, the only one left
    // by which the user can recognise the field.
    FieldOf(edited, "a").Name = "  ";
    try {
        GeneratePostgreSQLTableSQL(edited, old, Current);
        QFAIL("no error raised");
    } catch (const Exception &E) {
        QCOMPARE(
            E.message(),
            QStringLiteral("Field \"a\" has no name: enter one, or delete the field to drop it."));
    }
}

// No test here needs a window, so this runs with a plain core application and works on a machine
// without a display.
QTEST_GUILESS_MAIN(TestPostgreSQLTableSQL)
#include "tst_postgresqltablesql.moc"
