/*
 * Replaces the statement-running dialect with one that turns each overridden call into a line of
 * text. RecordingDialects installs a factory for its lifetime, and every dialect that factory
 * makes appends to the one Calls list, so a test reads the operations in the order they were made,
 * across connections. The overrides, most of them generated by macros, format their arguments and
 * pass them to Record, which either throws or appends. A test sets FailOn before the command makes
 * its dialect, because each dialect takes its own copy.
 */
#pragma once

// A dialect that records the operations the object commands call on it, with their arguments,
// instead of running statements ("DropTable(shop.t1)", "CheckTable(shop|t1|QUICK)"); a call
// whose record starts with FailOn raises as a server error would. While it lives, the commands
// make it for every connection.

#include "core/basequery.h"
#include "platform/exception.h"
#include "shell/commands/commandsupport.h"

#include <QStringList>

class RecordingDialect : public TBaseQuery
{
public:
    // Calls is kept as a pointer and is not owned, so the list must outlive the dialect; FailOn is
    // copied and stays fixed for this dialect.
    RecordingDialect(TMConnection *Connection, QStringList *Calls, const QString &FailOn)
        : TBaseQuery(Connection), m_calls(Calls), m_failOn(FailOn)
    {
    }

// For operations that take the parts of one qualified name. #Name turns the method name into the
// record's text, and override makes the compiler reject an entry whose signature the base class
// does not have.
#define REC_N(Name)                                                                                \
    void Name(const TStrArray &Names) override                                                     \
    {                                                                                              \
        Record(#Name, {Joined(Names)});                                                            \
    }
#define REC_S(Name)                                                                                \
    void Name(const QString &A) override                                                           \
    {                                                                                              \
        Record(#Name, {A});                                                                        \
    }
// Arguments stay separate and keep their place even when empty: values "" and "x" are recorded as
// (|x).
#define REC_SS(Name)                                                                               \
    void Name(const QString &A, const QString &B) override                                         \
    {                                                                                              \
        Record(#Name, {A, B});                                                                     \
    }
#define REC_SSS(Name)                                                                              \
    void Name(const QString &A, const QString &B, const QString &C) override                       \
    {                                                                                              \
        Record(#Name, {A, B, C});                                                                  \
    }
// The second argument is a list joined by commas inside a single field: AnalyzeTable with "shop"
// and {t1, t2} gives AnalyzeTable(shop|t1,t2).
#define REC_CT(Name)                                                                               \
    void Name(const QString &A, const TStrArray &B) override                                       \
    {                                                                                              \
        Record(#Name, {A, B.join(u',')});                                                          \
    }
// As REC_CT with a third field at the end; when that text is empty the record still ends in "|)".
#define REC_CTO(Name)                                                                              \
    void Name(const QString &A, const TStrArray &B, const QString &C) override                     \
    {                                                                                              \
        Record(#Name, {A, B.join(u','), C});                                                       \
    }

    // An operation belongs to the macro that matches its base signature: names given as parts are
    // joined by dots, while a single string is recorded as it is.
    REC_N(DropTable)
    REC_N(DropView)
    REC_N(DropProcedure)
    REC_N(DropFunction)
    REC_N(DropPackage)
    REC_N(DropTrigger)
    REC_N(DropSequence)
    REC_N(DropEvent)
    REC_S(DropDatabase)
    REC_S(DropSchema)
    void DropDatabaseLink(const QString &Name, bool IsPublic) override
    {
        // The flag is written as a word, so a public link x is recorded as
        // DropDatabaseLink(x|public).
        Record("DropDatabaseLink",
               {Name, IsPublic ? QStringLiteral("public") : QStringLiteral("private")});
    }
    REC_N(DropSynonym)
    REC_N(DropMaterializedView)
    REC_N(DropMaterializedViewLog)
    REC_S(DropDirectory)
    REC_S(DropTablespace)
    REC_N(DropType)
    REC_S(DropUser)
    REC_S(DropRole)
    REC_S(DropLanguage)
    REC_N(DropConversion)
    REC_N(DropDomain)
    REC_N(DropException)
    REC_S(DropXMLSchema)
    REC_N(DropAggregate)
    REC_S(DropCast)
    REC_N(DropOperator)
    REC_N(DropOperatorClass)
    REC_N(DropJavaSource)
    REC_N(DropJavaClass)
    REC_N(DropJavaResource)

    REC_SSS(FlashbackTable)
    REC_SS(PurgeRecycleBinObject)
    void PurgeAllRecycleBin(bool AsDBA) override
    {
        Record("PurgeAllRecycleBin", {AsDBA ? QStringLiteral("dba") : QStringLiteral("user")});
    }
    REC_N(EmptyTable)
    REC_N(TruncateTable)

    REC_CT(AnalyzeTable)
    REC_CTO(CheckTable)
    REC_CTO(RepairTable)
    REC_CT(OptimizeTable)
    REC_CTO(VacuumTable)
    REC_CTO(ReindexTable)
    REC_S(AnalyzeDatabase)
    REC_S(ReindexDatabase)
    REC_S(VacuumDatabase)
    REC_CT(DisableTableLock)
    REC_CT(EnableTableLock)
    REC_CT(DisableAllKeys)
    REC_CT(EnableAllKeys)
    REC_CT(DisableAllTriggers)
    REC_CT(EnableAllTriggers)
    REC_CT(DisableAllConstraints)
    REC_CT(EnableAllConstraints)

    REC_SS(RenameDatabase)
    REC_SS(RenameSchema)
    REC_SSS(RenameTable)
    REC_SSS(RenameView)
    REC_SSS(RenameProcedure)
    REC_SSS(RenameFunction)
    REC_SSS(RenamePackage)
    REC_SSS(RenameTrigger)
    REC_SSS(RenameEvent)
    REC_SS(RenameTablespace)
    REC_SS(RenameLanguage)
    REC_SSS(RenameSequence)
    REC_SSS(RenameDatabaseLink)
    REC_SSS(RenameSynonym)
    REC_SSS(RenameXMLSchema)
    REC_SSS(RenameAggregate)
    REC_SSS(RenameConversion)
    REC_SSS(RenameDomain)
    REC_SSS(RenameException)
    REC_SSS(RenameType)
    REC_SSS(RenameOperator)
    REC_SSS(RenameOperatorClass)
    REC_SS(RenameDirectory)
    REC_SS(RenameUser)
    REC_SS(RenameRole)

    REC_SS(CompileView)
    void CompileProcedure(const QString &S, const QString &N, bool Debug) override
    {
        // A debug compile of p in s is recorded as CompileProcedure(s|p|debug), a plain one as
        // CompileProcedure(s|p|-).
        Record("CompileProcedure", {S, N, Flag(Debug)});
    }
    void CompileFunction(const QString &S, const QString &N, bool Debug) override
    {
        Record("CompileFunction", {S, N, Flag(Debug)});
    }
    void CompilePackage(const QString &S, const QString &N, bool Debug, const QString &P) override
    {
        Record("CompilePackage", {S, N, Flag(Debug), P});
    }
    void CompileType(const QString &S, const QString &N, bool Debug, const QString &P) override
    {
        Record("CompileType", {S, N, Flag(Debug), P});
    }
    REC_SS(CompileMaterializedView)
    void CompileJava(const QString &S, const QString &N, TItemType Kind, const QString &R) override
    {
        // The item type appears as its number, so an expected record has to be built from the same
        // constant.
        Record("CompileJava", {S, N, QString::number(Kind), R});
    }

#undef REC_N
#undef REC_S
#undef REC_SS
#undef REC_SSS
#undef REC_CT
#undef REC_CTO

private:
    // The parts as a qualified name joins them: empty parts left out.
    static QString Joined(TStrArray Names)
    {
        // QString() compares equal to any empty string, so this removes empty parts as well as
        // null ones: {"", "t1"} gives "t1" rather than ".t1". Names is taken by value because it
        // is changed here.
        Names.removeAll(QString());
        return Names.join(u'.');
    }
    static QString Flag(bool Value)
    {
        return Value ? QStringLiteral("debug") : QStringLiteral("-");
    }
    // All overrides end here, which keeps one format for every record and one place where a
    // failure is raised.
    void Record(const char *Name, const QStringList &Args)
    {
        const QString call = QLatin1String(Name) + u'(' + Args.join(u'|') + u')';
        // The empty check is needed because every string starts with an empty one, and without it
        // each call would throw. The match is by prefix: "DropTable" also stops DropTablespace,
        // while "DropTable(" does not.
        if (!m_failOn.isEmpty() && call.startsWith(m_failOn))
            throw Exception(QStringLiteral("refused: ") + call);
        // Reached only by calls that were not refused, so a failing operation leaves no record.
        m_calls->append(call);
    }
    // Points to the list shared by all dialects of one RecordingDialects.
    QStringList *m_calls;
    QString m_failOn;
};

// Puts the recording dialect in while it lives.
class RecordingDialects
{
public:
    // SetDialectFactory hands back the factory it replaces, which is kept for the destructor. The
    // lambda holds this and reads FailOn anew for each dialect, so a change applies to dialects
    // made afterwards.
    RecordingDialects()
    {
        m_previous = SetDialectFactory([this](TMConnection *Connection) {
            return std::make_unique<RecordingDialect>(Connection, &Calls, FailOn);
        });
    }
    // Restores whatever was installed before; nested instances therefore have to end in reverse
    // order, as local variables do.
    ~RecordingDialects() { SetDialectFactory(m_previous); }
    // Lives here rather than in a dialect, so the records remain after a command has destroyed its
    // dialect.
    QStringList Calls;
    QString FailOn;

private:
    TDialectFactory m_previous;
};
