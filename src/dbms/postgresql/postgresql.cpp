#include "dbms/postgresql/postgresql.h"

TPostgreSQL::TPostgreSQL(TMConnection *Connection) : TBaseQuery(Connection) {}
