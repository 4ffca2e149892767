#pragma once

// One row of the import mapping: a target column and the source field that fills it. It is the
// data object of the first cell of its row in the import frame's mapping grid.

#include "controls/MStringGridData.h"
#include "platform/access/fieldtype.h"

#include <QList>
#include <QString>

class TImportFieldDef : public TMStringCellData
{
public:
    TImportFieldDef() = default;
    TMStringCellData *Clone() const override { return new TImportFieldDef(*this); }

    int SourceIndex = -1;
    QString SourceName;
    // The column's ordinal position in the catalogue.
    int Position = -1;
    QString TargetName;
    TFieldType DataType = ftUnknown;
    // The target column refuses NULL: an empty source value is converted like any other text.
    bool NotNull = false;
    // The length of a string column.
    int Size = 0;
};

// The mapping in use: refers to the grid's objects without owning them.
using TImportFieldDefs = QList<TImportFieldDef *>;
