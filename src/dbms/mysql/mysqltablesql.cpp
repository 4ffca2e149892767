/*
 * Turns the designer's picture of a MySQL table into SQL lines: a CREATE TABLE when the old
 * picture has no name, otherwise ALTER statements made from the differences. Items of the two
 * pictures are paired by the name they were loaded under, so a rename is not taken for a drop and
 * an add. The ALTER clauses are sorted into steps whose order matters, and the column drops run
 * last, after the privileges. Names, keywords, types and expressions are quoted or checked as they
 * are written, and a bad one throws. Further functions build the target for undoing a half-run
 * change and compare two pictures.
 */
#include "dbms/mysql/mysqltablesql.h"

#include "core/sqltext.h"
#include "dbms/mysql/mysqlstatements.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegessql.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace
{

constexpr TDatabaseKind Kind = DatabaseKind::MySQL;
constexpr int MySQLVersion8019 = 8000019;

// Takes the raw text and escapes it here, so a caller must not escape it first.
QString Literal(const QString &Text)
{
    return u'\'' + MySQLEscape(Text) + u'\'';
}

// The comparison is exact, so callers bring the text to the case of the list first: lower case for
// types, upper case for keywords.
bool OneOf(const QString &Text, std::initializer_list<const char *> Words)
{
    return std::any_of(Words.begin(), Words.end(),
                       [&Text](const char *Word) { return Text == QLatin1String(Word); });
}

// This and the type tests below expect the bare name, trimmed and in lower case. "int(11)" or "int
// unsigned" is in none of the lists, so such a type is written as typed, without the attributes
// its row holds beside it.
bool IsIntegerType(const QString &T)
{
    return OneOf(T, {"tinyint", "smallint", "mediumint", "int", "integer", "bigint"});
}

// Apart from HasLength because these can carry a scale after the length.
bool IsDecimalType(const QString &T)
{
    return OneOf(T, {"numeric", "decimal", "real", "double", "float"});
}

// The types that may be followed by a character set and a collation.
bool IsCharType(const QString &T)
{
    return OneOf(T,
                 {"char", "varchar", "enum", "set", "tinytext", "text", "mediumtext", "longtext"});
}

// DefaultClause leaves out the default of these types, since MySQL refuses a literal default on
// them.
bool IsLongType(const QString &T)
{
    return OneOf(T, {"tinytext", "text", "mediumtext", "longtext", "tinyblob", "blob", "mediumblob",
                     "longblob"});
}

// Types written with one length: the Part's list, and datetime and time whose fractional
// seconds would otherwise be cut by every MODIFY of the column.
bool HasLength(const QString &T)
{
    return OneOf(T, {"char", "varchar", "bit", "timestamp", "datetime", "time", "tinyint",
                     "smallint", "mediumint", "int", "integer", "bigint", "binary", "varbinary"});
}

// Defaults the server computes itself, written as they are where the type takes them.
bool IsServerDefault(const QString &T, const QString &D)
{
    const QRegularExpression::PatternOption ci = QRegularExpression::CaseInsensitiveOption;
    // Matches "NOW()", "now(3)" or a bare "current_timestamp". "now(7)" does not match, as the
    // precision ends at 6, and so is quoted like any other text.
    static const QRegularExpression now(
        QStringLiteral("^(current_timestamp|now|localtime|localtimestamp)\\s*(\\(\\s*[0-6]?\\s*\\)"
                       ")?$"),
        ci);
    static const QRegularExpression today(
        QStringLiteral("^(current_date|curdate)\\s*(\\(\\s*\\))?$"), ci);
    static const QRegularExpression time(
        QStringLiteral("^(current_time|curtime)\\s*(\\(\\s*[0-6]?\\s*\\))?$"), ci);
    // Only a bit literal such as b'0101' stays bare, and only for the bit type.
    static const QRegularExpression bits(QStringLiteral("^b'[01]*'$"), ci);
    const QString d = D.trimmed();
    // The type decides which pattern counts: "now()" is an expression for a datetime, but for a
    // varchar it falls through to false and becomes the text 'now()'.
    if (T == QLatin1String("timestamp") || T == QLatin1String("datetime"))
        return now.match(d).hasMatch();
    if (T == QLatin1String("date"))
        return today.match(d).hasMatch();
    if (T == QLatin1String("time"))
        return time.match(d).hasMatch();
    if (T == QLatin1String("bit"))
        return bits.match(d).hasMatch();
    return false;
}

// Keyword options (engine, character set, index kind, referential action ...) are written
// bare: they must be words.
QString Word(const QString &Text, const QString &What)
{
    // Allows words parted by single spaces, so "SET NULL" passes while a quote, a comma or a
    // semicolon throws. An empty text throws too, which is why callers test for it first.
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+( [A-Za-z0-9_]+)*$"));
    if (!word.match(Text).hasMatch())
        throw Exception(UIStrings::NotAKeyword(What, Text));
    return Text;
}

// Compares in upper case but returns the text as given: "btree" is accepted for BTREE and written
// as "btree". Stricter than Word, because the text must be one of the listed keywords.
QString OneOfWords(const QString &Text, const QString &What,
                   std::initializer_list<const char *> Words)
{
    if (!OneOf(Text.toUpper(), Words))
        throw Exception(UIStrings::NotAKeyword(What, Text));
    return Text;
}

// A column type is written as typed (an enum carries its values), but nothing in it may end
// the statement or open a comment outside its quoted values.
QString TypeText(const QString &Type)
{
    // Holds the quote character while the scan is inside a quoted value and is null outside. Thus
    // enum('a;b') passes, while the semicolon in "int; x" throws.
    QChar quote;
    for (int i = 0; i < Type.size(); ++i) {
        const QChar c = Type.at(i);
        if (!quote.isNull()) {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // value. A doubled quote needs no case of its own: it closes the value and opens it
            // again at once.
            if (c == u'\\')
                ++i;
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u';' || c == u'`' || c == u'#' ||
                 (c == u'-' && Type.mid(i, 2) == QLatin1String("--")) ||
                 (c == u'/' && Type.mid(i, 2) == QLatin1String("/*")))
            throw Exception(UIStrings::NotAColumnType(Type));
    }
    // A quote left open would swallow the rest of the statement, so it is refused as well.
    if (!quote.isNull())
        throw Exception(UIStrings::NotAColumnType(Type));
    return Type;
}

// ON UPDATE takes only the current time, with or without a precision.
QString OnUpdateExpression(const QString &Text)
{
    static const QRegularExpression now(
        QStringLiteral("^(current_timestamp|now|localtime|localtimestamp)\\s*(\\(\\s*[0-6]?\\s*\\)"
                       ")?$"),
        QRegularExpression::CaseInsensitiveOption);
    // Trimmed both for the test and for the result, so spaces around the text do no harm.
    if (!now.match(Text.trimmed()).hasMatch())
        throw Exception(UIStrings::NotAKeyword(QStringLiteral("ON UPDATE"), Text));
    return Text.trimmed();
}

// A generation expression goes back in parentheses as the server showed it: it must not
// close them early or end the statement outside its quoted parts.
QString GeneratedExpression(const QString &Text)
{
    QChar quote;
    // Counts the parentheses open outside quotes. It must never fall below zero, because the
    // closing one that the caller writes has to be the one that ends the expression.
    int depth = 0;
    for (int i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (!quote.isNull()) {
            // Inside backticks a backslash is an ordinary character, so it skips nothing there.
            if (c == u'\\' && quote != u'`')
                ++i;
            else if (c == quote)
                quote = QChar();
            continue;
        }
        // The depth is lowered within the test itself. "a) + (b" throws at its first closing
        // parenthesis, although its parentheses balance in number.
        if (c == u'\'' || c == u'"' || c == u'`')
            quote = c;
        else if (c == u'(')
            ++depth;
        else if ((c == u')' && --depth < 0) || c == u';')
            throw Exception(UIStrings::NotAKeyword(UIStrings::GeneratedKindWord(), Text));
    }
    // An open quote, an open parenthesis or an empty expression would each break the clause around
    // it.
    if (!quote.isNull() || depth != 0 || Text.trimmed().isEmpty())
        throw Exception(UIStrings::NotAKeyword(UIStrings::GeneratedKindWord(), Text));
    return Text.trimmed();
}

// A key column: its quoted name, then its prefix length and order.
QString KeyColumnText(const QString &Name, const QString &Suffix)
{
    // Accepts "(10)", "DESC" or "(10) DESC" in either case; a bare "10" without its parentheses
    // throws.
    static const QRegularExpression suffix(QStringLiteral("^(\\([0-9]+\\))?\\s*(ASC|DESC)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (Suffix.trimmed().isEmpty())
        return MySQLQuote(Name);
    if (!suffix.match(Suffix.trimmed()).hasMatch())
        throw Exception(UIStrings::NotAKeyword(UIStrings::IndexKindWord(), Suffix));
    return MySQLQuote(Name) + u' ' + Suffix.trimmed();
}

// Begins with a space, or is empty when no method is set, so callers can append it to a definition
// without a test.
QString KeyMethod(const QString &Method)
{
    if (Method.isEmpty())
        return {};
    return QStringLiteral(" USING ") +
           OneOfWords(Method, UIStrings::IndexMethodWord(), {"BTREE", "HASH", "RTREE"});
}

QString QuotedList(const QStringList &Names)
{
    QStringList quoted;
    for (const QString &name : Names)
        quoted << MySQLQuote(name);
    return quoted.join(u',');
}

// T is the trimmed lower-case type. The result begins with a space, or is empty when no clause is
// to be written.
QString DefaultClause(const TMySQLFieldInfo &F, const QString &T)
{
    if (!F.Default.HasDefault || IsLongType(T))
        return {};
    const QString &d = F.Default.Value;
    // Either the default was marked as an expression or its text is one the server computes for
    // this type. A blank text does not count as an expression even when marked.
    const bool expression =
        (F.DefaultIsExpression && !d.trimmed().isEmpty()) || IsServerDefault(T, d);
    if (IsIntegerType(T) || IsDecimalType(T)) {
        // An empty text is no number, so a numeric column gets no clause at all. A text column
        // with an empty default goes on to the last line and gets DEFAULT ''.
        if (d.isEmpty())
            return {};
        // A number or the server's own expression as it is, anything else as a text the
        // server converts (or refuses).
        return QStringLiteral(" DEFAULT ") +
               (expression || MySQLIsNumberLiteral(d.trimmed()) ? d.trimmed() : Literal(d));
    }
    if (expression)
        return QStringLiteral(" DEFAULT ") + d.trimmed();
    return QStringLiteral(" DEFAULT ") + Literal(d);
}

bool IsBlank(const TMySQLFieldInfo &F)
{
    return F.Name.trimmed().isEmpty() && F.DataType.trimmed().isEmpty();
}

// The columns that reach the statements: blank rows are left out, half-filled ones refused.
TMySQLFieldsInfo UsedFields(const TMySQLFieldsInfo &Fields)
{
    // Row order is kept, since the place of a column in this list becomes its place in the table.
    TMySQLFieldsInfo used;
    for (const TMySQLFieldInfo &field : Fields) {
        if (IsBlank(field))
            continue;
        if (field.Name.isEmpty())
            throw Exception(UIStrings::FieldWithoutName(field.DataType));
        if (field.DataType.isEmpty())
            throw Exception(UIStrings::FieldWithoutType(field.Name));
        used << field;
    }
    return used;
}

// Finds the old item an edited one was loaded from, or null for an added one. The pointer leads
// into Old and holds only while that list is alive and unchanged. The match is exact and goes by
// the old item's Name, while DroppedNames reads its LoadedName, so a picture passed as Old needs
// both to be the same.
template <typename T> const T *OldItem(const QString &LoadedName, const QVector<T> &Old)
{
    if (LoadedName.isEmpty())
        return nullptr;
    for (const T &old : Old)
        if (old.Name == LoadedName)
            return &old;
    return nullptr;
}

// Loaded items that no edited item stands for.
template <typename T> QStringList DroppedNames(const QVector<T> &New, const QVector<T> &Old)
{
    QStringList dropped;
    for (const T &old : Old) {
        // Loaded names are compared, not present ones, so a renamed item still counts as kept.
        const bool kept = std::any_of(New.begin(), New.end(), [&old](const T &item) {
            return item.LoadedName == old.LoadedName;
        });
        if (!kept)
            dropped << old.LoadedName;
    }
    return dropped;
}

// Options for a new table: empty texts and numbers of zero or less are left out, and the server's
// own defaults then apply. The lines carry no commas, which CREATE TABLE does not need between
// options.
QStringList TableOptions(const TMySQLOptionsInfo &O, const QString &Comment)
{
    QStringList lines;
    if (!O.Engine.isEmpty())
        lines << QStringLiteral("ENGINE=") + Word(O.Engine, UIStrings::EngineWord());
    if (!O.CharacterSet.isEmpty())
        lines << QStringLiteral("DEFAULT CHARACTER SET=") +
                     Word(O.CharacterSet, UIStrings::CharacterSetWord());
    if (!O.Collation.isEmpty())
        lines << QStringLiteral("COLLATE=") + Word(O.Collation, UIStrings::CollationWord());
    if (O.AutoIncrement > 0)
        lines << QStringLiteral("AUTO_INCREMENT=") + QString::number(O.AutoIncrement);
    if (!O.RowFormat.isEmpty())
        lines << QStringLiteral("ROW_FORMAT=") + Word(O.RowFormat, UIStrings::RowFormatWord());
    if (O.AvgRowLength > 0)
        lines << QStringLiteral("AVG_ROW_LENGTH=") + QString::number(O.AvgRowLength);
    if (O.MaxRows > 0)
        lines << QStringLiteral("MAX_ROWS=") + QString::number(O.MaxRows);
    if (O.MinRows > 0)
        lines << QStringLiteral("MIN_ROWS=") + QString::number(O.MinRows);
    if (O.KeyBlockSize > 0)
        lines << QStringLiteral("KEY_BLOCK_SIZE=") + QString::number(O.KeyBlockSize);
    if (!O.DataDirectory.isEmpty())
        lines << QStringLiteral("DATA DIRECTORY=") + Literal(O.DataDirectory);
    if (!O.IndexDirectory.isEmpty())
        lines << QStringLiteral("INDEX DIRECTORY=") + Literal(O.IndexDirectory);
    if (!Comment.isEmpty())
        lines << QStringLiteral("COMMENT=") + Literal(Comment);
    return lines;
}

// Options for an existing table, written only where they differ. Unlike TableOptions, it must also
// write a number that went back to zero.
QStringList ChangedTableOptions(const TMySQLTableInfo &New, const TMySQLTableInfo &Old)
{
    const TMySQLOptionsInfo &n = New.Options;
    const TMySQLOptionsInfo &o = Old.Options;
    // An emptied option counts as unchanged, as there is no value to write for it. Case is
    // ignored, so "innodb" against "InnoDB" does not cause an ENGINE clause, which could rebuild
    // the table.
    const auto textChanged = [](const QString &A, const QString &B) {
        return !A.isEmpty() && A.compare(B, Qt::CaseInsensitive) != 0;
    };
    QStringList lines;
    if (textChanged(n.Engine, o.Engine))
        lines << QStringLiteral("ENGINE=") + Word(n.Engine, UIStrings::EngineWord());
    if (textChanged(n.CharacterSet, o.CharacterSet))
        lines << QStringLiteral("DEFAULT CHARACTER SET=") +
                     Word(n.CharacterSet, UIStrings::CharacterSetWord());
    if (textChanged(n.Collation, o.Collation))
        lines << QStringLiteral("COLLATE=") + Word(n.Collation, UIStrings::CollationWord());
    // Numbers are written whenever they differ, zero included: MAX_ROWS going from 100 to 0 gives
    // MAX_ROWS=0, which takes the old limit away.
    if (n.AutoIncrement != o.AutoIncrement)
        lines << QStringLiteral("AUTO_INCREMENT=") + QString::number(n.AutoIncrement);
    if (textChanged(n.RowFormat, o.RowFormat))
        lines << QStringLiteral("ROW_FORMAT=") + Word(n.RowFormat, UIStrings::RowFormatWord());
    if (n.AvgRowLength != o.AvgRowLength)
        lines << QStringLiteral("AVG_ROW_LENGTH=") + QString::number(n.AvgRowLength);
    if (n.MaxRows != o.MaxRows)
        lines << QStringLiteral("MAX_ROWS=") + QString::number(n.MaxRows);
    if (n.MinRows != o.MinRows)
        lines << QStringLiteral("MIN_ROWS=") + QString::number(n.MinRows);
    if (n.KeyBlockSize != o.KeyBlockSize)
        lines << QStringLiteral("KEY_BLOCK_SIZE=") + QString::number(n.KeyBlockSize);
    // Directories are compared exactly, as paths may differ by case alone.
    if (!n.DataDirectory.isEmpty() && n.DataDirectory != o.DataDirectory)
        lines << QStringLiteral("DATA DIRECTORY=") + Literal(n.DataDirectory);
    if (!n.IndexDirectory.isEmpty() && n.IndexDirectory != o.IndexDirectory)
        lines << QStringLiteral("INDEX DIRECTORY=") + Literal(n.IndexDirectory);
    // An emptied comment is cleared too: left out, the server would keep the old one.
    if (New.Comment != Old.Comment)
        lines << QStringLiteral("COMMENT=") + Literal(New.Comment);
    return lines;
}

// Appends the table's GRANT and REVOKE statements (after an empty line), then the columns'.
void AddPrivilegeStatements(QStringList &lines, const TMySQLTableInfo &New,
                            const TMySQLTableInfo &Old, const TMySQLFieldsInfo &NewFields)
{
    // The empty third argument stands where the loop below passes the column's name: this call is
    // for the table as a whole.
    const QStringList table =
        GeneratePrivilegesSQL(New.Database, New.Name, QString(), New.Privileges, Old.Privileges,
                              QString(), QString(), QString(), Kind, QStringLiteral(";"));
    if (!table.isEmpty() && !lines.isEmpty())
        lines << QString();
    lines << table;
    for (const TMySQLFieldInfo &field : NewFields) {
        // Stays empty when no old column bears the field's present name. The match does not go by
        // the loaded name, so a column renamed to an unused name is compared with no privileges at
        // all.
        TUsersPrivilegesInfo old;
        for (const TMySQLFieldInfo &o : Old.Fields) {
            if (o.Name == field.Name) {
                old = o.Privileges;
                break;
            }
        }
        lines << GeneratePrivilegesSQL(New.Database, New.Name, field.Name, field.Privileges, old,
                                       QString(), QString(), QString(), Kind, QStringLiteral(";"));
    }
}

// A column's definition with the check the server keeps in it (MariaDB drops a column's check
// on a MODIFY that does not repeat it).
QString ColumnWithCheck(const TMySQLFieldInfo &Field, const TMySQLChecksInfo &Checks)
{
    QString definition = MySQLColumnDefinition(Field);
    // The check is looked up by the column's name, because a column-level check carries the name
    // of its column.
    const QString column = Field.LoadedName.isEmpty() ? Field.Name : Field.LoadedName;
    // An empty definition gets no check, so callers can still tell it from a written one.
    for (const TMySQLCheckInfo &check : Checks)
        if (check.ColumnLevel && !definition.isEmpty() && !MySQLFieldRenamed(Field) &&
            check.Name.compare(column, Qt::CaseInsensitive) == 0)
            definition += QStringLiteral(" CHECK (") + check.Clause + u')';
    return definition;
}

// The form for a check of the table as a whole. Without a name the CONSTRAINT part is left out and
// the server names the check itself.
QString CheckDefinition(const TMySQLCheckInfo &Check)
{
    QString s = QStringLiteral("CHECK (") + Check.Clause + u')';
    if (!Check.Name.isEmpty())
        s = QStringLiteral("CONSTRAINT ") + MySQLQuote(Check.Name) + u' ' + s;
    if (Check.NotEnforced)
        s += QStringLiteral(" NOT ENFORCED");
    return s;
}

// Each column, key, index and check ends in a comma as it is added, so none needs to know what
// follows; the last comma is cut once all are in. Fields must have been through UsedFields, which
// makes sure each definition has a name and a type.
QStringList CreateTableLines(const TMySQLTableInfo &New, const TMySQLFieldsInfo &Fields)
{
    QStringList lines;
    // A table without columns gives no lines, which the caller takes as a sign to write no
    // privileges either.
    if (Fields.isEmpty())
        return lines;
    lines << QStringLiteral("CREATE TABLE ") + MySQLQuote(New.Database, New.Name) +
                 QStringLiteral(" (");
    for (const TMySQLFieldInfo &field : Fields)
        lines << ColumnWithCheck(field, New.Checks) + u',';
    // Written as a clause of its own, not on the column, because only this form takes several
    // columns, prefix lengths and a method.
    if (PrimaryKeyFieldCount(Fields) > 0)
        lines << QStringLiteral("PRIMARY KEY(") + PrimaryKeyColumnList(Fields) + u')' +
                     KeyMethod(New.PrimaryKeyMethod) + u',';
    for (const TMySQLIndexInfo &index : New.Indexes) {
        // A half-filled index or foreign key has an empty definition and is passed over; it does
        // not throw as a half-filled column does.
        const QString definition = MySQLIndexDefinition(index);
        if (!definition.isEmpty())
            lines << definition + u',';
    }
    for (const TMySQLForeignKeyInfo &key : New.ForeignKeys) {
        const QString definition = MySQLForeignKeyDefinition(key);
        if (!definition.isEmpty())
            lines << definition + u',';
    }
    // Column-level checks were already written with their columns above.
    for (const TMySQLCheckInfo &check : New.Checks)
        if (!check.ColumnLevel && !check.Clause.isEmpty())
            lines << CheckDefinition(check) + u',';
    // There is at least one column here, so the last line surely ends in a comma.
    lines.last().chop(1);
    lines << QStringLiteral(")");
    lines << TableOptions(New.Options, New.Comment);
    // Ends the last option, or the closing parenthesis when the table has no options.
    lines.last() += u';';
    return lines;
}

// Case is ignored because MySQL treats column and index names that way: dropping "ID" and adding
// "id" is a clash.
bool NamedIn(const QString &Name, const QStringList &Names)
{
    return Names.contains(Name, Qt::CaseInsensitive);
}

// The ALTER statements of an existing table, in the order they run. Each statement is one
// unit on the server, but the server cannot undo a statement that ran, so what can be put
// back comes first and dropped columns, whose values nothing brings back, last.
struct TAlterSteps {
    // Columns added, changed and moved, the primary key, indexes added or changed, table
    // options; and the drops these must follow: a foreign key over a
    // changed column, an index or a column whose name an edited one takes.
    QStringList Changes;
    // Foreign keys and indexes dropped.
    QStringList KeyDrops;
    // Foreign keys added: after the drops, since InnoDB refuses a drop and an add of one name
    // in one statement that copies the table.
    QStringList KeyAdds;
    // Columns dropped whose names no edited column takes; they run after the privilege statements.
    QStringList ColumnDrops;
};

// Columns dropped in the first statement because an edited column takes their name.
QStringList EarlyDroppedColumns(const TMySQLFieldsInfo &Fields, const TMySQLFieldsInfo &Old)
{
    // The names that added and renamed columns are about to use. If "a" is deleted and "b" renamed
    // to "a", the drop of "a" must be in the same statement as the rename, or the server would
    // refuse a second "a".
    QStringList taken;
    for (const TMySQLFieldInfo &field : Fields)
        if (!MySQLFieldExists(field, Old) || MySQLFieldRenamed(field))
            taken << field.Name;
    QStringList early;
    for (const QString &name : DroppedNames(Fields, Old))
        if (NamedIn(name, taken))
            early << name;
    return early;
}

// Compares the two pictures part by part and gives each clause to the step it must run in. Fields
// is New.Fields without its blank rows and must be used in its place, since the positions counted
// here are places in that list.
TAlterSteps AlterSteps(const TMySQLTableInfo &New, const TMySQLTableInfo &Old,
                       const TMySQLFieldsInfo &Fields, bool DropForeignKeyByConstraint)
{
    TAlterSteps steps;
    QStringList &changes = steps.Changes;
    // Indexes into Fields, taken over the whole list.
    const QList<int> moved = ComputeMovedFields(0, int(Fields.size()) - 1, Fields);

    const QStringList earlyColumns = EarlyDroppedColumns(Fields, Old.Fields);
    // A drop goes into the first statement only when its name is needed there; otherwise it waits
    // until the end.
    for (const QString &name : DroppedNames(Fields, Old.Fields))
        (NamedIn(name, earlyColumns) ? changes : steps.ColumnDrops)
            << QStringLiteral("DROP COLUMN ") + MySQLQuote(name);
    QStringList changedColumns;
    for (int i = 0; i < Fields.size(); ++i) {
        const TMySQLFieldInfo &field = Fields.at(i);
        // The column before is given by its new name. Its own clause, if it has one, was added
        // earlier in this loop, so the places build up from first to last.
        const QString place = i > 0 ? QStringLiteral(" AFTER ") + MySQLQuote(Fields.at(i - 1).Name)
                                    : QStringLiteral(" FIRST");
        if (!MySQLFieldExists(field, Old.Fields)) {
            changes << QStringLiteral("ADD COLUMN ") + MySQLColumnDefinition(field) + place;
        } else if (MySQLFieldChanged(field, Old.Fields) || IsMovedField(i, moved)) {
            // Only real changes are noted, by loaded name, for the foreign keys further down. A
            // column that merely moves is not noted.
            if (MySQLFieldChanged(field, Old.Fields))
                changedColumns << field.LoadedName;
            // CHANGE takes the old and the new name, MODIFY only one. Both replace the whole
            // definition, so whatever is left out of it is lost.
            if (MySQLFieldRenamed(field))
                changes << QStringLiteral("CHANGE COLUMN ") + MySQLQuote(field.LoadedName) + u' ' +
                               MySQLColumnDefinition(field) + place;
            else
                changes << QStringLiteral("MODIFY COLUMN ") + ColumnWithCheck(field, Old.Checks) +
                               place;
        }
    }

    // A new method alone matters only if a key remains. The drop and the add go into one
    // statement, so the table is not left without its key between two of them.
    if (PrimaryKeyChanged(Fields, Old.Fields) ||
        (PrimaryKeyFieldCount(Fields) > 0 && New.PrimaryKeyMethod != Old.PrimaryKeyMethod)) {
        if (PrimaryKeyFieldCount(Old.Fields) > 0)
            changes << QStringLiteral("DROP PRIMARY KEY");
        if (PrimaryKeyFieldCount(Fields) > 0)
            changes << QStringLiteral("ADD PRIMARY KEY (") + PrimaryKeyColumnList(Fields) + u')' +
                           KeyMethod(New.PrimaryKeyMethod);
    }

    // An index dropped while another takes its name must go in the first statement, where the
    // other is added; the rest can wait for the key drops.
    QStringList indexNames;
    for (const TMySQLIndexInfo &index : New.Indexes)
        indexNames << index.Name;
    for (const QString &name : DroppedNames(New.Indexes, Old.Indexes))
        (NamedIn(name, indexNames) ? changes : steps.KeyDrops)
            << QStringLiteral("DROP INDEX ") + MySQLQuote(name);
    // The server renames a column in its indexes itself: an index that differs only by a
    // renamed column stays as it is.
    TMySQLIndexesInfo oldIndexes = Old.Indexes;
    // Only this copy gets the new column names; Old itself stays as loaded for the steps that
    // follow.
    for (const TMySQLFieldInfo &field : Fields)
        if (MySQLFieldRenamed(field))
            for (TMySQLIndexInfo &index : oldIndexes)
                for (TMySQLIndexFieldInfo &column : index.Columns)
                    if (column.Name == field.LoadedName)
                        column.Name = field.Name;
    for (const TMySQLIndexInfo &index : New.Indexes) {
        const QString definition = MySQLIndexDefinition(index);
        if (!MySQLIndexExists(index, oldIndexes)) {
            if (!definition.isEmpty())
                changes << QStringLiteral("ADD ") + definition;
        } else if (MySQLIndexChanged(index, oldIndexes)) {
            // An index is changed by dropping it under its loaded name and adding it again. If its
            // columns were all taken away, only the drop remains.
            changes << QStringLiteral("DROP INDEX ") + MySQLQuote(index.LoadedName);
            if (!definition.isEmpty())
                changes << QStringLiteral("ADD ") + definition;
        }
    }

    const QString dropKey = DropForeignKeyByConstraint ? QStringLiteral("DROP CONSTRAINT ")
                                                       : QStringLiteral("DROP FOREIGN KEY ");
    // Starts with the keys deleted in the designer; changed keys join below, since a foreign key
    // can be altered only by a drop and an add.
    QStringList droppedKeys = DroppedNames(New.ForeignKeys, Old.ForeignKeys);
    QStringList addedKeys;
    for (const TMySQLForeignKeyInfo &key : New.ForeignKeys) {
        const bool exists = MySQLForeignKeyExists(key, Old.ForeignKeys);
        if (exists && !MySQLForeignKeyChanged(key, Old.ForeignKeys))
            continue;
        if (exists)
            droppedKeys << key.LoadedName;
        // Empty when the key lacks columns or a target. A changed key in that state is dropped and
        // not added.
        const QString definition = MySQLForeignKeyDefinition(key);
        if (!definition.isEmpty())
            addedKeys << QStringLiteral("ADD ") + definition;
    }
    for (const QString &name : droppedKeys) {
        // The server refuses to change a column a foreign key covers, unless the same
        // statement drops the key.
        const TMySQLForeignKeyInfo *old = OldItem(name, Old.ForeignKeys);
        // Both sides hold loaded column names. If the type of "a" changes, an old key over "a" and
        // "b" is dropped in the first statement; a key over "b" alone waits for the second.
        const bool overChanged = old && std::any_of(old->Columns.begin(), old->Columns.end(),
                                                    [&changedColumns](const QString &Column) {
                                                        return changedColumns.contains(Column);
                                                    });
        (overChanged ? changes : steps.KeyDrops) << dropKey + MySQLQuote(name);
    }
    // After every drop: an index dropped for one the key may need is then made again by
    // the server, and a key keeps its name.
    steps.KeyAdds = addedKeys;

    changes << ChangedTableOptions(New, Old);
    return steps;
}

// Writes one statement with a line for each clause; no clauses means no statement. Two clauses A
// and B give the ALTER TABLE line, then "A," and "B;".
void AppendAlter(QStringList &Lines, const QString &Table, const QStringList &Clauses)
{
    if (Clauses.isEmpty())
        return;
    Lines << QStringLiteral("ALTER TABLE ") + Table;
    for (const QString &clause : Clauses)
        Lines << clause + u',';
    Lines.last().chop(1);
    Lines.last() += u';';
}

} // namespace

// The definition as CREATE, ADD, CHANGE and MODIFY all take it, without a place or a check. The
// parts follow the order of MySQL's grammar, with the character set straight after the type.
// Without a name or a type it is empty.
QString MySQLColumnDefinition(const TMySQLFieldInfo &F)
{
    if (F.Name.isEmpty() || F.DataType.isEmpty())
        return {};
    // Serves only to look the type up; the type itself is written as typed.
    const QString t = F.DataType.trimmed().toLower();
    QString s = MySQLQuote(F.Name) + u' ' + TypeText(F.DataType);
    // A type typed with parentheses brings its own length or values, so the length and scale
    // beside it are ignored.
    if (!t.contains(u'(')) {
        if (IsDecimalType(t)) {
            // Length 10 and scale 2 give (10,2), scale 0 gives (10). Without a length the scale is
            // left out, because it cannot stand alone.
            if (F.Length > 0) {
                s += u'(' + QString::number(F.Length);
                if (F.Scale > 0)
                    s += u',' + QString::number(F.Scale);
                s += u')';
            }
        } else if (HasLength(t) && F.Length > 0) {
            s += u'(' + QString::number(F.Length) + u')';
        }
    }
    if (IsIntegerType(t) || IsDecimalType(t)) {
        if (F.Unsigned)
            s += QStringLiteral(" UNSIGNED");
        if (F.ZeroFill)
            s += QStringLiteral(" ZEROFILL");
        // Decimal types share the two attributes above but not this one.
        if (F.AutoIncrement && IsIntegerType(t))
            s += QStringLiteral(" AUTO_INCREMENT");
    }
    if (IsCharType(t)) {
        if (!F.CharacterSet.isEmpty())
            s += QStringLiteral(" CHARACTER SET ") +
                 Word(F.CharacterSet, UIStrings::CharacterSetWord());
        if (!F.Collation.isEmpty())
            s += QStringLiteral(" COLLATE ") + Word(F.Collation, UIStrings::CollationWord());
    }
    if (!F.GeneratedKind.isEmpty()) {
        // The server computes the value: no default, and NULL only where it was refused.
        s += QStringLiteral(" GENERATED ALWAYS AS (") + GeneratedExpression(F.Generated) +
             QStringLiteral(") ") +
             OneOfWords(F.GeneratedKind, UIStrings::GeneratedKindWord(),
                        {"VIRTUAL", "STORED", "PERSISTENT"});
        if (!F.AllowNull)
            s += QStringLiteral(" NOT NULL");
    } else {
        // NULL is written out too, because some servers take a timestamp column that does not say
        // so as NOT NULL.
        s += F.AllowNull ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
        s += DefaultClause(F, t);
        if (!F.OnUpdate.isEmpty())
            s += QStringLiteral(" ON UPDATE ") + OnUpdateExpression(F.OnUpdate);
    }
    // Left out when empty, which on a CHANGE or MODIFY also clears the comment the column had.
    if (!MySQLEscape(F.Comment).isEmpty())
        s += QStringLiteral(" COMMENT ") + Literal(F.Comment);
    return s;
}

// Lists the key's columns in key order, which need not be table order: with "a" at position 1 and
// "b" at position 0, "b" comes first.
QString PrimaryKeyColumnList(const TMySQLFieldsInfo &Fields)
{
    QVector<const TMySQLFieldInfo *> keys;
    for (const TMySQLFieldInfo &field : Fields)
        if (field.InPrimaryKey)
            keys << &field;
    // The sort is stable, so columns with equal positions keep their table order and the same
    // input gives the same text. PrimaryKeyChanged relies on that.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const TMySQLFieldInfo *A, const TMySQLFieldInfo *B) {
                         return A->PrimaryKeyPosition < B->PrimaryKeyPosition;
                     });
    QStringList names;
    for (const TMySQLFieldInfo *key : keys)
        names << KeyColumnText(key->Name, key->PrimaryKeySuffix);
    return names.join(u',');
}

int PrimaryKeyFieldCount(const TMySQLFieldsInfo &Fields)
{
    return int(std::count_if(Fields.begin(), Fields.end(),
                             [](const TMySQLFieldInfo &F) { return F.InPrimaryKey; }));
}

// Compares the text that would be written, so a different column, order, prefix length or sort
// direction counts as a change. So does a new name for a key column.
bool PrimaryKeyChanged(const TMySQLFieldsInfo &New, const TMySQLFieldsInfo &Old)
{
    return PrimaryKeyColumnList(New) != PrimaryKeyColumnList(Old);
}

// Serves CREATE as it is and ALTER after an "ADD ". It is empty without columns, and callers must
// test for that.
QString MySQLIndexDefinition(const TMySQLIndexInfo &I)
{
    if (I.Columns.isEmpty())
        return {};
    QString s;
    if (!I.Kind.isEmpty())
        s += OneOfWords(I.Kind, UIStrings::IndexKindWord(), {"UNIQUE", "FULLTEXT", "SPATIAL"}) +
             u' ';
    // Without a name the server chooses one.
    s += QStringLiteral("INDEX");
    if (!I.Name.isEmpty())
        s += u' ' + MySQLQuote(I.Name);
    s += KeyMethod(I.Method);
    QStringList columns;
    for (const TMySQLIndexFieldInfo &column : I.Columns)
        columns << KeyColumnText(column.Name, column.Suffix);
    return s + QStringLiteral(" (") + columns.join(u',') + u')';
}

// Empty while the columns, the referenced table or the referenced columns are missing, so an
// unfinished row makes no clause. The number of columns on the two sides is not compared here.
QString MySQLForeignKeyDefinition(const TMySQLForeignKeyInfo &K)
{
    if (K.Columns.isEmpty() || K.ReferencedTable.isEmpty() || K.ReferencedColumns.isEmpty())
        return {};
    // Also lets through actions that a storage engine may refuse; only the wording is checked.
    const auto action = [](const QString &Text) {
        return OneOfWords(Text, UIStrings::ReferentialActionWord(),
                          {"RESTRICT", "CASCADE", "SET NULL", "SET DEFAULT", "NO ACTION"});
    };
    QString s = K.Name.isEmpty() ? QStringLiteral("FOREIGN KEY")
                                 : QStringLiteral("CONSTRAINT ") + MySQLQuote(K.Name) +
                                       QStringLiteral(" FOREIGN KEY");
    s += u'(' + QuotedList(K.Columns) + QStringLiteral(") REFERENCES ");
    s += K.ReferencedDatabase.isEmpty() ? MySQLQuote(K.ReferencedTable)
                                        : MySQLQuote(K.ReferencedDatabase, K.ReferencedTable);
    s += u'(' + QuotedList(K.ReferencedColumns) + u')';
    if (!K.OnUpdate.isEmpty())
        s += QStringLiteral(" ON UPDATE ") + action(K.OnUpdate);
    if (!K.OnDelete.isEmpty())
        s += QStringLiteral(" ON DELETE ") + action(K.OnDelete);
    return s;
}

// False for an added column and also for one whose loaded name is not in Old; AlterSteps then
// writes ADD COLUMN.
bool MySQLFieldExists(const TMySQLFieldInfo &Field, const TMySQLFieldsInfo &Old)
{
    return OldItem(Field.LoadedName, Old) != nullptr;
}

// An exact comparison, so "id" made into "ID" is a rename and gets a CHANGE. An added column has
// no loaded name and is never renamed.
bool MySQLFieldRenamed(const TMySQLFieldInfo &Field)
{
    return !Field.LoadedName.isEmpty() && Field.LoadedName != Field.Name;
}

// False for a column not found in Old, which is added and not changed. Place, primary key and
// privileges are left out on purpose of this comparison, as each has its own step. A new property
// of a column must be added here, or an edit of it alone would write nothing.
bool MySQLFieldChanged(const TMySQLFieldInfo &Field, const TMySQLFieldsInfo &Old)
{
    const TMySQLFieldInfo *old = OldItem(Field.LoadedName, Old);
    if (!old)
        return false;
    return Field.Name != Field.LoadedName || Field.DataType != old->DataType ||
           Field.Length != old->Length || Field.Scale != old->Scale ||
           Field.Unsigned != old->Unsigned || Field.AllowNull != old->AllowNull ||
           Field.ZeroFill != old->ZeroFill || Field.AutoIncrement != old->AutoIncrement ||
           Field.Default != old->Default || Field.DefaultIsExpression != old->DefaultIsExpression ||
           Field.Comment != old->Comment || Field.CharacterSet != old->CharacterSet ||
           Field.Collation != old->Collation || Field.OnUpdate != old->OnUpdate ||
           Field.Generated != old->Generated || Field.GeneratedKind != old->GeneratedKind;
}

bool MySQLIndexExists(const TMySQLIndexInfo &Index, const TMySQLIndexesInfo &Old)
{
    return OldItem(Index.LoadedName, Old) != nullptr;
}

// AlterSteps passes an Old whose columns already bear their new names, so a column's rename alone
// does not make its index differ.
bool MySQLIndexChanged(const TMySQLIndexInfo &Index, const TMySQLIndexesInfo &Old)
{
    const TMySQLIndexInfo *old = OldItem(Index.LoadedName, Old);
    if (!old)
        return false;
    return Index.Name != Index.LoadedName || Index.Kind != old->Kind ||
           Index.Method != old->Method || Index.Columns != old->Columns;
}

bool MySQLForeignKeyExists(const TMySQLForeignKeyInfo &Key, const TMySQLForeignKeysInfo &Old)
{
    return OldItem(Key.LoadedName, Old) != nullptr;
}

// The order of the columns counts on both sides, since they pair up by place.
bool MySQLForeignKeyChanged(const TMySQLForeignKeyInfo &Key, const TMySQLForeignKeysInfo &Old)
{
    const TMySQLForeignKeyInfo *old = OldItem(Key.LoadedName, Old);
    if (!old)
        return false;
    return Key.Name != Key.LoadedName || Key.ReferencedDatabase != old->ReferencedDatabase ||
           Key.ReferencedTable != old->ReferencedTable || Key.OnDelete != old->OnDelete ||
           Key.OnUpdate != old->OnUpdate || Key.Columns != old->Columns ||
           Key.ReferencedColumns != old->ReferencedColumns;
}

// Returns the indexes of fields that need a new place. For loaded positions 0, 3, 1, 2 the longest
// rising run is 0, 1, 2, so only index 1 is returned and one clause sets the order right.
QList<int> ComputeMovedFields(int From, int To, const TMySQLFieldsInfo &Fields)
{
    // A longest run of loaded columns whose loaded positions rise (patience sorting); the
    // loaded columns outside it are the ones to place.
    QList<int> loaded;
    // Added columns have a negative position and are skipped: their ADD COLUMN gives the place
    // already.
    for (int i = qMax(0, From); i <= To && i < Fields.size(); ++i)
        if (Fields.at(i).Position >= 0)
            loaded << i;
    // Per run length - 1: the index into loaded of the run's smallest last column.
    std::vector<int> tails;
    std::vector<int> previous(size_t(loaded.size()), -1);
    for (int k = 0; k < loaded.size(); ++k) {
        const int position = Fields.at(loaded.at(k)).Position;
        int lo = 0;
        int hi = int(tails.size());
        // Finds the first run whose last position is not below this one. The last positions rise
        // with the run length, which is what lets the search halve the range.
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (Fields.at(loaded.at(tails[size_t(mid)])).Position < position)
                lo = mid + 1;
            else
                hi = mid;
        }
        // Remembers the column before this one in its run. It must be stored now, because later
        // columns overwrite the entries of tails.
        previous[size_t(k)] = lo > 0 ? tails[size_t(lo - 1)] : -1;
        if (lo == int(tails.size()))
            tails.push_back(k);
        else
            tails[size_t(lo)] = k;
    }
    std::vector<char> kept(size_t(loaded.size()), 0);
    // Walks back from the end of the longest run and marks its members; with no loaded columns it
    // does not start.
    for (int k = tails.empty() ? -1 : tails.back(); k >= 0; k = previous[size_t(k)])
        kept[size_t(k)] = 1;

    QList<int> moved;
    for (int k = 0; k < loaded.size(); ++k)
        if (!kept[size_t(k)])
            moved << loaded.at(k);
    // Fields after To count as moved without a test. AlterSteps passes the last index, so there
    // this adds nothing.
    for (int i = To + 1; i < Fields.size(); ++i)
        moved << i;
    return moved;
}

bool IsMovedField(int Index, const QList<int> &Moved)
{
    return Moved.contains(Index);
}

// The version text is needed beside the number, because MariaDB's versions from 10 on would pass
// the number test alone.
bool MySQLDropsForeignKeysByConstraint(int ServerVersion, const QString &ServerVersionText)
{
    return !MySQLIsMariaDB(ServerVersionText) && ServerVersion >= MySQLVersion8019;
}

// An empty Old.Name asks for a CREATE. For an ALTER the table is addressed by New.Database and
// New.Name, and no rename is written, so these must be its names on the server.
QStringList GenerateMySQLTableSQL(const TMySQLTableInfo &New, const TMySQLTableInfo &Old,
                                  bool DropForeignKeyByConstraint)
{
    const TMySQLFieldsInfo fields = UsedFields(New.Fields);
    QStringList lines;
    if (Old.Name.isEmpty()) {
        lines = CreateTableLines(New, fields);
        if (lines.isEmpty())
            return lines;
    } else {
        const TAlterSteps steps = AlterSteps(New, Old, fields, DropForeignKeyByConstraint);
        const QString table = MySQLQuote(New.Database, New.Name);
        AppendAlter(lines, table, steps.Changes);
        AppendAlter(lines, table, steps.KeyDrops);
        AppendAlter(lines, table, steps.KeyAdds);
        // Remembers where the ALTER lines end, so that the empty line below is added only if
        // privilege statements came between.
        const qsizetype alters = lines.size();
        AddPrivilegeStatements(lines, New, Old, fields);
        if (lines.size() > alters && !steps.ColumnDrops.isEmpty())
            lines << QString();
        // Comes last because the values in these columns cannot be brought back: a failure in any
        // earlier statement leaves them untouched.
        AppendAlter(lines, table, steps.ColumnDrops);
        return lines;
    }
    AddPrivilegeStatements(lines, New, Old, fields);
    return lines;
}

// Builds a picture with Old's definitions, whose loaded names and positions refer to Current.
// Passed as New, with Current as Old, it lets GenerateMySQLTableSQL write the way back. ChangesRan
// tells whether the first ALTER ran, which decides the names to look for.
TMySQLTableInfo MySQLTableUndoTarget(const TMySQLTableInfo &Old, const TMySQLTableInfo &New,
                                     const TMySQLTableInfo &Current, bool ChangesRan,
                                     QStringList *Lost)
{
    const TMySQLFieldsInfo fields = UsedFields(New.Fields);
    const QStringList early = EarlyDroppedColumns(fields, Old.Fields);
    // Gives the column's place on the server now, or -1 when it is not there.
    const auto currentIndex = [&Current](const QString &Name) {
        for (int i = 0; i < Current.Fields.size(); ++i)
            if (Current.Fields.at(i).Name.compare(Name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    TMySQLTableInfo target = Old;
    target.Fields.clear();
    QStringList lost;
    for (const TMySQLFieldInfo &old : Old.Fields) {
        const TMySQLFieldInfo *edited = nullptr;
        for (const TMySQLFieldInfo &field : fields)
            if (field.LoadedName == old.Name)
                edited = &field;
        // The first statement renames, and drops a column whose name an edited one takes.
        int at = -1;
        // Say "a" was dropped and "b" renamed to "a". Once that ran, old "b" is found as "a",
        // while old "a" is in the early list and must not be looked up, or it would be taken for
        // the renamed column.
        if (edited)
            at = currentIndex(ChangesRan ? edited->Name : old.Name);
        else if (!ChangesRan || !NamedIn(old.Name, early))
            at = currentIndex(old.Name);
        TMySQLFieldInfo field = old;
        if (at < 0) {
            // Added again as it was defined, so the keys over it come back; its values are
            // gone.
            lost << old.Name;
            // No loaded name and a negative position mark the column as one to add.
            field.LoadedName.clear();
            field.Position = -1;
        } else {
            // Takes the server's spelling, because OldItem later compares exactly while the search
            // here ignored case.
            field.LoadedName = Current.Fields.at(at).Name;
            field.Position = at;
        }
        target.Fields << field;
    }
    // Ties each old index or key to the one of that name on the server. Where there is none, the
    // loaded name stays empty and the item is added again.
    const auto link = [](auto &Items, const auto &Held) {
        for (auto &item : Items) {
            item.LoadedName.clear();
            for (const auto &held : Held)
                if (held.Name.compare(item.Name, Qt::CaseInsensitive) == 0)
                    item.LoadedName = held.Name;
        }
    };
    link(target.Indexes, Current.Indexes);
    link(target.ForeignKeys, Current.ForeignKeys);
    // The list of columns whose values are gone is optional; a caller may pass null.
    if (Lost)
        *Lost = lost;
    return target;
}

bool MySQLSameTable(const TMySQLTableInfo &A, const TMySQLTableInfo &B)
{
    // Works on a copy of each picture, so the arguments stay as they were. It evens out whatever
    // may differ between two loads of the same table.
    const auto settled = [](TMySQLTableInfo Info) {
        // Where each column came from is wiped out. The order of the columns still counts, as the
        // list itself is not sorted.
        for (int i = 0; i < Info.Fields.size(); ++i) {
            Info.Fields[i].Position = i;
            Info.Fields[i].LoadedName = Info.Fields[i].Name;
        }
        const auto byName = [](const auto &X, const auto &Y) { return X.Name < Y.Name; };
        for (TMySQLIndexInfo &index : Info.Indexes)
            index.LoadedName = index.Name;
        for (TMySQLForeignKeyInfo &key : Info.ForeignKeys)
            key.LoadedName = key.Name;
        // Indexes, foreign keys and privileges are sorted by name, so the order in which they were
        // listed makes no difference.
        std::sort(Info.Indexes.begin(), Info.Indexes.end(), byName);
        std::sort(Info.ForeignKeys.begin(), Info.ForeignKeys.end(), byName);
        std::sort(Info.Privileges.begin(), Info.Privileges.end(), byName);
        for (TMySQLFieldInfo &field : Info.Fields)
            std::sort(field.Privileges.begin(), field.Privileges.end(), byName);
        // The counter moves on with every inserted row, which is no change of the table's design.
        Info.Options.AutoIncrement = 0;
        return Info;
    };
    return settled(A) == settled(B);
}

// Flags is a set of bits that may be combined; each takes one part out of a copy, and Info is left
// alone.
QStringList GenerateMySQLTableCreateSQL(const TMySQLTableInfo &Info, int Flags)
{
    TMySQLTableInfo copy = Info;
    if (Flags & MySQLCopyFlags::NoIndexes)
        copy.Indexes.clear();
    if (Flags & MySQLCopyFlags::NoForeignKeys)
        copy.ForeignKeys.clear();
    // Takes out only the privileges on the table itself; those on columns stay with their fields.
    if (Flags & MySQLCopyFlags::NoTablePrivileges)
        copy.Privileges.clear();
    // An empty old picture has no name, which selects the CREATE branch.
    return GenerateMySQLTableSQL(copy, TMySQLTableInfo());
}
