#include "core/mquery.h"

#include "core/mconnection.h"

// Stub bodies; the real ones follow.
TMReadOnlyQuery::TMReadOnlyQuery(TMConnection *Connection) : TDBReadOnlyQuery(Connection) {}
TMConnection *TMReadOnlyQuery::Connection() const
{
    return dynamic_cast<TMConnection *>(TDBReadOnlyQuery::Connection());
}
void TMReadOnlyQuery::SetConnection(TMConnection *Connection)
{
    TDBReadOnlyQuery::SetConnection(Connection);
}
void TMReadOnlyQuery::Reopen() {}
void TMReadOnlyQuery::OpenSQL(const QString &) {}
void TMReadOnlyQuery::FillStringLists(const QList<QStringList *> &, bool, bool) {}
void TMReadOnlyQuery::FillStringListsByField(const QList<QStringList *> &, const QString &, bool,
                                             bool)
{
}
void TMReadOnlyQuery::FillTargets(const std::function<void()> &,
                                  const std::function<void(const QString &)> &, const QString &,
                                  bool, bool)
{
}
TMQuery::TMQuery(TMConnection *Connection) : TDBQuery(Connection) {}
TMConnection *TMQuery::Connection() const
{
    return dynamic_cast<TMConnection *>(TDBQuery::Connection());
}
void TMQuery::SetConnection(TMConnection *Connection)
{
    TDBQuery::SetConnection(Connection);
}
void TMQuery::Reopen() {}
void TMQuery::Post()
{
    TDBQuery::Post();
}
TMSQLProcessor::TMSQLProcessor(TMConnection *Connection) : TDBScriptProcessor(Connection) {}
TMConnection *TMSQLProcessor::Connection() const
{
    return dynamic_cast<TMConnection *>(TDBScriptProcessor::Connection());
}
void TMSQLProcessor::SetConnection(TMConnection *Connection)
{
    TDBScriptProcessor::SetConnection(Connection);
}
