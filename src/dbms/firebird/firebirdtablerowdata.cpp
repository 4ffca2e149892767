#include "dbms/firebird/firebirdtablerowdata.h"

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

TFirebirdFieldData *TFirebirdFieldData::Clone() const
{
    return CloneRow(*this);
}

TFirebirdIndexData *TFirebirdIndexData::Clone() const
{
    return CloneRow(*this);
}

TFirebirdForeignKeyData *TFirebirdForeignKeyData::Clone() const
{
    return CloneRow(*this);
}

TFirebirdUniqueData *TFirebirdUniqueData::Clone() const
{
    return CloneRow(*this);
}

TFirebirdCheckData *TFirebirdCheckData::Clone() const
{
    return CloneRow(*this);
}
