#include "dbms/oracle/oracletablerowdata.h"

namespace
{
// A new object of the row's class: the base fields through Assign, the own fields copied.
template <class T> T *CloneRow(const T &Row)
{
    auto *copy = new T(Row);
    copy->Assign(&Row);
    return copy;
}
} // namespace

TOracleFieldData *TOracleFieldData::Clone() const
{
    return CloneRow(*this);
}

TOracleIndexData *TOracleIndexData::Clone() const
{
    return CloneRow(*this);
}

TOracleForeignKeyData *TOracleForeignKeyData::Clone() const
{
    return CloneRow(*this);
}

TOracleUniqueData *TOracleUniqueData::Clone() const
{
    return CloneRow(*this);
}

TOracleCheckData *TOracleCheckData::Clone() const
{
    return CloneRow(*this);
}
