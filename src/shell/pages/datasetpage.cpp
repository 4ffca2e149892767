#include "shell/pages/datasetpage.h"

#include "shell/pages/pageframes.h"

TDataSetPage::TDataSetPage(QWidget *AOwner, TDatabaseKind Kind) : TNodeTabSheet(AOwner, Kind)
{
    AdoptFrame(PageFrames::Create(typeid(TDataSetPage), Kind, this));
}

void TDataSetPage::NodeChanged(QObject *Sender, QTreeWidgetItem *Node, const QString &NewName,
                               int Flags, bool &Closed)
{
    Closed = false;
    if (Sender == this)
        return;
    TNodeTabSheet::NodeChanged(Sender, Node, NewName, Flags | NodeChangeFlags::CloseOnDelete,
                               Closed);
    // A closed page is gone.
    if (Closed || !Node)
        return;
    // A save in the object's designer, a rename, or emptying the table: show the rows again
    // at the page the user is on.
    const TNodePath *own = GetNodePath();
    const std::unique_ptr<TNodePath> changed = TNodePath::CreateFromNode(Node);
    // The node may still carry its old text; the page's path already has the new one.
    if (Flags & NodeChangeFlags::Renamed && changed->Count() > 0)
        changed->SetItem(changed->Count() - 1,
                         {changed->GetItem(changed->Count() - 1).ItemType, NewName});
    if (!own || changed->GetText() != own->GetText())
        return;
    if (auto *frame = FrameOperation<TDataReloadFrame>(Frame()))
        frame->OpenData(frame->GetPageNumber());
}
