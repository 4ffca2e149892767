// The Oracle maintenance operations: statistics, table locks, triggers and constraints of a set
// of tables switched on or off, the recycle bin and the compiles. Each table is processed in
// turn; an error ends the operation with the tables before it done.

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/oracle/oracle.h"
#include "dbms/oracle/oraclecopysupport.h"

#include <QDateTime>
#include <QStringList>

namespace
{
// The line that ends a block when its lines run as a script. A PL/SQL block holds semicolons of
// its own, so ";" could not mark where it stops.
const QString Bangs = QStringLiteral("!!");

// The block that switches the table's constraints one by one, unique keys first. Every name
// the server hands back is put in double quotes, so mixed-case and odd names are switched too.
QStringList ConstraintBlock(const QString &Owner, const QString &Table, bool Enable)
{
    // Only constraints in the opposite state are picked: to enable, the loop reads those with
    // STATUS 'DISABLED'. A second run over the same table therefore finds nothing to do.
    const QString from = Enable ? QStringLiteral("DISABLED") : QStringLiteral("ENABLED");
    const QString action = Enable ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE");
    // Owner and Table land between single quotes as they are, so callers escape them with Literal
    // first. The descending sort takes the type letters as U, R, P, C, so a table's own foreign
    // keys come before its primary key. PL/SQL cannot hold ALTER TABLE directly, hence
    // EXEC_DDL_STATEMENT. Each ALTER commits by itself: if one fails, the constraints before it
    // stay switched.
    return {QStringLiteral("BEGIN"),
            QStringLiteral("  FOR c IN"),
            QStringLiteral("    (SELECT c.OWNER, c.TABLE_NAME, c.CONSTRAINT_NAME"),
            QStringLiteral("    FROM SYS.ALL_CONSTRAINTS c, SYS.ALL_TABLES t"),
            QStringLiteral("    WHERE c.OWNER = t.OWNER"),
            QStringLiteral("    AND c.TABLE_NAME = t.TABLE_NAME"),
            "    AND c.STATUS = '" + from + "'",
            "    AND c.OWNER = '" + Owner + "' AND c.TABLE_NAME = '" + Table + "'",
            QStringLiteral("    ORDER BY c.CONSTRAINT_TYPE DESC)"),
            QStringLiteral("  LOOP"),
            "    DBMS_UTILITY.EXEC_DDL_STATEMENT('ALTER TABLE \"' || c.OWNER || '\".\"' || "
            "c.TABLE_NAME || '\" " +
                action + " CONSTRAINT \"' || c.CONSTRAINT_NAME || '\"');",
            QStringLiteral("  END LOOP;"),
            QStringLiteral("END;")};
}
} // namespace

// Escapes the value but adds no quotes around it; the text that takes the result has to supply
// them.
QString TOracle::Literal(const QString &Value) const
{
    return EscapeSQLString(Value, DatabaseKind, u'\'');
}

// Runs PL/SQL that ExecuteStatement is not used for. What is executed is Lines, handed to the
// connection with the block delimiter; SetSQL gives this query the same text. Lines must not
// contain the delimiter itself.
void TOracle::RunBlock(const QStringList &Lines)
{
    Close();
    SetSQL(Lines.join(u'\n'));
    Connection()->ExecuteScriptLines(&Lines, Bangs);
}

// Runs one ALTER TABLE for each table, and nothing for an empty list. Clause is appended without
// quoting, so it has to be fixed SQL text and not a name or a value. Oracle commits each DDL
// statement, so tables already altered are not rolled back by a later error.
void TOracle::AlterTables(const QString &Container, const TStrArray &Tables, const QString &Clause)
{
    for (const QString &table : Tables)
        ExecuteStatement("ALTER TABLE " + QuoteQualifiedName({Container, table}, DatabaseKind) +
                         u' ' + Clause);
}

void TOracle::AnalyzeTable(const QString &Container, const TStrArray &Tables)
{
    // As in the other operations below, the base version runs first; if it throws, no statement is
    // sent.
    TBaseQuery::AnalyzeTable(Container, Tables);
    const QString owner = Literal(Container);
    // GATHER_TABLE_STATS is a PL/SQL procedure, so the call needs a BEGIN and END around it.
    // Parameters other than the owner and the table keep the server's defaults.
    for (const QString &table : Tables)
        RunBlock({QStringLiteral("BEGIN DBMS_STATS.GATHER_TABLE_STATS("),
                  "ownname=>'" + owner + "',", "tabname=>'" + Literal(table) + "'",
                  QStringLiteral("); END;")});
}

// While table locks are disabled, Oracle refuses DDL that needs a lock on the whole table, such as
// DROP TABLE, until EnableTableLock is run.
void TOracle::DisableTableLock(const QString &Container, const TStrArray &Tables)
{
    TBaseQuery::DisableTableLock(Container, Tables);
    AlterTables(Container, Tables, QStringLiteral("DISABLE TABLE LOCK"));
}

void TOracle::EnableTableLock(const QString &Container, const TStrArray &Tables)
{
    TBaseQuery::EnableTableLock(Container, Tables);
    AlterTables(Container, Tables, QStringLiteral("ENABLE TABLE LOCK"));
}

void TOracle::DisableAllTriggers(const QString &Container, const TStrArray &Tables)
{
    TBaseQuery::DisableAllTriggers(Container, Tables);
    // One clause covers all triggers of a table, so no catalogue loop is needed as it is for
    // constraints.
    AlterTables(Container, Tables, QStringLiteral("DISABLE ALL TRIGGERS"));
}

void TOracle::EnableAllTriggers(const QString &Container, const TStrArray &Tables)
{
    TBaseQuery::EnableAllTriggers(Container, Tables);
    AlterTables(Container, Tables, QStringLiteral("ENABLE ALL TRIGGERS"));
}

void TOracle::DisableAllConstraints(const QString &Container, const TStrArray &Tables)
{
    TBaseQuery::DisableAllConstraints(Container, Tables);
    // Each block reaches the constraints of its own table only. Oracle will not disable a primary
    // key while an enabled foreign key of another table refers to it, so the referring table has
    // to stand earlier in Tables.
    for (const QString &table : Tables)
        RunBlock(ConstraintBlock(Literal(Container), Literal(table), false));
}

void TOracle::EnableAllConstraints(const QString &Container, const TStrArray &Tables)
{
    TBaseQuery::EnableAllConstraints(Container, Tables);
    // Here the order is the reverse: a foreign key can be enabled only once the key it refers to
    // is, so the referenced table has to come first. Enabling also checks the existing rows, and a
    // row that breaks a constraint ends the operation.
    for (const QString &table : Tables)
        RunBlock(ConstraintBlock(Literal(Container), Literal(table), true));
}

QString OracleFlashbackName(const QString &TableName, qint64 Tick)
{
    // The cut keeps the name within 30 characters. "ORDERS" with tick 12345678 gives
    // "ORDERS$BIN12345678". With eight digits a name of up to 18 characters fits whole (18 + 4 + 8
    // = 30); a longer one loses digits from the end first.
    return (TableName + QStringLiteral("$BIN") + QString::number(Tick)).left(30);
}

void TOracle::FlashbackTable(const QString &Schema, const QString &TableName,
                             const QString &RecycleBinName)
{
    TBaseQuery::FlashbackTable(Schema, TableName, RecycleBinName);
    // The recycle-bin name picks the dropped object the user chose; the original name would
    // restore the most recently dropped table of that name.
    const QString source = RecycleBinName.isEmpty() ? TableName : RecycleBinName;
    // The remainder keeps the tick at eight digits or fewer; it starts again from 0 after about
    // 27.8 hours.
    const QString newName =
        OracleFlashbackName(TableName, QDateTime::currentMSecsSinceEpoch() % 100000000);
    // The table returns under a new name because its old one may have been taken since the drop.
    // RENAME TO accepts no schema, so only the source is qualified.
    ExecuteStatement("FLASHBACK TABLE " + QuoteQualifiedName({Schema, source}, DatabaseKind) +
                     "\nTO BEFORE DROP RENAME TO " + QuoteName(newName, DatabaseKind));
}

void TOracle::PurgeRecycleBinObject(const QString &ObjectType, const QString &RecycleBinName)
{
    TBaseQuery::PurgeRecycleBinObject(ObjectType, RecycleBinName);
    // ObjectType is written as a bare keyword such as TABLE or INDEX. The bin name must be quoted,
    // since the server's generated names hold characters a plain identifier does not allow.
    ExecuteStatement("PURGE " + ObjectType + u' ' + QuoteName(RecycleBinName, DatabaseKind));
}

void TOracle::PurgeAllRecycleBin(bool AsDBA)
{
    TBaseQuery::PurgeAllRecycleBin(AsDBA);
    // The DBA form empties the bin for all users and needs the matching privilege; the other form
    // touches the current user's objects only.
    ExecuteStatement(AsDBA ? QStringLiteral("PURGE DBA_RECYCLEBIN")
                           : QStringLiteral("PURGE RECYCLEBIN"));
}

QString TOracle::CompileStatement(const QString &Kind, const QString &Schema, const QString &Name,
                                  bool Debug, const QString &Part) const
{
    // The order is fixed by Oracle's grammar: COMPILE, then DEBUG, then the part. A package with
    // Debug set and Part "BODY" ends in "COMPILE DEBUG BODY"; without a part, both specification
    // and body are compiled.
    QString text = "ALTER " + Kind + u' ' + QuoteQualifiedName({Schema, Name}, DatabaseKind) +
                   QStringLiteral(" COMPILE");
    if (Debug)
        text += QStringLiteral(" DEBUG");
    if (!Part.isEmpty())
        text += u' ' + Part;
    return text;
}

void TOracle::CompileView(const QString &Schema, const QString &Name)
{
    TBaseQuery::CompileView(Schema, Name);
    // Views have neither a debug form nor parts, hence false and an empty string.
    ExecuteStatement(CompileStatement(QStringLiteral("VIEW"), Schema, Name, false, QString()));
}

void TOracle::CompileProcedure(const QString &Schema, const QString &Name, bool Debug)
{
    TBaseQuery::CompileProcedure(Schema, Name, Debug);
    ExecuteStatement(CompileStatement(QStringLiteral("PROCEDURE"), Schema, Name, Debug, QString()));
}

void TOracle::CompileFunction(const QString &Schema, const QString &Name, bool Debug)
{
    TBaseQuery::CompileFunction(Schema, Name, Debug);
    ExecuteStatement(CompileStatement(QStringLiteral("FUNCTION"), Schema, Name, Debug, QString()));
}

void TOracle::CompilePackage(const QString &Schema, const QString &Name, bool Debug,
                             const QString &Part)
{
    TBaseQuery::CompilePackage(Schema, Name, Debug, Part);
    ExecuteStatement(CompileStatement(QStringLiteral("PACKAGE"), Schema, Name, Debug, Part));
}

void TOracle::CompileType(const QString &Schema, const QString &Name, bool Debug,
                          const QString &Part)
{
    TBaseQuery::CompileType(Schema, Name, Debug, Part);
    ExecuteStatement(CompileStatement(QStringLiteral("TYPE"), Schema, Name, Debug, Part));
}

void TOracle::CompileMaterializedView(const QString &Schema, const QString &Name)
{
    TBaseQuery::CompileMaterializedView(Schema, Name);
    // Compiling revalidates the materialized view; it does not refresh its data.
    ExecuteStatement(
        CompileStatement(QStringLiteral("MATERIALIZED VIEW"), Schema, Name, false, QString()));
}

void TOracle::CompileJava(const QString &Schema, const QString &Name, TItemType Kind,
                          const QString &Resolver)
{
    TBaseQuery::CompileJava(Schema, Name, Kind, Resolver);
    QString text = QStringLiteral("ALTER JAVA ");
    // For a kind other than source or class the method returns without sending a statement, though
    // the base call has already run.
    if (Kind == ItemType::JavaSource)
        text += QStringLiteral("SOURCE ");
    else if (Kind == ItemType::JavaClass)
        text += QStringLiteral("CLASS ");
    else
        return;
    text += QuoteQualifiedName({Schema, Name}, DatabaseKind);
    // Blanks around the resolver and before COMPILE, which the server needs between the
    // quoted name and the keyword.
    if (!Resolver.isEmpty())
        text += " RESOLVER " + Resolver;
    ExecuteStatement(text + QStringLiteral(" COMPILE"));
}
