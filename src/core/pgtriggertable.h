#pragma once

// Finding the table of a PostgreSQL trigger from the name the tree gives it.

#include "core/sharedtypes.h"

#include <QString>

class TMConnection;

// The table of the PostgreSQL trigger Names (schema, trigger as the tree names it: a name that
// other tables' triggers share is "name (table)"); raises when no table or several tables of
// the schema have such a trigger. Trigger, when given, takes the trigger's own name.
QString PostgreSQLTriggerTable(TMConnection *Connection, const TStrArray &Names, QString *Trigger);
