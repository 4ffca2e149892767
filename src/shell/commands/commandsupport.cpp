/*
 * Gives the object commands their dialect objects, their message boxes and a tree ancestry test.
 * One static factory serves the whole process: when it is empty, CreateQuery makes the object.
 * TConnectionDialect keeps the last object made and compares connection pointers, so a loop over
 * nodes sorted by connection builds one per connection, not one per node.
 */
#include "shell/commands/commandsupport.h"

#include "core/basequery.h"
#include "core/helpers.h"
#include "resources/uistrings.h"

#include <QMessageBox>
#include <QTreeWidgetItem>

namespace
{
TDialectFactory &Factory()
{
    static TDialectFactory factory;
    return factory;
}
} // namespace

TDialectFactory SetDialectFactory(TDialectFactory Factory)
{
    TDialectFactory previous = std::move(::Factory());
    ::Factory() = std::move(Factory);
    return previous;
}

std::unique_ptr<TBaseQuery> CreateCommandQuery(TMConnection *Connection)
{
    if (!Connection)
        return nullptr;
    return Factory() ? Factory()(Connection) : CreateQuery(Connection);
}

TConnectionDialect::TConnectionDialect() = default;
TConnectionDialect::~TConnectionDialect() = default;

TBaseQuery *TConnectionDialect::For(TMConnection *Connection)
{
    if (!Connection)
        return nullptr;
    if (Connection != m_connection || !m_query) {
        // The old object goes before its successor is made. If creation throws or gives null,
        // m_query is empty and the next call for the same connection tries again.
        m_query.reset();
        m_connection = Connection;
        m_query = CreateCommandQuery(Connection);
    }
    return m_query.get();
}

void TConnectionDialect::Release()
{
    m_query.reset();
    m_connection = nullptr;
}

bool AskConfirmation(QWidget *Parent, const QString &Text)
{
    const TWaitSuspended suspended;
    return QMessageBox::question(Parent, UIStrings::ConfirmCaption(), Text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void ShowNotAvailable(QWidget *Parent, const QString &What)
{
    QMessageBox::information(Parent, UIStrings::InformationCaption(),
                             UIStrings::NotAvailableYet(What), QMessageBox::Ok);
}

bool IsNodeAtOrBelow(const QTreeWidgetItem *Node, const QTreeWidgetItem *Ancestor)
{
    for (const QTreeWidgetItem *n = Node; n; n = n->parent())
        if (n == Ancestor)
            return true;
    return false;
}
