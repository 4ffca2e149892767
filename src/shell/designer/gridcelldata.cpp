/*
 * Copies a grid row's base fields into another object, which Clone makes new for its caller to
 * own.
 */
#include "shell/designer/gridcelldata.h"

TGridCellData *TGridCellData::Clone() const
{
    auto *copy = new TGridCellData;
    copy->Assign(this);
    return copy;
}

void TGridCellData::Assign(const TGridCellData *Source)
{
    if (!Source)
        return;
    Name = Source->Name;
    Value1 = Source->Value1;
    Value2 = Source->Value2;
    OriginalIndex = Source->OriginalIndex;
}
