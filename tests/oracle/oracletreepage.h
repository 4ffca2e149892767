#pragma once

// Opening an Oracle designer page as a user does, on the scripted driver: an Oracle connection
// node for the session's schema SCOTT, expanded down a folder path, and the object's node
// opened (or a new object made from the folder).

#include "../shell/treetexts.h"
#include "../support/scripteddialect.h"
#include "controls/MExtendedNotebook.h"
#include "core/mconnection.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"

#include <QTabWidget>
#include <memory>

namespace OracleTreePage
{

inline const QString Protocol = QStringLiteral("scripted-oracle");

struct OpenedPage {
    std::unique_ptr<TMainForm> Form;
    TNodeTabSheet *Page = nullptr;
    TDesignObjectFrame *Frame = nullptr;
};

// What the tree lists above the objects: the schemas and the session's roles.
inline void answerTree()
{
    using namespace Access;
    ScriptedDriver::onMatch(
        QStringLiteral("SYS\\.ALL_USERS"),
        ScriptedReply::rows({QStringLiteral("USERNAME"), QStringLiteral("CREATED")})
            .row({"HR", "2024-01-02"}));
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.USER_ROLE_PRIVS R"),
        ScriptedReply::rows({QStringLiteral("GRANTED_ROLE"), QStringLiteral("ADMIN_OPTION")})
            .row({"CONNECT", "NO"}));
}

// The folder reached from the connection node through Path; none when a step is missing.
inline QTreeWidgetItem *folder(OpenedPage &Opened, const QStringList &Path)
{
    Opened.Form = std::make_unique<TMainForm>();
    auto *connection = new TMConnection;
    connection->SetProtocol(Protocol);
    ScriptedDialect::answerSession(QStringLiteral("SCOTT"));
    QTreeWidgetItem *node = Opened.Form->AddNode(nullptr, {QStringLiteral("ora"), QString()},
                                                 ItemType::Connection, connection, true, true);
    if (!Opened.Form->ExpandNode(node, true))
        return nullptr;
    for (const QString &step : Path) {
        node = child(node, step);
        if (!node || !Opened.Form->ExpandNode(node, false))
            return nullptr;
    }
    return node;
}

// The page of Object below the folder Path (from the connection node down).
inline OpenedPage openFromNode(const QStringList &Path, const QString &Object)
{
    OpenedPage opened;
    QTreeWidgetItem *parent = folder(opened, Path);
    QTreeWidgetItem *item = child(parent, Object);
    if (!item)
        return opened;
    opened.Page = opened.Form->OpenObjectPage(parent, item, QString(), 0);
    if (opened.Page)
        opened.Frame = qobject_cast<TDesignObjectFrame *>(opened.Page->Frame());
    return opened;
}

// A new object's page made from the folder Path.
inline OpenedPage openNew(const QStringList &Path)
{
    OpenedPage opened;
    QTreeWidgetItem *parent = folder(opened, Path);
    if (!parent)
        return opened;
    opened.Form->NewObjectPage(parent);
    opened.Page =
        qobject_cast<TNodeTabSheet *>(opened.Form->GetObjectsPageControl()->currentWidget());
    if (opened.Page)
        opened.Frame = qobject_cast<TDesignObjectFrame *>(opened.Page->Frame());
    return opened;
}

inline QStringList tabCaptions(const QTabWidget *Pages)
{
    QStringList captions;
    for (int i = 0; i < Pages->count(); ++i)
        if (Pages->isTabVisible(i))
            captions << Pages->tabText(i);
    return captions;
}

} // namespace OracleTreePage
