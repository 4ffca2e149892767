#pragma once

// The data page of a table, view, materialized view or materialized view log: its frame is
// the data frame registered for the server kind. Unlike a designer it closes when its object
// or an ancestor is deleted, and reloads its rows when its object changed.

#include "shell/nodetabsheet.h"

class TDataSetPage : public TNodeTabSheet
{
    Q_OBJECT
public:
    explicit TDataSetPage(QWidget *AOwner = nullptr, TDatabaseKind Kind = DatabaseKind::None);
    void NodeChanged(QObject *Sender, QTreeWidgetItem *Node, const QString &NewName, int Flags,
                     bool &Closed) override;
};
