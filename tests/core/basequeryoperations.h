/*
 * Maps a statement name held as text to a callable that runs the matching TBaseQuery method, so a
 * row in a test table can choose its call by string. The entries share one signature, a query
 * object and a list of strings, which hides whether the method behind them takes the whole list, a
 * single name, or a name and a flag. They capture nothing, so the effect of a call depends on the
 * query and the list passed in.
 */
#pragma once

// The dialect's generic statements by name, for data tables; operations on one name take the
// first argument.

#include "core/basequery.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

namespace BaseQueryTest
{

using Operation = std::function<void(TBaseQuery &, const QStringList &)>;

// The map is const, so a lookup goes through find or at; operator[] does not compile on it. Keys
// match exactly, including case. Entries that read a[0] need a list with at least one string and
// ignore the rest: DropUser with {"u1", "u2"} passes on "u1" alone.
inline const std::map<QString, Operation> &operations()
{
    // Built once, on the first call. DropDatabaseLink and DropPublicDatabaseLink share one method
    // and differ in the flag, false for the first and true for the second, so a row picks the
    // public form by name.
    static const std::map<QString, Operation> ops = {
        {"DropTable", [](TBaseQuery &q, const QStringList &a) { q.DropTable(a); }},
        {"DropView", [](TBaseQuery &q, const QStringList &a) { q.DropView(a); }},
        {"DropProcedure", [](TBaseQuery &q, const QStringList &a) { q.DropProcedure(a); }},
        {"DropFunction", [](TBaseQuery &q, const QStringList &a) { q.DropFunction(a); }},
        {"DropPackage", [](TBaseQuery &q, const QStringList &a) { q.DropPackage(a); }},
        {"DropTrigger", [](TBaseQuery &q, const QStringList &a) { q.DropTrigger(a); }},
        {"DropSequence", [](TBaseQuery &q, const QStringList &a) { q.DropSequence(a); }},
        {"DropEvent", [](TBaseQuery &q, const QStringList &a) { q.DropEvent(a); }},
        {"DropDatabase", [](TBaseQuery &q, const QStringList &a) { q.DropDatabase(a[0]); }},
        {"DropSchema", [](TBaseQuery &q, const QStringList &a) { q.DropSchema(a[0]); }},
        {"DropDatabaseLink",
         [](TBaseQuery &q, const QStringList &a) { q.DropDatabaseLink(a[0], false); }},
        {"DropPublicDatabaseLink",
         [](TBaseQuery &q, const QStringList &a) { q.DropDatabaseLink(a[0], true); }},
        {"DropSynonym", [](TBaseQuery &q, const QStringList &a) { q.DropSynonym(a); }},
        {"DropMaterializedView",
         [](TBaseQuery &q, const QStringList &a) { q.DropMaterializedView(a); }},
        {"DropMaterializedViewLog",
         [](TBaseQuery &q, const QStringList &a) { q.DropMaterializedViewLog(a); }},
        {"DropDirectory", [](TBaseQuery &q, const QStringList &a) { q.DropDirectory(a[0]); }},
        {"DropTablespace", [](TBaseQuery &q, const QStringList &a) { q.DropTablespace(a[0]); }},
        {"DropType", [](TBaseQuery &q, const QStringList &a) { q.DropType(a); }},
        {"DropUser", [](TBaseQuery &q, const QStringList &a) { q.DropUser(a[0]); }},
        {"DropRole", [](TBaseQuery &q, const QStringList &a) { q.DropRole(a[0]); }},
        {"DropLanguage", [](TBaseQuery &q, const QStringList &a) { q.DropLanguage(a[0]); }},
        {"DropConversion", [](TBaseQuery &q, const QStringList &a) { q.DropConversion(a); }},
        {"DropDomain", [](TBaseQuery &q, const QStringList &a) { q.DropDomain(a); }},
        {"DropException", [](TBaseQuery &q, const QStringList &a) { q.DropException(a); }},
        {"DropXMLSchema", [](TBaseQuery &q, const QStringList &a) { q.DropXMLSchema(a[0]); }},
        {"DropAggregate", [](TBaseQuery &q, const QStringList &a) { q.DropAggregate(a); }},
        {"DropCast", [](TBaseQuery &q, const QStringList &a) { q.DropCast(a[0]); }},
        {"DropOperator", [](TBaseQuery &q, const QStringList &a) { q.DropOperator(a); }},
        {"DropOperatorClass", [](TBaseQuery &q, const QStringList &a) { q.DropOperatorClass(a); }},
        {"DropOperatorFamily",
         [](TBaseQuery &q, const QStringList &a) { q.DropOperatorFamily(a); }},
        {"DropJavaSource", [](TBaseQuery &q, const QStringList &a) { q.DropJavaSource(a); }},
        {"DropJavaClass", [](TBaseQuery &q, const QStringList &a) { q.DropJavaClass(a); }},
        {"DropJavaResource", [](TBaseQuery &q, const QStringList &a) { q.DropJavaResource(a); }},
        {"EmptyTable", [](TBaseQuery &q, const QStringList &a) { q.EmptyTable(a); }},
        {"TruncateTable", [](TBaseQuery &q, const QStringList &a) { q.TruncateTable(a); }},
    };
    // The static outlives the call, so the reference and any iterators into it stay valid
    // afterwards.
    return ops;
}

} // namespace BaseQueryTest
