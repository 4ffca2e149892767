#pragma once

// The row data of the designers' grids: what a row was when the object was loaded, so that a
// statement generator tells a new row from a changed or dropped one. Each designer derives its
// row class and adds the fields of its part.

#include "controls/MStringGridData.h"

#include <QString>

class TGridCellData : public TMStringCellData
{
public:
    // The part's name as loaded; empty for a row the user added.
    QString Name;
    // Two values whose meaning each designer fixes.
    QString Value1;
    QString Value2;
    // Position of the part in the loaded definition; -1 for a row that was not loaded (also
    // one made with a name).
    int OriginalIndex = -1;

    // The three constructors the row classes repeat: Create, CreateNamed and
    // CreateNamedValue.
    TGridCellData() = default;
    explicit TGridCellData(const QString &AName) : Name(AName) {}
    TGridCellData(const QString &AName, const QString &AValue1) : Name(AName), Value1(AValue1) {}

    // Every row class overrides it to make an object of its own class, copy the base fields
    // with Assign and then its own.
    TGridCellData *Clone() const override;
    // Copies the four base fields; nothing for none.
    void Assign(const TGridCellData *Source);

protected:
    TGridCellData(const TGridCellData &) = default;
    TGridCellData &operator=(const TGridCellData &) = default;
};
