#pragma once

#include "core/basequery.h"

// The dialect of SQLite connections (server kind 7); the operations its server supports
// override those of TBaseQuery.
class TSQLite : public TBaseQuery
{
public:
    explicit TSQLite(TMConnection *Connection);
};
