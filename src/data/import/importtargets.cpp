/*
 * Reads the columns of an import's target table from the server's own catalogue, and gives each a
 * name, a position, a NOT NULL flag and a broad field type with a length. ImportTargetColumns
 * picks a reader by the connection's database kind; the reader runs the statement of the matching
 * SQL builder, walks the rows to the end and passes each type text to that server's type mapper.
 * The builders and mappers work on their arguments alone, without a connection. Readers fetch
 * fields by name, so an alias changed in a builder must change in its reader too.
 */
#include "data/import/importtargets.h"

#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "platform/dataset/field.h"

#include <QRegularExpression>
#include <QStringList>

namespace
{

// The quotes are added here, so the text must come in raw. The kind matters because servers differ
// in what a literal needs escaped, a backslash for example.
QString Literal(const QString &Text, TDatabaseKind Kind)
{
    return u'\'' + EscapeSQLString(Text, Kind) + u'\'';
}

// A length that is NULL, no number or not above 0 gives 255.
int LengthOf(const QString &Text)
{
    // The whole text must be a number in the range of int: "20" gives 20, while "10,2" or "20
    // char" fails the conversion and gives 255.
    bool ok = false;
    const int n = Text.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 255;
}

// A field's text, a null text for NULL.
QString Value(const TMReadOnlyQuery &Query, const QString &Name)
{
    // The query must stand on a row and its statement must select this name, as the field is used
    // at once.
    const TField *field = Query.FieldByName(Name);
    // NULL stays apart from an empty text, and OracleImportColumnType relies on that to choose
    // between two lengths.
    return field->IsNull() ? QString() : field->AsString();
}

TImportTargetColumns MySQLColumns(TMConnection *Connection, const QString &Database,
                                  const QString &Table)
{
    TMReadOnlyQuery query(Connection);
    query.OpenSQL(ImportMySQLColumnsSQL(Database, Table));
    TImportTargetColumns columns;
    int position = 0;
    for (; !query.Eof(); query.Next()) {
        TImportTargetColumn c;
        c.Name = Value(query, QStringLiteral("Field"));
        // SHOW COLUMNS returns no ordinal but lists the columns in table order, so the rows are
        // counted, the first being 1.
        c.Position = ++position;
        // The "Null" field says whether NULL is allowed, as YES or NO, so "no" means NOT NULL.
        c.NotNull = Value(query, QStringLiteral("Null")).trimmed().toLower() == u"no";
        c.Type = MySQLImportColumnType(Value(query, QStringLiteral("Type")));
        c.Computed = MySQLGeneratedExtra(Value(query, QStringLiteral("Extra")));
        columns << c;
    }
    return columns;
}

TImportTargetColumns PostgreSQLColumns(TMConnection *Connection, const QString &Schema,
                                       const QString &Table)
{
    TMReadOnlyQuery query(Connection);
    // The server's version decides which catalogue columns the statement may name; case
    // sensitivity decides how schema and table are compared.
    query.OpenSQL(ImportPostgreSQLColumnsSQL(Connection->ServerVersionNumber(), Schema, Table,
                                             Connection->CaseSensitive()));
    TImportTargetColumns columns;
    for (; !query.Eof(); query.Next()) {
        TImportTargetColumn c;
        c.Name = Value(query, QStringLiteral("fieldname"));
        // This is attnum, which PostgreSQL does not reuse: after the second of three columns is
        // dropped, the positions are 1 and 3. It gives an order, not an index into the list.
        c.Position = query.FieldByName(QStringLiteral("ordpos"))->AsInteger();
        // The statement selects the opposite, whether NULL is allowed.
        c.NotNull = !query.FieldByName(QStringLiteral("allownull"))->AsBoolean();
        c.Type = PostgreSQLImportColumnType(Value(query, QStringLiteral("datatype")),
                                            Value(query, QStringLiteral("length")));
        c.Computed = query.FieldByName(QStringLiteral("generated"))->AsBoolean();
        // PostgreSQL marks GENERATED ALWAYS with "a" and BY DEFAULT with "d". Only the first
        // refuses a written value unless the INSERT says OVERRIDING SYSTEM VALUE, so "d" stays
        // false.
        c.IdentityAlways = Value(query, QStringLiteral("identity")) == u"a";
        columns << c;
    }
    return columns;
}

TImportTargetColumns OracleColumns(TMConnection *Connection, const QString &Schema,
                                   const QString &Table)
{
    TMReadOnlyQuery query(Connection);
    query.OpenSQL(ImportOracleColumnsSQL(Schema, Table, Connection->CaseSensitive()));
    TImportTargetColumns columns;
    for (; !query.Eof(); query.Next()) {
        TImportTargetColumn c;
        c.Name = Value(query, QStringLiteral("COLUMN_NAME"));
        c.Position = query.FieldByName(QStringLiteral("COLUMN_ID"))->AsInteger();
        // The statement's DECODE has already turned the dictionary's Y and N into YES and NO, so
        // the comparison is with NO.
        c.NotNull = Value(query, QStringLiteral("NULLABLE")).trimmed().toUpper() == u"NO";
        c.Type = OracleImportColumnType(Value(query, QStringLiteral("DATA_TYPE")),
                                        Value(query, QStringLiteral("CHAR_COL_DECL_LENGTH")),
                                        Value(query, QStringLiteral("DATA_LENGTH")));
        // Computed is not set for Oracle, as the statement selects nothing about virtual columns;
        // ImportListsComputedColumns leaves Oracle out accordingly.
        columns << c;
    }
    return columns;
}

TImportTargetColumns FirebirdColumns(TMConnection *Connection, const QString &Table)
{
    TMReadOnlyQuery query(Connection);
    query.OpenSQL(ImportFirebirdColumnsSQL(Table));
    TImportTargetColumns columns;
    for (; !query.Eof(); query.Next()) {
        TImportTargetColumn c;
        // Firebird's system tables keep names in blank-padded CHAR columns; untrimmed, the name
        // would not equal the column's real one.
        c.Name = Value(query, QStringLiteral("RDB$FIELD_NAME")).trimmed();
        // Firebird counts from 0, while the MySQL reader counts from 1: positions compare within
        // one table, not across servers.
        c.Position = query.FieldByName(QStringLiteral("RDB$FIELD_POSITION"))->AsInteger();
        // The flag is 1 for NOT NULL and otherwise usually NULL, which Value returns as a null
        // text that does not match.
        c.NotNull = Value(query, QStringLiteral("RDB$NULL_FLAG")).trimmed().toUpper() == u"1";
        // The mapper compares most types as whole words, so padding must go first: "FLOAT   "
        // would fall through to a string.
        c.Type = FirebirdImportColumnType(Value(query, QStringLiteral("FIELD_TYPE")).trimmed(),
                                          Value(query, QStringLiteral("RDB$CHARACTER_LENGTH")));
        c.Computed = query.FieldByName(QStringLiteral("COMPUTED"))->AsInteger() != 0;
        c.Array = query.FieldByName(QStringLiteral("RDB$DIMENSIONS"))->AsInteger() > 0;
        columns << c;
    }
    return columns;
}

TImportTargetColumns SQLiteColumns(TMConnection *Connection, const QString &Database,
                                   const QString &Table)
{
    const int version = Connection->ServerVersionNumber();
    TMReadOnlyQuery query(Connection);
    // "main" is SQLite's own name for the database the connection was opened on.
    query.OpenSQL(ImportSQLiteColumnsSQL(Database.isEmpty() ? QStringLiteral("main") : Database,
                                         Table, version));
    TImportTargetColumns columns;
    for (; !query.Eof(); query.Next()) {
        // table_xinfo: 1 a virtual table's hidden column (table_info leaves it out), 2 and 3
        // a generated column (virtual, stored).
        const int hidden = version >= SQLiteXInfoVersion
                               ? query.FieldByName(QStringLiteral("hidden"))->AsInteger()
                               : 0;
        // Skipping leaves a gap in the positions, which come from cid and not from a count.
        if (hidden == 1)
            continue;
        TImportTargetColumn c;
        c.Name = Value(query, QStringLiteral("name"));
        c.Position = query.FieldByName(QStringLiteral("cid"))->AsInteger();
        c.NotNull = Value(query, QStringLiteral("notnull")).trimmed().toUpper() == u"1";
        c.Type = SQLiteImportColumnType(Value(query, QStringLiteral("type")));
        // Generated columns stay in the list, marked, so that ComputedColumnNames can find them.
        c.Computed = hidden == 2 || hidden == 3;
        columns << c;
    }
    return columns;
}

} // namespace

QString ImportMySQLColumnsSQL(const QString &Database, const QString &Table)
{
    // SHOW COLUMNS takes identifiers here, so the names are quoted as names and not as literals.
    return QStringLiteral("SHOW COLUMNS FROM ") +
           QuoteQualifiedName({Database, Table}, DatabaseKind::MySQL);
}

QString ImportPostgreSQLColumnsSQL(int ServerVersion, const QString &Schema, const QString &Table,
                                   bool CaseSensitive)
{
    const TDatabaseKind kind = DatabaseKind::PostgreSQL;
    // Length and decimals are unpacked from atttypmod, which is -1 without a modifier. varchar(50)
    // stores 54: less 4 is 50, the upper 16 bits are 0, so the length is 50. numeric(10,2) stores
    // 10 * 65536 + 2 + 4, giving length 10 and decimals 2. Bit types store the length without the
    // 4, so their branch comes first. Version-dependent columns keep their alias with a constant
    // or another source, because naming one the server lacks fails the whole statement. The reader
    // appends every row, so a new join must not give several rows per column.
    QStringList lines{
        QStringLiteral("SELECT a.attnum AS ordpos, a.attname AS fieldname,"),
        QStringLiteral("(tn.nspname <> 'pg_catalog') AS objecttype,"),
        QStringLiteral("tn.nspname AS datatypeschema, "),
        QStringLiteral("textin(regtypeout(t.oid)) AS datatype, a.attndims,"),
        QStringLiteral("CASE"),
        QStringLiteral("  WHEN a.atttypmod = -1 THEN null"),
        QStringLiteral("  WHEN t.typname IN ('bit', '_bit', 'varbit', '_varbit') THEN a.atttypmod"),
        QStringLiteral("  WHEN ((a.atttypmod - 4) >> 16) & 65535 > 0 THEN ((a.atttypmod - 4) >> "
                       "16) & 65535"),
        QStringLiteral("  WHEN (a.atttypmod - 4) & 65535 > 0 THEN (a.atttypmod - 4) & 65535"),
        QStringLiteral("ELSE null"),
        QStringLiteral("END AS length,"),
        QStringLiteral("CASE"),
        QStringLiteral("  WHEN a.atttypmod = -1 THEN null"),
        QStringLiteral(
            "  WHEN ((a.atttypmod - 4) >> 16) & 65535 > 0 THEN (a.atttypmod - 4) & 65535"),
        QStringLiteral("ELSE null"),
        QStringLiteral("END AS decimals,"),
        QStringLiteral("NOT a.attnotnull AS allownull,"),
        QStringLiteral("CASE WHEN i.indkey IS null THEN False ELSE True END AS pri,"),
        QStringLiteral("ic.relname AS priname,"),
        QStringLiteral("a.atthasdef AS hasdefault,"),
        ServerVersion >= PostgreSQLGeneratedVersion
            ? QStringLiteral("a.attgenerated <> '' AS generated,")
            : QStringLiteral("false AS generated,"),
        ServerVersion >= PostgreSQLIdentityVersion ? QStringLiteral("a.attidentity AS identity,")
                                                   : QStringLiteral("'' AS identity,"),
        ServerVersion >= PostgreSQLNoAdsrcVersion
            ? QStringLiteral("pg_get_expr(def.adbin, def.adrelid) AS defvalue,")
            : QStringLiteral("def.adsrc AS defvalue,"),
        QStringLiteral("d.description AS comment"),
        QStringLiteral("FROM pg_class c"),
        QStringLiteral("LEFT JOIN pg_attribute a ON a.attrelid=c.oid"),
        QStringLiteral("LEFT JOIN pg_type t ON t.oid=a.atttypid"),
        QStringLiteral("LEFT JOIN pg_namespace tn ON tn.oid=t.typnamespace"),
        QStringLiteral("LEFT JOIN pg_namespace n ON n.oid=c.relnamespace"),
        QStringLiteral("LEFT JOIN pg_attrdef def ON def.adrelid=a.attrelid AND def.adnum=a.attnum"),
        QStringLiteral("LEFT JOIN pg_description d ON d.objoid=a.attrelid AND d.objsubid=a.attnum"),
        QStringLiteral("LEFT JOIN pg_index i ON i.indrelid=c.oid AND i.indisprimary AND "
                       "a.attnum=ANY(i.indkey)"),
        QStringLiteral("LEFT JOIN pg_class ic ON ic.oid=i.indexrelid"),
        QStringLiteral("WHERE a.attnum > 0 AND NOT a.attisdropped")};
    // The names are compared with catalogue text, so they go as literals. Without case sensitivity
    // both sides are lowered, and Orders finds orders.
    if (CaseSensitive)
        lines << QStringLiteral("AND c.relname=") + Literal(Table, kind) +
                     QStringLiteral(" AND n.nspname=") + Literal(Schema, kind);
    else
        lines << QStringLiteral("AND lower(c.relname)=lower(") + Literal(Table, kind) +
                     QStringLiteral(") AND lower(n.nspname)=lower(") + Literal(Schema, kind) + u')';
    // The reader keeps the order of the rows, so this makes the list follow the table's order.
    lines << QStringLiteral("ORDER BY a.attnum");
    return lines.join(u'\n');
}

QString ImportOracleColumnsSQL(const QString &Schema, const QString &Table, bool CaseSensitive)
{
    const TDatabaseKind kind = DatabaseKind::Oracle;
    // The left joins keep columns that have no comment or belong to no primary key. For those
    // cc.COLUMN_NAME is NULL, and DECODE, unlike "=", matches NULL with NULL, so IS_PRIMARYKEY
    // becomes NO.
    QStringList lines{
        QStringLiteral("SELECT c.COLUMN_ID, c.COLUMN_NAME,"),
        QStringLiteral("DECODE(cc.COLUMN_NAME, NULL, 'NO', 'YES') AS IS_PRIMARYKEY,"),
        QStringLiteral("DECODE(c.DATA_TYPE_OWNER, NULL, 'NO', 'YES') AS IS_OBJECTTYPE,"),
        QStringLiteral("c.DATA_TYPE_OWNER,c.DATA_TYPE, c.DATA_LENGTH,"),
        QStringLiteral("c.CHAR_COL_DECL_LENGTH, c.DATA_PRECISION, c.DATA_SCALE,"),
        QStringLiteral("DECODE(c.NULLABLE, 'Y', 'YES', 'NO') AS NULLABLE,"),
        QStringLiteral("DECODE(c.CHAR_USED, 'C', 'CHAR', 'B', 'BYTE', NULL) AS CHARUNIT,"),
        QStringLiteral("c.DATA_DEFAULT, d.COMMENTS"),
        QStringLiteral("FROM SYS.ALL_TAB_COLUMNS c"),
        QStringLiteral("LEFT JOIN SYS.ALL_COL_COMMENTS d ON d.OWNER=c.OWNER AND "
                       "d.TABLE_NAME=c.TABLE_NAME AND d.COLUMN_NAME=c.COLUMN_NAME"),
        QStringLiteral("LEFT JOIN SYS.ALL_CONSTRAINTS cs ON cs.OWNER=c.OWNER AND "
                       "cs.TABLE_NAME=c.TABLE_NAME AND cs.CONSTRAINT_TYPE='P'"),
        QStringLiteral("LEFT JOIN SYS.ALL_CONS_COLUMNS cc ON cc.OWNER=cs.OWNER AND "
                       "cc.TABLE_NAME=cs.TABLE_NAME AND cc.CONSTRAINT_NAME=cs.CONSTRAINT_NAME AND "
                       "cc.COLUMN_NAME=c.COLUMN_NAME")};
    // Oracle stores unquoted names in upper case; the insensitive form raises both sides, so it
    // finds quoted mixed-case names as well.
    if (CaseSensitive)
        lines << QStringLiteral("WHERE c.OWNER=") + Literal(Schema, kind) +
                     QStringLiteral(" AND c.TABLE_NAME=") + Literal(Table, kind);
    else
        lines << QStringLiteral("WHERE UPPER(c.OWNER)=UPPER(") + Literal(Schema, kind) +
                     QStringLiteral(") AND UPPER(c.TABLE_NAME)=UPPER(") + Literal(Table, kind) +
                     u')';
    lines << QStringLiteral("ORDER BY c.COLUMN_ID ASC");
    return lines.join(u'\n');
}

// A view's expression columns have a computed source too: only a table's are computed.
QString ImportFirebirdColumnsSQL(const QString &Table)
{
    // A column's type sits in the RDB$FIELDS row that its RDB$FIELD_SOURCE names, hence the join.
    // The CASE words are what FirebirdImportColumnType compares with, so both must change
    // together; a code without a word, such as Firebird 3's BOOLEAN, becomes UNKNOWN and ends as a
    // string. The table name is compared as stored: a table created without quotes must be given
    // in upper case.
    return QStringList{
        QStringLiteral("SELECT F.RDB$FIELD_POSITION, F.RDB$FIELD_NAME, "
                       "F.RDB$NULL_FLAG,"),
        QStringLiteral("CASE A.RDB$FIELD_TYPE"),
        QStringLiteral("WHEN 261 THEN 'BLOB'"),
        QStringLiteral("WHEN 14 THEN 'CHAR'"),
        QStringLiteral("WHEN 40 THEN 'CSTRING'"),
        QStringLiteral("WHEN 11 THEN 'D_FLOAT'"),
        QStringLiteral("WHEN 27 THEN 'DOUBLE'"),
        QStringLiteral("WHEN 10 THEN 'FLOAT'"),
        QStringLiteral("WHEN 16 THEN 'INT64'"),
        QStringLiteral("WHEN 8 THEN 'INTEGER'"),
        QStringLiteral("WHEN 9 THEN 'QUAD'"),
        QStringLiteral("WHEN 7 THEN 'SMALLINT'"),
        QStringLiteral("WHEN 12 THEN 'DATE'"),
        QStringLiteral("WHEN 13 THEN 'TIME'"),
        QStringLiteral("WHEN 35 THEN 'TIMESTAMP'"),
        QStringLiteral("WHEN 37 THEN 'VARCHAR'"),
        QStringLiteral("ELSE 'UNKNOWN'"),
        QStringLiteral("END AS FIELD_TYPE,"),
        QStringLiteral("A.RDB$FIELD_SUB_TYPE, A.RDB$CHARACTER_LENGTH, A.RDB$DIMENSIONS,"),
        QStringLiteral("CASE WHEN A.RDB$COMPUTED_BLR IS NULL OR R.RDB$VIEW_BLR IS NOT NULL THEN 0 "
                       "ELSE 1 END AS COMPUTED"),
        QStringLiteral("FROM RDB$RELATION_FIELDS F"),
        QStringLiteral("LEFT JOIN RDB$FIELDS A ON A.RDB$FIELD_NAME=F.RDB$FIELD_SOURCE"),
        QStringLiteral("LEFT JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME=F.RDB$RELATION_NAME"),
        QStringLiteral("WHERE F.RDB$RELATION_NAME=") + Literal(Table, DatabaseKind::Firebird),
        QStringLiteral("ORDER BY F.RDB$FIELD_POSITION")}
        .join(u'\n');
}

QString ImportSQLiteColumnsSQL(const QString &Database, const QString &Table, int ServerVersion)
{
    const QString pragma = ServerVersion >= SQLiteXInfoVersion ? QStringLiteral(".table_xinfo(")
                                                               : QStringLiteral(".table_info(");
    return QStringLiteral("PRAGMA ") + QuoteName(Database, DatabaseKind::SQLite) + pragma +
           QuoteName(Table, DatabaseKind::SQLite) + u')';
}

TImportColumnType MySQLImportColumnType(const QString &Type)
{
    const QString lower = Type.toLower();
    const qsizetype open = lower.lastIndexOf(u'(');
    // What follows the bracket is dropped with it: "int(10) unsigned" gives "int" and
    // "decimal(10,2)" gives "decimal".
    const QString base = open < 0 ? lower.trimmed() : lower.left(open).trimmed();
    // A substring test, because a type without a width keeps its suffix in the base, as "bigint
    // unsigned" does.
    if (base.contains(QLatin1String("int")) || base == u"year")
        return {ftInteger, 0};
    if (base == u"decimal" || base == u"numeric" || base == u"float" || base == u"double")
        return {ftFloat, 0};
    if (base == u"date")
        return {ftDate, 0};
    if (base == u"time")
        return {ftTime, 0};
    if (base == u"datetime")
        return {ftDateTime, 0};
    if (base == u"timestamp")
        return {ftTimeStamp, 0};
    // Types such as text, blob and json declare no length and get 0, not the 255 that LengthOf
    // would give.
    if (open < 0)
        return {ftString, 0};
    const qsizetype close = lower.indexOf(u')', open);
    // For "varchar(50)" the brackets are at 7 and 10, so two characters from 8 give 50. The value
    // list of an enum is no number and gives 255. Without a closing bracket, -1 takes the rest of
    // the text.
    return {ftString, LengthOf(lower.mid(open + 1, close < 0 ? -1 : close - open - 1))};
}

TImportColumnType PostgreSQLImportColumnType(const QString &DataType, const QString &Length)
{
    const QString type = DataType.toLower();
    if (type.contains(QLatin1String("int")) || type.contains(QLatin1String("serial")))
        return {ftInteger, 0};
    if (type == u"real" || type.contains(QLatin1String("double")))
        return {ftFloat, 0};
    // The catalogue gives long names such as "timestamp without time zone", hence the substrings.
    // Dates, times and timestamps share one type here, whereas the MySQL mapper keeps them apart.
    if (type.contains(QLatin1String("time")) || type.contains(QLatin1String("date")))
        return {ftTimeStamp, 0};
    // "character varying" declared with 50 gets 50; text has no modifier, so its length arrives as
    // NULL and becomes 255.
    return {ftString, LengthOf(Length)};
}

TImportColumnType OracleImportColumnType(const QString &DataType, const QString &CharColDeclLength,
                                         const QString &DataLength)
{
    if (DataType == u"INTEGER")
        return {ftInteger, 0};
    if (DataType == u"NUMBER" || DataType == u"FLOAT" || DataType == u"DOUBLE")
        return {ftFloat, 0};
    // Oracle writes the precision into the type's name, as in TIMESTAMP(6) WITH TIME ZONE, so
    // equality would miss it.
    if (DataType.contains(QLatin1String("DATE")) || DataType.contains(QLatin1String("TIME")))
        return {ftTimeStamp, 0};
    const TFieldType type =
        DataType == u"NCHAR" || DataType == u"NVARCHAR2" ? ftWideString : ftString;
    // The test is for null, not for empty: a RAW(16) is no character type, has no declared
    // character length and takes its DATA_LENGTH, 16.
    return {type, LengthOf(!CharColDeclLength.isNull() ? CharColDeclLength : DataLength)};
}

TImportColumnType FirebirdImportColumnType(const QString &FieldType, const QString &CharacterLength)
{
    if (FieldType == u"INTEGER" || FieldType == u"SMALLINT")
        return {ftInteger, 0};
    if (FieldType == u"D_FLOAT" || FieldType == u"FLOAT" || FieldType == u"DOUBLE")
        return {ftFloat, 0};
    if (FieldType.contains(QLatin1String("DATE")) || FieldType.contains(QLatin1String("TIME")) ||
        FieldType == u"TIMESTAMP")
        return {ftTimeStamp, 0};
    // A 64-bit integer can exceed what a 32-bit integer field holds, so it has a type of its own.
    if (FieldType == u"INT64")
        return {ftLargeint, 0};
    // CHAR and VARCHAR bring their length in characters; a BLOB has none and gets 255.
    return {ftString, LengthOf(CharacterLength)};
}

// SQLite accepts nearly any text as a declared type, or none, so the mapper looks for substrings
// and the first match wins. A column without a type passes every test and ends as a string of 255.
TImportColumnType SQLiteImportColumnType(const QString &Type)
{
    // Compared as stored: a lower-case "integer" is no integer here.
    if (Type.contains(QLatin1String("INT")))
        return {ftInteger, 0};
    if (Type.contains(QLatin1String("FLOAT")) || Type.contains(QLatin1String("DOUBLE")) ||
        Type.contains(QLatin1String("NUM")) || Type.contains(QLatin1String("DECIMAL")))
        return {ftFloat, 0};
    if (Type.contains(QLatin1String("DATE")) || Type.contains(QLatin1String("TIME")))
        return {ftTimeStamp, 0};
    const qsizetype open = Type.indexOf(u'(');
    // Stays null when the type has no bracket, and LengthOf then gives 255.
    QString length;
    if (open >= 0) {
        const qsizetype close = Type.indexOf(u')', open);
        // Only the part before the first comma counts: "CHAR(20)" and "CHAR(20,5)" both give "20".
        // Letter case plays no part here, so "varchar(20)" gets its 20 too.
        length = Type.mid(open + 1, close < 0 ? -1 : close - open - 1).section(u',', 0, 0);
    }
    return {ftString, LengthOf(length)};
}

bool MySQLGeneratedExtra(const QString &Extra)
{
    // Both words are required: MySQL 8 reports DEFAULT_GENERATED for a column with an expression
    // as its default, which can still be written and must not match.
    static const QRegularExpression generated(
        QStringLiteral("\\b(VIRTUAL|STORED|PERSISTENT) GENERATED\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return generated.match(Extra).hasMatch();
}

TImportTargetColumns ImportTargetColumns(TMConnection *Connection, const QString &Database,
                                         const QString &Schema, const QString &Table)
{
    // An empty list has several meanings: no connection, no table name, a kind without a reader,
    // or a statement that returned no rows. Callers cannot tell them apart from the result.
    if (!Connection || Table.isEmpty())
        return {};
    // MySQL and SQLite use Database, PostgreSQL and Oracle use Schema, and Firebird needs neither;
    // the argument a server does not use is ignored.
    switch (Connection->DatabaseKind()) {
    case DatabaseKind::MySQL:
        return MySQLColumns(Connection, Database, Table);
    case DatabaseKind::PostgreSQL:
        return PostgreSQLColumns(Connection, Schema, Table);
    case DatabaseKind::Oracle:
        return OracleColumns(Connection, Schema, Table);
    case DatabaseKind::Firebird:
        return FirebirdColumns(Connection, Table);
    case DatabaseKind::SQLite:
        return SQLiteColumns(Connection, Database, Table);
    default:
        return {};
    }
}

TStrArray ComputedColumnNames(const TImportTargetColumns &Columns)
{
    // The names keep the list's order and are unquoted, as the catalogue gave them.
    TStrArray names;
    for (const TImportTargetColumn &c : Columns)
        if (c.Computed)
            names << c.Name;
    return names;
}

bool ImportListsComputedColumns(TDatabaseKind Kind)
{
    // These are the kinds whose readers set Computed. A kind added here needs a reader that does
    // so, or its computed columns would pass as ordinary ones.
    return Kind == DatabaseKind::MySQL || Kind == DatabaseKind::PostgreSQL ||
           Kind == DatabaseKind::Firebird || Kind == DatabaseKind::SQLite;
}

TImportTargetColumns ComputedColumnsListing(TMConnection *Connection, const QString &Database,
                                            const QString &Schema, const QString &Table)
{
    // Returns before any statement runs where the listing could not mark computed columns. An
    // empty result therefore does not prove that the table has none.
    if (!Connection || !ImportListsComputedColumns(Connection->DatabaseKind()))
        return {};
    // The whole list comes back, ordinary columns included; ComputedColumnNames picks out the
    // computed ones.
    return ImportTargetColumns(Connection, Database, Schema, Table);
}
