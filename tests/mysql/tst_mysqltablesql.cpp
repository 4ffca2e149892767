// The MySQL table definition's parsers and its statement generator, offline: column types,
// foreign-key clauses of CREATE TABLE texts, catalogue defaults, column definitions, whole
// CREATE and ALTER scripts, and the column moves checked against the server's rule for
// placing columns.

#include "dbms/mysql/mysqltablesql.h"
#include "platform/exception.h"

#include <QRegularExpression>
#include <QtTest>
#include <algorithm>

namespace
{

// Builds a column that has never been on a server: LoadedName stays empty, and the generator
// answers that with ADD COLUMN rather than MODIFY or CHANGE. Members not set here keep their
// defaults, so a plain field allows NULL and comes out as "`n` varchar(20) NULL".
TMySQLFieldInfo Field(const QString &Name, const QString &Type, int Length = 0)
{
    TMySQLFieldInfo f;
    f.Name = Name;
    f.DataType = Type;
    f.Length = Length;
    return f;
}

// A loaded column: its loaded name and place set.
TMySQLFieldInfo Loaded(const QString &Name, int Position, const QString &Type = "int")
{
    // The loaded name is what ties an edited column to the one on the server. A test that later
    // alters Name but not LoadedName describes a rename, and one that leaves the column out of the
    // edited list describes a drop.
    TMySQLFieldInfo f = Field(Name, Type);
    f.LoadedName = Name;
    f.Position = Position;
    return f;
}

// Database and name are fixed, so the expected scripts below can spell out `db`.`t`. Options,
// indexes, keys, checks and grants are left at their defaults for the caller to fill in.
TMySQLTableInfo Table(const TMySQLFieldsInfo &Fields)
{
    TMySQLTableInfo t;
    t.Database = "db";
    t.Name = "t";
    t.Fields = Fields;
    return t;
}

// The index counts as loaded, since LoadedName equals Name. A test that needs a new index under an
// existing name has to clear LoadedName afterwards, as the "dropped index name taken" row does.
// Empty Kind and Method give a plain INDEX without USING.
TMySQLIndexInfo Index(const QString &Name, const QStringList &Columns, const QString &Kind = {},
                      const QString &Method = {})
{
    TMySQLIndexInfo i;
    i.Name = Name;
    i.LoadedName = Name;
    for (const QString &c : Columns)
        i.Columns.append({c, QString()});
    i.Kind = Kind;
    i.Method = Method;
    return i;
}

// An empty Database leaves the referenced table unqualified in the clause. The key counts as
// loaded; clear LoadedName to make it a new one. The actions are not set here, and then no ON
// DELETE or ON UPDATE is written.
TMySQLForeignKeyInfo Key(const QString &Name, const QStringList &Columns, const QString &Database,
                         const QString &Table, const QStringList &Referenced)
{
    TMySQLForeignKeyInfo k;
    k.Name = Name;
    k.LoadedName = Name;
    k.Columns = Columns;
    k.ReferencedDatabase = Database;
    k.ReferencedTable = Table;
    k.ReferencedColumns = Referenced;
    return k;
}

// Grantee is written as user@host in one string; the generator splits and quotes it, so "bob@%"
// comes out as 'bob'@'%'.
TUserPrivilegesInfo Grant(const QString &Grantee, const QStringList &Privileges)
{
    TUserPrivilegesInfo g;
    g.Name = Grantee;
    for (const QString &p : Privileges)
        g.Privileges.append({p, true, false, false});
    return g;
}

// The column order the server ends with after a script of ALTER TABLE statements: in each
// statement, the columns it does not name keep their order, dropped ones go, and each ADD,
// MODIFY or CHANGE with a place is put there in the statement's order.
QStringList ServerOrder(const QStringList &Before, const QStringList &Script)
{
    // Capture groups: 2 is a dropped column, 3 an added one, 4 a modified one, 5 and 6 the old and
    // new names of a CHANGE. Index, key and option clauses do not match and are passed over, since
    // they do not affect the column order. Names containing a backquote are not handled, so the
    // callers use plain ones such as c0.
    static const QRegularExpression clause(QStringLiteral(
        "^(DROP COLUMN `([^`]*)`[,;]|ADD COLUMN `([^`]*)` .*|MODIFY COLUMN `([^`]*)` "
        ".*|CHANGE COLUMN `([^`]*)` `([^`]*)` .*)$"));
    // Anchored to the end of the line, where the generator writes the place, just before the comma
    // or semicolon. Group 2 is filled for AFTER and stays empty for FIRST.
    static const QRegularExpression place(QStringLiteral(" (FIRST|AFTER `([^`]*)`)[,;]$"));
    QStringList order = Before;
    struct Placed {
        QString Name;
        QString After; // empty: FIRST
    };
    // Columns named so far in the current statement. They are held back until the statement ends,
    // because the server first sets aside the columns it names and then puts them in one by one.
    QList<Placed> placed;
    // Runs the placements of one finished statement in clause order, so a later clause can refer
    // to a column an earlier one has just put in. With order a,b,c, a MODIFY of c with FIRST
    // leaves a,b at first and then c,a,b. Returns false if AFTER names a column that is not there
    // at that moment, which the server would refuse too.
    const auto placeAll = [&order, &placed]() {
        for (const Placed &p : placed) {
            if (p.After.isEmpty()) {
                order.prepend(p.Name);
                continue;
            }
            const qsizetype at = order.indexOf(p.After);
            if (at < 0)
                return false;
            order.insert(at + 1, p.Name);
        }
        placed.clear();
        return true;
    };
    for (const QString &line : Script) {
        // A new ALTER TABLE line ends the statement before it, so that statement's columns must be
        // in place before the next one's drops and moves are read. On the very first line nothing
        // is pending and the call does nothing.
        if (line.startsWith(QLatin1String("ALTER TABLE "))) {
            if (!placeAll())
                return {QStringLiteral("unknown column")};
            continue;
        }
        const QRegularExpressionMatch m = clause.match(line);
        if (!m.hasMatch())
            continue;
        if (!m.captured(2).isEmpty()) {
            // A drop takes effect at once, even when the clause stands among others: a dropped
            // column can't serve as an anchor for AFTER in the same statement.
            order.removeAll(m.captured(2));
            continue;
        }
        const QRegularExpressionMatch p = place.match(line);
        const QString after = p.captured(1) == QLatin1String("FIRST") ? QString() : p.captured(2);
        if (!m.captured(3).isEmpty()) {
            placed.append({m.captured(3), after});
        } else if (!m.captured(4).isEmpty()) {
            // The column leaves its old place right away, though it is put back only at the end of
            // the statement. Without this it would appear twice, and another clause could wrongly
            // be placed after its old position.
            order.removeAll(m.captured(4));
            placed.append({m.captured(4), after});
        } else {
            // Removed under the old name, placed again under the new one, so later AFTER clauses
            // have to use the new name.
            order.removeAll(m.captured(5));
            placed.append({m.captured(6), after});
        }
    }
    // No further ALTER TABLE line follows the last statement, so its placements are still pending
    // here.
    if (!placeAll())
        return {QStringLiteral("unknown column")};
    return order;
}

QStringList Names(const TMySQLFieldsInfo &Fields)
{
    QStringList names;
    for (const TMySQLFieldInfo &f : Fields)
        names << f.Name;
    return names;
}

} // namespace

// The data tables below pass these types through QTest::addColumn and QFETCH, which need them
// known to the meta-type system. The macros specialise a Qt template, so they stand outside the
// anonymous namespace and ahead of the first use.
Q_DECLARE_METATYPE(TMySQLFieldInfo)
Q_DECLARE_METATYPE(TMySQLTableInfo)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestMySQLTableSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs the private slots in the order they are declared. A slot whose name ends in
    // _data fills the rows for the slot of the same name, which then runs once per row; the pair
    // must keep matching names.
    void columnType_data();
    void columnType();
    void columnTypeNotANumber();
    void foreignKeys_data();
    void foreignKeys();
    void columnDefault_data();
    void columnDefault();
    void columnDefinition_data();
    void columnDefinition();
    void refusedParts_data();
    void refusedParts();
    void definitions();
    void script_data();
    void script();
    void createFlags();
    void checksKept();
    void movesReachTheNewOrder();
    void oneMoveOneClause();
    void loadStatements_data();
    void loadStatements();
    void undoScript_data();
    void undoScript();
    void sameTable();
};

// Rows pair a type text as the server reports it with the parts expected from it. Display width or
// length goes to length, the second number to scale, and the words unsigned and zerofill become
// flags and leave the type name.
void TestMySQLTableSQL::columnType_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("isUnsigned");
    QTest::addColumn<bool>("zeroFill");

    QTest::newRow("int(11) unsigned") << "int(11) unsigned"
                                      << "int" << 11 << 0 << true << false;
    QTest::newRow("decimal(10,2) zerofill") << "decimal(10,2) zerofill"
                                            << "decimal" << 10 << 2 << false << true;
    QTest::newRow("decimal unsigned zerofill") << "decimal(10,2) unsigned zerofill"
                                               << "decimal" << 10 << 2 << true << true;
    QTest::newRow("varchar(255)") << "varchar(255)"
                                  << "varchar" << 255 << 0 << false << false;
    // The type name is expected in lower case whatever the server wrote.
    QTest::newRow("upper case") << "INT(5)"
                                << "int" << 5 << 0 << false << false;
    // The fractional-second precision travels in length, which is how columnDefinition later
    // writes datetime(6) back.
    QTest::newRow("datetime(6)") << "datetime(6)"
                                 << "datetime" << 6 << 0 << false << false;
    QTest::newRow("enum") << "enum('x','y')"
                          << "enum('x','y')" << 0 << 0 << false << false;
    // The value list stays part of the type text, with length and scale at 0. Parentheses, doubled
    // quotes and commas inside the quoted values must not be taken for the end of the list or for
    // a length.
    QTest::newRow("enum with quotes and parentheses")
        << "enum('a(b','it''s',')')"
        << "enum('a(b','it''s',')')" << 0 << 0 << false << false;
    QTest::newRow("set") << "set('a','b')"
                         << "set('a','b')" << 0 << 0 << false << false;
    // Servers that no longer write display widths.
    QTest::newRow("int unsigned") << "int unsigned"
                                  << "int" << 0 << 0 << true << false;
    QTest::newRow("bigint unsigned zerofill") << "bigint unsigned zerofill"
                                              << "bigint" << 0 << 0 << true << true;
    QTest::newRow("double") << "double"
                            << "double" << 0 << 0 << false << false;
    // Words other than unsigned and zerofill remain in the type, so the definition can be written
    // back with nothing missing.
    QTest::newRow("unknown words stay") << "double precision"
                                        << "double precision" << 0 << 0 << false << false;
}

void TestMySQLTableSQL::columnType()
{
    QFETCH(QString, text);
    // Every output starts with a value that no row expects together: the parser has to set them
    // all, including those the text says nothing about. For "double", length must go from -1 to 0
    // and both flags from true to false.
    QString type = "old";
    int length = -1;
    int scale = -1;
    bool isUnsigned = true;
    bool zeroFill = true;
    ParseMySQLColumnType(text, type, length, scale, isUnsigned, zeroFill);
    QTEST(type, "type");
    QTEST(length, "length");
    QTEST(scale, "scale");
    QTEST(isUnsigned, "isUnsigned");
    QTEST(zeroFill, "zeroFill");
}

// A length that is not a number raises an exception instead of quietly becoming 0, which would
// lose the column's size on the next save.
void TestMySQLTableSQL::columnTypeNotANumber()
{
    QString type;
    int length = 0;
    int scale = 0;
    bool u = false;
    bool z = false;
    QVERIFY_THROWS_EXCEPTION(Exception,
                             ParseMySQLColumnType("varchar(x)", type, length, scale, u, z));
}

void TestMySQLTableSQL::foreignKeys_data()
{
    QTest::addColumn<QString>("create");
    QTest::addColumn<QStringList>("keys");

    // Each key: name|columns|database|table|referenced|on delete|on update.
    QTest::newRow("named, other database, on delete")
        << "CREATE TABLE `c` (\n  `a` int(11) NOT NULL,\n  CONSTRAINT `fk` FOREIGN KEY (`a`) "
           "REFERENCES `db2`.`t` (`x`) ON DELETE CASCADE\n) TYPE=InnoDB"
        << QStringList{"fk|a|db2|t|x|CASCADE|NO ACTION"};
    // Covers unquoted names, the actions in either order, two blanks inside NO ACTION and a
    // lower-case cascade. Actions come back in upper case with single blanks, and one that the
    // text leaves out is reported as NO ACTION.
    QTest::newRow("two keys, composite, both actions")
        << "CREATE TABLE c (a int, b int, c int, PRIMARY KEY (a),\n"
           "CONSTRAINT k1 FOREIGN KEY (a, b) REFERENCES p (x, y) ON UPDATE SET NULL ON DELETE "
           "NO  ACTION,\nCONSTRAINT `k2` FOREIGN KEY (`c`) REFERENCES `q`(`z`) ON UPDATE "
           "cascade)"
        << QStringList{"k1|a,b||p|x,y|NO ACTION|SET NULL", "k2|c||q|z|NO ACTION|CASCADE"};
    // A key without CONSTRAINT has an empty name, hence the row's leading bar.
    QTest::newRow("unnamed") << "CREATE TABLE c (a int, FOREIGN KEY (a) REFERENCES p (x))"
                             << QStringList{"|a||p|x|NO ACTION|NO ACTION"};
    // With REFERENCES inside a column definition there is no column list, so the parser has to
    // take the column from the definition around the clause, here `a`.
    QTest::newRow("inside a column definition")
        << "CREATE TABLE c (id int, `a` int REFERENCES `p`(`x`) ON DELETE SET DEFAULT)"
        << QStringList{"|a||p|x|SET DEFAULT|NO ACTION"};
    // Quoted names may hold blanks, and a doubled backquote stands for one: `we``ird` is read as
    // we`ird. The dot between database and table counts only outside the quotes.
    QTest::newRow("quoted names with blanks and backquotes")
        << "CREATE TABLE c (a int, CONSTRAINT `f k` FOREIGN KEY (`we``ird`) REFERENCES `o d`.`p "
           "q` (`x y`))"
        << QStringList{"f k|we`ird|o d|p q|x y|NO ACTION|NO ACTION"};
    // A PRIMARY KEY clause must not be mistaken for a foreign key.
    QTest::newRow("none") << "CREATE TABLE c (a int, PRIMARY KEY (a))" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
}

// Flattens each parsed key into one text with bars between its parts, so a row can list its keys
// as plain strings and a failure shows the whole key. The comparison also fixes their order, which
// is that of the CREATE text.
void TestMySQLTableSQL::foreignKeys()
{
    QFETCH(QString, create);
    QStringList keys;
    for (const TMySQLForeignKeyInfo &k : ParseMySQLForeignKeys(create)) {
        // A key read from the server counts as loaded under its own name; otherwise the generator
        // would treat it as a new key.
        QCOMPARE(k.LoadedName, k.Name);
        keys << QStringList{k.Name,
                            k.Columns.join(','),
                            k.ReferencedDatabase,
                            k.ReferencedTable,
                            k.ReferencedColumns.join(','),
                            k.OnDelete,
                            k.OnUpdate}
                    .join('|');
    }
    QTEST(keys, "keys");
}

// shown is the default from SHOW COLUMNS, catalogue the one from INFORMATION_SCHEMA, and an empty
// optional stands for SQL NULL in both. The catalogue value is handed over only in rows where
// quoting is true.
void TestMySQLTableSQL::columnDefault_data()
{
    using Text = std::optional<QString>;
    QTest::addColumn<Text>("shown");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("quoting");
    QTest::addColumn<Text>("catalogue");
    QTest::addColumn<bool>("hasDefault");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("expression");

    const Text none;
    // Servers without quoted catalogue defaults: SHOW COLUMNS alone.
    QTest::newRow("no default") << none << "" << false << none << false << "" << false;
    // Without the catalogue, a default with the text NULL cannot be told from no default at all,
    // and is read as none. The "quoted text NULL" row below shows the same text kept as a real
    // default once the catalogue quotes it.
    QTest::newRow("text NULL") << Text("NULL") << "" << false << none << false << "" << false;
    // An empty string is a default of its own, unlike the empty optional in the first row.
    QTest::newRow("empty string") << Text("") << "" << false << none << true << "" << false;
    // Parentheses alone do not make an expression; here it takes the DEFAULT_GENERATED in extra,
    // as in the next row.
    QTest::newRow("text") << Text("f(x)") << "" << false << none << true << "f(x)" << false;
    QTest::newRow("MySQL 8 expression")
        << Text("uuid()") << "DEFAULT_GENERATED" << false << none << true << "uuid()" << true;
    // MariaDB 10.2.7 on: the catalogue tells literals from expressions.
    QTest::newRow("quoted literal with parentheses")
        << Text("f(x)") << "" << true << Text("'f(x)'") << true << "f(x)" << false;
    QTest::newRow("quoted empty") << Text("") << "" << true << Text("''") << true << "" << false;
    QTest::newRow("quoted text NULL")
        << Text("NULL") << "" << true << Text("'NULL'") << true << "NULL" << false;
    // The doubled quote of the catalogue's literal is undone, so the stored value is the bare text
    // it's. The column definition doubles it again when it writes the default.
    QTest::newRow("quote inside") << Text("it's") << "" << true << Text("'it''s'") << true << "it's"
                                  << false;
    // An unquoted NULL from the catalogue means the column has no default other than NULL, so
    // HasDefault is false and the value is emptied.
    QTest::newRow("explicit NULL")
        << Text("NULL") << "" << true << Text("NULL") << false << "" << false;
    QTest::newRow("catalogue NULL") << none << "" << true << none << false << "" << false;
    // Numbers come unquoted as well, yet they are literals, so being unquoted is not enough to
    // count as an expression.
    QTest::newRow("number") << Text("1.50") << "" << true << Text("1.50") << true << "1.50"
                            << false;
    QTest::newRow("function") << Text("current_timestamp()") << "" << true
                              << Text("current_timestamp()") << true << "current_timestamp()"
                              << true;
    // A bit literal is neither a quoted text nor a plain number. Marked as an expression, it is
    // later written out as it stands; in quotes it would become a string default.
    QTest::newRow("bit literal") << Text("b'101'") << "" << true << Text("b'101'") << true
                                 << "b'101'" << true;
}

void TestMySQLTableSQL::columnDefault()
{
    using Text = std::optional<QString>;
    QFETCH(Text, shown);
    QFETCH(QString, extra);
    QFETCH(bool, quoting);
    QFETCH(Text, catalogue);
    TMySQLFieldInfo field;
    // Stale values on purpose: the reader must overwrite all three members, also when the column
    // turns out to have no default.
    field.Default = {true, "stale"};
    field.DefaultIsExpression = true;
    // Two levels of optional keep two cases apart: an empty outer one says the server gives no
    // usable catalogue default, an empty inner one says the catalogue holds NULL. The assignment
    // below fills the outer level even when catalogue is empty, which the "catalogue NULL" row
    // depends on.
    std::optional<Text> fromCatalogue;
    if (quoting)
        fromCatalogue = catalogue;
    ReadMySQLColumnDefault(shown, extra, fromCatalogue, field);
    QTEST(field.Default.HasDefault, "hasDefault");
    QTEST(field.Default.Value, "value");
    QTEST(field.DefaultIsExpression, "expression");
}

// One field variable is reused from row to row, and its settings add up until Field() assigns a
// fresh one. Before moving or inserting a row, check which settings it inherits: the second row,
// for example, still has AllowNull false from the first.
void TestMySQLTableSQL::columnDefinition_data()
{
    QTest::addColumn<TMySQLFieldInfo>("field");
    QTest::addColumn<QString>("definition");

    TMySQLFieldInfo f = Field("id", "int");
    f.AllowNull = false;
    QTest::newRow("int without length") << f << "`id` int NOT NULL";
    f.Length = 11;
    f.Unsigned = true;
    f.AutoIncrement = true;
    QTest::newRow("unsigned auto-increment")
        << f << "`id` int(11) UNSIGNED AUTO_INCREMENT NOT NULL";
    f = Field("n", "varchar", 20);
    QTest::newRow("varchar") << f << "`n` varchar(20) NULL";
    // Character set and collation are written between the type and NULL, where the server's
    // grammar expects column type attributes.
    f.CharacterSet = "utf8mb4";
    f.Collation = "utf8mb4_bin";
    QTest::newRow("character set")
        << f << "`n` varchar(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL";

    // Auto-increment is set here but missing from the expected text, since a decimal column can't
    // have it. The numeric default goes out without quotes.
    f = Field("d", "decimal", 10);
    f.Scale = 2;
    f.ZeroFill = true;
    f.AutoIncrement = true;
    f.Default = {true, "1.5"};
    QTest::newRow("decimal number default") << f << "`d` decimal(10,2) ZEROFILL NULL DEFAULT 1.5";
    f = Field("x", "float");
    f.AutoIncrement = true;
    QTest::newRow("float takes no auto-increment") << f << "`x` float NULL";
    f = Field("i", "int");
    // An empty text is no number, so a numeric column gets no DEFAULT clause. The varchar row
    // further down shows the opposite: there the empty string is a proper default and is written
    // as ''.
    f.Default = {true, ""};
    QTest::newRow("int empty default") << f << "`i` int NULL";
    // A default that is not a number is written as a quoted string, so its semicolon stays inside
    // the literal and the script remains one statement. The server then judges the value.
    f.Default = {true, "1; DROP TABLE t"};
    QTest::newRow("int default that is no number") << f << "`i` int NULL DEFAULT '1; DROP TABLE t'";

    f = Field("s", "varchar", 10);
    f.Default = {true, "f(x)"};
    QTest::newRow("text default with parentheses") << f << "`s` varchar(10) NULL DEFAULT 'f(x)'";
    // In C++ escapes this is it's, a blank, one backslash and a blank. The quote and the backslash
    // are both doubled in the SQL, since the server would otherwise end the string early or take
    // the backslash as an escape; the trailing blank is kept.
    f.Default = {true, "it's \\ "};
    QTest::newRow("text default escaped") << f << "`s` varchar(10) NULL DEFAULT 'it''s \\\\ '";
    f.Default = {true, ""};
    QTest::newRow("empty string default") << f << "`s` varchar(10) NULL DEFAULT ''";
    // HasDefault decides: a leftover Value without it must not reach the statement.
    f.Default = {false, "x"};
    QTest::newRow("no default") << f << "`s` varchar(10) NULL";
    // The same kind of text as f(x) above, but flagged as an expression, so it is written without
    // quotes. The flag makes the difference, not the look of the text.
    f.Default = {true, "uuid()"};
    f.DefaultIsExpression = true;
    QTest::newRow("expression the server reported") << f << "`s` varchar(10) NULL DEFAULT uuid()";

    f = Field("t", "timestamp");
    // DefaultIsExpression is not set, yet the word goes out unquoted: for time columns
    // current_timestamp is recognised by itself, in the letter case given, with or without a
    // precision.
    f.Default = {true, "current_timestamp"};
    QTest::newRow("current_timestamp") << f << "`t` timestamp NULL DEFAULT current_timestamp";
    f = Field("t", "datetime", 6);
    f.Default = {true, "CURRENT_TIMESTAMP(6)"};
    QTest::newRow("datetime keeps its precision")
        << f << "`t` datetime(6) NULL DEFAULT CURRENT_TIMESTAMP(6)";
    // A default on a text or blob column is left out without an error, even though HasDefault is
    // true.
    f = Field("t", "text");
    f.Default = {true, "x"};
    QTest::newRow("text column takes no default") << f << "`t` text NULL";
    f = Field("b", "blob");
    f.Default = {true, "x"};
    QTest::newRow("blob column takes no default") << f << "`b` blob NULL";
    f = Field("b", "bit", 3);
    // Recognised as a bit literal from the column type and the text, without the expression flag.
    f.Default = {true, "b'101'"};
    QTest::newRow("bit literal") << f << "`b` bit(3) NULL DEFAULT b'101'";

    // The values are already part of DataType, so there is no length to add. The character set is
    // set but not written for an enum.
    f = Field("e", "enum('a','b')");
    f.CharacterSet = "utf8mb4";
    f.Default = {true, "a"};
    QTest::newRow("enum with values") << f << "`e` enum('a','b') NULL DEFAULT 'a'";
    // A backquote inside a name is doubled within the quoting backquotes, a single quote inside a
    // comment within the quoting quotes.
    f = Field("we`ird n\u00e4me", "int");
    f.Comment = "it's";
    QTest::newRow("odd name and comment")
        << f << QString::fromUtf8("`we``ird n\u00e4me` int NULL COMMENT 'it''s'");
    // A column without a type or a name has no definition, and the function says so with an empty
    // text. The table generator is stricter: a half-filled row raises an exception, as
    // refusedParts checks.
    QTest::newRow("no type") << Field("a", "") << "";
    QTest::newRow("no name") << Field("", "int") << "";
}

void TestMySQLTableSQL::columnDefinition()
{
    QFETCH(TMySQLFieldInfo, field);
    QTEST(MySQLColumnDefinition(field), "definition");
}

// Type, character set, engine, row format, index kind and referential action are keywords, which
// the SQL grammar does not let anyone quote. The generator therefore has to check them and refuse
// what does not fit, or the extra text would become part of the script. Each row spoils a single
// part of an otherwise plain table.
void TestMySQLTableSQL::refusedParts_data()
{
    QTest::addColumn<TMySQLTableInfo>("table");

    TMySQLTableInfo t = Table({Field("a", "int; DROP TABLE x")});
    QTest::newRow("type ending the statement") << t;
    // The quote closes only after the parenthesis is meant to, so the value list never ends and
    // would swallow the text that follows it in the statement.
    t = Table({Field("a", "enum('a)")});
    QTest::newRow("type with an open quote") << t;
    TMySQLFieldInfo f = Field("a", "varchar", 5);
    f.CharacterSet = "utf8 COLLATE x; --";
    QTest::newRow("character set") << Table({f});
    t = Table({Field("a", "int")});
    t.Options.Engine = "InnoDB; DROP TABLE x";
    QTest::newRow("engine") << t;
    t = Table({Field("a", "int")});
    t.Options.RowFormat = "DYNAMIC,DATA DIRECTORY='/x'";
    QTest::newRow("row format") << t;
    t = Table({Field("a", "int")});
    // UNIQUE and FULLTEXT are accepted as kinds; the word KEY on top is not, as the generator
    // writes INDEX itself.
    t.Indexes = {Index("i", {"a"}, "UNIQUE KEY")};
    QTest::newRow("index kind") << t;
    t = Table({Field("a", "int")});
    t.ForeignKeys = {Key("k", {"a"}, "", "p", {"x"})};
    t.ForeignKeys[0].OnDelete = "CASCADE, DROP COLUMN a";
    QTest::newRow("referential action") << t;
    // A row with a name but no type, or the reverse, is an unfinished entry and an error. A row
    // with both empty is merely skipped, as "create of blank rows" shows.
    t = Table({Field("a", "")});
    QTest::newRow("field without type") << t;
    t = Table({Field("", "int")});
    QTest::newRow("field without name") << t;
}

void TestMySQLTableSQL::refusedParts()
{
    QFETCH(TMySQLTableInfo, table);
    TMySQLTableInfo old = table;
    old.Name.clear();
    // The empty second table makes this a CREATE, which writes out every part of the edited table,
    // so the spoiled part can't be passed over as unchanged.
    QVERIFY_THROWS_EXCEPTION(Exception, GenerateMySQLTableSQL(table, TMySQLTableInfo()));
}

void TestMySQLTableSQL::definitions()
{
    QCOMPARE(MySQLIndexDefinition(Index("ix", {"a", "b"}, "UNIQUE", "BTREE")),
             "UNIQUE INDEX `ix` USING BTREE (`a`,`b`)");
    QCOMPARE(MySQLIndexDefinition(Index("ft", {"t"}, "FULLTEXT")), "FULLTEXT INDEX `ft` (`t`)");
    // Without a name the clause leaves it out, and the server picks one. Without columns, in the
    // next check, there is no clause to write and the result is empty.
    QCOMPARE(MySQLIndexDefinition(Index("", {"a"})), "INDEX (`a`)");
    QCOMPARE(MySQLIndexDefinition(Index("ix", {})), "");

    TMySQLForeignKeyInfo k = Key("fk", {"a"}, "db", "t", {"x"});
    k.OnUpdate = "CASCADE";
    k.OnDelete = "RESTRICT";
    QCOMPARE(MySQLForeignKeyDefinition(k),
             "CONSTRAINT `fk` FOREIGN KEY(`a`) REFERENCES `db`.`t`(`x`) ON UPDATE CASCADE ON "
             "DELETE RESTRICT");
    // An empty key name drops the CONSTRAINT part, and an empty database leaves the table
    // unqualified, which the server resolves in the database of the table being changed.
    k = Key("", {"a", "b"}, "", "t", {"x", "y"});
    QCOMPARE(MySQLForeignKeyDefinition(k), "FOREIGN KEY(`a`,`b`) REFERENCES `t`(`x`,`y`)");
    // A foreign key needs columns on both sides; with the referenced ones missing the result is an
    // empty text rather than a broken clause.
    k.ReferencedColumns.clear();
    QCOMPARE(MySQLForeignKeyDefinition(k), "");

    // The key order comes from PrimaryKeyPosition, not from the order of the fields: c has
    // position 1 and a has 2, so the list reads `c`,`a` although a is the first column.
    TMySQLFieldsInfo fields{Field("a", "int"), Field("b", "int"), Field("c", "int")};
    fields[2].InPrimaryKey = true;
    fields[2].PrimaryKeyPosition = 1;
    fields[0].InPrimaryKey = true;
    fields[0].PrimaryKeyPosition = 2;
    QCOMPARE(PrimaryKeyColumnList(fields), "`c`,`a`");
    QCOMPARE(PrimaryKeyFieldCount(fields), 2);
}

// A script is a list of lines: clauses end in a comma, the last one of a statement in a semicolon,
// and an empty line sets groups such as grants apart. An empty loaded table asks for a CREATE, a
// filled one for ALTER statements with just the differences. The variables t and e are carried on
// between rows, so moving a row can change what it tests.
void TestMySQLTableSQL::script_data()
{
    QTest::addColumn<TMySQLTableInfo>("edited");
    QTest::addColumn<TMySQLTableInfo>("loaded");
    QTest::addColumn<bool>("dropByConstraint");
    QTest::addColumn<QStringList>("script");

    const TMySQLTableInfo none;
    TMySQLFieldInfo id = Field("id", "int");
    id.AllowNull = false;
    id.InPrimaryKey = true;
    id.PrimaryKeyPosition = 1;
    TMySQLTableInfo t = Table({id, Field("name", "varchar", 20)});
    QTest::newRow("five-line create")
        << t << none << false
        << QStringList{"CREATE TABLE `db`.`t` (", "`id` int NOT NULL,", "`name` varchar(20) NULL,",
                       "PRIMARY KEY(`id`)", ");"};

    // Extends the table of the first row. Now more clauses follow the primary key, so PRIMARY
    // KEY(`id`) gains a comma, and the options follow the closing parenthesis, which has no
    // semicolon any more.
    t.Indexes = {Index("ix", {"name"}, "UNIQUE")};
    t.ForeignKeys = {Key("fk", {"id"}, "other", "p", {"x"})};
    t.Options.Engine = "InnoDB";
    t.Options.CharacterSet = "utf8mb4";
    t.Options.MaxRows = 100;
    t.Comment = "it's";
    t.Privileges = {Grant("bob@%", {"SELECT"})};
    QTest::newRow("create with everything")
        << t << none << false
        << QStringList{"CREATE TABLE `db`.`t` (",
                       "`id` int NOT NULL,",
                       "`name` varchar(20) NULL,",
                       "PRIMARY KEY(`id`),",
                       "UNIQUE INDEX `ix` (`name`),",
                       "CONSTRAINT `fk` FOREIGN KEY(`id`) REFERENCES `other`.`p`(`x`)",
                       ")",
                       "ENGINE=InnoDB",
                       "DEFAULT CHARACTER SET=utf8mb4",
                       "MAX_ROWS=100",
                       "COMMENT='it''s';",
                       "",
                       "GRANT SELECT ON `db`.`t` TO 'bob'@'%';"};
    // Without a usable column there is nothing to create, and the result is an empty script, not
    // an exception.
    QTest::newRow("create without columns") << Table({}) << none << false << QStringList{};
    QTest::newRow("create of blank rows")
        << Table({Field("", ""), Field("", "")}) << none << false << QStringList{};

    // The unchanged base for most rows below: three int columns at places 0 to 2. Rows copy it or
    // list its columns anew, then change one thing.
    const TMySQLTableInfo abc = Table({Loaded("a", 0), Loaded("b", 1), Loaded("c", 2)});
    QTest::newRow("unchanged") << abc << abc << false << QStringList{};
    QTest::newRow("blank row added")
        << Table({Loaded("a", 0), Loaded("b", 1), Loaded("c", 2), Field("", "")}) << abc << false
        << QStringList{};
    // One clause is enough: with c set aside, a and b already stand in the wanted order, so they
    // are not named.
    QTest::newRow("last moved first")
        << Table({Loaded("c", 2), Loaded("a", 0), Loaded("b", 1)}) << abc << false
        << QStringList{"ALTER TABLE `db`.`t`", "MODIFY COLUMN `c` int NULL FIRST;"};
    TMySQLTableInfo e = abc;
    // LoadedName is still b, so this is a rename and becomes CHANGE COLUMN `b` `b2`, which keeps
    // the column's values. A drop with an add would lose them.
    e.Fields[1].Name = "b2";
    QTest::newRow("rename") << e << abc << false
                            << QStringList{"ALTER TABLE `db`.`t`",
                                           "CHANGE COLUMN `b` `b2` int NULL AFTER `a`;"};
    e = abc;
    // CHANGE is needed only for a new name; a new type under the same name gives MODIFY. The
    // clause repeats the full definition, as the server resets attributes that it leaves out.
    e.Fields[2].DataType = "bigint";
    e.Fields[2].Unsigned = true;
    QTest::newRow("retype") << e << abc << false
                            << QStringList{"ALTER TABLE `db`.`t`",
                                           "MODIFY COLUMN `c` bigint UNSIGNED NULL AFTER `b`;"};
    e = Table({Loaded("a", 0), Field("n", "int"), Loaded("c", 2)});
    // A dropped column's values do not come back: its drop runs last.
    QTest::newRow("drop and add") << e << abc << false
                                  << QStringList{"ALTER TABLE `db`.`t`",
                                                 "ADD COLUMN `n` int NULL AFTER `a`;",
                                                 "ALTER TABLE `db`.`t`", "DROP COLUMN `b`;"};
    // Unless an edited column takes its name.
    e = Table({Loaded("a", 0), Field("b", "varchar", 3), Loaded("c", 2)});
    // The edited b has no loaded name, so it is a new column and not a retyped one. The old b must
    // be gone before the name is free, which forces its drop to the front of the same statement.
    QTest::newRow("dropped name taken") << e << abc << false
                                        << QStringList{"ALTER TABLE `db`.`t`", "DROP COLUMN `b`,",
                                                       "ADD COLUMN `b` varchar(3) NULL AFTER `a`;"};
    // Loaded column c is missing from the edited list, and a takes over its name. As in the row
    // before, the drop has to come first, or the server would find c in use.
    e = Table({Loaded("a", 0), Loaded("b", 1)});
    e.Fields[0].Name = "c";
    QTest::newRow("renamed to a dropped name")
        << e << abc << false
        << QStringList{"ALTER TABLE `db`.`t`", "DROP COLUMN `c`,",
                       "CHANGE COLUMN `a` `c` int NULL FIRST;"};
    // The new column stands between two moved ones: both are placed.
    e = Table({Loaded("b", 1), Field("n", "int"), Loaded("a", 0)});
    // Traced by the server's rule: a,b without b leaves a; b goes first, giving b,a; n goes after
    // b, giving b,n,a. Column a needs no clause of its own.
    QTest::newRow("moves around a new column")
        << e << Table({Loaded("a", 0), Loaded("b", 1)}) << false
        << QStringList{"ALTER TABLE `db`.`t`", "MODIFY COLUMN `b` int NULL FIRST,",
                       "ADD COLUMN `n` int NULL AFTER `b`;"};

    // The new key is on b, then a, by PrimaryKeyPosition. Drop and add share one statement, so the
    // table is not left without a primary key in between.
    e = abc;
    e.Fields[0].InPrimaryKey = true;
    e.Fields[0].PrimaryKeyPosition = 2;
    e.Fields[1].InPrimaryKey = true;
    e.Fields[1].PrimaryKeyPosition = 1;
    TMySQLTableInfo keyed = abc;
    keyed.Fields[0].InPrimaryKey = true;
    keyed.Fields[0].PrimaryKeyPosition = 1;
    QTest::newRow("primary key replaced")
        << e << keyed << false
        << QStringList{"ALTER TABLE `db`.`t`", "DROP PRIMARY KEY,", "ADD PRIMARY KEY (`b`,`a`);"};

    // A changed index is dropped and added again in one statement, as its name stays in use. The
    // index that just disappears goes in a later statement of its own, among the steps that are
    // harder to take back.
    TMySQLTableInfo indexed = abc;
    indexed.Indexes = {Index("ix", {"a"}, "", "BTREE"), Index("gone", {"b"})};
    e = indexed;
    e.Indexes = {Index("ix", {"a"}, "", "HASH")};
    QTest::newRow("index method changed")
        << e << indexed << false
        << QStringList{"ALTER TABLE `db`.`t`", "DROP INDEX `ix`,",
                       "ADD INDEX `ix` USING HASH (`a`);", "ALTER TABLE `db`.`t`",
                       "DROP INDEX `gone`;"};
    e = indexed;
    e.Indexes = {Index("gone", {"a"})};
    // Cleared so that this counts as a new index that happens to use the old name. The loaded gone
    // must then be dropped ahead of the ADD, while ix, whose name nobody needs, waits for the
    // later statement.
    e.Indexes[0].LoadedName.clear();
    QTest::newRow("dropped index name taken")
        << e << indexed << false
        << QStringList{"ALTER TABLE `db`.`t`", "DROP INDEX `gone`,", "ADD INDEX `gone` (`a`);",
                       "ALTER TABLE `db`.`t`", "DROP INDEX `ix`;"};

    TMySQLTableInfo linked = abc;
    linked.ForeignKeys = {Key("k1", {"a"}, "", "p", {"x"}), Key("k2", {"b"}, "o", "q", {"y"})};
    e = linked;
    e.ForeignKeys = {Key("k2", {"b"}, "o", "q", {"y"})};
    e.ForeignKeys[0].OnDelete = "CASCADE";
    // A changed key keeps its name: the drops run in a statement of their own first.
    const QStringList dropped{"ALTER TABLE `db`.`t`", "DROP FOREIGN KEY `k1`,",
                              "DROP FOREIGN KEY `k2`;", "ALTER TABLE `db`.`t`",
                              "ADD CONSTRAINT `k2` FOREIGN KEY(`b`) REFERENCES `o`.`q`(`y`) ON "
                              "DELETE CASCADE;"};
    QTest::newRow("foreign keys on MariaDB") << e << linked << false << dropped;
    // The two server families differ just in the keyword for dropping the key; order, punctuation
    // and the add statement are the same.
    QStringList byConstraint = dropped;
    byConstraint.replaceInStrings("DROP FOREIGN KEY", "DROP CONSTRAINT");
    QTest::newRow("foreign keys on MySQL 8.0.19") << e << linked << true << byConstraint;
    e = linked;
    e.ForeignKeys = {Key("k3", {"a"}, "", "p", {"x"})};
    // Even without a clash of names, the drops form a first statement and the add a second one.
    e.ForeignKeys[0].LoadedName.clear();
    QTest::newRow("foreign key dropped, another added")
        << e << linked << false
        << QStringList{"ALTER TABLE `db`.`t`", "DROP FOREIGN KEY `k1`,", "DROP FOREIGN KEY `k2`;",
                       "ALTER TABLE `db`.`t`",
                       "ADD CONSTRAINT `k3` FOREIGN KEY(`a`) REFERENCES `p`(`x`);"};
    // The server changes a column a key covers only in the statement that drops the key.
    e = linked;
    e.Fields[0].DataType = "bigint";
    // k2 is taken over as loaded, so it appears nowhere in the script; k1 is left out and
    // therefore dropped.
    e.ForeignKeys = {linked.ForeignKeys[1]};
    QTest::newRow("key over a changed column")
        << e << linked << false
        << QStringList{"ALTER TABLE `db`.`t`", "MODIFY COLUMN `a` bigint NULL FIRST,",
                       "DROP FOREIGN KEY `k1`;"};

    // Least reversible last: changes, key drops, key adds, grants, column drops.
    TMySQLTableInfo rich = abc;
    rich.Indexes = {Index("gone", {"b"})};
    rich.ForeignKeys = {Key("k1", {"a"}, "", "p", {"x"})};
    e = rich;
    // Loaded column c is missing and n is new. The add runs while c still exists, so n goes after
    // b, its neighbour in the edited order, and the drop of c at the end leaves a,b,n.
    e.Fields = {Loaded("a", 0), Loaded("b", 1), Field("n", "int")};
    e.Indexes.clear();
    e.ForeignKeys[0].OnDelete = "CASCADE";
    e.Privileges = {Grant("bob@%", {"SELECT"})};
    QTest::newRow("statement order")
        << e << rich << false
        << QStringList{
               "ALTER TABLE `db`.`t`",
               "ADD COLUMN `n` int NULL AFTER `b`;",
               "ALTER TABLE `db`.`t`",
               "DROP INDEX `gone`,",
               "DROP FOREIGN KEY `k1`;",
               "ALTER TABLE `db`.`t`",
               "ADD CONSTRAINT `k1` FOREIGN KEY(`a`) REFERENCES `p`(`x`) ON DELETE CASCADE;",
               "",
               "GRANT SELECT ON `db`.`t` TO 'bob'@'%';",
               "",
               "ALTER TABLE `db`.`t`",
               "DROP COLUMN `c`;"};

    TMySQLTableInfo commented = abc;
    commented.Comment = "old";
    commented.Options.Engine = "MyISAM";
    commented.Options.RowFormat = "Dynamic";
    commented.Options.AutoIncrement = 5;
    // The engine really changes and is written as the user typed it. The row formats Dynamic and
    // DYNAMIC differ in letter case alone and give no clause, nor does the equal auto-increment
    // value. An emptied comment needs an explicit COMMENT='', since leaving it out would keep the
    // old one.
    e = commented;
    e.Comment.clear();
    e.Options.Engine = "innodb";
    e.Options.RowFormat = "DYNAMIC";
    e.Options.MaxRows = 7;
    QTest::newRow("options; comment emptied")
        << e << commented << false
        << QStringList{"ALTER TABLE `db`.`t`", "ENGINE=innodb,", "MAX_ROWS=7,", "COMMENT='';"};

    // Grants without any table change: there is no ALTER statement and no empty line in front.
    // Table privileges come first, joined in one GRANT, followed by those of the columns.
    e = abc;
    e.Privileges = {Grant("bob@%", {"SELECT", "INSERT"})};
    e.Fields[0].Privileges = {Grant("bob@%", {"UPDATE"})};
    QTest::newRow("privileges only") << e << abc << false
                                     << QStringList{"GRANT SELECT,INSERT ON `db`.`t` TO 'bob'@'%';",
                                                    "GRANT UPDATE(`a`) ON `db`.`t` TO 'bob'@'%';"};
    // Keeps the grants of the row before and adds a real change, so an empty line now separates
    // the ALTER from the GRANT statements.
    e.Fields[1].Comment = "x";
    QTest::newRow("change and privileges")
        << e << abc << false
        << QStringList{"ALTER TABLE `db`.`t`", "MODIFY COLUMN `b` int NULL COMMENT 'x' AFTER `a`;",
                       "", "GRANT SELECT,INSERT ON `db`.`t` TO 'bob'@'%';",
                       "GRANT UPDATE(`a`) ON `db`.`t` TO 'bob'@'%';"};
}

void TestMySQLTableSQL::script()
{
    QFETCH(TMySQLTableInfo, edited);
    QFETCH(TMySQLTableInfo, loaded);
    QFETCH(bool, dropByConstraint);
    QTEST(GenerateMySQLTableSQL(edited, loaded, dropByConstraint), "script");
}

// Checks how the flags cut down the CREATE written for a copy of an existing table. Columns,
// indexes and keys are marked as loaded here, yet they are written in full, since the copy does
// not exist yet.
void TestMySQLTableSQL::createFlags()
{
    TMySQLFieldInfo id = Loaded("id", 0);
    id.InPrimaryKey = true;
    id.PrimaryKeyPosition = 1;
    id.Privileges = {Grant("bob@%", {"UPDATE"})};
    TMySQLTableInfo t = Table({id, Loaded("v", 1, "varchar")});
    t.Fields[1].Length = 5;
    t.Indexes = {Index("ix", {"v"})};
    t.ForeignKeys = {Key("fk", {"id"}, "", "p", {"x"})};
    t.Privileges = {Grant("bob@%", {"SELECT"})};

    const QStringList all = GenerateMySQLTableCreateSQL(t, 0);
    QVERIFY(all.contains("INDEX `ix` (`v`),"));
    QVERIFY(all.contains("CONSTRAINT `fk` FOREIGN KEY(`id`) REFERENCES `p`(`x`)"));

    // With this flag the index and the foreign key set above are missing from the script, while
    // the primary key and both grants remain. The list is compared whole, so the last clause
    // before the closing parenthesis must also have lost its comma.
    QCOMPARE(GenerateMySQLTableCreateSQL(t, MySQLCopyFlags::SameDatabase),
             (QStringList{"CREATE TABLE `db`.`t` (", "`id` int NULL,", "`v` varchar(5) NULL,",
                          "PRIMARY KEY(`id`)", ");", "", "GRANT SELECT ON `db`.`t` TO 'bob'@'%';",
                          "GRANT UPDATE(`id`) ON `db`.`t` TO 'bob'@'%';"}));
    // The table grant is gone but the column grant stays: the two are governed separately.
    const QStringList withoutGrants = GenerateMySQLTableCreateSQL(t, 0x20);
    QVERIFY(!withoutGrants.contains("GRANT SELECT ON `db`.`t` TO 'bob'@'%';"));
    QVERIFY(withoutGrants.contains("GRANT UPDATE(`id`) ON `db`.`t` TO 'bob'@'%';"));
    // The record given is not changed.
    QCOMPARE(t.Indexes.size(), 1);
}

// CHECK constraints go into a CREATE as the server stores them, a column's with the column; a
// change of that column repeats its check, which the server would drop otherwise.
void TestMySQLTableSQL::checksKept()
{
    TMySQLTableInfo t = Table({Loaded("a", 0), Loaded("b", 1)});
    // The third member marks a check that belongs to the column of that name and is written inside
    // its definition; the others become CONSTRAINT clauses after the columns. The fourth adds NOT
    // ENFORCED. Expressions are wrapped in parentheses even if they already have some, so (`b` <
    // 9) comes out as CHECK ((`b` < 9)).
    t.Checks = {{"a", "`a` > 0", true, false},
                {"ab", "`b` > `a`", false, false},
                {"t_chk_1", "(`b` < 9)", false, true}};
    QCOMPARE(GenerateMySQLTableCreateSQL(t, MySQLCopyFlags::SameDatabase),
             (QStringList{"CREATE TABLE `db`.`t` (", "`a` int NULL CHECK (`a` > 0),",
                          "`b` int NULL,", "CONSTRAINT `ab` CHECK (`b` > `a`),",
                          "CONSTRAINT `t_chk_1` CHECK ((`b` < 9)) NOT ENFORCED", ");"}));
    // Both columns change type, but the MODIFY of a alone repeats a check. The two checks that
    // mention b belong to the table, and a change of b leaves them in place, so repeating one
    // would add it a second time.
    TMySQLTableInfo edited = t;
    edited.Fields[0].DataType = "bigint";
    edited.Fields[1].DataType = "bigint";
    const QStringList alter = GenerateMySQLTableSQL(edited, t);
    QVERIFY2(alter.contains("MODIFY COLUMN `a` bigint NULL CHECK (`a` > 0) FIRST,"),
             qPrintable(alter.join(u'\n')));
    QVERIFY2(alter.contains("MODIFY COLUMN `b` bigint NULL AFTER `a`;"),
             qPrintable(alter.join(u'\n')));
}

// Every reordering of up to five loaded columns, with columns dropped and new ones added,
// reaches the edited order by the server's rule.
void TestMySQLTableSQL::movesReachTheNewOrder()
{
    int cases = 0;
    for (int n = 1; n <= 5; ++n) {
        TMySQLFieldsInfo old;
        for (int i = 0; i < n; ++i)
            old << Loaded(QStringLiteral("c%1").arg(i), i);
        // The indexes start in ascending order because std::next_permutation stops after the last
        // arrangement in sort order; from any other start it would skip some. Variant 0 is the
        // plain reordering.
        QList<int> order(n);
        std::iota(order.begin(), order.end(), 0);
        do {
            for (int variant = 0; variant < 4; ++variant) {
                TMySQLFieldsInfo edited;
                for (int k = 0; k < n; ++k) {
                    // Variant 1 drops the first loaded column, 2 and 3 add new ones.
                    if (variant == 1 && order[k] == 0 && n > 1)
                        continue;
                    // A new column in the middle, ahead of the loaded column at place n / 2.
                    if (variant == 2 && k == n / 2)
                        edited << Field("new1", "int");
                    edited << old[order[k]];
                    if (variant == 3 && k == 0)
                        edited << Field("new2", "int");
                }
                // Together with new2 this puts new columns at the front and behind the first
                // loaded one. For n = 2 and order 1,0 the edited table is new3, c1, new2, c0, so
                // one AFTER has to name a column added in the same statement.
                if (variant == 3)
                    edited.prepend(Field("new3", "int"));
                TMySQLTableInfo loaded = Table(old);
                const QStringList script = GenerateMySQLTableSQL(Table(edited), loaded);
                // Compares the resulting order, not the clauses, so the generator is free to
                // choose which columns it moves.
                QCOMPARE(ServerOrder(Names(old), script), Names(edited));
                ++cases;
            }
        } while (std::next_permutation(order.begin(), order.end()));
    }
    // Guards against loops that quietly run too little: 1 + 2 + 6 + 24 + 120 = 153 orders, times 4
    // variants, makes 612 cases.
    QVERIFY(cases > 600);
}

// Dragging one column to another place names that column only.
void TestMySQLTableSQL::oneMoveOneClause()
{
    // Six columns give 30 pairs of different places, in both directions and to both ends.
    const int n = 6;
    TMySQLFieldsInfo old;
    for (int i = 0; i < n; ++i)
        old << Loaded(QStringLiteral("c%1").arg(i), i);
    for (int from = 0; from < n; ++from) {
        for (int to = 0; to < n; ++to) {
            if (from == to)
                continue;
            TMySQLFieldsInfo edited = old;
            edited.move(from, to);
            const QStringList script = GenerateMySQLTableSQL(Table(edited), Table(old));
            // One line for ALTER TABLE and one for the clause. A generator that names every column
            // whose place number changed would need up to six clauses here and rewrite columns
            // nobody touched.
            QCOMPARE(script.size(), 2);
            QVERIFY2(script[1].startsWith("MODIFY COLUMN"), qPrintable(script.join('\n')));
        }
    }
}

void TestMySQLTableSQL::loadStatements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");

    // The database name holds a backquote and a single quote, the table name both LIKE wildcards.
    // Each statement must treat just the characters that matter in its context: the backquote is
    // doubled in identifiers, the single quote in strings.
    const QString db = "we`ird'db";
    const QString name = "t_1%";
    // SHOW TABLE STATUS matches by pattern, so _ and % need a backslash to stand for themselves.
    // That backslash is doubled once more because it sits in a string literal: the server reads
    // 't\\_1\\%' as the pattern t\_1\%. The statements below name the table as an identifier or
    // compare with =, and leave both characters alone.
    QTest::newRow("status: wildcards taken literally")
        << MySQLTableStatusSQL(db, name)
        << "SHOW TABLE STATUS FROM `we``ird'db`\nLIKE 't\\\\_1\\\\%'";
    QTest::newRow("columns") << MySQLTableColumnsSQL(db, name)
                             << "SHOW FULL COLUMNS FROM `we``ird'db`.`t_1%`";
    QTest::newRow("indexes") << MySQLTableIndexesSQL(db, name)
                             << "SHOW INDEX FROM `we``ird'db`.`t_1%`";
    QTest::newRow("create (before 5.0)")
        << MySQLShowCreateTableSQL(db, name) << "SHOW CREATE TABLE `we``ird'db`.`t_1%`";
    // The last argument asks for exact names. With false, as in the rows about ignoring case, both
    // sides of each comparison are wrapped in lower().
    QTest::newRow("defaults") << MySQLColumnDefaultsSQL(db, name, true)
                              << "SELECT COLUMN_NAME, COLUMN_DEFAULT FROM "
                                 "INFORMATION_SCHEMA.COLUMNS\nWHERE TABLE_SCHEMA='we`ird''db' "
                                 "AND TABLE_NAME='t_1%'";
    QTest::newRow("foreign keys, exact names")
        << MySQLTableForeignKeysSQL(db, name, true)
        << "SELECT f.constraint_name, f.ordinal_position, f.table_name, f.column_name,\n"
           "f.referenced_table_schema, f.referenced_table_name, f.referenced_column_name, "
           "r.update_rule, r.delete_rule\n"
           "FROM INFORMATION_SCHEMA.key_column_usage f, \n"
           "(SELECT * FROM INFORMATION_SCHEMA.referential_constraints WHERE "
           "constraint_schema='we`ird''db') AS r\n"
           "WHERE f.table_schema='we`ird''db' AND f.table_name='t_1%'\n"
           "AND f.referenced_table_name IS NOT NULL AND r.constraint_name=f.constraint_name AND "
           "r.table_name=f.table_name\n"
           "ORDER BY f.constraint_name, f.ordinal_position";
    // Takes the fourth and fifth lines of the statement, the two where names are compared; the
    // rest is covered by the row before.
    QTest::newRow("foreign keys, names ignoring case")
        << MySQLTableForeignKeysSQL("D", "N", false).section('\n', 3, 4)
        << "(SELECT * FROM INFORMATION_SCHEMA.referential_constraints WHERE "
           "lower(constraint_schema)=lower('D')) AS r\n"
           "WHERE lower(f.table_schema)=lower('D') AND lower(f.table_name)=lower('N')";
    QTest::newRow("table privileges")
        << MySQLTablePrivilegesSQL("D", "N", true)
        << "SELECT User,Host,Table_priv FROM mysql.tables_priv\nWHERE Db='D' AND "
           "Table_name='N'\nAND Table_priv<>''";
    QTest::newRow("column privileges ignoring case")
        << MySQLColumnPrivilegesSQL("D", "N", false)
        << "SELECT User,Host,Column_name,Column_priv FROM mysql.columns_priv\nWHERE "
           "lower(Db)=lower('D') AND lower(Table_name)=lower('N')";
}

// The statements were already built while the rows were set up, so only the comparison is left to
// do.
void TestMySQLTableSQL::loadStatements()
{
    QFETCH(QString, sql);
    QTEST(sql, "expected");
}

// A main function without a GUI is enough, as the tests work on plain records and texts and open
// no connection or window.
QTEST_GUILESS_MAIN(TestMySQLTableSQL)
void TestMySQLTableSQL::undoScript_data()
{
    // loaded is the table before the save, edited what the user wanted, held what the server has
    // once some statements have run. changesRan tells whether the changing statement was among
    // them. undo is the script leading back, and lost names the columns whose values can't be
    // brought back.
    QTest::addColumn<TMySQLTableInfo>("loaded");
    QTest::addColumn<TMySQLTableInfo>("edited");
    QTest::addColumn<TMySQLTableInfo>("held");
    QTest::addColumn<bool>("changesRan");
    QTest::addColumn<QStringList>("undo");
    QTest::addColumn<QStringList>("lost");

    const TMySQLTableInfo abc = Table({Loaded("a", 0), Loaded("b", 1), Loaded("c", 2)});
    TMySQLTableInfo e = abc;
    e.Fields[1].Name = "b2";
    // Read afresh from the server, the renamed column has b2 as its loaded name too. The undo must
    // link it to the old b through the edited table, or it would drop b2 and add an empty b.
    TMySQLTableInfo held = Table({Loaded("a", 0), Loaded("b2", 1), Loaded("c", 2)});
    QTest::newRow("rename ran") << abc << e << held << true
                                << QStringList{"ALTER TABLE `db`.`t`",
                                               "CHANGE COLUMN `b2` `b` int NULL AFTER `a`;"}
                                << QStringList{};
    QTest::newRow("nothing ran") << abc << e << abc << false << QStringList{} << QStringList{};

    // Columns added and moved, a key dropped: the key comes back, the new column goes.
    TMySQLTableInfo linked = abc;
    linked.ForeignKeys = {Key("k1", {"a"}, "", "p", {"x"})};
    e = linked;
    e.Fields = {Loaded("c", 2), Loaded("a", 0), Field("n", "int"), Loaded("b", 1)};
    e.ForeignKeys.clear();
    // The state after the changes and the key drop: c moved first, n added, k1 gone. Undoing moves
    // c after b, giving a,n,b,c, then restores k1 and finally drops n, which leaves a,b,c. Nothing
    // is lost, as n did not exist before the save.
    held = Table({Loaded("c", 0), Loaded("a", 1), Loaded("n", 2), Loaded("b", 3)});
    QTest::newRow("key drop ran")
        << linked << e << held << true
        << QStringList{"ALTER TABLE `db`.`t`",
                       "MODIFY COLUMN `c` int NULL AFTER `b`;",
                       "ALTER TABLE `db`.`t`",
                       "ADD CONSTRAINT `k1` FOREIGN KEY(`a`) REFERENCES `p`(`x`);",
                       "ALTER TABLE `db`.`t`",
                       "DROP COLUMN `n`;"}
        << QStringList{};

    // A column dropped early for its name: its values are gone; it comes back as it was
    // defined, and so do the keys over it, which the server changed.
    TMySQLTableInfo keyed = abc;
    keyed.Indexes = {Index("ib", {"b"}), Index("iab", {"a", "b"})};
    keyed.Fields[1].InPrimaryKey = true;
    keyed.Fields[1].PrimaryKeyPosition = 1;
    keyed.Fields[2].InPrimaryKey = true;
    keyed.Fields[2].PrimaryKeyPosition = 2;
    e = keyed;
    // A new column under the old name, so the save had to drop the loaded b first. That is the one
    // case here where values are gone before the final column drops.
    e.Fields[1] = Field("b", "varchar", 3);
    held = Table({Loaded("a", 0), Loaded("b", 1, "varchar"), Loaded("c", 2)});
    held.Fields[1].Length = 3;
    // Dropping b made the server trim the keys over it: the primary key b,c shrank to c, iab to a,
    // and ib, which had no other column, vanished. The undo therefore just adds ib, but drops and
    // re-adds the primary key and iab.
    held.Fields[2].InPrimaryKey = true;
    held.Fields[2].PrimaryKeyPosition = 1;
    held.Indexes = {Index("iab", {"a"})};
    QTest::newRow("early drop ran")
        << keyed << e << held << true << QStringList{"ALTER TABLE `db`.`t`",
                                                     "DROP COLUMN `b`,",
                                                     "ADD COLUMN `b` int NULL AFTER `a`,",
                                                     "DROP PRIMARY KEY,",
                                                     "ADD PRIMARY KEY (`b`,`c`),",
                                                     "ADD INDEX `ib` (`b`),",
                                                     "DROP INDEX `iab`,",
                                                     "ADD INDEX `iab` (`a`,`b`);"}
        << QStringList{"b"};
}

// What the first statements of a save changed is put back by the generator's own statements,
// from the table the server holds then.
void TestMySQLTableSQL::undoScript()
{
    QFETCH(TMySQLTableInfo, loaded);
    QFETCH(TMySQLTableInfo, edited);
    QFETCH(TMySQLTableInfo, held);
    QFETCH(bool, changesRan);
    QStringList lost;
    // The target is a table record, not a script. Generating from held to target uses the same
    // code as an ordinary save, so the undo follows the same rules for order and placement. lost
    // is filled through the pointer.
    const TMySQLTableInfo target = MySQLTableUndoTarget(loaded, edited, held, changesRan, &lost);
    QTEST(GenerateMySQLTableSQL(target, held), "undo");
    QTEST(lost, "lost");
}

void TestMySQLTableSQL::sameTable()
{
    // Differences that do not count: the order of indexes and grants, the next auto-increment
    // value and the loaded position number. The server may report these differently although
    // nobody edited the table.
    TMySQLTableInfo a = Table({Loaded("a", 0), Loaded("b", 1)});
    a.Indexes = {Index("x", {"a"}), Index("y", {"b"})};
    a.Privileges = {Grant("bob@%", {"SELECT"}), Grant("amy@%", {"INSERT"})};
    a.Options.AutoIncrement = 5;
    TMySQLTableInfo b = a;
    std::reverse(b.Indexes.begin(), b.Indexes.end());
    std::reverse(b.Privileges.begin(), b.Privileges.end());
    b.Options.AutoIncrement = 9;
    b.Fields[1].Position = 7;
    QVERIFY(MySQLSameTable(a, b));
    // One changed attribute of a column is enough to make the tables differ.
    b.Fields[1].AllowNull = false;
    QVERIFY(!MySQLSameTable(a, b));
    // Starts again from an equal copy, so the swap is the sole difference. Column order is judged
    // by the order of the list, which is why Position could be ignored above.
    b = a;
    std::swap(b.Fields[0], b.Fields[1]);
    QVERIFY(!MySQLSameTable(a, b));
}

#include "tst_mysqltablesql.moc"
