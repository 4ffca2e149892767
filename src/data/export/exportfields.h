#pragma once

// The field map of one exported object: which dataset fields are written and under which names.

#include "controls/MStringGridData.h"

#include <QString>
#include <QVector>
#include <memory>
#include <vector>

class TExportFields;

class TMExportFieldItem
{
public:
    QString SourceField;
    // Empty: written under the source name.
    QString TargetField;
    bool Selected = false;
    bool Exported() const { return Selected && !SourceField.isEmpty(); }
    // Unselecting also forgets the target name.
    void SetSelected(bool Value);
};

// Kept as the cell data of an object's name cell, so the grid owns it.
class TMExportFields : public TMStringCellData
{
public:
    // None outside the range.
    TMExportFieldItem *Items(int Index) const;
    int Count() const { return int(m_items.size()); }
    int ExportedCount() const;
    void Clear() { m_items.clear(); }
    TMExportFieldItem *Add(const QString &SourceField, bool Selected);
    void SelectAll(bool Value);
    // Replaces the exporter's field list with the exported items, in order.
    void ApplyTo(TExportFields &Fields) const;
    TMStringCellData *Clone() const override;

private:
    std::vector<std::unique_ptr<TMExportFieldItem>> m_items;
};

// One map per exported object (not owned); a null entry exports every field.
using TMExportFieldsArray = QVector<TMExportFields *>;
