/*
 * Gives each grid row data class of the Oracle table designer its covariant Clone, handing the
 * concrete object to CloneGridRow so that the derived fields travel along.
 */
#include "dbms/oracle/oracletablerowdata.h"

#include "shell/designer/designgridparts.h"

TOracleFieldData *TOracleFieldData::Clone() const
{
    return CloneGridRow(*this);
}

TOracleIndexData *TOracleIndexData::Clone() const
{
    return CloneGridRow(*this);
}

TOracleForeignKeyData *TOracleForeignKeyData::Clone() const
{
    return CloneGridRow(*this);
}

TOracleUniqueData *TOracleUniqueData::Clone() const
{
    return CloneGridRow(*this);
}

TOracleCheckData *TOracleCheckData::Clone() const
{
    return CloneGridRow(*this);
}
