#include "dbms/sybase/sybase.h"

TSybase::TSybase(TMConnection *Connection) : TBaseQuery(Connection) {}
