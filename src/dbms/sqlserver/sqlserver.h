#pragma once

#include "core/basequery.h"

// The dialect of SQL Server connections (server kind 6); the operations its server supports
// override those of TBaseQuery.
class TSQLServer : public TBaseQuery
{
public:
    explicit TSQLServer(TMConnection *Connection);
};
