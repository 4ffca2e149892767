#pragma once

#include <QStringList>

#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

// Base of the data objects a string grid keeps per cell: a designer keeps the loaded values of
// a row beside the texts the user edits.
class TMStringCellData
{
public:
    virtual ~TMStringCellData() = default;
    // A new, independent object of the receiver's own class with equal fields; the caller owns it.
    virtual TMStringCellData *Clone() const = 0;

protected:
    TMStringCellData() = default;
    TMStringCellData(const TMStringCellData &) = default;
    TMStringCellData &operator=(const TMStringCellData &) = default;
};

// The class of a data object, as the row clipboard matches it: exactly, never a sub- or
// superclass.
using TMStringCellDataClass = std::type_index;
template <typename T> TMStringCellDataClass CellDataClass()
{
    return std::type_index(typeid(T));
}
inline TMStringCellDataClass CellDataClassOf(const TMStringCellData &Data)
{
    return std::type_index(typeid(Data));
}

// What the grid keeps for one cell: its text and data at the last snapshot and its current data
// object. The cell owns all of it; it goes with its cell.
class TCellObject
{
public:
    QString SnapshotText;
    std::unique_ptr<TMStringCellData> SnapshotData;
    std::unique_ptr<TMStringCellData> Data;

    // Keeps a clone of AData (none for none), releasing the previous copy.
    void SetSnapshotData(const TMStringCellData *AData);
};

struct TMStringGridRowBuffer {
    // One text per non-fixed column, first non-fixed column first.
    QStringList Texts;
    // One entry per text: a copy of that cell's data object, or none.
    std::vector<std::unique_ptr<TMStringCellData>> Datas;
};
using TMStringGridRowBuffers = std::vector<TMStringGridRowBuffer>;

// The row clipboard shared by every string grid of the program.
class TGridClipboardBuffer
{
public:
    std::optional<TMStringCellDataClass> DataClass;
    TMStringGridRowBuffers Rows;

    int GetCount() const { return static_cast<int>(Rows.size()); }
    // A negative count does nothing; growing adds empty rows.
    void SetCount(int N);
    void Clear();
    bool HasRowsOf(TMStringCellDataClass AClass) const;
};

// The single row clipboard: made by CreateGridClipboard when the program starts, before any
// grid exists, and released by FreeGridClipboard when it ends.
extern TGridClipboardBuffer *GridClipboard;
void CreateGridClipboard();
void FreeGridClipboard();
