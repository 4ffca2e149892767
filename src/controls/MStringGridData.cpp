/*
 * Keeps a private copy of a cell's data for its snapshot, and manages the one row clipboard, whose
 * pointer is null before creation and after release.
 */
#include "controls/MStringGridData.h"

TGridClipboardBuffer *GridClipboard = nullptr;

void CreateGridClipboard()
{
    if (!GridClipboard)
        GridClipboard = new TGridClipboardBuffer;
}

void FreeGridClipboard()
{
    delete GridClipboard;
    GridClipboard = nullptr;
}

void TCellObject::SetSnapshotData(const TMStringCellData *AData)
{
    SnapshotData.reset();
    if (AData)
        SnapshotData.reset(AData->Clone());
}

void TGridClipboardBuffer::SetCount(int N)
{
    if (N < 0)
        return;
    Rows.resize(static_cast<size_t>(N));
}

void TGridClipboardBuffer::Clear()
{
    DataClass.reset();
    SetCount(0);
}

bool TGridClipboardBuffer::HasRowsOf(TMStringCellDataClass AClass) const
{
    // Rows without a recorded class, or a class without rows, do not match.
    return DataClass && *DataClass == AClass && GetCount() > 0;
}
