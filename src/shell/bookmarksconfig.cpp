#include "shell/bookmarksconfig.h"

#include "core/configfolder.h"
#include "platform/xmlconfig.h"
#include "shell/itemdata.h"

#include <QTreeWidgetItem>

TBookmarksConfig *BookmarksConfig = nullptr;

QString OperateLetter(int Operate)
{
    switch (Operate) {
    case 0:
        return QStringLiteral("D");
    case 1:
        return QStringLiteral("O");
    case 2:
        return QStringLiteral("E");
    default:
        return QStringLiteral("S");
    }
}

TBookmarksConfig::TBookmarksConfig() : m_store(std::make_unique<TMXMLConfig>())
{
    m_store->SetFileName(ConfigFileName(QStringLiteral("bookmarks.xml")));
}

TBookmarksConfig::~TBookmarksConfig()
{
    FlushShowingError(*m_store);
}

QString TBookmarksConfig::ItemPath(int Index)
{
    return QStringLiteral("Bookmarks/Item%1").arg(Index);
}

QString TBookmarksConfig::ItemKey(int Index)
{
    return ItemPath(Index) + u'/';
}

int TBookmarksConfig::GetCount() const
{
    return m_store->GetItemCount(QStringLiteral("Bookmarks/Count"),
                                 QStringLiteral("Bookmarks/Item%1"));
}

void TBookmarksConfig::SetCount(int Value)
{
    m_store->SetInt(QStringLiteral("Bookmarks/Count"), Value);
}

QString TBookmarksConfig::GetName(int Index) const
{
    return m_store->GetText(ItemKey(Index) + QStringLiteral("Name"), QString());
}

void TBookmarksConfig::SetName(int Index, const QString &Value)
{
    m_store->SetText(ItemKey(Index) + QStringLiteral("Name"), Value);
}

int TBookmarksConfig::GetOperate(int Index) const
{
    return m_store->GetInt(ItemKey(Index) + QStringLiteral("Operate"), 0);
}

void TBookmarksConfig::SetOperate(int Index, int Value)
{
    m_store->SetInt(ItemKey(Index) + QStringLiteral("Operate"), Value);
}

int TBookmarksConfig::GetItemType(int Index) const
{
    return m_store->GetInt(ItemKey(Index) + QStringLiteral("Type"), 0);
}

void TBookmarksConfig::SetItemType(int Index, int Value)
{
    m_store->SetInt(ItemKey(Index) + QStringLiteral("Type"), Value);
}

int TBookmarksConfig::GetPartCount(int Index) const
{
    return m_store->GetItemCount(ItemKey(Index) + QStringLiteral("Count"),
                                 ItemKey(Index) + QStringLiteral("Part%1"));
}

void TBookmarksConfig::SetPartCount(int Index, int Value)
{
    m_store->SetInt(ItemKey(Index) + QStringLiteral("Count"), Value);
}

QString TBookmarksConfig::GetPart(int Index, int PartIndex) const
{
    return m_store->GetText(ItemKey(Index) + QStringLiteral("Part%1/Value").arg(PartIndex),
                            QString());
}

void TBookmarksConfig::SetPart(int Index, int PartIndex, const QString &Value)
{
    m_store->SetText(ItemKey(Index) + QStringLiteral("Part%1/Value").arg(PartIndex), Value);
}

void TBookmarksConfig::ReadItem(int Index, TBookmarkItem &Item) const
{
    Item.Name = GetName(Index);
    Item.ItemType = GetItemType(Index);
    Item.Operate = GetOperate(Index);
    const int count = GetPartCount(Index);
    Item.Parts.clear();
    for (int j = 0; j < count; ++j)
        Item.Parts.append(GetPart(Index, j));
}

void TBookmarksConfig::WriteItem(int Index, const TBookmarkItem &Item)
{
    // A shorter bookmark written over a longer one would leave its extra parts behind.
    m_store->DeletePath(ItemPath(Index));
    SetName(Index, Item.Name);
    SetItemType(Index, Item.ItemType);
    SetOperate(Index, Item.Operate);
    for (int j = 0; j < Item.Parts.size(); ++j)
        SetPart(Index, j, Item.Parts.at(j));
    SetPartCount(Index, int(Item.Parts.size()));
}

void TBookmarksConfig::WriteNode(int Index, QTreeWidgetItem *Node)
{
    if (Index < 0 || !Node)
        return;
    NodePath.SetFromNode(Node);
    if (NodePath.Count() == 0)
        return;
    TBookmarkItem item;
    item.Name = Node->text(0);
    item.ItemType = GetNodeItemType(Node);
    item.Operate = 0;
    for (const TNodePathItem &level : NodePath.Items)
        item.Parts.append(level.Text);
    WriteItem(Index, item);
}

QTreeWidgetItem *TBookmarksConfig::FindNode(int Index)
{
    if (Index < 0 || Index >= GetCount())
        return nullptr;
    const int count = GetPartCount(Index);
    if (count <= 0)
        return nullptr;
    QStringList names;
    for (int j = 0; j < count; ++j) {
        const QString part = GetPart(Index, j);
        if (!part.isEmpty())
            names.append(part);
    }
    NodePath.SetFromNames(names);
    if (NodePath.Count() == 0)
        return nullptr;
    return NodePath.Locate(false);
}

void TBookmarksConfig::CopyBookmark(int Source, int Dest)
{
    // An exact copy of the element: the destination keeps none of its former parts.
    m_store->CopyPath(ItemPath(Source), ItemPath(Dest));
}

void TBookmarksConfig::DeleteBookmark(int Index)
{
    const int n = GetCount();
    if (Index < 0 || Index >= n)
        return;
    for (int k = Index; k <= n - 2; ++k)
        CopyBookmark(k + 1, k);
    m_store->DeletePath(ItemPath(n - 1));
    SetCount(n - 1);
}

void TBookmarksConfig::MoveBookmark(int From, int To)
{
    const int n = GetCount();
    if (From == To || From < 0 || From >= n || To < 0 || To >= n)
        return;
    TBookmarkItem kept;
    ReadItem(From, kept);
    if (To < From) {
        for (int k = From; k >= To + 1; --k)
            CopyBookmark(k - 1, k);
    } else {
        for (int k = From; k <= To - 1; ++k)
            CopyBookmark(k + 1, k);
    }
    WriteItem(To, kept);
}

void TBookmarksConfig::SetTreeView(TMTreeView *Tree)
{
    NodePath.TreeView = Tree;
}

void TBookmarksConfig::SetNodeResolver(const TNodeResolver &Resolver)
{
    NodePath.Resolver = Resolver;
}

void TBookmarksConfig::Flush()
{
    m_store->Flush();
}

void CreateBookmarksConfig()
{
    if (!BookmarksConfig)
        BookmarksConfig = new TBookmarksConfig();
}

void ReleaseBookmarksConfig()
{
    if (!BookmarksConfig)
        return;
    TBookmarksConfig *config = BookmarksConfig;
    BookmarksConfig = nullptr;
    delete config;
}
