#pragma once

// The MySQL table designer opened offscreen on the fixture's table (or on a new table), and
// small steps that edit it the way its grids and panel do.

#include "controls/MStringGrid.h"
#include "dbms/mysql/mysqldesigntablefrm.h"
#include "dbms/mysql/mysqltablerowdata.h"
#include "mysqltablefixture.h"

#include <memory>

// Opens the designer, on the fixture's connection unless another is given; none when Open
// failed. An empty Table opens a new table.
inline std::unique_ptr<TMySQLDesignTableFrame>
OpenDesigner(MySQLTableFixture &F, const QString &Table, TMConnection *Conn = nullptr)
{
    auto designer = std::make_unique<TMySQLDesignTableFrame>();
    designer->SetConnection(Conn ? Conn : F.Conn.get());
    designer->SetDatabase(F.Db);
    designer->SetObjectType(ItemType::Table);
    designer->SetObjectName(Table.isEmpty() ? QStringLiteral("newtable") : Table);
    designer->SetIsNew(Table.isEmpty());
    designer->resize(900, 700);
    // In-cell editors report their changes only while they are shown.
    designer->show();
    if (!QTest::qWaitForWindowExposed(designer.get()) || !designer->Open())
        return nullptr;
    return designer;
}

// The Fields grid row of a column name; -1 when none.
inline int FieldRow(const TMySQLDesignTableFrame &D, const QString &Name)
{
    for (int row = D.FieldsGrid->FixedRows(); row < D.FieldsGrid->RowCount(); ++row)
        if (D.FieldsGrid->Cells(TMySQLDesignTableFrame::FieldNameCol, row) == Name)
            return row;
    return -1;
}

inline TMySQLFieldData *FieldDataOf(const TMySQLDesignTableFrame &D, int Row)
{
    return dynamic_cast<TMySQLFieldData *>(
        D.FieldsGrid->GetCellData(TMySQLDesignTableFrame::FieldNameCol, Row));
}

// Makes a Fields row current, as a click on one of its cells does.
inline void SelectField(TMySQLDesignTableFrame &D, int Row, int Col = 1)
{
    D.FieldsGrid->MoveTo(Col, Row);
}

// Types a text into a cell, as its in-cell editor does.
inline void TypeInto(TMStringGrid *Grid, int Col, int Row, const QString &Text)
{
    Grid->MoveTo(Col, Row);
    Grid->EditorTextChanged(Col, Row, Text);
}

// The row of a grid whose first column holds Name; -1 when none.
inline int RowNamed(const TMStringGrid *Grid, const QString &Name)
{
    for (int row = Grid->FixedRows(); row < Grid->RowCount(); ++row)
        if (Grid->Cells(1, row) == Name)
            return row;
    return -1;
}
