/*
 * Gives each grid row type of the Firebird table designer a Clone that hands the concrete object
 * to CloneGridRow, so the template works with the derived type.
 */
#include "dbms/firebird/firebirdtablerowdata.h"

#include "shell/designer/designgridparts.h"

TFirebirdFieldData *TFirebirdFieldData::Clone() const
{
    return CloneGridRow(*this);
}

TFirebirdIndexData *TFirebirdIndexData::Clone() const
{
    return CloneGridRow(*this);
}

TFirebirdForeignKeyData *TFirebirdForeignKeyData::Clone() const
{
    return CloneGridRow(*this);
}

TFirebirdUniqueData *TFirebirdUniqueData::Clone() const
{
    return CloneGridRow(*this);
}

TFirebirdCheckData *TFirebirdCheckData::Clone() const
{
    return CloneGridRow(*this);
}
