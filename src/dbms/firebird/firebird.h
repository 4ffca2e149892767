#pragma once

#include "core/basequery.h"

// The dialect of Firebird connections (server kind 5); the operations its server supports
// override those of TBaseQuery.
class TFirebird : public TBaseQuery
{
public:
    explicit TFirebird(TMConnection *Connection);
};
