#include "dbms/mysql/mysql.h"

TMySQL::TMySQL(TMConnection *Connection) : TBaseQuery(Connection) {}
