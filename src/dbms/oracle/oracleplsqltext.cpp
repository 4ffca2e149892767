/*
 * Reads PL/SQL text character by character, with one shared skipper stepping over strings, quoted
 * names and comments, so that the word list, the parenthesis matcher and the list splitter agree
 * on what counts as code. Words and matches are positions in the original text, which lets a
 * caller cut it without losing case or spacing. A second group turns typed values into literals
 * and declarations: numbers and booleans are checked and raise an exception when they do not fit,
 * other text is quoted.
 */
#include "dbms/oracle/oracleplsqltext.h"

#include "core/sqltext.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QRegularExpression>

namespace
{

bool IsWordStart(QChar C)
{
    return C.isLetter();
}

bool IsWordChar(QChar C)
{
    return C.isLetterOrNumber() || C == u'_' || C == u'$' || C == u'#';
}

// The position after the string, quoted name or comment that starts at I; I when none does.
qsizetype SkipQuoted(const QString &Text, qsizetype I)
{
    const qsizetype n = Text.size();
    const QChar c = Text.at(I);
    const QChar next = I + 1 < n ? Text.at(I + 1) : QChar();
    if (c == u'-' && next == u'-') {
        const qsizetype end = Text.indexOf(u'\n', I);
        return end < 0 ? n : end + 1;
    }
    if (c == u'/' && next == u'*') {
        const qsizetype end = Text.indexOf(QStringLiteral("*/"), I + 2);
        return end < 0 ? n : end + 2;
    }
    // q'[...]' and its kin: the quote ends at the closing delimiter followed by a quote.
    if ((c == u'q' || c == u'Q') && next == u'\'' && I + 2 < n) {
        // For q'[it's]' the search is for "]'" from I + 3, so the quote inside it's does not end
        // the string. A delimiter without a mirrored partner, as in q'!a!', closes with itself.
        QChar open = Text.at(I + 2);
        QChar close = open;
        if (open == u'[')
            close = u']';
        else if (open == u'(')
            close = u')';
        else if (open == u'{')
            close = u'}';
        else if (open == u'<')
            close = u'>';
        const qsizetype end = Text.indexOf(QString(close) + u'\'', I + 3);
        return end < 0 ? n : end + 2;
    }
    if (c == u'\'' || c == u'"') {
        qsizetype end = I + 1;
        while (end < n) {
            if (Text.at(end) == c) {
                // A doubled single quote stands for one quote inside the string: 'it''s' is
                // skipped as one string of seven characters. Between double quotes there is no
                // such escape.
                if (c == u'\'' && end + 1 < n && Text.at(end + 1) == c) {
                    end += 2;
                    continue;
                }
                return end + 1;
            }
            ++end;
        }
        return n;
    }
    return I;
}

const QStringList &NumericTypes()
{
    static const QStringList types{"NUMBER",           "INTEGER",        "INT",
                                   "SMALLINT",         "DECIMAL",        "DEC",
                                   "NUMERIC",          "FLOAT",          "REAL",
                                   "DOUBLE PRECISION", "BINARY_INTEGER", "PLS_INTEGER",
                                   "BINARY_FLOAT",     "BINARY_DOUBLE",  "NATURAL",
                                   "NATURALN",         "POSITIVE",       "POSITIVEN",
                                   "SIGNTYPE",         "SIMPLE_INTEGER", "SIMPLE_FLOAT",
                                   "SIMPLE_DOUBLE"};
    return types;
}

// The type's name without its size list, upper-cased, blanks single.
QString BaseTypeName(const QString &Type)
{
    // NUMBER(10,2) becomes NUMBER, and "double  precision" becomes DOUBLE PRECISION, the spelling
    // NumericTypes holds.
    QString base = Type;
    const qsizetype open = base.indexOf(u'(');
    if (open >= 0)
        base = base.left(open);
    return base.simplified().toUpper();
}

bool IsCharacterType(const QString &Base)
{
    // The substring tests also take in VARCHAR2, NVARCHAR2, NCHAR and NCLOB.
    return Base.contains(QLatin1String("CHAR")) || Base.contains(QLatin1String("CLOB")) ||
           Base == QLatin1String("LONG") || Base == QLatin1String("STRING");
}

} // namespace

QVector<TOraclePlsqlWord> OraclePlsqlWords(const QString &Text)
{
    // For "f(a NUMBER) IS" the words are F at depth 0, A and NUMBER at depth 1, and IS at depth 0
    // again, so a caller finds header keywords by looking at depth 0 alone.
    QVector<TOraclePlsqlWord> words;
    const qsizetype n = Text.size();
    int depth = 0;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skipped = SkipQuoted(Text, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const QChar c = Text.at(i);
        if (c == u'(') {
            ++depth;
            ++i;
        } else if (c == u')') {
            // A stray closing parenthesis must not push the depth below zero, or later words would
            // no longer be found at depth 0.
            depth = std::max(0, depth - 1);
            ++i;
        } else if (IsWordStart(c)) {
            qsizetype end = i + 1;
            while (end < n && IsWordChar(Text.at(end)))
                ++end;
            words.append({Text.mid(i, end - i).toUpper(), i, end, depth});
            i = end;
        } else if (c.isDigit()) {
            // A number (1e5, 2.5) is no word.
            while (i < n && (IsWordChar(Text.at(i)) || Text.at(i) == u'.'))
                ++i;
        } else {
            ++i;
        }
    }
    return words;
}

qsizetype OracleClosingParenthesis(const QString &Text, qsizetype Open)
{
    // In "(f(1))" with Open 0 the depth goes 1, 2, 1, 0 and the result is 5. Open has to be the
    // opening parenthesis itself, which brings the depth to 1 first.
    int depth = 0;
    qsizetype i = Open;
    while (i < Text.size()) {
        const qsizetype skipped = SkipQuoted(Text, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const QChar c = Text.at(i);
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (--depth == 0)
                return i;
        }
        ++i;
    }
    return -1;
}

qsizetype SkipOracleName(const QString &Text, qsizetype From)
{
    qsizetype p = From;
    const qsizetype n = Text.size();
    while (p < n && Text.at(p).isSpace())
        ++p;
    while (p < n) {
        // A quoted part is taken up to its closing quote, so the dot inside "A.B".C does not
        // separate parts. The name ends at the first part without a dot directly behind it.
        if (Text.at(p) == u'"') {
            const qsizetype end = Text.indexOf(u'"', p + 1);
            p = end < 0 ? n : end + 1;
        } else {
            while (p < n && IsWordChar(Text.at(p)))
                ++p;
        }
        if (p < n && Text.at(p) == u'.')
            ++p;
        else
            break;
    }
    return p;
}

qsizetype OracleBodyStart(const QString &Text, qsizetype From)
{
    // At most one line break is taken, as CR, LF or both, so further blank lines and the
    // indentation of the first body line stay.
    qsizetype body = From;
    while (body < Text.size() && (Text.at(body) == u' ' || Text.at(body) == u'\t'))
        ++body;
    if (body < Text.size() && Text.at(body) == u'\r')
        ++body;
    if (body < Text.size() && Text.at(body) == u'\n')
        ++body;
    return body;
}

QStringList SplitOracleParameterList(const QString &Text)
{
    QStringList items;
    if (Text.trimmed().isEmpty())
        return items;
    int depth = 0;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < Text.size()) {
        const qsizetype skipped = SkipQuoted(Text, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const QChar c = Text.at(i);
        if (c == u'(')
            ++depth;
        else if (c == u')')
            depth = std::max(0, depth - 1);
        else if (c == u',' && depth == 0) {
            // "a NUMBER := f(1,2), b DATE" gives two items, because the comma inside the call is
            // at depth 1.
            items.append(Text.mid(start, i - start).trimmed());
            start = i + 1;
        }
        ++i;
    }
    // The last item has no comma behind it; after a trailing comma it is an empty string.
    items.append(Text.mid(start).trimmed());
    return items;
}

QString SizeOracleRoutineType(const QString &Type)
{
    const QString type = Type.trimmed();
    const QString lower = type.toLower();
    // The whole text is compared, so varchar2(20) keeps its size. PL/SQL requires a length for a
    // VARCHAR2 variable and makes an unsized CHAR one character long; 32767 is the largest it
    // allows.
    if (lower == u"varchar2" || lower == u"nvarchar2" || lower == u"char" || lower == u"nchar")
        return type + QStringLiteral("(32767)");
    return type;
}

bool IsOracleTypeText(const QString &Type)
{
    // NUMBER(10,2), EMP.NAME%TYPE and TIMESTAMP(6) WITH TIME ZONE match. Outside quoted names
    // there is no room for a semicolon or an assignment, so a matching type cannot end the
    // declaration it is put into.
    static const QRegularExpression pattern(
        QStringLiteral(
            R"(^(?:[A-Za-z][\w$#]*|"[^"]+")(?:\.(?:[A-Za-z][\w$#]*|"[^"]+"))*(?:%(?:TYPE|ROWTYPE))?)"
            R"((?:\s*\(\s*\d+(?:\s*,\s*-?\d+)?(?:\s+(?:BYTE|CHAR))?\s*\)|\s+[A-Za-z][\w$#]*)*$)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(Type.trimmed()).hasMatch();
}

bool IsOracleIdentifier(const QString &Name)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[A-Za-z][\w$#]*$)"));
    return pattern.match(Name).hasMatch();
}

QString OracleArgumentLiteral(const QString &Name, const QString &Type, const QString &Value)
{
    const QString trimmed = Value.trimmed();
    const QString upper = trimmed.toUpper();
    // Tested before the type, so both words are accepted for every type. For a character parameter
    // the text NULL itself is typed in quotes, which no longer equals the bare word.
    if (upper == u"NULL" || upper == u"DEFAULT")
        return upper;
    const QString base = BaseTypeName(Type);
    if (NumericTypes().contains(base)) {
        if (trimmed.isEmpty())
            return QStringLiteral("NULL");
        static const QRegularExpression number(
            QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)"));
        // The number goes into the block unquoted, so only this shape may pass: -2, .5 and 1e5 do,
        // while 1,5 or an expression raises.
        if (!number.match(trimmed).hasMatch())
            throw Exception(UIStrings::OraRunInvalidNumber(Name, Value));
        return trimmed;
    }
    if (base == u"BOOLEAN") {
        if (trimmed.isEmpty())
            return QStringLiteral("NULL");
        if (upper != u"TRUE" && upper != u"FALSE")
            throw Exception(UIStrings::OraRunInvalidBoolean(Name, Value));
        return upper;
    }
    if (Value.isEmpty() && !IsCharacterType(base))
        return QStringLiteral("NULL");
    // Value is used untrimmed, so blanks around a text argument are kept.
    QString text = Value;
    // The user's own enclosing quotes are not doubled.
    if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\''))
        text = text.mid(1, text.size() - 2);
    return u'\'' + EscapeSQLString(text, DatabaseKind::Oracle) + u'\'';
}

QString OracleOutDeclaration(const QString &Name, const QString &Type, const QString &Value)
{
    if (!IsOracleIdentifier(Name))
        throw Exception(UIStrings::OraRunInvalidName(Name));
    const QString type = SizeOracleRoutineType(Type);
    if (!IsOracleTypeText(type))
        throw Exception(UIStrings::OraRunInvalidType(Type));
    QString declaration = Name + u' ' + type;
    const QString value = OracleArgumentLiteral(Name, Type, Value);
    // A variable without an assignment starts as NULL, so NULL and DEFAULT both leave it out.
    // P_OUT of type varchar2 with the value abc gives "P_OUT varchar2(32767):='abc';".
    if (value != u"DEFAULT" && value != u"NULL")
        declaration += QStringLiteral(":=") + value;
    return declaration + u';';
}
