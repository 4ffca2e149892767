/*
 * Spells PostgreSQL type names, checks type and operator texts, and decodes access control lists
 * into grantees with their privileges. FormatPostgreSQLTypeName places length, scale and array
 * brackets; PostgreSQLCheckedTypeName runs its result through the same pattern that
 * PostgreSQLTypeListValid applies to the entries of a list. ParsePostgreSQLACL cuts a list into
 * entries and hands each to PostgreSQLPrivilegeName, which reads the privilege letters one by one.
 */
#include "dbms/postgresql/postgresqltypes.h"

#include "core/helpers.h"
#include "core/sqltext.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QRegularExpression>

namespace
{

// Lower-cases ASCII letters only, as the type tests compare them.
QString AsciiLower(const QString &Text)
{
    QString result = Text;
    for (QChar &c : result)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return result;
}

// Case matters: d is DELETE but D is TRUNCATE, and x, t and c differ from X, T and C as well. An
// unknown letter gives an empty text.
QString PrivilegeKeyword(QChar Letter)
{
    switch (Letter.unicode()) {
    case 'r':
        return QStringLiteral("SELECT");
    case 'w':
        return QStringLiteral("UPDATE");
    case 'a':
        return QStringLiteral("INSERT");
    case 'd':
        return QStringLiteral("DELETE");
    case 'D':
        return QStringLiteral("TRUNCATE");
    case 'x':
        return QStringLiteral("REFERENCES");
    case 't':
        return QStringLiteral("TRIGGER");
    case 'X':
        return QStringLiteral("EXECUTE");
    case 'U':
        return QStringLiteral("USAGE");
    case 'C':
        return QStringLiteral("CREATE");
    case 'c':
        return QStringLiteral("CONNECT");
    case 'T':
        return QStringLiteral("TEMPORARY");
    default:
        return QString();
    }
}

// A role name as an ACL entry writes it: in double quotes, inner quotes doubled, when it holds
// anything but letters, digits and "_".
QString UnquoteGrantee(const QString &Name)
{
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // one.
    if (Name.size() < 2 || !Name.startsWith(u'"') || !Name.endsWith(u'"'))
        return Name;
    return Name.mid(1, Name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

// The elements of an array literal's body (the text inside the braces): an element in double
// quotes may hold "," and backslash escapes.
QStringList ArrayElements(const QString &Body)
{
    QStringList elements;
    QString current;
    bool quoted = false;
    // Tells one empty quoted element from an empty body: "" gives one element, no text at all
    // gives none.
    bool any = false;
    for (qsizetype i = 0; i < Body.size(); ++i) {
        const QChar c = Body.at(i);
        if (quoted) {
            // The escaped character is taken as it is, so \" does not end the element. A backslash
            // in the last position has nothing to escape and is kept.
            if (c == u'\\' && i + 1 < Body.size())
                current += Body.at(++i);
            else if (c == u'"')
                quoted = false;
            else
                current += c;
        } else if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',') {
            elements << current;
            current.clear();
        } else {
            current += c;
            any = any || !c.isSpace();
        }
    }
    // The last element has no comma behind it and is added here. After a comma it counts even when
    // empty, so "a," gives two elements.
    if (any || !current.trimmed().isEmpty() || !elements.isEmpty())
        elements << current;
    return elements;
}

} // namespace

// Dimensions is the total number of bracket pairs wanted, not an addition: integer[] with 2 gives
// integer[][], and with 0 it stays integer[]. A length is ignored for types that match none of the
// tests, such as integer.
QString FormatPostgreSQLTypeName(const QString &Schema, const QString &TypeName,
                                 const QString &Length, const QString &Scale, int Dimensions)
{
    if (TypeName.isEmpty())
        return QString();
    QString name = TypeName;
    bool isArray = false;
    // The brackets come off first so that the size lands before them: character varying[] with
    // length 20 becomes character varying(20)[].
    if (const qsizetype p = name.indexOf(u'['); p >= 0) {
        isArray = true;
        name = name.left(p).trimmed();
    }
    const QString lower = AsciiLower(name);
    if (lower.contains(QLatin1String("numeric"))) {
        if (!Length.isEmpty()) {
            name += u'(' + Length;
            if (!Scale.isEmpty())
                name += u',' + Scale;
            name += u')';
        }
    } else if (!Length.isEmpty()) {
        // timestamp has to be tested before time, since it starts with that too. The precision
        // belongs right behind the first word, hence the positions 9 and 4: timestamp without time
        // zone with 3 becomes timestamp(3) without time zone.
        if (lower.contains(QLatin1String("char")) || lower.startsWith(QLatin1String("bit")))
            name += u'(' + Length + u')';
        else if (lower.startsWith(QLatin1String("timestamp")))
            name.insert(9, u'(' + Length + u')');
        else if (lower.startsWith(QLatin1String("time")))
            name.insert(4, u'(' + Length + u')');
        else if (lower.startsWith(QLatin1String("interval")))
            name += u'(' + Length + u')';
    }
    QString result = name;
    if (!Schema.isEmpty() && Schema != QLatin1String("pg_catalog"))
        result = QuoteQualifiedName({Schema, name}, DatabaseKind::PostgreSQL);
    int pairs = 0;
    if (isArray) {
        result += QStringLiteral("[]");
        ++pairs;
    }
    for (; pairs < Dimensions; ++pairs)
        result += QStringLiteral("[]");
    return result;
}

// The symbol stays bare because PostgreSQL does not accept an operator name in quotes; only the
// schema is an identifier.
QString QualifyOperatorName(const QString &Schema, const QString &Name)
{
    if (Schema.isEmpty())
        return Name;
    return QuoteName(Schema, DatabaseKind::PostgreSQL) + u'.' + Name;
}

// For example, {app=r*w/owner,=r/owner} gives app with a grantable SELECT and a plain UPDATE, then
// public with SELECT. Text without the opening brace is split at its commas.
void ParsePostgreSQLACL(const QString &ACL, TUsersPrivilegesInfo &Privileges)
{
    Privileges.clear();
    QString text = ACL.trimmed();
    const bool isArray = text.startsWith(u'{');
    if (isArray)
        text.remove(0, 1);
    if (text.endsWith(u'}'))
        text.chop(1);
    TStrArray entries;
    if (isArray)
        entries = ArrayElements(text);
    else
        SplitText(QStringLiteral(","), text, entries, false);
    for (const QString &entry : entries) {
        TStrArray pieces;
        // The part behind the slash names the role that granted the privileges; it is not kept.
        SplitText(QStringLiteral("/"), entry, pieces, false);
        TUserPrivilegesInfo grantee;
        PostgreSQLPrivilegeName(pieces.value(0), grantee);
        Privileges.append(grantee);
    }
}

void PostgreSQLPrivilegeName(const QString &Item, TUserPrivilegesInfo &Grantee)
{
    TStrArray parts;
    SplitText(QStringLiteral("="), Item, parts, false);
    Grantee.Name = UnquoteGrantee(parts.value(0).trimmed());
    if (Grantee.Name.isEmpty())
        Grantee.Name = QStringLiteral("public");
    Grantee.Privileges.clear();
    QString letters = parts.value(1).trimmed();
    // Each round takes off one letter and the star that may follow it, so the loop ends. In r*w
    // the star belongs to r alone.
    while (!letters.isEmpty()) {
        TPrivilegeInfo privilege;
        privilege.Name = PrivilegeKeyword(letters.at(0));
        privilege.Granted = true;
        letters = letters.mid(1).trimmed();
        if (letters.startsWith(u'*')) {
            privilege.WithGrantOption = true;
            letters = letters.mid(1).trimmed();
        }
        Grantee.Privileges.append(privilege);
    }
}

bool PostgreSQLOperatorSymbolValid(const QString &Symbol)
{
    static const QString chars = QStringLiteral("+-*/<>=~!@#%^&|`?");
    // The loop below would let an empty text pass, so it is refused first.
    if (Symbol.isEmpty())
        return false;
    for (const QChar c : Symbol)
        if (!chars.contains(c))
            return false;
    return true;
}

// Accepts a name with an optional schema, further plain words and any number of [] pairs, such as
// double precision or public.mood[]. Parentheses do not match outside quotes, so sizes have to be
// checked apart from the name.
bool PostgreSQLTypeTextValid(const QString &Text)
{
    static const QRegularExpression type(QStringLiteral(
        R"(^\s*(?:"(?:[^"]|"")+"|[A-Za-z_][A-Za-z0-9_$]*)(?:\s*\.\s*(?:"(?:[^"]|"")+"|[A-Za-z_][A-Za-z0-9_$]*))?)"
        R"((?:\s+[A-Za-z_][A-Za-z0-9_]*)*(?:\s*\[\])*\s*$)"));
    return type.match(Text).hasMatch();
}

// An empty TypeName formats to an empty text, which the pattern refuses, so it raises as well.
QString PostgreSQLCheckedTypeName(const QString &Schema, const QString &TypeName)
{
    const QString text = FormatPostgreSQLTypeName(Schema, TypeName, QString(), QString(), 0);
    if (!PostgreSQLTypeTextValid(text))
        throw Exception(UIStrings::PgInvalidTypeName(TypeName));
    return text;
}

// The parentheses are part of the text, and () is a valid empty list. (integer, "a,b") is checked
// as the two entries integer and "a,b".
bool PostgreSQLTypeListValid(const QString &Text)
{
    const QString text = Text.trimmed();
    if (!text.startsWith(u'(') || !text.endsWith(u')'))
        return false;
    const QString inner = text.mid(1, text.size() - 2);
    if (inner.trimmed().isEmpty())
        return true;
    // Split at the commas outside quoted identifiers.
    QStringList parts;
    QString part;
    bool quoted = false;
    for (const QChar c : inner) {
        // A doubled quote inside an identifier flips the flag twice and so leaves it as it was.
        if (c == u'"')
            quoted = !quoted;
        if (c == u',' && !quoted) {
            parts << part;
            part.clear();
        } else
            part += c;
    }
    // A trailing comma leaves an empty last part, which the pattern refuses: (integer,) is not
    // valid.
    parts << part;
    for (const QString &p : parts)
        if (!PostgreSQLTypeTextValid(p))
            return false;
    return !quoted;
}
