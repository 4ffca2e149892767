/*
 * Builds an in-memory table whose first field holds an item type and whose other fields follow a
 * column layout, then fills it row by row. The structure has to exist before any row: the field
 * definitions are added, then CreateTable and Open make the table usable. Definitions come from
 * parallel arrays or from a query's field definitions, looked up by the names in the layout.
 * MakeColumnsFromFields and AppendValues do the work and let errors through, while
 * SetColumnsFromFields and AppendRow wrap them and show the error instead.
 */
#include "shell/nodedataset.h"

#include "core/helpers.h"
#include "platform/exception.h"

#include <exception>

namespace
{
const QString ItemTypeFieldName = QStringLiteral("TItemType");

// A type that is not listed here is stored as text by NodeFieldDef, so adding a case changes how
// such columns are kept.
bool KeepsListingType(TFieldType Type)
{
    switch (Type) {
    case ftString:
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftBoolean:
    case ftFloat:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftFixedChar:
        return true;
    default:
        return false;
    }
}
} // namespace

void TNodeDataset::AddItemTypeField()
{
    FieldDefs().Add(ItemTypeFieldName, ftInteger);
}

bool TNodeDataset::SetColumns(const TStrArray &Names, const QVector<TFieldType> &DataTypes,
                              const TIntArray &Sizes, const TIntArray &Kinds,
                              const QVector<bool> &Flags)
{
    try {
        Clear(true);
        const qsizetype count = Names.size();
        // Entry i of every array describes column i, so a single differing length rejects the
        // whole set before anything is indexed.
        if (count == 0 || DataTypes.size() != count || Sizes.size() != count ||
            Kinds.size() != count || Flags.size() != count)
            return false;
        // Must come before the loop: it takes field 0, so column i lands in field i + 1, the
        // offset AppendValues writes with.
        AddItemTypeField();
        ClearColumnDefs(ColumnDefs);
        for (qsizetype i = 0; i < count; ++i) {
            AddColumnDef(ColumnDefs, Names[i], QString(), Kinds[i], Flags[i]);
            FieldDefs().Add(Names[i], DataTypes[i], Sizes[i]);
        }
        CreateTable();
        Open();
        return true;
    } catch (const std::exception &E) {
        ShowError(E);
    }
    return false;
}

TFieldDef TNodeDataset::NodeFieldDef(const QString &Name, const TFieldDef &QueryField)
{
    if (KeepsListingType(QueryField.DataType))
        return TFieldDef(Name, QueryField.DataType, QueryField.Size);
    // A field of another type with size 0 becomes text of 256 characters, while one with size 40
    // keeps 40.
    return TFieldDef(Name, ftString, QueryField.Size < 1 ? 256 : QueryField.Size);
}

bool TNodeDataset::SetColumnsFromQuery(const TDataSet *Query, const TMColumnDefs &Layout)
{
    if (!Query) {
        try {
            Close();
            FieldDefs().Clear();
        } catch (const std::exception &E) {
            ShowError(E);
        }
        return false;
    }
    return SetColumnsFromFields(Query->FieldDefs(), Layout);
}

bool TNodeDataset::SetColumnsFromFields(const TFieldDefs &Fields, const TMColumnDefs &Layout)
{
    try {
        MakeColumnsFromFields(Fields, Layout);
        return true;
    } catch (const std::exception &E) {
        ShowError(E);
    }
    return false;
}

void TNodeDataset::MakeColumnsFromFields(const TFieldDefs &Fields, const TMColumnDefs &Layout)
{
    Close();
    FieldDefs().Clear();
    ColumnDefs = Layout;
    AddItemTypeField();
    for (const TMColumnDef &def : Layout) {
        const TFieldDef &queryField = Fields.Find(def.FieldName);
        // The caption becomes the field's name in this table, so later lookups by name must use
        // it; the listing's own name serves only when the caption is empty.
        const QString name = def.Caption.isEmpty() ? def.FieldName : def.Caption;
        FieldDefs().Add(NodeFieldDef(name, queryField));
    }
    CreateTable();
    Open();
}

void TNodeDataset::AppendRow(TItemType ItemType, const TVariantArray &Values)
{
    try {
        AppendValues(ItemType, Values);
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TNodeDataset::AppendValues(TItemType ItemType, const TVariantArray &Values)
{
    if (Values.isEmpty())
        return;
    Append();
    try {
        // The extra 1 is the item type field. With 4 fields, 3 values fit and 4 values raise the
        // error; a shorter row is accepted and its last fields are not set.
        if (Values.size() + 1 > FieldCount())
            throw EDatabaseError(QStringLiteral("The row has %1 values for %2 columns")
                                     .arg(Values.size())
                                     .arg(FieldCount() - 1));
        Fields()[0]->SetAsInteger(ItemType);
        for (qsizetype i = 0; i < Values.size(); ++i)
            Fields()[int(i) + 1]->SetAsVariant(Values[i]);
    } catch (...) {
        // A half-filled row would be posted by the next browse.
        Cancel();
        throw;
    }
}

TVariantArray GetRowValues(const TDataSet *Query, const TStrArray &FieldNames)
{
    TVariantArray result;
    if (!Query)
        return result;
    result.reserve(FieldNames.size());
    for (const QString &name : FieldNames)
        result.append(Query->FieldByName(name)->AsVariant());
    return result;
}
