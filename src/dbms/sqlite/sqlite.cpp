/*
 * Constructs the SQLite dialect object, handing the given connection straight to TBaseQuery.
 */
#include "dbms/sqlite/sqlite.h"

TSQLite::TSQLite(TMConnection *Connection) : TBaseQuery(Connection) {}
