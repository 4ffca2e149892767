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

#include <QRegularExpression>
#include <algorithm>

namespace
{

const QString Semicolon = QStringLiteral(";");
// Function and trigger bodies hold ";".
const QString Bangs = QStringLiteral("!!");

constexpr TDatabaseKind Pg = DatabaseKind::PostgreSQL;

QString Literal(const QString &Text)
{
    return u'\'' + EscapeSQLString(Text, Pg) + u'\'';
}

// The rows of a catalogue query on the source.
QVector<QStringList> CatalogueRows(TMConnection *Connection, const QString &SQL)
{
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

bool InRun(const TPostgreSQLCopyRequest &R, TItemType Kind, const QString &Schema,
           const QString &Name)
{
    if (!R.Run)
        return false;
    return std::any_of(R.Run->begin(), R.Run->end(), [&](const TBaseQuery::TCopyRunObject &O) {
        return O.ItemType == Kind && O.Container == Schema && O.Name == Name;
    });
}

// The copy lands somewhere else than the source's schema.
bool Elsewhere(const TPostgreSQLCopyRequest &R)
{
    return !R.Source->IsSameDatabase(R.Target) || R.TargetContainer != R.Container;
}

// Parents in the source's schema and a sequence of a default copied in the same run are
// named in the target's schema; what lies elsewhere stays as it is.
void FollowCopy(const TPostgreSQLCopyRequest &R, TPostgreSQLTableInfo &Info)
{
    if (!Elsewhere(R))
        return;
    for (QString &schema : Info.ParentSchemas)
        if (schema == R.Container)
            schema = R.TargetContainer;
    for (TPostgreSQLFieldInfo &field : Info.Fields) {
        if (!field.DefaultValue.HasDefault || field.DefaultSequenceSchema != R.Container ||
            field.DefaultSequenceText.isEmpty() ||
            !InRun(R, ItemType::Sequence, R.Container, field.DefaultSequence))
            continue;
        const QString target = QuoteQualifiedName({R.TargetContainer, field.DefaultSequence}, Pg);
        field.DefaultValue.Value.replace(Literal(field.DefaultSequenceText) +
                                             QStringLiteral("::regclass"),
                                         Literal(target) + QStringLiteral("::regclass"));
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
        if (field.Inherited || field.OwnedSequence.isEmpty())
            continue;
        const QVector<QStringList> rows = CatalogueRows(
            R.Source, QStringLiteral("SELECT last_value, is_called FROM ") +
                          QuoteQualifiedName({field.OwnedSequenceSchema, field.OwnedSequence}, Pg));
        if (rows.isEmpty() || rows.first().size() < 2 || !whole.match(rows.first()[0]).hasMatch())
            continue;
        const bool called =
            rows.first()[1] == QLatin1String("t") ||
            rows.first()[1].compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        statements << QStringLiteral("SELECT setval(pg_get_serial_sequence(%1, %2), %3, %4);")
                          .arg(Literal(Table), Literal(field.Name), rows.first()[0],
                               called ? QStringLiteral("true") : QStringLiteral("false"));
    }
    return statements;
}

// The name of a partition copied with its table: kept where the copy goes elsewhere, else
// given the suffix the table got.
QString PartitionName(const TPostgreSQLCopyRequest &R, const QString &Partition)
{
    if (Elsewhere(R) || R.NewName == R.Name)
        return Partition;
    if (R.NewName.startsWith(R.Name))
        return Partition + R.NewName.mid(R.Name.size());
    return R.NewName + u'_' + Partition;
}

QStringList TableScript(const TPostgreSQLCopyRequest &R, const QString &ParentSchema,
                        const QString &Parent)
{
    TPostgreSQLTableInfo info;
    LoadForCopy(R.Name, [&](bool &Found) {
        const bool loaded = LoadPostgreSQLTableInfo(R.Source, R.Container, R.Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    FollowCopy(R, info);
    if (!Parent.isEmpty()) {
        info.ParentSchemas = QStringList{ParentSchema};
        info.Parents = QStringList{Parent};
    }
    info.Schema = R.TargetContainer;
    info.Name = R.NewName;
    int flags = 0;
    const bool sameDatabase = R.Source->IsSameDatabase(R.Target);
    if (sameDatabase && R.TargetContainer == R.Container) {
        info.PrimaryKeyName.clear();
        flags = PostgreSQLCreateFlags::SameSchemaCopy;
    } else if (sameDatabase && R.NewName != R.Name &&
               info.PrimaryKeyName == R.Name + QStringLiteral("_pkey")) {
        // A copy under a new name (a second copy into a schema) gets the key name the server
        // gives the new table, not the one a table of that schema may already hold.
        info.PrimaryKeyName.clear();
    }
    const QString table = QuoteQualifiedName({R.TargetContainer, R.NewName}, Pg);
    QStringList script =
        GeneratePostgreSQLTableCreateSQL(info, flags, R.Target->ServerVersionNumber());
    script << SequenceValues(R, info, table);
    // The partitions come with their table; the rows read through the table go to them.
    if (!info.PartitionBy.isEmpty()) {
        for (const QStringList &row :
             CatalogueRows(R.Source, PostgreSQLTableInfoSQL::PartitionsSQL(R.Container, R.Name))) {
            TPostgreSQLCopyRequest partition = R;
            partition.Container = row.value(0);
            partition.Name = row.value(1);
            partition.NewName = PartitionName(R, partition.Name);
            if (partition.Container == R.Container)
                partition.TargetContainer = R.TargetContainer;
            else
                partition.TargetContainer = partition.Container;
            script << QString() << TableScript(partition, R.TargetContainer, R.NewName);
        }
    }
    return script;
}

// A copy into the table's own schema leaves out what would take a name already used there.
QStringList TableCopyScript(const TPostgreSQLCopyRequest &R)
{
    return TableScript(R, QString(), QString());
}

// The tree names a trigger that shares its name with other tables' triggers "name (table)":
// the copy keeps the trigger's own name, with the suffix the run gave the copy.
QStringList TriggerCopyScript(const TPostgreSQLCopyRequest &R)
{
    TPostgreSQLTriggerInfo info;
    LoadForCopy(R.Name, [&](bool &Found) {
        const bool loaded = LoadPostgreSQLTriggerInfo(R.Source, R.Container, R.Name, info);
        Found = !info.TriggerName.isEmpty();
        return loaded;
    });
    if (R.NewName.startsWith(R.Name))
        info.TriggerName += R.NewName.mid(R.Name.size());
    else
        info.TriggerName = R.NewName;
    // The function copied in the same run is the target's.
    if (Elsewhere(R) && info.FunctionSchema == R.Container &&
        InRun(R, ItemType::Function, R.Container, info.FunctionName))
        info.FunctionSchema = R.TargetContainer;
    info.SchemaName = R.TargetContainer;
    return GeneratePostgreSQLTriggerCreateSQL(info);
}

// A cast is named by its types and goes over unchanged.
QStringList CastCopyScript(const TPostgreSQLCopyRequest &R)
{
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
    kinds.insert(Table, {TableCopyScript, Semicolon});
    kinds.insert(Cast, {CastCopyScript, Semicolon});
    kinds.insert(View, SchemaObjectCopy<TPostgreSQLViewInfo>(
                           LoadPostgreSQLViewInfo, GeneratePostgreSQLViewCreateSQL,
                           &TPostgreSQLViewInfo::Schema, &TPostgreSQLViewInfo::Name, Semicolon));
    kinds.insert(Function,
                 SchemaObjectCopy<TPostgreSQLFunctionInfo>(
                     LoadPostgreSQLFunctionInfo, GeneratePostgreSQLFunctionCreateSQL,
                     &TPostgreSQLFunctionInfo::Schema, &TPostgreSQLFunctionInfo::Name, Bangs));
    kinds.insert(Trigger, {TriggerCopyScript, Bangs});
    kinds.insert(Sequence, SchemaObjectCopy<TPostgreSQLSequenceInfo>(
                               LoadPostgreSQLSequenceInfo, GeneratePostgreSQLSequenceCreateSQL,
                               &TPostgreSQLSequenceInfo::SchemaName,
                               &TPostgreSQLSequenceInfo::SequenceName, Semicolon));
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
    static const QHash<TItemType, TPostgreSQLCopyKind> kinds = MakeCopyKinds();
    return kinds;
}

bool TPostgreSQL::CopiedWithRun(TItemType ObjectKind, const QString &Container, const QString &Name)
{
    const TPostgreSQLCopyRequest request{Connection(), nullptr,   Container, Name,
                                         QString(),    QString(), &CopyRun};
    const QString object =
        QStringLiteral("n.nspname=%1 AND c.relname=%2").arg(Literal(Container), Literal(Name));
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
        // The table whose serial or identity column owns the sequence.
        sql = QStringLiteral("SELECT tn.nspname, t.relname FROM pg_class c JOIN pg_namespace n "
                             "ON n.oid=c.relnamespace JOIN pg_depend d ON d.classid="
                             "'pg_class'::regclass AND d.objid=c.oid AND d.refclassid="
                             "'pg_class'::regclass AND d.deptype IN ('a', 'i') JOIN pg_class t ON "
                             "t.oid=d.refobjid JOIN pg_namespace tn ON tn.oid=t.relnamespace WHERE "
                             "c.relkind='S' AND %1")
                  .arg(object);
    if (sql.isEmpty() || !CopyRun.size())
        return false;
    for (const QStringList &row : CatalogueRows(Connection(), sql))
        if (InRun(request, ItemType::Table, row.value(0), row.value(1)))
            return true;
    return false;
}

bool TPostgreSQL::CanCopy(TItemType ObjectKind) const
{
    if (ObjectKind == ItemType::User || ObjectKind == ItemType::Group)
        ObjectKind = ItemType::Role;
    return PostgreSQLCopyKinds().contains(ObjectKind);
}

void TPostgreSQL::CopyObject(TItemType Kind, const QString &Container, const QString &Name,
                             TMConnection *Target, const QString &TargetContainer,
                             const QString &NewName)
{
    if (!Target)
        return;
    const auto kind = PostgreSQLCopyKinds().constFind(Kind);
    if (kind == PostgreSQLCopyKinds().cend())
        return;
    const TPostgreSQLCopyRequest request{Connection(),    Target,  Container, Name,
                                         TargetContainer, NewName, &CopyRun};
    RunCopyScript(Target, kind->Script(request), kind->Delimiter, Name);
}

void TPostgreSQL::CopyTable(const QString &Container, const QString &Name, TMConnection *Target,
                            const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyTable(Container, Name, Target, TargetContainer, NewName, Options);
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
    CopyObject(ItemType::Aggregate, Container, Name, Target, TargetContainer, NewName);
}

// A cast is named by its types and keeps them: no new name.
void TPostgreSQL::CopyCast(const QString &Name, TMConnection *Target, int Options)
{
    TBaseQuery::CopyCast(Name, Target, Options);
    CopyObject(ItemType::Cast, QString(), Name, Target, QString(), QString());
}

void TPostgreSQL::CopyOperator(const QString &Container, const QString &Name, TMConnection *Target,
                               const QString &TargetContainer, const QString &NewName, int Options)
{
    TBaseQuery::CopyOperator(Container, Name, Target, TargetContainer, NewName, Options);
    CopyObject(ItemType::Operator, Container, Name, Target, TargetContainer, NewName);
}

void TPostgreSQL::CopyOperatorClass(const QString &Container, const QString &Name,
                                    TMConnection *Target, const QString &TargetContainer,
                                    const QString &NewName, int Options)
{
    TBaseQuery::CopyOperatorClass(Container, Name, Target, TargetContainer, NewName, Options);
    CopyObject(ItemType::OperatorClass, Container, Name, Target, TargetContainer, NewName);
}
