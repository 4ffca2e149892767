#pragma once

#include "core/basequery.h"

// The dialect of Oracle connections (server kind 3); the operations its server supports
// override those of TBaseQuery.
class TOracle : public TBaseQuery
{
public:
    explicit TOracle(TMConnection *Connection);
};
