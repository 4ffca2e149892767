#pragma once

// One XML schema registered in an Oracle schema as its designer edits it: loading it from the
// catalogue and the PL/SQL blocks that register it, or delete it and register it again.

#include <QString>
#include <QStringList>

class TMConnection;

struct TOracleXMLSchemaInfo {
    QString Owner;
    // The schema URL, the object's name; empty for a schema not registered yet.
    QString SchemaURL;
    QString SchemaDoc;
    bool Local = true;
    bool Force = false;
    bool GenTypes = true;
    bool GenBean = false;
    bool GenTables = true;
    // Empty, or one of OracleXMLSchemaHierarchies().
    QString EnableHierarchy;
    bool NoDocID = false;
};

// The hierarchy constants of DBMS_XMLSCHEMA a registration may name.
const QStringList &OracleXMLSchemaHierarchies();

void ClearOracleXMLSchemaInfo(TOracleXMLSchemaInfo &Info);

// The catalogue query of one registration.
QString OracleXMLSchemaSQL(const QString &Schema, const QString &SchemaURL);

// True when the query ran; false without a connection or after an error (shown). A URL that is
// not registered leaves Info cleared. The registration options but the local flag and the
// hierarchy are not in the catalogue: they load as their defaults.
bool LoadOracleXMLSchemaInfo(TMConnection *Connection, const QString &Schema,
                             const QString &SchemaURL, TOracleXMLSchemaInfo &Info);

// The blocks that turn Old into New, to run with the delimiter "!!": none when nothing differs
// or New has no document; for a registered Old the delete (DELETE_CASCADE), then the register.
// The document is written as one text literal per line, so no line of the script is the
// delimiter whatever the document holds. Throws for a hierarchy outside the fixed list.
QStringList GenerateOracleXMLSchemaSQL(const TOracleXMLSchemaInfo &New,
                                       const TOracleXMLSchemaInfo &Old);
QStringList GenerateOracleXMLSchemaCreateSQL(const TOracleXMLSchemaInfo &Info);

// Whether saving New over Old deletes a registered schema first.
bool OracleXMLSchemaDeletesFirst(const TOracleXMLSchemaInfo &New, const TOracleXMLSchemaInfo &Old);
