/*
 * Turns a table definition, or the difference between two, into the lines of an SQL script.
 * TGenerator walks the columns, constraints, indexes, rules and grants of the edited table, finds
 * the loaded form of a part through its OldName and appends what is needed to one list. The public
 * clause functions are shared with it, and several return an empty string for an incomplete part,
 * which it takes as the sign to skip that part. The create, keys and parts entry points only
 * prepare the two definitions and run the same generator. An invalid size, action, event or fill
 * factor raises, so no partial script is returned.
 */
#include "dbms/postgresql/postgresqltablesql.h"

#include "core/helpers.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqltypes.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegessql.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>

namespace
{

constexpr TDatabaseKind PG = DatabaseKind::PostgreSQL;

QString Quote(const QString &Name)
{
    return QuoteName(Name, PG);
}

QString Qualified(const QString &Schema, const QString &Name)
{
    return QuoteQualifiedName({Schema, Name}, PG);
}

QString QuotedList(const TStrArray &Names)
{
    QStringList quoted;
    for (const QString &name : Names)
        quoted << Quote(name);
    return quoted.join(u',');
}

QString Literal(const QString &Text)
{
    return u'\'' + EscapeSQLString(Text, PG) + u'\'';
}

bool IsWholeNumber(const QString &Text)
{
    // Signs, decimal points and inner blanks fail, and so does an empty text. Callers trim first,
    // because $ would also match before a final line break.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(Text).hasMatch();
}

// Checks a size of the type: empty or digits; raises otherwise.
QString CheckedSize(const QString &Text, const QString &Field, bool IsScale)
{
    // " 10 " comes back as "10" and a blank text as "", meaning no size; "10,2" raises. The
    // message shows the text as the user typed it, not the trimmed one.
    const QString value = Text.trimmed();
    if (!value.isEmpty() && !IsWholeNumber(value))
        throw Exception(IsScale ? UIStrings::PgInvalidFieldDecimals(Field, Text)
                                : UIStrings::PgInvalidFieldLength(Field, Text));
    return value;
}

QString CheckedAction(const QString &Action, const QString &Key)
{
    static const QStringList actions = {"NO ACTION", "RESTRICT", "CASCADE", "SET NULL",
                                        "SET DEFAULT"};
    // The action goes into the statement as bare keywords, so only the listed ones may pass: " set
    // null " becomes "SET NULL", while two blanks between the words raise. An empty result tells
    // the caller to leave the clause out.
    const QString value = Action.trimmed().toUpper();
    if (!value.isEmpty() && !actions.contains(value))
        throw Exception(UIStrings::PgInvalidReferentialAction(Key, Action));
    return value;
}

QString CheckedEvent(const QString &Event, const QString &Rule)
{
    static const QStringList events = {"SELECT", "INSERT", "UPDATE", "DELETE"};
    const QString value = Event.trimmed().toUpper();
    // Unlike a referential action, an event may not be empty: CREATE RULE has no form without one.
    if (!events.contains(value))
        throw Exception(UIStrings::PgInvalidRuleEvent(Rule, Event));
    return value;
}

// An access method is a name; the usual ones go in bare.
QString MethodText(const QString &Method)
{
    // "gist" goes in as it is; "Gist" is quoted, since the server would fold the bare word to
    // lower case and look for another name.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    return plain.match(Method).hasMatch() ? Method : Quote(Method);
}

QString Comment(const QString &What, const QString &Text)
{
    // Both values are replaced in one pass, so a "%2" inside a quoted name or a "%1" inside the
    // comment text stays as it is. Two chained calls of arg would replace it.
    return QStringLiteral("COMMENT ON %1 IS %2;").arg(What, Literal(Text));
}

// Finds the loaded form of an edited part by the name it was loaded under, so a rename does not
// lose it. Null means the part is new. The pointer leads into Loaded and is valid only as long as
// that vector is unchanged.
template <class Part> const Part *Counterpart(const Part &Edited, const QVector<Part> &Loaded)
{
    if (Edited.OldName.isEmpty())
        return nullptr;
    for (const Part &part : Loaded)
        if (part.Name == Edited.OldName)
            return &part;
    return nullptr;
}

// Compares OldName with OldName, while Counterpart compares the loaded Name with OldName. Loaded
// parts therefore need both set to the same name, or a part could count as kept here and as new
// there.
template <class Part> bool IsDropped(const Part &Loaded, const QVector<Part> &Edited)
{
    return std::none_of(Edited.begin(), Edited.end(),
                        [&](const Part &p) { return p.OldName == Loaded.OldName; });
}

bool Renamed(const QString &OldName, const QString &Name)
{
    // A part without an old name is new, not renamed.
    return !OldName.isEmpty() && OldName != Name;
}

// Lists only what forces the index to be built again. A new name, tablespace, cluster mark or
// comment is missing here on purpose: Indexes() changes those in place, which spares rebuilding a
// large index.
bool IndexChanged(const TPostgreSQLIndexInfo &New, const TPostgreSQLIndexInfo &Old)
{
    return New.Method != Old.Method || New.Columns != Old.Columns || New.Unique != Old.Unique ||
           New.Where != Old.Where || New.KeyTexts != Old.KeyTexts || New.Options != Old.Options;
}

bool ForeignKeyChanged(const TPostgreSQLForeignKeyInfo &New, const TPostgreSQLForeignKeyInfo &Old)
{
    // The constraint's deferrability and match type are rebuilt too: a key changed only there
    // would otherwise keep its old form.
    return Renamed(New.OldName, New.Name) || New.RefSchema != Old.RefSchema ||
           New.RefTable != Old.RefTable || New.OnDelete != Old.OnDelete ||
           New.OnUpdate != Old.OnUpdate || New.Columns != Old.Columns ||
           New.RefColumns != Old.RefColumns || New.Deferrable != Old.Deferrable ||
           New.Deferred != Old.Deferred || New.MatchFull != Old.MatchFull;
}

// A rename counts as a change here, so the constraint is dropped and added under its new name. The
// comment is not compared, because PartComment() handles it without a rebuild.
bool CheckChanged(const TPostgreSQLCheckInfo &New, const TPostgreSQLCheckInfo &Old)
{
    return Renamed(New.OldName, New.Name) || New.Expression != Old.Expression;
}

bool UniqueChanged(const TPostgreSQLUniqueInfo &New, const TPostgreSQLUniqueInfo &Old)
{
    return Renamed(New.OldName, New.Name) || New.Tablespace != Old.Tablespace ||
           New.FillFactor != Old.FillFactor || New.Deferrable != Old.Deferrable ||
           New.Deferred != Old.Deferred || New.Columns != Old.Columns;
}

bool RuleChanged(const TPostgreSQLRuleInfo &New, const TPostgreSQLRuleInfo &Old)
{
    return Renamed(New.OldName, New.Name) || New.Event != Old.Event || New.Instead != Old.Instead ||
           New.Condition != Old.Condition || New.Definition != Old.Definition;
}

bool DefaultDiffers(const TDefaultValue &A, const TDefaultValue &B)
{
    // The values count only when both sides have a default; a leftover text on a side without one
    // makes no difference.
    return A.HasDefault != B.HasDefault || (A.HasDefault && A.Value != B.Value);
}

// The key's columns in key order.
QVector<const TPostgreSQLFieldInfo *> KeyFields(const TPostgreSQLFieldsInfo &Fields)
{
    // The pointers lead into Fields, so the result must not outlive it or a change to it.
    QVector<const TPostgreSQLFieldInfo *> key;
    for (const TPostgreSQLFieldInfo &field : Fields)
        if (field.PrimaryKey)
            key << &field;
    // Key order can differ from column order: columns a (position 2) and b (position 1) give b, a.
    // The sort is stable, so columns with equal positions keep their order in the table.
    std::stable_sort(key.begin(), key.end(), [](auto *A, auto *B) {
        return A->PrimaryKeyPosition < B->PrimaryKeyPosition;
    });
    return key;
}

// A renamed key column is still the same key: columns are compared by their loaded names.
bool PrimaryKeyChanged(const TPostgreSQLTableInfo &New, const TPostgreSQLTableInfo &Old)
{
    // Both DropParts() and AlterTable() ask this question, and they must get the same answer: the
    // first drops the old key, the second adds the new one. It depends only on the two
    // definitions, which the generator does not modify.
    if (New.PrimaryKeyName != Old.PrimaryKeyName)
        return true;
    QStringList edited, loaded;
    for (const TPostgreSQLFieldInfo *field : KeyFields(New.Fields)) {
        // A new column cannot have been part of the loaded key, so the key has changed for
        // certain.
        if (field->OldName.isEmpty())
            return true;
        edited << field->OldName;
    }
    for (const TPostgreSQLFieldInfo *field : KeyFields(Old.Fields))
        loaded << field->Name;
    // Renaming a to x in the key (a, b) gives a, b on both sides, so the key stays. Swapping the
    // two columns gives b, a against a, b, and the key is rebuilt.
    return edited != loaded;
}

// What a default text is: an expression the server printed (or the user wrote as one), or a
// plain value to be quoted.
bool IsExpression(const QString &Text, const QString &Type)
{
    // Matched as parts of the type name, which the caller passes in lower case: "bigint" contains
    // "int" and "double precision" contains "double". For such types the text goes in bare, so 5
    // becomes DEFAULT 5 and not DEFAULT '5'.
    static const QStringList numeric = {"int", "numeric", "real", "double", "serial"};
    for (const QString &word : numeric)
        if (Type.contains(word))
            return true;
    // A bracket pair marks a call: now() is taken as an expression, a plain abc is not.
    const int open = LastPos(QStringLiteral("("), Text);
    if (open > 0 && open < LastPos(QStringLiteral(")"), Text))
        return true;
    // A text that starts with a quote or holds a cast, such as 'new'::character varying, is
    // already SQL; quoting it again would make the quotes part of the value.
    if (Text.startsWith(u'\'') || Text.contains(QLatin1String("::")))
        return true;
    // These are functions called without brackets, so the bracket test misses them; quoted, they
    // would turn into constant texts.
    static const QStringList values = {
        "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "LOCALTIME",      "LOCALTIMESTAMP",
        "CURRENT_USER", "SESSION_USER", "CURRENT_ROLE",      "CURRENT_SCHEMA", "CURRENT_CATALOG",
        "USER"};
    const QString upper = Text.trimmed().toUpper();
    if (values.contains(upper))
        return true;
    // TRUE and FALSE are keywords only for a boolean column. In a text column the same words are a
    // value and get quotes.
    return Type.contains(QLatin1String("bool")) &&
           (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE"));
}

// Writes one script and is then done: Run() appends to L without clearing it, so a second call
// would repeat the lines. It reads N and O throughout and never changes them.
class TGenerator
{
public:
    // Both definitions are held by reference and must outlive the generator. An empty Old.Name
    // alone decides that the table is created instead of altered.
    TGenerator(const TPostgreSQLTableInfo &New, const TPostgreSQLTableInfo &Old, int Version)
        : N(New), O(Old), Creating(Old.Name.isEmpty()), NoOids(Version >= 12000000)
    {
        QName = Qualified(N.Schema, N.Name);
        // Ends in a blank so that a clause can be appended directly; where the clause starts on a
        // line of its own, the blank is trimmed off.
        Alter = QStringLiteral("ALTER TABLE ") + QName + u' ';
    }

    // The order matters. Removed parts go before the columns are altered, and the columns are
    // altered before indexes, constraints and rules are written, as these may name a column that
    // was just added or renamed. Grants come last, when the table and its columns exist under
    // their final names.
    QStringList Run()
    {
        if (Creating) {
            // Without a table there is nothing to attach an index, rule or grant to, so the whole
            // script stays empty.
            if (!CreateTable())
                return {};
        } else {
            // A column whose name was erased would be renamed to "", which the server refuses
            // with words about identifiers.
            for (const TPostgreSQLFieldInfo &field : N.Fields)
                if (!field.OldName.isEmpty() && field.Name.trimmed().isEmpty())
                    throw Exception(UIStrings::PgFieldWithoutName(field.OldName));
            DropParts();
            AlterTable();
        }
        Indexes();
        ForeignKeys();
        Checks();
        Uniques();
        Rules();
        Privileges();
        return L;
    }

private:
    // N is the table as edited, O the table as loaded.
    const TPostgreSQLTableInfo &N;
    const TPostgreSQLTableInfo &O;
    const bool Creating;
    // From version 12 the server has no tables with OIDs, so the setting is ignored there on both
    // sides.
    const bool NoOids;
    QString QName;
    QString Alter;
    // Entries are lines, not statements: a statement can span several entries, and an empty entry
    // is a blank line. A caller has to join them and must not run them one by one.
    QStringList L;

    template <class Part>
    const Part *Existing(const Part &Edited, const QVector<Part> &Loaded) const
    {
        // When creating, each part counts as new even if it carries an OldName, as it does when
        // the script of a loaded table is written.
        return Creating ? nullptr : Counterpart(Edited, Loaded);
    }

    // Creating on version 12 thus gives WITHOUT OIDS, which the server still accepts, and altering
    // there finds no difference and writes no SET WITH OIDS.
    bool HasOids(const TPostgreSQLTableInfo &Info) const { return Info.HasOids && !NoOids; }

    QString ParentsSQL() const
    {
        QStringList parents;
        // Parents and ParentSchemas are parallel lists. value() gives an empty schema when the
        // second is shorter, where at() would read past its end.
        for (int i = 0; i < N.Parents.size(); ++i)
            parents << Qualified(N.ParentSchemas.value(i), N.Parents.at(i));
        return parents.join(QStringLiteral(", "));
    }

    bool CreateTable()
    {
        // Both a bound and a parent are needed for PARTITION OF; with only one of them the table
        // is written in the ordinary form.
        const bool partition = !N.PartitionBound.isEmpty() && !N.Parents.isEmpty();
        // A partition takes its columns from its partitioned table, a child the inherited ones
        // from its parents.
        QStringList lines;
        for (const TPostgreSQLFieldInfo &field : N.Fields) {
            if (partition || field.Inherited)
                continue;
            const QString line = PostgreSQLFieldSQL(field);
            if (!line.isEmpty())
                lines << line + u',';
        }
        // Columns without names make no table at all.
        if (lines.isEmpty() && N.Parents.isEmpty())
            return false;
        // An inherited key comes from the parent, and repeating it would define a second one.
        const QString key =
            N.PrimaryKeyInherited ? QString() : PostgreSQLPrimaryKeyFieldsSQL(N.Fields);
        // The key is written like a column, with a comma at its end, so that whichever line comes
        // last can lose its comma in the same way.
        if (!key.isEmpty()) {
            if (N.PrimaryKeyName.isEmpty())
                lines << QStringLiteral("PRIMARY KEY(") + key + QStringLiteral("),");
            else
                lines << QStringLiteral("CONSTRAINT ") + Quote(N.PrimaryKeyName) +
                             QStringLiteral(" PRIMARY KEY(") + key + QStringLiteral("),");
        }
        if (partition) {
            L << QStringLiteral("CREATE TABLE ") + QName + QStringLiteral(" PARTITION OF ") +
                     ParentsSQL();
            if (!lines.isEmpty()) {
                // For the lines "a integer NOT NULL," and "PRIMARY KEY(a)," only the last comma is
                // cut. The brackets are left out when there are no lines, since PARTITION OF takes
                // no empty list.
                L << QStringLiteral("(") << lines;
                L.last().chop(1);
                L << QStringLiteral(")");
            }
            L << N.PartitionBound;
        } else {
            L << QStringLiteral("CREATE TABLE ") + QName + QStringLiteral(" (") << lines;
            // A child that only inherits has no lines of its own. The last entry is then the
            // CREATE TABLE line, and cutting it would remove the opening bracket.
            if (!lines.isEmpty())
                L.last().chop(1);
            L << QStringLiteral(")");
            if (!N.Parents.isEmpty())
                L << QStringLiteral("INHERITS (") + ParentsSQL() + u')';
        }
        // From here the clauses follow the order the grammar of CREATE TABLE demands:
        // partitioning, storage options, tablespace.
        if (!N.PartitionBy.isEmpty())
            L << QStringLiteral("PARTITION BY ") + N.PartitionBy;
        L << (HasOids(N) ? QStringLiteral("WITH OIDS") : QStringLiteral("WITHOUT OIDS"));
        if (!N.Tablespace.isEmpty())
            L << QStringLiteral("TABLESPACE ") + Quote(N.Tablespace);
        // The optional clauses decide which line is the last, so the semicolon is added only now.
        L.last() += u';';
        // This goes over all named columns, including those inherited or taken from the
        // partitioned table: they have no line above, but they exist by now and can carry a
        // comment.
        for (const TPostgreSQLFieldInfo &field : N.Fields)
            if (!field.Name.isEmpty() && !field.Comment.isEmpty())
                L << ColumnComment(field);
        if (!key.isEmpty() && !N.PrimaryKeyName.isEmpty() && !N.PrimaryKeyComment.isEmpty())
            L << ConstraintComment(N.PrimaryKeyName, N.PrimaryKeyComment);
        if (!N.Owner.isEmpty())
            L << QString() << Alter + QStringLiteral("OWNER TO ") + Quote(N.Owner) + u';';
        if (!N.Comment.isEmpty())
            L << QString() << Comment(QStringLiteral("TABLE ") + QName, N.Comment);
        return true;
    }

    QString ColumnComment(const TPostgreSQLFieldInfo &Field) const
    {
        return Comment(QStringLiteral("COLUMN ") + QName + u'.' + Quote(Field.Name), Field.Comment);
    }

    // End is a comma when the caller goes on with an ADD in the same ALTER TABLE.
    QString DropConstraint(const QString &Name, QChar End = u';') const
    {
        return Alter + QStringLiteral("DROP CONSTRAINT ") + Quote(Name) + End;
    }

    // What the edit removes goes first: dropping a column takes its constraints with it, and a
    // rule on the column would keep the column from being dropped.
    void DropParts()
    {
        for (const TPostgreSQLRuleInfo &rule : O.Rules)
            if (IsDropped(rule, N.Rules))
                L << QStringLiteral("DROP RULE %1 ON %2;")
                         .arg(Quote(rule.OldName), Qualified(O.Schema, O.Name));
        // Foreign keys go before unique constraints and the primary key: a key of the table that
        // refers to the table itself depends on them, and the server would refuse to drop them
        // first.
        for (const TPostgreSQLForeignKeyInfo &key : O.ForeignKeys)
            if (IsDropped(key, N.ForeignKeys))
                L << DropConstraint(key.OldName);
        for (const TPostgreSQLCheckInfo &check : O.Checks)
            if (IsDropped(check, N.Checks))
                L << DropConstraint(check.OldName);
        for (const TPostgreSQLUniqueInfo &unique : O.Uniques)
            if (IsDropped(unique, N.Uniques))
                L << DropConstraint(unique.OldName);
        // A constraint dropped above takes its index with it, hence IF EXISTS.
        for (const TPostgreSQLIndexInfo &index : O.Indexes)
            if (IsDropped(index, N.Indexes))
                L << QStringLiteral("DROP INDEX IF EXISTS ") + Qualified(O.Schema, index.OldName) +
                         u';';
        // This covers both a removed and a changed key; AlterTable() adds the new one, if any.
        // When no column was in the loaded key, there is no constraint to drop.
        if (PrimaryKeyChanged(N, O) && !KeyFields(O.Fields).isEmpty())
            L << Alter.trimmed()
              << QStringLiteral("DROP CONSTRAINT ") + Quote(O.PrimaryKeyName) + u';';
    }

    void AlterTable()
    {
        for (const TPostgreSQLFieldInfo &field : O.Fields)
            if (IsDropped(field, N.Fields))
                L << Alter + QStringLiteral("DROP COLUMN ") + Quote(field.OldName) + u';';
        // The statements of a column build on each other. The rename goes first, because the ones
        // after it use the new name.
        for (const TPostgreSQLFieldInfo &field : N.Fields) {
            const TPostgreSQLFieldInfo *old = Counterpart(field, O.Fields);
            if (!old) {
                // An empty row that never had a name is not a column yet. One whose name was
                // erased has already raised in Run().
                if (field.Name.isEmpty())
                    continue;
                L << Alter + QStringLiteral("ADD COLUMN ") + PostgreSQLFieldSQL(field) + u';';
                if (!field.Comment.isEmpty())
                    L << ColumnComment(field);
                continue;
            }
            const QString column = QStringLiteral("ALTER COLUMN ") + Quote(field.Name);
            if (Renamed(field.OldName, field.Name))
                L << Alter + QStringLiteral("RENAME COLUMN ") + Quote(field.OldName) +
                         QStringLiteral(" TO ") + Quote(field.Name) + u';';
            const QString type = PostgreSQLFieldTypeSQL(field);
            // Both sides are compared as finished type texts, so a length of "10" and one of " 10
            // " are the same, and each difference in length, decimals or dimensions counts.
            if (type != PostgreSQLFieldTypeSQL(*old))
                L << Alter + column + QStringLiteral(" TYPE ") + type + u';';
            if (field.AllowNull != old->AllowNull)
                L << Alter + column +
                         (field.AllowNull ? QStringLiteral(" DROP NOT NULL;")
                                          : QStringLiteral(" SET NOT NULL;"));
            // There are three cases: the identity is removed, added to a plain column, or switched
            // between ALWAYS and BY DEFAULT, which keeps the sequence behind it.
            if (field.Identity != old->Identity) {
                if (field.Identity.isEmpty())
                    L << Alter + column + QStringLiteral(" DROP IDENTITY;");
                else if (old->Identity.isEmpty())
                    L << Alter + column + QStringLiteral(" ADD ") +
                             PostgreSQLGeneratedClause(field) + u';';
                else
                    L << Alter + column + QStringLiteral(" SET GENERATED ") + field.Identity + u';';
            }
            // Reached when the generation is switched off or its expression removed. DROP
            // EXPRESSION must precede a SET DEFAULT, which the server refuses on a generated
            // column.
            if (old->Generated && (!field.Generated || !field.DefaultValue.HasDefault)) {
                // The column keeps its values and becomes a plain one.
                L << Alter + column + QStringLiteral(" DROP EXPRESSION;");
                if (field.DefaultValue.HasDefault && !field.DefaultValue.Value.isEmpty())
                    L << Alter + column + QStringLiteral(" SET ") +
                             PostgreSQLFieldDefaultSQL(field) + u';';
            } else if (DefaultDiffers(field.DefaultValue, old->DefaultValue) ||
                       field.Generated != old->Generated) {
                const QString clause = PostgreSQLFieldDefaultSQL(field);
                // A default without text leaves nothing to set.
                L << Alter + column +
                         (clause.isEmpty() ? QStringLiteral(" DROP DEFAULT;")
                                           : QStringLiteral(" SET ") + clause + u';');
            }
            if (field.Comment != old->Comment)
                L << ColumnComment(field);
        }
        // The old key was dropped in DropParts(), so only the new one is added here. A key whose
        // columns were all unmarked leaves nothing to add.
        if (PrimaryKeyChanged(N, O)) {
            const QString key = PostgreSQLPrimaryKeyFieldsSQL(N.Fields);
            if (!key.isEmpty()) {
                L << Alter.trimmed();
                if (N.PrimaryKeyName.isEmpty())
                    L << QStringLiteral("ADD PRIMARY KEY (") + key + QStringLiteral(");");
                else
                    L << QStringLiteral("ADD CONSTRAINT ") + Quote(N.PrimaryKeyName) +
                             QStringLiteral(" PRIMARY KEY (") + key + QStringLiteral(");");
                if (!N.PrimaryKeyName.isEmpty() && !N.PrimaryKeyComment.isEmpty())
                    L << ConstraintComment(N.PrimaryKeyName, N.PrimaryKeyComment);
            }
        } else if (N.PrimaryKeyComment != O.PrimaryKeyComment && !N.PrimaryKeyName.isEmpty()) {
            L << ConstraintComment(N.PrimaryKeyName, N.PrimaryKeyComment);
        }
        // These actions can share one ALTER TABLE. An empty owner or tablespace means that none
        // was chosen and changes nothing.
        QStringList options;
        if (HasOids(N) != HasOids(O))
            options << (HasOids(N) ? QStringLiteral("SET WITH OIDS")
                                   : QStringLiteral("SET WITHOUT OIDS"));
        if (!N.Owner.isEmpty() && N.Owner != O.Owner)
            options << QStringLiteral("OWNER TO ") + Quote(N.Owner);
        if (!N.Tablespace.isEmpty() && N.Tablespace != O.Tablespace)
            options << QStringLiteral("SET TABLESPACE ") + Quote(N.Tablespace);
        if (!options.isEmpty())
            L << Alter + options.join(QStringLiteral(", ")) + u';';
        if (N.Comment != O.Comment)
            L << Comment(QStringLiteral("TABLE ") + QName, N.Comment);
    }

    QString IndexComment(const TPostgreSQLIndexInfo &Index) const
    {
        return Comment(QStringLiteral("INDEX ") + Qualified(N.Schema, Index.Name), Index.Comment);
    }

    void Indexes()
    {
        for (const TPostgreSQLIndexInfo &index : N.Indexes) {
            // A row without a name or columns describes no index yet.
            if (PostgreSQLIndexSQL(index, QName).isEmpty())
                continue;
            const TPostgreSQLIndexInfo *old = Existing(index, O.Indexes);
            // A new index and a rebuilt one share this path; only the rebuilt one is dropped
            // first, under the name it was loaded with. The cluster mark and the comment vanish
            // with the old index and are written again.
            if (!old || IndexChanged(index, *old)) {
                if (old)
                    L << QStringLiteral("DROP INDEX IF EXISTS ") +
                             Qualified(N.Schema, index.OldName) + u';';
                L << QStringLiteral("CREATE ") + PostgreSQLIndexSQL(index, QName) + u';';
                if (index.Clustered)
                    L << Alter + QStringLiteral("CLUSTER ON ") + Quote(index.Name) + u';';
                if (!index.Comment.isEmpty())
                    L << IndexComment(index);
                continue;
            }
            // From here on the index is only altered. The rename goes first, since the statements
            // below use the new name.
            if (Renamed(index.OldName, index.Name))
                L << QStringLiteral("ALTER INDEX ") + Qualified(N.Schema, index.OldName) +
                         QStringLiteral(" RENAME TO ") + Quote(index.Name) + u';';
            if (index.Tablespace != old->Tablespace && !index.Tablespace.isEmpty())
                L << QStringLiteral("ALTER INDEX ") + Qualified(N.Schema, index.Name) +
                         QStringLiteral(" SET TABLESPACE ") + Quote(index.Tablespace) + u';';
            if (index.Clustered != old->Clustered)
                L << Alter + (index.Clustered
                                  ? QStringLiteral("CLUSTER ON ") + Quote(index.Name) + u';'
                                  : QStringLiteral("SET WITHOUT CLUSTER;"));
            if (index.Comment != old->Comment)
                L << IndexComment(index);
        }
    }

    QString ConstraintComment(const QString &Name, const QString &Text) const
    {
        return Comment(QStringLiteral("CONSTRAINT ") + Quote(Name) + QStringLiteral(" ON ") + QName,
                       Text);
    }

    // The comment of a constraint or rule after its statements: Built says it was added or
    // rebuilt.
    void PartComment(bool Built, const QString &Comment, const QString *OldComment,
                     const std::function<QString()> &Statement)
    {
        // A part just built has no comment, so only a text is worth a statement. For a part left
        // as it was any difference counts: "x" changed to "" writes IS '', which removes the
        // comment.
        if ((Built && !Comment.isEmpty()) || (!Built && OldComment && Comment != *OldComment))
            L << Statement();
    }

    void ForeignKeys()
    {
        for (const TPostgreSQLForeignKeyInfo &key : N.ForeignKeys) {
            if (PostgreSQLForeignKeySQL(key).isEmpty())
                continue;
            const TPostgreSQLForeignKeyInfo *old = Existing(key, O.ForeignKeys);
            const bool rebuilt = old && ForeignKeyChanged(key, *old);
            if (!old) {
                L << Alter + QStringLiteral("ADD ") + PostgreSQLForeignKeySQL(key) + u';';
            } else if (rebuilt) {
                // The comma joins both lines into one ALTER TABLE, so the key is replaced as a
                // whole: if the ADD fails, the old key is still there.
                L << DropConstraint(key.OldName, u',');
                L << QStringLiteral("ADD ") + PostgreSQLForeignKeySQL(key) + u';';
            }
            PartComment(!old || rebuilt, key.Comment, old ? &old->Comment : nullptr,
                        [&] { return ConstraintComment(key.Name, key.Comment); });
        }
    }

    void Checks()
    {
        for (const TPostgreSQLCheckInfo &check : N.Checks) {
            const TPostgreSQLCheckInfo *old = Existing(check, O.Checks);
            const bool rebuilt = old && CheckChanged(check, *old);
            // Without a name the CONSTRAINT part is left out, and the server picks a name itself.
            QString add = QStringLiteral("ADD ");
            if (!check.Name.isEmpty())
                add += QStringLiteral("CONSTRAINT ") + Quote(check.Name) + u' ';
            add += QStringLiteral("CHECK(") + check.Expression + QStringLiteral(");");
            if (!old) {
                L << Alter + add;
            } else if (rebuilt) {
                // Drop and add form one statement here too, as for the foreign keys.
                L << DropConstraint(check.OldName, u',');
                L << add;
            }
            PartComment(!old || rebuilt, check.Comment, old ? &old->Comment : nullptr,
                        [&] { return ConstraintComment(check.Name, check.Comment); });
        }
    }

    void Uniques()
    {
        for (const TPostgreSQLUniqueInfo &unique : N.Uniques) {
            // PostgreSQLUniqueSQL() does not check for columns itself; without this test it would
            // write UNIQUE().
            if (unique.Columns.isEmpty())
                continue;
            const TPostgreSQLUniqueInfo *old = Existing(unique, O.Uniques);
            const bool rebuilt = old && UniqueChanged(unique, *old);
            if (rebuilt)
                L << DropConstraint(unique.OldName);
            if (!old || rebuilt)
                L << Alter + QStringLiteral("ADD ") + PostgreSQLUniqueSQL(unique) + u';';
            PartComment(!old || rebuilt, unique.Comment, old ? &old->Comment : nullptr,
                        [&] { return ConstraintComment(unique.Name, unique.Comment); });
        }
    }

    void Rules()
    {
        for (const TPostgreSQLRuleInfo &rule : N.Rules) {
            if (rule.Name.isEmpty())
                continue;
            const TPostgreSQLRuleInfo *old = Existing(rule, O.Rules);
            const bool rebuilt = old && RuleChanged(rule, *old);
            // CREATE OR REPLACE finds a rule by its new name only, so a renamed rule would
            // otherwise stay beside its replacement.
            if (rebuilt)
                L << QStringLiteral("DROP RULE %1 ON %2;").arg(Quote(rule.OldName), QName);
            if (!old || rebuilt) {
                // The statement runs over two or three entries and ends with the action line. All
                // three values are replaced in one pass, so a percent sign in a name does no harm.
                L << QStringLiteral("CREATE OR REPLACE RULE %1 AS ON %2 TO %3")
                         .arg(Quote(rule.Name), CheckedEvent(rule.Event, rule.Name), QName);
                if (!rule.Condition.isEmpty())
                    L << QStringLiteral("WHERE (") + rule.Condition + u')';
                QString action = QStringLiteral("DO ");
                if (rule.Instead)
                    action += QStringLiteral("INSTEAD ");
                // A rule without a definition does nothing: with Instead set the line reads DO
                // INSTEAD NOTHING; and suppresses the original command.
                action += rule.Definition.isEmpty() ? QStringLiteral("NOTHING") : rule.Definition;
                // The definition may already bring its own semicolon; a second one would be an
                // empty statement.
                if (!action.endsWith(u';'))
                    action += u';';
                L << action;
            }
            PartComment(!old || rebuilt, rule.Comment, old ? &old->Comment : nullptr, [&] {
                return Comment(QStringLiteral("RULE ") + Quote(rule.Name) + QStringLiteral(" ON ") +
                                   QName,
                               rule.Comment);
            });
        }
    }

    // An empty Column stands for the table itself. The names go in unquoted here, unlike in the
    // rest of this class, and the %privs, %objname and %user marks are left for
    // GeneratePrivilegesSQL to fill.
    QStringList Grants(const QString &Column, const TUsersPrivilegesInfo &Edited,
                       const TUsersPrivilegesInfo &Loaded) const
    {
        return GeneratePrivilegesSQL(N.Schema, N.Name, Column, Edited, Loaded,
                                     QStringLiteral("GRANT %privs ON TABLE %objname TO %user"),
                                     QStringLiteral("GRANT %privs ON TABLE %objname TO %user WITH "
                                                    "GRANT OPTION"),
                                     QStringLiteral("REVOKE %privs ON TABLE %objname FROM %user"),
                                     PG, QStringLiteral(";"));
    }

    void Privileges()
    {
        const QStringList table = Grants(QString(), N.Privileges, O.Privileges);
        if (!table.isEmpty()) {
            if (!L.isEmpty())
                L << QString();
            L << table;
        }
        for (const TPostgreSQLFieldInfo &field : N.Fields) {
            if (field.Name.isEmpty())
                continue;
            // The column as loaded, followed through a rename.
            const TPostgreSQLFieldInfo *old = Existing(field, O.Fields);
            // A new column has no loaded grants, so all of its privileges are compared with an
            // empty set.
            L << Grants(field.Name, field.Privileges,
                        old ? old->Privileges : TUsersPrivilegesInfo());
        }
    }
};

} // namespace

QString PostgreSQLFieldTypeSQL(const TPostgreSQLFieldInfo &Field)
{
    // The schema is passed on only for a user type; for a built-in one a leftover TypeSchema is
    // ignored. Raises when the length or the decimals are not whole numbers.
    return FormatPostgreSQLTypeName(Field.UserType ? Field.TypeSchema : QString(), Field.DataType,
                                    CheckedSize(Field.Length, Field.Name, false),
                                    CheckedSize(Field.Decimals, Field.Name, true),
                                    Field.Dimensions);
}

QString PostgreSQLFieldDefaultSQL(const TPostgreSQLFieldInfo &Field)
{
    if (!Field.DefaultValue.HasDefault)
        return QString();
    const QString &text = Field.DefaultValue.Value;
    // The server refuses a column reference in a default: a generated column is its own clause.
    if (Field.Generated)
        return PostgreSQLGeneratedClause(Field);
    // An empty text depends on the type. For an integer column it counts as an expression and
    // gives no clause at all; for a varchar column it is a value and gives DEFAULT ''.
    if (IsExpression(text, Field.DataType.toLower()))
        return text.isEmpty() ? QString() : QStringLiteral("DEFAULT ") + text;
    return QStringLiteral("DEFAULT ") + Literal(text);
}

QString PostgreSQLGeneratedClause(const TPostgreSQLFieldInfo &Field)
{
    // Identity wins over Generated. The two are meant to exclude each other, and
    // ParsePostgreSQLGeneratedClause() resets one when it sets the other.
    if (!Field.Identity.isEmpty())
        return QStringLiteral("GENERATED ") +
               (Field.Identity == QLatin1String("ALWAYS") ? QStringLiteral("ALWAYS")
                                                          : QStringLiteral("BY DEFAULT")) +
               QStringLiteral(" AS IDENTITY");
    // A generated column without an expression gives an empty clause, so PostgreSQLFieldSQL()
    // writes it as a plain column.
    if (Field.Generated && Field.DefaultValue.HasDefault &&
        !Field.DefaultValue.Value.trimmed().isEmpty())
        return QStringLiteral("GENERATED ALWAYS AS (") + Field.DefaultValue.Value +
               QStringLiteral(") STORED");
    return QString();
}

// The counterpart of PostgreSQLGeneratedClause() for a text typed by the user. Field is changed
// only when the result is true; on false the caller still has an ordinary default text at hand.
bool ParsePostgreSQLGeneratedClause(const QString &Text, TPostgreSQLFieldInfo &Field)
{
    static const QRegularExpression identity(
        QStringLiteral("^\\s*GENERATED\\s+(ALWAYS|BY\\s+DEFAULT)\\s+AS\\s+IDENTITY\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // The greedy group runs to the last bracket before STORED, so "GENERATED ALWAYS AS ((a + b) *
    // 2) STORED" gives "(a + b) * 2". The dot matches line breaks as well, as an expression can
    // span lines.
    static const QRegularExpression generated(
        QStringLiteral("^\\s*GENERATED\\s+ALWAYS\\s+AS\\s*\\((.*)\\)\\s*STORED\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch m = identity.match(Text); m.hasMatch()) {
        // Brings any case and spacing to the two spellings used elsewhere: "by   default" becomes
        // "BY DEFAULT". AlterTable() compares this text and also writes it into SET GENERATED.
        Field.Identity = m.captured(1).toUpper().startsWith(QLatin1String("BY"))
                             ? QStringLiteral("BY DEFAULT")
                             : QStringLiteral("ALWAYS");
        Field.Generated = false;
        Field.DefaultValue = TDefaultValue();
        return true;
    }
    if (const QRegularExpressionMatch m = generated.match(Text); m.hasMatch()) {
        Field.Identity.clear();
        Field.Generated = true;
        Field.DefaultValue.HasDefault = true;
        Field.DefaultValue.Value = m.captured(1).trimmed();
        return true;
    }
    return false;
}

QString PostgreSQLFieldSQL(const TPostgreSQLFieldInfo &Field)
{
    if (Field.Name.isEmpty())
        return QString();
    // A varchar column of length 10 that may not be null thus ends in NOT NULL, followed by its
    // identity or default clause. The same text serves CREATE TABLE and ADD COLUMN.
    QString result = Quote(Field.Name) + u' ' + PostgreSQLFieldTypeSQL(Field);
    // A key column is NOT NULL by the key; an explicit NULL would conflict with it.
    if (!Field.AllowNull)
        result += QStringLiteral(" NOT NULL");
    else if (!Field.PrimaryKey)
        result += QStringLiteral(" NULL");
    // An identity column has to come without a default of its own, because the clause below is
    // appended as well.
    if (!Field.Identity.isEmpty())
        result += u' ' + PostgreSQLGeneratedClause(Field);
    const QString defaultClause = PostgreSQLFieldDefaultSQL(Field);
    if (!defaultClause.isEmpty())
        result += u' ' + defaultClause;
    return result;
}

QString PostgreSQLPrimaryKeyFieldsSQL(const TPostgreSQLFieldsInfo &Fields)
{
    // An empty result means that the table has no key; callers test for that before they write
    // PRIMARY KEY.
    QStringList names;
    for (const TPostgreSQLFieldInfo *field : KeyFields(Fields))
        names << Quote(field->Name);
    return names.join(u',');
}

QString PostgreSQLIndexSQL(const TPostgreSQLIndexInfo &Index, const QString &QName)
{
    // The result starts after the word CREATE, which the caller adds. Indexes() also calls this
    // just to learn whether the row describes an index.
    if (Index.Name.isEmpty() || Index.Columns.isEmpty())
        return QString();
    QString result = Index.Unique ? QStringLiteral("UNIQUE INDEX") : QStringLiteral("INDEX");
    result += u' ' + Quote(Index.Name) + QStringLiteral(" ON ") + QName;
    if (!Index.Method.isEmpty())
        result += QStringLiteral(" USING ") + MethodText(Index.Method);
    QStringList keys;
    // A key with a text of its own, such as an expression or a column with a sort order, goes in
    // as written; any other entry is a plain column name and gets quoted.
    for (const QString &column : Index.Columns)
        keys << Index.KeyTexts.value(column, Quote(column));
    result += QStringLiteral(" (") + keys.join(u',') + u')';
    // The server fixes the order of the tail: options, tablespace, and the WHERE of a partial
    // index last.
    if (!Index.Options.isEmpty())
        result += u' ' + Index.Options;
    if (!Index.Tablespace.isEmpty())
        result += QStringLiteral(" TABLESPACE ") + Quote(Index.Tablespace);
    if (!Index.Where.isEmpty())
        result += QStringLiteral(" WHERE ") + Index.Where;
    return result;
}

QString PostgreSQLForeignKeySQL(const TPostgreSQLForeignKeyInfo &Key)
{
    // All three are needed for a valid clause; the empty result makes ForeignKeys() skip a row
    // that is still being filled in.
    if (Key.Columns.isEmpty() || Key.RefTable.isEmpty() || Key.RefColumns.isEmpty())
        return QString();
    QString result = Key.Name.isEmpty() ? QStringLiteral("FOREIGN KEY")
                                        : QStringLiteral("CONSTRAINT ") + Quote(Key.Name) +
                                              QStringLiteral(" FOREIGN KEY");
    result += u'(' + QuotedList(Key.Columns) + QStringLiteral(") REFERENCES ");
    // Without a schema the server looks the table up through the search path of the session.
    result +=
        Key.RefSchema.isEmpty() ? Quote(Key.RefTable) : Qualified(Key.RefSchema, Key.RefTable);
    result += u'(' + QuotedList(Key.RefColumns) + u')';
    if (Key.MatchFull)
        result += QStringLiteral(" MATCH FULL");
    // Both actions are checked before either is written; Key.Name only serves the error message.
    const QString onUpdate = CheckedAction(Key.OnUpdate, Key.Name);
    const QString onDelete = CheckedAction(Key.OnDelete, Key.Name);
    if (!onUpdate.isEmpty())
        result += QStringLiteral(" ON UPDATE ") + onUpdate;
    if (!onDelete.isEmpty())
        result += QStringLiteral(" ON DELETE ") + onDelete;
    if (Key.Deferrable)
        result += QStringLiteral(" DEFERRABLE");
    if (Key.Deferred)
        result += QStringLiteral(" INITIALLY DEFERRED");
    if (Key.NotValid)
        result += QStringLiteral(" NOT VALID");
    return result;
}

QString PostgreSQLUniqueSQL(const TPostgreSQLUniqueInfo &Unique)
{
    QString result = Unique.Name.isEmpty() ? QStringLiteral("UNIQUE(")
                                           : QStringLiteral("CONSTRAINT ") + Quote(Unique.Name) +
                                                 QStringLiteral(" UNIQUE(");
    result += QuotedList(Unique.Columns) + u')';
    // The server takes the storage parameters before the tablespace.
    const QString fillFactor = Unique.FillFactor.trimmed();
    if (!fillFactor.isEmpty()) {
        // The server takes 10 to 100. A number too large for an int converts to 0 and is refused
        // by the lower bound, and "070" is written as 70.
        if (!IsWholeNumber(fillFactor) || fillFactor.toInt() < 10 || fillFactor.toInt() > 100)
            throw Exception(UIStrings::PgInvalidFillFactor(Unique.Name, Unique.FillFactor));
        result += QStringLiteral(" WITH (fillfactor=") + QString::number(fillFactor.toInt()) + u')';
    }
    if (!Unique.Tablespace.isEmpty())
        result += QStringLiteral(" USING INDEX TABLESPACE ") + Quote(Unique.Tablespace);
    if (Unique.Deferrable)
        result += QStringLiteral(" DEFERRABLE");
    if (Unique.Deferred)
        result += QStringLiteral(" INITIALLY DEFERRED");
    return result;
}

QStringList GeneratePostgreSQLTableSQL(const TPostgreSQLTableInfo &New,
                                       const TPostgreSQLTableInfo &Old, int ServerVersion)
{
    // The generator lives only for this expression, so the references it holds to New and Old stay
    // valid while it runs.
    return TGenerator(New, Old, ServerVersion).Run();
}

namespace
{

TPostgreSQLTableInfo WithoutParts(const TPostgreSQLTableInfo &Info, int Flags)
{
    using namespace PostgreSQLCreateFlags;
    // Works on a copy, as the caller's definition is used again for other scripts or for the other
    // side of a comparison.
    TPostgreSQLTableInfo copy = Info;
    if (Flags & NoIndexes)
        copy.Indexes.clear();
    if (Flags & NoForeignKeys)
        copy.ForeignKeys.clear();
    if (Flags & NoChecks)
        copy.Checks.clear();
    if (Flags & NoUniques)
        copy.Uniques.clear();
    if (Flags & NoRules)
        copy.Rules.clear();
    if (Flags & NoPrivileges)
        copy.Privileges.clear();
    if (Flags & NoPrimaryKey) {
        copy.PrimaryKeyName.clear();
        copy.PrimaryKeyComment.clear();
        // The key is spread over the columns: clearing its name alone would still leave a PRIMARY
        // KEY line, built from the marked columns.
        for (TPostgreSQLFieldInfo &field : copy.Fields) {
            field.PrimaryKey = false;
            field.PrimaryKeyPosition = -1;
        }
    }
    return copy;
}

} // namespace

QStringList GeneratePostgreSQLTableCreateSQL(const TPostgreSQLTableInfo &Info, int Flags,
                                             int ServerVersion)
{
    TPostgreSQLTableInfo none;
    // The generator takes the create path only when the old name is empty.
    ClearPostgreSQLTableInfo(none);
    return GeneratePostgreSQLTableSQL(WithoutParts(Info, Flags), none, ServerVersion);
}

QStringList GeneratePostgreSQLTableKeysSQL(const TPostgreSQLTableInfo &Info, int Flags,
                                           int ServerVersion)
{
    return GeneratePostgreSQLTablePartsSQL(Info, Flags, PostgreSQLCreateFlags::KeysAfterRows,
                                           ServerVersion);
}

QStringList GeneratePostgreSQLTablePartsSQL(const TPostgreSQLTableInfo &Info, int Flags, int Parts,
                                            int ServerVersion)
{
    // The old side lacks exactly the wanted parts, so the generator sees them as added and writes
    // nothing for the rest. With only indexes in Parts, the indexes are in New but not in Old and
    // each gets its CREATE INDEX. A part also left out by Flags is absent on both sides and yields
    // nothing. The columns need their OldName set, or they would be written as ADD COLUMN.
    return GeneratePostgreSQLTableSQL(WithoutParts(Info, Flags), WithoutParts(Info, Flags | Parts),
                                      ServerVersion);
}
