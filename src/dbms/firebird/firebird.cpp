/*
 * Constructs the Firebird dialect by passing its connection to TBaseQuery.
 */
#include "dbms/firebird/firebird.h"

TFirebird::TFirebird(TMConnection *Connection) : TBaseQuery(Connection) {}
