/*
 * Turns the stored CREATE text of a table and its indexes into structures and checks the columns
 * against the server's own list. LoadSQLiteTableInfo fetches the text, ParseSQLiteCreateTable cuts
 * the column list into items, and each item gets its own TTokens scanner, which ReadColumn or
 * ReadTableConstraint works through. Syntax the readers refuse throws through TTokens::Fail and
 * ends up in ParseError, so callers must look at that field before they rely on the result.
 * Columns have to come before table constraints, because a table's PRIMARY KEY looks its columns
 * up in Info.Fields.
 */
#include "dbms/sqlite/sqlitetableinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/sqlite/sqliteparse.h"
#include "dbms/sqlite/sqliteviewinfo.h"
#include "platform/dataset/field.h"

#include <QRegularExpression>

namespace
{

// The scanner of one item of a CREATE statement: words, quoted names and literals, numbers,
// groups in parentheses (whole, balanced) and single characters; comments are skipped.
class TTokens
{
public:
    // String is text in single quotes; Quoted covers double quotes, backquotes and square
    // brackets. End is what an exhausted text gives.
    enum Kind { End, Word, Quoted, String, Number, Blob, Group, Other };
    struct Token {
        Kind Type = End;
        QString Text;
    };

    explicit TTokens(const QString &Text) : m_text(Text) {}

    Token Next()
    {
        // Peek leaves the token's end in m_next; moving m_pos there is what consumes the token.
        Token token = Peek();
        m_pos = m_next;
        return token;
    }

    Token Peek()
    {
        // Scans from m_pos without moving it, so repeated peeks give the same token. At the end of
        // the text each call returns an End token with empty Text.
        int i = m_pos;
        const int n = int(m_text.size());
        for (;;) {
            // Blanks and comments can alternate, so both are skipped in turn until neither
            // follows.
            while (i < n && m_text[i].isSpace())
                ++i;
            if (i + 1 < n && m_text[i] == u'-' && m_text[i + 1] == u'-') {
                while (i < n && m_text[i] != u'\n')
                    ++i;
            } else if (i + 1 < n && m_text[i] == u'/' && m_text[i + 1] == u'*') {
                const int end = int(m_text.indexOf(QStringLiteral("*/"), i + 2));
                i = end < 0 ? n : end + 2;
            } else {
                break;
            }
        }
        Token token;
        if (i >= n) {
            m_next = n;
            return token;
        }
        const QChar c = m_text[i];
        int end = i + 1;
        if (c == u'(') {
            // An unclosed group gives -1 + 1 = 0, and the token then runs to the end of the text.
            end = MatchingSQLiteParenthesis(m_text, i) + 1;
            if (end == 0)
                end = n;
            token.Type = Group;
        } else if (c == u'"' || c == u'`' || c == u'[' || c == u'\'') {
            SQLiteLeadingName(m_text.mid(i), &end);
            // The length was counted in the text cut at i; adding i makes it a position in m_text
            // again.
            end += i;
            token.Type = c == u'\'' ? String : Quoted;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && m_text[i + 1].isDigit())) {
            // A sign belongs to the number only right after an E: 1.5e-3 is one token, while 1-3
            // gives 1, - and 3. Letters are taken as well, so 0x1F stays whole.
            while (end < n && (m_text[end].isLetterOrNumber() || m_text[end] == u'.' ||
                               ((m_text[end] == u'+' || m_text[end] == u'-') &&
                                m_text[end - 1].toUpper() == u'E')))
                ++end;
            token.Type = Number;
        } else if ((c == u'x' || c == u'X') && end < n && m_text[end] == u'\'') {
            // A blob literal, x'0A1B'.
            SQLiteLeadingName(m_text.mid(end), &end);
            // The length counts from the quote at i + 1. For x'0A1B' at position 0 the quoted part
            // has 6 characters, so end becomes 7.
            end += i + 1;
            token.Type = Blob;
        } else if (c.isLetter() || c == u'_') {
            while (end < n &&
                   (m_text[end].isLetterOrNumber() || m_text[end] == u'_' || m_text[end] == u'$'))
                ++end;
            token.Type = Word;
        } else {
            token.Type = Other;
        }
        token.Text = m_text.mid(i, end - i);
        m_next = end;
        return token;
    }

    bool IsWord(const char *Text)
    {
        // Only a bare word can be a keyword. A quoted "check" has the type Quoted and never
        // matches.
        const Token token = Peek();
        return token.Type == Word &&
               token.Text.compare(QLatin1String(Text), Qt::CaseInsensitive) == 0;
    }
    // Takes the word when it comes next.
    bool Accept(const char *Text)
    {
        if (!IsWord(Text))
            return false;
        Next();
        return true;
    }
    void Expect(const char *Text)
    {
        // A missing word is not consumed, so the message starts at the token that stands in its
        // place.
        if (!Accept(Text))
            Fail(QStringLiteral("%1 expected").arg(QLatin1String(Text)));
    }
    // A name: a word or a quoted name, unquoted.
    QString Name()
    {
        const Token token = Next();
        // Text in single quotes passes too, as SQLite accepts it as a name in some places.
        if (token.Type != Word && token.Type != Quoted && token.Type != String)
            Fail(QStringLiteral("a name expected"));
        return SQLiteUnquoteName(token.Text);
    }
    // The rest of the text from the next token on.
    QString Rest()
    {
        Peek();
        int i = m_pos;
        while (i < m_text.size() && m_text[i].isSpace())
            ++i;
        return m_text.mid(i).trimmed();
    }
    [[noreturn]] void Fail(const QString &What)
    {
        // Quotes at most 40 characters from m_pos on. When the refused token was already taken
        // with Next, the quoted text starts behind it. The exception unwinds to
        // ParseSQLiteCreateTable, which keeps the message in ParseError.
        throw std::runtime_error(QStringLiteral("%1 at \"%2\"")
                                     .arg(What, m_text.mid(m_pos).trimmed().left(40))
                                     .toStdString());
    }

private:
    QString m_text;
    // Start of the next token, with any blanks and comments before it; only Next moves it.
    int m_pos = 0;
    // End of the token last peeked; valid only after a Peek from the current m_pos.
    int m_next = 0;
};

// The text inside a group's parentheses.
QString Inner(const QString &Group)
{
    // Drops the first and last character, so "(10, 2)" gives "10, 2". The text must be a whole
    // group.
    return Group.mid(1, Group.size() - 2).trimmed();
}

QString ConflictClause(TTokens &Tokens)
{
    // The clause is optional: without ON nothing is consumed and the result is empty. Once ON is
    // taken, CONFLICT and a known action have to follow or the reading fails.
    if (!Tokens.Accept("ON"))
        return QString();
    Tokens.Expect("CONFLICT");
    const TTokens::Token action = Tokens.Next();
    static const QStringList actions{"ROLLBACK", "ABORT", "FAIL", "IGNORE", "REPLACE"};
    if (!actions.contains(action.Text.toUpper()))
        Tokens.Fail(QStringLiteral("a conflict action expected"));
    return action.Text.toUpper();
}

// "name [COLLATE c] [ASC|DESC]" items of a key's column list.
TSQLiteIndexFieldsInfo IndexedColumns(const QString &List, bool &Plain)
{
    // The item name COLLATE nocase DESC gives the name, the collation NOCASE and the order DESC.
    // One expression among the items sets Plain to false for the whole list, and the caller
    // decides whether that is acceptable.
    TSQLiteIndexFieldsInfo fields;
    Plain = true;
    for (const QString &item : SplitSQLiteList(List)) {
        TTokens tokens(item);
        TSQLiteIndexFieldInfo field;
        const TTokens::Token first = tokens.Next();
        if (first.Type != TTokens::Word && first.Type != TTokens::Quoted &&
            first.Type != TTokens::String) {
            // An item that starts with a group or a number cannot be a column name. Its whole text
            // becomes Name, so the list keeps its length and order.
            Plain = false;
            field.Name = item;
            fields << field;
            continue;
        }
        field.Name = SQLiteUnquoteName(first.Text);
        if (tokens.Accept("COLLATE"))
            field.Collation = tokens.Name().toUpper();
        if (tokens.IsWord("ASC") || tokens.IsWord("DESC"))
            field.Order = tokens.Next().Text.toUpper();
        // lower(name) starts like a column called lower, and only the group left over shows that
        // it is an expression. The fields set so far are thrown away for the item's full text.
        if (tokens.Peek().Type != TTokens::End) {
            // An expression, not a column.
            Plain = false;
            field = TSQLiteIndexFieldInfo();
            field.Name = item;
        }
        fields << field;
    }
    return fields;
}

QString ReferentialAction(TTokens &Tokens)
{
    // The result has one fixed upper-case spelling, whatever case and spacing the statement used,
    // so actions can be compared as plain strings.
    if (Tokens.Accept("SET")) {
        if (Tokens.Accept("NULL"))
            return QStringLiteral("SET NULL");
        Tokens.Expect("DEFAULT");
        return QStringLiteral("SET DEFAULT");
    }
    if (Tokens.Accept("NO")) {
        Tokens.Expect("ACTION");
        return QStringLiteral("NO ACTION");
    }
    if (Tokens.Accept("CASCADE"))
        return QStringLiteral("CASCADE");
    if (Tokens.Accept("RESTRICT"))
        return QStringLiteral("RESTRICT");
    // Fail does not return, so no value is needed here.
    Tokens.Fail(QStringLiteral("a referential action expected"));
}

// REFERENCES table [(columns)] and its clauses, after the word REFERENCES.
void ReadReferences(TTokens &Tokens, TSQLiteForeignKeyInfo &Key)
{
    Key.RefTable = Tokens.Name();
    // Without a column list RefFields stays empty, which in SQLite means the parent table's
    // primary key.
    if (Tokens.Peek().Type == TTokens::Group)
        for (const QString &column : SplitSQLiteList(Inner(Tokens.Next().Text)))
            Key.RefFields << SQLiteUnquoteName(column);
    // The clauses may come in any order and number. The loop stops before the first token that
    // starts none of them and leaves it to the caller.
    for (;;) {
        if (Tokens.Accept("ON")) {
            if (Tokens.Accept("DELETE"))
                Key.OnDelete = ReferentialAction(Tokens);
            else if (Tokens.Accept("UPDATE"))
                Key.OnUpdate = ReferentialAction(Tokens);
            else
                Tokens.Fail(QStringLiteral("DELETE or UPDATE expected"));
        } else if (Tokens.Accept("MATCH")) {
            // The name after MATCH is read only to get past it; nothing stores it.
            Tokens.Name();
        } else if (Tokens.IsWord("NOT") || Tokens.IsWord("DEFERRABLE")) {
            const bool negated = Tokens.Accept("NOT");
            Tokens.Expect("DEFERRABLE");
            bool deferred = false;
            if (Tokens.Accept("INITIALLY")) {
                deferred = Tokens.Accept("DEFERRED");
                if (!deferred)
                    Tokens.Expect("IMMEDIATE");
            }
            Key.Deferred = deferred && !negated;
        } else {
            break;
        }
    }
    // NO ACTION is SQLite's default, so a key without the clause and one that spells it out give
    // the same values.
    if (Key.OnUpdate.isEmpty())
        Key.OnUpdate = QStringLiteral("NO ACTION");
    if (Key.OnDelete.isEmpty())
        Key.OnDelete = QStringLiteral("NO ACTION");
}

bool IsConstraintWord(const QString &Word)
{
    // These words end a column's type. In price DECIMAL NOT NULL the type is DECIMAL, because NOT
    // is in the list.
    static const QStringList words{"CONSTRAINT", "PRIMARY",   "NOT",     "NULL",
                                   "UNIQUE",     "CHECK",     "DEFAULT", "COLLATE",
                                   "REFERENCES", "GENERATED", "AS"};
    return words.contains(Word.toUpper());
}

void ReadColumn(TTokens &Tokens, TSQLiteTableInfo &Info, int &PrimaryKeys)
{
    // Reads name, type and constraints until the item is used up. PrimaryKeys counts across all
    // columns of the statement, so the caller passes the same variable for each item.
    TSQLiteFieldInfo field;
    field.Name = Tokens.Name();
    field.LoadedName = field.Name;
    // The field is appended only at the end, so the list holds just the columns before it and
    // positions start at 1.
    field.Position = int(Info.Fields.size()) + 1;
    field.AllowNull = true;
    QStringList typeWords;
    // A type may have several words or none: UNSIGNED BIG INT is joined with single blanks, and id
    // PRIMARY KEY leaves the type empty.
    while (Tokens.Peek().Type == TTokens::Word && !IsConstraintWord(Tokens.Peek().Text))
        typeWords << Tokens.Next().Text;
    field.DataType = typeWords.join(u' ');
    // DECIMAL(10,2) gives Length 10 and Decimals 2; for VARCHAR(20) Decimals is empty, since
    // value() returns an empty string for a missing item.
    if (!typeWords.isEmpty() && Tokens.Peek().Type == TTokens::Group) {
        const QStringList sizes = SplitSQLiteList(Inner(Tokens.Next().Text));
        field.Length = sizes.value(0);
        field.Decimals = sizes.value(1);
    }
    QString constraintName;
    while (Tokens.Peek().Type != TTokens::End) {
        // Checks and generated columns are kept as SQL text, so a constraint name read in the
        // round before has to go back in front of them.
        const QString prefix = constraintName.isEmpty()
                                   ? QString()
                                   : QStringLiteral("CONSTRAINT ") +
                                         QuoteName(constraintName, DatabaseKind::SQLite) + u' ';
        if (Tokens.Accept("CONSTRAINT")) {
            constraintName = Tokens.Name();
            // Skips the clear() at the end of the loop, so the name is still there for the
            // constraint it belongs to.
            continue;
        }
        if (Tokens.Accept("PRIMARY")) {
            Tokens.Expect("KEY");
            field.PrimaryKey = true;
            field.ColumnPrimaryKey = true;
            field.PrimaryKeyPosition = ++PrimaryKeys;
            Info.PrimaryKeyName = constraintName;
            // The order of these steps is that of SQLite's grammar: ASC or DESC, then ON CONFLICT,
            // then AUTOINCREMENT.
            if (Tokens.IsWord("ASC") || Tokens.IsWord("DESC"))
                field.PrimaryKeyOrder = Tokens.Next().Text.toUpper();
            Info.PrimaryKeyConflict = ConflictClause(Tokens);
            field.Autoincrement = Tokens.Accept("AUTOINCREMENT");
        } else if (Tokens.Accept("NOT")) {
            Tokens.Expect("NULL");
            field.AllowNull = false;
            field.NotNullConflict = ConflictClause(Tokens);
        } else if (Tokens.Accept("NULL")) {
            // A plain NULL changes nothing, as columns start out nullable. Its conflict clause is
            // read only so that the loop can go on behind it.
            ConflictClause(Tokens);
        } else if (Tokens.Accept("UNIQUE")) {
            // A column's UNIQUE becomes a constraint of one field in the same list that table
            // constraints fill, so later code meets a single form.
            TSQLiteUniqueInfo unique;
            unique.Name = unique.LoadedName = constraintName;
            unique.Fields << TSQLiteUniqueFieldInfo{field.Name, QString(), QString()};
            unique.Conflict = ConflictClause(Tokens);
            Info.Uniques << unique;
        } else if (Tokens.Accept("CHECK")) {
            const TTokens::Token group = Tokens.Next();
            if (group.Type != TTokens::Group)
                Tokens.Fail(QStringLiteral("( expected"));
            // The parentheses stay in the text here, unlike in a table's check.
            field.Checks << prefix + QStringLiteral("CHECK ") + group.Text;
        } else if (Tokens.Accept("DEFAULT")) {
            TTokens::Token value = Tokens.Next();
            field.DefaultValue.HasDefault = true;
            // The sign is a token of its own, so it is joined with the number behind it: - 5 is
            // stored as -5.
            if (value.Type == TTokens::Other && (value.Text == u"-" || value.Text == u"+")) {
                const TTokens::Token number = Tokens.Next();
                if (number.Type != TTokens::Number)
                    Tokens.Fail(QStringLiteral("a number expected"));
                value.Text += number.Text;
                value.Type = TTokens::Number;
            }
            switch (value.Type) {
            case TTokens::String:
                // Value holds the bare text and DefaultSQL, set below, the literal as written:
                // 'it''s' gives it's in the one and keeps its quotes in the other.
                field.DefaultValue.Value = SQLiteUnquoteName(value.Text);
                break;
            case TTokens::Group:
                field.DefaultValue.Value = value.Text;
                break;
            case TTokens::Number:
            case TTokens::Blob:
            // Covers words such as CURRENT_TIMESTAMP, NULL or TRUE, which keep their spelling.
            case TTokens::Word:
                field.DefaultValue.Value = value.Text;
                break;
            default:
                Tokens.Fail(QStringLiteral("a default value expected"));
            }
            field.DefaultSQL = value.Text;
        } else if (Tokens.Accept("COLLATE")) {
            field.Collation = Tokens.Name().toUpper();
        } else if (Tokens.Accept("REFERENCES")) {
            TSQLiteForeignKeyInfo key;
            key.Name = key.LoadedName = constraintName;
            key.Fields << field.Name;
            ReadReferences(Tokens, key);
            Info.ForeignKeys << key;
        } else if (Tokens.IsWord("GENERATED") || Tokens.IsWord("AS")) {
            // The long and the short form are both kept as written: without GENERATED ALWAYS the
            // text starts at AS. STORED or VIRTUAL is added only when the statement has it.
            QStringList words;
            if (Tokens.Accept("GENERATED")) {
                Tokens.Expect("ALWAYS");
                words << QStringLiteral("GENERATED ALWAYS");
            }
            Tokens.Expect("AS");
            const TTokens::Token group = Tokens.Next();
            if (group.Type != TTokens::Group)
                Tokens.Fail(QStringLiteral("( expected"));
            words << QStringLiteral("AS") << group.Text;
            if (Tokens.IsWord("STORED") || Tokens.IsWord("VIRTUAL"))
                words << Tokens.Next().Text.toUpper();
            field.Generated = prefix + words.join(u' ');
        } else {
            Tokens.Fail(QStringLiteral("a column constraint expected"));
        }
        // A name counts for one constraint only; without this the next unnamed one would inherit
        // it.
        constraintName.clear();
    }
    Info.Fields << field;
}

void ReadTableConstraint(TTokens &Tokens, TSQLiteTableInfo &Info)
{
    QString name;
    if (Tokens.Accept("CONSTRAINT"))
        name = Tokens.Name();
    // Takes the next group and returns its inside, or fails when something else follows. It also
    // serves CHECK, whose group is an expression and not a list.
    auto columns = [&Tokens]() {
        const TTokens::Token group = Tokens.Next();
        if (group.Type != TTokens::Group)
            Tokens.Fail(QStringLiteral("( expected"));
        return Inner(group.Text);
    };
    if (Tokens.Accept("PRIMARY")) {
        Tokens.Expect("KEY");
        bool plain = true;
        const TSQLiteIndexFieldsInfo keys = IndexedColumns(columns(), plain);
        if (!plain)
            Tokens.Fail(QStringLiteral("a primary key on an expression"));
        Info.PrimaryKeyName = name;
        Info.PrimaryKeyConflict = ConflictClause(Tokens);
        // The position follows the key's own list, not the table's column order: PRIMARY KEY (b,
        // a) gives b position 1 and a position 2.
        for (int p = 0; p < keys.size(); ++p) {
            bool found = false;
            // Names are compared without regard to case, as SQLite does.
            for (TSQLiteFieldInfo &field : Info.Fields)
                if (field.Name.compare(keys[p].Name, Qt::CaseInsensitive) == 0) {
                    field.PrimaryKey = true;
                    field.PrimaryKeyPosition = p + 1;
                    field.PrimaryKeyOrder = keys[p].Order;
                    found = true;
                    break;
                }
            // A field has no place for a collation of the key, so such a key is refused instead of
            // losing it. The same goes for a name that is not among the columns.
            if (!found || !keys[p].Collation.isEmpty())
                Tokens.Fail(QStringLiteral("a primary key column that is not kept"));
        }
    } else if (Tokens.Accept("UNIQUE")) {
        TSQLiteUniqueInfo unique;
        unique.Name = unique.LoadedName = name;
        bool plain = true;
        unique.Fields = IndexedColumns(columns(), plain);
        if (!plain)
            Tokens.Fail(QStringLiteral("a unique constraint on an expression"));
        unique.Conflict = ConflictClause(Tokens);
        Info.Uniques << unique;
    } else if (Tokens.Accept("CHECK")) {
        TSQLiteCheckInfo check;
        check.Name = check.LoadedName = name;
        // Stored without the outer parentheses.
        check.Expression = columns();
        Info.Checks << check;
    } else if (Tokens.Accept("FOREIGN")) {
        Tokens.Expect("KEY");
        TSQLiteForeignKeyInfo key;
        key.Name = key.LoadedName = name;
        for (const QString &column : SplitSQLiteList(columns()))
            key.Fields << SQLiteUnquoteName(column);
        Tokens.Expect("REFERENCES");
        ReadReferences(Tokens, key);
        Info.ForeignKeys << key;
    } else {
        Tokens.Fail(QStringLiteral("a table constraint expected"));
    }
    // Leftover text means that part of the constraint was not understood, and failing keeps it
    // from being dropped silently.
    if (Tokens.Peek().Type != TTokens::End)
        Tokens.Fail(QStringLiteral("the end of the constraint expected"));
}

bool StartsTableConstraint(const QString &Item)
{
    TTokens tokens(Item);
    const TTokens::Token first = tokens.Next();
    // A quoted first name is a column even when it reads like a keyword: "check" INTEGER defines a
    // column, CHECK (a > 0) a constraint.
    if (first.Type != TTokens::Word)
        return false;
    static const QStringList words{"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"};
    return words.contains(first.Text.toUpper());
}

QString Text(const TMReadOnlyQuery &Query, const char *Field)
{
    return Query.FieldByName(QString::fromLatin1(Field))->AsString();
}

} // namespace

// ---- reset -------------------------------------------------------------------------------------

void ClearSQLiteFieldInfo(TSQLiteFieldInfo &Info)
{
    Info = TSQLiteFieldInfo();
}

void ClearSQLiteFieldsInfo(TSQLiteFieldsInfo &Info)
{
    // Resets the items in place; the list keeps its length.
    for (TSQLiteFieldInfo &field : Info)
        ClearSQLiteFieldInfo(field);
}

void ClearSQLiteIndexFieldInfo(TSQLiteIndexFieldInfo &Info)
{
    Info = TSQLiteIndexFieldInfo();
}

void ClearSQLiteIndexFieldsInfo(TSQLiteIndexFieldsInfo &Info)
{
    for (TSQLiteIndexFieldInfo &field : Info)
        ClearSQLiteIndexFieldInfo(field);
}

void ClearSQLiteIndexInfo(TSQLiteIndexInfo &Info)
{
    Info = TSQLiteIndexInfo();
}

void ClearSQLiteIndexesInfo(TSQLiteIndexesInfo &Info)
{
    for (TSQLiteIndexInfo &index : Info)
        ClearSQLiteIndexInfo(index);
}

void ClearSQLiteForeignKeyInfo(TSQLiteForeignKeyInfo &Info)
{
    Info = TSQLiteForeignKeyInfo();
}

void ClearSQLiteUniqueInfo(TSQLiteUniqueInfo &Info)
{
    Info.Name.clear();
    Info.LoadedName.clear();
    Info.Fields.clear();
}

void ClearSQLiteCheckInfo(TSQLiteCheckInfo &Info)
{
    Info = TSQLiteCheckInfo();
}

void ClearSQLiteTableInfo(TSQLiteTableInfo &Info)
{
    Info = TSQLiteTableInfo();
}

// ---- reading -----------------------------------------------------------------------------------

bool ParseSQLiteCreateTable(const QString &CreateText, TSQLiteTableInfo &Info)
{
    // Resets only what the statement describes. Database, Name, Indexes and Triggers belong to the
    // caller and stay.
    Info.Fields.clear();
    Info.ForeignKeys.clear();
    Info.Uniques.clear();
    Info.Checks.clear();
    Info.PrimaryKeyName.clear();
    Info.PrimaryKeyConflict.clear();
    Info.Options.clear();
    Info.ParseError.clear();
    try {
        // CREATE VIRTUAL TABLE does not match, so virtual tables end with a ParseError.
        static const QRegularExpression head(
            QStringLiteral("^\\s*CREATE\\s+(?:TEMP\\s+|TEMPORARY\\s+)?TABLE\\s+"
                           "(?:IF\\s+NOT\\s+EXISTS\\s+)?"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = head.match(CreateText);
        if (!match.hasMatch())
            throw std::runtime_error("not a CREATE TABLE statement");
        // The (qualified) name, then the column list.
        const int pos = SkipSQLiteQualifiedName(CreateText, int(match.capturedEnd()));
        if (pos >= CreateText.size() || CreateText[pos] != u'(')
            throw std::runtime_error("no column list");
        const int close = MatchingSQLiteParenthesis(CreateText, pos);
        if (close < 0)
            throw std::runtime_error("unbalanced parentheses");
        // Behind the column list only table options may stand, with at most one semicolon cut off.
        Info.Options = CreateText.mid(close + 1).trimmed();
        if (Info.Options.endsWith(u';'))
            Info.Options.chop(1);
        // Empty options pass, and WITHOUT ROWID, STRICT passes in two rounds of the group. Other
        // words stop the reading, so an option unknown here is not lost unnoticed.
        static const QRegularExpression options(
            QStringLiteral("^((WITHOUT\\s+ROWID|STRICT)\\s*(,\\s*|$))*$"),
            QRegularExpression::CaseInsensitiveOption);
        if (!options.match(Info.Options).hasMatch())
            throw std::runtime_error("unknown table options");
        int primaryKeys = 0;
        for (const QString &item : SplitSQLiteList(CreateText.mid(pos + 1, close - pos - 1))) {
            TTokens tokens(item);
            if (StartsTableConstraint(item))
                ReadTableConstraint(tokens, Info);
            else
                ReadColumn(tokens, Info, primaryKeys);
        }
        // Several key columns are fine when one table constraint names them all. With more than
        // one, a column that carries its own PRIMARY KEY means two keys: a PRIMARY KEY, b PRIMARY
        // KEY counts 2 and is refused.
        int keys = 0;
        for (const TSQLiteFieldInfo &field : Info.Fields)
            keys += field.PrimaryKey ? 1 : 0;
        if (keys > 1)
            for (const TSQLiteFieldInfo &field : Info.Fields)
                if (field.ColumnPrimaryKey)
                    throw std::runtime_error("more than one primary key");
        return true;
    } catch (const std::exception &E) {
        // What was read before the failure stays in Info, so a false result can come with some
        // fields filled.
        Info.ParseError = QString::fromStdString(E.what());
        return false;
    }
}

bool ParseSQLiteCreateIndex(const QString &CreateText, TSQLiteIndexInfo &Index)
{
    static const QRegularExpression expression(
        QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = expression.match(CreateText);
    // Only these two members are reset. LoadSQLiteTableInfo passes the index's own LoadedSQL as
    // CreateText, so clearing the whole structure would empty the text being read.
    Index.Unique = false;
    Index.Fields.clear();
    if (!match.hasMatch())
        return false;
    // Behind the index's name and ON the table's name.
    int pos = SkipSQLiteQualifiedName(CreateText, int(match.capturedEnd()));
    static const QRegularExpression on(QStringLiteral("^ON\\s"),
                                       QRegularExpression::CaseInsensitiveOption);
    if (!on.match(CreateText.mid(pos)).hasMatch())
        return false;
    // The pattern matched ON and one blank, three characters; further blanks are skipped with the
    // table's name.
    pos = SkipSQLiteQualifiedName(CreateText, pos + 3);
    const int open = pos < CreateText.size() && CreateText[pos] == u'(' ? pos : -1;
    const int close = open < 0 ? -1 : MatchingSQLiteParenthesis(CreateText, open);
    if (close < 0)
        return false;
    Index.Unique = !match.captured(1).isEmpty();
    // The flag is required by the call but not used, since an index may be on expressions; those
    // have their text in Name.
    bool plain = true;
    Index.Fields = IndexedColumns(CreateText.mid(open + 1, close - open - 1), plain);
    return true;
}

bool LoadSQLiteTableInfo(TMConnection *Connection, const QString &Database, const QString &Name,
                         TSQLiteTableInfo &Info)
{
    ClearSQLiteTableInfo(Info);
    // Set right after the reset, so both are filled even when loading fails.
    Info.Database = Database;
    Info.Name = Name;
    if (!Connection)
        return false;
    try {
        const int version = Connection->ServerVersionNumber();
        QString storedName, createText;
        // With no stored text the result is still true, and Info holds nothing but Database and
        // Name.
        if (!ReadSQLiteObject(Connection, Database, Name, storedName, createText) ||
            createText.isEmpty())
            return true;
        TMReadOnlyQuery query(Connection);
        // The result is left unchecked because ParseError carries it; indexes and triggers are
        // loaded even for a table that could not be read.
        ParseSQLiteCreateTable(createText, Info);

        // The server's own column list: a reading that disagrees with it is no reading.
        const QString pragma =
            version >= 3026000 ? QStringLiteral("table_xinfo") : QStringLiteral("table_info");
        query.OpenSQL(QStringLiteral("PRAGMA ") + QuoteName(Database, DatabaseKind::SQLite) + u'.' +
                      pragma + u'(' + QuoteName(Name, DatabaseKind::SQLite) + u')');
        QStringList columns;
        for (; !query.Eof(); query.Next())
            columns << Text(query, "name");
        query.Close();
        QStringList parsed;
        for (const TSQLiteFieldInfo &field : std::as_const(Info.Fields))
            parsed << field.Name;
        // Names must agree in spelling, case and order. An error from the parser is kept, as it
        // says more than the mismatch it causes.
        if (Info.ParseError.isEmpty() && parsed != columns)
            Info.ParseError =
                QStringLiteral("the columns read (%1) are not the table's (%2)")
                    .arg(parsed.join(QStringLiteral(", ")), columns.join(QStringLiteral(", ")));

        const QString catalog = SQLiteQualifiedCatalog(Database, version);
        const QString table = EscapeSQLString(Name, DatabaseKind::SQLite, u'\'');
        // Indexes that SQLite makes itself for UNIQUE and PRIMARY KEY have no SQL text. The
        // condition leaves them out, as their constraints are already in Info.
        query.OpenSQL(QStringLiteral("SELECT name,sql FROM ") + catalog +
                      QStringLiteral("\nWHERE type='index' AND sql IS NOT NULL AND tbl_name='") +
                      table + u'\'');
        for (; !query.Eof(); query.Next()) {
            TSQLiteIndexInfo index;
            index.Name = index.LoadedName = Text(query, "name");
            index.LoadedSQL = Text(query, "sql");
            // An index that cannot be read stays in the list with its LoadedSQL and no fields.
            ParseSQLiteCreateIndex(index.LoadedSQL, index);
            Info.Indexes << index;
        }
        query.Close();
        query.OpenSQL(QStringLiteral("SELECT sql FROM ") + catalog +
                      QStringLiteral("\nWHERE type='trigger' AND sql IS NOT NULL AND tbl_name='") +
                      table + u'\'');
        // Triggers are kept as whole CREATE statements and not taken apart.
        for (; !query.Eof(); query.Next())
            Info.Triggers << Text(query, "sql");
        query.Close();
        return true;
    } catch (const std::exception &E) {
        // Only errors from the connection and its queries arrive here; the table parser catches
        // its own. Info may be partly filled when the result is false.
        ShowLoadError(E);
        return false;
    }
}
