#include "data/export/exportfields.h"

#include "data/export/dataexporter.h"

void TMExportFieldItem::SetSelected(bool Value)
{
    Selected = Value;
    if (!Value)
        TargetField.clear();
}

TMExportFieldItem *TMExportFields::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return m_items[size_t(Index)].get();
}

int TMExportFields::ExportedCount() const
{
    int n = 0;
    for (const auto &item : m_items)
        if (item->Exported())
            ++n;
    return n;
}

TMExportFieldItem *TMExportFields::Add(const QString &SourceField, bool Selected)
{
    auto item = std::make_unique<TMExportFieldItem>();
    item->SourceField = SourceField;
    item->Selected = Selected;
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

void TMExportFields::SelectAll(bool Value)
{
    for (const auto &item : m_items)
        item->SetSelected(Value);
}

void TMExportFields::ApplyTo(TExportFields &Fields) const
{
    Fields.Clear();
    for (const auto &item : m_items)
        if (item->Exported())
            Fields.Add(item->SourceField, item->TargetField);
}

TMStringCellData *TMExportFields::Clone() const
{
    auto *copy = new TMExportFields;
    for (const auto &item : m_items)
        copy->m_items.push_back(std::make_unique<TMExportFieldItem>(*item));
    return copy;
}
