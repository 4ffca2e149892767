/*
 * Reads one Firebird role from the RDB$ catalogue tables and builds the SQL that creates it,
 * changes its comment or moves it to a new name. A load fills name and comment first and then, for
 * a role that was found, its members and privileges. The create and comment script looks at name
 * and comment alone, while the rename script also replays the loaded grants, so it needs an Info
 * that came from a complete load. The script functions build text and run nothing.
 */
#include "dbms/firebird/firebirdroleinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "dbms/firebird/firebirdddltext.h"
#include "dbms/firebird/firebirdlistings.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

void ClearFirebirdRoleInfo(TFirebirdRoleInfo &Info)
{
    Info = TFirebirdRoleInfo();
}

// Name is passed unescaped, since FirebirdLiteral makes the literal here. Both version branches
// yield a column called COMMENT, so the loader reads the same field names whichever one was taken.
QString FirebirdRoleSQL(int Version, const QString &Name)
{
    return QStringList{
        QStringLiteral("SELECT RDB$ROLE_NAME"),
        Version >= FirebirdDescriptionVersion ? QStringLiteral(",RDB$DESCRIPTION AS COMMENT")
                                              : QStringLiteral(",'' AS COMMENT"),
        QStringLiteral("FROM RDB$ROLES"), "WHERE RDB$ROLE_NAME=" + FirebirdLiteral(Name)}
        .join(u'\n');
}

namespace
{

// User type 8 is a user, 13 a role; privilege M is membership.
void LoadGrants(TMConnection *Connection, const QString &Name, TFirebirdRoleInfo &Info)
{
    TMReadOnlyQuery query(Connection);
    // In a membership row the role stands in RDB$RELATION_NAME and its member in RDB$USER. The
    // second query turns this round: there the role is the grantee, so its name is matched against
    // RDB$USER.
    query.OpenSQL(QStringLiteral("SELECT RDB$USER, RDB$GRANT_OPTION\n"
                                 "FROM RDB$USER_PRIVILEGES\n"
                                 "WHERE RDB$PRIVILEGE='M' AND RDB$USER_TYPE=8 AND "
                                 "RDB$RELATION_NAME=") +
                  FirebirdLiteral(Name) + QStringLiteral("\nORDER BY RDB$USER"));
    for (; !query.Eof(); query.Next())
        Info.Members << TFirebirdRoleMember{TrimCatalogName(query.Fields()[0]->AsString()),
                                            query.Fields()[1]->AsInteger() > 0};
    query.Close();
    query.OpenSQL(QStringLiteral("SELECT RDB$PRIVILEGE, RDB$OBJECT_TYPE, RDB$RELATION_NAME, "
                                 "RDB$FIELD_NAME, RDB$GRANT_OPTION\n"
                                 "FROM RDB$USER_PRIVILEGES\n"
                                 "WHERE RDB$USER_TYPE=13 AND RDB$USER=") +
                  FirebirdLiteral(Name) +
                  QStringLiteral("\nORDER BY RDB$OBJECT_TYPE, RDB$RELATION_NAME, RDB$PRIVILEGE, "
                                 "RDB$FIELD_NAME"));
    // A row with a field name covers one column, so UPDATE on two columns of a table gives two
    // entries here and two GRANT statements in a rename.
    for (; !query.Eof(); query.Next())
        Info.Privileges << TFirebirdRolePrivilege{
            TrimCatalogName(query.Fields()[0]->AsString()), query.Fields()[1]->AsInteger(),
            TrimCatalogName(query.Fields()[2]->AsString()),
            TrimCatalogName(query.Fields()[3]->AsString()), query.Fields()[4]->AsInteger() > 0};
    query.Close();
}

// A letter outside the table gives an empty word, which the rename script takes as a privilege it
// cannot write again. M, membership in another role, is such a letter.
QString PrivilegeWord(const QString &Letter)
{
    static const QHash<QString, QString> words{
        {"S", "SELECT"},     {"I", "INSERT"},  {"U", "UPDATE"}, {"D", "DELETE"},
        {"R", "REFERENCES"}, {"X", "EXECUTE"}, {"G", "USAGE"}};
    return words.value(Letter);
}

QString ObjectWord(int ObjectType)
{
    switch (ObjectType) {
    case 0:
        return QStringLiteral("TABLE");
    case 5:
        return QStringLiteral("PROCEDURE");
    case 7:
        return QStringLiteral("EXCEPTION");
    case 14:
        return QStringLiteral("GENERATOR");
    case 15:
        return QStringLiteral("FUNCTION");
    case 18:
        return QStringLiteral("PACKAGE");
    default:
        return QString();
    }
}

} // namespace

// Without a connection Info keeps what it held. After an error it may be partly filled, so use it
// only when the result is true.
bool LoadFirebirdRoleInfo(TMConnection *Connection, const QString &Name, TFirebirdRoleInfo &Info)
{
    if (!Connection)
        return false;
    ClearFirebirdRoleInfo(Info);
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(FirebirdRoleSQL(Connection->ServerVersionNumber(), Name));
        const bool found = !query.Eof();
        if (found) {
            Info.Name =
                TrimCatalogName(query.FieldByName(QStringLiteral("RDB$ROLE_NAME"))->AsString());
            Info.Comment =
                TrimLeadingBlankLines(query.FieldByName(QStringLiteral("COMMENT"))->AsString());
        }
        query.Close();
        // The first query is closed by now, and LoadGrants opens its own. An exception from it
        // ends in the catch below too.
        if (found)
            LoadGrants(Connection, Info.Name, Info);
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

// A changed name alone gives no statement: an existing role is addressed by New.Name, and renaming
// has its own script.
QStringList GenerateFirebirdRoleSQL(const TFirebirdRoleInfo &New, const TFirebirdRoleInfo &Old)
{
    const QString q = FirebirdQuotedName(New.Name);
    QStringList result;
    const bool creating = Old.Name.isEmpty();
    if (creating)
        result << "CREATE ROLE " + q + u';' << QString();
    if ((creating && !New.Comment.isEmpty()) || New.Comment != Old.Comment)
        result << "COMMENT ON ROLE " + q + " IS " + FirebirdLiteral(New.Comment) + u';';
    return result;
}

QStringList GenerateFirebirdRoleCreateSQL(const TFirebirdRoleInfo &Info)
{
    return GenerateFirebirdRoleSQL(Info, TFirebirdRoleInfo());
}

// The old role is dropped last, after the new one has its members and privileges.
QStringList GenerateFirebirdRoleRenameSQL(const TFirebirdRoleInfo &Info, const QString &NewName)
{
    TFirebirdRoleInfo renamed = Info;
    renamed.Name = NewName;
    QStringList result = GenerateFirebirdRoleCreateSQL(renamed);
    const QString q = FirebirdQuotedName(NewName);
    for (const TFirebirdRoleMember &member : Info.Members)
        result << "GRANT " + q + " TO USER " + FirebirdQuotedName(member.User) +
                      (member.AdminOption ? QStringLiteral(" WITH ADMIN OPTION;")
                                          : QStringLiteral(";"));
    for (const TFirebirdRolePrivilege &privilege : Info.Privileges) {
        const QString word = PrivilegeWord(privilege.Privilege);
        const QString object = ObjectWord(privilege.ObjectType);
        // Throwing here discards the statements collected so far, so the caller gets no partial
        // script that would drop the old role with a privilege lost.
        if (word.isEmpty() || object.isEmpty())
            throw Exception(
                UIStrings::FbRoleRenameRefused(Info.Name, privilege.Privilege, privilege.Object));
        // For letter U, type 0, object T, column C and the grant option, the line becomes, quoting
        // aside: GRANT UPDATE (C) ON TABLE T TO ROLE R WITH GRANT OPTION;
        QString line = "GRANT " + word;
        if (!privilege.Column.isEmpty())
            line += " (" + FirebirdQuotedName(privilege.Column) + u')';
        line += " ON " + object + u' ' + FirebirdQuotedName(privilege.Object) + " TO ROLE " + q;
        if (privilege.GrantOption)
            line += QStringLiteral(" WITH GRANT OPTION");
        result << line + u';';
    }
    result << "DROP ROLE " + FirebirdQuotedName(Info.Name) + u';';
    return result;
}
