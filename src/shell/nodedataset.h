#pragma once

// The rows the objects list shows for a loaded container node: field 0 is the child's item
// type ("TItemType"), fields 1 ... n follow the column layout; field 1 is the child's name.

#include "core/columndefs.h"
#include "platform/access/fieldtype.h"
#include "platform/dataset/memdataset.h"

#include <QVariant>
#include <QVector>

// One row of values, in column order.
using TVariantArray = QVector<QVariant>;

class TNodeDataset : public TMemDataset
{
public:
    TNodeDataset() = default;

    // The column layout the dataset was built for.
    TMColumnDefs ColumnDefs;

    void AddItemTypeField();
    // Fixed columns; false (nothing defined) when the arrays differ in length or are empty.
    // Errors are shown, not raised.
    bool SetColumns(const TStrArray &Names, const QVector<TFieldType> &DataTypes,
                    const TIntArray &Sizes, const TIntArray &Kinds, const QVector<bool> &Flags);
    // Columns after a listing's result: each layout column takes the type and size of the
    // listing field it names, and is named after its caption. Errors are shown, not raised.
    bool SetColumnsFromQuery(const TDataSet *Query, const TMColumnDefs &Layout);
    // The same from the listing's field definitions (taken from a query read elsewhere).
    bool SetColumnsFromFields(const TFieldDefs &Fields, const TMColumnDefs &Layout);
    // The same, errors raised: shows nothing, so it may run off the main thread.
    void MakeColumnsFromFields(const TFieldDefs &Fields, const TMColumnDefs &Layout);
    // Appends a row, left unposted until the next append or browse. Errors are shown.
    void AppendRow(TItemType ItemType, const TVariantArray &Values);
    // The same, errors raised (the row not appended).
    void AppendValues(TItemType ItemType, const TVariantArray &Values);

    // The node field's type and size for a listing field: simple types are kept, anything
    // else becomes text (of 256 characters when the listing gives no size).
    static TFieldDef NodeFieldDef(const QString &Name, const TFieldDef &QueryField);
};

// The current row's values of the named fields of Query; empty for no query. Raises the
// field-not-found error for a field the query does not have.
TVariantArray GetRowValues(const TDataSet *Query, const TStrArray &FieldNames);
