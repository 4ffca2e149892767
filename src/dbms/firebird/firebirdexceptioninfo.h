#pragma once

// One Firebird exception as its designer edits it (message text, comment): loading it from the
// catalogue and the statements that create it or turn one definition into another. The copy
// and rename of exceptions use the load and the create script too.

#include <QString>
#include <QStringList>

class TMConnection;

struct TFirebirdExceptionInfo {
    // Empty for an exception that does not exist yet.
    QString Name;
    // Empty on the new side: nothing is generated.
    QString Message;
    QString Comment;
};

void ClearFirebirdExceptionInfo(TFirebirdExceptionInfo &Info);

QString FirebirdExceptionSQL(const QString &Name);

// True when the query ran, also when no exception has that name (Info stays cleared); false
// without a connection or when it failed (the error has been shown).
bool LoadFirebirdExceptionInfo(TMConnection *Connection, const QString &Name,
                               TFirebirdExceptionInfo &Info);

// The statements that turn Old into New; none when nothing differs or New has no message. An
// Old without a name creates New.
QStringList GenerateFirebirdExceptionSQL(const TFirebirdExceptionInfo &New,
                                         const TFirebirdExceptionInfo &Old);
QStringList GenerateFirebirdExceptionCreateSQL(const TFirebirdExceptionInfo &Info);
