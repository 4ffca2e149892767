/*
 * Writes the Oracle script that creates a table or turns a loaded definition into an edited one,
 * as a list of text lines. An Old with an empty TableName selects the creation path; otherwise the
 * two definitions are compared part by part and statements are written for what differs. Edited
 * entries pair with loaded ones through LoadedName, so that a rename is told from a drop and an
 * add. The table and its columns come first, then indexes, foreign keys, checks and uniques, with
 * grants at the end. Nothing is run here, and an incomplete index or foreign key raises an
 * exception instead of returning a script.
 */
#include "dbms/oracle/oracletablesql.h"

#include "core/sqltext.h"
#include "dbms/oracle/oraclegrants.h"
#include "dbms/oracle/oracletypes.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegessql.h"

#include <QRegularExpression>

#include <algorithm>

namespace
{

constexpr TDatabaseKind Ora = DatabaseKind::Oracle;

QString Q(const QString &Name)
{
    return QuoteName(Name, Ora);
}

QString QQ(const QString &Schema, const QString &Name)
{
    return QuoteQualifiedName({Schema, Name}, Ora);
}

QString Literal(const QString &Text)
{
    return u'\'' + EscapeSQLString(Text, Ora, u'\'') + u'\'';
}

QString QuotedList(const TStrArray &Names)
{
    QStringList quoted;
    for (const QString &name : Names)
        quoted << Q(name);
    return quoted.join(u',');
}

// The loaded entry that Edited pairs with: the one named as Edited was loaded.
template <class T, class Name>
const T *Partner(const QList<T> &Loaded, const QString &LoadedName, Name NameOf)
{
    if (LoadedName.isEmpty())
        return nullptr;
    // The result points into Loaded, so that list must outlive it and stay unmodified. Names are
    // compared exactly, case included, and the first match wins.
    for (const T &entry : Loaded)
        if (NameOf(entry) == LoadedName)
            return &entry;
    return nullptr;
}

// Whether no edited entry still refers to the loaded entry named Name.
template <class T> bool IsDropped(const QList<T> &Edited, const QString &Name)
{
    // A renamed entry still carries its LoadedName and so counts as kept: loaded A with an edited
    // entry now called B but loaded as A gives false.
    for (const T &entry : Edited)
        if (entry.LoadedName == Name)
            return false;
    return true;
}

// The edited sizes pass through OracleCheckedSize, as they do when the type is written, so the
// comparison uses the value that would reach the DDL. A length or scale that is not a number
// raises here, before any MODIFY is written.
bool TypeChanged(const TOracleFieldInfo &New, const TOracleFieldInfo &Old)
{
    return New.IsObjectType != Old.IsObjectType || New.TypeSchema != Old.TypeSchema ||
           New.TypeName != Old.TypeName ||
           OracleCheckedSize(New.Length, New.FieldName, false) != Old.Length ||
           OracleCheckedSize(New.Scale, New.FieldName, true) != Old.Scale ||
           New.CharUnit != Old.CharUnit;
}

// The same default text can produce a different clause, so the generated clauses are compared too.
// With an automatic kind, 5 on a VARCHAR2 column is written DEFAULT '5'; after a change to NUMBER
// it is DEFAULT 5, and the default counts as changed although its text is equal.
bool DefaultChanged(const TOracleFieldInfo &New, const TOracleFieldInfo &Old)
{
    return New.DefaultValue.HasDefault != Old.DefaultValue.HasDefault ||
           New.DefaultValue.Value != Old.DefaultValue.Value ||
           OracleFieldDefaultClause(New, false) != OracleFieldDefaultClause(Old, false);
}

// The key columns of Old under the names the edited columns give them, so that renaming a key
// column is not taken for a new key.
QString RenamedKeyColumns(const TOracleFieldsInfo &Old, const TOracleFieldsInfo &New)
{
    // The copy keeps the loaded key flags and positions and takes over only the names. A key ID,NO
    // whose ID was renamed to CODE gives CODE,NO, which equals the new key, so AlterTable leaves
    // the constraint alone.
    TOracleFieldsInfo renamed = Old;
    for (TOracleFieldInfo &field : renamed)
        for (const TOracleFieldInfo &edited : New)
            if (!edited.LoadedName.isEmpty() && edited.LoadedName == field.FieldName) {
                field.FieldName = edited.FieldName;
                // Each column may be renamed once only. If A and B swap names, going on after A
                // became B would find the entry loaded as B and turn the name back into A.
                break;
            }
    return OraclePrimaryKeyColumns(renamed);
}

QString ParallelClause(const TOracleIndexInfo &Index)
{
    return Index.Parallel && !Index.ParallelDegree.isEmpty()
               ? QStringLiteral(" PARALLEL ") + Index.ParallelDegree
               : QString();
}

// A difference in these properties means drop and create, as ALTER INDEX cannot change them.
// Columns are compared by position, so A,B against B,A is a new shape. The size test comes first
// because the loop reads both lists with the same i.
bool IndexShapeChanged(const TOracleIndexInfo &New, const TOracleIndexInfo &Old)
{
    if (New.IndexKind != Old.IndexKind || New.Columns.size() != Old.Columns.size())
        return true;
    for (qsizetype i = 0; i < New.Columns.size(); ++i)
        if (New.Columns.at(i).ColumnName != Old.Columns.at(i).ColumnName ||
            New.Columns.at(i).SortOrder != Old.Columns.at(i).SortOrder)
            return true;
    return false;
}

// The catalogue's "NO ACTION" is the rule of a key written without one.
QString DeleteRule(const QString &Rule)
{
    return Rule == QLatin1String("NO ACTION") ? QString() : Rule;
}

// An empty rule and NO ACTION count as equal, which avoids a needless drop and add. Name and state
// are not compared, as ConstraintPass changes those in place. Column order matters, since each
// column pairs with the referenced column at the same position.
bool ForeignKeyChanged(const TOracleForeignKeyInfo &New, const TOracleForeignKeyInfo &Old)
{
    return New.RefSchema != Old.RefSchema || New.RefTable != Old.RefTable ||
           DeleteRule(New.OnDelete) != DeleteRule(Old.OnDelete) || New.Columns != Old.Columns ||
           New.RefColumns != Old.RefColumns;
}

QString CheckDefinition(const TOracleCheckInfo &Check)
{
    return QStringLiteral("ADD") +
           (Check.ConstraintName.isEmpty() ? QString() : " CONSTRAINT " + Q(Check.ConstraintName)) +
           " CHECK(" + Check.Condition + u')' +
           (Check.Enabled ? QString() : QStringLiteral(" DISABLE")) + u';';
}

// The constraint passes shared by foreign keys, checks and uniques: drops of removed entries,
// then each edited entry dropped and added again when Changed, else renamed and switched on or
// off as edited. Add gives the statement after P for a (re)created entry.
template <class T, class ChangedFn, class AddFn>
void ConstraintPass(QStringList &Script, const QString &P, const QList<T> &New, const QList<T> &Old,
                    bool Create, ChangedFn Changed, AddFn Add)
{
    // Partner searches the loaded entries by ConstraintName while the drop loop below uses their
    // LoadedName, so entries of Old must carry the same name in both.
    const auto nameOf = [](const T &Entry) { return Entry.ConstraintName; };
    if (!Create)
        for (const T &loaded : Old)
            if (IsDropped(New, loaded.LoadedName))
                Script << P + "DROP CONSTRAINT " + Q(loaded.LoadedName) + u';';
    for (const T &edited : New) {
        // On creation the partner is null for each entry, which sends it to Add even if it still
        // carries a LoadedName.
        const T *partner = Create ? nullptr : Partner(Old, edited.LoadedName, nameOf);
        if (partner && Changed(edited, *partner)) {
            Script << P + "DROP CONSTRAINT " + Q(edited.LoadedName) + u';';
            // Clearing the partner leads on to the add branch. The new definition already holds
            // the edited name and state, so no rename or enable step may follow.
            partner = nullptr;
        }
        if (!partner) {
            const QString statement = Add(edited);
            if (!statement.isEmpty())
                Script << P + statement;
            continue;
        }
        // A name cleared in the grid keeps the constraint's own.
        QString name = edited.ConstraintName.isEmpty() ? edited.LoadedName : edited.ConstraintName;
        if (name != edited.LoadedName)
            Script << P + "RENAME CONSTRAINT " + Q(edited.LoadedName) + " TO " + Q(name) + u';';
        // Comes after the rename and therefore uses the new name: renaming C1 to C2 and disabling
        // it gives RENAME CONSTRAINT C1 TO C2, then MODIFY CONSTRAINT C2 DISABLE.
        if (edited.Enabled != partner->Enabled)
            Script << P + "MODIFY CONSTRAINT " + Q(name) +
                          (edited.Enabled ? QStringLiteral(" ENABLE")
                                          : QStringLiteral(" DISABLE")) +
                          u';';
    }
}

void IndexPass(QStringList &Script, const TOracleTableInfo &New, const TOracleTableInfo &Old,
               bool Create)
{
    if (!Create)
        for (const TOracleIndexInfo &loaded : Old.Indexes)
            if (IsDropped(New.Indexes, loaded.LoadedName))
                Script << "DROP INDEX " + QQ(Old.SchemaName, loaded.LoadedName) + u';';
    const auto nameOf = [](const TOracleIndexInfo &Index) { return Index.IndexName; };
    for (const TOracleIndexInfo &edited : New.Indexes) {
        // An entry without a name is passed over. If it was loaded under a name, IsDropped still
        // finds its LoadedName, so the index stays in the database as it is.
        if (edited.IndexName.isEmpty())
            continue;
        const TOracleIndexInfo *partner =
            Create ? nullptr : Partner(Old.Indexes, edited.LoadedName, nameOf);
        if (partner && IndexShapeChanged(edited, *partner)) {
            Script << "DROP INDEX " + QQ(New.SchemaName, edited.LoadedName) + u';';
            partner = nullptr;
        }
        if (!partner) {
            const QString definition = OracleIndexDefinition(edited, New.SchemaName, New.TableName);
            // Leaving a named index out would lose it without a word.
            if (definition.isEmpty())
                throw Exception(UIStrings::OraIndexWithoutColumns(edited.IndexName));
            Script << "CREATE " + definition + ParallelClause(edited) + u';';
            continue;
        }
        const QString name = QQ(New.SchemaName, edited.IndexName);
        if (edited.IndexName != edited.LoadedName)
            Script << "ALTER INDEX " + QQ(New.SchemaName, edited.LoadedName) + " RENAME TO " +
                          Q(edited.IndexName) + u';';
        if (!edited.Tablespace.isEmpty() && edited.Tablespace != partner->Tablespace)
            Script << "ALTER INDEX " + name + " REBUILD TABLESPACE " + Q(edited.Tablespace) + u';';
        // A degree counts only while Parallel is set, which folds switching off and changing the
        // number into one comparison. Loaded 4 with Parallel now cleared compares an empty text
        // with 4 and gives NOPARALLEL; 4 against 8 gives PARALLEL 8.
        const QString degree = edited.Parallel ? edited.ParallelDegree : QString();
        const QString loadedDegree = partner->Parallel ? partner->ParallelDegree : QString();
        if (degree != loadedDegree)
            Script << "ALTER INDEX " + name +
                          (degree.isEmpty() ? QStringLiteral(" NOPARALLEL")
                                            : QStringLiteral(" PARALLEL ") + degree) +
                          u';';
    }
}

QStringList ColumnGrants(const TOracleTableInfo &Table, const QString &Column,
                         const TUsersPrivilegesInfo &New, const TUsersPrivilegesInfo &Old)
{
    const QString grant = QStringLiteral("GRANT %privs ON %objname TO %user");
    return GeneratePrivilegesSQL(Table.SchemaName, Table.TableName, Column, New, Old, grant,
                                 grant + QStringLiteral(" WITH GRANT OPTION"),
                                 QStringLiteral("REVOKE %privs ON %objname FROM %user"), Ora,
                                 QStringLiteral(";"));
}

// Closes a statement that was built over several lines. Trailing blanks go first, so a last line
// "PARALLEL " with an empty degree becomes "PARALLEL;". A line that already ends in a semicolon
// gets no second one, and an empty script stays empty, so the call has no effect when nothing was
// added.
void EndLastLine(QStringList &Script)
{
    if (Script.isEmpty())
        return;
    QString &last = Script.last();
    while (!last.isEmpty() && last.back().isSpace())
        last.chop(1);
    if (!last.endsWith(u';'))
        last += u';';
}

// An empty comment is written as '', which is how Oracle removes one; AlterTable relies on this
// when a comment was cleared.
QString CommentOnColumn(const QString &T, const TOracleFieldInfo &Field)
{
    return "COMMENT ON COLUMN " + T + u'.' + Q(Field.FieldName) + " IS " + Literal(Field.Comment) +
           u';';
}

QString CommentOnTable(const QString &T, const QString &Comment)
{
    return "COMMENT ON TABLE " + T + " IS " + Literal(Comment) + u';';
}

// The statement grows in a local list and reaches Script only when complete, so a table without a
// named column leaves Script untouched. GenerateOracleTableSQL takes that empty script as the sign
// to stop.
void CreateTable(QStringList &Script, const TOracleTableInfo &New, const QString &T)
{
    QStringList lines;
    lines << QStringLiteral("CREATE ") +
                 (New.Temporary ? QStringLiteral("GLOBAL TEMPORARY ") : QString()) + "TABLE " + T +
                 u'(';
    bool anyColumn = false;
    for (const TOracleFieldInfo &field : New.Fields) {
        const QString definition = OracleColumnDefinition(field, true, false);
        if (definition.isEmpty())
            continue;
        lines << definition + u',';
        anyColumn = true;
    }
    if (!anyColumn)
        return;
    const QString key = OraclePrimaryKeyColumns(New.Fields);
    if (!key.isEmpty())
        lines << (New.PrimaryKeyName.isEmpty() ? QString()
                                               : "CONSTRAINT " + Q(New.PrimaryKeyName) + u' ') +
                     "PRIMARY KEY(" + key + "),";
    // Takes off the comma of the last column or, with a primary key, of the key line. The
    // anyColumn test above makes sure that this is not the opening line with its bracket.
    lines.last().chop(1);
    lines << QStringLiteral(")");
    if (!New.Tablespace.isEmpty())
        lines << "TABLESPACE " + Q(New.Tablespace);
    QStringList options;
    if (!New.Temporary)
        options << New.Logging << New.Compress;
    options << New.Cache;
    if (New.RowMovement)
        options << QStringLiteral("ENABLE ROW MOVEMENT");
    if (New.Parallel)
        options << "PARALLEL " + New.ParallelDegree;
    options.removeAll(QString());
    if (!options.isEmpty())
        lines << options.join(u' ');
    EndLastLine(lines);
    Script << lines;
    for (const TOracleFieldInfo &field : New.Fields)
        if (!field.Comment.isEmpty() && !field.FieldName.isEmpty())
            Script << CommentOnColumn(T, field);
    if (!New.Comment.isEmpty())
        Script << CommentOnTable(T, New.Comment);
}

// Writes only the differences between New and Old. Column renames lead, so that the MODIFY, key
// and comment statements after them can use the edited names.
void AlterTable(QStringList &Script, const TOracleTableInfo &New, const TOracleTableInfo &Old,
                const QString &T)
{
    const QString P = "ALTER TABLE " + T + u' ';
    const auto nameOf = [](const TOracleFieldInfo &Field) { return Field.FieldName; };

    for (const TOracleFieldInfo &field : New.Fields)
        if (!field.LoadedName.isEmpty() && field.LoadedName != field.FieldName &&
            Partner(Old.Fields, field.LoadedName, nameOf))
            Script << P + "RENAME COLUMN " + Q(field.LoadedName) + " TO " + Q(field.FieldName) +
                          u';';
    for (const TOracleFieldInfo &loaded : Old.Fields)
        if (IsDropped(New.Fields, loaded.FieldName))
            Script << P + "DROP (" + Q(loaded.FieldName) + ");";

    // Additions and changes are gathered under one ALTER TABLE. A new column B and an existing A
    // made mandatory give, apart from quoting, the lines "ALTER TABLE S.T", "ADD (B NUMBER NULL)"
    // and "MODIFY (A NOT NULL);".
    QStringList columns;
    for (const TOracleFieldInfo &field : New.Fields) {
        const TOracleFieldInfo *partner = Partner(Old.Fields, field.LoadedName, nameOf);
        if (!partner) {
            const QString definition = OracleColumnDefinition(field, true, false);
            if (!definition.isEmpty())
                columns << "ADD (" + definition + u')';
            continue;
        }
        const bool typeChanged = TypeChanged(field, *partner);
        const bool nullChanged = field.Nullable != partner->Nullable;
        // A MODIFY without a default clause keeps the old default, so a removed one has to be
        // written as DEFAULT NULL. The call below asks for that only when the loaded column had a
        // default and the edited one has none.
        const bool defaultChanged = DefaultChanged(field, *partner);
        if (!typeChanged && !nullChanged && !defaultChanged)
            continue;
        // Only what changed: restating NULL, NOT NULL or an unchanged LOB type is refused.
        columns << "MODIFY (" +
                       OracleColumnDefinition(field, nullChanged,
                                              partner->DefaultValue.HasDefault &&
                                                  !field.DefaultValue.HasDefault,
                                              typeChanged) +
                       u')';
    }
    if (!columns.isEmpty())
        Script << P << columns;
    EndLastLine(Script);

    const QString newKey = OraclePrimaryKeyColumns(New.Fields);
    const QString oldKey = OraclePrimaryKeyColumns(Old.Fields);
    // The loaded key is compared under the edited column names, so a pure column rename keeps it.
    // A change of the key's own name does replace it: the key is dropped and added again, not
    // renamed.
    if (New.PrimaryKeyName != Old.PrimaryKeyName ||
        newKey != RenamedKeyColumns(Old.Fields, New.Fields)) {
        if (!oldKey.isEmpty())
            Script << P + "DROP PRIMARY KEY;";
        if (!newKey.isEmpty())
            Script << P +
                          (New.PrimaryKeyName.isEmpty()
                               ? QStringLiteral("ADD PRIMARY KEY (")
                               : "ADD CONSTRAINT " + Q(New.PrimaryKeyName) + " PRIMARY KEY (") +
                          newKey + ");";
    }
    // An empty setting in New leaves the table as it is and does not reset it; the same holds for
    // logging, compression and cache below.
    if (!New.Tablespace.isEmpty() && New.Tablespace != Old.Tablespace)
        Script << P + "MOVE TABLESPACE " + Q(New.Tablespace) + u';';
    if (!New.Temporary) {
        if (!New.Logging.isEmpty() && New.Logging != Old.Logging)
            Script << P + New.Logging + u';';
        if (!New.Compress.isEmpty() && New.Compress != Old.Compress)
            Script << P + New.Compress + u';';
    }
    if (!New.Cache.isEmpty() && New.Cache != Old.Cache)
        Script << P + New.Cache + u';';
    // Unlike an index in this script, a table may be parallel without a degree: the bare PARALLEL
    // leaves the number to Oracle. Testing Old.Parallel catches switching on with an unchanged
    // degree.
    if (New.Parallel) {
        if (New.ParallelDegree != Old.ParallelDegree || !Old.Parallel)
            Script << P + "PARALLEL " + New.ParallelDegree + u';';
    } else if (Old.Parallel) {
        Script << P + "NOPARALLEL;";
    }
    if (New.RowMovement != Old.RowMovement)
        Script << P + (New.RowMovement ? QStringLiteral("ENABLE ROW MOVEMENT;")
                                       : QStringLiteral("DISABLE ROW MOVEMENT;"));
    for (const TOracleFieldInfo &field : New.Fields) {
        if (field.FieldName.isEmpty())
            continue;
        const TOracleFieldInfo *partner = Partner(Old.Fields, field.LoadedName, nameOf);
        if (partner ? field.Comment != partner->Comment : !field.Comment.isEmpty())
            Script << CommentOnColumn(T, field);
    }
    if (New.Comment != Old.Comment)
        Script << CommentOnTable(T, New.Comment);
}

} // namespace

QString OracleFieldTypeText(const TOracleFieldInfo &Field)
{
    if (Field.IsObjectType)
        return Field.TypeName.isEmpty() ? QString() : QQ(Field.TypeSchema, Field.TypeName);
    return OracleBuiltInTypeText(
        Field.TypeName, OracleCheckedSize(Field.Length, Field.FieldName, false),
        OracleCheckedSize(Field.Scale, Field.FieldName, true), Field.CharUnit);
}

// Decides between a quoted literal and bare SQL. An explicit DefaultKind is followed, while Auto
// judges by column type and text: ABC on a VARCHAR2 becomes 'ABC', SYSDATE on a DATE stays bare,
// and 5 on a NUMBER stays 5.
QString OracleFieldDefaultClause(const TOracleFieldInfo &Field, bool NullWhenNone)
{
    if (!Field.DefaultValue.HasDefault)
        return NullWhenNone ? QStringLiteral("DEFAULT NULL") : QString();
    const QString &text = Field.DefaultValue.Value;
    bool expression = Field.DefaultKind == TOracleDefaultKind::Expression;
    if (Field.DefaultKind == TOracleDefaultKind::Auto) {
        // A call has parentheses; a bare word on a column that holds no text (SYSDATE on a
        // DATE) is a keyword or a function too.
        static const QRegularExpression word(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
        // The closing bracket has to come after the last opening one. F(1) has them at 3 and 1 and
        // counts as a call even on a text column; a lone opening bracket does not.
        const qsizetype open = text.lastIndexOf(u'(');
        expression = IsOracleNumericType(Field.TypeName) ||
                     (open >= 0 && text.indexOf(u')', open) > open) ||
                     (!Field.IsObjectType && !IsOracleCharacterType(Field.TypeName) &&
                      word.match(text).hasMatch());
    }
    if (!expression)
        return "DEFAULT " + Literal(text);
    // An expression without text would leave DEFAULT with no operand, so the clause is dropped; an
    // empty literal above still gives DEFAULT ''.
    return text.isEmpty() ? QString() : "DEFAULT " + text;
}

QString OracleColumnDefinition(const TOracleFieldInfo &Field, bool WithNullability,
                               bool NullWhenNoDefault, bool WithType)
{
    if (Field.FieldName.isEmpty())
        return QString();
    QString definition = Q(Field.FieldName);
    if (WithType)
        definition += u' ' + OracleFieldTypeText(Field);
    const QString defaultClause = OracleFieldDefaultClause(Field, NullWhenNoDefault);
    if (!defaultClause.isEmpty())
        definition += u' ' + defaultClause;
    if (WithNullability)
        definition += Field.Nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    return definition;
}

QString OraclePrimaryKeyColumns(const TOracleFieldsInfo &Fields)
{
    // Holds pointers into Fields, so sorting moves no column records. The sort is stable and keeps
    // table order for equal positions. Position 2 for A and 1 for B gives B,A.
    QList<const TOracleFieldInfo *> keys;
    for (const TOracleFieldInfo &field : Fields)
        if (field.IsPrimaryKey)
            keys << &field;
    std::stable_sort(keys.begin(), keys.end(),
                     [](const TOracleFieldInfo *A, const TOracleFieldInfo *B) {
                         return A->PrimaryKeyPosition < B->PrimaryKeyPosition;
                     });
    QStringList names;
    for (const TOracleFieldInfo *field : keys)
        names << Q(field->FieldName);
    return names.join(u',');
}

// Starts at the index kind, without CREATE and without a parallel clause; IndexPass adds both. The
// index goes into the table's schema, as in UNIQUE INDEX S.I ON S.T (A,B DESC).
QString OracleIndexDefinition(const TOracleIndexInfo &Index, const QString &SchemaName,
                              const QString &TableName)
{
    if (Index.IndexName.isEmpty() || Index.Columns.isEmpty())
        return QString();
    QStringList columns;
    for (const TOracleIndexFieldInfo &column : Index.Columns)
        columns << Q(column.ColumnName) +
                       (column.SortOrder.isEmpty() ? QString() : u' ' + column.SortOrder);
    return (Index.IndexKind.isEmpty() ? QString() : Index.IndexKind + u' ') + "INDEX " +
           QQ(SchemaName, Index.IndexName) + " ON " + QQ(SchemaName, TableName) + " (" +
           columns.join(u',') + u')' +
           (Index.Tablespace.isEmpty() ? QString() : " TABLESPACE " + Q(Index.Tablespace));
}

// The text leaves ADD to the caller. NO ACTION is left out because Oracle's ON DELETE clause does
// not accept it; it is what a key without the clause does.
QString OracleForeignKeyDefinition(const TOracleForeignKeyInfo &Key)
{
    if (Key.Columns.isEmpty() || Key.RefTable.isEmpty() || Key.RefColumns.isEmpty())
        return QString();
    return (Key.ConstraintName.isEmpty() ? QString()
                                         : "CONSTRAINT " + Q(Key.ConstraintName) + u' ') +
           "FOREIGN KEY(" + QuotedList(Key.Columns) + ") REFERENCES " +
           (Key.RefSchema.isEmpty() ? Q(Key.RefTable) : QQ(Key.RefSchema, Key.RefTable)) + u'(' +
           QuotedList(Key.RefColumns) + u')' +
           (Key.OnDelete.isEmpty() || Key.OnDelete == QLatin1String("NO ACTION")
                ? QString()
                : " ON DELETE " + Key.OnDelete) +
           (Key.Enabled ? QString() : QStringLiteral(" DISABLE"));
}

QString OracleUniqueDefinition(const TOracleUniqueInfo &Unique)
{
    return (Unique.ConstraintName.isEmpty()
                ? QStringLiteral("UNIQUE(")
                : "CONSTRAINT " + Q(Unique.ConstraintName) + " UNIQUE(") +
           QuotedList(Unique.Columns) + u')' +
           (Unique.Enabled ? QString() : QStringLiteral(" DISABLE"));
}

QStringList GenerateOracleTableSQL(const TOracleTableInfo &New, const TOracleTableInfo &Old)
{
    QStringList script;
    // No statement here renames the table or moves it to another schema, so an ALTER script needs
    // the table to exist already under New's schema and name.
    const QString T = QQ(New.SchemaName, New.TableName);
    const QString P = "ALTER TABLE " + T + u' ';
    const bool create = Old.TableName.isEmpty();
    if (create) {
        CreateTable(script, New, T);
        if (script.isEmpty())
            return script;
    } else {
        AlterTable(script, New, Old, T);
    }

    IndexPass(script, New, Old, create);
    ConstraintPass(
        script, P, New.ForeignKeys, Old.ForeignKeys, create, ForeignKeyChanged,
        [](const TOracleForeignKeyInfo &Key) {
            const QString definition = OracleForeignKeyDefinition(Key);
            // Leaving the key out would lose it without a word.
            if (definition.isEmpty())
                throw Exception(UIStrings::OraIncompleteForeignKey(
                    Key.ConstraintName.isEmpty() ? Key.Columns.join(u',') : Key.ConstraintName));
            return "ADD " + definition + u';';
        });
    // Only a new condition forces a drop and an add. A changed name or state goes through the
    // rename and enable steps of ConstraintPass, as for uniques below.
    ConstraintPass(
        script, P, New.Checks, Old.Checks, create,
        [](const TOracleCheckInfo &A, const TOracleCheckInfo &B) {
            return A.Condition != B.Condition;
        },
        CheckDefinition);
    ConstraintPass(
        script, P, New.Uniques, Old.Uniques, create,
        [](const TOracleUniqueInfo &A, const TOracleUniqueInfo &B) {
            return A.Columns != B.Columns;
        },
        [](const TOracleUniqueInfo &Unique) {
            return "ADD " + OracleUniqueDefinition(Unique) + u';';
        });

    // Grants come last, when the table and the columns they name exist. On creation the loaded
    // side is an empty set.
    AppendOracleGrants(script, ColumnGrants(New, QString(), New.Privileges,
                                            create ? TUsersPrivilegesInfo() : Old.Privileges));
    for (const TOracleFieldInfo &field : New.Fields) {
        if (field.FieldName.isEmpty())
            continue;
        TUsersPrivilegesInfo loaded;
        if (!create)
            for (const TOracleFieldInfo &old : Old.Fields)
                if (old.FieldName == field.FieldName) {
                    loaded = old.Privileges;
                    break;
                }
        script << ColumnGrants(New, field.FieldName, field.Privileges, loaded);
    }
    return script;
}

// Works on a copy, so the caller's definition stays whole. Flags combine bit by bit: 1 | 2 = 3
// leaves out both indexes and foreign keys.
QStringList GenerateOracleTableCreateSQL(const TOracleTableInfo &Info, int Flags)
{
    TOracleTableInfo copy = Info;
    if (Flags & OracleTableCreateFlags::NoIndexes)
        copy.Indexes.clear();
    if (Flags & OracleTableCreateFlags::NoForeignKeys)
        copy.ForeignKeys.clear();
    if (Flags & OracleTableCreateFlags::NoChecks)
        copy.Checks.clear();
    if (Flags & OracleTableCreateFlags::NoUniques)
        copy.Uniques.clear();
    if (Flags & OracleTableCreateFlags::NoPrivileges)
        copy.Privileges.clear();
    TOracleTableInfo none;
    ClearOracleTableInfo(none);
    return GenerateOracleTableSQL(copy, none);
}
