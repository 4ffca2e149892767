#pragma once

// The fixed folders a node gets when it is opened, per server kind (and MySQL version).

#include "core/sharedtypes.h"

#include <QVector>

using TItemTypeList = QVector<TItemType>;

// Children of a connection node; empty for Firebird and SQLite, whose connection nodes hold
// schema-level folders or listed databases instead.
TItemTypeList ConnectionFolders(TDatabaseKind Kind);
// Children of a PostgreSQL database node; the other kinds list schemas or get schema-level
// folders.
TItemTypeList DatabaseFolders(TDatabaseKind Kind);
// Folders of a schema node, a MySQL or SQLite database node and a Firebird connection node.
// Public is the Oracle "PUBLIC" schema; Current the connection's own Oracle schema.
TItemTypeList SchemaFolders(TDatabaseKind Kind, int ServerVersionNumber, bool Public, bool Current);
TItemTypeList SecurityFolders(TDatabaseKind Kind);
