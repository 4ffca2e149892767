#include "dbms/firebird/firebirdddlhelpers.h"
#include "dbms/firebird/firebirdddltext.h"

#include "core/mquery.h"
#include "core/sqltext.h"
#include "platform/dataset/field.h"

#include <QRegularExpression>

namespace
{

bool IsExactNumeric(int Type)
{
    return Type == 7 || Type == 8 || Type == 16;
}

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

QString FirebirdTypeName(const TFirebirdFieldType &Field)
{
    if (IsExactNumeric(Field.Type)) {
        if (Field.SubType == 2)
            return QStringLiteral("DECIMAL");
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
    default:
        return QStringLiteral("UNKNOWN");
    }
}

QString FirebirdTypeText(const TFirebirdFieldType &Field, bool WithBlobDetail)
{
    QString text = FirebirdTypeName(Field);
    if (text == u"NUMERIC" || text == u"DECIMAL") {
        const int precision = Field.Precision > 0 ? Field.Precision : StoragePrecision(Field.Type);
        text += QStringLiteral("(%1,%2)").arg(precision).arg(qAbs(Field.Scale));
    } else if (text == u"CHAR" || text == u"VARCHAR" || text == u"CSTRING") {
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

QString FirebirdCharsetClause(const QString &Charset, const QString &DatabaseCharset)
{
    if (Charset.isEmpty() || Charset == DatabaseCharset)
        return QString();
    return QStringLiteral(" CHARACTER SET ") + FirebirdCharsetName(Charset);
}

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

QString FirebirdText(const TMReadOnlyQuery &Query, const QString &Field)
{
    TField *field = Query.FieldByName(Field);
    return field->IsNull() ? QString() : field->AsString();
}

int FirebirdInt(const TMReadOnlyQuery &Query, const QString &Field, int Default)
{
    bool ok = false;
    const int value = FirebirdText(Query, Field).trimmed().toInt(&ok);
    return ok ? value : Default;
}

QStringList FirebirdLines(const QString &Text)
{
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
                held.WithGrantOption = held.WithGrantOption || privilege.WithGrantOption;
                known = true;
            }
        if (!known)
            Privileges.last().Privileges.append(privilege);
    }
}

TUsersPrivilegesInfo FirebirdOwnerPrivileges(const TUsersPrivilegesInfo &Privileges,
                                             const QString &Owner)
{
    TUsersPrivilegesInfo kept;
    for (const TUserPrivilegesInfo &user : Privileges)
        if (!Owner.isEmpty() && user.Name == Owner)
            kept.append(user);
    return kept;
}
