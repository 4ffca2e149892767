/*
 * Loads a Firebird table's definition from the RDB$ catalogue into one TFirebirdTableInfo:
 * columns, indexes, foreign keys, checks, unique constraints and grants. LoadFirebirdTableInfo
 * runs the queries one after another on a single query object, so each result is closed before the
 * next is opened. Columns come early because array bounds and column grants are attached to
 * columns already in the list. Helpers that collect several rows into one key, index or grantee
 * depend on the ORDER BY of their query. Source texts are reduced on the way in to the part that
 * is edited, such as a default without its keyword.
 */
#include "dbms/firebird/firebirdtableinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/firebird/firebirdddltext.h"
#include "platform/dataset/field.h"

#include <QRegularExpression>

#include <cstdlib>

void ClearFirebirdFieldInfo(TFirebirdFieldInfo &Info)
{
    Info = TFirebirdFieldInfo();
}

// Resets the elements but keeps their number: a list of three fields stays a list of three, all
// blank.
void ClearFirebirdFieldsInfo(TFirebirdFieldsInfo &Info)
{
    for (TFirebirdFieldInfo &field : Info)
        ClearFirebirdFieldInfo(field);
}

void ClearFirebirdIndexFieldInfo(TFirebirdIndexFieldInfo &Info)
{
    Info = TFirebirdIndexFieldInfo();
}

// The column list is moved out before the reset and put back after it, so the index keeps as many
// column entries as it had, each of them blank. Assigning a fresh TFirebirdIndexInfo alone would
// lose them.
void ClearFirebirdIndexInfo(TFirebirdIndexInfo &Info)
{
    TFirebirdIndexFieldsInfo fields = std::move(Info.Fields);
    for (TFirebirdIndexFieldInfo &field : fields)
        ClearFirebirdIndexFieldInfo(field);
    Info = TFirebirdIndexInfo();
    Info.Fields = std::move(fields);
}

void ClearFirebirdForeignKeyInfo(TFirebirdForeignKeyInfo &Info)
{
    Info = TFirebirdForeignKeyInfo();
}

void ClearFirebirdUniqueInfo(TFirebirdUniqueInfo &Info)
{
    Info = TFirebirdUniqueInfo();
}

void ClearFirebirdCheckInfo(TFirebirdCheckInfo &Info)
{
    Info = TFirebirdCheckInfo();
}

void ClearFirebirdTableInfo(TFirebirdTableInfo &Info)
{
    Info = TFirebirdTableInfo();
}

// EscapedName goes between quotes as it is, so the caller must have escaped it. The order of the
// CASE branches matters: the DECIMAL and NUMERIC tests stand before the plain integer ones. A
// column of type 8 with subtype 0 and scale -2 is therefore NUMERIC, and the same column with
// scale 0 falls through to INTEGER. The constraint join matches on the table, so PRIKEYNAME is
// filled for every column of a table with a primary key; PRIKEY comes from the index segment and
// marks just the key's own columns.
QString FirebirdTableFieldsSQL(const QString &EscapedName)
{
    // Scaled integers of every width are NUMERIC or DECIMAL, also those stored as SMALLINT and
    // those of old databases with subtype 0 and a scale; STORED_TYPE gives the precision of a
    // scaled integer whose row has none.
    const QStringList S{
        "SELECT F.RDB$FIELD_POSITION,F.RDB$FIELD_SOURCE,F.RDB$FIELD_NAME,",
        "CASE",
        "  WHEN FS.RDB$FIELD_TYPE=261 THEN 'BLOB'",
        "  WHEN FS.RDB$FIELD_TYPE=14 THEN 'CHAR'",
        "  WHEN FS.RDB$FIELD_TYPE=40 THEN 'CSTRING'",
        "  WHEN FS.RDB$FIELD_TYPE=11 THEN 'D_FLOAT'",
        "  WHEN FS.RDB$FIELD_TYPE=27 THEN 'DOUBLE PRECISION'",
        "  WHEN FS.RDB$FIELD_TYPE=10 THEN 'FLOAT'",
        "  WHEN (FS.RDB$FIELD_TYPE IN (7,8,16)) AND (FS.RDB$FIELD_SUB_TYPE=2) THEN 'DECIMAL'",
        "  WHEN (FS.RDB$FIELD_TYPE IN (7,8,16)) AND ((FS.RDB$FIELD_SUB_TYPE=1) OR "
        "(FS.RDB$FIELD_SCALE<0)) THEN 'NUMERIC'",
        "  WHEN (FS.RDB$FIELD_TYPE=8) AND (COALESCE(FS.RDB$FIELD_SUB_TYPE,0)=0) THEN 'INTEGER'",
        "  WHEN (FS.RDB$FIELD_TYPE=16) AND (COALESCE(FS.RDB$FIELD_SUB_TYPE,0)=0) THEN 'BIGINT'",
        "  WHEN FS.RDB$FIELD_TYPE=9 THEN 'QUAD'",
        "  WHEN FS.RDB$FIELD_TYPE=7 THEN 'SMALLINT'",
        "  WHEN FS.RDB$FIELD_TYPE=12 THEN 'DATE'",
        "  WHEN FS.RDB$FIELD_TYPE=13 THEN 'TIME'",
        "  WHEN FS.RDB$FIELD_TYPE=35 THEN 'TIMESTAMP'",
        "  WHEN FS.RDB$FIELD_TYPE=37 THEN 'VARCHAR'",
        "  WHEN FS.RDB$FIELD_TYPE=23 THEN 'BOOLEAN'",
        "  ELSE 'UNKNOWN'",
        "END AS FIELD_TYPE,",
        "FS.RDB$FIELD_TYPE AS STORED_TYPE,",
        "FS.RDB$FIELD_SUB_TYPE,",
        "FS.RDB$SEGMENT_LENGTH,FS.RDB$CHARACTER_LENGTH,",
        "FS.RDB$FIELD_PRECISION,FS.RDB$FIELD_SCALE,",
        "CASE",
        "  WHEN S.RDB$FIELD_NAME IS NOT NULL THEN '1'",
        "  ELSE NULL",
        "END AS PRIKEY,",
        "RC.RDB$CONSTRAINT_NAME AS PRIKEYNAME,",
        "RC.RDB$INDEX_NAME AS PRIKEYINDEX,",
        "I.RDB$INDEX_TYPE AS PRIKEYINDEXTYPE,",
        "S.RDB$FIELD_POSITION AS PRIKEY_POS,",
        "FS.RDB$DIMENSIONS,",
        "FS.RDB$COMPUTED_SOURCE,",
        "F.RDB$NULL_FLAG,F.RDB$DEFAULT_SOURCE,",
        "C.RDB$CHARACTER_SET_NAME,L.RDB$COLLATION_NAME",
        ",F.RDB$DESCRIPTION",
        "FROM RDB$RELATION_FIELDS F",
        "LEFT JOIN RDB$FIELDS FS ON FS.RDB$FIELD_NAME=F.RDB$FIELD_SOURCE",
        "LEFT JOIN RDB$RELATION_CONSTRAINTS RC ON RC.RDB$RELATION_NAME=F.RDB$RELATION_NAME AND "
        "RC.RDB$CONSTRAINT_TYPE='PRIMARY KEY'",
        "LEFT JOIN RDB$INDICES I ON I.RDB$RELATION_NAME=F.RDB$RELATION_NAME AND "
        "I.RDB$INDEX_NAME=RC.RDB$INDEX_NAME",
        "LEFT JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME=I.RDB$INDEX_NAME AND "
        "S.RDB$FIELD_NAME=F.RDB$FIELD_NAME",
        "LEFT JOIN RDB$CHARACTER_SETS C ON C.RDB$CHARACTER_SET_ID=FS.RDB$CHARACTER_SET_ID",
        "LEFT JOIN RDB$COLLATIONS L ON L.RDB$CHARACTER_SET_ID=C.RDB$CHARACTER_SET_ID AND "
        "L.RDB$COLLATION_ID=F.RDB$COLLATION_ID",
        "WHERE F.RDB$RELATION_NAME='" + EscapedName + "'",
        "ORDER BY F.RDB$FIELD_POSITION"};
    return S.join(u'\n');
}

namespace
{

// Stored sources may span several lines and have their keywords in either case, so the patterns
// built with these options let a dot match line breaks and ignore case.
constexpr auto Options =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

QString Text(const TMReadOnlyQuery &Query, const QString &Field)
{
    return Query.FieldByName(Field)->AsString();
}

// For names and other short catalogue texts, which can come padded with blanks. Free text such as
// defaults, comments and sources is read with Text instead, so that nothing is cut from it here.
QString CatalogName(const TMReadOnlyQuery &Query, const QString &Field)
{
    return TrimCatalogName(Text(Query, Field));
}

bool IsNull(const TMReadOnlyQuery &Query, const QString &Field)
{
    return Query.FieldByName(Field)->IsNull();
}

int Integer(const TMReadOnlyQuery &Query, const QString &Field)
{
    return Query.FieldByName(Field)->AsInteger();
}

// The precision of a scaled integer whose catalogue row has none (old databases).
QString DefaultPrecision(int StoredType)
{
    // Scaled columns are stored as type 7, 8 or 16, so the last value, 18, is the one for type 16.
    return QString::number(StoredType == 7 ? 4 : StoredType == 8 ? 9 : 18);
}

// Gives the text inside one outer pair of parentheses, or an empty string when there is no such
// pair or nothing in it. The caller has to tell that empty result from a real one. "(A+B)" gives
// "A+B", and "A+B" gives "".
QString StripParentheses(const QString &Text)
{
    static const QRegularExpression outer(QStringLiteral("^\\((.+)\\)$"), Options);
    const QRegularExpressionMatch match = outer.match(Text);
    return match.hasMatch() ? match.captured(1) : QString();
}

void ReadField(const TMReadOnlyQuery &Query, TFirebirdFieldInfo &Field, TFirebirdTableInfo &Info)
{
    // The catalogue counts positions from 0, the loaded field from 1. The same holds for the
    // position in the primary key below.
    Field.Position = Integer(Query, QStringLiteral("RDB$FIELD_POSITION")) + 1;
    Field.FieldSource = CatalogName(Query, QStringLiteral("RDB$FIELD_SOURCE"));
    Field.Name = CatalogName(Query, QStringLiteral("RDB$FIELD_NAME"));
    // Keeps the name the column has in the database, apart from Name.
    Field.LoadedName = Field.Name;
    // The CASE gives CHAR of its longest text: the shorter ones come padded.
    Field.DataType = CatalogName(Query, QStringLiteral("FIELD_TYPE"));
    if (Field.DataType == u"BLOB")
        Field.SubType = Integer(Query, QStringLiteral("RDB$FIELD_SUB_TYPE"));
    // The first of these that is not null becomes the length, so their order decides: a
    // VARCHAR(30) takes 30 from its character length, and a NUMERIC without the first two takes
    // its precision.
    for (const char *column :
         {"RDB$CHARACTER_LENGTH", "RDB$SEGMENT_LENGTH", "RDB$FIELD_PRECISION"}) {
        if (!IsNull(Query, QString::fromLatin1(column))) {
            Field.Length = Text(Query, QString::fromLatin1(column));
            break;
        }
    }
    // A stored 0 means no length was given. It has to be cleared before the scaled test below,
    // which looks for an empty length: a type 8 column with scale -2 and precision 0 ends up with
    // length 9.
    if (Field.Length == u"0")
        Field.Length.clear();
    const bool scaled = Field.DataType == u"NUMERIC" || Field.DataType == u"DECIMAL";
    if (scaled && Field.Length.isEmpty())
        Field.Length = DefaultPrecision(Integer(Query, QStringLiteral("STORED_TYPE")));
    // The catalogue holds the scale as a negative number, so -2 becomes "2" decimals. A scale of 0
    // leaves Decimals unset.
    const int scale = std::abs(Integer(Query, QStringLiteral("RDB$FIELD_SCALE")));
    if (scale >= 1)
        Field.Decimals = QString::number(scale);
    if (!IsNull(Query, QStringLiteral("RDB$DEFAULT_SOURCE"))) {
        Field.DefaultValue.HasDefault = true;
        Field.DefaultValue.Value = Text(Query, QStringLiteral("RDB$DEFAULT_SOURCE"));
    }
    // The key's name, index and sorting belong to the table, so each key column writes the same
    // values into Info again. A table without a primary key leaves them at their cleared state.
    Field.PrimaryKey = !IsNull(Query, QStringLiteral("PRIKEY"));
    if (Field.PrimaryKey) {
        Info.PrimaryKeyName = CatalogName(Query, QStringLiteral("PRIKEYNAME"));
        Info.PrimaryKeyIndexName = CatalogName(Query, QStringLiteral("PRIKEYINDEX"));
        Info.PrimaryKeySorting = Integer(Query, QStringLiteral("PRIKEYINDEXTYPE")) == 1
                                     ? QStringLiteral("DESC")
                                     : QStringLiteral("ASC");
        Field.PrimaryKeyPosition = Integer(Query, QStringLiteral("PRIKEY_POS")) + 1;
    }
    Field.AllowNull = Integer(Query, QStringLiteral("RDB$NULL_FLAG")) != 1;
    // At this point this is just the number of dimensions, or empty for a column that is no array.
    // LoadArrayBounds later replaces it with the bounds themselves.
    Field.Dimensions = Text(Query, QStringLiteral("RDB$DIMENSIONS"));
    Field.Comment = TrimLeadingBlankLines(Text(Query, QStringLiteral("RDB$DESCRIPTION")));
    Field.CharacterSet = CatalogName(Query, QStringLiteral("RDB$CHARACTER_SET_NAME"));
    Field.Collation = CatalogName(Query, QStringLiteral("RDB$COLLATION_NAME"));
    Field.ComputedBy = Text(Query, QStringLiteral("RDB$COMPUTED_SOURCE"));
    // Must come after both the default and the computed source have been read, since it rewrites
    // the two in place.
    ReduceFirebirdFieldSources(Field);
}

// Replaces the dimension count in Field.Dimensions with the bounds, one lower:upper pair per
// dimension: rows (1,3) and (0,4) give "1:3,0:4". The bounds are stored under the column's field
// source, not under its own name. Query must be closed on entry, as it is opened again here.
void LoadArrayBounds(TMReadOnlyQuery &Query, TFirebirdFieldInfo &Field)
{
    Query.OpenSQL(QStringLiteral("SELECT RDB$LOWER_BOUND, RDB$UPPER_BOUND\n"
                                 "FROM RDB$FIELD_DIMENSIONS\n"
                                 "WHERE RDB$FIELD_NAME=") +
                  FirebirdLiteral(Field.FieldSource) + QStringLiteral("\nORDER BY RDB$DIMENSION"));
    Field.Dimensions.clear();
    for (; !Query.Eof(); Query.Next()) {
        if (!Field.Dimensions.isEmpty())
            Field.Dimensions += u',';
        Field.Dimensions += QString::number(Query.Fields()[0]->AsLargeInt()) + u':' +
                            QString::number(Query.Fields()[1]->AsLargeInt());
    }
    Query.Close();
}

// Collects the indexes that stand on their own. Those that back a primary key, foreign key or
// unique constraint are left out by the test for a null constraint type, because they are loaded
// with their constraint. E is the escaped table name.
void LoadIndexes(TMReadOnlyQuery &Query, const QString &E, TFirebirdTableInfo &Info)
{
    const QStringList S{
        "SELECT I.RDB$INDEX_NAME,I.RDB$UNIQUE_FLAG,",
        "CASE I.RDB$INDEX_TYPE",
        "  WHEN 1 THEN 'DESC'",
        "  ELSE 'ASC'",
        "END AS SORTING,",
        "I.RDB$EXPRESSION_SOURCE,",
        "I.RDB$INDEX_INACTIVE,",
        "S.RDB$FIELD_POSITION,S.RDB$FIELD_NAME",
        ",I.RDB$DESCRIPTION",
        "FROM RDB$INDICES I",
        "LEFT JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME=I.RDB$INDEX_NAME",
        "LEFT JOIN RDB$RELATION_CONSTRAINTS RC ON RC.RDB$RELATION_NAME=I.RDB$RELATION_NAME AND "
        "RC.RDB$INDEX_NAME=I.RDB$INDEX_NAME",
        "WHERE RC.RDB$CONSTRAINT_TYPE IS NULL AND I.RDB$RELATION_NAME='" + E + "'",
        "ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"};
    Query.OpenSQL(S.join(u'\n'));
    for (; !Query.Eof(); Query.Next()) {
        const QString indexName = CatalogName(Query, QStringLiteral("RDB$INDEX_NAME"));
        TFirebirdIndexFieldInfo column;
        column.Name = CatalogName(Query, QStringLiteral("RDB$FIELD_NAME"));
        // Rows are sorted by index and position, so the row with position 0 arrives first and
        // creates the index. Later rows only add their column to the index of that name. For an
        // index on A and B, the row (0,A) makes the entry and (1,B) extends it.
        if (Integer(Query, QStringLiteral("RDB$FIELD_POSITION")) != 0) {
            for (TFirebirdIndexInfo &index : Info.Indexes) {
                if (index.Name == indexName) {
                    index.Fields.append(column);
                    break;
                }
            }
            continue;
        }
        TFirebirdIndexInfo index;
        index.Name = indexName;
        index.LoadedName = indexName;
        index.Unique = Integer(Query, QStringLiteral("RDB$UNIQUE_FLAG")) == 1;
        index.Fields.append(column);
        const QString expression = Text(Query, QStringLiteral("RDB$EXPRESSION_SOURCE"));
        if (!expression.isEmpty())
            index.Expression = StripParentheses(expression);
        index.Sorting = CatalogName(Query, QStringLiteral("SORTING"));
        // The catalogue flags the inactive state, so anything but 1 counts as active.
        index.Active = Integer(Query, QStringLiteral("RDB$INDEX_INACTIVE")) != 1;
        index.Comment = TrimLeadingBlankLines(Text(Query, QStringLiteral("RDB$DESCRIPTION")));
        Info.Indexes.append(index);
    }
    Query.Close();
}

// Pairs each column of a foreign key with the one it refers to. RDB$FOREIGN_KEY of the key's own
// index names the index of the referenced key, and the segments of both are joined on equal
// position. A key (A,B) on (X,Y) gives the rows A-X and B-Y, so Fields and RefFields have the same
// length and order.
void LoadForeignKeys(TMReadOnlyQuery &Query, const QString &E, TFirebirdTableInfo &Info)
{
    const QStringList S{
        "SELECT RC.RDB$CONSTRAINT_NAME,",
        "I.RDB$RELATION_NAME,I.RDB$INDEX_NAME,",
        "CASE I.RDB$INDEX_TYPE",
        "  WHEN 1 THEN 'DESC'",
        "  ELSE 'ASC'",
        "END AS SORTING,",
        "S.RDB$FIELD_POSITION,S.RDB$FIELD_NAME,",
        "FI.RDB$RELATION_NAME AS FKTAB,FIS.RDB$FIELD_NAME AS FKFIELD,",
        "RCREF.RDB$MATCH_OPTION,",
        "RCREF.RDB$UPDATE_RULE,RCREF.RDB$DELETE_RULE",
        "FROM RDB$RELATION_CONSTRAINTS RC",
        "LEFT JOIN RDB$REF_CONSTRAINTS RCREF ON RCREF.RDB$CONSTRAINT_NAME=RC.RDB$CONSTRAINT_NAME",
        "LEFT JOIN RDB$INDICES I ON I.RDB$RELATION_NAME=RC.RDB$RELATION_NAME AND "
        "I.RDB$INDEX_NAME=RC.RDB$INDEX_NAME",
        "LEFT JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME=I.RDB$INDEX_NAME",
        "LEFT JOIN RDB$INDICES FI ON FI.RDB$INDEX_NAME=I.RDB$FOREIGN_KEY",
        "LEFT JOIN RDB$INDEX_SEGMENTS FIS ON FIS.RDB$INDEX_NAME=FI.RDB$INDEX_NAME AND "
        "FIS.RDB$FIELD_POSITION=S.RDB$FIELD_POSITION",
        "WHERE RC.RDB$CONSTRAINT_TYPE='FOREIGN KEY' AND RC.RDB$RELATION_NAME='" + E + "'",
        "ORDER BY S.RDB$INDEX_NAME,S.RDB$FIELD_POSITION"};
    Query.OpenSQL(S.join(u'\n'));
    for (; !Query.Eof(); Query.Next()) {
        // Position 0 starts a new key, and the rows after it belong to the last one, which holds
        // because the query sorts by index and position. The test for an empty list makes sure
        // that last() below has an element to return.
        if (Integer(Query, QStringLiteral("RDB$FIELD_POSITION")) == 0 ||
            Info.ForeignKeys.isEmpty()) {
            TFirebirdForeignKeyInfo key;
            key.Name = CatalogName(Query, QStringLiteral("RDB$CONSTRAINT_NAME"));
            key.LoadedName = key.Name;
            key.IndexName = CatalogName(Query, QStringLiteral("RDB$INDEX_NAME"));
            key.Sorting = CatalogName(Query, QStringLiteral("SORTING"));
            key.RefTable = CatalogName(Query, QStringLiteral("FKTAB"));
            key.OnDelete = CatalogName(Query, QStringLiteral("RDB$DELETE_RULE"));
            key.OnUpdate = CatalogName(Query, QStringLiteral("RDB$UPDATE_RULE"));
            Info.ForeignKeys.append(key);
        }
        Info.ForeignKeys.last().Fields << CatalogName(Query, QStringLiteral("RDB$FIELD_NAME"));
        Info.ForeignKeys.last().RefFields << CatalogName(Query, QStringLiteral("FKFIELD"));
    }
    Query.Close();
}

// Firebird implements a check constraint with system triggers, one for insert and one for update,
// which carry the same source. Trigger type 1, before insert, picks one of them, so a check
// appears once in the list.
void LoadChecks(TMReadOnlyQuery &Query, const QString &E, TFirebirdTableInfo &Info)
{
    const QStringList S{
        "SELECT RC.RDB$RELATION_NAME,RC.RDB$CONSTRAINT_NAME,",
        "T.RDB$TRIGGER_SOURCE",
        "FROM RDB$RELATION_CONSTRAINTS RC",
        "LEFT JOIN RDB$CHECK_CONSTRAINTS C ON C.RDB$CONSTRAINT_NAME=RC.RDB$CONSTRAINT_NAME",
        "LEFT JOIN RDB$TRIGGERS T ON T.RDB$RELATION_NAME=RC.RDB$RELATION_NAME AND "
        "T.RDB$TRIGGER_NAME=C.RDB$TRIGGER_NAME",
        "WHERE RC.RDB$CONSTRAINT_TYPE='CHECK' AND RC.RDB$RELATION_NAME='" + E + "'",
        "AND T.RDB$SYSTEM_FLAG <> 0 AND T.RDB$TRIGGER_TYPE=1",
        "ORDER BY RC.RDB$CONSTRAINT_NAME"};
    Query.OpenSQL(S.join(u'\n'));
    for (; !Query.Eof(); Query.Next()) {
        TFirebirdCheckInfo item;
        item.Name = CatalogName(Query, QStringLiteral("RDB$CONSTRAINT_NAME"));
        item.LoadedName = item.Name;
        // The source is kept whole next to the condition taken out of it, so the stored text stays
        // available beside the edited one.
        item.Source = Text(Query, QStringLiteral("RDB$TRIGGER_SOURCE"));
        item.Expression = FirebirdCheckCondition(item.Source);
        Info.Checks.append(item);
    }
    Query.Close();
}

void LoadUniques(TMReadOnlyQuery &Query, const QString &E, TFirebirdTableInfo &Info)
{
    const QStringList S{"SELECT RC.RDB$CONSTRAINT_NAME,RC.RDB$INDEX_NAME,",
                        "S.RDB$FIELD_POSITION,S.RDB$FIELD_NAME,",
                        "CASE I.RDB$INDEX_TYPE",
                        "  WHEN 1 THEN 'DESC'",
                        "  ELSE 'ASC'",
                        "END AS SORTING",
                        "FROM RDB$RELATION_CONSTRAINTS RC",
                        "LEFT JOIN RDB$INDICES I ON I.RDB$INDEX_NAME=RC.RDB$INDEX_NAME",
                        "LEFT JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME=I.RDB$INDEX_NAME",
                        "WHERE RC.RDB$CONSTRAINT_TYPE='UNIQUE' AND RC.RDB$RELATION_NAME='" + E +
                            "'",
                        "ORDER BY I.RDB$INDEX_NAME,S.RDB$FIELD_POSITION"};
    Query.OpenSQL(S.join(u'\n'));
    for (; !Query.Eof(); Query.Next()) {
        // Same grouping as for foreign keys: position 0 opens a constraint and later positions add
        // columns to it, so the sort by index name and position must stay.
        if (Integer(Query, QStringLiteral("RDB$FIELD_POSITION")) == 0 || Info.Uniques.isEmpty()) {
            TFirebirdUniqueInfo item;
            item.Name = CatalogName(Query, QStringLiteral("RDB$CONSTRAINT_NAME"));
            item.LoadedName = item.Name;
            item.IndexName = CatalogName(Query, QStringLiteral("RDB$INDEX_NAME"));
            item.Sorting = CatalogName(Query, QStringLiteral("SORTING"));
            Info.Uniques.append(item);
        }
        Info.Uniques.last().Fields << CatalogName(Query, QStringLiteral("RDB$FIELD_NAME"));
    }
    Query.Close();
}

// With Columns false the query returns grants on the whole table, where the field name is null;
// with true it returns the grants on single columns and their names. A privilege letter without a
// word here is passed on as it is. AddGrant needs the rows sorted by user.
QString PrivilegesSQL(const QString &E, bool Columns)
{
    // Only grants to users and roles: the owner's own rights come with the table, and grants
    // to procedures, triggers and views belong to those objects.
    const QStringList S{
        Columns ? "SELECT RDB$USER, RDB$FIELD_NAME," : "SELECT RDB$USER,",
        "CASE RDB$PRIVILEGE",
        "  WHEN 'S' THEN 'SELECT'",
        "  WHEN 'I' THEN 'INSERT'",
        "  WHEN 'U' THEN 'UPDATE'",
        "  WHEN 'D' THEN 'DELETE'",
        "  WHEN 'R' THEN 'REFERENCES'",
        "  ELSE RDB$PRIVILEGE",
        "END AS PRIVILEGE,",
        "RDB$GRANT_OPTION",
        "FROM RDB$USER_PRIVILEGES",
        QStringLiteral("WHERE RDB$FIELD_NAME IS %1 AND RDB$RELATION_NAME='")
                .arg(Columns ? "NOT NULL" : "NULL") +
            E + "'",
        "AND RDB$USER_TYPE IN (8,13) AND RDB$USER<>(SELECT RDB$OWNER_NAME FROM RDB$RELATIONS "
        "WHERE RDB$RELATION_NAME='" +
            E + "')",
        "ORDER BY RDB$USER"};
    return S.join(u'\n');
}

void AddGrant(TUsersPrivilegesInfo &Users, const TMReadOnlyQuery &Query)
{
    const QString user = CatalogName(Query, QStringLiteral("RDB$USER"));
    if (Users.isEmpty() || Users.last().Name != user)
        Users.append(TUserPrivilegesInfo{user, {}});
    TPrivilegeInfo privilege;
    privilege.Name = CatalogName(Query, QStringLiteral("PRIVILEGE"));
    privilege.Granted = true;
    privilege.WithGrantOption = Integer(Query, QStringLiteral("RDB$GRANT_OPTION")) == 1;
    Users.last().Privileges.append(privilege);
}

} // namespace

// Matches names the server gives to unnamed constraints, such as INTEG_12. A name like INTEG_A
// does not match, as digits must follow up to the end.
bool IsFirebirdServerConstraintName(const QString &Name)
{
    static const QRegularExpression made(QStringLiteral("^INTEG_[0-9]+$"));
    return made.match(Name).hasMatch();
}

bool IsFirebirdServerIndexName(const QString &Name)
{
    // Only the numbered forms: a user may name an index RDB$ something too.
    static const QRegularExpression made(QStringLiteral("^RDB\\$(PRIMARY|FOREIGN)?[0-9]+$"));
    return made.match(Name).hasMatch();
}

// Turns the stored default and computed sources into the values that are edited, changing Field in
// place. DEFAULT 'abc' becomes abc, DEFAULT 0 becomes 0, and the computed source (A+B) becomes
// A+B. A field with neither is left alone.
void ReduceFirebirdFieldSources(TFirebirdFieldInfo &Field)
{
    static const QRegularExpression quoted(QStringLiteral("^DEFAULT\\s+'(.*)'$"), Options);
    static const QRegularExpression plain(QStringLiteral("^DEFAULT\\s+([^']+)$"), Options);
    if (!Field.DefaultValue.HasDefault && Field.ComputedBy.isEmpty())
        return;
    QString &value = Field.DefaultValue.Value;
    // The source is kept as it was typed, blanks and line breaks around it included.
    value = value.trimmed();
    // The quoted form is tried first and the plain one after it, which accepts no quote at all. A
    // default that fits neither keeps its trimmed text, with the DEFAULT keyword still in it.
    QRegularExpressionMatch match = quoted.match(value);
    if (!match.hasMatch())
        match = plain.match(value);
    if (match.hasMatch())
        value = match.captured(1);
    value = UnescapeSQLString(value, DatabaseKind::Firebird, u'\'');
    if (!Field.ComputedBy.isEmpty()) {
        const QString inner = StripParentheses(Field.ComputedBy);
        // An empty result means there was no outer pair to remove, and the computed source then
        // stays as stored.
        if (!inner.isEmpty())
            Field.ComputedBy = inner;
    }
}

// Info is cleared even when there is no connection. A table that is not found gives true with an
// empty Name, so callers must look at Name to tell. After an error, which has been shown, Info may
// hold the parts read before it.
bool LoadFirebirdTableInfo(TMConnection *Connection, const QString &Name, TFirebirdTableInfo &Info)
{
    ClearFirebirdTableInfo(Info);
    if (!Connection)
        return false;
    // Escaped once here for all the queries below, which put it between quotes themselves. Passing
    // Name to them instead would break on a name with a quote in it.
    const QString E = EscapeSQLString(Name, DatabaseKind::Firebird, u'\'');
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(QStringLiteral("SELECT RDB$RELATION_NAME,RDB$EXTERNAL_FILE\n"
                                     ",RDB$DESCRIPTION\n"
                                     "FROM RDB$RELATIONS\n"
                                     "WHERE RDB$RELATION_NAME='") +
                      E + u'\'');
        if (!query.Eof()) {
            Info.Name = CatalogName(query, QStringLiteral("RDB$RELATION_NAME"));
            Info.ExternalFile = Text(query, QStringLiteral("RDB$EXTERNAL_FILE"));
            Info.Comment = TrimLeadingBlankLines(Text(query, QStringLiteral("RDB$DESCRIPTION")));
        }
        query.Close();

        query.OpenSQL(FirebirdTableFieldsSQL(E));
        for (; !query.Eof(); query.Next()) {
            TFirebirdFieldInfo field;
            ReadField(query, field, Info);
            Info.Fields.append(field);
        }
        query.Close();
        // Runs in a loop of its own because LoadArrayBounds opens the same query object again,
        // which would end the reading of columns if done inside the loop above.
        for (TFirebirdFieldInfo &field : Info.Fields) {
            if (!field.Dimensions.isEmpty())
                LoadArrayBounds(query, field);
        }

        LoadIndexes(query, E, Info);
        LoadForeignKeys(query, E, Info);
        LoadChecks(query, E, Info);
        LoadUniques(query, E, Info);

        // Grants on the whole table go to the table's own list. The second pass hands each column
        // grant to the field of that name.
        query.OpenSQL(PrivilegesSQL(E, false));
        for (; !query.Eof(); query.Next())
            AddGrant(Info.Privileges, query);
        query.Close();
        query.OpenSQL(PrivilegesSQL(E, true));
        for (; !query.Eof(); query.Next()) {
            const QString column = CatalogName(query, QStringLiteral("RDB$FIELD_NAME"));
            for (TFirebirdFieldInfo &field : Info.Fields) {
                // Each field has its own list of grantees. Rows sorted by user stay sorted when
                // they are spread over the fields, so AddGrant's comparison with the last entry
                // works here too.
                if (field.Name == column) {
                    AddGrant(field.Privileges, query);
                    break;
                }
            }
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}
