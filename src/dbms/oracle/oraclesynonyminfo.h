#pragma once

// One Oracle synonym as its designer edits it: private or public, for a local object or one
// reached through a database link. Saving writes one CREATE OR REPLACE statement.

#include <QString>
#include <QStringList>

class TMConnection;

struct TOracleSynonymInfo {
    // "PUBLIC" or empty: a public synonym.
    QString Owner;
    QString SynonymName;
    // Empty for a local target.
    QString DBLink;
    QString TableOwner;
    // The target's catalogue object type; empty when the target is not visible here.
    QString ObjectType;
    // Empty: no target, nothing to write.
    QString TableName;
};

void ClearOracleSynonymInfo(TOracleSynonymInfo &Info);

// The catalogue query of one synonym (an empty Schema means PUBLIC). The target's type is
// joined when the target is local and visible; the synonym loads without it otherwise.
QString OracleSynonymSQL(const QString &Schema, const QString &Name);

// True when the query ran; false without a connection or after an error (shown). A synonym
// that is not there leaves Info cleared.
bool LoadOracleSynonymInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                           TOracleSynonymInfo &Info);

// The views of the synonym designer's lists, read through Link when it is not empty (quoted).
QString OracleSynonymLinksSQL(const QString &Schema, const QString &Link);
QString OracleSynonymSchemasSQL(const QString &Link);
QString OracleSynonymObjectsSQL(const QString &Link, const QString &Owner, const QString &Type);

// CREATE OR REPLACE [PUBLIC] SYNONYM when the target (link, schema or name) differs; none for
// a record without a target.
QStringList GenerateOracleSynonymSQL(const TOracleSynonymInfo &New, const TOracleSynonymInfo &Old);
QStringList GenerateOracleSynonymCreateSQL(const TOracleSynonymInfo &Info);
