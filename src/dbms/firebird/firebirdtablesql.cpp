/*
 * Compares a table as edited with the table as loaded and writes the Firebird statements that turn
 * the second into the first; an empty old name makes it a CREATE TABLE. GenerateFirebirdTableSQL
 * runs the steps in a fixed order: constraints, indexes and key in the way are dropped, columns
 * altered, then comments, key, indexes and constraints written, and grants last. Parts are paired
 * by LoadedName against the old Name, which tells a rename from a drop and an add. The steps
 * append to one list of lines and raise a shared flag when they write. Refused input ends in an
 * exception.
 */
#include "dbms/firebird/firebirdtablesql.h"

#include "core/sqltext.h"
#include "dbms/firebird/firebirdddltext.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"
#include "shell/designer/privilegessql.h"

#include <QRegularExpression>

#include <algorithm>

namespace
{

QString Quoted(const QString &Name)
{
    return FirebirdQuotedName(Name);
}

// Quotes each name on its own before joining, so a comma inside a name does not split it. An empty
// list gives an empty string.
QString QuotedList(const QStringList &Names)
{
    QStringList quoted;
    for (const QString &name : Names)
        quoted << Quoted(name);
    return quoted.join(u',');
}

// Searches anywhere in the text and without regard to case: a caller that wants the whole text
// tested must put ^ and $ into the pattern.
bool Matches(const QString &Pattern, const QString &Text)
{
    return QRegularExpression(Pattern, QRegularExpression::CaseInsensitiveOption)
        .match(Text)
        .hasMatch();
}

bool IsWholeNumber(const QString &Text)
{
    return Matches(QStringLiteral("^[0-9]+$"), Text);
}

// Sizes and bounds reach the statement only as numbers.
QString CheckedNumber(const QString &Text, const TFirebirdFieldInfo &Field)
{
    // Outer blanks are forgiven, so " 10 " gives 10. An empty text throws like any other
    // non-number, so callers that allow one test for it first.
    const QString value = Text.trimmed();
    if (!IsWholeNumber(value))
        throw Exception(UIStrings::FbColumnTypeInvalid(Text, Field.Name));
    return value;
}

// Decides whether a character set and collation can belong to the column. Type must come trimmed
// and in upper case, as the comparison is exact; a BLOB counts whatever its subtype, and subtype 1
// counts whatever the type name.
bool IsTextColumn(const QString &Type, int SubType)
{
    return Type == u"CHAR" || Type == u"VARCHAR" || Type == u"CSTRING" || Type == u"BLOB" ||
           SubType == 1;
}

// Firebird's context variables, written without quotes.
bool IsContextVariable(const QString &Upper)
{
    // Compared as a whole: CURRENT_DATE is found, CURRENT_DATE + 1 is not.
    static const QStringList words{
        "NULL",      "CURRENT_DATE",       "CURRENT_TIME",       "CURRENT_TIMESTAMP",
        "LOCALTIME", "LOCALTIMESTAMP",     "CURRENT_USER",       "CURRENT_ROLE",
        "USER",      "CURRENT_CONNECTION", "CURRENT_TRANSACTION"};
    return words.contains(Upper);
}

// Finds the old column this one was loaded from, by LoadedName and not by the current Name, so a
// renamed column still meets its former self. Null means an added column, or a loaded name that
// Old does not have. The pointer leads into Old and lasts only while that list is left unchanged.
const TFirebirdFieldInfo *LoadedField(const TFirebirdFieldInfo &Field,
                                      const TFirebirdFieldsInfo &Old)
{
    if (Field.LoadedName.isEmpty())
        return nullptr;
    for (const TFirebirdFieldInfo &old : Old) {
        if (old.Name == Field.LoadedName)
            return &old;
    }
    return nullptr;
}

// The same pairing for indexes, foreign keys, uniques and checks. Null marks an item to create;
// the Changed functions report such an item as unchanged, so a caller has to test for both.
template <typename Item, typename Items> const Item *LoadedItem(const Item &New, const Items &Old)
{
    if (New.LoadedName.isEmpty())
        return nullptr;
    for (const Item &old : Old) {
        if (old.Name == New.LoadedName)
            return &old;
    }
    return nullptr;
}

// The pairing seen from the old side: an old item whose name no new item carries as LoadedName has
// been removed. Comparing with Name instead would drop a part that was only renamed.
template <typename Items> bool HasLoadedName(const QString &Name, const Items &New)
{
    for (const auto &item : New) {
        if (item.LoadedName == Name)
            return true;
    }
    return false;
}

// The referential action as Firebird writes it; RESTRICT is how the catalogue stores a key
// declared without one, which the statement leaves out.
QString ForeignKeyAction(const QString &Action)
{
    const QString upper = Action.trimmed().toUpper();
    if (upper.isEmpty() || upper == u"RESTRICT")
        return QString();
    // After trimming and upper-casing, "cascade" gives CASCADE; a word outside the list throws
    // instead of reaching the statement unquoted.
    static const QStringList actions{"CASCADE", "SET NULL", "SET DEFAULT", "NO ACTION"};
    if (!actions.contains(upper))
        throw Exception(UIStrings::FbForeignKeyActionInvalid(Action));
    return upper;
}

// Brings both spellings to the short one, so callers need to compare with DESC alone. Other text
// gives an empty string, which leaves the direction to the server.
QString IndexSorting(const QString &Sorting)
{
    const QString upper = Sorting.trimmed().toUpper();
    if (upper == u"ASC" || upper == u"ASCENDING")
        return QStringLiteral("ASC");
    if (upper == u"DESC" || upper == u"DESCENDING")
        return QStringLiteral("DESC");
    return QString();
}

// " USING [DESC ]INDEX name" for a key whose index the user named apart from the constraint,
// or sorted descending; nothing for an index the server named, which it names again.
QString UsingIndexClause(const QString &ConstraintName, const QString &IndexName,
                         const QString &Sorting)
{
    if (IndexName.isEmpty() || IsFirebirdServerIndexName(IndexName))
        return QString();
    const bool descending = IndexSorting(Sorting) == u"DESC";
    // Firebird names a constraint's index after the constraint by itself, so equal names need no
    // clause unless a direction must be stated: PK_A on index PK_A gives nothing when ascending,
    // but USING DESC INDEX PK_A when descending.
    if (IndexName == ConstraintName && !descending)
        return QString();
    return QStringLiteral(" USING ") + (descending ? QStringLiteral("DESC ") : QString()) +
           QStringLiteral("INDEX ") + Quoted(IndexName);
}

// A definition made again leaves out the names the server made for unnamed constraints: the
// server that runs it names them itself, and may have given those names away already.
void LeaveOutServerNames(TFirebirdTableInfo &Info)
{
    // Index names need no clearing here, as UsingIndexClause skips those the server made. This
    // must not be applied to the tables of a comparison, which needs the loaded constraint names
    // for DROP CONSTRAINT.
    if (IsFirebirdServerConstraintName(Info.PrimaryKeyName))
        Info.PrimaryKeyName.clear();
    for (TFirebirdForeignKeyInfo &key : Info.ForeignKeys)
        if (IsFirebirdServerConstraintName(key.Name))
            key.Name.clear();
    for (TFirebirdUniqueInfo &unique : Info.Uniques)
        if (IsFirebirdServerConstraintName(unique.Name))
            unique.Name.clear();
    for (TFirebirdCheckInfo &check : Info.Checks)
        if (IsFirebirdServerConstraintName(check.Name))
            check.Name.clear();
}

// Clauses of one ALTER TABLE statement.
class TAlterGroup
{
public:
    explicit TAlterGroup(const QString &Prefix) : m_prefix(Prefix) {}
    // Each clause gets its comma at once; Flush swaps the last one for the semicolon.
    void Add(const QString &Clause) { m_clauses << Clause + u','; }
    // Appends the statement as several lines: ALTER TABLE T with DROP A and DROP B gives "ALTER
    // TABLE T", "DROP A,", "DROP B;" and an empty line. Without clauses Result stays as it is and
    // false comes back, so no bare ALTER TABLE is written. The clauses are not emptied, so a
    // second call would write the statement again.
    bool Flush(QStringList &Result)
    {
        if (m_clauses.isEmpty())
            return false;
        m_clauses.last().chop(1);
        m_clauses.last() += u';';
        Result << m_prefix.trimmed();
        Result << m_clauses;
        Result << QString();
        return true;
    }

private:
    QString m_prefix;
    QStringList m_clauses;
};

// Chooses loaded columns to move so that those left alone already stand in their loaded order. It
// walks from row H up to row L and keeps positions that do not rise on the way; loaded rows below
// H all count as moved. Rows with Position -1 are passed over, as GetFirebirdFieldMoves deals with
// them. The result holds row indexes, unsorted.
QList<int> CollectFirebirdFieldMoves(const TFirebirdFieldsInfo &Fields, int L, int H)
{
    const int n = int(Fields.size());
    const auto P = [&Fields](int i) { return Fields.at(i).Position; };
    QList<int> R;
    QList<int> kept;
    int last = -1;
    for (int i = H; i >= L; --i) {
        // The first loaded row from the bottom becomes the anchor and stays. It is not entered in
        // kept, so the exchange below cannot give it up.
        if (last == -1) {
            last = P(i);
            continue;
        }
        if (P(i) == -1)
            continue;
        if (P(i) <= last) {
            last = P(i);
            kept << i;
        } else if (kept.size() >= 2 && P(kept.at(kept.size() - 2)) > P(i)) {
            // The row kept last blocks this one, but the row kept before it would not, so the two
            // are exchanged, which leaves more room for the rows above. With positions 2,1,3,4 row
            // 1 is kept first; row 0 holds 2, less than the 3 of row 2, so row 1 is moved and row
            // 0 stays.
            R << kept.last();
            kept.last() = i;
            last = P(i);
        } else {
            R << i;
        }
    }
    // The loaded rows a shortened range left out are moves too; without them the two results
    // compared below would not be counted alike.
    for (int j = H + 1; j < n; ++j) {
        if (P(j) != -1)
            R << j;
    }
    // The anchor may itself be the row out of place, so the walk is tried again with H one row
    // higher. Positions 2,3,1 give two moves, rows 1 and 0, with the anchor at row 2, but only row
    // 2 with the anchor at row 1. The retries end when the rows below H are as many as the moves
    // found, or when the range is down to two rows.
    if (H - 1 > L && (n - 1 - H) < R.size()) {
        const QList<int> R2 = CollectFirebirdFieldMoves(Fields, L, H - 1);
        if (R2.size() < R.size())
            R = R2;
    }
    return R;
}

} // namespace

// Serves two uses. With TypeOnly it gives the bare type, for ALTER ... TYPE and for comparing
// types; without it, all that follows the column name, in the order Firebird's grammar asks for:
// type or domain, character set, default, NOT NULL, collation. An empty type gives an empty
// string, an ill-formed one an exception.
QString GenerateFirebirdFieldTypeSQL(const TFirebirdFieldInfo &Field, bool TypeOnly)
{
    if (!Field.ComputedBy.isEmpty()) {
        const QString computed = QStringLiteral("COMPUTED BY (") + Field.ComputedBy + u')';
        // A text expression takes the character set of the session that writes it (a
        // literal's): the column's own is written with its type.
        if (TypeOnly || Field.CharacterSet.isEmpty() ||
            !IsTextColumn(Field.DataType.trimmed().toUpper(), Field.SubType))
            return computed;
        // With the expression taken out of the copy, the call below goes through the plain type
        // branch and does not come back here. A VARCHAR(10) is then written as its type, CHARACTER
        // SET and COMPUTED BY, in that order.
        TFirebirdFieldInfo type = Field;
        type.ComputedBy.clear();
        return GenerateFirebirdFieldTypeSQL(type, true) + QStringLiteral(" CHARACTER SET ") +
               FirebirdSymbol(Field.CharacterSet) + u' ' + computed;
    }
    if (Field.DataType.trimmed().isEmpty())
        return QString();
    // The type is written unquoted, so only words of letters, digits and underscores with single
    // spaces between them pass: DOUBLE PRECISION does, VARCHAR(10) does not, as its length belongs
    // in Length.
    if (!Matches(QStringLiteral("^[A-Z][A-Z0-9_]*( [A-Z][A-Z0-9_]*)*$"), Field.DataType.trimmed()))
        throw Exception(UIStrings::FbColumnTypeInvalid(Field.DataType, Field.Name));
    const QString T = Field.DataType.trimmed().toUpper();
    QString text = Field.DataType.trimmed();
    if (T == u"NUMERIC" || T == u"DECIMAL") {
        // The scale is always written: NUMERIC(9) would be taken as NUMERIC(9,0) anyway, and
        // an empty precision keeps the server's default only when no scale is given.
        if (!Field.Length.trimmed().isEmpty() || !Field.Decimals.trimmed().isEmpty()) {
            // A scale cannot stand without a precision, so one given alone takes 18: decimals 2
            // without a length give (18,2), and length 9 without decimals gives (9,0).
            const QString length = Field.Length.trimmed().isEmpty()
                                       ? QStringLiteral("18")
                                       : CheckedNumber(Field.Length, Field);
            const QString decimals = Field.Decimals.trimmed().isEmpty()
                                         ? QStringLiteral("0")
                                         : CheckedNumber(Field.Decimals, Field);
            text += u'(' + length + u',' + decimals + u')';
        }
    } else if (T == u"CHAR" || T == u"VARCHAR" || T == u"CSTRING") {
        if (!Field.Length.trimmed().isEmpty())
            text += u'(' + CheckedNumber(Field.Length, Field) + u')';
    } else if (T == u"BLOB") {
        // Subtype 0 is what the server assumes for a BLOB anyway, and -1 means none, so neither is
        // written.
        if (Field.SubType > 0)
            text += QStringLiteral(" SUB_TYPE ") + QString::number(Field.SubType);
        const QString length = Field.Length.trimmed();
        // CheckedNumber throws on anything but digits before toInt could turn it into 0; a size of
        // 0 is left to the server.
        if (!length.isEmpty() && CheckedNumber(length, Field).toInt() > 0)
            text += QStringLiteral(" SEGMENT SIZE ") + length;
    }
    if (!Field.Dimensions.isEmpty()) {
        QString bounds = Field.Dimensions.trimmed();
        // Bounds are accepted with or without brackets and written with one pair: "[1:5]" and
        // "1:5" both give [1:5].
        if (bounds.size() > 2 && bounds.startsWith(u'[') && bounds.endsWith(u']'))
            bounds = bounds.mid(1, bounds.size() - 2);
        // One dimension: a single bound or a lower:upper pair, each with an optional minus. The
        // pattern below repeats it after commas, so "5" and "-1:3,0:9" pass, while "1:,2" throws.
        static const QString bound = QStringLiteral("\\s*-?[0-9]+(\\s*:\\s*-?[0-9]+)?\\s*");
        if (!Matches(u'^' + bound + QStringLiteral("(,") + bound + QStringLiteral(")*$"), bounds))
            throw Exception(UIStrings::FbColumnTypeInvalid(Field.Dimensions, Field.Name));
        text += QStringLiteral(" [") + bounds + u']';
    }
    if (TypeOnly)
        return text;
    // A column on a domain of the user's is written on the domain, which brings its default,
    // checks, NOT NULL and character set; what the column adds follows.
    const bool domain = IsFirebirdUserDomain(Field.FieldSource);
    // The domain's name replaces the type and dimensions built above, which have been checked all
    // the same.
    if (domain)
        text = Quoted(Field.FieldSource);
    const bool textColumn = IsTextColumn(T, Field.SubType);
    if (textColumn && !domain && !Field.CharacterSet.isEmpty())
        text += QStringLiteral(" CHARACTER SET ") + FirebirdSymbol(Field.CharacterSet);
    const QString defaultClause = GenerateFirebirdDefaultClause(Field);
    if (!defaultClause.isEmpty())
        text += u' ' + defaultClause;
    if (!Field.AllowNull)
        text += QStringLiteral(" NOT NULL");
    if (textColumn && !Field.Collation.isEmpty())
        text += QStringLiteral(" COLLATE ") + FirebirdSymbol(Field.Collation);
    return text;
}

// An empty source counts as no domain, so a column without one is written with its own type.
bool IsFirebirdUserDomain(const QString &FieldSource)
{
    // The server names the domain of a column declared with a type itself RDB$<number>.
    return !FieldSource.isEmpty() && !FieldSource.startsWith(QLatin1String("RDB$"));
}

// Tries the readings of the value in turn: context variable, number or truth value, call, and last
// a quoted literal. As the stored value carries no quotes, the column's type decides whether 0 is
// written bare or as a literal. A value that fits no reading of a numeric column throws.
QString GenerateFirebirdDefaultClause(const TFirebirdFieldInfo &Field)
{
    if (!Field.DefaultValue.HasDefault)
        return QString();
    const QString T = Field.DataType.trimmed().toUpper();
    const QString V = Field.DefaultValue.Value;
    const QString upper = V.trimmed().toUpper();
    // Tested before the type is looked at, so current_date gives DEFAULT CURRENT_DATE on a column
    // of any type.
    if (IsContextVariable(upper))
        return QStringLiteral("DEFAULT ") + upper;
    const bool numeric = T == u"SMALLINT" || T == u"INTEGER" || T == u"BIGINT" || T == u"FLOAT" ||
                         T == u"NUMERIC" || T == u"DECIMAL" || T.contains(u"DOUBLE") ||
                         T == u"BOOLEAN";
    // A call is written as it is, but only one that cannot end the statement.
    const bool call = Matches(QStringLiteral("^\\s*[A-Z_][A-Z0-9_$]*\\s*\\([^;'\"]*\\)\\s*$"), V);
    if (numeric) {
        if (V.trimmed().isEmpty())
            return QString();
        // An optional sign, digits with an optional point, and an optional exponent: -1.5, .5 and
        // 1e3 pass, "1,5" and a lone point do not.
        const bool number = Matches(
            QStringLiteral("^\\s*[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([E][-+]?[0-9]+)?\\s*$"), V);
        const bool truth = T == u"BOOLEAN" && (upper == u"TRUE" || upper == u"FALSE");
        if (!number && !truth && !call)
            throw Exception(UIStrings::FbColumnDefaultInvalid(V, Field.Name, T));
        return QStringLiteral("DEFAULT ") + V.trimmed();
    }
    if (call)
        return QStringLiteral("DEFAULT ") + V.trimmed();
    return QStringLiteral("DEFAULT ") + FirebirdLiteral(V);
}

// An unnamed column gives an empty string, which CreateColumns takes as a row to skip.
QString GenerateFirebirdColumnSQL(const TFirebirdFieldInfo &Field)
{
    if (Field.Name.isEmpty())
        return QString();
    return Quoted(Field.Name) + u' ' + GenerateFirebirdFieldTypeSQL(Field, false);
}

// Lists the key columns in key order, which may differ from table order: A with key position 2 and
// B with 1 give B,A. The stable sort keeps columns of equal position in table order. An empty
// result means the table has no key, and the callers test for that.
QString GenerateFirebirdPrimaryKeyColumns(const TFirebirdFieldsInfo &Fields)
{
    QList<const TFirebirdFieldInfo *> keys;
    for (const TFirebirdFieldInfo &field : Fields) {
        if (field.PrimaryKey && !field.Name.isEmpty())
            keys << &field;
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const TFirebirdFieldInfo *A, const TFirebirdFieldInfo *B) {
                         return A->PrimaryKeyPosition < B->PrimaryKeyPosition;
                     });
    QStringList names;
    for (const TFirebirdFieldInfo *field : keys)
        names << field->Name;
    return QuotedList(names);
}

QString GenerateFirebirdIndexSQL(const TFirebirdIndexInfo &Index, const QString &TableName)
{
    if (Index.Name.isEmpty())
        return QString();
    QString S = Index.Unique ? QStringLiteral("UNIQUE") : QString();
    const QString sorting = IndexSorting(Index.Sorting);
    if (!sorting.isEmpty())
        S += (S.isEmpty() ? QString() : QStringLiteral(" ")) + sorting;
    S += (S.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("INDEX");
    S += u' ' + Quoted(Index.Name) + QStringLiteral(" ON ") + Quoted(TableName);
    // A Firebird index covers either an expression or columns, so once there is an expression the
    // column list is ignored.
    if (!Index.Expression.trimmed().isEmpty())
        return S + QStringLiteral(" COMPUTED BY (") + Index.Expression + u')';
    QStringList columns;
    for (const TFirebirdIndexFieldInfo &column : Index.Fields) {
        if (column.Name.isEmpty())
            continue;
        const QString order = IndexSorting(column.Order);
        columns << Quoted(column.Name) + (order.isEmpty() ? QString() : u' ' + order);
    }
    return S + QStringLiteral(" (") + columns.join(u',') + u')';
}

// Writes CONSTRAINT and a name only when there is one; otherwise the server names the key. A key
// without columns, target table or target columns gives an empty string, which AddConstraints
// leaves out.
QString GenerateFirebirdForeignKeyClause(const TFirebirdForeignKeyInfo &ForeignKey)
{
    if (ForeignKey.Fields.isEmpty() || ForeignKey.RefTable.isEmpty() ||
        ForeignKey.RefFields.isEmpty())
        return QString();
    QString S = ForeignKey.Name.isEmpty()
                    ? QStringLiteral("FOREIGN KEY")
                    : QStringLiteral("CONSTRAINT ") + Quoted(ForeignKey.Name) +
                          QStringLiteral(" FOREIGN KEY");
    S += u'(' + QuotedList(ForeignKey.Fields) + QStringLiteral(") REFERENCES ") +
         Quoted(ForeignKey.RefTable) + u'(' + QuotedList(ForeignKey.RefFields) + u')';
    const QString onDelete = ForeignKeyAction(ForeignKey.OnDelete);
    if (!onDelete.isEmpty())
        S += QStringLiteral(" ON DELETE ") + onDelete;
    const QString onUpdate = ForeignKeyAction(ForeignKey.OnUpdate);
    if (!onUpdate.isEmpty())
        S += QStringLiteral(" ON UPDATE ") + onUpdate;
    return S + UsingIndexClause(ForeignKey.Name, ForeignKey.IndexName, ForeignKey.Sorting);
}

// Does not test for an empty column list; the table generator reaches it through UniqueClause,
// which does.
QString GenerateFirebirdUniqueClause(const TFirebirdUniqueInfo &Unique)
{
    const QString S = Unique.Name.isEmpty() ? QStringLiteral("UNIQUE(")
                                            : QStringLiteral("CONSTRAINT ") + Quoted(Unique.Name) +
                                                  QStringLiteral(" UNIQUE(");
    return S + QuotedList(Unique.Fields) + u')' +
           UsingIndexClause(Unique.Name, Unique.IndexName, Unique.Sorting);
}

// Gives the rows that get a POSITION clause: added columns that stand above a loaded one, and the
// loaded columns CollectFirebirdFieldMoves picks. They are sorted, so AlterColumns writes the
// clauses from the top row down.
QList<int> GetFirebirdFieldMoves(const TFirebirdFieldsInfo &Fields)
{
    const int n = int(Fields.size());
    QList<int> moves;
    bool loadedAbove = false;
    for (int i = n - 1; i >= 0; --i) {
        // ADD puts a column at the end of the table, so an added one with no loaded column below
        // it needs no move. In the rows A, new, B the walk up from B has set the flag when it
        // meets the new one, which is moved; in A, B, new it has not.
        if (Fields.at(i).Position == -1 && loadedAbove)
            moves << i;
        if (Fields.at(i).Position != -1)
            loadedAbove = true;
    }
    if (n > 0)
        moves << CollectFirebirdFieldMoves(Fields, 0, n - 1);
    std::sort(moves.begin(), moves.end());
    moves.erase(std::unique(moves.begin(), moves.end()), moves.end());
    return moves;
}

// Searches by the current Name, where LoadedField goes by LoadedName, and gives -1 when no column
// bears it.
int FindFirebirdField(const QString &Name, const TFirebirdFieldsInfo &Fields)
{
    for (int i = 0; i < Fields.size(); ++i) {
        if (Fields.at(i).Name == Name)
            return i;
    }
    return -1;
}

// An added column has no LoadedName and so does not count as renamed, whatever its Name.
bool FirebirdFieldRenamed(const TFirebirdFieldInfo &Field)
{
    return !Field.LoadedName.isEmpty() && Field.LoadedName != Field.Name;
}

bool FirebirdFieldExists(const TFirebirdFieldInfo &Field, const TFirebirdFieldsInfo &OldFields)
{
    return LoadedField(Field, OldFields) != nullptr;
}

// Compares the generated text and not the single members, so a difference that does not reach the
// statement, such as blanks around a length, is no change. Default and nullability are not part of
// the bare type and have their own tests. An ill-formed type on either side throws here.
bool FirebirdFieldTypeChanged(const TFirebirdFieldInfo &Field, const TFirebirdFieldsInfo &OldFields)
{
    const TFirebirdFieldInfo *old = LoadedField(Field, OldFields);
    return old &&
           GenerateFirebirdFieldTypeSQL(Field, true) != GenerateFirebirdFieldTypeSQL(*old, true);
}

bool FirebirdFieldDefaultChanged(const TFirebirdFieldInfo &Field,
                                 const TFirebirdFieldsInfo &OldFields)
{
    const TFirebirdFieldInfo *old = LoadedField(Field, OldFields);
    return old && !(old->DefaultValue == Field.DefaultValue);
}

bool FirebirdFieldNullChanged(const TFirebirdFieldInfo &Field, const TFirebirdFieldsInfo &OldFields)
{
    const TFirebirdFieldInfo *old = LoadedField(Field, OldFields);
    return old && old->AllowNull != Field.AllowNull;
}

bool FirebirdFieldCommentChanged(const TFirebirdFieldInfo &Field,
                                 const TFirebirdFieldsInfo &OldFields)
{
    const TFirebirdFieldInfo *old = LoadedField(Field, OldFields);
    return old && old->Comment != Field.Comment;
}

// The columns are compared by name, so renaming a key column changes the key: with A renamed to B,
// the key is dropped before the rename and added again over B. Against an empty old table any key
// counts as changed, which lets AddPrimaryKey serve a new table too.
bool FirebirdPrimaryKeyChanged(const TFirebirdTableInfo &New, const TFirebirdTableInfo &Old)
{
    return New.PrimaryKeyName != Old.PrimaryKeyName ||
           GenerateFirebirdPrimaryKeyColumns(New.Fields) !=
               GenerateFirebirdPrimaryKeyColumns(Old.Fields);
}

// Tells whether the index must be dropped and made again. Active and Comment are not compared,
// because CreateIndexes changes them in place. An added index gives false.
bool FirebirdIndexChanged(const TFirebirdIndexInfo &Index, const TFirebirdIndexesInfo &Old)
{
    const TFirebirdIndexInfo *old = LoadedItem(Index, Old);
    if (!old)
        return false;
    // The sizes are compared before the loop, which reads both lists with one index.
    if (old->Name != Index.Name || old->Expression != Index.Expression ||
        old->Unique != Index.Unique || old->Sorting != Index.Sorting ||
        old->Fields.size() != Index.Fields.size())
        return true;
    for (int i = 0; i < Index.Fields.size(); ++i) {
        if (old->Fields.at(i).Name != Index.Fields.at(i).Name ||
            old->Fields.at(i).Order != Index.Fields.at(i).Order)
            return true;
    }
    return false;
}

bool FirebirdIndexActiveChanged(const TFirebirdIndexInfo &Index, const TFirebirdIndexesInfo &Old)
{
    const TFirebirdIndexInfo *old = LoadedItem(Index, Old);
    return old && old->Active != Index.Active;
}

// Firebird has no statement to alter a constraint, so a difference found here leads to a drop and
// an add. The column lists are compared in order: A,B against B,A is a change.
bool FirebirdForeignKeyChanged(const TFirebirdForeignKeyInfo &Key,
                               const TFirebirdForeignKeysInfo &Old)
{
    const TFirebirdForeignKeyInfo *old = LoadedItem(Key, Old);
    return old && (old->Name != Key.Name || old->RefTable != Key.RefTable ||
                   old->OnDelete != Key.OnDelete || old->OnUpdate != Key.OnUpdate ||
                   old->Fields != Key.Fields || old->RefFields != Key.RefFields);
}

// Compares the condition and not Source, and without outer blanks, so spacing around the condition
// does not rebuild the check.
bool FirebirdCheckChanged(const TFirebirdCheckInfo &Check, const TFirebirdChecksInfo &Old)
{
    const TFirebirdCheckInfo *old = LoadedItem(Check, Old);
    return old &&
           (old->Name != Check.Name || old->Expression.trimmed() != Check.Expression.trimmed());
}

bool FirebirdUniqueChanged(const TFirebirdUniqueInfo &Unique, const TFirebirdUniquesInfo &Old)
{
    const TFirebirdUniqueInfo *old = LoadedItem(Unique, Old);
    return old && (old->Name != Unique.Name || old->Fields != Unique.Fields);
}

namespace
{

// Changes Firebird cannot make to an existing column are refused before anything runs.
void CheckColumnChange(const TFirebirdFieldInfo &Field, const TFirebirdFieldInfo &Old)
{
    // Comparing the two isEmpty results catches both directions: a plain column turned computed
    // and a computed one turned plain.
    if (Field.ComputedBy.isEmpty() != Old.ComputedBy.isEmpty())
        throw Exception(UIStrings::FbColumnComputedChange(Field.Name));
    if (!Field.ComputedBy.isEmpty())
        return;
    const bool text = IsTextColumn(Field.DataType.trimmed().toUpper(), Field.SubType);
    // The test looks at the new type, so a column changed from text to INTEGER is not held back by
    // the character set it had.
    if (text && (Field.CharacterSet != Old.CharacterSet || Field.Collation != Old.Collation))
        throw Exception(UIStrings::FbColumnCharsetChange(Field.Name));
}

// Writes up to seven ALTER TABLE statements, one for each kind of change, and their order matters.
// Drops come first, so a renamed or added column can take a freed name; after the renames the
// clauses use the new Name; adds come before positions, since a new column may be given one.
// Emitted is only raised here, so what earlier steps set is kept.
void AlterColumns(const TFirebirdTableInfo &New, const TFirebirdTableInfo &Old, const QString &P,
                  QStringList &Result, bool &Emitted)
{
    TAlterGroup drops(P);
    for (const TFirebirdFieldInfo &old : Old.Fields) {
        if (!HasLoadedName(old.Name, New.Fields))
            drops.Add(QStringLiteral("DROP ") + Quoted(old.Name));
    }
    Emitted |= drops.Flush(Result);

    TAlterGroup renames(P);
    for (const TFirebirdFieldInfo &field : New.Fields) {
        if (FirebirdFieldRenamed(field) && FirebirdFieldExists(field, Old.Fields))
            renames.Add(QStringLiteral("ALTER ") + Quoted(field.LoadedName) +
                        QStringLiteral(" TO ") + Quoted(field.Name));
    }
    Emitted |= renames.Flush(Result);

    TAlterGroup types(P);
    for (const TFirebirdFieldInfo &field : New.Fields) {
        const TFirebirdFieldInfo *old = LoadedField(field, Old.Fields);
        if (!old)
            continue;
        // Called for each paired column before the type test: a change of character set alone does
        // not show in a plain column's bare type and would otherwise pass unnoticed.
        CheckColumnChange(field, *old);
        if (!FirebirdFieldTypeChanged(field, Old.Fields))
            continue;
        // Both sides are computed here, as CheckColumnChange has refused a switch, so only the
        // expression is set anew.
        if (!field.ComputedBy.isEmpty())
            types.Add(QStringLiteral("ALTER ") + Quoted(field.Name) +
                      QStringLiteral(" COMPUTED BY (") + field.ComputedBy + u')');
        else
            types.Add(QStringLiteral("ALTER ") + Quoted(field.Name) + QStringLiteral(" TYPE ") +
                      GenerateFirebirdFieldTypeSQL(field, true));
    }
    Emitted |= types.Flush(Result);

    TAlterGroup defaults(P);
    for (const TFirebirdFieldInfo &field : New.Fields) {
        if (!FirebirdFieldDefaultChanged(field, Old.Fields))
            continue;
        if (!field.DefaultValue.HasDefault)
            defaults.Add(QStringLiteral("ALTER ") + Quoted(field.Name) +
                         QStringLiteral(" DROP DEFAULT"));
        else
            defaults.Add(QStringLiteral("ALTER ") + Quoted(field.Name) + QStringLiteral(" SET ") +
                         GenerateFirebirdDefaultClause(field));
    }
    Emitted |= defaults.Flush(Result);

    // Firebird 3 changes nullability itself and checks the stored rows; writing the system
    // table's null flag is refused there and would skip that check.
    TAlterGroup nulls(P);
    for (const TFirebirdFieldInfo &field : New.Fields) {
        if (FirebirdFieldNullChanged(field, Old.Fields))
            nulls.Add(QStringLiteral("ALTER ") + Quoted(field.Name) +
                      (field.AllowNull ? QStringLiteral(" DROP NOT NULL")
                                       : QStringLiteral(" SET NOT NULL")));
    }
    Emitted |= nulls.Flush(Result);

    TAlterGroup adds(P);
    for (const TFirebirdFieldInfo &field : New.Fields) {
        if (!FirebirdFieldExists(field, Old.Fields) && !field.Name.isEmpty())
            adds.Add(QStringLiteral("ADD ") + GenerateFirebirdColumnSQL(field));
    }
    Emitted |= adds.Flush(Result);

    TAlterGroup positions(P);
    // The moves are row indexes from 0, while Firebird counts positions from 1: row 0 becomes
    // POSITION 1.
    for (int i : GetFirebirdFieldMoves(New.Fields)) {
        if (!New.Fields.at(i).Name.isEmpty())
            positions.Add(QStringLiteral("ALTER ") + Quoted(New.Fields.at(i).Name) +
                          QStringLiteral(" POSITION ") + QString::number(i + 1));
    }
    Emitted |= positions.Flush(Result);
}

// Builds the statement in a list of its own and appends it only when a column came out. Without
// one Result stays untouched, and the false makes GenerateFirebirdTableSQL return an empty list.
bool CreateColumns(const TFirebirdTableInfo &New, QStringList &Result)
{
    QStringList lines{QStringLiteral("CREATE TABLE ") + Quoted(New.Name)};
    if (!New.ExternalFile.isEmpty())
        lines << QStringLiteral("EXTERNAL FILE ") + FirebirdLiteral(New.ExternalFile);
    lines << QStringLiteral("(");
    bool any = false;
    for (const TFirebirdFieldInfo &field : New.Fields) {
        const QString column = GenerateFirebirdColumnSQL(field);
        if (column.isEmpty())
            continue;
        lines << column + u',';
        any = true;
    }
    if (!any)
        return false;
    // Takes the comma off the last column. The test above guarantees that this line is a column
    // and not the opening parenthesis.
    lines.last().chop(1);
    lines << QStringLiteral(");");
    Result << lines;
    return true;
}

void Comments(const TFirebirdTableInfo &New, const TFirebirdTableInfo &Old, const QString &Q,
              QStringList &Result, bool &Emitted)
{
    for (const TFirebirdFieldInfo &field : New.Fields) {
        // An added column with a comment gets it too, so a copy keeps its column comments.
        const bool exists = FirebirdFieldExists(field, Old.Fields);
        if ((exists && FirebirdFieldCommentChanged(field, Old.Fields)) ||
            (!exists && !field.Name.isEmpty() && !field.Comment.isEmpty())) {
            Result << QStringLiteral("COMMENT ON COLUMN ") + Q + u'.' + Quoted(field.Name) +
                          QStringLiteral(" IS ") + FirebirdLiteral(field.Comment) + u';';
            Emitted = true;
        }
    }
    // For a new table the old comment is empty, so only a comment with text is written; for an
    // existing one an emptied comment is a difference and is written too.
    if (New.Comment != Old.Comment) {
        Result << QStringLiteral("COMMENT ON TABLE ") + Q + QStringLiteral(" IS ") +
                      FirebirdLiteral(New.Comment) + u';';
        Emitted = true;
    }
}

// Drops the key under its old name, the one the server knows; the new name may differ or be empty.
// The second test passes over a table that had no key.
void DropPrimaryKey(const TFirebirdTableInfo &New, const TFirebirdTableInfo &Old, const QString &P,
                    QStringList &Result, bool &Emitted)
{
    if (!FirebirdPrimaryKeyChanged(New, Old) ||
        GenerateFirebirdPrimaryKeyColumns(Old.Fields).isEmpty())
        return;
    Result << P + QStringLiteral("DROP CONSTRAINT ") + Quoted(Old.PrimaryKeyName) + u';';
    Emitted = true;
}

// Makes the same comparison as DropPrimaryKey, so a key dropped there comes back here with its new
// name and columns, unless no key column is left.
void AddPrimaryKey(const TFirebirdTableInfo &New, const TFirebirdTableInfo &Old, const QString &P,
                   QStringList &Result, bool &Emitted)
{
    if (!FirebirdPrimaryKeyChanged(New, Old))
        return;
    const QString columns = GenerateFirebirdPrimaryKeyColumns(New.Fields);
    if (columns.isEmpty())
        return;
    const QString usingIndex =
        UsingIndexClause(New.PrimaryKeyName, New.PrimaryKeyIndexName, New.PrimaryKeySorting);
    if (New.PrimaryKeyName.isEmpty())
        Result << P + QStringLiteral("ADD PRIMARY KEY (") + columns + u')' + usingIndex + u';';
    else
        Result << P + QStringLiteral("ADD CONSTRAINT ") + Quoted(New.PrimaryKeyName) +
                      QStringLiteral(" PRIMARY KEY (") + columns + u')' + usingIndex + u';';
    Emitted = true;
}

// Removed and changed indexes go before the column changes, which Firebird refuses on a
// column an index still uses.
void DropIndexes(const TFirebirdTableInfo &New, const TFirebirdTableInfo &Old, bool IsNew,
                 QStringList &Result, bool &Emitted)
{
    for (const TFirebirdIndexInfo &old : Old.Indexes) {
        if (!HasLoadedName(old.Name, New.Indexes)) {
            Result << QStringLiteral("DROP INDEX ") + Quoted(old.Name) + u';';
            Emitted = true;
        }
    }
    for (const TFirebirdIndexInfo &index : New.Indexes) {
        // An index whose name was cleared is passed over here and in CreateIndexes, so it is
        // neither dropped nor made again.
        if (!IsNew && !index.Name.isEmpty() && FirebirdIndexChanged(index, Old.Indexes)) {
            // The server still knows the index by its loaded name; Name may already be the new
            // one.
            Result << QStringLiteral("DROP INDEX ") + Quoted(index.LoadedName) + u';';
            Emitted = true;
        }
    }
}

// Writes up to three statements for an index: its creation, its state and its comment. It runs
// after the column changes, so an index can use renamed and added columns.
void CreateIndexes(const TFirebirdTableInfo &New, const TFirebirdTableInfo &Old, bool IsNew,
                   QStringList &Result, bool &Emitted)
{
    for (const TFirebirdIndexInfo &index : New.Indexes) {
        if (index.Name.isEmpty())
            continue;
        const TFirebirdIndexInfo *old = IsNew ? nullptr : LoadedItem(index, Old.Indexes);
        // When this is false, old is not null; the tests below rely on that when they read its
        // state and comment.
        const bool recreate = !old || FirebirdIndexChanged(index, Old.Indexes);
        if (recreate) {
            Result << QStringLiteral("CREATE ") + GenerateFirebirdIndexSQL(index, New.Name) + u';';
            Emitted = true;
        }
        // CREATE INDEX leaves the index active, so one just made needs a statement only to become
        // inactive, and an unchanged one only when its state differs from the loaded one.
        if ((recreate && !index.Active) || (!recreate && old->Active != index.Active)) {
            Result << QStringLiteral("ALTER INDEX ") + Quoted(index.Name) +
                          (index.Active ? QStringLiteral(" ACTIVE;")
                                        : QStringLiteral(" INACTIVE;"));
            Emitted = true;
        }
        // A re-created index loses its comment; a changed one is written.
        if ((recreate && !index.Comment.isEmpty()) ||
            (!recreate && old->Comment != index.Comment)) {
            Result << QStringLiteral("COMMENT ON INDEX ") + Quoted(index.Name) +
                          QStringLiteral(" IS ") + FirebirdLiteral(index.Comment) + u';';
            Emitted = true;
        }
    }
}

// Removed and changed constraints are dropped before the column changes, which Firebird
// refuses on a column a constraint still uses; changed and new ones are added at the end.
template <typename Items, typename Changed>
void DropConstraints(const Items &NewItems, const Items &OldItems, bool IsNew, const QString &P,
                     Changed IsChanged, QStringList &Result, bool &Emitted)
{
    for (const auto &old : OldItems) {
        if (!HasLoadedName(old.Name, NewItems)) {
            Result << P + QStringLiteral("DROP CONSTRAINT ") + Quoted(old.Name) + u';';
            Emitted = true;
        }
    }
    for (const auto &item : NewItems) {
        // IsChanged gives false for an added item, so no DROP CONSTRAINT is written with an empty
        // loaded name.
        if (!IsNew && IsChanged(item, OldItems)) {
            Result << P + QStringLiteral("DROP CONSTRAINT ") + Quoted(item.LoadedName) + u';';
            Emitted = true;
        }
    }
}

// Adds new constraints and those DropConstraints has dropped as changed. Both calls for a kind
// must get the same IsChanged: otherwise a constraint would be dropped and not added again, or
// added while it still exists. An empty clause from MakeClause leaves the item out.
template <typename Items, typename Changed, typename Clause>
void AddConstraints(const Items &NewItems, const Items &OldItems, bool IsNew, const QString &P,
                    Changed IsChanged, Clause MakeClause, QStringList &Result, bool &Emitted)
{
    for (const auto &item : NewItems) {
        // For a new table the first test settles it, and neither OldItems nor IsChanged is
        // consulted.
        const bool recreate = IsNew || !LoadedItem(item, OldItems) || IsChanged(item, OldItems);
        const QString clause = recreate ? MakeClause(item) : QString();
        if (clause.isEmpty())
            continue;
        Result << P + QStringLiteral("ADD ") + clause + u';';
        Emitted = true;
    }
}

// A Source of "CHECK ( A > 0 )" with the condition A > 0 is written back as it stands; once the
// condition is edited to A > 1, the clause becomes CHECK(A > 1). A blank condition gives an empty
// string, and AddConstraints leaves the check out.
QString CheckClause(const TFirebirdCheckInfo &Check)
{
    if (Check.Expression.trimmed().isEmpty())
        return QString();
    // While the condition is the one loaded, the clause is written as the server keeps it,
    // with the user's spacing, line breaks and case.
    const bool stored = !Check.Source.isEmpty() &&
                        FirebirdCheckCondition(Check.Source) == Check.Expression.trimmed();
    return (Check.Name.isEmpty() ? QString()
                                 : QStringLiteral("CONSTRAINT ") + Quoted(Check.Name) + u' ') +
           (stored ? Check.Source.trimmed() : QStringLiteral("CHECK(") + Check.Expression + u')');
}

// The server keeps a column's grants under the name it had and refuses to revoke them once the
// column is renamed: they go before the rename, and the grants below give them again under
// the new name.
void RevokeFromRenamedColumns(const TFirebirdTableInfo &New, const TFirebirdTableInfo &Old,
                              QStringList &Result)
{
    for (const TFirebirdFieldInfo &field : New.Fields) {
        if (!FirebirdFieldRenamed(field))
            continue;
        const TFirebirdFieldInfo *old = LoadedField(field, Old.Fields);
        if (!old || old->Privileges.isEmpty())
            continue;
        // The same users and privileges with nothing granted: set against the loaded ones, the
        // difference is what has to be revoked.
        TUsersPrivilegesInfo none = old->Privileges;
        for (TUserPrivilegesInfo &user : none)
            for (TPrivilegeInfo &privilege : user.Privileges) {
                privilege.Granted = false;
                privilege.WithGrantOption = false;
            }
        Result << GeneratePrivilegesSQL(QString(), New.Name, old->Name, none, old->Privileges,
                                        QString(), QString(), QString(), DatabaseKind::Firebird,
                                        QStringLiteral(";"));
    }
}

// Keeps an empty column list from being written as UNIQUE(); AddConstraints skips the empty
// string.
QString UniqueClause(const TFirebirdUniqueInfo &Unique)
{
    return Unique.Fields.isEmpty() ? QString() : GenerateFirebirdUniqueClause(Unique);
}

} // namespace

// The result is a list of lines, and an entry is not always a whole statement: CREATE TABLE and
// the grouped ALTER TABLE statements take several, and empty entries part the groups. When nothing
// differs the list is empty.
QStringList GenerateFirebirdTableSQL(const TFirebirdTableInfo &New, const TFirebirdTableInfo &Old)
{
    const QString Q = Quoted(New.Name);
    const QString P = QStringLiteral("ALTER TABLE ") + Q + u' ';
    const bool isNew = Old.Name.isEmpty();
    // The external file is part of CREATE TABLE only.
    if (!isNew && New.ExternalFile != Old.ExternalFile)
        throw Exception(UIStrings::FbExternalFileChange(Old.Name));
    QStringList result;
    bool emitted = false;
    if (isNew) {
        // Without a single named column there is no table, so no comments, constraints or grants
        // are written either.
        if (!CreateColumns(New, result))
            return {};
        emitted = true;
    } else {
        // Foreign keys go first: one that refers to its own table would keep Firebird from
        // dropping the unique or primary key it points to.
        DropConstraints(New.ForeignKeys, Old.ForeignKeys, isNew, P, FirebirdForeignKeyChanged,
                        result, emitted);
        DropConstraints(New.Checks, Old.Checks, isNew, P, FirebirdCheckChanged, result, emitted);
        DropConstraints(New.Uniques, Old.Uniques, isNew, P, FirebirdUniqueChanged, result, emitted);
        DropIndexes(New, Old, isNew, result, emitted);
        DropPrimaryKey(New, Old, P, result, emitted);
        // Raises no flag of its own. A revoke is written only for a renamed column, and the rename
        // in AlterColumns raises it, so the clearing below does not lose the revoke.
        RevokeFromRenamedColumns(New, Old, result);
        AlterColumns(New, Old, P, result, emitted);
    }
    Comments(New, Old, Q, result, emitted);
    // The key comes before the foreign keys, since one that refers back to this table needs it to
    // exist.
    AddPrimaryKey(New, Old, P, result, emitted);
    CreateIndexes(New, Old, isNew, result, emitted);
    AddConstraints(New.ForeignKeys, Old.ForeignKeys, isNew, P, FirebirdForeignKeyChanged,
                   GenerateFirebirdForeignKeyClause, result, emitted);
    AddConstraints(New.Checks, Old.Checks, isNew, P, FirebirdCheckChanged, CheckClause, result,
                   emitted);
    AddConstraints(New.Uniques, Old.Uniques, isNew, P, FirebirdUniqueChanged, UniqueClause, result,
                   emitted);
    if (!emitted)
        result.clear();

    // Grants are compared apart from the emitted flag, so a change of privileges alone still gives
    // statements.
    const QStringList grants = GeneratePrivilegesSQL(
        QString(), New.Name, QString(), New.Privileges, Old.Privileges, QString(), QString(),
        QString(), DatabaseKind::Firebird, QStringLiteral(";"));
    if (!grants.isEmpty()) {
        if (!result.isEmpty())
            result << QString();
        result << grants;
    }
    for (const TFirebirdFieldInfo &field : New.Fields) {
        if (field.Name.isEmpty())
            continue;
        // A column renamed from A to B is looked up as B. When the old table had no B, its
        // privileges are compared with an empty set and granted in full, which restores what
        // RevokeFromRenamedColumns took away.
        const int old = FindFirebirdField(field.Name, Old.Fields);
        result << GeneratePrivilegesSQL(
            QString(), New.Name, field.Name, field.Privileges,
            old >= 0 ? Old.Fields.at(old).Privileges : TUsersPrivilegesInfo(), QString(), QString(),
            QString(), DatabaseKind::Firebird, QStringLiteral(";"));
    }
    return result;
}

// Strips a copy of the table by the flags and compares it with an empty one, so each part left
// counts as new. The caller's description stays as it was.
QStringList GenerateFirebirdTableCreateSQL(const TFirebirdTableInfo &Info, int Flags)
{
    TFirebirdTableInfo copy = Info;
    if (Flags & FirebirdCopyFlags::NoIndexes)
        copy.Indexes.clear();
    if (Flags & FirebirdCopyFlags::NoForeignKeys)
        copy.ForeignKeys.clear();
    if (Flags & FirebirdCopyFlags::NoChecks)
        copy.Checks.clear();
    if (Flags & FirebirdCopyFlags::NoUniques)
        copy.Uniques.clear();
    // Takes away the table's own grants only; those of the columns are kept in Fields and are
    // still written.
    if (Flags & FirebirdCopyFlags::NoTablePrivileges)
        copy.Privileges.clear();
    LeaveOutServerNames(copy);
    if (Flags & FirebirdCopyFlags::NewConstraintNames) {
        // Constraint and index names are unique within a Firebird database, so a copy next to its
        // original cannot use them again. The index names must go too, or UsingIndexClause would
        // still write them.
        copy.PrimaryKeyName.clear();
        copy.PrimaryKeyIndexName.clear();
        for (TFirebirdForeignKeyInfo &key : copy.ForeignKeys) {
            key.Name.clear();
            key.IndexName.clear();
        }
        for (TFirebirdUniqueInfo &unique : copy.Uniques) {
            unique.Name.clear();
            unique.IndexName.clear();
        }
        for (TFirebirdCheckInfo &check : copy.Checks)
            check.Name.clear();
    }
    // An old table without a name is what sends the generator down the CREATE TABLE path.
    TFirebirdTableInfo empty;
    ClearFirebirdTableInfo(empty);
    return GenerateFirebirdTableSQL(copy, empty);
}

// Gives just the foreign keys and checks, the parts GenerateFirebirdTableCreateSQL leaves out
// under NoForeignKeys and NoChecks, as ALTER TABLE statements for a table that already exists.
QStringList GenerateFirebirdTableConstraintsSQL(const TFirebirdTableInfo &Info)
{
    TFirebirdTableInfo copy = Info;
    LeaveOutServerNames(copy);
    const QString P = QStringLiteral("ALTER TABLE ") + Quoted(copy.Name) + u' ';
    QStringList result;
    bool emitted = false;
    // With IsNew true each constraint that yields a clause is written. The flag is there because
    // AddConstraints asks for it; its value is not read here.
    AddConstraints(copy.ForeignKeys, TFirebirdForeignKeysInfo(), true, P, FirebirdForeignKeyChanged,
                   GenerateFirebirdForeignKeyClause, result, emitted);
    AddConstraints(copy.Checks, TFirebirdChecksInfo(), true, P, FirebirdCheckChanged, CheckClause,
                   result, emitted);
    return result;
}
