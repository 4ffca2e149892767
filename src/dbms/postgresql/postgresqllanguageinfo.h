#pragma once

// One PostgreSQL procedural language as its designer edits it (handler, validator, trust,
// comment, privileges): loading it from the catalogue and the statements that create it or
// turn one definition into another. A changed handler, validator or trust drops and creates
// the language.

#include "core/privilegeinfo.h"

#include <QString>
#include <QStringList>

class TMConnection;

struct TPostgreSQLLanguageInfo {
    // Empty for a language that does not exist yet.
    QString LanguageName;
    QString HandlerSchema;
    // The function's own name; empty when the language has none.
    QString HandlerName;
    QString ValidatorSchema;
    QString ValidatorName;
    bool IsTrusted = false;
    QString Comment;
    TUsersPrivilegesInfo Privileges;
};

void ClearPostgreSQLLanguageInfo(TPostgreSQLLanguageInfo &Info);

QString PostgreSQLLanguageSQL(bool CaseSensitive, const QString &Name);
// The call handlers and the validators of Schema.
QString PostgreSQLLanguageHandlersSQL(const QString &Schema);
QString PostgreSQLLanguageValidatorsSQL(const QString &Schema);

// True when the query ran; false without a connection or when it failed (the error has been
// reported). A language that is not there leaves Info cleared.
bool LoadPostgreSQLLanguageInfo(TMConnection *Connection, const QString &Name,
                                TPostgreSQLLanguageInfo &Info);

// The statements that turn Old into New; none when nothing differs. A re-created language gets
// every privilege of New, since it starts without grants.
QStringList GeneratePostgreSQLLanguageSQL(const TPostgreSQLLanguageInfo &New,
                                          const TPostgreSQLLanguageInfo &Old);
QStringList GeneratePostgreSQLLanguageCreateSQL(const TPostgreSQLLanguageInfo &Info);
