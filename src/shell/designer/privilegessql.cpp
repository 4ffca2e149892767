/*
 * Compares a loaded and an edited set of grantees and writes the GRANT and REVOKE statements that
 * lead from one to the other. GeneratePrivilegesSQL walks the old set for what to revoke, then the
 * new set twice for what to grant, first without and then with the grant option. Both walks skip
 * entries that Unchanged finds alike on the other side. The helpers above it quote or check the
 * pieces, and FillTemplate puts them into the template. Nothing is executed here and no state
 * outlives a call; an invalid keyword raises before any list is returned.
 */
#include "shell/designer/privilegessql.h"

#include "core/sqltext.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QSet>

namespace
{

// Both appended to a revoke and searched for among the privilege names, so the two uses must keep
// the same spelling.
const QString GrantOptionKeyword = QStringLiteral("GRANT OPTION");

bool SameFlags(const TPrivilegeInfo &A, const TPrivilegeInfo &B)
{
    // WithHierarchyOption is left out: an entry that differs in nothing else counts as unchanged
    // and yields no statement.
    return A.Granted == B.Granted && A.WithGrantOption == B.WithGrantOption;
}

// The entry of Others with the same name holds the same flags.
bool Unchanged(const TPrivilegeInfo &Entry, const TPrivilegesInfo &Others)
{
    const int i = FindPrivilege(Entry.Name, Others);
    // A name missing from Others counts as changed, so a newly listed privilege is granted and a
    // dropped one revoked.
    return i >= 0 && SameFlags(Entry, Others.at(i));
}

// Fills the markers in one pass: substituted text is never read again for markers.
QString FillTemplate(const QString &Template, const QString &Privs, const QString &ObjName,
                     const QString &User)
{
    const struct {
        QLatin1StringView Marker;
        const QString &Value;
    } markers[] = {{QLatin1StringView("%privs"), Privs},
                   {QLatin1StringView("%objname"), ObjName},
                   {QLatin1StringView("%user"), User}};
    QString result;
    result.reserve(Template.size() + Privs.size() + ObjName.size() + User.size());
    qsizetype i = 0;
    while (i < Template.size()) {
        bool filled = false;
        if (Template.at(i) == u'%') {
            for (const auto &marker : markers) {
                // With the template "GRANT %privs ON %objname", the scan copies "GRANT ", appends
                // the privileges and jumps 6 characters past the marker, so the next character
                // read is the blank before ON.
                if (QStringView(Template).sliced(i).startsWith(marker.Marker)) {
                    result += marker.Value;
                    i += marker.Marker.size();
                    filled = true;
                    break;
                }
            }
        }
        // A "%" that starts none of the markers is copied like ordinary text.
        if (!filled)
            result += Template.at(i++);
    }
    return result;
}

// Index of the "(" that the ")" at Close closes, skipping double-quoted names; -1 when none.
qsizetype MatchingOpen(const QString &Text, qsizetype Close)
{
    // Nested brackets are counted: in "f(numeric(10,2))" the depth goes 1, 2, 1, 0 from the right,
    // which gives index 1 and not the inner bracket at 9.
    int depth = 0;
    for (qsizetype i = Close; i >= 0; --i) {
        const QChar c = Text.at(i);
        if (c == u'"') {
            const qsizetype start = Text.lastIndexOf(u'"', i - 1);
            if (start < 0)
                return -1;
            i = start;
        } else if (c == u')') {
            ++depth;
        } else if (c == u'(' && --depth == 0) {
            return i;
        }
    }
    return -1;
}

// An argument list as a catalogue writes it: names and types, nothing outside double-quoted
// names that could end the statement or start a text or a comment.
bool IsPlainArgumentList(QStringView List)
{
    bool quoted = false;
    for (qsizetype i = 0; i < List.size(); ++i) {
        const QChar c = List.at(i);
        if (c == u'"') {
            // A doubled quote inside a quoted name flips this twice, so the scan is still inside
            // the name afterwards.
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == u';' || c == u'\'' || c == u'`' || c == u'\\' || c == u'$')
            return false;
        if (i + 1 < List.size()) {
            const QStringView pair = List.sliced(i, 2);
            if (pair == QLatin1StringView("--") || pair == QLatin1StringView("/*"))
                return false;
        }
    }
    // An unclosed quote would reach into the rest of the statement, so such a list is refused.
    return !quoted;
}

// The quoted qualified name; a routine keeps its argument list after it.
QString ObjectNameText(const QString &Schema, const QString &ObjectName, TDatabaseKind Kind)
{
    const qsizetype close = ObjectName.lastIndexOf(u')');
    const qsizetype lastOpen = ObjectName.lastIndexOf(u'(');
    // The brackets must end the name, apart from trailing blanks.
    if (lastOpen >= 0 && lastOpen < close && ObjectName.sliced(close + 1).trimmed().isEmpty()) {
        const qsizetype open = MatchingOpen(ObjectName, close);
        // An index of 0 would leave no name before the list. When this test fails, the brackets
        // become part of the quoted name below.
        if (open > 0 && IsPlainArgumentList(QStringView(ObjectName).sliced(open))) {
            const QString name = ObjectName.left(open).trimmed();
            if (!name.isEmpty())
                return QuoteQualifiedName({Schema, name}, Kind) + ObjectName.sliced(open);
        }
    }
    return QuoteQualifiedName({Schema, ObjectName}, Kind);
}

// A privilege keyword goes into the statement as it is: it must be words.
void CheckKeyword(const QString &Name)
{
    bool valid = !Name.isEmpty() && !Name.front().isSpace() && !Name.back().isSpace();
    for (qsizetype i = 0; valid && i < Name.size(); ++i) {
        const QChar c = Name.at(i);
        // Looking back one character stays in range because a leading blank has already been
        // refused.
        if (c == u' ')
            valid = Name.at(i - 1) != u' ';
        else
            valid = (c.isLetterOrNumber() && c.unicode() < 128) || c == u'_';
    }
    if (!valid)
        throw Exception(UIStrings::InvalidPrivilegeName(Name));
}

QString PrivilegeText(const QStringList &Names, const QString &Column, bool AddGrantOption,
                      TDatabaseKind Kind)
{
    QStringList parts;
    // A column is repeated after each privilege: SELECT and UPDATE on column c become
    // SELECT(c),UPDATE(c), with c quoted for the database kind. The grant option added below takes
    // no column.
    const QString columnText = Column.isEmpty() ? QString() : u'(' + QuoteName(Column, Kind) + u')';
    for (const QString &name : Names) {
        CheckKeyword(name);
        parts.append(name + columnText);
    }
    if (AddGrantOption)
        parts.append(GrantOptionKeyword);
    return parts.join(u',');
}

QString GranteeText(const QString &Name, TDatabaseKind Kind)
{
    // Tested before PUBLIC, so on MySQL a grantee of that name is quoted like any other user.
    if (Kind == DatabaseKind::MySQL)
        return QuoteUserHost(Name);
    // Everyone: a keyword, which a quoted name would turn into a role that does not exist.
    if (Name.compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("PUBLIC");
    return QuoteName(Name, Kind);
}

bool HoldsGrantOptionKeyword(const QStringList &Names)
{
    // Keeps the keyword from being written twice in one REVOKE when it is itself listed as a
    // privilege.
    return Names.contains(GrantOptionKeyword, Qt::CaseInsensitive);
}

} // namespace

void AddPrivilege(TPrivilegesInfo &Privileges, const QString &Name, bool Granted,
                  bool WithGrantOption, bool WithHierarchyOption)
{
    if (Name.isEmpty())
        return;
    TPrivilegeInfo entry;
    entry.Name = Name;
    entry.Granted = Granted;
    entry.WithGrantOption = WithGrantOption;
    entry.WithHierarchyOption = WithHierarchyOption;
    Privileges.append(entry);
}

void ClearPrivileges(TPrivilegesInfo &Privileges)
{
    // The names go too, so FindPrivilege no longer finds these entries by their former names.
    for (TPrivilegeInfo &entry : Privileges)
        entry = TPrivilegeInfo();
}

int FindGrantee(const QString &Name, const TUsersPrivilegesInfo &Users)
{
    for (int i = 0; i < Users.size(); ++i)
        if (Users.at(i).Name == Name)
            return i;
    return -1;
}

int FindPrivilege(const QString &Name, const TPrivilegesInfo &Privileges)
{
    for (int i = 0; i < Privileges.size(); ++i)
        if (Privileges.at(i).Name.compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList GeneratePrivilegesSQL(const QString &Schema, const QString &ObjectName,
                                  const QString &Column, const TUsersPrivilegesInfo &NewPrivileges,
                                  const TUsersPrivilegesInfo &OldPrivileges,
                                  const QString &GrantTemplate, const QString &GrantOptionTemplate,
                                  const QString &RevokeTemplate, TDatabaseKind DatabaseKind,
                                  const QString &Delimiter)
{
    const QString grantTemplate = GrantTemplate.isEmpty()
                                      ? QStringLiteral("GRANT %privs ON %objname TO %user")
                                      : GrantTemplate;
    // Built on the grant template in use, so a caller's own GrantTemplate also shapes the default
    // for the grant option.
    const QString grantOptionTemplate = GrantOptionTemplate.isEmpty()
                                            ? grantTemplate + QStringLiteral(" WITH GRANT OPTION")
                                            : GrantOptionTemplate;
    const QString revokeTemplate = RevokeTemplate.isEmpty()
                                       ? QStringLiteral("REVOKE %privs ON %objname FROM %user")
                                       : RevokeTemplate;
    const QString objectText = ObjectNameText(Schema, ObjectName, DatabaseKind);
    const bool mySQL = DatabaseKind == DatabaseKind::MySQL;

    QStringList statements;
    auto add = [&](const QString &Template, const QStringList &Names, const QString &Grantee,
                   bool AddGrantOption) {
        // A grantee without changes reaches this with no names and gets no statement.
        if (Names.isEmpty() && !AddGrantOption)
            return;
        const QString statement =
            FillTemplate(Template, PrivilegeText(Names, Column, AddGrantOption, DatabaseKind),
                         objectText, GranteeText(Grantee, DatabaseKind));
        // Two statements A and B give "A;", "B;" here, but A, the delimiter, B otherwise, with no
        // delimiter after the last.
        if (Delimiter == QLatin1String(";")) {
            statements.append(statement + u';');
        } else {
            if (!statements.isEmpty())
                statements.append(Delimiter);
            statements.append(statement);
        }
    };

    // MySQL keeps the grant option once per object, not per privilege: revoking it takes it
    // from every privilege of the grantee there, so those that keep it get it again.
    QSet<QString> optionRevoked;

    for (const TUserPrivilegesInfo &old : OldPrivileges) {
        const int n = FindGrantee(old.Name, NewPrivileges);
        // Null when the grantee is gone from the new set; everything it held is then revoked.
        const TPrivilegesInfo *edited = n >= 0 ? &NewPrivileges.at(n).Privileges : nullptr;
        QStringList names;
        bool dropsOption = false;
        for (const TPrivilegeInfo &entry : old.Privileges) {
            // Only what is held can be revoked; MySQL refuses to revoke anything else.
            if (!entry.Granted || (edited && Unchanged(entry, *edited)))
                continue;
            names.append(entry.Name);
            if (entry.WithGrantOption) {
                const int e = edited ? FindPrivilege(entry.Name, *edited) : -1;
                // Only losing the option counts. A privilege that gains it is revoked and granted
                // again without setting this.
                if (e < 0 || !edited->at(e).Granted || !edited->at(e).WithGrantOption)
                    dropsOption = true;
            }
        }
        const bool addOption = mySQL && dropsOption && !HoldsGrantOptionKeyword(names);
        if (addOption)
            optionRevoked.insert(old.Name);
        add(revokeTemplate, names, old.Name, addOption);
    }

    // Plain grants for all grantees come before those with the option, since each template makes
    // its own statement.
    for (const bool withOption : {false, true}) {
        for (const TUserPrivilegesInfo &user : NewPrivileges) {
            const int o = FindGrantee(user.Name, OldPrivileges);
            const TPrivilegesInfo *loaded = o >= 0 ? &OldPrivileges.at(o).Privileges : nullptr;
            // On MySQL, take SELECT and INSERT both held with the option, and INSERT losing it.
            // The result is a revoke of INSERT,GRANT OPTION, a plain grant of INSERT, then a grant
            // of SELECT with the option although SELECT itself did not change.
            const bool regrant = withOption && optionRevoked.contains(user.Name);
            QStringList names;
            for (const TPrivilegeInfo &entry : user.Privileges) {
                if (!entry.Granted || entry.WithGrantOption != withOption)
                    continue;
                if (loaded && Unchanged(entry, *loaded) && !regrant)
                    continue;
                names.append(entry.Name);
            }
            add(withOption ? grantOptionTemplate : grantTemplate, names, user.Name, false);
        }
    }
    return statements;
}
