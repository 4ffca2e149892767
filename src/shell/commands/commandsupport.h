#pragma once

// What the main window's object commands share: the wait cursor for the length of a command,
// one dialect object per run of nodes of one connection, the Yes/No question and the notice
// for a dialog that is not part of the build yet.

#include "core/helpers.h"
#include "core/sharedtypes.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;
class TBaseQuery;
class TMConnection;

// Makes the dialect object a command uses for a connection; CreateQuery unless replaced.
using TDialectFactory = std::function<std::unique_ptr<TBaseQuery>(TMConnection *)>;
// Replaces the factory (an empty one restores CreateQuery); gives the previous one. Tests put
// a recording dialect in here.
TDialectFactory SetDialectFactory(TDialectFactory Factory);
std::unique_ptr<TBaseQuery> CreateCommandQuery(TMConnection *Connection);

// The dialect object of consecutive nodes of one connection: kept while the connection stays
// the same, released and made anew when it changes.
class TConnectionDialect
{
public:
    TConnectionDialect();
    ~TConnectionDialect();
    // Nil without a connection or when none can be made.
    TBaseQuery *For(TMConnection *Connection);
    void Release();

private:
    TMConnection *m_connection = nullptr;
    std::unique_ptr<TBaseQuery> m_query;
};

// "Confirm" with the question icon and Yes and No; true only for Yes (a box closed any other
// way runs nothing).
bool AskConfirmation(QWidget *Parent, const QString &Text);
// Tells the user that the command's dialog (What: "Copying objects" ...) is not available yet.
void ShowNotAvailable(QWidget *Parent, const QString &What);

class QTreeWidgetItem;
// The node is Ancestor or lies below it; false for a nil node.
bool IsNodeAtOrBelow(const QTreeWidgetItem *Node, const QTreeWidgetItem *Ancestor);
