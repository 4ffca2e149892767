#pragma once

// For PostgreSQL pages opened through the main window on the live server: a schema of the
// test's own and the walk down the object tree to a node.

#include "../shell/treetexts.h"
#include "../support/liveconnection.h"
#include "core/sqltext.h"
#include "shell/mainfrm.h"

#include <QStringList>

// A schema made on Conn and dropped with everything in it at the end, also under the names in
// Renamed (a test that renames it adds the new name).
class PgScratchSchema
{
public:
    PgScratchSchema(TMConnection &Conn, const QString &Prefix)
        : Conn(Conn), Name(TestSupport::uniqueName(Prefix))
    {
        Conn.ExecuteSQL(QStringLiteral("CREATE SCHEMA ") + Q(Name));
    }
    ~PgScratchSchema()
    {
        for (const QString &name : QStringList{Name} + Renamed)
            TestSupport::execQuietly(
                Conn, QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Q(name)));
    }
    PgScratchSchema(const PgScratchSchema &) = delete;
    PgScratchSchema &operator=(const PgScratchSchema &) = delete;

    static QString Q(const QString &Name) { return QuoteName(Name, DatabaseKind::PostgreSQL); }

    TMConnection &Conn;
    const QString Name;
    QStringList Renamed;
};

// Walks from Node through the children with these texts, expanding each; the last node, or
// nil when one is missing or does not expand.
inline QTreeWidgetItem *ExpandPath(TMainForm &Form, QTreeWidgetItem *Node, const QStringList &Texts)
{
    for (const QString &text : Texts) {
        Node = child(Node, text);
        if (!Node || !Form.ExpandNode(Node, false))
            return nullptr;
    }
    return Node;
}
