#include "dbms/sqlserver/sqlserver.h"

TSQLServer::TSQLServer(TMConnection *Connection) : TBaseQuery(Connection) {}
