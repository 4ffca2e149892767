#pragma once

#include "core/basequery.h"

// The dialect of PostgreSQL connections (server kind 2); the operations its server supports
// override those of TBaseQuery.
class TPostgreSQL : public TBaseQuery
{
public:
    explicit TPostgreSQL(TMConnection *Connection);
};
