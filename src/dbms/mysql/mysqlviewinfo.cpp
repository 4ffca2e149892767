/*
 * Loads a MySQL view from the server into a struct and writes the script that creates the view or
 * turns one state of it into another. The load runs three queries in a fixed order: the catalogue
 * row, then SHOW CREATE VIEW for the algorithm, which the first query does not select, then the
 * table privileges. The generator compares two such structs, an unnamed old one meaning that the
 * view is new. It builds the view statement and the privilege statements independently, so either
 * can appear without the other.
 */
#include "dbms/mysql/mysqlviewinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/mysql/mysqlprivileges.h"
#include "dbms/mysql/mysqlstatements.h"
#include "dbms/mysql/mysqltableinfo.h"
#include "shell/designer/privilegessql.h"

#include <QRegularExpression>

namespace
{

QString Text(const TMReadOnlyQuery &Query, const char *Field)
{
    return Query.FieldByName(QString::fromLatin1(Field))->AsString();
}

// The SELECT text without the ";" a user may end it with.
QString StripTrailingSemicolons(QString Text)
{
    // Trims again after each cut, so "SELECT 1; ;" ends as "SELECT 1". A text of semicolons alone
    // becomes empty, which GenerateMySQLViewSQL checks for separately.
    Text = Text.trimmed();
    while (Text.endsWith(u';'))
        Text = Text.chopped(1).trimmed();
    return Text;
}

QStringList Lines(const QString &Text)
{
    // The two-character break comes first in the alternation. Otherwise "a\r\nb" would split at
    // both characters and gain an empty line between a and b.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return Text.split(breaks);
}

} // namespace

void ClearMySQLViewInfo(TMySQLViewInfo &Info)
{
    Info = TMySQLViewInfo();
}

QString MySQLViewSQL(const QString &Database, const QString &Name, bool CaseSensitive)
{
    const QString db = MySQLEscape(Database);
    const QString name = MySQLEscape(Name);
    QStringList lines{QStringLiteral("SELECT TABLE_SCHEMA,TABLE_NAME,VIEW_DEFINITION,DEFINER,"
                                     "SECURITY_TYPE,CHECK_OPTION"),
                      QStringLiteral("FROM INFORMATION_SCHEMA.VIEWS")};
    // Without case sensitivity both sides are lowered, so a name typed in another case still finds
    // its row.
    if (CaseSensitive)
        lines << QStringLiteral("WHERE TABLE_SCHEMA='%1' AND TABLE_NAME='%2'").arg(db, name);
    else
        lines << QStringLiteral("WHERE lower(TABLE_SCHEMA)=lower('%1') AND "
                                "lower(TABLE_NAME)=lower('%2')")
                     .arg(db, name);
    return lines.join(u'\n');
}

QString MySQLShowCreateViewSQL(const QString &Database, const QString &Name)
{
    return QStringLiteral("SHOW CREATE VIEW ") + MySQLQuote(Database, Name);
}

QString MySQLViewAlgorithm(const QString &CreateText)
{
    // Needs white space on both sides of the clause: "CREATE ALGORITHM=MERGE DEFINER=..." gives
    // "MERGE".
    static const QRegularExpression algorithm(QStringLiteral("\\s+ALGORITHM=([a-z]+)\\s"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = algorithm.match(CreateText);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool LoadMySQLViewInfo(TMConnection *Connection, const QString &Database, const QString &Name,
                       TMySQLViewInfo &Info)
{
    // Cleared before the connection is checked, so nothing of an earlier view survives a failed
    // load.
    ClearMySQLViewInfo(Info);
    if (!Connection)
        return false;
    try {
        const bool caseSensitive = Connection->CaseSensitive();
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(MySQLViewSQL(Database, Name, caseSensitive));
        if (!query.Eof()) {
            Info.Database = Text(query, "TABLE_SCHEMA");
            Info.Name = Text(query, "TABLE_NAME");
            Info.Definition = TrimLeadingBlankLines(Text(query, "VIEW_DEFINITION"));
            Info.Definer = Text(query, "DEFINER");
            Info.SecurityType = Text(query, "SECURITY_TYPE");
            Info.CheckOption = Text(query, "CHECK_OPTION");
            // The generator takes an empty option as no WITH CHECK OPTION clause, so NONE must not
            // get through as a value.
            if (Info.CheckOption.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
                Info.CheckOption.clear();
        }
        query.Close();

        // A view that is not there fails here.
        query.OpenSQL(MySQLShowCreateViewSQL(Info.Database, Info.Name));
        // The statement text is in the second column. The query before it used the names as the
        // catalogue returned them, not as the caller typed them.
        if (!query.Eof() && query.FieldCount() > 1)
            Info.Algorithm = MySQLViewAlgorithm(query.Fields()[1]->AsString());
        query.Close();

        query.OpenSQL(MySQLTablePrivilegesSQL(Database, Name, caseSensitive));
        // One row for each grantee: the first two columns joined by "@" form the account, the
        // third holds its privileges.
        for (; !query.Eof(); query.Next()) {
            TUserPrivilegesInfo grantee;
            ParseMySQLPrivileges(query.Fields()[0]->AsString() + u'@' +
                                     query.Fields()[1]->AsString(),
                                 query.Fields()[2]->AsString(), &grantee);
            Info.Privileges.append(grantee);
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        // Info keeps whatever was read before the error, so callers must go by the return value.
        ShowLoadError(E);
        return false;
    }
}

QStringList GenerateMySQLViewSQL(const TMySQLViewInfo &New, const TMySQLViewInfo &Old)
{
    QStringList result;
    // Leaves before the privileges are compared, so without a definition no GRANT or REVOKE is
    // written either.
    if (New.Definition.isEmpty())
        return result;

    // A new view counts as changed from the start, even when no option is set.
    bool changed = Old.Name.isEmpty();
    QString head = Old.Name.isEmpty() ? QStringLiteral("CREATE") : QStringLiteral("ALTER");
    // A clause only for a value that changed. The server keeps an option that ALTER VIEW leaves
    // out, so an option the user cleared is written as the server's default for it.
    const auto clause = [&](const QString &NewValue, const QString &OldValue,
                            const QString &Default, const QString &Text,
                            Qt::CaseSensitivity Case = Qt::CaseInsensitive) {
        // On an existing view, clearing INVOKER gives the value DEFINER, which differs from the
        // old one and is written. Clearing DEFINER gives DEFINER again, so nothing is added. An
        // option empty on both sides is skipped before its default can count as a change.
        const QString value = NewValue.isEmpty() && !Old.Name.isEmpty() ? Default : NewValue;
        if (value.compare(OldValue, Case) == 0 || (NewValue.isEmpty() && OldValue.isEmpty()))
            return;
        changed = true;
        if (!value.isEmpty())
            head += u' ' + Text + value;
    };
    // The three calls append to the head in the order MySQL's grammar demands: ALGORITHM, DEFINER,
    // SQL SECURITY, then VIEW.
    clause(New.Algorithm, Old.Algorithm, QStringLiteral("UNDEFINED"), QStringLiteral("ALGORITHM="));
    // CURRENT_USER is a keyword, never a quoted account.
    clause(New.Definer.isEmpty() ? QString() : QuoteUserHost(New.Definer),
           Old.Definer.isEmpty() ? QString() : QuoteUserHost(Old.Definer),
           QStringLiteral("CURRENT_USER"), QStringLiteral("DEFINER="), Qt::CaseSensitive);
    clause(New.SecurityType, Old.SecurityType, QStringLiteral("DEFINER"),
           QStringLiteral("SQL SECURITY "));
    result << head + QStringLiteral(" VIEW ") + MySQLQuote(New.Database, New.Name) +
                  QStringLiteral(" AS");

    const QString definition = StripTrailingSemicolons(New.Definition);
    // Drops the head already built when the definition held nothing but semicolons.
    if (definition.isEmpty())
        return {};
    // Both definitions are compared stripped, so adding or removing a final ";" alone is not a
    // change.
    if (definition != StripTrailingSemicolons(Old.Definition) || New.CheckOption != Old.CheckOption)
        changed = true;
    QStringList lines = Lines(definition);
    // The statement's end depends on the check option: with one, the ";" must follow the WITH
    // clause and not the SELECT.
    if (New.CheckOption.isEmpty()) {
        EndMySQLStatement(lines);
        result << lines;
    } else {
        result << lines;
        result << QStringLiteral("WITH ") + New.CheckOption + QStringLiteral(" CHECK OPTION;");
    }
    // ALTER VIEW needs the whole SELECT even for one changed option, so the statement is built in
    // full and thrown away here if nothing differed.
    if (!changed)
        result.clear();

    const QStringList privileges = GeneratePrivilegesSQL(
        New.Database, New.Name, QString(), New.Privileges, Old.Privileges, QString(), QString(),
        QString(), DatabaseKind::MySQL, QStringLiteral(";"));
    if (!privileges.isEmpty()) {
        if (!result.isEmpty())
            result << QString();
        result << privileges;
    }
    return result;
}

QStringList GenerateMySQLViewCreateSQL(const TMySQLViewInfo &Info)
{
    // The default struct has no name, options or privileges, so the result is a CREATE with every
    // option that is set, followed by the privileges.
    return GenerateMySQLViewSQL(Info, TMySQLViewInfo());
}
