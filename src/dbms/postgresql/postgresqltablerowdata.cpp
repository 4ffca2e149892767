/*
 * Each override passes *this as its own concrete class to CloneGridRow and returns that class, so
 * cloning through a TGridCellData pointer yields a row of the real derived type.
 */
#include "dbms/postgresql/postgresqltablerowdata.h"

#include "shell/designer/designgridparts.h"

TPostgreSQLFieldData *TPostgreSQLFieldData::Clone() const
{
    return CloneGridRow(*this);
}

TPostgreSQLIndexData *TPostgreSQLIndexData::Clone() const
{
    return CloneGridRow(*this);
}

TPostgreSQLForeignKeyData *TPostgreSQLForeignKeyData::Clone() const
{
    return CloneGridRow(*this);
}

TPostgreSQLCheckData *TPostgreSQLCheckData::Clone() const
{
    return CloneGridRow(*this);
}

TPostgreSQLUniqueData *TPostgreSQLUniqueData::Clone() const
{
    return CloneGridRow(*this);
}

TPostgreSQLRuleData *TPostgreSQLRuleData::Clone() const
{
    return CloneGridRow(*this);
}
