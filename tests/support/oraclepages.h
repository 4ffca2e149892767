#pragma once

// Oracle designer pages on the scripted driver, opened as the user opens them: a main window
// with one "scripted-oracle" connection whose session is SCOTT, expanded down to a folder,
// then the page of one of its objects or of a new object. The tree's listings are answered by
// the test.

#include "../shell/treetexts.h"
#include "controls/MExtendedNotebook.h"
#include "core/mconnection.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"
#include "support/scripteddialect.h"

#include <QStringList>
#include <memory>

struct OpenedPage {
    std::unique_ptr<TMainForm> Form;
    TDesignObjectFrame *Frame = nullptr;
};

// The folder at Path (from the connection node down), expanded; none when a step is missing.
inline QTreeWidgetItem *openOracleFolder(OpenedPage &Opened, const QStringList &Path)
{
    Opened.Form = std::make_unique<TMainForm>();
    auto *connection = new TMConnection;
    connection->SetProtocol(QStringLiteral("scripted-oracle"));
    ScriptedDialect::answerSession(QStringLiteral("SCOTT"));
    QTreeWidgetItem *folder = Opened.Form->AddNode(nullptr, {QStringLiteral("ora"), QString()},
                                                   ItemType::Connection, connection, true, true);
    if (!Opened.Form->ExpandNode(folder, true))
        return nullptr;
    for (const QString &step : Path) {
        folder = child(folder, step);
        if (!folder || !Opened.Form->ExpandNode(folder, false))
            return nullptr;
    }
    return folder;
}

// The page of Object, opened from its node in the folder at Path.
inline OpenedPage openFromNode(const QStringList &Path, const QString &Object)
{
    OpenedPage opened;
    QTreeWidgetItem *folder = openOracleFolder(opened, Path);
    QTreeWidgetItem *item = child(folder, Object);
    if (!item)
        return opened;
    if (TNodeTabSheet *page = opened.Form->OpenObjectPage(folder, item, QString(), 0))
        opened.Frame = qobject_cast<TDesignObjectFrame *>(page->Frame());
    return opened;
}

// The same for a folder of the session's own schema.
inline OpenedPage openFromNode(const QString &Folder, const QString &Object)
{
    return openFromNode({QStringLiteral("SCOTT"), Folder}, Object);
}

// The page of a new object of the folder at Path.
inline OpenedPage openNew(const QStringList &Path)
{
    OpenedPage opened;
    QTreeWidgetItem *folder = openOracleFolder(opened, Path);
    if (!folder)
        return opened;
    opened.Form->NewObjectPage(folder);
    auto *page =
        qobject_cast<TNodeTabSheet *>(opened.Form->GetObjectsPageControl()->currentWidget());
    if (page && page->GetIsNew())
        opened.Frame = qobject_cast<TDesignObjectFrame *>(page->Frame());
    return opened;
}
