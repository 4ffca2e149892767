#pragma once

// Field types of the dataset framework, named as the rest of the program names them.
enum TFieldType {
    ftUnknown,
    ftString,      // variable-length text
    ftWideString,  // variable-length text declared as national/wide
    ftFixedChar,   // CHAR(n)
    ftFixedWideChar,
    ftMemo,        // long text (TEXT, CLOB, BLOB SUB_TYPE TEXT)
    ftFmtMemo,     // formatted long text
    ftWideMemo,    // long national text
    ftSmallint,
    ftInteger,
    ftWord,        // unsigned 16-bit
    ftLargeint,
    ftAutoInc,
    ftFloat,
    ftCurrency,
    ftBCD,         // exact numeric with small precision
    ftFMTBcd,      // exact numeric
    ftBoolean,
    ftDate,
    ftTime,
    ftDateTime,
    ftTimeStamp,
    ftBytes,       // fixed-length binary
    ftVarBytes,    // variable-length binary
    ftBlob,        // long binary
    ftGuid
};

const char *FieldTypeName(TFieldType type);
bool IsBlobFieldType(TFieldType type);
bool IsTextFieldType(TFieldType type);
bool IsBinaryFieldType(TFieldType type);
// Integers and exact decimals, whose cells are decimal text.
bool IsExactNumberFieldType(TFieldType type);
