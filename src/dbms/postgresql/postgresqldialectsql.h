#pragma once

// The statements of the PostgreSQL dialect's maintenance and rename operations, and the name
// rules its copies and renames apply to the names the tree shows ("f(integer,text)",
// "myops(btree)"). Every name is quoted here; nothing typed reaches a statement unquoted.

#include "core/sharedtypes.h"

#include <QString>
#include <QStringList>

namespace PostgreSQLDialectSQL
{

// "ANALYZE s.a,s.b": one statement for all tables.
QString AnalyzeSQL(const QString &Container, const TStrArray &Tables);
// "VACUUM [Option ]s.a,s.b". Raises for an option that is not made of option words.
QString VacuumSQL(const QString &Container, const TStrArray &Tables, const QString &Option);
// "REINDEX TABLE s.t[ Option]", one statement per table. Raises as VacuumSQL.
QStringList ReindexSQL(const QString &Container, const TStrArray &Tables, const QString &Option);
// "ALTER TABLE s.t DISABLE|ENABLE TRIGGER ALL", one per table.
QStringList AllTriggersSQL(const QString &Container, const TStrArray &Tables, bool Enable);

// "ALTER <Word> q(Names) RENAME TO q(NewName)"; Names outermost first, empty parts left out.
QString RenameSQL(const QString &Word, const TStrArray &Names, const QString &NewName);
// "ALTER TRIGGER q(Trigger) ON q(Container, Table) RENAME TO q(NewName)".
QString RenameTriggerSQL(const QString &Container, const QString &Table, const QString &Trigger,
                         const QString &NewName);
// "ALTER FUNCTION|AGGREGATE q(Container, name of OldName)(Arguments) RENAME TO q(new)": the
// arguments are the catalogue's identity arguments; the new name loses any "(...)" part.
QString RenameRoutineSQL(const QString &Word, const QString &Container, const QString &OldName,
                         const QString &Arguments, const QString &NewName);
// "ALTER OPERATOR CLASS q(Container, Name) USING q(Method) RENAME TO q(new)"; a new name
// ending in "(method)" as the tree shows classes loses it.
QString RenameOperatorClassSQL(const QString &Container, const QString &Name, const QString &Method,
                               const QString &NewName);

// The routine's name without its argument list: the text before the first "(", trimmed.
QString RoutineName(const QString &Name);
// The text after the routine name from its first "(" on, trimmed; empty without one.
QString RoutineArguments(const QString &Name);
// An aggregate's copy name: the text before the last "(" without trailing blanks.
QString NameBeforeLastParenthesis(const QString &Name);
// An operator's or operator class's copy name: as above, but only when a ")" follows the "(".
QString NameBeforeClosedPart(const QString &Name);
// "name(method)" taken apart; without a closed "(...)" the name is Name and the method empty.
void SplitOperatorClassName(const QString &Name, QString &ClassName, QString &Method);

} // namespace PostgreSQLDialectSQL
