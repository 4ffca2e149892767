#pragma once

// An Oracle Java source, class or resource as its designer edits it, and the CREATE OR REPLACE
// JAVA statement that makes it from a server file (BFILE), from an uploaded local file (a BLOB
// in a work table) or from typed source.

#include "core/sharedtypes.h"

#include <QString>
#include <QStringList>

class TMConnection;

struct TOracleJavaInfo {
    QString Owner;
    QString Name;
    // ItemType::JavaSource, JavaClass or JavaResource.
    TItemType ObjectType = 0;
    // 0 BFILE, 1 local file through the work table, 2 typed source, 3 none.
    int Using = 3;
    QString FileName;
    QString Directory;
    QString ServerFile;
    QString Source;
    // Empty, "CURRENT_USER" or "DEFINER".
    QString InvokerRights;
    // Without its outer parentheses.
    QString Resolver;
    bool Compile = false;
    bool NoForce = false;
    // The upload's work table in Owner (Using 1): a name made for one save.
    QString WorkTable;
};

void ClearOracleJavaInfo(TOracleJavaInfo &Info);

// The catalogue queries of a Java source: its resolver, then its lines.
QString OracleJavaResolverSQL(const QString &Schema, const QString &Name);
QString OracleJavaSourceSQL(const QString &Schema, const QString &Name);

// Reads the resolver and the source text of a Java source; true when the queries ran.
bool LoadOracleJavaInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                        TOracleJavaInfo &Info);

// A work table name of its own for one upload, so that no table of the user is ever touched.
QString NewOracleJavaWorkTable();

// The lines of one CREATE OR REPLACE JAVA statement (no terminator; run with "!!"), or none
// without a definition. A set resolver and invoker rights are always written: CREATE OR
// REPLACE would otherwise take them away.
QStringList GenerateOracleJavaSQL(const TOracleJavaInfo &New, const TOracleJavaInfo &Old);
QStringList GenerateOracleJavaCreateSQL(const TOracleJavaInfo &Info);

// The statements of an upload into the work table (the INSERT binds the file as ":LOB") and
// of its drop.
QString OracleJavaWorkTableCreateSQL(const QString &Owner, const QString &WorkTable);
QString OracleJavaWorkTableInsertSQL(const QString &Owner, const QString &WorkTable);
QString OracleJavaWorkTableDropSQL(const QString &Owner, const QString &WorkTable);
