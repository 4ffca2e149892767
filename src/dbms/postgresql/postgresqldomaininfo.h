#pragma once

// One PostgreSQL domain as its designer edits it (underlying type with length and scale,
// default, its checks, NOT NULL, owner, comment): loading it from the catalogue and the
// statements that create it or turn one definition into another.

#include <QString>
#include <QStringList>
#include <QVector>

class TMConnection;

struct TPostgreSQLDomainCheck {
    QString Name;
    // Without its outer parentheses.
    QString Expression;
};

struct TPostgreSQLDomainInfo {
    QString SchemaName;
    // Empty for a domain that does not exist yet.
    QString DomainName;
    QString Owner;
    QString UnderlyingTypeSchema;
    // As the server prints it ("character varying").
    QString UnderlyingType;
    // Length or precision, and scale; empty when the type has none.
    QString Length;
    QString Scale;
    // The default expression as the server keeps it, casts included.
    QString DefaultValue;
    // The loaded check constraint's name; empty in a record built from the controls.
    QString CheckName;
    // Without its outer parentheses.
    QString CheckExpression;
    // The checks after the first (by name), which the page does not show: kept as they are.
    QVector<TPostgreSQLDomainCheck> OtherChecks;
    bool NotNull = false;
    QString Comment;
};

void ClearPostgreSQLDomainInfo(TPostgreSQLDomainInfo &Info);

// Servers from 12 on have no consrc: the check is read through pg_get_constraintdef.
constexpr int PgNoConSrcVersion = 12000000;

// The catalogue query of one domain for a server version.
QString PostgreSQLDomainSQL(int Version, bool CaseSensitive, const QString &Schema,
                            const QString &Name);
// The check expression from what the catalogue column gives ("CHECK ((VALUE > 0))" from
// pg_get_constraintdef, "(VALUE > 0)" from consrc): without the keyword and the outer
// parentheses.
QString PostgreSQLDomainCheckText(const QString &Source);

// True when the query ran; false without a connection or when it failed (the error has been
// shown). A domain that is not there leaves Info cleared.
bool LoadPostgreSQLDomainInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                              TPostgreSQLDomainInfo &Info);

// A changed underlying type drops and creates the domain (no CASCADE: a domain in use stays
// and the server's refusal is the error); every other change is ALTER DOMAIN or COMMENT.
QStringList GeneratePostgreSQLDomainSQL(const TPostgreSQLDomainInfo &New,
                                        const TPostgreSQLDomainInfo &Old);
QStringList GeneratePostgreSQLDomainCreateSQL(const TPostgreSQLDomainInfo &Info);

// Whether a type (as the server prints it) takes a length or precision, and a scale.
bool PostgreSQLTypeHasLength(const QString &TypeName);
bool PostgreSQLTypeHasScale(const QString &TypeName);
