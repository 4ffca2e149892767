#include "platform/dataset/memdataset.h"

TMemDataset::~TMemDataset()
{
    Close();
}

void TMemDataset::CreateTable()
{
    Close();
    m_records = TRecordStore();
    m_records.ordered = true;
}

void TMemDataset::Clear(bool clearDefs)
{
    Close();
    m_records = TRecordStore();
    m_records.ordered = true;
    if (clearDefs)
        FieldDefs().Clear();
}

void TMemDataset::InternalOpen()
{
    m_records.ordered = true;
    RestoreRecords(std::move(m_records));
    m_records = TRecordStore();
}

void TMemDataset::InternalClose()
{
    m_records = TakeRecords();
}
