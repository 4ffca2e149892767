/*
 * Builds the text of PostgreSQL maintenance and rename statements and takes apart display names
 * such as "f(integer)". It runs nothing: callers get one string, or a list where a statement is
 * needed for each table. Object names pass through Q or QuoteName and options through
 * CheckedOption, while Word and a routine's Arguments go in as given and must already be SQL text.
 * The name helpers at the end work on strings alone and also serve the routine and operator class
 * renames.
 */
#include "dbms/postgresql/postgresqldialectsql.h"

#include "core/sqltext.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QRegularExpression>

namespace PostgreSQLDialectSQL
{

namespace
{

constexpr TDatabaseKind Kind = DatabaseKind::PostgreSQL;

QString Q(const TStrArray &Names)
{
    // Empty parts are dropped, so an empty container gives an unqualified name and no stray dot.
    TStrArray parts;
    for (const QString &name : Names)
        if (!name.isEmpty())
            parts << name;
    return QuoteQualifiedName(parts, Kind);
}

QString TableList(const QString &Container, const TStrArray &Tables)
{
    QStringList names;
    for (const QString &table : Tables)
        names << Q({Container, table});
    return names.join(u',');
}

// Options come from the command's menu entry; only option words reach the statement.
QString CheckedOption(const QString &Option)
{
    // Words are parted by exactly one blank: "FULL ANALYZE" passes, "FULL; x" raises, and an empty
    // option means none.
    static const QRegularExpression words(QStringLiteral("^[A-Za-z_]+( [A-Za-z_]+)*$"));
    if (!Option.isEmpty() && !words.match(Option).hasMatch())
        throw Exception(UIStrings::PgMaintenanceBadOption(Option));
    return Option;
}

} // namespace

QString AnalyzeSQL(const QString &Container, const TStrArray &Tables)
{
    // With no tables the list is empty, and PostgreSQL then analyzes the whole current database.
    return QStringLiteral("ANALYZE ") + TableList(Container, Tables);
}

QString VacuumSQL(const QString &Container, const TStrArray &Tables, const QString &Option)
{
    const QString option = CheckedOption(Option);
    return QStringLiteral("VACUUM ") + (option.isEmpty() ? QString() : option + u' ') +
           TableList(Container, Tables);
}

QStringList ReindexSQL(const QString &Container, const TStrArray &Tables, const QString &Option)
{
    const QString option = CheckedOption(Option);
    QStringList statements;
    for (const QString &table : Tables)
        statements << QStringLiteral("REINDEX TABLE ") + Q({Container, table}) +
                          (option.isEmpty() ? QString() : u' ' + option);
    return statements;
}

QStringList AllTriggersSQL(const QString &Container, const TStrArray &Tables, bool Enable)
{
    QStringList statements;
    // ALL takes in the internal triggers behind foreign keys, so disabling them suspends those
    // checks and needs superuser rights.
    for (const QString &table : Tables)
        statements << QStringLiteral("ALTER TABLE ") + Q({Container, table}) +
                          (Enable ? QStringLiteral(" ENABLE TRIGGER ALL")
                                  : QStringLiteral(" DISABLE TRIGGER ALL"));
    return statements;
}

QString RenameSQL(const QString &Word, const TStrArray &Names, const QString &NewName)
{
    // RENAME TO takes a bare name, so a dot in NewName becomes part of the name.
    return QStringLiteral("ALTER ") + Word + u' ' + Q(Names) + QStringLiteral(" RENAME TO ") +
           QuoteName(NewName, Kind);
}

QString RenameTriggerSQL(const QString &Container, const QString &Table, const QString &Trigger,
                         const QString &NewName)
{
    return QStringLiteral("ALTER TRIGGER ") + QuoteName(Trigger, Kind) + QStringLiteral(" ON ") +
           Q({Container, Table}) + QStringLiteral(" RENAME TO ") + QuoteName(NewName, Kind);
}

QString RenameRoutineSQL(const QString &Word, const QString &Container, const QString &OldName,
                         const QString &Arguments, const QString &NewName)
{
    return QStringLiteral("ALTER ") + Word + u' ' + Q({Container, RoutineName(OldName)}) + u'(' +
           Arguments + QStringLiteral(") RENAME TO ") + QuoteName(RoutineName(NewName), Kind);
}

QString RenameOperatorClassSQL(const QString &Container, const QString &Name, const QString &Method,
                               const QString &NewName)
{
    QString newName, newMethod;
    // With Method "btree", "ops2(btree)" becomes "ops2"; "ops2(x)" gives "x" here and is restored
    // whole below.
    SplitOperatorClassName(NewName, newName, newMethod);
    // Only the tree's own "(method)" is taken off; any other "(...)" belongs to the name.
    if (newMethod != Method)
        newName = NewName;
    return QStringLiteral("ALTER OPERATOR CLASS ") + Q({Container, Name}) +
           QStringLiteral(" USING ") + QuoteName(Method, Kind) + QStringLiteral(" RENAME TO ") +
           QuoteName(newName, Kind);
}

QString RoutineName(const QString &Name)
{
    // The first "(" counts because types may hold their own: "f(numeric(10,2))" gives "f".
    const qsizetype open = Name.indexOf(u'(');
    return (open >= 0 ? Name.left(open) : Name).trimmed();
}

QString RoutineArguments(const QString &Name)
{
    const qsizetype open = Name.indexOf(u'(');
    return open >= 0 ? Name.mid(open).trimmed() : QString();
}

QString NameBeforeLastParenthesis(const QString &Name)
{
    const qsizetype open = Name.lastIndexOf(u'(');
    if (open < 0)
        return Name;
    QString name = Name.left(open);
    // Only trailing blanks go; leading ones stay, unlike in RoutineName.
    while (!name.isEmpty() && name.back().isSpace())
        name.chop(1);
    return name;
}

QString NameBeforeClosedPart(const QString &Name)
{
    const qsizetype open = Name.lastIndexOf(u'(');
    const qsizetype close = Name.lastIndexOf(u')');
    return open >= 0 && open < close ? NameBeforeLastParenthesis(Name) : Name;
}

void SplitOperatorClassName(const QString &Name, QString &ClassName, QString &Method)
{
    const qsizetype open = Name.lastIndexOf(u'(');
    const qsizetype close = Name.lastIndexOf(u')');
    // A missing ")" gives close = -1, so this test also covers an unclosed "(".
    if (open < 0 || open >= close) {
        ClassName = Name;
        Method.clear();
        return;
    }
    ClassName = NameBeforeLastParenthesis(Name);
    // For "myops (btree)" open is 6 and close 12, so five characters from 7 on give "btree"; text
    // after the ")" is dropped.
    Method = Name.mid(open + 1, close - open - 1).trimmed();
}

} // namespace PostgreSQLDialectSQL
