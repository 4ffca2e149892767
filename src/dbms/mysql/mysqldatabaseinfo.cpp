/*
 * Reads a database's defaults and grants from the server and turns the difference between two such
 * records into SQL. The load fetches the character set and collation first, then reads the
 * mysql.db rows through the same privilege table that supplies the designer's list. The generator
 * compares a new record with an old one and puts the CREATE or ALTER statement before the grants.
 * Creation is the same comparison against an empty record, so both paths follow one set of rules.
 */
#include "dbms/mysql/mysqldatabaseinfo.h"

#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/mysql/mysqlcatalog.h"
#include "dbms/mysql/mysqlstatements.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegessql.h"

#include <QRegularExpression>

namespace
{

// Character set and collation names are words; anything else would change the statement.
QString Word(const QString &Value)
{
    return EscapeSQLString(Value, DatabaseKind::MySQL);
}

} // namespace

// Each entry ties the privilege's SQL name to its mysql.db column. An entry needs both: the load
// finds the column by name and records the grant under Item.Name.
QVector<TMySQLDatabasePrivilege> MySQLDatabasePrivileges(int ServerVersion)
{
    QVector<TMySQLDatabasePrivilege> list = {
        {{UIStrings::SelectPrivilege(), "SELECT"}, "Select_priv"},
        {{UIStrings::InsertPrivilege(), "INSERT"}, "Insert_priv"},
        {{UIStrings::UpdatePrivilege(), "UPDATE"}, "Update_priv"},
        {{UIStrings::DeletePrivilege(), "DELETE"}, "Delete_priv"},
        {{UIStrings::CreatePrivilege(), "CREATE"}, "Create_priv"},
        {{UIStrings::DropPrivilege(), "DROP"}, "Drop_priv"},
        {{UIStrings::GrantPrivilege(), "GRANT OPTION"}, "Grant_priv"},
        {{UIStrings::ReferencesPrivilege(), "REFERENCES"}, "References_priv"},
        {{UIStrings::IndexPrivilege(), "INDEX"}, "Index_priv"},
        {{UIStrings::AlterPrivilege(), "ALTER"}, "Alter_priv"},
        {{UIStrings::DatabaseCreateTmpTablesPrivilege(), "CREATE TEMPORARY TABLES"},
         "Create_tmp_table_priv"},
        {{UIStrings::DatabaseLockTablesPrivilege(), "LOCK TABLES"}, "Lock_tables_priv"}};
    if (ServerVersion >= MySQLVersion50)
        list << TMySQLDatabasePrivilege{{UIStrings::CreateViewPrivilege(), "CREATE VIEW"},
                                        "Create_view_priv"}
             << TMySQLDatabasePrivilege{{UIStrings::ShowViewPrivilege(), "SHOW VIEW"},
                                        "Show_view_priv"}
             << TMySQLDatabasePrivilege{{UIStrings::DatabaseCreateRoutinePrivilege(),
                                         "CREATE ROUTINE"},
                                        "Create_routine_priv"}
             << TMySQLDatabasePrivilege{{UIStrings::DatabaseAlterRoutinePrivilege(),
                                         "ALTER ROUTINE"},
                                        "Alter_routine_priv"}
             << TMySQLDatabasePrivilege{{UIStrings::DatabaseExecutePrivilege(), "EXECUTE"},
                                        "Execute_priv"}
             << TMySQLDatabasePrivilege{{UIStrings::DatabaseEventPrivilege(), "EVENT"},
                                        "Event_priv"}
             << TMySQLDatabasePrivilege{{UIStrings::TriggerPrivilege(), "TRIGGER"}, "Trigger_priv"};
    return list;
}

TPrivilegeItems MySQLDatabasePrivilegeItems(int ServerVersion)
{
    TPrivilegeItems items;
    for (const TMySQLDatabasePrivilege &p : MySQLDatabasePrivileges(ServerVersion))
        items << p.Item;
    return items;
}

void ClearMySQLDatabaseInfo(TMySQLDatabaseInfo &Info)
{
    Info = TMySQLDatabaseInfo();
}

QString MySQLDatabaseCharsetSQL(int ServerVersion, const QString &Name, bool CaseSensitive)
{
    // SHOW CREATE DATABASE takes a name instead of a condition, so CaseSensitive has no effect
    // here. INFORMATION_SCHEMA exists only from 5.0 on.
    if (ServerVersion < MySQLVersion50)
        return QStringLiteral("SHOW CREATE DATABASE ") + QuoteName(Name, DatabaseKind::MySQL);
    return QStringLiteral("SELECT DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME\n"
                          "FROM INFORMATION_SCHEMA.SCHEMATA\n"
                          "WHERE ") +
           MySQLNameEquals(QStringLiteral("SCHEMA_NAME"), Name, CaseSensitive);
}

QString MySQLDatabaseGrantsSQL(const QString &Name, bool CaseSensitive)
{
    return QStringLiteral("SELECT * FROM mysql.db\nWHERE ") +
           MySQLNameEquals(QStringLiteral("Db"), Name, CaseSensitive);
}

void ParseMySQLCreateDatabase(const QString &Text, QString &CharacterSet, QString &Collation)
{
    CharacterSet.clear();
    Collation.clear();
    static const QRegularExpression pattern(
        QStringLiteral(
            "/\\*![0-9]+\\s+(DEFAULT\\s+CHARACTER\\s+SET)\\s+(.+?)(\\s+(COLLATE)\\s+(.+?)"
            ")?\\s+\\*/"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(Text);
    if (!match.hasMatch())
        return;
    CharacterSet = match.captured(2);
    if (match.capturedStart(4) >= 0)
        Collation = match.captured(5);
}

bool LoadMySQLDatabaseInfo(TMConnection *Connection, const QString &Name, TMySQLDatabaseInfo &Info)
{
    if (!Connection)
        return false;
    ClearMySQLDatabaseInfo(Info);
    // The name is set before the queries, so a first query without rows still leaves a named
    // record with empty defaults, and the load goes on.
    Info.Name = Name;
    try {
        const int version = Connection->ServerVersionNumber();
        const bool caseSensitive = Connection->CaseSensitive();
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(MySQLDatabaseCharsetSQL(version, Name, caseSensitive));
        if (!query.Eof()) {
            if (version < MySQLVersion50) {
                ParseMySQLCreateDatabase(query.Fields()[1]->AsString(), Info.CharacterSet,
                                         Info.Collation);
            } else {
                Info.CharacterSet = query.Fields()[0]->AsString();
                Info.Collation = query.Fields()[1]->AsString();
            }
        }
        query.Close();

        const QVector<TMySQLDatabasePrivilege> privileges = MySQLDatabasePrivileges(version);
        query.OpenSQL(MySQLDatabaseGrantsSQL(Name, caseSensitive));
        // Each row becomes one grantee, such as app@localhost, even when none of its privilege
        // columns holds Y.
        for (; !query.Eof(); query.Next()) {
            TUserPrivilegesInfo grantee;
            grantee.Name = query.FieldByName(QStringLiteral("User"))->AsString() + u'@' +
                           query.FieldByName(QStringLiteral("Host"))->AsString();
            for (const TMySQLDatabasePrivilege &p : privileges) {
                // A column that the server's table lacks gives no field and counts as not granted,
                // so the list may name privileges this server does not store.
                const TField *field = query.FindField(p.Column);
                if (field && field->AsString().compare(u"Y", Qt::CaseInsensitive) == 0)
                    grantee.Privileges.append({p.Item.Name, true, false, false});
            }
            Info.Privileges.append(grantee);
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        // Info may be partly filled at this point, so a caller should use it only after a true
        // result.
        ShowLoadError(E);
        return false;
    }
}

QStringList GenerateMySQLDatabaseSQL(const TMySQLDatabaseInfo &New, const TMySQLDatabaseInfo &Old)
{
    QStringList sql;
    // A new database differs from the nameless Old, so CREATE DATABASE is written even with no
    // defaults chosen. With the name unchanged, a statement appears only when one of the defaults
    // below differs.
    bool changed = New.Name != Old.Name;
    QString statement = (Old.Name.isEmpty() ? QStringLiteral("CREATE DATABASE ")
                                            : QStringLiteral("ALTER DATABASE ")) +
                        QuoteQualifiedName({New.Name}, DatabaseKind::MySQL);
    // An emptied choice writes nothing and leaves the server's default as it is. If utf8 stays and
    // utf8_general_ci becomes utf8_bin, only DEFAULT COLLATE='utf8_bin' is added.
    if (!New.CharacterSet.isEmpty() && New.CharacterSet != Old.CharacterSet) {
        statement += QStringLiteral(" DEFAULT CHARACTER SET='") + Word(New.CharacterSet) + u'\'';
        changed = true;
    }
    if (!New.Collation.isEmpty() && New.Collation != Old.Collation) {
        statement += QStringLiteral(" DEFAULT COLLATE='") + Word(New.Collation) + u'\'';
        changed = true;
    }
    if (changed)
        sql << statement + u';';

    const QStringList grants = GeneratePrivilegesSQL(
        New.Name, QStringLiteral("*"), QString(), New.Privileges, Old.Privileges, QString(),
        QString(), QString(), DatabaseKind::MySQL, QStringLiteral(";"));
    // The empty string is a blank line between the two parts, added only when both are there.
    // Whoever walks the list must expect this element, which is not a statement.
    if (!grants.isEmpty() && !sql.isEmpty())
        sql << QString();
    sql << grants;
    return sql;
}

QStringList GenerateMySQLDatabaseCreateSQL(const TMySQLDatabaseInfo &Info)
{
    return GenerateMySQLDatabaseSQL(Info, TMySQLDatabaseInfo());
}
