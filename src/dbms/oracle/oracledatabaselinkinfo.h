#pragma once

// One Oracle database link as its designer edits it: loading it from the catalogue, completing
// a typed name with the local domain, and the statements that create it, or drop it and create
// it anew (a link's connect string cannot be altered). The passwords are what the user typed:
// the server never gives them back.

#include <QString>
#include <QStringList>

class TMConnection;

struct TOracleDatabaseLinkInfo {
    // "PUBLIC" or empty: a public link.
    QString Owner;
    QString Name;
    // Empty writes no USING clause.
    QString ConnectString;
    bool CurrentUser = false;
    bool Shared = false;
    QString UserName;
    QString Password;
    QString AuthUserName;
    QString AuthPassword;
    // False when the server would not give the link's definition, so whether it is shared and
    // its authentication user are not known.
    bool SharedKnown = true;
};

void ClearOracleDatabaseLinkInfo(TOracleDatabaseLinkInfo &Info);

// The catalogue query of one link (an empty Schema means PUBLIC), and the one that reads its
// definition for the shared flag and the authentication user.
QString OracleDatabaseLinkSQL(const QString &Schema, const QString &Name);
QString OracleDatabaseLinkDefinitionSQL(const QString &Schema, const QString &Name);
// Reads the shared flag and the authentication user from a link's definition.
void ReadOracleDatabaseLinkDefinition(const QString &Definition, TOracleDatabaseLinkInfo &Info);

// True when the query ran; false without a connection or after an error (shown). A link that
// is not there leaves Info cleared. The passwords stay empty.
bool LoadOracleDatabaseLinkInfo(TMConnection *Connection, const QString &Schema,
                                const QString &Name, TOracleDatabaseLinkInfo &Info);

// Name with "." and Domain appended unless it already has two or more dotted parts (a part is
// a run without "." and '"', where a backslash takes the next character, or a double-quoted
// text with backslash-escaped quotes). An empty Domain leaves the name as it is.
QString CompleteOracleDatabaseLinkName(const QString &Name, const QString &Domain);
// The domain of a global name: what follows its first ".", or the whole name without one.
QString OracleGlobalNameDomain(const QString &GlobalName);

// The drop (for an existing Old) and the create, or none when nothing that matters differs.
// Masked writes each password as the placeholder (for the preview). Re-creating an existing
// link throws when a password it needs was not typed again, or when whether it is shared is
// not known.
QStringList GenerateOracleDatabaseLinkSQL(const TOracleDatabaseLinkInfo &New,
                                          const TOracleDatabaseLinkInfo &Old, bool Masked = false);
QStringList GenerateOracleDatabaseLinkCreateSQL(const TOracleDatabaseLinkInfo &Info,
                                                bool Masked = false);
