/*
 * Builds the text pieces that stand in Firebird DDL and reads the server's character set and
 * collation names. The quoting and trimming functions work on plain strings, while the two list
 * functions share one query loop that trims the catalogue's padding from every name it returns.
 */
#include "dbms/firebird/firebirdddltext.h"

#include "core/mquery.h"
#include "core/sqltext.h"
#include "platform/dataset/field.h"

#include <QRegularExpression>

QString FirebirdQuotedName(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::Firebird);
}

QString FirebirdLiteral(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, DatabaseKind::Firebird, u'\'') + u'\'';
}

QString FirebirdSymbol(const QString &Name)
{
    // The whole name must fit: WIN1252 stays bare, while win1252, a name with a blank and an empty
    // name are quoted.
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    return plain.match(Name).hasMatch() ? Name : FirebirdQuotedName(Name);
}

QString FirebirdCheckCondition(const QString &Source)
{
    // The greedy group runs to the last closing parenthesis, so "CHECK (A IN (1, 2))" gives "A IN
    // (1, 2)". The dot also matches line breaks, as a stored condition may span lines.
    static const QRegularExpression check(QStringLiteral("^\\s*CHECK\\s*\\((.+)\\)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = check.match(Source);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

QString TrimCatalogName(const QString &Name)
{
    // Only blanks at the end go; trimmed() would also take leading ones, which a quoted name may
    // contain.
    qsizetype end = Name.size();
    while (end > 0 && Name.at(end - 1) == u' ')
        --end;
    return Name.left(end);
}

namespace
{

QStringList Rows(TMConnection *Connection, const QString &SQL, bool Pairs)
{
    TMReadOnlyQuery query(Connection);
    query.OpenSQL(SQL);
    QStringList rows;
    for (; !query.Eof(); query.Next()) {
        QString row = TrimCatalogName(query.Fields()[0]->AsString());
        if (Pairs)
            row += u'=' + TrimCatalogName(query.Fields()[1]->AsString());
        rows << row;
    }
    query.Close();
    return rows;
}

} // namespace

QStringList FirebirdCharacterSets(TMConnection *Connection)
{
    return Rows(Connection,
                QStringLiteral("SELECT RDB$CHARACTER_SET_NAME\nFROM RDB$CHARACTER_SETS"), false);
}

QStringList FirebirdCollations(TMConnection *Connection)
{
    return Rows(Connection,
                QStringLiteral("SELECT S.RDB$CHARACTER_SET_NAME, C.RDB$COLLATION_NAME\n"
                               "FROM RDB$COLLATIONS C\n"
                               "LEFT JOIN RDB$CHARACTER_SETS S ON S.RDB$CHARACTER_SET_ID = "
                               "C.RDB$CHARACTER_SET_ID"),
                true);
}
