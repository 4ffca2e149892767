/*
 * Puts typed fronts on the access layer's read-only query, editable query and script processor, so
 * that the program's code hands in and gets back its own connection class. The connection itself
 * is kept by the base classes and cast back on each request. The string list fills all go through
 * FillTargets, which walks the rows once and passes each value to callbacks. A refused post is
 * turned into a message and a silent abort.
 */
#include "core/mquery.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "platform/dataset/field.h"

// ---- TMReadOnlyQuery ---------------------------------------------------------------------------

TMReadOnlyQuery::TMReadOnlyQuery(TMConnection *Connection) : TDBReadOnlyQuery(Connection) {}

// The cast gives null when no connection is set or when the one set is not a TMConnection.
TMConnection *TMReadOnlyQuery::Connection() const
{
    return dynamic_cast<TMConnection *>(TDBReadOnlyQuery::Connection());
}

// Accepting just TMConnection means that a connection set through this class passes the cast in
// Connection().
void TMReadOnlyQuery::SetConnection(TMConnection *Connection)
{
    TDBReadOnlyQuery::SetConnection(Connection);
}

void TMReadOnlyQuery::Reopen()
{
    if (Active())
        Close();
    Open();
}

void TMReadOnlyQuery::OpenSQL(const QString &SQL)
{
    if (SQL.isEmpty())
        return;
    // The old result is closed before the text changes, so open rows do not stand beside a text
    // they did not come from.
    if (Active())
        Close();
    SetSQL(SQL);
    Open();
}

void TMReadOnlyQuery::FillTargets(const std::function<void()> &Clear,
                                  const std::function<void(const QString &)> &Add,
                                  const QString &FieldName, bool AddEmptyItem, bool Append)
{
    if (!Append) {
        Clear();
        if (AddEmptyItem)
            Add(QString());
    }
    // This test comes after the clearing, so an inactive query still leaves the targets emptied,
    // with the empty item if asked for.
    if (!Active() || FieldCount() == 0)
        return;
    // The field is looked up once, before the loop, and read again after each Next for the new
    // row's value.
    const TField *field = FieldName.isEmpty() ? Fields()[0] : FieldByName(FieldName);
    while (!Eof()) {
        Add(field->IsNull() ? QString() : field->AsString());
        Next();
    }
}

void TMReadOnlyQuery::FillStringLists(const QList<QStringList *> &Lists, bool AddEmptyItem,
                                      bool Append)
{
    FillStringListsByField(Lists, QString(), AddEmptyItem, Append);
}

void TMReadOnlyQuery::FillStringListsByField(const QList<QStringList *> &Lists,
                                             const QString &FieldName, bool AddEmptyItem,
                                             bool Append)
{
    // With AddEmptyItem, no Append and the rows "a" and NULL, each list ends as "", "a", "".
    FillTargets(
        [&] {
            for (QStringList *list : Lists)
                list->clear();
        },
        [&](const QString &value) {
            for (QStringList *list : Lists)
                list->append(value);
        },
        FieldName, AddEmptyItem, Append);
}

// ---- TMQuery -----------------------------------------------------------------------------------

TMQuery::TMQuery(TMConnection *Connection) : TDBQuery(Connection) {}

TMConnection *TMQuery::Connection() const
{
    return dynamic_cast<TMConnection *>(TDBQuery::Connection());
}

void TMQuery::SetConnection(TMConnection *Connection)
{
    TDBQuery::SetConnection(Connection);
}

void TMQuery::Reopen()
{
    if (Active())
        Close();
    Open();
}

void TMQuery::Post()
{
    // The abort handler stands first so that an abort goes on unchanged and shows no message.
    try {
        TDBQuery::Post();
    } catch (const EAbort &) {
        throw;
    } catch (const Exception &e) {
        // Shown here, once; the row keeps the user's values in edit state and the caller
        // stops silently instead of taking it as written.
        ShowError(e);
        throw EAbort();
    }
}

// ---- TMSQLProcessor ----------------------------------------------------------------------------

TMSQLProcessor::TMSQLProcessor(TMConnection *Connection) : TDBScriptProcessor(Connection) {}

TMConnection *TMSQLProcessor::Connection() const
{
    return dynamic_cast<TMConnection *>(TDBScriptProcessor::Connection());
}

void TMSQLProcessor::SetConnection(TMConnection *Connection)
{
    TDBScriptProcessor::SetConnection(Connection);
}
