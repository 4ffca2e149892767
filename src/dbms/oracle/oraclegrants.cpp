/*
 * Moves Oracle privileges between the catalogue, the privileges page and GRANT or REVOKE
 * statements, and finishes statements that are built as lists of lines. The readers clear their
 * target, then go through the rows of a query that the caller supplies and that is closed again at
 * the end. Object grants are grouped by grantee, which works only on sorted rows, while system
 * privileges form a flat list for one account. Errors are not caught here and reach the caller.
 */
#include "dbms/oracle/oraclegrants.h"

#include "core/basequery.h"
#include "core/commonfuncs.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "platform/dataset/field.h"
#include "resources/uistrings.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/privilegessql.h"

#include "controls/MListView.h"

namespace
{
constexpr TDatabaseKind Ora = DatabaseKind::Oracle;

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Ora) + u'\'';
}
} // namespace

// Owner and name are compared exactly as given, so they must be in the case the catalogue stores.
// The column aliases are the ones ReadOracleObjectGrants looks up.
void LoadOracleObjectGrants(TMReadOnlyQuery &Query, const QString &Schema, const QString &Name,
                            TUsersPrivilegesInfo &Privileges)
{
    const QStringList sql{QStringLiteral("SELECT p.GRANTEE AS PUSER,"),
                          QStringLiteral("p.PRIVILEGE, p.GRANTABLE AS GRANTOPTION,"),
                          QStringLiteral("p.HIERARCHY"),
                          QStringLiteral("FROM SYS.USER_TAB_PRIVS p"),
                          "WHERE p.OWNER=" + Literal(Schema) + " AND p.TABLE_NAME=" + Literal(Name),
                          QStringLiteral("ORDER BY p.GRANTEE")};
    ReadOracleObjectGrants(Query, sql.join(u'\n'), Privileges);
}

void ReadOracleObjectGrants(TMReadOnlyQuery &Query, const QString &SQL,
                            TUsersPrivilegesInfo &Privileges)
{
    Privileges.clear();
    Query.OpenSQL(SQL);
    const auto text = [&](const char *Field) {
        return Query.FieldByName(QString::fromLatin1(Field))->AsString();
    };
    while (!Query.Eof()) {
        const QString user = text("PUSER");
        // Only the last entry is compared, so unsorted rows would give a grantee several entries.
        // With A/SELECT, A/UPDATE, B/SELECT the second row joins the entry for A and the third
        // starts one for B.
        if (Privileges.isEmpty() || Privileges.last().Name != user)
            Privileges.append(TUserPrivilegesInfo{user, {}});
        TPrivilegeInfo privilege;
        privilege.Name = text("PRIVILEGE");
        // A row in the view exists only for a privilege that was granted.
        privilege.Granted = true;
        privilege.WithGrantOption = text("GRANTOPTION") == QLatin1String("YES");
        privilege.WithHierarchyOption = text("HIERARCHY") == QLatin1String("YES");
        Privileges.last().Privileges.append(privilege);
        Query.Next();
    }
    Query.Close();
}

void LoadOracleSystemPrivileges(TMReadOnlyQuery &Query, const QString &Grantee,
                                TPrivilegesInfo &Privileges)
{
    Privileges.clear();
    Query.OpenSQL("SELECT * FROM SYS.DBA_SYS_PRIVS WHERE GRANTEE=" + Literal(Grantee));
    while (!Query.Eof()) {
        // The admin option takes the place of the grant option; the hierarchy option is false
        // because it applies to object privileges only.
        AddPrivilege(Privileges, Query.FieldByName(QStringLiteral("PRIVILEGE"))->AsString(), true,
                     Query.FieldByName(QStringLiteral("ADMIN_OPTION"))->AsString() ==
                         QLatin1String("YES"),
                     false);
        Query.Next();
    }
    Query.Close();
}

// One query object serves both lists, so the user names are taken out with ListedNames before
// ListRoles runs. PUBLIC is added by hand, as Oracle does not list it among the users.
void FillOracleGrantees(TBaseQuery *Query, TPrivilegesFrame *Frame, const QString &CurrentSchema)
{
    const int userImage = ItemTypeImageIndex(ItemType::User);
    Frame->AddGrantee(QStringLiteral("PUBLIC"), userImage);
    Query->ListUsers("U.USERNAME<>" + Literal(CurrentSchema));
    Frame->AddGrantees(ListedNames(Query), false, userImage);
    Query->ListRoles();
    Frame->AddRoles(ListedNames(Query), false);
    // The selection handler is called directly after the current item is set, so the page shows
    // the first grantee's privileges from the start.
    if (QTreeWidgetItem *first = Frame->UsersListView->topLevelItem(0)) {
        Frame->UsersListView->setCurrentItem(first);
        Frame->UsersListViewSelectItem();
    }
}

void OfferOracleSystemPrivileges(TBaseQuery *Query, TPrivilegesFrame *Frame)
{
    // The query may still be open from an earlier listing, so it is closed before it gets new SQL.
    Query->Close();
    Query->OpenSQL(QStringLiteral("SELECT NAME FROM SYSTEM_PRIVILEGE_MAP\nORDER BY NAME"));
    TPrivilegeItems items;
    for (const QString &name : ListedNames(Query))
        items.append({QString(), name});
    Frame->SetPrivilegeItems(items);
    Frame->SetGrantOptionCaption(UIStrings::OraAdminOption());
    Frame->SetUsersListVisible(false);
}

QStringList GenerateOracleObjectGrantsSQL(const QString &Schema, const QString &Name,
                                          const TUsersPrivilegesInfo &New,
                                          const TUsersPrivilegesInfo &Old)
{
    const QString grant = QStringLiteral("GRANT %privs ON %objname TO %user");
    return GeneratePrivilegesSQL(Schema, Name, QString(), New, Old, grant,
                                 grant + QStringLiteral(" WITH GRANT OPTION"),
                                 QStringLiteral("REVOKE %privs ON %objname FROM %user"), Ora,
                                 QStringLiteral(";"));
}

void EndOracleStatement(QStringList &Lines, bool Changed)
{
    // Emptying the list lets the caller append the result without testing whether there was
    // anything to change.
    if (!Changed || Lines.isEmpty()) {
        Lines.clear();
        return;
    }
    QString &last = Lines.last();
    // Blanks go from both ends before the test, so "QUOTA 5M  " becomes "QUOTA 5M;" and "QUOTA 5M;
    // " does not get a second semicolon.
    last = last.trimmed();
    if (!last.endsWith(u';'))
        last += u';';
}

void CloseLastOracleLine(QStringList &Lines)
{
    if (Lines.isEmpty())
        return;
    QString &last = Lines.last();
    // The test for empty must come first, as back() needs at least one character. A last line "
    // END  " becomes "  END;", and a blank one becomes ";".
    while (!last.isEmpty() && last.back().isSpace())
        last.chop(1);
    if (!last.endsWith(u';'))
        last += u';';
}

void AppendOracleGrants(QStringList &Script, const QStringList &Grants)
{
    // Returning early keeps a script without grants free of a trailing empty line. Two script
    // lines and one grant give four entries, the third of them empty.
    if (Grants.isEmpty())
        return;
    if (!Script.isEmpty())
        Script << QString();
    Script << Grants;
}
