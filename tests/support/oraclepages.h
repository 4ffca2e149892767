#pragma once

// An Oracle designer page opened as the user opens it: from its node in the tree of a connection
// on the scripted driver, below the folders of a path from the connection node down.

#include "controls/MExtendedNotebook.h"
#include "core/mconnection.h"
#include "core/privilegeinfo.h"
#include "platform/access/scripted/scripteddriver.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"
#include "support/scripteddialect.h"

#include <QTabWidget>
#include <QTreeWidgetItem>
#include <memory>

namespace OraclePages
{

inline const QString Protocol = QStringLiteral("scripted-oracle");

struct OpenedPage {
    std::unique_ptr<TMainForm> Form;
    QTreeWidgetItem *Folder = nullptr;
    TNodeTabSheet *Page = nullptr;
    TDesignObjectFrame *Frame = nullptr;
};

inline QStringList childTexts(const QTreeWidgetItem *Node)
{
    QStringList texts;
    for (int i = 0; Node && i < Node->childCount(); ++i)
        texts << Node->child(i)->text(0);
    return texts;
}

inline QTreeWidgetItem *childNode(QTreeWidgetItem *Node, const QString &Text)
{
    for (int i = 0; Node && i < Node->childCount(); ++i)
        if (Node->child(i)->text(0) == Text)
            return Node->child(i);
    return nullptr;
}

// The session answers as SCOTT (a DBA when IsDBA); the tree's listings must be answered by the
// test. Frame is null when a step is missing; an empty Object only opens the folders.
inline OpenedPage openFromNode(const QStringList &Path, const QString &Object, bool IsDBA = false)
{
    OpenedPage opened;
    opened.Form = std::make_unique<TMainForm>();
    auto *connection = new TMConnection;
    connection->SetProtocol(Protocol);
    ScriptedDialect::answerSession(QStringLiteral("SCOTT"), IsDBA);
    QTreeWidgetItem *folder = opened.Form->AddNode(nullptr, {QStringLiteral("ora"), QString()},
                                                   ItemType::Connection, connection, true, true);
    if (!opened.Form->ExpandNode(folder, true))
        return opened;
    for (const QString &step : Path) {
        QTreeWidgetItem *next = childNode(folder, step);
        if (!next || !opened.Form->ExpandNode(next, false)) {
            qWarning("no folder %s among: %s", qPrintable(step),
                     qPrintable(OraclePages::childTexts(folder).join(u'|')));
            return opened;
        }
        folder = next;
    }
    opened.Folder = folder;
    if (Object.isEmpty())
        return opened;
    QTreeWidgetItem *item = childNode(folder, Object);
    if (!item) {
        qWarning("no %s among: %s", qPrintable(Object), qPrintable(OraclePages::childTexts(folder).join(u'|')));
        return opened;
    }
    opened.Page = opened.Form->OpenObjectPage(folder, item, QString(), 0);
    if (opened.Page)
        opened.Frame = qobject_cast<TDesignObjectFrame *>(opened.Page->Frame());
    return opened;
}

// The page of a new object of the folder's kind, as the folder's New opens it.
inline TDesignObjectFrame *newFromFolder(OpenedPage &Opened)
{
    if (!Opened.Folder)
        return nullptr;
    Opened.Form->NewObjectPage(Opened.Folder);
    auto *page =
        qobject_cast<TNodeTabSheet *>(Opened.Form->GetObjectsPageControl()->currentWidget());
    return page && page->GetIsNew() ? qobject_cast<TDesignObjectFrame *>(page->Frame()) : nullptr;
}

// What the tree lists down to SCOTT's folders: the schemas, and no roles.
inline void answerSchemas()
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

// Privilege granted to User, with the grant option when GrantOption.
inline TUsersPrivilegesInfo grant(const QString &User, const QString &Privilege,
                                  bool GrantOption = false)
{
    TPrivilegeInfo privilege;
    privilege.Name = Privilege;
    privilege.Granted = true;
    privilege.WithGrantOption = GrantOption;
    return {TUserPrivilegesInfo{User, {privilege}}};
}

// The captions of a designer's tabs, hidden ones too, in order.
inline QStringList tabCaptions(const QTabWidget *Pages)
{
    QStringList captions;
    for (int i = 0; i < Pages->count(); ++i)
        captions << Pages->tabText(i);
    return captions;
}

// The captions of the tabs a designer shows, in order.
inline QStringList visibleTabCaptions(const QTabWidget *Pages)
{
    QStringList captions;
    for (int i = 0; i < Pages->count(); ++i)
        if (Pages->isTabVisible(i))
            captions << Pages->tabText(i);
    return captions;
}

} // namespace OraclePages

// The same, unqualified, for files that open pages by folder path.
using OraclePages::OpenedPage;
using OraclePages::openFromNode;

// The page of Object in a folder of the session's own schema.
inline OpenedPage openFromNode(const QString &Folder, const QString &Object)
{
    return OraclePages::openFromNode({QStringLiteral("SCOTT"), Folder}, Object);
}

// The page of a new object of the folder at Path.
inline OpenedPage openNew(const QStringList &Path)
{
    OpenedPage opened = OraclePages::openFromNode(Path, QString());
    opened.Frame = OraclePages::newFromFolder(opened);
    return opened;
}
