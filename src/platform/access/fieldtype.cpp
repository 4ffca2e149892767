/*
 * Maps a field type to its display name and sorts types into overlapping groups by plain
 * comparison, with no shared state. The three memo types count as both blob and text, and ftBlob
 * as both blob and binary.
 */
#include "platform/access/fieldtype.h"

const char *FieldTypeName(TFieldType type)
{
    // Indexed by the enum's value, so the order must match TFieldType entry for entry: ftMemo is 5
    // and gives "Memo".
    static const char *const names[] = {
        "Unknown", "String", "WideString", "FixedChar", "FixedWideChar", "Memo", "FmtMemo",
        "WideMemo", "Smallint", "Integer", "Word", "Largeint", "AutoInc", "Float", "Currency",
        "BCD", "FMTBcd", "Boolean", "Date", "Time", "DateTime", "TimeStamp", "Bytes", "VarBytes",
        "Blob", "Guid"};
    const int i = int(type);
    return i >= 0 && i < int(sizeof(names) / sizeof(names[0])) ? names[i] : "Unknown";
}

bool IsBlobFieldType(TFieldType type)
{
    return type == ftMemo || type == ftFmtMemo || type == ftWideMemo || type == ftBlob;
}

bool IsTextFieldType(TFieldType type)
{
    return type == ftString || type == ftWideString || type == ftFixedChar ||
           type == ftFixedWideChar || type == ftMemo || type == ftFmtMemo || type == ftWideMemo ||
           type == ftGuid;
}

bool IsBinaryFieldType(TFieldType type)
{
    return type == ftBytes || type == ftVarBytes || type == ftBlob;
}

// ftFloat is left out because binary floating point cannot hold every decimal exactly.
bool IsExactNumberFieldType(TFieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return true;
    default:
        return false;
    }
}
