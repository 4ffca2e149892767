#pragma once

// The row data of the MySQL table designer's grids: what a field, index or foreign-key row
// holds beside its cell texts. Name is the part's name as loaded (empty for an added or
// pasted row), OriginalIndex its loaded place (-1 when not loaded).

#include "core/privilegeinfo.h"
#include "core/sharedtypes.h"
#include "shell/designer/gridcelldata.h"

#include <QHash>

class TMySQLFieldData : public TGridCellData
{
public:
    using TGridCellData::TGridCellData;

    // The Default box's text as typed ("NULL", "EMPTY STRING" or the default).
    QString Default;
    QString Comment;
    bool AutoIncrement = false;
    bool InPrimaryKey = false;
    int PrimaryKeyPosition = -1;
    // The column's prefix length and order in the primary key as loaded, kept while the
    // column is in the key or comes back into it.
    QString PrimaryKeySuffix;
    bool Unsigned = false;
    bool ZeroFill = false;
    QString CharacterSet;
    QString Collation;
    TUsersPrivilegesInfo Privileges;
    // The default as loaded: while the Default box still shows it, it is saved as it was (an
    // expression stays one, a text "NULL" stays a text).
    TDefaultValue LoadedDefault;
    bool LoadedDefaultIsExpression = false;
    // Kept as loaded: the grid has no place for them, and a CHANGE or MODIFY that left them
    // out would drop them.
    QString OnUpdate;
    QString Generated;
    QString GeneratedKind;

    TMySQLFieldData *Clone() const override;
};

class TMySQLIndexData : public TGridCellData
{
public:
    using TGridCellData::TGridCellData;
    TStrArray Columns;
    // Column name -> prefix length and order as loaded, kept while the index holds the column.
    QHash<QString, QString> Suffixes;
    TMySQLIndexData *Clone() const override;
};

class TMySQLForeignKeyData : public TGridCellData
{
public:
    using TGridCellData::TGridCellData;
    TStrArray Columns;
    TStrArray ReferencedColumns;
    TMySQLForeignKeyData *Clone() const override;
};
