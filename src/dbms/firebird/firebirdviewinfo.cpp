/*
 * Loads a Firebird view from the system tables and writes the script that creates it or turns one
 * state of it into another. LoadFirebirdViewInfo fills the structure with three catalogue queries,
 * plus a probe that decides whether the view needs an explicit column list.
 * GenerateFirebirdViewSQL compares two such structures and emits the view statement first, then
 * the comment, then the grants, since the latter two need the view to exist. The column text
 * functions convert between the list of names and the text the designer edits.
 */
#include "dbms/firebird/firebirdviewinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/firebird/firebirdddlhelpers.h"
#include "platform/dataset/field.h"
#include "shell/designer/privilegessql.h"

#include <QRegularExpression>

namespace
{

QString Quoted(const QString &Name)
{
    return QuoteQualifiedName({Name}, DatabaseKind::Firebird);
}

// Leading blank lines gone, every line right-trimmed.
QString CatalogueText(const QString &Text)
{
    return FirebirdRightTrimLines(TrimLeadingBlankLines(Text));
}

// The names the view's query gives its columns, read from no row; empty when the query cannot
// stand as a derived table (unnamed or repeated columns, which only a column list names).
QStringList QueryColumnNames(TMConnection *Connection, const QString &Definition)
{
    // FIRST 0 fetches no rows, yet the opened query still describes its columns, which is all that
    // is needed. The definition stands between line breaks so that a line comment at its end
    // cannot swallow the closing bracket.
    QStringList names;
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(QStringLiteral("SELECT FIRST 0 * FROM (\n") + Definition +
                      QStringLiteral("\n) Q"));
        for (int i = 0; i < query.FieldCount(); ++i)
            names << query.Fields()[i]->FieldName();
        query.Close();
    } catch (const std::exception &) {
        // A failure here is an ordinary answer and is not shown: the empty list differs from the
        // view's real columns, so the loader keeps them as an explicit list.
        return {};
    }
    return names;
}

} // namespace

void ClearFirebirdViewInfo(TFirebirdViewInfo &Info)
{
    Info = TFirebirdViewInfo();
}

QString FirebirdViewSQL(const QString &Name)
{
    // Name is pasted between the quotes as it stands, so the caller must have escaped it.
    return QStringList{QStringLiteral("SELECT v.RDB$RELATION_NAME, V.RDB$VIEW_SOURCE"),
                       QStringLiteral(",V.RDB$DESCRIPTION, V.RDB$OWNER_NAME"),
                       QStringLiteral("FROM RDB$RELATIONS V"),
                       QStringLiteral("WHERE V.RDB$RELATION_NAME='") + Name + u'\''}
        .join(u'\n');
}

QString FirebirdViewColumnsSQL(const QString &Name)
{
    // The order matters: the loader compares this list with the query's columns position by
    // position, and the script writes it out in the same order.
    return QStringList{QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS"),
                       QStringLiteral("WHERE RDB$RELATION_NAME='") + Name + u'\'',
                       QStringLiteral("ORDER BY RDB$FIELD_POSITION")}
        .join(u'\n');
}

QString FirebirdViewColumnsText(const QStringList &Columns)
{
    // Firebird folds unquoted names to upper case, so only names already in that form may stay
    // bare. For example, ID and Total become ID, "Total", which FirebirdViewColumnsFromText reads
    // back as the same two names.
    static const QRegularExpression bare(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    QStringList names;
    for (const QString &column : Columns)
        names << (bare.match(column).hasMatch() ? column : Quoted(column));
    return names.join(QStringLiteral(", "));
}

QStringList FirebirdViewColumnsFromText(const QString &Text)
{
    // Scans one character at a time, so that commas inside quotes do not split a name. The text
    // id, "Line, ""A""" gives ID and Line, "A".
    QStringList names;
    QString name;
    bool quoted = false;
    bool inQuotes = false;
    bool any = false;
    // Closes the current name: a quoted one keeps its case and inner spaces, a bare one is trimmed
    // and upper-cased. The state is then reset for the next name.
    auto finish = [&] {
        const QString bare = name.trimmed();
        names << (quoted ? name : bare.toUpper());
        name.clear();
        quoted = false;
    };
    for (int i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (inQuotes) {
            // A doubled quote inside a quoted name stands for one quote; the second is skipped so
            // that it does not end the name.
            if (c == u'"' && i + 1 < Text.size() && Text.at(i + 1) == u'"') {
                name += c;
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                name += c;
            }
        } else if (c == u'"') {
            inQuotes = quoted = true;
            // Drops what was gathered before the opening quote, such as the blank after a comma.
            name.clear();
        } else if (c == u',') {
            finish();
        } else if (!quoted) {
            // Once a quoted name has closed, anything up to the next comma is ignored.
            name += c;
        }
        any = any || !c.isSpace();
    }
    // Blank text means no column list at all, not one empty name. Otherwise the last name still
    // has to be closed, as no comma follows it.
    if (!any)
        return {};
    finish();
    return names;
}

QString FirebirdViewGranteesSQL(const QString &Name)
{
    return FirebirdGranteesSQL(Name, {{QStringLiteral("S"), QStringLiteral("SELECT")},
                                      {QStringLiteral("I"), QStringLiteral("INSERT")},
                                      {QStringLiteral("U"), QStringLiteral("UPDATE")},
                                      {QStringLiteral("D"), QStringLiteral("DELETE")},
                                      {QStringLiteral("R"), QStringLiteral("REFERENCES")}});
}

bool LoadFirebirdViewInfo(TMConnection *Connection, const QString &Name, TFirebirdViewInfo &Info)
{
    ClearFirebirdViewInfo(Info);
    if (!Connection)
        return false;
    try {
        // The escaped name serves all the catalogue statements below; the plain Name must not be
        // pasted into them.
        const QString name = EscapeSQLString(Name, Connection->DatabaseKind());
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(FirebirdViewSQL(name));
        // With no matching row Info.Name stays empty, and that is what skips the column step
        // below.
        if (!query.Eof()) {
            Info.Name = FirebirdTrimName(FirebirdText(query, QStringLiteral("RDB$RELATION_NAME")));
            Info.Definition = CatalogueText(FirebirdText(query, QStringLiteral("RDB$VIEW_SOURCE")));
            Info.Comment = CatalogueText(FirebirdText(query, QStringLiteral("RDB$DESCRIPTION")));
            Info.Owner = FirebirdTrimName(FirebirdText(query, QStringLiteral("RDB$OWNER_NAME")));
        }
        query.Close();
        if (!Info.Name.isEmpty()) {
            query.OpenSQL(FirebirdViewColumnsSQL(name));
            for (; !query.Eof(); query.Next())
                Info.Columns << FirebirdTrimName(query.Fields()[0]->AsString());
            query.Close();
            // The catalogue keeps no column list: a view whose names are its query's own needs
            // none (and an edit of the query may then change its columns freely).
            if (QueryColumnNames(Connection, Info.Definition) == Info.Columns)
                Info.Columns.clear();
        }
        query.OpenSQL(FirebirdViewGranteesSQL(name));
        ReadFirebirdGrantees(query, Info.Privileges);
        query.Close();
        return true;
    } catch (const std::exception &E) {
        // An error may come after some fields are filled, so they are cleared again and the caller
        // never gets half a view.
        ClearFirebirdViewInfo(Info);
        ShowLoadError(E);
        return false;
    }
}

QStringList GenerateFirebirdViewSQL(const TFirebirdViewInfo &New, const TFirebirdViewInfo &Old,
                                    int Version)
{
    // An empty list means there is nothing to run, either because nothing differs or because the
    // definition is empty.
    QStringList list;
    const QString q = Quoted(New.Name);
    if (New.Definition.isEmpty())
        return list;
    // ALTER VIEW keeps the comment and every grant (to users, roles, routines and columns).
    const bool altered =
        !Old.Name.isEmpty() && New.Name == Old.Name && Version >= FirebirdAlterViewVersion;
    // The column list belongs only in the view statement; the comment statement uses the plain
    // quoted name in q.
    QString named = q;
    if (!New.Columns.isEmpty()) {
        QStringList columns;
        for (const QString &column : New.Columns)
            columns << Quoted(column);
        named += QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + u')';
    }
    // With Old A and New B this gives a DROP of A and a CREATE of B. With the same name, version
    // 11002000 gives ALTER and 11001000 gives RECREATE.
    QStringList header;
    if (Old.Name.isEmpty()) {
        header << QStringLiteral("CREATE VIEW ") + named + QStringLiteral(" AS");
    } else if (New.Name != Old.Name) {
        header << QStringLiteral("DROP VIEW ") + Quoted(Old.Name) + u';'
               << QStringLiteral("CREATE VIEW ") + named + QStringLiteral(" AS");
    } else if (altered) {
        header << QStringLiteral("ALTER VIEW ") + named + QStringLiteral(" AS");
    } else {
        header << QStringLiteral("RECREATE VIEW ") + named + QStringLiteral(" AS");
    }
    // Trailing semicolons go, since the script adds its own: "SELECT 1 FROM T ; ;" becomes "SELECT
    // 1 FROM T". A definition made only of semicolons ends up empty and yields no script.
    QString def = New.Definition;
    while (def.endsWith(u';')) {
        def.chop(1);
        def = def.trimmed();
    }
    if (def.isEmpty())
        return list;

    // The comparison uses the stripped text, so merely adding a semicolon to the end of the loaded
    // query does not count as a change.
    bool changed = def != Old.Definition || New.Columns != Old.Columns || New.Name != Old.Name;
    if (changed) {
        list << header << FirebirdLines(def);
        // A ";" behind a line comment would be part of the comment.
        if (list.last().contains(QStringLiteral("--")))
            list << QStringLiteral(";");
        else
            list.last() += u';';
    }
    // A view made anew (also by RECREATE) has no comment and no grants but its owner's.
    const bool made = changed && !altered;
    const QString comment = QStringLiteral("COMMENT ON VIEW ") + q + QStringLiteral(" IS '") +
                            EscapeSQLString(New.Comment, DatabaseKind::Firebird) +
                            QStringLiteral("';");
    // A view made anew starts without a comment, so any nonempty one must be written even if it
    // equals the old one. Otherwise only a difference counts, and an emptied comment is written as
    // ''.
    const bool commentDue = made ? !New.Comment.isEmpty() : New.Comment != Old.Comment;
    if (changed && commentDue) {
        list << QString() << comment;
    } else if (commentDue) {
        list << comment;
        // From here on the flag only says that the list holds something; made was worked out
        // earlier and must not see this value.
        changed = true;
    }
    if (changed)
        list << QString();
    else
        list.clear();

    // The grants are written as a difference from what the server holds at that point. After a
    // drop or RECREATE that is only the owner's rights, so the other grants differ and are given
    // again; after ALTER the old grants still stand.
    const TUsersPrivilegesInfo before = made && !Old.Name.isEmpty()
                                            ? FirebirdOwnerPrivileges(Old.Privileges, Old.Owner)
                                            : Old.Privileges;
    const QStringList privileges =
        GeneratePrivilegesSQL(QString(), New.Name, QString(), New.Privileges, before, QString(),
                              QString(), QString(), DatabaseKind::Firebird, QStringLiteral(";"));
    if (!privileges.isEmpty()) {
        if (!list.isEmpty())
            list << QString();
        list << privileges;
    }
    return list;
}

QStringList GenerateFirebirdViewCreateSQL(const TFirebirdViewInfo &Info)
{
    // The empty Old selects CREATE VIEW. The version has no effect on this path, because altering
    // needs a nonempty old name.
    return GenerateFirebirdViewSQL(Info, TFirebirdViewInfo(), FirebirdAlterViewVersion);
}
