#pragma once

// An in-memory dataset whose fields are defined at run time: FieldDefs().Add(...), then
// CreateTable() and Open(). Its records stay while it is closed; Clear() removes them.

#include "platform/dataset/dataset.h"

class TMemDataset : public TDataSet
{
public:
    TMemDataset() = default;
    ~TMemDataset() override;

    // Starts an empty table over the current field definitions (closing the dataset first).
    void CreateTable();
    // Closes the dataset and removes every record, and the field definitions when asked.
    void Clear(bool clearDefs = true);

protected:
    void InternalOpen() override;
    void InternalClose() override;

private:
    TRecordStore m_records;
};
