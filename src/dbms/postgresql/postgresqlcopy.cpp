#include "dbms/postgresql/postgresqlcopy.h"

#include "core/mconnection.h"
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

namespace
{

const QString Semicolon = QStringLiteral(";");
// Function and trigger bodies hold ";".
const QString Bangs = QStringLiteral("!!");

// A copy into the table's own schema leaves out what would take a name already used there.
QStringList TableCopyScript(const TPostgreSQLCopyRequest &R)
{
    TPostgreSQLTableInfo info;
    LoadForCopy(R.Name, [&](bool &Found) {
        const bool loaded = LoadPostgreSQLTableInfo(R.Source, R.Container, R.Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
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
    return GeneratePostgreSQLTableCreateSQL(info, flags, R.Target->ServerVersionNumber());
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
    kinds.insert(Trigger, SchemaObjectCopy<TPostgreSQLTriggerInfo>(
                              LoadPostgreSQLTriggerInfo, GeneratePostgreSQLTriggerCreateSQL,
                              &TPostgreSQLTriggerInfo::SchemaName,
                              &TPostgreSQLTriggerInfo::TriggerName, Bangs));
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
    kinds.insert(Operator, SchemaObjectCopy<TPostgreSQLOperatorInfo>(
                               LoadPostgreSQLOperatorInfo, GeneratePostgreSQLOperatorCreateSQL,
                               &TPostgreSQLOperatorInfo::SchemaName,
                               &TPostgreSQLOperatorInfo::OperatorName, Semicolon,
                               PostgreSQLDialectSQL::NameBeforeClosedPart));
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
    const TPostgreSQLCopyRequest request{Connection(), Target,          Container,
                                         Name,         TargetContainer, NewName};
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
