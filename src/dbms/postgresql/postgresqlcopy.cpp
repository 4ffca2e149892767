/*
 * Recreates objects of a source connection on a target, in a given schema and under a given name,
 * by building an SQL script and running it. A table of object kinds gives each its script builder
 * and delimiter; the Copy methods call their base method and then CopyObject, directly or through
 * CopyRole, and it looks up the kind, builds the script and runs it. While a run copies several
 * objects, CurrentCopyRun tells what the others become, so that references can follow them. Table
 * scripts also leave work with that run: foreign keys and rules in Deferred, keys and indexes in
 * AfterRows.
 */
#include "dbms/postgresql/postgresqlcopy.h"

#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresql.h"
#include "dbms/postgresql/postgresqlaggregateinfo.h"
#include "dbms/postgresql/postgresqlcastinfo.h"
#include "dbms/postgresql/postgresqlconversioninfo.h"
#include "dbms/postgresql/postgresqldialectsql.h"
#include "dbms/postgresql/postgresqldomaininfo.h"
#include "dbms/postgresql/postgresqlfunctioninfo.h"
#include "dbms/postgresql/postgresqllanguageinfo.h"
#include "dbms/postgresql/postgresqloperatorclassinfo.h"
#include "dbms/postgresql/postgresqloperatorinfo.h"
#include "dbms/postgresql/postgresqlrolesql.h"
#include "dbms/postgresql/postgresqlsequenceinfo.h"
#include "dbms/postgresql/postgresqltableinfo.h"
#include "dbms/postgresql/postgresqltablespaceinfo.h"
#include "dbms/postgresql/postgresqltablesql.h"
#include "dbms/postgresql/postgresqltriggerinfo.h"
#include "dbms/postgresql/postgresqltypeinfo.h"
#include "dbms/postgresql/postgresqlviewinfo.h"
#include "resources/uistringsextra.h"

#include <QRegularExpression>
#include <QSet>

namespace
{

const QString Semicolon = QStringLiteral(";");
// Function and trigger bodies hold ";".
const QString Bangs = QStringLiteral("!!");

// The names of the target schema's relations, routines and types: a reference to one of them
// in a copy names the target's object.
QSet<QString> TargetSchemaNames(TMConnection *Target, const QString &Schema)
{
    const QString schema = u'\'' + EscapeSQLString(Schema, DatabaseKind::PostgreSQL, u'\'') + u'\'';
    // Every %1 is replaced by the same schema literal. The catalogue names carry pg_catalog, so
    // the search path cannot lead to something else. All kinds share one set, so a hit does not
    // tell whether the name is a table, a routine or a type.
    const Access::ExecResult result = Target->Execute(
        QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace "
                       "n ON n.oid = c.relnamespace WHERE n.nspname = %1 UNION SELECT p.proname "
                       "FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = "
                       "p.pronamespace WHERE n.nspname = %1 UNION SELECT t.typname FROM "
                       "pg_catalog.pg_type t JOIN pg_catalog.pg_namespace n ON n.oid = "
                       "t.typnamespace WHERE n.nspname = %1")
            .arg(schema));
    QSet<QString> names;
    // Without a result set the names stay empty, and references then follow only the run's copies.
    if (result.rows)
        for (qint64 r = 0; r < result.rows->rowCount(); ++r)
            names.insert(QString::fromUtf8(result.rows->value(r, 0)));
    return names;
}

// Where a reference of the copied object to Name in its own schema goes: the run's copy of it,
// else the object of that name in the target schema; empty to leave it as it is.
struct TReferenceTarget {
    QString Schema;
    QString Name;
};

TReferenceTarget RetargetedReference(const TPostgreSQLCopyRequest &R, const QString &Name,
                                     const QSet<QString> &TargetNames,
                                     std::initializer_list<TItemType> Kinds = {})
{
    // The run comes first: its copy may have another name, or may not exist on the target yet, and
    // the target's names would miss it in both cases. Kinds narrows only this lookup, not the one
    // in TargetNames.
    if (const TCopyRun *run = CurrentCopyRun())
        if (const TCopyRunObject *copy = run->CopyOf(R.Container, Name, Kinds))
            return {copy->TargetContainer,
                    PostgreSQLDialectSQL::NameBeforeLastParenthesis(copy->NewName)};
    if (TargetNames.contains(Name))
        return {R.TargetContainer, Name};
    return {};
}

constexpr TDatabaseKind Pg = DatabaseKind::PostgreSQL;

QString Literal(const QString &Text)
{
    return u'\'' + EscapeSQLString(Text, Pg, u'\'') + u'\'';
}

// The rows of a catalogue query on the source.
QVector<QStringList> CatalogueRows(TMConnection *Connection, const QString &SQL)
{
    // Every value comes back as text, in the order of the select list. Nothing is caught here, so
    // a failing query ends the script being built.
    TMReadOnlyQuery query(Connection);
    query.SetSQL(SQL);
    query.Open();
    QVector<QStringList> rows;
    for (query.First(); !query.Eof(); query.Next()) {
        QStringList row;
        for (int i = 0; i < query.FieldCount(); ++i)
            row << query.Fields()[i]->AsString();
        rows << row;
    }
    query.Close();
    return rows;
}

// The copy of Schema.Name of Kind in the running copy; null outside a run or when the run does
// not copy it.
const TCopyRunObject *RunCopy(TItemType Kind, const QString &Schema, const QString &Name)
{
    const TCopyRun *run = CurrentCopyRun();
    return run ? run->CopyOf(Schema, Name, {Kind}) : nullptr;
}

// The copy lands somewhere else than the source's schema.
bool Elsewhere(const TPostgreSQLCopyRequest &R)
{
    // False only for a copy into the same schema of the same database, where the source's own
    // names are already taken.
    return !R.Source->IsSameDatabase(R.Target) || R.TargetContainer != R.Container;
}

// Parents and the sequence of a default in the source's schema name their copies, or the target
// schema's objects of the same name; what lies elsewhere stays as it is.
void FollowCopy(const TPostgreSQLCopyRequest &R, TPostgreSQLTableInfo &Info)
{
    QSet<QString> targetNames;
    bool read = false;
    // The target's names are read at the first reference that needs them and then kept, since each
    // read is a query. A flag records the read because an empty set is a valid answer. Within the
    // source's own schema no read is made: a name found there would lead back to the same object.
    const auto retarget = [&](const QString &Name, TItemType Kind) {
        if (!read && Elsewhere(R)) {
            targetNames = TargetSchemaNames(R.Target, R.TargetContainer);
            read = true;
        }
        return RetargetedReference(R, Name, targetNames, {Kind});
    };
    // Parents and ParentSchemas are parallel lists; the double bound keeps a shorter one from
    // being overrun.
    for (qsizetype i = 0; i < Info.Parents.size() && i < Info.ParentSchemas.size(); ++i) {
        if (Info.ParentSchemas[i] != R.Container)
            continue;
        const TReferenceTarget target = retarget(Info.Parents[i], ItemType::Table);
        if (!target.Name.isEmpty()) {
            Info.ParentSchemas[i] = target.Schema;
            Info.Parents[i] = target.Name;
        }
    }
    // Serial columns are passed over because creating them makes a sequence of their own. Also
    // left alone are columns without a default and defaults whose sequence lies in another schema
    // or is not known.
    for (TPostgreSQLFieldInfo &field : Info.Fields) {
        if (!field.DefaultValue.HasDefault || field.DefaultSequenceSchema != R.Container ||
            field.DefaultSequenceText.isEmpty() || field.DataType.endsWith(QLatin1String("serial")))
            continue;
        const TReferenceTarget target = retarget(field.DefaultSequence, ItemType::Sequence);
        if (target.Name.isEmpty())
            continue;
        const QString name = QuoteQualifiedName({target.Schema, target.Name}, Pg);
        // The literal is replaced together with its ::regclass cast, so the same word elsewhere in
        // the expression stays. DefaultSequenceText is the sequence as the default spells it,
        // perhaps with its schema, so it is used for the search in place of the bare name. In
        // nextval('ids'::regclass) only 'ids' changes.
        field.DefaultValue.Value.replace(Literal(field.DefaultSequenceText) +
                                             QStringLiteral("::regclass"),
                                         Literal(name) + QStringLiteral("::regclass"));
    }
}

// A new serial or identity sequence starts at its start: it goes on from where the source's
// sequence is, so the next row does not take a copied row's value.
QStringList SequenceValues(const TPostgreSQLCopyRequest &R, const TPostgreSQLTableInfo &Info,
                           const QString &Table)
{
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
    QStringList statements;
    for (const TPostgreSQLFieldInfo &field : Info.Fields) {
        // An inherited column's sequence belongs to the parent table and is not this copy's to
        // move.
        if (field.Inherited || field.OwnedSequence.isEmpty())
            continue;
        const QVector<QStringList> rows = CatalogueRows(
            R.Source, QStringLiteral("SELECT last_value, is_called FROM ") +
                          QuoteQualifiedName({field.OwnedSequenceSchema, field.OwnedSequence}, Pg));
        // last_value goes into the statement unquoted, so anything but a whole number is skipped.
        if (rows.isEmpty() || rows.first().size() < 2 || !whole.match(rows.first()[0]).hasMatch())
            continue;
        // The boolean may arrive as "t" or as "true", depending on how it was turned into text.
        const bool called =
            rows.first()[1] == QLatin1String("t") ||
            rows.first()[1].compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        // With last_value 41 and is_called true the copy's next value is 42, given a step of 1;
        // with 1 and false it is 1, as nothing was drawn yet. pg_get_serial_sequence finds the new
        // sequence by table and column, as its name is not known here. It reads the table argument
        // as an identifier, so Table must come quoted, but takes the column name literally.
        statements << QStringLiteral("SELECT setval(pg_get_serial_sequence(%1, %2), %3, %4);")
                          .arg(Literal(Table), Literal(field.Name), rows.first()[0],
                               called ? QStringLiteral("true") : QStringLiteral("false"));
    }
    return statements;
}

// The name of a partition copied with its table: the run's name for it where the run copies it
// too, kept where the copy goes elsewhere, else given the suffix the table got.
QString PartitionName(const TPostgreSQLCopyRequest &R, const QString &Schema,
                      const QString &Partition)
{
    if (const TCopyRunObject *copy = RunCopy(ItemType::Table, Schema, Partition))
        return copy->NewName;
    // In another schema or database the partition's name is expected to be free, so it is kept.
    if (Elsewhere(R) || R.NewName == R.Name)
        return Partition;
    // With orders copied as orders_copy, partition orders_2024 becomes orders_2024_copy. If the
    // table is renamed to backup instead, the partition becomes backup_orders_2024. Both forms
    // contain the partition's own name, so the partitions of one table stay distinct.
    if (R.NewName.startsWith(R.Name))
        return Partition + R.NewName.mid(R.Name.size());
    return R.NewName + u'_' + Partition;
}

// Constraint and index names that carry the table's name take the copy's, on every target:
// index, primary and unique key names are unique per schema.
void RenameTableParts(TPostgreSQLTableInfo &Info, const QString &OldName, const QString &NewName)
{
    // Changes only names, never columns or expressions. TableScript calls it just for copies that
    // go elsewhere; within the same schema it clears the primary key's name and passes
    // SameSchemaCopy instead.
    Info.PrimaryKeyName = RenamedWithTable(Info.PrimaryKeyName, OldName, NewName);
    for (TPostgreSQLIndexInfo &index : Info.Indexes)
        index.Name = RenamedWithTable(index.Name, OldName, NewName);
    for (TPostgreSQLUniqueInfo &unique : Info.Uniques)
        unique.Name = RenamedWithTable(unique.Name, OldName, NewName);
    for (TPostgreSQLCheckInfo &check : Info.Checks)
        check.Name = RenamedWithTable(check.Name, OldName, NewName);
    for (TPostgreSQLForeignKeyInfo &key : Info.ForeignKeys)
        key.Name = RenamedWithTable(key.Name, OldName, NewName);
}

// Foreign keys to tables of the source schema point at the copies of those tables.
void RetargetForeignKeys(TPostgreSQLTableInfo &Info, const TPostgreSQLCopyRequest &R)
{
    QSet<QString> targetNames;
    bool read = false;
    for (TPostgreSQLForeignKeyInfo &key : Info.ForeignKeys) {
        if (key.RefSchema != R.Container)
            continue;
        // Read at the first key that points into the source schema, so a table without such keys
        // costs no query.
        if (!read) {
            targetNames = TargetSchemaNames(R.Target, R.TargetContainer);
            read = true;
        }
        const TReferenceTarget target =
            RetargetedReference(R, key.RefTable, targetNames, {ItemType::Table});
        // A table found neither in the run nor in the target schema keeps the reference to the
        // source schema.
        if (!target.Name.isEmpty()) {
            key.RefSchema = target.Schema;
            key.RefTable = target.Name;
        }
    }
}

// The foreign keys of the copy, each added once every table of the run is there.
void DeferForeignKeys(TCopyRun &Run, const TPostgreSQLTableInfo &Info)
{
    // Info must already hold the target schema and name, and its keys must be renamed and
    // retargeted: the statements are fixed here as text and run later.
    const QString table = QuoteQualifiedName({Info.Schema, Info.Name}, DatabaseKind::PostgreSQL);
    for (const TPostgreSQLForeignKeyInfo &key : Info.ForeignKeys) {
        const QString definition = PostgreSQLForeignKeySQL(key);
        if (definition.isEmpty())
            continue;
        QStringList script{QStringLiteral("ALTER TABLE %1 ADD %2;").arg(table, definition)};
        // PostgreSQL addresses a constraint's comment by name, so an unnamed key cannot get one
        // here.
        if (!key.Comment.isEmpty() && !key.Name.isEmpty())
            script << QStringLiteral("COMMENT ON CONSTRAINT %1 ON %2 IS '%3';")
                          .arg(QuoteName(key.Name, DatabaseKind::PostgreSQL), table,
                               EscapeSQLString(key.Comment, DatabaseKind::PostgreSQL, u'\''));
        // The nested pair names the table the key refers to, after retargeting, so the run can
        // tell what this piece needs.
        Run.Deferred.push_back({Info.Name,
                                script,
                                Semicolon,
                                UIStrings::CopyForeignKeyPart(key.Name),
                                {{key.RefSchema, key.RefTable}},
                                QString()});
    }
}

// The rules of the copy, each made once every table of the run is there (a rule's action
// names other tables, such as the children an INSERT goes to), as a dump makes them. The tables
// they name in the source's schema become the copies, or the target schema's tables.
void DeferRules(TCopyRun &Run, const TPostgreSQLCopyRequest &R, TPostgreSQLTableInfo Info,
                int Flags)
{
    if (Info.Rules.isEmpty())
        return;
    // The rules are read again in qualified form because retargeting finds references by their
    // schema prefix. The source's name is used, since Info already carries the copy's.
    Info.Rules = LoadPostgreSQLQualifiedRules(R.Source, R.Container, R.Name);
    const QSet<QString> targetNames = TargetSchemaNames(R.Target, R.TargetContainer);
    const int version = R.Target->ServerVersionNumber();
    // A table record that holds one rule at a time, so that each rule becomes a deferred piece of
    // its own with its own needs.
    TPostgreSQLTableInfo one = Info;
    for (const TPostgreSQLRuleInfo &rule : Info.Rules) {
        QList<QStringList> needs;
        // Gives the replacement for a name and, as a side effect, notes it in needs. Empty text
        // leaves the name as written and notes nothing. Condition and definition both pass through
        // it, so needs covers the two and may name a table twice.
        const auto retarget = [&](const QString &Name) {
            const TReferenceTarget target = RetargetedReference(R, Name, targetNames);
            if (target.Name.isEmpty())
                return QString();
            needs << QStringList{target.Schema, target.Name};
            return QuoteQualifiedName({target.Schema, target.Name}, Pg);
        };
        one.Rules = {rule};
        one.Rules[0].Condition = RetargetQualifiedNames(rule.Condition, Pg, R.Container, retarget);
        one.Rules[0].Definition =
            RetargetQualifiedNames(rule.Definition, Pg, R.Container, retarget);
        // Flags come from TableScript before it adds NoRules for the main script; with that flag
        // already set the caller does not get here.
        Run.Deferred.push_back(
            {Info.Name,
             GeneratePostgreSQLTablePartsSQL(one, Flags, PostgreSQLCreateFlags::NoRules, version),
             Semicolon, UIStrings::CopyRulePart(rule.Name), needs, QString()});
    }
}

// A copy into the table's own schema leaves out what would take a name already used there. In a
// run the foreign keys wait until every table exists. Parent names the partitioned table a
// partition is made under (the copy of its own).
QStringList TableScript(const TPostgreSQLCopyRequest &R, const QString &ParentSchema,
                        const QString &Parent)
{
    TPostgreSQLTableInfo info;
    // A load can succeed without finding anything, so Found is taken from the name and tells a
    // missing table apart from a failed query.
    LoadForCopy(R.Name, [&](bool &Found) {
        const bool loaded = LoadPostgreSQLTableInfo(R.Source, R.Container, R.Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    // Runs before the given parent is put in, so that for a partition the parent named by the
    // caller wins over whatever the lookup chose.
    FollowCopy(R, info);
    if (!Parent.isEmpty()) {
        info.ParentSchemas = QStringList{ParentSchema};
        info.Parents = QStringList{Parent};
    }
    info.Schema = R.TargetContainer;
    info.Name = R.NewName;
    int flags = 0;
    if (R.Source->IsSameDatabase(R.Target) && R.TargetContainer == R.Container) {
        // The key's index name is taken in this schema, so the copy cannot reuse it.
        info.PrimaryKeyName.clear();
        flags = PostgreSQLCreateFlags::SameSchemaCopy;
    } else {
        RenameTableParts(info, R.Name, R.NewName);
        RetargetForeignKeys(info, R);
    }
    // Comes after the renaming and retargeting above, because the deferred text is fixed at this
    // moment. Flags that already leave out foreign keys defer nothing. Outside a run the keys stay
    // in the main script.
    if (TCopyRun *run = CurrentCopyRun(); run && !(flags & PostgreSQLCreateFlags::NoForeignKeys)) {
        DeferForeignKeys(*run, info);
        flags |= PostgreSQLCreateFlags::NoForeignKeys;
    }
    if (TCopyRun *run = CurrentCopyRun(); run && !(flags & PostgreSQLCreateFlags::NoRules)) {
        DeferRules(*run, R, info, flags);
        flags |= PostgreSQLCreateFlags::NoRules;
    }
    const int version = R.Target->ServerVersionNumber();
    // In a run the rows come next: the key and indexes are built once they are in, as a dump
    // loads (keeping them up to date row by row takes longer). A partitioned table's keys
    // reach its partitions, which are made with it.
    if (TCopyRun *run = CurrentCopyRun();
        run && info.PartitionBy.isEmpty() && info.PartitionBound.isEmpty()) {
        // Generated before KeysAfterRows is set, with the flags gathered so far. The flag is then
        // added so that the create script leaves these statements out and they are not made twice;
        // without any keys neither is needed.
        const QStringList keys = GeneratePostgreSQLTableKeysSQL(info, flags, version);
        if (!keys.isEmpty()) {
            run->AfterRows.push_back({R.NewName, keys, Semicolon, QString(), {}, QString()});
            flags |= PostgreSQLCreateFlags::KeysAfterRows;
        }
    }
    const QString table = QuoteQualifiedName({R.TargetContainer, R.NewName}, Pg);
    QStringList script = GeneratePostgreSQLTableCreateSQL(info, flags, version);
    // setval needs the sequence that the create statements make, so these lines must follow them.
    script << SequenceValues(R, info, table);
    // The partitions come with their table; the rows read through the table go to them.
    if (!info.PartitionBy.isEmpty()) {
        for (const QStringList &row :
             CatalogueRows(R.Source, PostgreSQLTableInfoSQL::PartitionsSQL(R.Container, R.Name))) {
            // The request is copied and only the names change, so source and target stay the same.
            // A partition in the table's schema follows the table to the target schema; one that
            // lies in another schema keeps that schema.
            TPostgreSQLCopyRequest partition = R;
            partition.Container = row.value(0);
            partition.Name = row.value(1);
            partition.NewName = PartitionName(R, partition.Container, partition.Name);
            partition.TargetContainer =
                partition.Container == R.Container ? R.TargetContainer : partition.Container;
            // Recursion handles partitions that are partitioned themselves and stops at a table
            // without PartitionBy. The text is appended after the parent's statements because a
            // partition can only be made under a table that exists.
            script << TableScript(partition, R.TargetContainer, R.NewName);
        }
    }
    return script;
}

QStringList TableCopyScript(const TPostgreSQLCopyRequest &R)
{
    // Without a given parent the table keeps its own parents, redirected by FollowCopy.
    return TableScript(R, QString(), QString());
}

// The tree names a trigger that shares its name with other tables' triggers "name (table)":
// the copy keeps the trigger's own name, with the suffix the run gave the copy. Its table and
// function are the run's copies where the run makes them.
QStringList TriggerCopyScript(const TPostgreSQLCopyRequest &R)
{
    TPostgreSQLTriggerInfo info;
    LoadForCopy(R.Name, [&](bool &Found) {
        const bool loaded = LoadPostgreSQLTriggerInfo(R.Source, R.Container, R.Name, info);
        Found = !info.TriggerName.isEmpty();
        return loaded;
    });
    // For the tree name "audit (orders)" and the new name "audit (orders)_copy" the added "_copy"
    // goes onto the trigger's own name and gives audit_copy. An unchanged name adds nothing. A new
    // name that does not begin with the old one is taken whole.
    if (R.NewName.startsWith(R.Name))
        info.TriggerName += R.NewName.mid(R.Name.size());
    else
        info.TriggerName = R.NewName;
    if (const TCopyRunObject *table = RunCopy(ItemType::Table, R.Container, info.TableName))
        info.TableName = table->NewName;
    // Only a function of the source schema that the run copies is replaced; any other keeps its
    // schema and name, and the target schema is not searched.
    if (info.FunctionSchema == R.Container)
        if (const TCopyRunObject *function =
                RunCopy(ItemType::Function, R.Container, info.FunctionName)) {
            // The call keeps its argument list: "touch()".
            const qsizetype open = info.FunctionName.lastIndexOf(u'(');
            info.FunctionSchema = function->TargetContainer;
            info.FunctionName = PostgreSQLDialectSQL::NameBeforeLastParenthesis(function->NewName) +
                                (open >= 0 ? info.FunctionName.mid(open) : QString());
        }
    info.SchemaName = R.TargetContainer;
    return GeneratePostgreSQLTriggerCreateSQL(info);
}

// A view's text names every object with its schema: those of the source schema become the
// copies, or the target schema's objects of the same name.
QStringList ViewCopyScript(const TPostgreSQLCopyRequest &R)
{
    TPostgreSQLViewInfo info;
    LoadForCopy(R.Name, [&](bool &Found) {
        const bool loaded = LoadPostgreSQLViewInfo(R.Source, R.Container, R.Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Schema = R.TargetContainer;
    info.Name = R.NewName;
    // Read once before the replacement, which may ask for many names. Taking a view from schema a
    // to b, a.orders becomes b.orders when b has an orders, while a name found neither in b nor in
    // the run stays a.rates.
    const QSet<QString> targetNames = TargetSchemaNames(R.Target, R.TargetContainer);
    info.Definition = RetargetQualifiedNames(
        info.Definition, DatabaseKind::PostgreSQL, R.Container, [&](const QString &Name) {
            const TReferenceTarget target = RetargetedReference(R, Name, targetNames);
            return target.Name.isEmpty()
                       ? QString()
                       : QuoteQualifiedName({target.Schema, target.Name}, DatabaseKind::PostgreSQL);
        });
    return GeneratePostgreSQLViewCreateSQL(info);
}

// A sequence keeps its start value (from 10 on, where the catalogue holds it) and goes on from
// the source's value, as a dump makes it.
QStringList SequenceCopyScript(const TPostgreSQLCopyRequest &R)
{
    TPostgreSQLSequenceInfo info;
    LoadForCopy(R.Name, [&](bool &Found) {
        const bool loaded = LoadPostgreSQLSequenceInfo(R.Source, R.Container, R.Name, info);
        Found = !info.SequenceName.isEmpty();
        return loaded;
    });
    // Kept aside because info is about to be turned into an unused sequence for the create
    // statement.
    const QString lastValue = info.LastValue;
    const bool called = info.IsCalled;
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
    // pg_sequence exists from PostgreSQL 10 on. On older servers, or when no row comes back, start
    // is empty and the steps below that depend on it are skipped.
    const QString start =
        R.Source->ServerVersionNumber() >= PostgreSQLTableInfoSQL::PartitionVersion
            ? CatalogueRows(R.Source,
                            QStringLiteral("SELECT seqstart FROM pg_catalog.pg_sequence WHERE "
                                           "seqrelid = %1::regclass")
                                .arg(Literal(QuoteQualifiedName({R.Container, R.Name}, Pg))))
                  .value(0)
                  .value(0)
            : QString();
    // Both numbers go into SQL unquoted and must be whole. If either is not, info keeps its loaded
    // value and no setval is added.
    const bool moved = whole.match(start).hasMatch() && whole.match(lastValue).hasMatch();
    if (moved) {
        info.LastValue = start;
        info.IsCalled = false;
    }
    info.SchemaName = R.TargetContainer;
    info.SequenceName = R.NewName;
    QStringList script = GeneratePostgreSQLSequenceCreateSQL(info);
    // With start 100 and a last value of 157 already drawn, the sequence is created at 100 and
    // then set to 157 and true, so 158 comes next for a step of 1. When last value and start are
    // equal, called still matters: true means the start value has been used up. Equal and not
    // called is just what the create gives.
    if (moved && (called || lastValue != start))
        script << QStringLiteral("SELECT setval(%1, %2, %3);")
                      .arg(Literal(QuoteQualifiedName({R.TargetContainer, R.NewName}, Pg)),
                           lastValue, called ? QStringLiteral("true") : QStringLiteral("false"));
    return script;
}

// A cast is named by its types and goes over unchanged.
QStringList CastCopyScript(const TPostgreSQLCopyRequest &R)
{
    // Loaded by name alone: the schema, the target schema and the new name of the request play no
    // part.
    TPostgreSQLCastInfo info;
    LoadForCopy(R.Name, [&](bool &Found) {
        const bool loaded = LoadPostgreSQLCastInfo(R.Source, R.Name, info);
        Found = !info.SourceType.isEmpty();
        return loaded;
    });
    return GeneratePostgreSQLCastCreateSQL(info);
}

QHash<TItemType, TPostgreSQLCopyKind> MakeCopyKinds()
{
    using namespace ItemType;
    QHash<TItemType, TPostgreSQLCopyKind> kinds;
    // Kinds whose references must be redirected, or which have a state or a name of their own
    // sort, have a script function here. The others go through SchemaObjectCopy or
    // GlobalObjectCopy, which take a loader, a generator and pointers to the record's name
    // members. The third value is AsUnit, which CopyObject hands to RunCopyScript.
    kinds.insert(Table, {TableCopyScript, Semicolon, true});
    kinds.insert(Cast, {CastCopyScript, Semicolon});
    kinds.insert(View, {ViewCopyScript, Semicolon});
    kinds.insert(Function,
                 SchemaObjectCopy<TPostgreSQLFunctionInfo>(
                     LoadPostgreSQLFunctionInfo, GeneratePostgreSQLFunctionCreateSQL,
                     &TPostgreSQLFunctionInfo::Schema, &TPostgreSQLFunctionInfo::Name, Bangs));
    kinds.insert(Trigger, {TriggerCopyScript, Bangs});
    kinds.insert(Sequence, {SequenceCopyScript, Semicolon});
    kinds.insert(Type,
                 SchemaObjectCopy<TPostgreSQLTypeInfo>(
                     LoadPostgreSQLTypeInfo, GeneratePostgreSQLTypeCreateSQL,
                     &TPostgreSQLTypeInfo::SchemaName, &TPostgreSQLTypeInfo::TypeName, Semicolon));
    kinds.insert(Domain, SchemaObjectCopy<TPostgreSQLDomainInfo>(
                             LoadPostgreSQLDomainInfo, GeneratePostgreSQLDomainCreateSQL,
                             &TPostgreSQLDomainInfo::SchemaName, &TPostgreSQLDomainInfo::DomainName,
                             Semicolon));
    kinds.insert(Conversion,
                 SchemaObjectCopy<TPostgreSQLConversionInfo>(
                     LoadPostgreSQLConversionInfo, GeneratePostgreSQLConversionCreateSQL,
                     &TPostgreSQLConversionInfo::SchemaName,
                     &TPostgreSQLConversionInfo::ConversionName, Semicolon));
    // Roles, tablespaces and languages belong to no schema, so only a pointer to the name is
    // passed. The lambda makes the generator callable with the record alone.
    kinds.insert(Role, GlobalObjectCopy<TPostgreSQLRoleInfo>(
                           LoadPostgreSQLRoleInfo,
                           [](const TPostgreSQLRoleInfo &Info) {
                               return GeneratePostgreSQLRoleCreateSQL(Info);
                           },
                           &TPostgreSQLRoleInfo::RoleName, Semicolon));
    kinds.insert(Tablespace,
                 GlobalObjectCopy<TPostgreSQLTablespaceInfo>(
                     LoadPostgreSQLTablespaceInfo, GeneratePostgreSQLTablespaceCreateSQL,
                     &TPostgreSQLTablespaceInfo::TablespaceName, Semicolon));
    kinds.insert(Language, GlobalObjectCopy<TPostgreSQLLanguageInfo>(
                               LoadPostgreSQLLanguageInfo, GeneratePostgreSQLLanguageCreateSQL,
                               &TPostgreSQLLanguageInfo::LanguageName, Semicolon));
    // The tree names an aggregate with its argument types, an operator with its operands and
    // an operator class with its method: the record takes the name alone.
    kinds.insert(Aggregate, SchemaObjectCopy<TPostgreSQLAggregateInfo>(
                                LoadPostgreSQLAggregateInfo, GeneratePostgreSQLAggregateCreateSQL,
                                &TPostgreSQLAggregateInfo::SchemaName,
                                &TPostgreSQLAggregateInfo::AggregateName, Semicolon,
                                PostgreSQLDialectSQL::NameBeforeLastParenthesis));
    kinds.insert(Operator,
                 SchemaObjectCopy<TPostgreSQLOperatorInfo>(
                     LoadPostgreSQLOperatorInfo, GeneratePostgreSQLOperatorCreateSQL,
                     &TPostgreSQLOperatorInfo::SchemaName, &TPostgreSQLOperatorInfo::OperatorName,
                     Semicolon, PostgreSQLDialectSQL::NameBeforeClosedPart));
    kinds.insert(OperatorClass,
                 SchemaObjectCopy<TPostgreSQLOperatorClassInfo>(
                     LoadPostgreSQLOperatorClassInfo, GeneratePostgreSQLOperatorClassCreateSQL,
                     &TPostgreSQLOperatorClassInfo::SchemaName,
                     &TPostgreSQLOperatorClassInfo::OperatorClassName, Semicolon,
                     PostgreSQLDialectSQL::NameBeforeClosedPart));
    return kinds;
}

} // namespace

const QHash<TItemType, TPostgreSQLCopyKind> &PostgreSQLCopyKinds()
{
    // Built at the first call and shared by all later ones, so the entries must not depend on a
    // connection; that arrives with each request.
    static const QHash<TItemType, TPostgreSQLCopyKind> kinds = MakeCopyKinds();
    return kinds;
}

bool TPostgreSQL::CopiedWithRun(const TCopyRun &Run, TItemType ObjectKind, const QString &Container,
                                const QString &Name)
{
    // Both names are filled in by one call, so a "%2" inside the first is not taken for a
    // placeholder.
    const QString object =
        QStringLiteral("n.nspname=%1 AND c.relname=%2").arg(Literal(Container), Literal(Name));
    // Stays empty for kinds that no table brings along, and for tables on servers without
    // partitioning; the answer is then false without a query.
    QString sql;
    if (ObjectKind == ItemType::Table &&
        VersionNumber() >= PostgreSQLTableInfoSQL::PartitionVersion)
        // The partitioned tables above a partition, nearest first.
        sql = QStringLiteral("WITH RECURSIVE up(oid, nspname, relname) AS (SELECT p.oid, "
                             "pn.nspname, p.relname FROM pg_class c JOIN pg_namespace n ON "
                             "n.oid=c.relnamespace JOIN pg_inherits ih ON ih.inhrelid=c.oid JOIN "
                             "pg_class p ON p.oid=ih.inhparent JOIN pg_namespace pn ON "
                             "pn.oid=p.relnamespace WHERE c.relispartition AND %1 UNION SELECT "
                             "p.oid, pn.nspname, p.relname FROM up JOIN pg_class c ON c.oid=up.oid "
                             "JOIN pg_inherits ih ON ih.inhrelid=c.oid JOIN pg_class p ON "
                             "p.oid=ih.inhparent JOIN pg_namespace pn ON pn.oid=p.relnamespace "
                             "WHERE c.relispartition) SELECT nspname, relname FROM up")
                  .arg(object);
    else if (ObjectKind == ItemType::Sequence)
        // The table whose identity or serial column owns the sequence and makes it: a serial
        // is an integer column whose default is nextval of the sequence it owns.
        sql = QStringLiteral(
                  "SELECT tn.nspname, t.relname FROM pg_class c JOIN pg_namespace n ON "
                  "n.oid=c.relnamespace JOIN pg_depend d ON d.classid='pg_class'::regclass AND "
                  "d.objid=c.oid AND d.refclassid='pg_class'::regclass AND d.deptype IN ('a', "
                  "'i') JOIN pg_class t ON t.oid=d.refobjid JOIN pg_namespace tn ON "
                  "tn.oid=t.relnamespace JOIN pg_attribute a ON a.attrelid=t.oid AND "
                  "a.attnum=d.refobjsubid WHERE c.relkind='S' AND %1 AND (d.deptype='i' OR "
                  "(a.atttypid IN ('int2'::regtype, 'int4'::regtype, 'int8'::regtype) AND "
                  "EXISTS (SELECT 1 FROM pg_attrdef ad WHERE ad.adrelid=t.oid AND "
                  "ad.adnum=a.attnum AND pg_get_expr(ad.adbin, ad.adrelid)='nextval(' || "
                  "quote_literal(c.oid::regclass::text) || '::regclass)')))")
                  .arg(object);
    if (sql.isEmpty())
        return false;
    // One table of the run among the rows is enough: its script makes this object, and a copy by
    // itself would make it a second time.
    for (const QStringList &row : CatalogueRows(Connection(), sql))
        if (Run.CopyOf(row.value(0), row.value(1), {ItemType::Table}))
            return true;
    return false;
}

QList<QStringList> TPostgreSQL::MadeAfter(TItemType ObjectKind, const QString &Container,
                                          const QString &Name)
{
    // Only tables report objects that must come first here; other kinds get an empty list.
    if (ObjectKind != ItemType::Table)
        return {};
    // One read per schema: a run may hold thousands of its tables.
    auto parents = m_copyParents.find(Container);
    if (parents == m_copyParents.end()) {
        parents = m_copyParents.insert(Container, {});
        // Each row adds a pair of parent schema and parent name under the child's name, so a child
        // with two parents gets two pairs, in the order it inherits them.
        for (const QStringList &row : CatalogueRows(
                 Connection(),
                 QStringLiteral("SELECT c.relname, pn.nspname, p.relname FROM pg_inherits ih "
                                "JOIN pg_class c ON c.oid=ih.inhrelid JOIN pg_namespace n ON "
                                "n.oid=c.relnamespace JOIN pg_class p ON p.oid=ih.inhparent JOIN "
                                "pg_namespace pn ON pn.oid=p.relnamespace WHERE n.nspname=%1 "
                                "ORDER BY c.relname, ih.inhseqno")
                     .arg(Literal(Container))))
            (*parents)[row.value(0)] << QStringList{row.value(1), row.value(2)};
    }
    // A table without parents has no entry and gives an empty list.
    return parents->value(Name);
}

bool TPostgreSQL::CanCopy(TItemType ObjectKind) const
{
    // Users and groups are roles in PostgreSQL and have no entries of their own; CopyUser and
    // CopyGroup end in CopyRole in the same way.
    if (ObjectKind == ItemType::User || ObjectKind == ItemType::Group)
        ObjectKind = ItemType::Role;
    return PostgreSQLCopyKinds().contains(ObjectKind);
}

void TPostgreSQL::CopyObject(TItemType Kind, const QString &Container, const QString &Name,
                             TMConnection *Target, const QString &TargetContainer,
                             const QString &NewName)
{
    // Without a target, or for a kind missing from the table, nothing is copied and nothing is
    // reported from here.
    if (!Target)
        return;
    const auto kind = PostgreSQLCopyKinds().constFind(Kind);
    if (kind == PostgreSQLCopyKinds().cend())
        return;
    const TPostgreSQLCopyRequest request{Connection(), Target,          Container,
                                         Name,         TargetContainer, NewName};
    // The script is complete before its first statement runs. So a failure while reading the
    // source leaves the target as it was, and what the script leaves for the run is already listed
    // when the statements start.
    RunCopyScript(Target, kind->Script(request), kind->Delimiter, Name, kind->AsUnit);
}

void TPostgreSQL::CopyTable(const QString &Container, const QString &Name, TMConnection *Target,
                            const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyTable(Container, Name, Target, TargetContainer, NewName, Options);
    // Options reaches only the base method; the script is built without it. The other Copy methods
    // pass it on in the same way.
    CopyObject(ItemType::Table, Container, Name, Target, TargetContainer, NewName);
}

void TPostgreSQL::CopyView(const QString &Container, const QString &Name, TMConnection *Target,
                           const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyView(Container, Name, Target, TargetContainer, NewName, Options);
    CopyObject(ItemType::View, Container, Name, Target, TargetContainer, NewName);
}

void TPostgreSQL::CopyFunction(const QString &Container, const QString &Name, TMConnection *Target,
                               const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyFunction(Container, Name, Target, TargetContainer, NewName, Options);
    CopyObject(ItemType::Function, Container, Name, Target, TargetContainer, NewName);
}

void TPostgreSQL::CopyTrigger(const QString &Container, const QString &Name, TMConnection *Target,
                              const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyTrigger(Container, Name, Target, TargetContainer, NewName, Options);
    CopyObject(ItemType::Trigger, Container, Name, Target, TargetContainer, NewName);
}

void TPostgreSQL::CopySequence(const QString &Container, const QString &Name, TMConnection *Target,
                               const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopySequence(Container, Name, Target, TargetContainer, NewName, Options);
    CopyObject(ItemType::Sequence, Container, Name, Target, TargetContainer, NewName);
}

void TPostgreSQL::CopyTablespace(const QString &Name, TMConnection *Target, const QString &NewName,
                                 int Options)
{
    TBaseQuery::CopyTablespace(Name, Target, NewName, Options);
    // A tablespace lies outside any schema, so both container names are empty.
    CopyObject(ItemType::Tablespace, QString(), Name, Target, QString(), NewName);
}

void TPostgreSQL::CopyType(const QString &Container, const QString &Name, TMConnection *Target,
                           const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyType(Container, Name, Target, TargetContainer, NewName, Options);
    CopyObject(ItemType::Type, Container, Name, Target, TargetContainer, NewName);
}

void TPostgreSQL::CopyUser(const QString &Name, TMConnection *Target, const QString &NewName,
                           int Options)
{
    TBaseQuery::CopyUser(Name, Target, NewName, Options);
    // The user goes on as a role, so the base methods for both user and role are called, in that
    // order. CopyGroup works alike.
    CopyRole(Name, Target, NewName, Options);
}

void TPostgreSQL::CopyGroup(const QString &Name, TMConnection *Target, const QString &NewName,
                            int Options)
{
    TBaseQuery::CopyGroup(Name, Target, NewName, Options);
    CopyRole(Name, Target, NewName, Options);
}

void TPostgreSQL::CopyRole(const QString &Name, TMConnection *Target, const QString &NewName,
                           int Options)
{
    TBaseQuery::CopyRole(Name, Target, NewName, Options);
    // Role is the kind that has the entry: passing User or Group to CopyObject would find none and
    // copy nothing.
    CopyObject(ItemType::Role, QString(), Name, Target, QString(), NewName);
}

void TPostgreSQL::CopyLanguage(const QString &Name, TMConnection *Target, const QString &NewName,
                               int Options)
{
    TBaseQuery::CopyLanguage(Name, Target, NewName, Options);
    CopyObject(ItemType::Language, QString(), Name, Target, QString(), NewName);
}

void TPostgreSQL::CopyConversion(const QString &Container, const QString &Name,
                                 TMConnection *Target, const QString &TargetContainer,
                                 const QString &NewName, int Options)
{
    TBaseQuery::CopyConversion(Container, Name, Target, TargetContainer, NewName, Options);
    CopyObject(ItemType::Conversion, Container, Name, Target, TargetContainer, NewName);
}

void TPostgreSQL::CopyDomain(const QString &Container, const QString &Name, TMConnection *Target,
                             const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyDomain(Container, Name, Target, TargetContainer, NewName, Options);
    CopyObject(ItemType::Domain, Container, Name, Target, TargetContainer, NewName);
}

void TPostgreSQL::CopyAggregate(const QString &Container, const QString &Name, TMConnection *Target,
                                const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyAggregate(Container, Name, Target, TargetContainer, NewName, Options);
    // Name is the tree's name with the argument types, which the loader gets; the entry for this
    // kind cuts them off the new name.
    CopyObject(ItemType::Aggregate, Container, Name, Target, TargetContainer, NewName);
}

// A cast is named by its types and keeps them: no new name.
void TPostgreSQL::CopyCast(const QString &Name, TMConnection *Target, int Options)
{
    TBaseQuery::CopyCast(Name, Target, Options);
    // The empty new name is harmless because CastCopyScript does not read it.
    CopyObject(ItemType::Cast, QString(), Name, Target, QString(), QString());
}

void TPostgreSQL::CopyOperator(const QString &Container, const QString &Name, TMConnection *Target,
                               const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyOperator(Container, Name, Target, TargetContainer, NewName, Options);
    // The operands in the tree's name are cut from the new name by NameBeforeClosedPart, as the
    // method is for an operator class.
    CopyObject(ItemType::Operator, Container, Name, Target, TargetContainer, NewName);
}

void TPostgreSQL::CopyOperatorClass(const QString &Container, const QString &Name,
                                    TMConnection *Target, const QString &TargetContainer,
                                    const QString &NewName, int Options)
{
    TBaseQuery::CopyOperatorClass(Container, Name, Target, TargetContainer, NewName, Options);
    CopyObject(ItemType::OperatorClass, Container, Name, Target, TargetContainer, NewName);
}
