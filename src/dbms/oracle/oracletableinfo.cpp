/*
 * Reads the full definition of one Oracle table from the catalogue: the table's options, columns,
 * indexes, checks, unique and foreign keys, and the grants on the table and its columns. One
 * function builds eight statements in a fixed order and the loader runs them by their position in
 * that list, so the two must change together. Rows that describe one index or key across several
 * columns are folded into a single entry, which relies on the ORDER BY of each statement. Column
 * grants are attached to columns already read, so they come last. The remaining functions reset
 * records and tell a quoted default from an expression.
 */
#include "dbms/oracle/oracletableinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/oracle/oracletypes.h"
#include "platform/dataset/field.h"

namespace
{

constexpr TDatabaseKind Ora = DatabaseKind::Oracle;
// The DECODE expressions below, like Oracle's GRANTABLE and HIERARCHY columns, answer with YES or
// NO, and the loader compares with this to get a bool.
const QString Yes = QStringLiteral("YES");

// The owner-and-name filter of a statement: Prefix ("WHERE ", "AND " or nothing), then the
// two columns of Alias compared with S and T (already escaped).
QString Filter(const QString &Prefix, const QString &OwnerColumn, const QString &NameColumn,
               const QString &S, const QString &T, bool CaseSensitive)
{
    // The exact form tells apart names that differ only in case. The other folds both sides with
    // UPPER, so that emp finds EMP.
    if (CaseSensitive)
        return Prefix + OwnerColumn + "='" + S + "' AND " + NameColumn + "='" + T + u'\'';
    return Prefix + "UPPER(" + OwnerColumn + ")=UPPER('" + S + "') AND UPPER(" + NameColumn +
           ")=UPPER('" + T + "')";
}

// Adds Privilege to the grantee entry Grantee: the last entry when it has that name, else a
// new one (the rows come ordered by grantee).
void AddGranteePrivilege(TUsersPrivilegesInfo &Privileges, const QString &Grantee,
                         const TPrivilegeInfo &Privilege)
{
    // Only the last entry is looked at. Rows A SELECT, A INSERT, B SELECT give two entries, A with
    // two privileges and B with one; unsorted rows would give a grantee several entries.
    if (Privileges.isEmpty() || Privileges.last().Name != Grantee)
        Privileges.append(TUserPrivilegesInfo{Grantee, {}});
    Privileges.last().Privileges.append(Privilege);
}

} // namespace

// Succeeds only when the whole text is one quoted literal, and then returns it without the outer
// quotes and with doubled quotes reduced: 'it''s' gives it's. An expression such as 'a' || 'b'
// also starts and ends with a quote, but fails at the lone quote after a. Value may be null for a
// mere test, and is left untouched on failure.
bool OracleStringLiteralValue(const QString &Text, QString *Value)
{
    if (Text.size() < 2 || !Text.startsWith(u'\'') || !Text.endsWith(u'\''))
        return false;
    const QString inside = Text.mid(1, Text.size() - 2);
    QString value;
    for (qsizetype i = 0; i < inside.size(); ++i) {
        value += inside.at(i);
        if (inside.at(i) != u'\'')
            continue;
        // A quote inside is doubled; a single one ends the literal early.
        if (i + 1 >= inside.size() || inside.at(i + 1) != u'\'')
            return false;
        // The first quote of the pair is already in the value, so the second is stepped over.
        ++i;
    }
    if (Value)
        *Value = value;
    return true;
}

void ClearOracleTableInfo(TOracleTableInfo &Info)
{
    Info = TOracleTableInfo();
}

void ClearOracleFieldInfo(TOracleFieldInfo *Field)
{
    if (Field)
        *Field = TOracleFieldInfo();
}

// Resets each entry in place and keeps the length of the list, unlike clearing the list itself.
void ClearOracleFieldsInfo(TOracleFieldsInfo *Fields)
{
    if (!Fields)
        return;
    for (TOracleFieldInfo &field : *Fields)
        ClearOracleFieldInfo(&field);
}

void ClearOracleIndexFieldInfo(TOracleIndexFieldInfo *Field)
{
    if (Field)
        *Field = TOracleIndexFieldInfo();
}

void ClearOracleIndexFieldsInfo(TOracleIndexFieldsInfo *Fields)
{
    if (!Fields)
        return;
    for (TOracleIndexFieldInfo &field : *Fields)
        ClearOracleIndexFieldInfo(&field);
}

void ClearOracleIndexInfo(TOracleIndexInfo *Index)
{
    if (!Index)
        return;
    // The columns are copied out first because resetting the index would drop them. They go back
    // blank, so the index keeps its number of columns.
    TOracleIndexFieldsInfo columns = Index->Columns;
    ClearOracleIndexFieldsInfo(&columns);
    *Index = TOracleIndexInfo();
    Index->Columns = columns;
}

void ClearOracleCheckInfo(TOracleCheckInfo *Check)
{
    if (Check)
        *Check = TOracleCheckInfo();
}

void ClearOracleUniqueInfo(TOracleUniqueInfo *Unique)
{
    if (!Unique)
        return;
    // The count has to be taken before the reset empties the list; the constraint then keeps as
    // many columns as before, without their names.
    const qsizetype count = Unique->Columns.size();
    *Unique = TOracleUniqueInfo();
    Unique->Columns = TStrArray(count);
}

void ClearOracleForeignKeyInfo(TOracleForeignKeyInfo *Key)
{
    if (Key)
        *Key = TOracleForeignKeyInfo();
}

// Ends in one of three states: no default (Auto), the unquoted text of a literal, or an expression
// kept as written. 'N' in quotes becomes the literal N, while SYSDATE and 0 become expressions.
void DecodeOracleDefault(const QString &DataDefault, bool IsNull, TOracleFieldInfo &Field)
{
    Field.DefaultValue = TDefaultValue();
    Field.DefaultKind = TOracleDefaultKind::Auto;
    if (IsNull)
        return;
    // DATA_DEFAULT holds the text as it was typed, possibly with trailing blanks or a line break,
    // which would defeat both the NULL test and the check for a closing quote. A column set back
    // to DEFAULT NULL keeps the word NULL there and counts as having no default.
    const QString text = DataDefault.trimmed();
    if (text == QLatin1String("NULL"))
        return;
    // Set apart from the value, because the literal '' is a default whose value is empty.
    Field.DefaultValue.HasDefault = true;
    // A literal is kept apart from an expression, so that a text such as 'N/A (none)' is
    // written back quoted and SYSDATE bare, whatever the column's type.
    if (OracleStringLiteralValue(text, &Field.DefaultValue.Value)) {
        Field.DefaultKind = TOracleDefaultKind::Literal;
    } else {
        Field.DefaultValue.Value = text;
        Field.DefaultKind = TOracleDefaultKind::Expression;
    }
}

// Returns the eight catalogue queries in the order the loader expects: table, columns, indexes,
// checks, unique keys, foreign keys, table grants, column grants. The loader addresses them as 0
// to 7, so an inserted or moved statement shifts the numbers there.
QStringList OracleTableInfoStatements(const QString &SchemaName, const QString &TableName,
                                      bool CaseSensitive)
{
    const QString S = EscapeSQLString(SchemaName, Ora, u'\'');
    const QString T = EscapeSQLString(TableName, Ora, u'\'');
    // The owner column varies by view: TABLE_OWNER for indexes, since an index may live in another
    // schema than its table, and TABLE_SCHEMA for the grants.
    const auto where = [&](const QString &Prefix, const QString &Alias,
                           const QString &Owner = QStringLiteral("OWNER")) {
        return Filter(Prefix, Alias + u'.' + Owner, Alias + QStringLiteral(".TABLE_NAME"), S, T,
                      CaseSensitive);
    };
    const QString privilegesWhere =
        where(QStringLiteral("WHERE "), QStringLiteral("p"), QStringLiteral("TABLE_SCHEMA"));
    QStringList statements;
    // CACHE and DEGREE are padded with blanks in the catalogue, hence the TRIM before comparing. A
    // degree of 1 means not parallel; another value, including the word DEFAULT, counts as
    // parallel.
    statements
        << QStringList{"SELECT t.OWNER, t.TABLE_NAME,",
                       "t.TABLESPACE_NAME,",
                       "DECODE(t.TEMPORARY, 'Y', 'YES', 'NO') AS TTEMPORARY,",
                       "DECODE(t.LOGGING, 'YES', 'LOGGING', 'NOLOGGING') AS TLOGGING,",
                       "DECODE(t.COMPRESSION, 'ENABLED', 'COMPRESS', 'NOCOMPRESS') AS TCOMPRESS,",
                       "DECODE(TRIM(t.CACHE), 'Y', 'CACHE', 'NOCACHE') AS TCACHE,",
                       "CASE",
                       "  WHEN TRIM(t.DEGREE) = '1' THEN 'NO'",
                       "  ELSE 'YES'",
                       "END AS TPARALLEL,",
                       "TRIM(t.DEGREE) AS DEGREE,",
                       "DECODE(t.ROW_MOVEMENT, 'ENABLED', 'YES', 'NO') AS ROW_MOVEMENT,",
                       "c.COMMENTS",
                       "FROM SYS.ALL_TABLES t",
                       "LEFT JOIN SYS.ALL_TAB_COMMENTS c ON c.OWNER=t.OWNER AND "
                       "c.TABLE_NAME=t.TABLE_NAME",
                       where(QStringLiteral("WHERE "), QStringLiteral("t"))}
               .join(u'\n');
    // The primary key constraint joins to each column of the table, so its name alone does not
    // mark a key column. Only cc is matched by column name, which is why IS_PRIMARYKEY tests
    // cc.COLUMN_NAME. A table has at most one primary key, so the joins do not multiply the
    // columns.
    statements
        << QStringList{"SELECT c.COLUMN_ID, c.COLUMN_NAME,",
                       "cs.CONSTRAINT_NAME AS PRIKEYNAME,",
                       "DECODE(cc.COLUMN_NAME, NULL, 'NO', 'YES') AS IS_PRIMARYKEY,",
                       "cc.POSITION AS PRIKEYPOS,",
                       "DECODE(c.DATA_TYPE_OWNER, NULL, 'NO', 'YES') AS IS_OBJECTTYPE,",
                       "c.DATA_TYPE_OWNER,c.DATA_TYPE, c.DATA_LENGTH,",
                       "c.CHAR_COL_DECL_LENGTH, c.DATA_PRECISION, c.DATA_SCALE,",
                       "DECODE(c.NULLABLE, 'Y', 'YES', 'NO') AS NULLABLE,",
                       "DECODE(c.CHAR_USED, 'C', 'CHAR', 'B', 'BYTE', NULL) AS CHARUNIT,",
                       "c.DATA_DEFAULT, d.COMMENTS",
                       "FROM SYS.ALL_TAB_COLUMNS c",
                       "LEFT JOIN SYS.ALL_COL_COMMENTS d ON d.OWNER=c.OWNER AND "
                       "d.TABLE_NAME=c.TABLE_NAME AND "
                       "d.COLUMN_NAME=c.COLUMN_NAME",
                       "LEFT JOIN SYS.ALL_CONSTRAINTS cs ON cs.OWNER=c.OWNER AND "
                       "cs.TABLE_NAME=c.TABLE_NAME AND "
                       "cs.CONSTRAINT_TYPE='P'",
                       "LEFT JOIN SYS.ALL_CONS_COLUMNS cc ON cc.OWNER=cs.OWNER AND "
                       "cc.TABLE_NAME=cs.TABLE_NAME "
                       "AND cc.CONSTRAINT_NAME=cs.CONSTRAINT_NAME AND cc.COLUMN_NAME=c.COLUMN_NAME",
                       where(QStringLiteral("WHERE "), QStringLiteral("c")),
                       "ORDER BY c.COLUMN_ID ASC"}
               .join(u'\n');
    // The outer join to the constraints, with CONSTRAINT_TYPE IS NULL afterwards, keeps only
    // indexes that no constraint uses. Indexes behind primary and unique keys are thus left out
    // here, as those keys are read by their own statements.
    statements << QStringList{"SELECT i.INDEX_NAME, ic.COLUMN_POSITION, ic.COLUMN_NAME,",
                              "ic.DESCEND, i.INDEX_TYPE,",
                              "DECODE(i.UNIQUENESS, 'UNIQUE', 'YES', 'NO') AS UNIQUENESS,",
                              "i.TABLESPACE_NAME,",
                              "CASE",
                              "  WHEN TRIM(i.DEGREE)='1' THEN 'NO'",
                              "  ELSE 'YES'",
                              "END AS TPARALLEL,",
                              "TRIM(i.DEGREE) AS DEGREE",
                              "FROM SYS.ALL_INDEXES i",
                              "LEFT JOIN SYS.ALL_IND_COLUMNS ic ON ic.INDEX_OWNER=i.OWNER AND "
                              "ic.INDEX_NAME=i.INDEX_NAME",
                              "LEFT JOIN SYS.ALL_CONSTRAINTS cs ON cs.OWNER=i.OWNER AND "
                              "cs.INDEX_NAME=i.INDEX_NAME",
                              where(QStringLiteral("WHERE "), QStringLiteral("i"),
                                    QStringLiteral("TABLE_OWNER")),
                              "AND i.TABLE_TYPE='TABLE' AND cs.CONSTRAINT_TYPE IS NULL",
                              "ORDER BY i.INDEX_NAME, ic.COLUMN_POSITION"}
                      .join(u'\n');
    // Oracle stores a column's NOT NULL as a check constraint too, so rows with a condition like
    // "ID" IS NOT NULL come back as well. SEARCH_CONDITION is a LONG, which a WHERE clause cannot
    // filter on.
    statements << QStringList{"SELECT c.OWNER, c.CONSTRAINT_NAME, c.SEARCH_CONDITION,",
                              "DECODE(c.STATUS, 'ENABLED', 'YES', 'NO') AS ENABLED",
                              "FROM SYS.ALL_CONSTRAINTS c", "WHERE c.CONSTRAINT_TYPE='C' AND",
                              where(QString(), QStringLiteral("c"))}
                      .join(u'\n');
    // Constraint names are unique within a schema, so owner and name are enough to find the
    // columns. The loader depends on this sorting to tell where one key ends and the next begins.
    statements << QStringList{"SELECT c.OWNER, c.CONSTRAINT_NAME, cc.POSITION, cc.COLUMN_NAME,",
                              "DECODE(c.STATUS, 'ENABLED', 'YES', 'NO') AS ENABLED",
                              "FROM SYS.ALL_CONSTRAINTS c",
                              "LEFT JOIN SYS.ALL_CONS_COLUMNS cc ON cc.OWNER=c.OWNER AND "
                              "cc.CONSTRAINT_NAME=c.CONSTRAINT_NAME",
                              "WHERE c.CONSTRAINT_TYPE='U'",
                              where(QStringLiteral("AND "), QStringLiteral("c")),
                              "ORDER BY c.CONSTRAINT_NAME, cc.POSITION"}
                      .join(u'\n');
    // r is the key that c references, which may belong to another schema.
    statements
        << QStringList{"SELECT cc.POSITION, c.CONSTRAINT_NAME, cc.COLUMN_NAME AS PFIELD,",
                       "r.OWNER AS ROWNER, r.TABLE_NAME AS RTABLE, rcc.COLUMN_NAME AS RFIELD,",
                       "c.DELETE_RULE,",
                       "DECODE(c.STATUS, 'ENABLED', 'YES', 'NO') AS ENABLED",
                       "FROM SYS.ALL_CONSTRAINTS c",
                       "LEFT JOIN SYS.ALL_CONS_COLUMNS cc ON cc.OWNER=c.OWNER AND "
                       "cc.CONSTRAINT_NAME=c.CONSTRAINT_NAME",
                       "LEFT JOIN SYS.ALL_CONSTRAINTS r ON r.OWNER=c.R_OWNER AND "
                       "r.CONSTRAINT_NAME=c.R_CONSTRAINT_NAME",
                       "LEFT JOIN SYS.ALL_CONS_COLUMNS rcc ON rcc.OWNER=r.OWNER AND "
                       "rcc.CONSTRAINT_NAME=r.CONSTRAINT_NAME AND rcc.POSITION=cc.POSITION",
                       "WHERE c.CONSTRAINT_TYPE='R' AND " + where(QString(), QStringLiteral("c")),
                       "ORDER BY c.CONSTRAINT_NAME, cc.POSITION"}
               .join(u'\n');
    // The sorting by grantee is required by AddGranteePrivilege, which merges only neighbouring
    // rows; the same holds for the column grants below.
    statements << QStringList{"SELECT p.GRANTEE AS PUSER,",
                              "p.PRIVILEGE, p.GRANTABLE AS GRANTOPTION,",
                              "p.HIERARCHY",
                              "FROM SYS.ALL_TAB_PRIVS p",
                              privilegesWhere,
                              "ORDER BY p.GRANTEE"}
                      .join(u'\n');
    statements << QStringList{"SELECT p.GRANTEE AS PUSER, p.COLUMN_NAME,",
                              "p.PRIVILEGE, p.GRANTABLE AS GRANTOPTION", "FROM SYS.ALL_COL_PRIVS p",
                              privilegesWhere, "ORDER BY p.GRANTEE"}
                      .join(u'\n');
    return statements;
}

namespace
{

// Turns one row of the column statement into a field and appends it to Info. The type name is
// settled first, because the handling of length and scale depends on it and on whether the type is
// an object type.
void ReadField(TMReadOnlyQuery &Query, int Index, TOracleTableInfo &Info)
{
    const auto text = [&](const char *Field) {
        return Query.FieldByName(QString::fromLatin1(Field))->AsString();
    };
    TOracleFieldInfo field;
    field.Position = Index;
    field.FieldName = field.LoadedName = text("COLUMN_NAME");
    field.IsPrimaryKey = text("IS_PRIMARYKEY") == Yes;
    // Each key column writes the same constraint name into Info. PrimaryKeyPosition is the place
    // within the key, which can differ from the order of the columns in the table.
    if (field.IsPrimaryKey) {
        Info.PrimaryKeyName = text("PRIKEYNAME");
        field.PrimaryKeyPosition = TextToInt(text("PRIKEYPOS"));
    }
    field.IsObjectType = text("IS_OBJECTTYPE") == Yes;
    if (field.IsObjectType)
        field.TypeSchema = text("DATA_TYPE_OWNER");
    field.TypeName = OracleTypeNameWithoutSizes(text("DATA_TYPE"));
    // XMLTYPE is offered among the built-in types.
    if (field.TypeName == QLatin1String("XMLTYPE")) {
        // The catalogue lists XMLTYPE with an owner, which made it an object type above. Dropping
        // the flag also sends it through the length branch below, where the list of types without
        // a length catches it.
        field.TypeSchema.clear();
        field.IsObjectType = false;
    }
    field.Scale = text("DATA_SCALE");
    // A scale is present for numbers with a fixed scale and for timestamps. NUMBER(10,2) gives
    // Length 10 and Scale 2; a plain NUMBER has neither precision nor scale and takes the other
    // branch.
    if (!field.Scale.isEmpty()) {
        field.Length = text("DATA_PRECISION");
        if (field.TypeName == QLatin1String("NUMBER") && field.Length.isEmpty() &&
            field.Scale == QLatin1String("0")) {
            // Oracle stores INTEGER as a NUMBER with scale 0 and no precision, and this turns it
            // back. NUMBER(5) has scale 0 too, but its precision of 5 keeps it a NUMBER.
            field.TypeName = QStringLiteral("INTEGER");
            field.Scale.clear();
        } else if (field.TypeName.contains(QLatin1String("TIMESTAMP"))) {
            // The fractional-seconds precision comes as the scale; the type text and the
            // grid's "Length" column carry it.
            field.Length = field.Scale;
            field.Scale.clear();
        }
    } else if (!field.IsObjectType) {
        // RAW is measured in bytes, so DATA_LENGTH fits. Character types need the declared length:
        // VARCHAR2(20 CHAR) must give 20, while DATA_LENGTH holds the bytes, 80 in a character set
        // of up to four bytes each. The types listed here are declared without a length.
        static const QStringList noLength = {"CLOB", "NCLOB", "BLOB", "BFILE", "XMLTYPE"};
        if (field.TypeName == QLatin1String("RAW"))
            field.Length = text("DATA_LENGTH");
        else if (!noLength.contains(field.TypeName))
            field.Length = text("CHAR_COL_DECL_LENGTH");
    }
    field.Nullable = text("NULLABLE") == Yes;
    field.CharUnit = text("CHARUNIT");
    // The field itself is fetched, not just its text, because a missing default is recognised by
    // its null flag.
    const TField *dataDefault = Query.FieldByName(QStringLiteral("DATA_DEFAULT"));
    DecodeOracleDefault(dataDefault->AsString(), dataDefault->IsNull(), field);
    field.Comment = ToCRLFLineBreaks(text("COMMENTS").trimmed());
    Info.Fields.append(field);
}

} // namespace

bool LoadOracleTableInfo(TMConnection *Connection, const QString &SchemaName,
                         const QString &TableName, TOracleTableInfo &Info)
{
    // Without a connection Info stays as the caller passed it; it is cleared only after this test.
    if (!Connection)
        return false;
    ClearOracleTableInfo(Info);
    const QStringList statements =
        OracleTableInfoStatements(SchemaName, TableName, Connection->CaseSensitive());
    try {
        TMReadOnlyQuery query(Connection);
        const auto text = [&](const char *Field) {
            return query.FieldByName(QString::fromLatin1(Field))->AsString();
        };
        // One query object serves all statements in turn, so the previous result is closed before
        // the next is opened. Index is the position in the list from OracleTableInfoStatements.
        const auto run = [&](int Index) {
            query.Close();
            query.OpenSQL(statements.at(Index));
        };

        run(0);
        // A table that is not found leaves the names in Info empty; the other statements still run
        // and the result is still true.
        if (!query.Eof()) {
            Info.SchemaName = text("OWNER");
            Info.TableName = text("TABLE_NAME");
            Info.Temporary = text("TTEMPORARY") == Yes;
            Info.Tablespace = text("TABLESPACE_NAME");
            Info.Logging = text("TLOGGING");
            Info.Compress = text("TCOMPRESS");
            Info.Cache = text("TCACHE");
            Info.Parallel = text("TPARALLEL") == Yes;
            if (Info.Parallel)
                Info.ParallelDegree = text("DEGREE");
            Info.RowMovement = text("ROW_MOVEMENT") == Yes;
            Info.Comment = TrimLeadingBlankLines(text("COMMENTS"));
        }

        run(1);
        // The position handed on is the row's place counted from 0, not COLUMN_ID, which counts
        // from 1.
        for (int i = 0; !query.Eof(); ++i, query.Next())
            ReadField(query, i, Info);

        run(2);
        for (; !query.Eof(); query.Next()) {
            const TOracleIndexFieldInfo column{text("COLUMN_NAME"), text("DESCEND")};
            const QString name = text("INDEX_NAME");
            // The row at position 1 opens the index and carries its properties; later rows only
            // add a column. An index on A and B comes as two rows and ends as one entry with two
            // columns.
            if (TextToInt(text("COLUMN_POSITION")) == 1) {
                TOracleIndexInfo index;
                index.IndexName = index.LoadedName = name;
                index.Columns = {column};
                const QString type = text("INDEX_TYPE");
                // Uniqueness is tested first because INDEX_TYPE says NORMAL for ordinary and
                // unique indexes alike. An index that is neither unique nor bitmap keeps an empty
                // kind.
                if (text("UNIQUENESS") == Yes)
                    index.IndexKind = QStringLiteral("UNIQUE");
                else if (type == QLatin1String("UNIQUE") || type == QLatin1String("BITMAP"))
                    index.IndexKind = type;
                index.Tablespace = text("TABLESPACE_NAME");
                index.Parallel = text("TPARALLEL") == Yes;
                index.ParallelDegree = text("DEGREE");
                Info.Indexes.append(index);
                continue;
            }
            for (TOracleIndexInfo &index : Info.Indexes)
                if (index.IndexName == name) {
                    index.Columns.append(column);
                    break;
                }
        }

        run(3);
        for (; !query.Eof(); query.Next()) {
            TOracleCheckInfo check;
            check.ConstraintName = check.LoadedName = text("CONSTRAINT_NAME");
            check.Condition = text("SEARCH_CONDITION");
            check.Enabled = text("ENABLED") == Yes;
            Info.Checks.append(check);
        }

        run(4);
        for (; !query.Eof(); query.Next()) {
            // The column is added after this block, so the first row both opens the key and
            // supplies its first column. Later rows go to the last key, which is right only
            // because the rows are sorted by constraint and position.
            if (TextToInt(text("POSITION")) == 1) {
                TOracleUniqueInfo unique;
                unique.ConstraintName = unique.LoadedName = text("CONSTRAINT_NAME");
                unique.Enabled = text("ENABLED") == Yes;
                Info.Uniques.append(unique);
            }
            // Calling last() on an empty list is not allowed, so a row arriving before any key was
            // opened is dropped.
            if (!Info.Uniques.isEmpty())
                Info.Uniques.last().Columns.append(text("COLUMN_NAME"));
        }

        run(5);
        for (; !query.Eof(); query.Next()) {
            if (TextToInt(text("POSITION")) == 1) {
                TOracleForeignKeyInfo key;
                key.ConstraintName = key.LoadedName = text("CONSTRAINT_NAME");
                key.RefSchema = text("ROWNER");
                key.RefTable = text("RTABLE");
                key.OnDelete = text("DELETE_RULE");
                key.Enabled = text("ENABLED") == Yes;
                Info.ForeignKeys.append(key);
            }
            // Both lists grow together, so equal indexes belong together. The statement pairs the
            // columns by position: a key (A, B) that references (X, Y) gives the rows A with X and
            // B with Y.
            if (!Info.ForeignKeys.isEmpty()) {
                Info.ForeignKeys.last().Columns.append(text("PFIELD"));
                Info.ForeignKeys.last().RefColumns.append(text("RFIELD"));
            }
        }

        run(6);
        for (; !query.Eof(); query.Next()) {
            TPrivilegeInfo privilege;
            privilege.Name = text("PRIVILEGE");
            // The catalogue has rows only for privileges that were granted, so the flag needs no
            // column of its own.
            privilege.Granted = true;
            privilege.WithGrantOption = text("GRANTOPTION") == Yes;
            privilege.WithHierarchyOption = text("HIERARCHY") == Yes;
            AddGranteePrivilege(Info.Privileges, text("PUSER"), privilege);
        }

        run(7);
        for (; !query.Eof(); query.Next()) {
            const QString column = text("COLUMN_NAME");
            // The columns must have been read by now, since each grant is stored with the field of
            // the same name; a grant whose column is not in the list is skipped. The rows stay in
            // grantee order within each column, as AddGranteePrivilege needs.
            for (TOracleFieldInfo &field : Info.Fields) {
                if (field.FieldName != column)
                    continue;
                TPrivilegeInfo privilege;
                privilege.Name = text("PRIVILEGE");
                privilege.Granted = true;
                privilege.WithGrantOption = text("GRANTOPTION") == Yes;
                AddGranteePrivilege(field.Privileges, text("PUSER"), privilege);
                break;
            }
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        // Info is not cleared here: it keeps what the statements before the failure had filled, so
        // a caller has to go by the returned false.
        ShowLoadError(E);
        return false;
    }
}
