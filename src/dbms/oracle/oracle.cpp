#include "dbms/oracle/oracle.h"

TOracle::TOracle(TMConnection *Connection) : TBaseQuery(Connection) {}
