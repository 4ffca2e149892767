#pragma once

#include "core/basequery.h"

// The dialect of Sybase connections (server kind 4); the operations its server supports
// override those of TBaseQuery.
class TSybase : public TBaseQuery
{
public:
    explicit TSybase(TMConnection *Connection);
};
