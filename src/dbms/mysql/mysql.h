#pragma once

#include "core/basequery.h"

// The dialect of MySQL connections (server kind 1); the operations its server supports
// override those of TBaseQuery.
class TMySQL : public TBaseQuery
{
public:
    explicit TMySQL(TMConnection *Connection);
};
