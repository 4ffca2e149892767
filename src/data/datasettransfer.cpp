// The data grid frame's Export Data and Import Data commands: the export dialog on the page's
// rows or its table, and the import dialog into its table.

#include "data/datasetfrm.h"

#include "data/export/exportdlg.h"
#include "data/import/importdlg.h"
#include "platform/dataset/datalink.h"
#include "shell/connectionbusy.h"

#include <QDialog>

bool TDataSetFrame::ExportTable(TDataSet *DataSet)
{
    if (!DataSet)
        return false;
    // A result grid exports the rows it shows; a data page lists its folder's objects, which
    // reads the catalogue on the page's connection.
    const bool single = ObjectType == ItemType::Query;
    if (!single && !CheckConnectionFree(Connection))
        return false;
    TExportDialog dialog(this);
    dialog.SetNode(GetParentNode());
    dialog.SetObjectName(ObjectName);
    dialog.SetSingleDataSet(single);
    if (single) {
        dialog.SetDataSet(DataSet);
    } else {
        dialog.SetDataSet(nullptr);
        dialog.LoadObjects();
        if (QTreeWidgetItem *node = GetNode())
            dialog.SelectObjects({node});
    }
    return dialog.exec() != QDialog::Rejected;
}

bool TDataSetFrame::ImportIntoTable()
{
    // The row being edited is posted first, as leaving it does: the import writes the table
    // the row belongs to, and the page reads it again afterwards.
    if (ObjectType != ItemType::Table || WritingRecord() || !CheckConnectionFree(Connection) ||
        !PostPendingRecord())
        return false;
    return ::ImportIntoTable(*this);
}

void TDataSetFrame::ImportBtnClick()
{
    ImportIntoTable();
}

void TDataSetFrame::ExportBtnClick()
{
    ExportTable(DataSource->DataSet());
}
