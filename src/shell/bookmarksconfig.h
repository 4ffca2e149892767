#pragma once

// Bookmarks in bookmarks.xml of the settings folder. A bookmark keeps the texts of its node's
// path, not the node, since nodes are re-created whenever a folder is refreshed; it is turned
// back into a node by walking the tree along those texts.

#include "core/sharedtypes.h"
#include "shell/nodepath.h"

#include <QString>
#include <memory>

class TMXMLConfig;
class TMTreeView;

struct TBookmarkItem {
    QString Name;
    // 0 design, 1 open, 2 execute, 3 select.
    qint32 Operate = 0;
    // Node texts from the connection down to the node.
    TStrArray Parts;
    // Chooses the bookmark's image only.
    qint32 ItemType = 0;
};

// The letter shown with a bookmark in the menus: "D", "O", "E", else "S".
QString OperateLetter(int Operate);

class TBookmarksConfig
{
public:
    // Raises EXMLConfigError when the file cannot be parsed.
    TBookmarksConfig();
    // Writes the file when anything changed; a failure is shown.
    virtual ~TBookmarksConfig();
    TBookmarksConfig(const TBookmarksConfig &) = delete;
    TBookmarksConfig &operator=(const TBookmarksConfig &) = delete;

    // Setters change the document in memory only; Flush writes it. Indices are not checked.
    int GetCount() const;
    void SetCount(int Value);
    QString GetName(int Index) const;
    void SetName(int Index, const QString &Value);
    int GetOperate(int Index) const;
    void SetOperate(int Index, int Value);
    int GetItemType(int Index) const;
    void SetItemType(int Index, int Value);
    int GetPartCount(int Index) const;
    void SetPartCount(int Index, int Value);
    QString GetPart(int Index, int PartIndex) const;
    void SetPart(int Index, int PartIndex, const QString &Value);

    void ReadItem(int Index, TBookmarkItem &Item) const;
    // Replaces the whole bookmark element, so no parts of a former bookmark remain; the
    // bookmark count is not touched.
    void WriteItem(int Index, const TBookmarkItem &Item);
    // The bookmark for a tree node, operation 0; the count is not touched.
    void WriteNode(int Index, QTreeWidgetItem *Node);
    // The node the bookmark names (folders loaded on the way); nil when out of range or when
    // a level no longer exists.
    QTreeWidgetItem *FindNode(int Index);
    void DeleteBookmark(int Index);
    // The bookmarks between the two positions shift by one towards From.
    void MoveBookmark(int From, int To);

    void SetTreeView(TMTreeView *Tree);
    void SetNodeResolver(const TNodeResolver &Resolver);
    void Flush();

private:
    static QString ItemKey(int Index);
    static QString ItemPath(int Index);
    void CopyBookmark(int Source, int Dest);

    std::unique_ptr<TMXMLConfig> m_store;
    TNodePath NodePath;
};

// The one store of the run: made at start-up after the application settings, released
// (flushed) after the main window has gone.
extern TBookmarksConfig *BookmarksConfig;
void CreateBookmarksConfig();
void ReleaseBookmarksConfig();
