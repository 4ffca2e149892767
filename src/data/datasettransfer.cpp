// The data grid frame's Export Data and Import Data commands: the export dialog on the page's
// rows or its table, and the import dialog into its table.

#include "data/datasetfrm.h"

#include "core/mquery.h"
#include "data/export/exportdlg.h"
#include "data/export/exportfrm.h"
#include "data/import/importdlg.h"
#include "platform/dataset/datalink.h"
#include "shell/connectionbusy.h"

#include <QDialog>

namespace
{
// A result's file is named as a table's export names its file: after the one table its columns
// come from. A result of several tables, or of none, keeps the grid's name.
QString ResultFileBaseName(TDataSet *DataSet, const QString &GridName)
{
    const auto *query = dynamic_cast<const TDBReadOnlyQuery *>(DataSet);
    QString table;
    for (int i = 0; query && i < DataSet->FieldCount(); ++i) {
        const Access::ColumnInfo *column = query->ColumnInfo(i);
        if (!column || column->tableName.isEmpty())
            continue;
        if (!table.isEmpty() && column->tableName != table)
            return GridName;
        table = column->tableName;
    }
    return table.isEmpty() ? GridName : table;
}
} // namespace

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
    dialog.SetObjectName(single ? ResultFileBaseName(DataSet, ObjectName) : ObjectName);
    dialog.SetSingleDataSet(single);
    if (single) {
        // A query page's result grid stands on no node of the tree: the export writes for the
        // connection the rows were read on (its quoting, character set and zone).
        TMConnection *rowsConnection = Connection;
        if (const auto *query = dynamic_cast<const TMReadOnlyQuery *>(DataSet);
            query && !rowsConnection)
            rowsConnection = query->Connection();
        if (rowsConnection)
            dialog.ExportCtrl->SetConnection(rowsConnection);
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
