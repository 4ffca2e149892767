/*
 * Each row type is copied through its copy constructor into a new heap object, which the caller
 * receives.
 */
#include "dbms/mysql/mysqltablerowdata.h"

TMySQLFieldData *TMySQLFieldData::Clone() const
{
    return new TMySQLFieldData(*this);
}

TMySQLIndexData *TMySQLIndexData::Clone() const
{
    return new TMySQLIndexData(*this);
}

TMySQLForeignKeyData *TMySQLForeignKeyData::Clone() const
{
    return new TMySQLForeignKeyData(*this);
}
