/*
 * Loads the description of one MySQL or MariaDB table into a TMySQLTableInfo, with the parsers and
 * statement builders this takes. LoadMySQLTableInfo passes a single query object through a fixed
 * run of loaders. Columns come before indexes and privileges, because those write into fields
 * already loaded, and the CREATE TABLE text comes before the indexes, which take their access
 * methods from it. Several loaders read results by position, so the SELECT lists in the builders
 * and the positions in the loaders must change together.
 */
#include "dbms/mysql/mysqltableinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/mysql/mysqlcatalog.h"
#include "dbms/mysql/mysqlprivileges.h"
#include "dbms/mysql/mysqlstatements.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QHash>
#include <QRegularExpression>

namespace
{

// MariaDB 10.2.7 quotes literal defaults in INFORMATION_SCHEMA.COLUMNS.
constexpr int MariaDBVersion1027 = 10002007;

// A LIKE pattern that matches only Name: its wildcards and escape character taken literally.
QString LikeLiteral(const QString &Name)
{
    // "my_table" becomes "my\_table"; unescaped, the "_" would stand for any character and
    // "my1table" would match as well.
    QString pattern;
    for (const QChar c : Name) {
        if (c == u'\\' || c == u'%' || c == u'_')
            pattern += u'\\';
        pattern += c;
    }
    return pattern;
}

QString Text(const TMReadOnlyQuery &Query, const QString &Field)
{
    return Query.FieldByName(Field)->AsString();
}

bool IsNull(const TMReadOnlyQuery &Query, const QString &Field)
{
    return Query.FieldByName(Field)->IsNull();
}

std::optional<QString> NullableText(const TMReadOnlyQuery &Query, const QString &Field)
{
    // Keeps NULL apart from an empty text: for a column default, NULL means none, while an empty
    // text is a real default.
    if (IsNull(Query, Field))
        return std::nullopt;
    return Text(Query, Field);
}

// The character set of a collation: its name up to the first "_".
QString CollationCharset(const QString &Collation)
{
    // "latin1_swedish_ci" gives "latin1"; "binary" has no "_" and is its own character set.
    const int at = Collation.indexOf(u'_');
    return at < 0 ? Collation : Collation.left(at);
}

qint64 CreateOption(const QString &Options, const QString &Name)
{
    // Name becomes part of the pattern, so it must be free of characters special to regular
    // expressions. From "max_rows=1000 avg_row_length=50" the name avg_row_length gives 50; an
    // option that is not listed gives 0.
    const QRegularExpression pattern(Name + QStringLiteral("=([0-9]+)"),
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(Options);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

int ParseInteger(const QString &Text)
{
    // Text that is not a whole number, the empty text included, throws instead of passing for 0.
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw Exception(UIStrings::NotAnInteger(Text.trimmed()));
    return value;
}

// Backquoted names lose their quotes and doubled backquotes; others as UnquoteName does.
QString UnquoteIdentifier(const QString &Name)
{
    const QString name = Name.trimmed();
    // The length check keeps a lone backquote, which both starts and ends with one, from being
    // taken for a quoted name. "`a``b`" gives "a`b".
    if (name.size() >= 2 && name.startsWith(u'`') && name.endsWith(u'`'))
        return name.mid(1, name.size() - 2).replace(QStringLiteral("``"), QStringLiteral("`"));
    return UnquoteName(name);
}

// The first blank-separated word, unquoted (a quoted word may hold blanks).
QString FirstWord(const QString &Text)
{
    // Used on pieces of a CREATE TABLE text: "`my col` int" gives "my col", dropping what follows
    // the name.
    TStrArray words;
    SplitText(QStringLiteral(" "), Text.trimmed(), words, true);
    return words.isEmpty() ? QString() : UnquoteIdentifier(words.first());
}

void Open(TMReadOnlyQuery &Query, const QString &SQL)
{
    // The loaders share one query object, so the previous result is closed before the SQL changes.
    // Afterwards the query stands on its first row, which the loops rely on when they start
    // without calling First.
    Query.Close();
    Query.SetSQL(SQL);
    Query.Open();
}

void LoadStatus(TMReadOnlyQuery &Query, const QString &Database, const QString &Name,
                TMySQLTableInfo &Info)
{
    Open(Query, MySQLTableStatusSQL(Database, Name));
    // LIKE ignores case: where two tables differ only in case, take the one named exactly.
    for (Query.First(); !Query.Eof(); Query.Next())
        if (Text(Query, QStringLiteral("Name")) == Name)
            break;
    // No exact match: the name was given in another case, so the first row is taken. With no rows
    // at all the query stays at its end and Info keeps its initial values.
    if (Query.Eof())
        Query.First();
    if (!Query.Eof()) {
        TMySQLOptionsInfo &options = Info.Options;
        // Takes the server's spelling, which may differ in case from the name asked for.
        Info.Name = Text(Query, QStringLiteral("Name"));
        options.Engine = Text(Query, QStringLiteral("Engine"));
        options.Collation = Text(Query, QStringLiteral("Collation"));
        options.CharacterSet = CollationCharset(options.Collation);
        // NULL means that the table has no auto-increment counter; the option then keeps its
        // initial value.
        if (!IsNull(Query, QStringLiteral("Auto_increment")))
            options.AutoIncrement =
                Query.FieldByName(QStringLiteral("Auto_increment"))->AsLargeInt();
        // Row format and average row length as the table was created with them: the status
        // columns hold what the engine measures, which the original never named.
        const QString create = Text(Query, QStringLiteral("Create_options"));
        static const QRegularExpression rowFormat(QStringLiteral("row_format=([A-Za-z_]+)"),
                                                  QRegularExpression::CaseInsensitiveOption);
        // A failed match captures an empty text, so a table created without a row format gets an
        // empty RowFormat. "row_format=DYNAMIC" gives "DYNAMIC".
        options.RowFormat = rowFormat.match(create).captured(1).toUpper();
        options.AvgRowLength = CreateOption(create, QStringLiteral("avg_row_length"));
        options.MinRows = CreateOption(create, QStringLiteral("min_rows"));
        options.MaxRows = CreateOption(create, QStringLiteral("max_rows"));
        options.KeyBlockSize = CreateOption(create, QStringLiteral("KEY_BLOCK_SIZE"));
        Info.Comment = TrimLeadingBlankLines(Text(Query, QStringLiteral("Comment")));
    }
    Query.Close();
}

// Column name -> COLUMN_DEFAULT (none for NULL).
QHash<QString, std::optional<QString>> LoadCatalogueDefaults(TMReadOnlyQuery &Query,
                                                             const QString &Database,
                                                             const QString &Name,
                                                             bool CaseSensitive)
{
    QHash<QString, std::optional<QString>> defaults;
    Open(Query, MySQLColumnDefaultsSQL(Database, Name, CaseSensitive));
    for (; !Query.Eof(); Query.Next()) {
        // The value is tested for NULL before it is read as text, so a missing default stays
        // distinct from an empty one.
        const TField *value = Query.Fields()[1];
        defaults.insert(Query.Fields()[0]->AsString(),
                        value->IsNull() ? std::nullopt : std::optional<QString>(value->AsString()));
    }
    Query.Close();
    return defaults;
}

void LoadColumns(TMReadOnlyQuery &Query, const QString &Database, const QString &Name,
                 bool QuotedDefaults, bool CaseSensitive, TMySQLTableInfo &Info)
{
    // The catalogue is read completely first, because the shared query object can hold only one
    // open result. It is needed only where the server quotes literal defaults there.
    QHash<QString, std::optional<QString>> catalogue;
    if (QuotedDefaults)
        catalogue = LoadCatalogueDefaults(Query, Database, Name, CaseSensitive);
    Open(Query, MySQLTableColumnsSQL(Database, Name));
    Info.Fields.clear();
    for (; !Query.Eof(); Query.Next()) {
        TMySQLFieldInfo &field = Info.Fields.emplace_back();
        // Positions count from 0. The entry is already in the list at this point, hence the minus
        // one.
        field.Position = int(Info.Fields.size()) - 1;
        field.Name = Text(Query, QStringLiteral("Field"));
        // Starts out equal to Name and records the name under which the server knows the column.
        field.LoadedName = field.Name;
        ParseMySQLColumnType(Text(Query, QStringLiteral("Type")), field.DataType, field.Length,
                             field.Scale, field.Unsigned, field.ZeroFill);
        const QString null = Text(Query, QStringLiteral("Null")).toUpper();
        // Accepts an answer beginning with Y, such as YES, or with T; anything else means NOT
        // NULL.
        field.AllowNull = null.startsWith(u'Y') || null.startsWith(u'T');
        const QString extra = Text(Query, QStringLiteral("Extra"));
        // The outer optional tells whether the catalogue was consulted, the inner one whether it
        // holds a default. A column missing from the hash gives an empty inner value, which means
        // no default.
        std::optional<std::optional<QString>> quoted;
        if (QuotedDefaults)
            quoted = catalogue.value(field.Name);
        // SHOW COLUMNS and the catalogue describe the same default in different forms, and the
        // function called here settles which one counts.
        ReadMySQLColumnDefault(NullableText(Query, QStringLiteral("Default")), extra, quoted,
                               field);
        field.AutoIncrement = extra == QLatin1String("auto_increment");
        ReadMySQLColumnExtra(extra, field);
        field.Collation = Text(Query, QStringLiteral("Collation"));
        field.CharacterSet = CollationCharset(field.Collation);
        field.Comment = Text(Query, QStringLiteral("Comment"));
    }
    Query.Close();
    // The extra query runs only when a generated column was found. This saves a round trip and
    // keeps servers without generated columns from being asked for a catalogue column they do not
    // have.
    const bool anyGenerated =
        std::any_of(Info.Fields.begin(), Info.Fields.end(),
                    [](const TMySQLFieldInfo &F) { return !F.GeneratedKind.isEmpty(); });
    if (!anyGenerated)
        return;
    Open(Query, MySQLGenerationExpressionsSQL(Database, Name, CaseSensitive));
    for (; !Query.Eof(); Query.Next()) {
        const QString column = Query.Fields()[0]->AsString();
        // The catalogue returns a row for every column, so ordinary columns are skipped and keep
        // their Generated text untouched.
        for (TMySQLFieldInfo &field : Info.Fields)
            if (field.Name == column && !field.GeneratedKind.isEmpty())
                field.Generated = Query.Fields()[1]->AsString();
    }
    Query.Close();
}

// Index name -> the access method its definition names ("USING BTREE"), for those that name one;
// the primary key under "PRIMARY", a name no other index may have.
QHash<QString, QString> NamedIndexMethods(const QString &CreateTableText)
{
    QHash<QString, QString> methods;
    const QString &text = CreateTableText;
    // Matches the method after the column list, as in: KEY `ix` (`a`) USING BTREE. Since the line
    // must begin with KEY or one of the three kinds, PRIMARY KEY lines do not match. The name part
    // accepts doubled backquotes.
    static const QRegularExpression key(
        QStringLiteral("^\\s*(?:UNIQUE |FULLTEXT |SPATIAL )?KEY `((?:[^`]|``)*)` .* USING "
                       "(BTREE|HASH|RTREE)[ ,]?.*$"),
        QRegularExpression::MultilineOption);
    // Matches the other order, with the method before the columns: KEY `ix` USING BTREE (`a`). The
    // first pattern misses this form because it expects a further blank before USING.
    static const QRegularExpression before(
        QStringLiteral("^\\s*(?:UNIQUE |FULLTEXT |SPATIAL )?KEY `((?:[^`]|``)*)` USING "
                       "(BTREE|HASH|RTREE) "),
        QRegularExpression::MultilineOption);
    for (const QRegularExpression *pattern : {&key, &before})
        for (auto it = pattern->globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // The key is stored without doubled backquotes, because the lookup uses the plain name
            // from SHOW INDEX.
            methods.insert(m.captured(1).replace(QStringLiteral("``"), QStringLiteral("`")),
                           m.captured(2));
        }
    // The optional middle part covers both orders: the column list may stand before USING or after
    // the method.
    static const QRegularExpression primary(
        QStringLiteral("^\\s*PRIMARY KEY (?:.* )?USING (BTREE|HASH|RTREE)(?:[ ,].*)?$"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = primary.match(text);
    if (m.hasMatch())
        methods.insert(QStringLiteral("PRIMARY"), m.captured(1));
    return methods;
}

QString LoadCreateTableText(TMReadOnlyQuery &Query, const QString &Database, const QString &Name)
{
    Open(Query, MySQLShowCreateTableSQL(Database, Name));
    // The text is the second column of SHOW CREATE TABLE; the first is the table's name. No row
    // gives an empty text, from which the later steps find no methods and no foreign keys.
    const QString text = Query.IsEmpty() ? QString() : Query.Fields()[1]->AsString();
    Query.Close();
    return text;
}

void LoadIndexes(TMReadOnlyQuery &Query, const QString &Database, const QString &Name,
                 const QString &CreateTableText, TMySQLTableInfo &Info)
{
    // SHOW INDEX reports a type even where the definition names none, so the method is taken from
    // the definition. An index that names no method gets an empty one.
    const QHash<QString, QString> methods = NamedIndexMethods(CreateTableText);
    Info.PrimaryKeyMethod = methods.value(QStringLiteral("PRIMARY"));
    Open(Query, MySQLTableIndexesSQL(Database, Name));
    Info.Indexes.clear();
    // Numbers the primary key's columns from 1 in key order, which may differ from their order in
    // the table. For PRIMARY KEY (b, a), b gets 1 and a gets 2.
    int keyPosition = 1;
    for (; !Query.Eof(); Query.Next()) {
        const QString key = Text(Query, QStringLiteral("Key_name"));
        const QString column = Text(Query, QStringLiteral("Column_name"));
        if (key == QLatin1String("PRIMARY")) {
            // The primary key is kept in the fields and not in Info.Indexes, so the fields have to
            // be loaded before this runs.
            for (TMySQLFieldInfo &field : Info.Fields) {
                if (field.Name == column) {
                    field.InPrimaryKey = true;
                    field.PrimaryKeyPosition = keyPosition++;
                    // Keeps a prefix length or descending order with the column, for example "(10)
                    // DESC".
                    field.PrimaryKeySuffix =
                        MySQLIndexColumnSuffix(Text(Query, QStringLiteral("Sub_part")),
                                               Text(Query, QStringLiteral("Collation")));
                    break;
                }
            }
            continue;
        }
        // SHOW INDEX gives one row per indexed column. Sequence number 1 starts a new index, and
        // the rows after it add their columns to that index.
        if (Text(Query, QStringLiteral("Seq_in_index")).trimmed() == QLatin1String("1")) {
            TMySQLIndexInfo index;
            index.Name = key;
            index.LoadedName = key;
            if (Text(Query, QStringLiteral("Non_unique")).trimmed() == QLatin1String("0"))
                index.Kind = QStringLiteral("UNIQUE");
            const QString type = Text(Query, QStringLiteral("Index_type")).toUpper();
            index.Method = methods.value(key);
            // This comes after the UNIQUE test and replaces its result, since these two types are
            // kinds of index and not access methods.
            if (type == QLatin1String("FULLTEXT") || type == QLatin1String("SPATIAL"))
                index.Kind = type;
            Info.Indexes.append(index);
        }
        // The guard keeps Last from being called on an empty list if the rows do not begin with
        // sequence number 1.
        if (!Info.Indexes.isEmpty())
            Info.Indexes.last().Columns.append(
                {column, MySQLIndexColumnSuffix(Text(Query, QStringLiteral("Sub_part")),
                                                Text(Query, QStringLiteral("Collation")))});
    }
    Query.Close();
}

void LoadForeignKeys(TMReadOnlyQuery &Query, const QString &Database, const QString &Name,
                     bool CaseSensitive, int Version, const QString &CreateTableText,
                     TMySQLTableInfo &Info)
{
    // These servers have no INFORMATION_SCHEMA, so the keys are parsed from the CREATE TABLE text
    // already loaded.
    if (Version < MySQLVersion50) {
        Info.ForeignKeys = ParseMySQLForeignKeys(CreateTableText);
        return;
    }
    // Read by position: MySQL 8 names the catalogue's columns in upper case.
    Open(Query, MySQLTableForeignKeysSQL(Database, Name, CaseSensitive));
    Info.ForeignKeys.clear();
    for (; !Query.Eof(); Query.Next()) {
        const auto at = [&Query](int Index) { return Query.Fields()[Index]->AsString(); };
        // Position 1 is the column's place within its key, so 1 starts a new key. A key (a, b)
        // referencing (x, y) arrives as two rows: the first creates the entry and adds a and x,
        // the second adds only b and y.
        if (at(1).trimmed() == QLatin1String("1") || Info.ForeignKeys.isEmpty()) {
            TMySQLForeignKeyInfo key;
            key.Name = at(0);
            key.LoadedName = key.Name;
            key.ReferencedDatabase = at(4);
            key.ReferencedTable = at(5);
            key.OnUpdate = at(7);
            key.OnDelete = at(8);
            Info.ForeignKeys.append(key);
        }
        // Both lists grow by one in each row, so the columns at the same place in them belong
        // together.
        Info.ForeignKeys.last().Columns.append(at(3));
        Info.ForeignKeys.last().ReferencedColumns.append(at(6));
    }
    Query.Close();
}

void LoadChecks(TMReadOnlyQuery &Query, const QString &Database, const QString &Name,
                bool CaseSensitive, TMConnection &Connection, TMySQLTableInfo &Info)
{
    Info.Checks.clear();
    const QString sql =
        MySQLTableChecksSQL(Database, Name, CaseSensitive, Connection.ServerVersionNumber(),
                            Connection.ServerVersionText());
    // An empty statement means that the server has no checks to read from its catalogue, and the
    // list stays empty.
    if (sql.isEmpty())
        return;
    Open(Query, sql);
    for (; !Query.Eof(); Query.Next()) {
        // Name, clause, level and enforcement come in this order from both variants of the
        // statement, which lets one loop serve MySQL and MariaDB.
        const auto at = [&Query](int Index) { return Query.Fields()[Index]->AsString(); };
        TMySQLCheckInfo check;
        check.Name = at(0);
        check.Clause = at(1);
        check.ColumnLevel = at(2).compare(QLatin1String("Column"), Qt::CaseInsensitive) == 0;
        // Only a literal NO marks a check as not enforced; the MariaDB variant selects a constant
        // YES.
        check.NotEnforced = at(3).compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0;
        Info.Checks.append(check);
    }
    Query.Close();
}

void LoadPrivileges(TMReadOnlyQuery &Query, const QString &Database, const QString &Name,
                    bool CaseSensitive, TMySQLTableInfo &Info)
{
    Open(Query, MySQLTablePrivilegesSQL(Database, Name, CaseSensitive));
    Info.Privileges.clear();
    for (; !Query.Eof(); Query.Next()) {
        TUserPrivilegesInfo grantee;
        // User and host are joined into a single "user@host" grantee, and the privilege text of
        // the row is parsed into the same record.
        ParseMySQLPrivileges(Query.Fields()[0]->AsString() + u'@' + Query.Fields()[1]->AsString(),
                             Query.Fields()[2]->AsString(), &grantee);
        Info.Privileges.append(grantee);
    }
    Query.Close();

    // Column grants come from a different grant table and are attached to the matching field, so
    // the columns must already be loaded.
    Open(Query, MySQLColumnPrivilegesSQL(Database, Name, CaseSensitive));
    for (; !Query.Eof(); Query.Next()) {
        const QString column = Query.Fields()[2]->AsString();
        // A grant whose column is not among the loaded fields is passed over.
        for (TMySQLFieldInfo &field : Info.Fields) {
            if (field.Name != column)
                continue;
            TUserPrivilegesInfo grantee;
            ParseMySQLPrivileges(Query.Fields()[0]->AsString() + u'@' +
                                     Query.Fields()[1]->AsString(),
                                 Query.Fields()[3]->AsString(), &grantee);
            field.Privileges.append(grantee);
            break;
        }
    }
    Query.Close();
}

} // namespace

// ---- reset routines ----------------------------------------------------------------------------

void ClearMySQLTableInfo(TMySQLTableInfo &Info)
{
    Info = TMySQLTableInfo();
}

void ClearMySQLFieldInfo(TMySQLFieldInfo &Field)
{
    Field = TMySQLFieldInfo();
}

void ClearMySQLFieldsInfo(TMySQLFieldsInfo &Fields)
{
    // Resets the entries in place; the list keeps its length.
    for (TMySQLFieldInfo &field : Fields)
        ClearMySQLFieldInfo(field);
}

void ClearMySQLIndexInfo(TMySQLIndexInfo &Index)
{
    Index.Name.clear();
    Index.LoadedName.clear();
    Index.Kind.clear();
    Index.Method.clear();
    // The column entries are blanked, not removed, so Index.Columns keeps its length.
    ClearMySQLIndexFieldsInfo(Index.Columns);
}

void ClearMySQLIndexFieldInfo(TMySQLIndexFieldInfo &Column)
{
    Column = TMySQLIndexFieldInfo();
}

void ClearMySQLIndexFieldsInfo(TMySQLIndexFieldsInfo &Columns)
{
    for (TMySQLIndexFieldInfo &column : Columns)
        ClearMySQLIndexFieldInfo(column);
}

void ClearMySQLForeignKeyInfo(TMySQLForeignKeyInfo &ForeignKey)
{
    ForeignKey = TMySQLForeignKeyInfo();
}

void ClearMySQLOptionsInfo(TMySQLOptionsInfo &Options)
{
    Options = TMySQLOptionsInfo();
}

// ---- load --------------------------------------------------------------------------------------

bool LoadMySQLTableInfo(TMConnection *Connection, const QString &Database, const QString &Name,
                        TMySQLTableInfo &Info)
{
    // Done before the connection is checked, so even a failed call leaves nothing of an earlier
    // table in Info.
    ClearMySQLTableInfo(Info);
    if (!Connection)
        return false;
    Info.Database = Database;
    try {
        // Read once and passed on, so that all the loaders decide by the same version and the same
        // rule for case.
        const int version = Connection->ServerVersionNumber();
        const bool caseSensitive = Connection->CaseSensitive();
        const bool quotedDefaults =
            MySQLQuotesLiteralDefaults(version, Connection->ServerVersionText());
        TMReadOnlyQuery query(Connection);
        LoadStatus(query, Database, Name, Info);
        LoadColumns(query, Database, Name, quotedDefaults, caseSensitive, Info);
        // Loaded once for two users: the indexes on every server, and the foreign keys on servers
        // before 5.0.
        const QString create = LoadCreateTableText(query, Database, Name);
        LoadIndexes(query, Database, Name, create, Info);
        LoadForeignKeys(query, Database, Name, caseSensitive, version, create, Info);
        LoadChecks(query, Database, Name, caseSensitive, *Connection, Info);
        LoadPrivileges(query, Database, Name, caseSensitive, Info);
        return true;
    } catch (const std::exception &E) {
        // The error is shown here and the caller only gets false. Info keeps what the completed
        // steps had read, so its contents are not to be used as a full description.
        ShowLoadError(E);
        return false;
    }
}

// ---- parsers -----------------------------------------------------------------------------------

void ParseMySQLColumnType(const QString &TypeText, QString &DataType, int &Length, int &Scale,
                          bool &Unsigned, bool &ZeroFill)
{
    // Every output is reset first, because the early returns below set only the type.
    DataType.clear();
    Length = 0;
    Scale = 0;
    Unsigned = false;
    ZeroFill = false;

    // The value list of an enum or set may hold any character, parentheses included.
    static const QRegularExpression valueList(QStringLiteral("^\\s*(enum|set)\\s*\\("),
                                              QRegularExpression::CaseInsensitiveOption);
    // LastPos counts from 1 and gives 0 when nothing is found, so subtracting one gives an
    // ordinary index, or -1 for no parenthesis.
    const int open = LastPos(QStringLiteral("("), TypeText) - 1;
    // The whole text, value list included, becomes the type. Otherwise enum('a(1)','b') would be
    // cut at the parenthesis inside a value.
    if (valueList.match(TypeText).hasMatch()) {
        DataType = TypeText;
        return;
    }

    // Compares with lower-case words, so callers lower the text first. Words other than these two
    // are ignored.
    const auto readAttributes = [&Unsigned, &ZeroFill](const QStringList &Words) {
        for (const QString &word : Words) {
            if (word == QLatin1String("unsigned"))
                Unsigned = true;
            else if (word == QLatin1String("zerofill"))
                ZeroFill = true;
        }
    };

    if (open < 0) {
        // "int unsigned": a type word followed by attribute words only; anything else whole.
        const QStringList words = TypeText.simplified().split(u' ', Qt::SkipEmptyParts);
        const QStringList attributes = words.mid(1);
        // Splitting is allowed only if every further word is a known attribute: "int unsigned" is
        // split, while "double precision" has to stay one type name.
        const bool onlyAttributes =
            !words.isEmpty() &&
            std::all_of(attributes.begin(), attributes.end(), [](const QString &Word) {
                const QString w = Word.toLower();
                return w == QLatin1String("unsigned") || w == QLatin1String("zerofill");
            });
        // A single word such as "text" also leaves here, since it has no attributes to separate.
        if (words.size() < 2 || !onlyAttributes) {
            DataType = TypeText;
            return;
        }
        DataType = words.first();
        QStringList lower;
        for (const QString &word : attributes)
            lower << word.toLower();
        readAttributes(lower);
        return;
    }

    // For "decimal(10,2) unsigned" the type is "decimal" and the rest is "10,2) unsigned". That
    // leaves "10,2" inside the parentheses and "unsigned" as the tail, so Length is 10, Scale 2
    // and Unsigned true.
    DataType = TypeText.left(open).toLower();
    const QString rest = TypeText.mid(open + 1).trimmed();
    const int close = LastPos(QStringLiteral(")"), rest) - 1;
    // An opening parenthesis without a closing one cannot be read as a length, so it is reported
    // like a bad number.
    if (close < 0)
        throw Exception(UIStrings::NotAnInteger(rest));
    const QString inner = rest.left(close).trimmed();
    const QString tail = rest.mid(close + 1).trimmed().toLower();
    const int comma = inner.indexOf(u',');
    if (comma >= 0) {
        Length = ParseInteger(inner.left(comma));
        Scale = ParseInteger(inner.mid(comma + 1));
    } else {
        // One number goes to Length whatever the type: the digits of int(11), the characters of
        // varchar(50) or the fractional seconds of timestamp(6). Scale stays 0.
        Length = ParseInteger(inner);
    }
    readAttributes(tail.split(u' ', Qt::SkipEmptyParts));
}

TMySQLForeignKeysInfo ParseMySQLForeignKeys(const QString &CreateTableText)
{
    TMySQLForeignKeysInfo result;
    if (CreateTableText.isEmpty())
        return result;
    // Dots match line breaks as well, because a clause may run over several lines of the CREATE
    // TABLE text.
    const QRegularExpression::PatternOptions options =
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
    // Each match starts at a "(" or "," and ends after the referenced column list. CONSTRAINT and
    // FOREIGN KEY are optional, so a REFERENCES inside a column definition matches too. The
    // keywords have groups of their own, each directly before the group with its value, and the
    // loop below depends on this order.
    static const QRegularExpression main(
        QStringLiteral("[\\(,]([^,]+?)\\s*((CONSTRAINT)\\s+([^,]+?)\\s+)?((FOREIGN\\s+KEY)\\s*\\((."
                       "+?)\\))?\\s*(REFERENCES)\\s+([^,\\)]+)\\s*\\((.+?)\\)"),
        options);
    static const QRegularExpression constraintWord(QStringLiteral("^CONSTRAINT$"), options);
    static const QRegularExpression foreignKeyWords(QStringLiteral("^FOREIGN\\s+KEY$"), options);
    static const QRegularExpression referencesWord(QStringLiteral("^REFERENCES$"), options);
    static const QRegularExpression eventWords(QStringLiteral("^(ON\\s+DELETE|ON\\s+UPDATE)$"),
                                               options);
    static const QRegularExpression deleteWords(QStringLiteral("^ON\\s+DELETE$"), options);

    // Splits a column list and strips the quotes: "`a`, `b`" gives a and b.
    const auto splitNames = [](const QString &Text) {
        TStrArray parts;
        SplitText(QStringLiteral(","), Text.trimmed(), parts, true);
        TStrArray names;
        for (const QString &part : parts)
            names << FirstWord(part);
        return names;
    };

    QRegularExpressionMatchIterator matches = main.globalMatch(CreateTableText);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        TMySQLForeignKeyInfo key;
        const int groups = main.captureCount();
        // Looks for keywords among the groups; finding one, it steps g on to the value behind it.
        // With CONSTRAINT `fk` FOREIGN KEY (`a`) REFERENCES `p` (`id`), this sets the name fk, the
        // column a, the table p and the referenced column id. Optional parts that did not match
        // are empty and are skipped.
        for (int g = 1; g <= groups; ++g) {
            const QString group = match.captured(g);
            if (constraintWord.match(group).hasMatch() && g + 1 <= groups) {
                key.Name = UnquoteIdentifier(match.captured(++g));
                key.LoadedName = key.Name;
            } else if (foreignKeyWords.match(group).hasMatch() && g + 1 <= groups) {
                key.Columns = splitNames(match.captured(++g));
            } else if (referencesWord.match(group).hasMatch() && g + 2 <= groups) {
                TStrArray table;
                SplitText(QStringLiteral("."), match.captured(++g).trimmed(), table, true);
                // Two parts are a database and a table; a single part is a table, and the database
                // stays empty.
                if (table.size() == 2) {
                    key.ReferencedDatabase = UnquoteIdentifier(table.at(0));
                    key.ReferencedTable = UnquoteIdentifier(table.at(1));
                } else if (!table.isEmpty()) {
                    key.ReferencedTable = UnquoteIdentifier(table.at(0));
                }
                key.ReferencedColumns = splitNames(match.captured(++g));
                // REFERENCES written inside a column's definition: that column is the key's.
                if (key.Columns.isEmpty())
                    key.Columns << FirstWord(match.captured(1));
            }
        }

        if (!key.ReferencedColumns.isEmpty()) {
            // The clause just matched is searched for again as plain text, so its parentheses and
            // other special characters have to be escaped.
            QString prefix = QRegularExpression::escape(match.captured(0));
            // Two rounds, because a key can have one ON DELETE and one ON UPDATE rule, in either
            // order. The pattern does not cross a comma, which keeps it from picking up the rule
            // of the next definition.
            for (int k = 0; k < 2; ++k) {
                const QRegularExpression action(
                    prefix + QStringLiteral("[^,]*?(ON\\s+DELETE|ON\\s+UPDATE)\\s+(SET\\s+NULL|SET"
                                            "\\s+DEFAULT|CASCADE|RESTRICT|NO\\s+ACTION)"),
                    options);
                const QRegularExpressionMatch found = action.match(CreateTableText);
                if (!found.hasMatch())
                    break;
                // The next search begins with everything found so far. After "ON DELETE CASCADE ON
                // UPDATE SET NULL", the first round reads CASCADE and the second, starting behind
                // it, reads SET NULL.
                prefix = QRegularExpression::escape(found.captured(0));
                for (int g = 1; g < action.captureCount(); ++g) {
                    if (!eventWords.match(found.captured(g)).hasMatch())
                        continue;
                    // Runs of blanks and line breaks inside the rule shrink to one blank, so it
                    // reads "SET NULL" however it was written.
                    const QString word = found.captured(g + 1).simplified().toUpper();
                    if (deleteWords.match(found.captured(g)).hasMatch())
                        key.OnDelete = word;
                    else
                        key.OnUpdate = word;
                    break;
                }
            }
        }
        // A rule that the text does not name is recorded as NO ACTION, so neither field is left
        // empty.
        if (key.OnUpdate.isEmpty())
            key.OnUpdate = QStringLiteral("NO ACTION");
        if (key.OnDelete.isEmpty())
            key.OnDelete = QStringLiteral("NO ACTION");
        result.append(key);
    }
    return result;
}

void ReadMySQLColumnDefault(const std::optional<QString> &Shown, const QString &Extra,
                            const std::optional<std::optional<QString>> &Catalogue,
                            TMySQLFieldInfo &Field)
{
    Field.Default = TDefaultValue();
    Field.DefaultIsExpression = false;
    if (Catalogue) {
        const std::optional<QString> &quoted = *Catalogue;
        // A default that is the text NULL arrives in quotes here, so the bare word can only mean
        // the null value, which counts as no default.
        if (!quoted || *quoted == QLatin1String("NULL"))
            return;
        Field.Default.HasDefault = true;
        // Quotes mark a literal: 'it''s' has the value it's. The catalogue text is unquoted only
        // when SHOW COLUMNS gave no value.
        if (quoted->size() >= 2 && quoted->startsWith(u'\'') && quoted->endsWith(u'\'')) {
            // SHOW COLUMNS gives the literal's value itself.
            Field.Default.Value = Shown ? *Shown
                                        : quoted->mid(1, quoted->size() - 2)
                                              .replace(QStringLiteral("''"), QStringLiteral("'"));
            return;
        }
        Field.Default.Value = *quoted;
        // Outside quotes, a number is a literal and anything else an expression: 5 gives false,
        // current_timestamp() gives true.
        Field.DefaultIsExpression = !MySQLIsNumberLiteral(*quoted);
        return;
    }
    if (!Shown || *Shown == QLatin1String("NULL"))
        return;
    Field.Default = {true, *Shown};
    // Without quoted catalogue defaults the text alone does not tell an expression from a literal,
    // so the server's own mark in Extra decides.
    Field.DefaultIsExpression =
        Extra.contains(QLatin1String("DEFAULT_GENERATED"), Qt::CaseInsensitive);
}

void ReadMySQLColumnExtra(const QString &Extra, TMySQLFieldInfo &Field)
{
    // The expression ends at the next blank: "DEFAULT_GENERATED on update CURRENT_TIMESTAMP" gives
    // CURRENT_TIMESTAMP.
    static const QRegularExpression onUpdate(QStringLiteral("on update ([^ ]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Needs one of the three storage words, so the GENERATED inside DEFAULT_GENERATED does not
    // turn an ordinary column into a generated one. "STORED GENERATED" gives STORED.
    static const QRegularExpression generated(
        QStringLiteral("\\b(VIRTUAL|STORED|PERSISTENT)( GENERATED)?\\b"),
        QRegularExpression::CaseInsensitiveOption);
    Field.OnUpdate = onUpdate.match(Extra).captured(1);
    Field.GeneratedKind = generated.match(Extra).captured(1).toUpper();
}

QString MySQLIndexColumnSuffix(const QString &SubPart, const QString &Collation)
{
    // Sub-part 10 with collation D gives "(10) DESC". Ascending order adds nothing, and an empty
    // sub-part means that the whole column is indexed.
    QStringList parts;
    if (!SubPart.trimmed().isEmpty())
        parts << u'(' + SubPart.trimmed() + u')';
    if (Collation.trimmed().compare(QLatin1String("D"), Qt::CaseInsensitive) == 0)
        parts << QStringLiteral("DESC");
    return parts.join(u' ');
}

bool MySQLQuotesLiteralDefaults(int ServerVersion, const QString &ServerVersionText)
{
    // Version numbers hold three digits each for minor and patch, so 10.2.7 is 10002007.
    return MySQLIsMariaDB(ServerVersionText) && ServerVersion >= MariaDBVersion1027;
}

// ---- statements --------------------------------------------------------------------------------

QString MySQLTableStatusSQL(const QString &Database, const QString &Name)
{
    // Two escapings in a fixed order: first the LIKE wildcards, then the result as a string
    // literal. The other way round, backslashes added for the literal would be escaped again for
    // LIKE.
    return QStringLiteral("SHOW TABLE STATUS FROM ") + MySQLQuote(Database) +
           QStringLiteral("\nLIKE '") + MySQLEscape(LikeLiteral(Name)) + u'\'';
}

QString MySQLTableColumnsSQL(const QString &Database, const QString &Name)
{
    return QStringLiteral("SHOW FULL COLUMNS FROM ") + MySQLQuote(Database, Name);
}

QString MySQLColumnDefaultsSQL(const QString &Database, const QString &Name, bool CaseSensitive)
{
    // LoadCatalogueDefaults reads the name at position 0 and the default at position 1.
    return QStringList{QStringLiteral("SELECT COLUMN_NAME, COLUMN_DEFAULT FROM "
                                      "INFORMATION_SCHEMA.COLUMNS"),
                       MySQLNameCondition(QStringLiteral("TABLE_SCHEMA"),
                                          QStringLiteral("TABLE_NAME"), Database, Name,
                                          CaseSensitive)}
        .join(u'\n');
}

QString MySQLGenerationExpressionsSQL(const QString &Database, const QString &Name,
                                      bool CaseSensitive)
{
    // LoadColumns reads the expression at position 1 and matches it to a field by the name at
    // position 0.
    return QStringList{QStringLiteral("SELECT COLUMN_NAME, GENERATION_EXPRESSION FROM "
                                      "INFORMATION_SCHEMA.COLUMNS"),
                       MySQLNameCondition(QStringLiteral("TABLE_SCHEMA"),
                                          QStringLiteral("TABLE_NAME"), Database, Name,
                                          CaseSensitive)}
        .join(u'\n');
}

QString MySQLTableIndexesSQL(const QString &Database, const QString &Name)
{
    return QStringLiteral("SHOW INDEX FROM ") + MySQLQuote(Database, Name);
}

QString MySQLShowCreateTableSQL(const QString &Database, const QString &Name)
{
    return QStringLiteral("SHOW CREATE TABLE ") + MySQLQuote(Database, Name);
}

QString MySQLTableChecksSQL(const QString &Database, const QString &Name, bool CaseSensitive,
                            int ServerVersion, const QString &ServerVersionText)
{
    if (MySQLIsMariaDB(ServerVersionText)) {
        // The catalogue names each check's table from 10.2.22, its level from 10.5.10.
        if (ServerVersion < 10002022)
            return {};
        // Before that version the level is a constant, so the result has the same four columns and
        // those checks count as table checks.
        const QString level =
            ServerVersion >= 10005010 ? QStringLiteral("LEVEL") : QStringLiteral("'Table'");
        return QStringList{QStringLiteral("SELECT CONSTRAINT_NAME, CHECK_CLAUSE, %1, 'YES' FROM "
                                          "INFORMATION_SCHEMA.CHECK_CONSTRAINTS")
                               .arg(level),
                           MySQLNameCondition(QStringLiteral("CONSTRAINT_SCHEMA"),
                                              QStringLiteral("TABLE_NAME"), Database, Name,
                                              CaseSensitive)}
            .join(u'\n');
    }
    // Earlier MySQL versions accept a CHECK clause but do not store it, so there is nothing to
    // read before 8.0.16.
    if (ServerVersion < 8000016)
        return {};
    // MySQL names a check per database and gives its table in TABLE_CONSTRAINTS.
    return QStringList{QStringLiteral("SELECT c.CONSTRAINT_NAME, c.CHECK_CLAUSE, 'Table', "
                                      "t.ENFORCED FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS t"),
                       QStringLiteral("JOIN INFORMATION_SCHEMA.CHECK_CONSTRAINTS c ON "
                                      "c.CONSTRAINT_SCHEMA=t.CONSTRAINT_SCHEMA AND "
                                      "c.CONSTRAINT_NAME=t.CONSTRAINT_NAME"),
                       MySQLNameCondition(QStringLiteral("t.TABLE_SCHEMA"),
                                          QStringLiteral("t.TABLE_NAME"), Database, Name,
                                          CaseSensitive) +
                           QStringLiteral(" AND t.CONSTRAINT_TYPE='CHECK'")}
        .join(u'\n');
}

QString MySQLTableForeignKeysSQL(const QString &Database, const QString &Name, bool CaseSensitive)
{
    // The table's own keys only (its database and name), whatever database they reference;
    // ordered by key, so the columns of one key arrive together and in order.
    const QString constraints =
        CaseSensitive ? QStringLiteral("(SELECT * FROM INFORMATION_SCHEMA.referential_constraints "
                                       "WHERE constraint_schema='%1') AS r")
                            .arg(MySQLEscape(Database))
                      : QStringLiteral("(SELECT * FROM INFORMATION_SCHEMA.referential_constraints "
                                       "WHERE lower(constraint_schema)=lower('%1')) AS r")
                            .arg(MySQLEscape(Database));
    // The join compares constraint and table names but no database, so the subquery must first
    // narrow the rules to this database; otherwise a key of the same name elsewhere could match.
    // The test for a referenced table drops primary and unique keys, which key_column_usage lists
    // too. LoadForeignKeys depends on the order of the selected columns.
    return QStringList{
        QStringLiteral("SELECT f.constraint_name, f.ordinal_position, f.table_name, "
                       "f.column_name,"),
        QStringLiteral("f.referenced_table_schema, f.referenced_table_name, "
                       "f.referenced_column_name, r.update_rule, r.delete_rule"),
        QStringLiteral("FROM INFORMATION_SCHEMA.key_column_usage f, "),
        constraints,
        MySQLNameCondition(QStringLiteral("f.table_schema"), QStringLiteral("f.table_name"),
                           Database, Name, CaseSensitive),
        QStringLiteral("AND f.referenced_table_name IS NOT NULL AND "
                       "r.constraint_name=f.constraint_name AND r.table_name=f.table_name"),
        QStringLiteral("ORDER BY f.constraint_name, f.ordinal_position")}
        .join(u'\n');
}

QString MySQLTablePrivilegesSQL(const QString &Database, const QString &Name, bool CaseSensitive)
{
    // The grant tables' names are lower case: servers on case-sensitive file systems know no
    // other spelling.
    return QStringList{QStringLiteral("SELECT User,Host,Table_priv FROM mysql.tables_priv"),
                       MySQLNameCondition(QStringLiteral("Db"), QStringLiteral("Table_name"),
                                          Database, Name, CaseSensitive),
                       QStringLiteral("AND Table_priv<>''")}
        .join(u'\n');
}

QString MySQLColumnPrivilegesSQL(const QString &Database, const QString &Name, bool CaseSensitive)
{
    // One row per user, host and column; LoadPrivileges reads these four columns by position.
    return QStringList{
        QStringLiteral("SELECT User,Host,Column_name,Column_priv FROM mysql.columns_priv"),
        MySQLNameCondition(QStringLiteral("Db"), QStringLiteral("Table_name"), Database, Name,
                           CaseSensitive)}
        .join(u'\n');
}
