// The copies and renames of Oracle objects. A copy loads the object with its designer's loader
// on this connection, puts the target schema and the new name into the record and runs the
// designer's create script on the target connection. The kinds are one table: a kind whose
// designer is not built yet has no script there, and its copy says so instead of copying
// nothing.

#include "core/copysupport.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/oracle/oracle.h"
#include "dbms/oracle/oraclecopysupport.h"
#include "dbms/oracle/oracledatabaselinkinfo.h"
#include "dbms/oracle/oracledirectoryinfo.h"
#include "dbms/oracle/oraclematerializedviewinfo.h"
#include "dbms/oracle/oraclematerializedviewloginfo.h"
#include "dbms/oracle/oracleoperatorinfo.h"
#include "dbms/oracle/oraclepackageinfo.h"
#include "dbms/oracle/oraclepassword.h"
#include "dbms/oracle/oracleprocedureinfo.h"
#include "dbms/oracle/oracleroleinfo.h"
#include "dbms/oracle/oraclesequenceinfo.h"
#include "dbms/oracle/oraclesynonyminfo.h"
#include "dbms/oracle/oracletableinfo.h"
#include "dbms/oracle/oracletablespaceinfo.h"
#include "dbms/oracle/oracletablesql.h"
#include "dbms/oracle/oracletriggerinfo.h"
#include "dbms/oracle/oracletypeinfo.h"
#include "dbms/oracle/oracleuserinfo.h"
#include "dbms/oracle/oracleviewinfo.h"
#include "dbms/oracle/oraclexmlschemainfo.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"

#include <QRegularExpression>

namespace
{
constexpr TDatabaseKind Ora = DatabaseKind::Oracle;

// One object to copy: read on Source, created on Target.
struct TOracleCopyArgs {
    TMConnection *Source = nullptr;
    QString Container;
    QString Name;
    TMConnection *Target = nullptr;
    QString TargetContainer;
    QString NewName;
};

using TOracleCopyScript = QStringList (*)(const TOracleCopyArgs &);

struct TOracleCopyKind {
    TItemType Kind;
    const char *Delimiter;
    // The create script of the copy; null while the kind's designer is not built.
    TOracleCopyScript Script;
};

// ---- links, synonyms, materialized views and their logs, XML schemas, directories ----------

bool IsPublicOwner(const QString &Owner)
{
    return Owner.isEmpty() || Owner == QLatin1String("PUBLIC");
}

// The server never gives a link's passwords back, so a link that needs one (a fixed user, or
// the authentication user of a shared link) is refused rather than made to connect otherwise.
// A private link is always created in the creating session's own schema: a copy meant for
// another schema is refused rather than left in the wrong one.
QStringList DatabaseLinkScript(const TOracleCopyArgs &A)
{
    TOracleDatabaseLinkInfo info;
    LoadForCopy(A.Name, [&](bool &Found) {
        const bool loaded = LoadOracleDatabaseLinkInfo(A.Source, A.Container, A.Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    if (!info.SharedKnown)
        throw Exception(UIStrings::OraCopyLinkUnknown(A.Name));
    if (info.Shared || (!info.CurrentUser && !info.UserName.isEmpty()))
        throw Exception(UIStrings::OraCopyLinkPassword(A.Name));
    if (!IsPublicOwner(A.TargetContainer) && A.TargetContainer != A.Target->CurrentSchema())
        throw Exception(UIStrings::OraCopyLinkOtherSchema(A.Name, A.TargetContainer));
    info.Owner = A.TargetContainer;
    info.Name = A.NewName;
    info.Password.clear();
    info.AuthPassword.clear();
    return GenerateOracleDatabaseLinkCreateSQL(info);
}

QStringList SynonymScript(const TOracleCopyArgs &A)
{
    TOracleSynonymInfo info;
    LoadForCopy(A.Name, [&](bool &Found) {
        const bool loaded = LoadOracleSynonymInfo(A.Source, A.Container, A.Name, info);
        Found = !info.SynonymName.isEmpty();
        return loaded;
    });
    info.Owner = A.TargetContainer;
    info.SynonymName = A.NewName;
    return GenerateOracleSynonymCreateSQL(info);
}

// The refresh schedule goes over as the server stores it (its NEXT expression), never
// evaluated here.
QStringList MaterializedViewScript(const TOracleCopyArgs &A)
{
    TOracleMaterializedViewInfo info;
    LoadForCopy(A.Name, [&](bool &Found) {
        const bool loaded = LoadOracleMaterializedViewInfo(A.Source, A.Container, A.Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Owner = A.TargetContainer;
    info.Name = A.NewName;
    return GenerateOracleMaterializedViewCreateSQL(info);
}

// The log is created on the master table of the same name in the target schema; the server
// names it after that table.
QStringList MaterializedViewLogScript(const TOracleCopyArgs &A)
{
    TOracleMaterializedViewLogInfo info;
    LoadForCopy(A.Name, [&](bool &Found) {
        const bool loaded = LoadOracleMaterializedViewLogInfo(A.Source, A.Container, A.Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Owner = A.TargetContainer;
    info.Name = A.NewName;
    return GenerateOracleMaterializedViewLogCreateSQL(info);
}

// The document travels as text literals, so none of its lines can end the block early.
QStringList XMLSchemaScript(const TOracleCopyArgs &A)
{
    TOracleXMLSchemaInfo info;
    LoadForCopy(A.Name, [&](bool &Found) {
        const bool loaded = LoadOracleXMLSchemaInfo(A.Source, A.Container, A.Name, info);
        Found = !info.SchemaURL.isEmpty();
        return loaded;
    });
    info.Owner = A.TargetContainer;
    info.SchemaURL = A.NewName;
    return GenerateOracleXMLSchemaCreateSQL(info);
}

QStringList DirectoryScript(const TOracleCopyArgs &A)
{
    TOracleDirectoryInfo info;
    LoadForCopy(A.Name, [&](bool &Found) {
        const bool loaded = LoadOracleDirectoryInfo(A.Source, A.Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Name = A.NewName;
    return GenerateOracleDirectoryCreateSQL(info);
}

QStringList ViewScript(const TOracleCopyArgs &A)
{
    TOracleViewInfo info;
    LoadForCopy(A.Name, [&](bool &Found) {
        const bool loaded = LoadOracleViewInfo(A.Source, A.Container, A.Name, info);
        Found = !info.ViewName.isEmpty();
        return loaded;
    });
    info.SchemaName = A.TargetContainer;
    info.ViewName = A.NewName;
    return GenerateOracleViewCreateSQL(info);
}

QStringList SequenceScript(const TOracleCopyArgs &A)
{
    TOracleSequenceInfo info;
    LoadForCopy(A.Name, [&](bool &Found) {
        const bool loaded = LoadOracleSequenceInfo(A.Source, A.Container, A.Name, info);
        Found = !info.SequenceName.isEmpty();
        return loaded;
    });
    info.SchemaName = A.TargetContainer;
    info.SequenceName = A.NewName;
    return GenerateOracleSequenceCreateSQL(info);
}

QStringList TablespaceScript(const TOracleCopyArgs &A)
{
    TOracleTablespaceInfo info;
    LoadForCopy(A.Name, [&](bool &Found) {
        const bool loaded = LoadOracleTablespaceInfo(A.Source, A.Name, info);
        Found = !info.TablespaceName.isEmpty();
        return loaded;
    });
    info.TablespaceName = A.NewName;
    return GenerateOracleTablespaceCreateSQL(info);
}

// A user identified by password is copied without any: the stored verifier is never read into
// the copy. It is created with no authentication (a schema-only account) where the server
// allows it, and refused elsewhere.
QStringList UserScript(const TOracleCopyArgs &A)
{
    TOracleUserInfo info;
    LoadForCopy(A.Name, [&](bool &Found) {
        const bool loaded = LoadOracleUserInfo(A.Source, A.Name, info);
        Found = !info.UserName.isEmpty();
        return loaded;
    });
    info.UserName = A.NewName;
    const bool byPassword = info.Authentication == UIStrings::OraAuthPassword();
    info.PasswordByValue = false;
    info.ExpirePassword = false;
    info.Password = byPassword ? OraclePasswordPlaceholder : QString();
    if (!byPassword)
        return GenerateOracleUserCreateSQL(info);
    if (A.Target->ServerVersionNumber() < 18000000)
        throw Exception(UIStrings::OraCopyUserPassword(A.Name));
    QStringList script = GenerateOracleUserCreateSQL(info, true);
    const QString identified = "IDENTIFIED BY " + OraclePasswordPlaceholder;
    for (QString &line : script)
        if (line.startsWith(identified))
            line.replace(0, identified.size(), QStringLiteral("NO AUTHENTICATION"));
    return script;
}

QStringList RoleScript(const TOracleCopyArgs &A)
{
    TOracleRoleInfo info;
    LoadForCopy(A.Name, [&](bool &Found) {
        const bool loaded = LoadOracleRoleInfo(A.Source, A.Name, info);
        Found = !info.RoleName.isEmpty();
        return loaded;
    });
    if (info.Authentication == UIStrings::OraAuthPassword())
        throw Exception(UIStrings::OraCopyRolePassword(A.Name));
    info.RoleName = A.NewName;
    return GenerateOracleRoleCreateSQL(info);
}

// ---- tables, routines, packages, triggers, types and operators ---------------------------------

// Beside its source (same database, same schema) the copy's index and constraint names would
// collide: it gets its columns and a key the server names. Its rows follow through the copy
// thread.
QStringList TableScript(const TOracleCopyArgs &A)
{
    TOracleTableInfo info;
    LoadForCopy(A.Name, [&](bool &Found) {
        const bool loaded = LoadOracleTableInfo(A.Source, A.Container, A.Name, info);
        Found = !info.TableName.isEmpty();
        return loaded;
    });
    info.SchemaName = A.TargetContainer;
    info.TableName = A.NewName;
    const int flags =
        OracleCopyTableFlags(A.Source->IsSameDatabase(A.Target), A.Container, A.TargetContainer);
    if (flags == OracleTableCreateFlags::SameSchemaCopy)
        info.PrimaryKeyName.clear();
    return GenerateOracleTableCreateSQL(info, flags);
}

// A wrapped source names its unit inside the encoded text: it cannot move to another name, and
// its script would hold the grants alone.
QStringList RoutineScript(const TOracleCopyArgs &A, TItemType Kind)
{
    TOracleProcedureInfo info;
    LoadForCopy(A.Name, [&](bool &Found) {
        const bool loaded = LoadOracleProcedureInfo(A.Source, A.Container, A.Name, info, Kind);
        Found = !info.Source.isEmpty();
        return loaded;
    });
    if (info.Wrapped)
        throw Exception(UIStrings::OraCopyWrapped(A.Name));
    const QString old = info.Name.isEmpty() ? A.Name : info.Name;
    info.Owner = A.TargetContainer;
    info.Source = RewriteOracleRoutineEnd(info.Source, old, A.NewName);
    info.Name = A.NewName;
    return GenerateOracleProcedureCreateSQL(info, Kind == ItemType::Function);
}

QStringList ProcedureScript(const TOracleCopyArgs &A)
{
    return RoutineScript(A, ItemType::Procedure);
}

QStringList FunctionScript(const TOracleCopyArgs &A)
{
    return RoutineScript(A, ItemType::Function);
}

QStringList PackageScript(const TOracleCopyArgs &A)
{
    TOraclePackageInfo info;
    LoadForCopy(A.Name, [&](bool &Found) {
        const bool loaded = LoadOraclePackageInfo(A.Source, A.Container, A.Name, info);
        Found = !info.Specification.isEmpty();
        return loaded;
    });
    if (info.SpecificationWrapped || info.BodyWrapped)
        throw Exception(UIStrings::OraCopyWrapped(A.Name));
    info.Owner = A.TargetContainer;
    info.Specification = RewriteOracleRoutineEnd(info.Specification, info.Name, A.NewName);
    info.Body = RewriteOracleRoutineEnd(info.Body, info.Name, A.NewName);
    info.Name = A.NewName;
    return GenerateOraclePackageCreateSQL(info);
}

// The copy fires on the source's table, view or schema: only the trigger moves.
QStringList TriggerScript(const TOracleCopyArgs &A)
{
    TOracleTriggerInfo info;
    LoadForCopy(A.Name, [&](bool &Found) {
        const bool loaded = LoadOracleTriggerInfo(A.Source, A.Container, A.Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Owner = A.TargetContainer;
    info.Name = A.NewName;
    return GenerateOracleTriggerCreateSQL(info);
}

QStringList TypeScript(const TOracleCopyArgs &A)
{
    TOracleTypeInfo info;
    LoadForCopy(A.Name, [&](bool &Found) {
        const bool loaded = LoadOracleTypeInfo(A.Source, A.Container, A.Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Owner = A.TargetContainer;
    info.Name = A.NewName;
    return GenerateOracleTypeCreateSQL(info);
}

QStringList OperatorScript(const TOracleCopyArgs &A)
{
    TOracleOperatorInfo info;
    LoadForCopy(A.Name, [&](bool &Found) {
        const bool loaded = LoadOracleOperatorInfo(A.Source, A.Container, A.Name, info);
        Found = !info.Name.isEmpty();
        return loaded;
    });
    info.Owner = A.TargetContainer;
    info.Name = A.NewName;
    return GenerateOracleOperatorCreateSQL(info);
}

// Adding a kind is one line here with its script (LoadOracleXInfo, the owner and name
// replaced, GenerateOracleXCreateSQL); tables take OracleCopyTableFlags, routines and packages
// RewriteOracleRoutineEnd.
const TOracleCopyKind CopyKinds[] = {
    {ItemType::Table, ";", &TableScript},
    {ItemType::View, ";", &ViewScript},
    {ItemType::Procedure, "!!", &ProcedureScript},
    {ItemType::Function, "!!", &FunctionScript},
    {ItemType::Package, "!!", &PackageScript},
    {ItemType::Trigger, "!!", &TriggerScript},
    {ItemType::Sequence, ";", &SequenceScript},
    {ItemType::DatabaseLink, ";", &DatabaseLinkScript},
    {ItemType::Synonym, ";", &SynonymScript},
    {ItemType::MaterializedView, ";", &MaterializedViewScript},
    {ItemType::MaterializedViewLog, ";", &MaterializedViewLogScript},
    {ItemType::Type, "!!", &TypeScript},
    {ItemType::Operator, ";", &OperatorScript},
    {ItemType::XMLSchema, "!!", &XMLSchemaScript},
    {ItemType::Directory, ";", &DirectoryScript},
    {ItemType::Tablespace, ";", &TablespaceScript},
    {ItemType::User, ";", &UserScript},
    {ItemType::Role, ";", &RoleScript},
};

const TOracleCopyKind *CopyKindOf(TItemType Kind)
{
    for (const TOracleCopyKind &kind : CopyKinds)
        if (kind.Kind == Kind)
            return &kind;
    return nullptr;
}
} // namespace

QString RewriteOracleRoutineEnd(const QString &Source, const QString &OldName,
                                const QString &NewName)
{
    // The quoted form is the name as the source writes it, inner quotes doubled.
    const QString old = QRegularExpression::escape(OldName);
    const QString quoted = QRegularExpression::escape(QuoteName(OldName, Ora));
    const QRegularExpression end(
        QStringLiteral("\\s+END\\s+(") + old + u'|' + quoted + QStringLiteral(")\\s*;*\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = end.match(Source);
    if (!match.hasMatch())
        return Source;
    // Spliced in, not substituted: a "$" or "\" in the new name stays as it is.
    return Source.left(match.capturedStart()) + QStringLiteral("\nEND ") + QuoteName(NewName, Ora) +
           Source.mid(match.capturedEnd());
}

int OracleCopyTableFlags(bool SameDatabase, const QString &Container,
                         const QString &TargetContainer)
{
    return SameDatabase && TargetContainer == Container ? 31 : 0;
}

bool TOracle::CanCopy(TItemType ObjectKind) const
{
    const TOracleCopyKind *kind = CopyKindOf(ObjectKind);
    return kind && kind->Script;
}

void TOracle::RunCopy(TItemType Kind, const QString &Container, const QString &Name,
                      TMConnection *Target, const QString &TargetContainer, const QString &NewName)
{
    if (!Target)
        return;
    const TOracleCopyKind *kind = CopyKindOf(Kind);
    if (!kind || !kind->Script)
        throw Exception(UIStrings::CopyNotAvailable(Name));
    const TOracleCopyArgs args{Connection(), Container, Name, Target, TargetContainer, NewName};
    RunCopyScript(Target, kind->Script(args), QString::fromLatin1(kind->Delimiter), Name);
}

// RENAME takes no owner and renames only objects of the session's own schema; views, sequences
// and synonyms have no ALTER ... RENAME TO, so one of another schema keeps its name.
QString OracleOwnSchemaRenameSQL(TMConnection *Connection, TItemType Kind, const QString &Owner,
                                 const QString &OldName, const QString &NewName)
{
    const QString own = Connection ? Connection->CurrentSchema() : QString();
    if (own.isEmpty() || Owner != own)
        throw Exception(UIStrings::OraRenameOtherSchema(
            UIStrings::ConfirmKindCaption(Kind).toLower(), OldName, Owner));
    return "RENAME " + QuoteName(OldName, Ora) + " TO " + QuoteName(NewName, Ora);
}

QString OracleRowPageSQL(int Version, const QString &Select, qint64 Count, qint64 Offset)
{
    if (Version <= 0 || Version >= OracleFetchNextVersion)
        return Select +
               QStringLiteral(" OFFSET %1 ROWS FETCH NEXT %2 ROWS ONLY").arg(Offset).arg(Count);
    // ROWNUM numbers the rows as they leave the select around the ordered one. One pass of
    // arg(): the select's quoted names may hold "%1".
    if (Offset <= 0)
        return QStringLiteral("SELECT * FROM (%1) WHERE ROWNUM <= %2")
            .arg(Select, QString::number(Count));
    return QStringLiteral("SELECT * FROM (SELECT Q_.*, ROWNUM AS %1 FROM (%2) Q_ WHERE ROWNUM <= "
                          "%3) WHERE %1 > %4")
        .arg(QuoteName(OracleRowPageNumberColumn, Ora), Select, QString::number(Offset + Count),
             QString::number(Offset));
}

#define ORACLE_COPY(Op, Kind)                                                                      \
    void TOracle::Op(const QString &Container, const QString &Name, TMConnection *Target,          \
                     const QString &TargetContainer, const QString &NewName, int Options)          \
    {                                                                                              \
        TBaseQuery::Op(Container, Name, Target, TargetContainer, NewName, Options);                \
        RunCopy(Kind, Container, Name, Target, TargetContainer, NewName);                          \
    }
#define ORACLE_COPY_GLOBAL(Op, Kind)                                                               \
    void TOracle::Op(const QString &Name, TMConnection *Target, const QString &NewName,            \
                     int Options)                                                                  \
    {                                                                                              \
        TBaseQuery::Op(Name, Target, NewName, Options);                                            \
        RunCopy(Kind, QString(), Name, Target, QString(), NewName);                                \
    }

ORACLE_COPY(CopyTable, ItemType::Table)
ORACLE_COPY(CopyView, ItemType::View)
ORACLE_COPY(CopyProcedure, ItemType::Procedure)
ORACLE_COPY(CopyFunction, ItemType::Function)
ORACLE_COPY(CopyPackage, ItemType::Package)
ORACLE_COPY(CopyTrigger, ItemType::Trigger)
ORACLE_COPY(CopySequence, ItemType::Sequence)
ORACLE_COPY(CopyDatabaseLink, ItemType::DatabaseLink)
ORACLE_COPY(CopySynonym, ItemType::Synonym)
ORACLE_COPY(CopyMaterializedView, ItemType::MaterializedView)
ORACLE_COPY(CopyMaterializedViewLog, ItemType::MaterializedViewLog)
ORACLE_COPY(CopyType, ItemType::Type)
ORACLE_COPY(CopyOperator, ItemType::Operator)
ORACLE_COPY(CopyXMLSchema, ItemType::XMLSchema)
ORACLE_COPY_GLOBAL(CopyDirectory, ItemType::Directory)
ORACLE_COPY_GLOBAL(CopyTablespace, ItemType::Tablespace)
ORACLE_COPY_GLOBAL(CopyUser, ItemType::User)
ORACLE_COPY_GLOBAL(CopyRole, ItemType::Role)

#undef ORACLE_COPY
#undef ORACLE_COPY_GLOBAL

// ---- renames -----------------------------------------------------------------------------------

void TOracle::RenameTable(const QString &Container, const QString &OldName, const QString &NewName)
{
    TBaseQuery::RenameTable(Container, OldName, NewName);
    ExecuteStatement("ALTER TABLE " + QuoteQualifiedName({Container, OldName}, Ora) +
                     " RENAME TO " + QuoteName(NewName, Ora));
}

void TOracle::RenameTrigger(const QString &Container, const QString &OldName,
                            const QString &NewName)
{
    TBaseQuery::RenameTrigger(Container, OldName, NewName);
    ExecuteStatement("ALTER TRIGGER " + QuoteQualifiedName({Container, OldName}, Ora) +
                     " RENAME TO " + QuoteName(NewName, Ora));
}

void TOracle::RenameView(const QString &Container, const QString &OldName, const QString &NewName)
{
    TBaseQuery::RenameView(Container, OldName, NewName);
    ExecuteStatement(
        OracleOwnSchemaRenameSQL(Connection(), ItemType::View, Container, OldName, NewName));
}

void TOracle::RenameSequence(const QString &Container, const QString &OldName,
                             const QString &NewName)
{
    TBaseQuery::RenameSequence(Container, OldName, NewName);
    ExecuteStatement(
        OracleOwnSchemaRenameSQL(Connection(), ItemType::Sequence, Container, OldName, NewName));
}

void TOracle::RenameSynonym(const QString &Container, const QString &OldName,
                            const QString &NewName)
{
    TBaseQuery::RenameSynonym(Container, OldName, NewName);
    if (IsPublicOwner(Container))
        throw Exception(UIStrings::OraRenamePublicSynonym(OldName));
    ExecuteStatement(
        OracleOwnSchemaRenameSQL(Connection(), ItemType::Synonym, Container, OldName, NewName));
}

void TOracle::RenameTablespace(const QString &OldName, const QString &NewName)
{
    TBaseQuery::RenameTablespace(OldName, NewName);
    ExecuteStatement("ALTER TABLESPACE " + QuoteName(OldName, Ora) + " RENAME TO " +
                     QuoteName(NewName, Ora));
}

// The server has no rename for these kinds: the user is told, and the tree keeps the name.
#define ORACLE_NO_RENAME(Op, Kind)                                                                 \
    void TOracle::Op(const QString &, const QString &OldName, const QString &)                     \
    {                                                                                              \
        throw Exception(UIStrings::OraRenameNotSupported(                                          \
            UIStrings::ConfirmKindCaption(Kind).toLower(), OldName));                              \
    }
#define ORACLE_NO_RENAME_GLOBAL(Op, Kind)                                                          \
    void TOracle::Op(const QString &OldName, const QString &)                                      \
    {                                                                                              \
        throw Exception(UIStrings::OraRenameNotSupported(                                          \
            UIStrings::ConfirmKindCaption(Kind).toLower(), OldName));                              \
    }

ORACLE_NO_RENAME(RenameProcedure, ItemType::Procedure)
ORACLE_NO_RENAME(RenameFunction, ItemType::Function)
ORACLE_NO_RENAME(RenamePackage, ItemType::Package)
ORACLE_NO_RENAME(RenameDatabaseLink, ItemType::DatabaseLink)
ORACLE_NO_RENAME(RenameType, ItemType::Type)
ORACLE_NO_RENAME(RenameOperator, ItemType::Operator)
ORACLE_NO_RENAME(RenameXMLSchema, ItemType::XMLSchema)
ORACLE_NO_RENAME_GLOBAL(RenameDirectory, ItemType::Directory)
ORACLE_NO_RENAME_GLOBAL(RenameUser, ItemType::User)
ORACLE_NO_RENAME_GLOBAL(RenameRole, ItemType::Role)

#undef ORACLE_NO_RENAME
#undef ORACLE_NO_RENAME_GLOBAL
