/*
 * Turns Oracle type names and sizes into DDL text by plain string matching, without state shared
 * between calls. A catalogue name is first stripped of its parentheses, typed sizes are checked,
 * and the type text then puts them back where each type wants them. The formatter copies length
 * and scale as they come, so the check has to run before it.
 */
#include "dbms/oracle/oracletypes.h"

#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QRegularExpression>
#include <QStringList>

QString OracleTypeNameWithoutSizes(const QString &DataType)
{
    QString text = DataType.trimmed();
    for (;;) {
        // Each round cuts one "(...)" and shortens the text, which ends the loop: "INTERVAL DAY(2)
        // TO SECOND(6)" loses "(2)", then "(6)". An unclosed "(" stays as it is.
        const qsizetype open = text.indexOf(u'(');
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u')', open);
        if (close < 0)
            break;
        // The outer trim drops the joining space when nothing follows the ")", as in "NUMBER(10)".
        text = (text.left(open).trimmed() + u' ' + text.mid(close + 1).trimmed()).trimmed();
    }
    return text;
}

bool IsOracleCharUnitType(const QString &TypeName)
{
    static const QStringList names = {"CHAR",      "VARCHAR2",          "VARCHAR",
                                      "CHARACTER", "CHARACTER VARYING", "CHAR VARYING"};
    // Compares the whole name, so NCHAR and NVARCHAR2 do not get a unit.
    return names.contains(TypeName.trimmed().toUpper());
}

bool IsOracleNumericType(const QString &TypeName)
{
    const QString lower = TypeName.toLower();
    for (const char *word : {"int", "number", "numeric", "decimal", "real", "double", "float"})
        if (lower.contains(QLatin1String(word)))
            return true;
    return false;
}

bool IsOracleCharacterType(const QString &TypeName)
{
    const QString upper = TypeName.toUpper();
    // Substrings here, so NVARCHAR2 and NCLOB count too.
    return upper.contains(QLatin1String("CHAR")) || upper.contains(QLatin1String("CLOB"));
}

QString OracleBuiltInTypeText(const QString &TypeName, const QString &Length, const QString &Scale,
                              const QString &CharUnit)
{
    if (TypeName.isEmpty())
        return QString();
    const QString upper = TypeName.toUpper();
    if (upper.contains(QLatin1String("NUMBER")) || upper.contains(QLatin1String("DECIMAL")) ||
        upper.contains(QLatin1String("NUMERIC"))) {
        // A scale without a length is dropped, as it cannot stand alone.
        if (Length.isEmpty())
            return TypeName;
        return TypeName + u'(' + Length + (Scale.isEmpty() ? QString() : u',' + Scale) + u')';
    }
    // The sizes belong inside the name, so the exact name without sizes is expected here.
    if (TypeName == QLatin1String("INTERVAL DAY TO SECOND"))
        return QStringLiteral("INTERVAL DAY") +
               (Length.isEmpty() ? QString() : u'(' + Length + u')') +
               QStringLiteral(" TO SECOND") + (Scale.isEmpty() ? QString() : u'(' + Scale + u')');
    if (TypeName == QLatin1String("INTERVAL YEAR TO MONTH"))
        return QStringLiteral("INTERVAL YEAR") +
               (Length.isEmpty() ? QString() : u'(' + Length + u')') + QStringLiteral(" TO MONTH");
    if (upper.contains(QLatin1String("CHAR")) || upper == QLatin1String("RAW")) {
        if (Length.isEmpty())
            return TypeName;
        const bool unit = !CharUnit.isEmpty() && IsOracleCharUnitType(upper);
        return TypeName + u'(' + Length + (unit ? u' ' + CharUnit : QString()) + u')';
    }
    const qsizetype timestamp = upper.indexOf(QLatin1String("TIMESTAMP"));
    if (timestamp >= 0 && !Length.isEmpty()) {
        // 9 is the length of "TIMESTAMP": the size goes right behind that word, before " WITH TIME
        // ZONE".
        const qsizetype end = timestamp + 9;
        return TypeName.left(end) + u'(' + Length + u')' + TypeName.mid(end);
    }
    return TypeName;
}

QString OracleCheckedSize(const QString &Text, const QString &Field, bool IsScale)
{
    // A scale may be negative (NUMBER(10,-2) rounds to hundreds).
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    // Nine digits at most keep the value within an int for the conversion below.
    static const QRegularExpression scale(QStringLiteral("^-?[0-9]{1,9}$"));
    const QString value = Text.trimmed();
    if (value.isEmpty())
        return value;
    if (!(IsScale ? scale : digits).match(value).hasMatch())
        throw Exception(IsScale ? UIStrings::PgInvalidFieldDecimals(Field, Text)
                                : UIStrings::PgInvalidFieldLength(Field, Text));
    // The round trip through int drops leading zeros: "007" becomes "7".
    return QString::number(value.toInt());
}
