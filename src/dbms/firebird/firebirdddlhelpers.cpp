/*
 * Turns what Firebird's catalogue holds into the text and records the designers work with, and
 * back into comparable form. A row about a column goes through ReadFirebirdFieldType into a type
 * record, from which FirebirdTypeText writes the DDL type. Catalogue values are read through
 * FirebirdText and FirebirdInt, which settle nulls in one place. The grantee query and its reader
 * belong together: the reader groups neighbouring rows and counts on the query's order. The rest
 * compares routine bodies and finds where a stored body began in the statement that made it.
 */
#include "dbms/firebird/firebirdddlhelpers.h"
#include "dbms/firebird/firebirdddltext.h"

#include "core/mquery.h"
#include "core/sqltext.h"
#include "platform/dataset/field.h"

#include <QRegularExpression>

namespace
{

// The catalogue codes of SMALLINT, INTEGER and BIGINT. NUMERIC and DECIMAL columns are stored
// under the same codes, so the code alone does not name the type.
bool IsExactNumeric(int Type)
{
    return Type == 7 || Type == 8 || Type == 16;
}

// The number of decimal digits each storage size can hold in full, for columns whose precision is
// not recorded. The default stands for code 16: the caller asks only for NUMERIC and DECIMAL,
// which come from the three exact codes alone.
int StoragePrecision(int Type)
{
    switch (Type) {
    case 7:
        return 4;
    case 8:
        return 9;
    default:
        return 18;
    }
}

} // namespace

// The exact numerics must be tested before the switch, which would name them as plain integers.
QString FirebirdTypeName(const TFirebirdFieldType &Field)
{
    if (IsExactNumeric(Field.Type)) {
        if (Field.SubType == 2)
            return QStringLiteral("DECIMAL");
        // A negative scale is enough even without a sub type. A column of type 8, sub type 0 and
        // scale -2 is NUMERIC; as INTEGER it would lose its two decimals.
        if (Field.SubType == 1 || Field.Scale < 0)
            return QStringLiteral("NUMERIC");
    }
    switch (Field.Type) {
    case 261:
        return QStringLiteral("BLOB");
    case 14:
        return QStringLiteral("CHAR");
    case 40:
        return QStringLiteral("CSTRING");
    case 11:
        return QStringLiteral("D_FLOAT");
    case 27:
        return QStringLiteral("DOUBLE PRECISION");
    case 10:
        return QStringLiteral("FLOAT");
    case 8:
        return QStringLiteral("INTEGER");
    case 16:
        return QStringLiteral("BIGINT");
    case 9:
        return QStringLiteral("QUAD");
    case 7:
        return QStringLiteral("SMALLINT");
    case 12:
        return QStringLiteral("DATE");
    case 13:
        return QStringLiteral("TIME");
    case 35:
        return QStringLiteral("TIMESTAMP");
    case 37:
        return QStringLiteral("VARCHAR");
    case 23:
        return QStringLiteral("BOOLEAN");
    // An unlisted code gives this word rather than an empty string, and FirebirdTypeText adds no
    // detail to it.
    default:
        return QStringLiteral("UNKNOWN");
    }
}

QString FirebirdTypeText(const TFirebirdFieldType &Field, bool WithBlobDetail)
{
    QString text = FirebirdTypeName(Field);
    if (text == u"NUMERIC" || text == u"DECIMAL") {
        // The catalogue keeps the scale as a negative power of ten, while DDL wants it positive.
        // Type 8, sub type 1, scale -2 with no precision gives NUMERIC(9,2).
        const int precision = Field.Precision > 0 ? Field.Precision : StoragePrecision(Field.Type);
        text += QStringLiteral("(%1,%2)").arg(precision).arg(qAbs(Field.Scale));
    } else if (text == u"CHAR" || text == u"VARCHAR" || text == u"CSTRING") {
        // A negative length leaves the brackets out; 0 is still written.
        if (Field.CharacterLength >= 0)
            text += QStringLiteral("(%1)").arg(Field.CharacterLength);
    } else if (text == u"BLOB" && WithBlobDetail) {
        if (Field.SubType > 0)
            text += QStringLiteral(" SUB_TYPE ") + QString::number(Field.SubType);
        if (Field.SegmentLength > 0)
            text += QStringLiteral(" SEGMENT SIZE ") + QString::number(Field.SegmentLength);
    }
    return text;
}

// The query must stand on a row and have all six columns in its select list. The scale alone names
// its default, 0, so that a null scale leaves an integer an integer.
TFirebirdFieldType ReadFirebirdFieldType(const TMReadOnlyQuery &Query)
{
    TFirebirdFieldType field;
    field.Type = FirebirdInt(Query, QStringLiteral("RDB$FIELD_TYPE"));
    field.SubType = FirebirdInt(Query, QStringLiteral("RDB$FIELD_SUB_TYPE"));
    field.CharacterLength = FirebirdInt(Query, QStringLiteral("RDB$CHARACTER_LENGTH"));
    field.SegmentLength = FirebirdInt(Query, QStringLiteral("RDB$SEGMENT_LENGTH"));
    field.Precision = FirebirdInt(Query, QStringLiteral("RDB$FIELD_PRECISION"));
    field.Scale = FirebirdInt(Query, QStringLiteral("RDB$FIELD_SCALE"), 0);
    return field;
}

QString FirebirdCharsetName(const QString &Name)
{
    return FirebirdSymbol(Name);
}

// Starts with a blank so that it can be appended straight to a type. A character set equal to the
// database's own is left out, as the column gets it anyway.
QString FirebirdCharsetClause(const QString &Charset, const QString &DatabaseCharset)
{
    if (Charset.isEmpty() || Charset == DatabaseCharset)
        return QString();
    return QStringLiteral(" CHARACTER SET ") + FirebirdCharsetName(Charset);
}

// In Firebird a character set's default collation bears the set's name, so an equal name means
// there is nothing to write.
QString FirebirdCollateClause(const QString &Collation, const QString &Charset)
{
    if (Collation.isEmpty() || Collation == Charset)
        return QString();
    return QStringLiteral(" COLLATE ") + FirebirdCharsetName(Collation);
}

QString FirebirdTrimName(const QString &Name)
{
    return TrimCatalogName(Name);
}

// Null and an empty string look the same to the caller afterwards.
QString FirebirdText(const TMReadOnlyQuery &Query, const QString &Field)
{
    TField *field = Query.FieldByName(Field);
    return field->IsNull() ? QString() : field->AsString();
}

// The default is given for null and for text that is not a whole number in range, so the caller
// cannot tell either from a stored value equal to it.
int FirebirdInt(const TMReadOnlyQuery &Query, const QString &Field, int Default)
{
    bool ok = false;
    const int value = FirebirdText(Query, Field).trimmed().toInt(&ok);
    return ok ? value : Default;
}

QStringList FirebirdLines(const QString &Text)
{
    // The pair comes first in the pattern; otherwise a Windows line end would count as two breaks
    // and yield an empty line between.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return Text.split(breaks);
}

QString FirebirdRightTrimmed(QString Line)
{
    qsizetype end = Line.size();
    while (end > 0 && Line.at(end - 1).isSpace())
        --end;
    Line.truncate(end);
    return Line;
}

QString FirebirdRightTrimLines(const QString &Text)
{
    QStringList lines = FirebirdLines(Text);
    for (QString &line : lines)
        line = FirebirdRightTrimmed(line);
    return lines.join(u'\n');
}

// Line end style, blanks at line ends and blank lines around the body do not count, so "BEGIN
// \r\nEND\r\n" equals "BEGIN\nEND". Indentation after the first line and letter case do.
bool FirebirdSameBody(const QString &A, const QString &B)
{
    return FirebirdRightTrimLines(A).trimmed() == FirebirdRightTrimLines(B).trimmed();
}

namespace
{

// Line breaks before the first token of Source: blanks and comments make no code.
int LinesBeforeFirstToken(const QString &Source)
{
    // A newline, a line comment and then BEGIN on the third line give 2. The result is -1 if there
    // is no token at all or a block comment is never closed.
    int lines = 0;
    qsizetype i = 0;
    const qsizetype n = Source.size();
    while (i < n) {
        const QChar c = Source.at(i);
        if (c == u'\n') {
            ++lines;
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else if (Source.mid(i, 2) == QLatin1String("--")) {
            // Stops at the newline without passing it, so that the first branch counts it.
            while (i < n && Source.at(i) != u'\n')
                ++i;
        } else if (Source.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = Source.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                return -1;
            lines += int(Source.mid(i, end - i).count(u'\n'));
            i = end + 2;
        } else {
            return lines;
        }
    }
    return -1;
}

} // namespace

int FirebirdBodyLine(const QByteArray &DebugInfo, const QString &Source)
{
    // Format 2 (Firebird 3 on): a version mark and number, then records up to an end mark:
    // 2 maps a source position (line, column, BLR offset) to code, 3 names a variable, 4 an
    // argument, 7 a cursor, 5 and 6 hold a sub-routine's own debug info. The earliest position
    // that made code is the body's first token.
    const auto *data = reinterpret_cast<const uchar *>(DebugInfo.constData());
    const qsizetype size = DebugInfo.size();
    if (size < 2 || data[0] != 1 || data[1] != 2)
        return 0;
    qsizetype at = 2;
    // Reads a number stored lowest byte first: the bytes 05 01 give 261. It refuses to read past
    // the end.
    const auto read = [&](int Bytes, quint32 &Value) {
        if (at + Bytes > size)
            return false;
        Value = 0;
        for (int i = 0; i < Bytes; ++i)
            Value |= quint32(data[at + i]) << (8 * i);
        at += Bytes;
        return true;
    };
    // Passes over a name stored as one length byte and that many characters.
    const auto skipName = [&]() {
        quint32 length = 0;
        if (!read(1, length) || at + qsizetype(length) > size)
            return false;
        at += length;
        return true;
    };
    // 0 stands for no position seen yet.
    quint32 firstLine = 0, firstColumn = 0;
    for (bool end = false; !end;) {
        quint32 code = 0, line = 0, column = 0, value = 0;
        if (!read(1, code))
            return 0;
        switch (code) {
        case 0xFF:
            end = true;
            break;
        case 2:
            if (!read(4, line) || !read(4, column) || !read(4, value))
                return 0;
            if (firstLine == 0 || line < firstLine || (line == firstLine && column < firstColumn)) {
                firstLine = line;
                firstColumn = column;
            }
            break;
        case 3:
        case 7:
            if (!read(2, value) || !skipName())
                return 0;
            break;
        case 4:
            if (!read(1, value) || !read(2, value) || !skipName())
                return 0;
            break;
        case 5:
        case 6:
            if (!skipName() || !read(4, value) || at + qsizetype(value) > size)
                return 0;
            // A sub-routine's block is skipped whole, so its positions do not compete with those
            // of the body itself.
            at += value;
            break;
        default:
            // The length of an unknown record is not known either, so there is no way to find the
            // next one.
            return 0;
        }
    }
    const int before = LinesBeforeFirstToken(Source);
    if (firstLine == 0 || before < 0 || qint64(firstLine) - before < 1)
        return 0;
    return int(firstLine) - before;
}

// Keywords pairs a privilege code with the word to show; a code not listed comes through
// unchanged. The null field name keeps out grants on single columns, and the order by user is what
// ReadFirebirdGrantees relies on.
QString FirebirdGranteesSQL(const QString &Name, const QList<QPair<QString, QString>> &Keywords)
{
    QStringList lines{QStringLiteral("SELECT RDB$USER,"), QStringLiteral("CASE RDB$PRIVILEGE")};
    for (const auto &keyword : Keywords)
        lines << QStringLiteral("  WHEN '%1' THEN '%2'").arg(keyword.first, keyword.second);
    lines << QStringLiteral("  ELSE RDB$PRIVILEGE") << QStringLiteral("END AS PRIVILEGE,")
          << QStringLiteral("RDB$GRANT_OPTION") << QStringLiteral("FROM RDB$USER_PRIVILEGES")
          << QStringLiteral("WHERE RDB$FIELD_NAME IS NULL AND RDB$RELATION_NAME='") + Name + u'\''
          // Users and roles: a grant to a routine, trigger or view cannot be written as one to
          // a user.
          << QStringLiteral("AND RDB$USER_TYPE IN (8, 13)") << QStringLiteral("ORDER BY RDB$USER");
    return lines.join(u'\n');
}

void ReadFirebirdGrantees(TMReadOnlyQuery &Query, TUsersPrivilegesInfo &Privileges)
{
    Privileges.clear();
    for (; !Query.Eof(); Query.Next()) {
        const QString user = FirebirdTrimName(FirebirdText(Query, QStringLiteral("RDB$USER")));
        // Only the last entry is compared, which is enough because rows of one user follow each
        // other.
        if (Privileges.isEmpty() || Privileges.last().Name != user)
            Privileges.append(TUserPrivilegesInfo{user, {}});
        TPrivilegeInfo privilege;
        privilege.Name = FirebirdTrimName(FirebirdText(Query, QStringLiteral("PRIVILEGE")));
        privilege.Granted = true;
        privilege.WithGrantOption = FirebirdInt(Query, QStringLiteral("RDB$GRANT_OPTION"), 0) != 0;
        // The same right from two grantors is one right here.
        bool known = false;
        for (TPrivilegeInfo &held : Privileges.last().Privileges)
            if (held.Name == privilege.Name) {
                // The grant option holds if any grantor gave it: SELECT once without and once with
                // it becomes a single SELECT with it.
                held.WithGrantOption = held.WithGrantOption || privilege.WithGrantOption;
                known = true;
            }
        if (!known)
            Privileges.last().Privileges.append(privilege);
    }
}

// Keeps just the owner's entry; with an empty Owner the result is empty.
TUsersPrivilegesInfo FirebirdOwnerPrivileges(const TUsersPrivilegesInfo &Privileges,
                                             const QString &Owner)
{
    TUsersPrivilegesInfo kept;
    for (const TUserPrivilegesInfo &user : Privileges)
        if (!Owner.isEmpty() && user.Name == Owner)
            kept.append(user);
    return kept;
}
