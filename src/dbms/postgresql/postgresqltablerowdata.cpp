#include "dbms/postgresql/postgresqltablerowdata.h"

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

TPostgreSQLFieldData *TPostgreSQLFieldData::Clone() const
{
    return CloneRow(*this);
}

TPostgreSQLIndexData *TPostgreSQLIndexData::Clone() const
{
    return CloneRow(*this);
}

TPostgreSQLForeignKeyData *TPostgreSQLForeignKeyData::Clone() const
{
    return CloneRow(*this);
}

TPostgreSQLCheckData *TPostgreSQLCheckData::Clone() const
{
    return CloneRow(*this);
}

TPostgreSQLUniqueData *TPostgreSQLUniqueData::Clone() const
{
    return CloneRow(*this);
}

TPostgreSQLRuleData *TPostgreSQLRuleData::Clone() const
{
    return CloneRow(*this);
}
