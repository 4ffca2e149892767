#pragma once

// One PostgreSQL encoding conversion as its designer edits it (encodings, conversion function,
// default flag, owner, comment): loading it from the catalogue and the statements that create
// it or turn one definition into another. A changed definition drops and creates the
// conversion; owner and comment are altered in place.

#include <QString>
#include <QStringList>

class TMConnection;

struct TPostgreSQLConversionInfo {
    QString SchemaName;
    // Empty for a conversion that does not exist yet.
    QString ConversionName;
    QString Owner;
    QString SourceEncoding;
    QString TargetEncoding;
    QString FunctionSchema;
    QString FunctionName;
    bool IsDefault = false;
    QString Comment;
    bool operator==(const TPostgreSQLConversionInfo &) const = default;
};

void ClearPostgreSQLConversionInfo(TPostgreSQLConversionInfo &Info);

// The encodings the designer offers.
const QStringList &PostgreSQLConversionEncodings();

// Servers from 14 on give conversion functions a sixth argument (boolean) and an integer
// result; from 11 aggregates are told by prokind.
constexpr int PgConversionNoErrorVersion = 14000000;

QString PostgreSQLConversionSQL(bool CaseSensitive, const QString &Schema, const QString &Name);
// The functions of Schema that have the conversion function signature of the server version.
QString PostgreSQLConversionFunctionsSQL(int Version, const QString &Schema);

// True when the query ran; false without a connection or when it failed (the error has been
// reported). A conversion that is not there leaves Info cleared.
bool LoadPostgreSQLConversionInfo(TMConnection *Connection, const QString &Schema,
                                  const QString &Name, TPostgreSQLConversionInfo &Info);

// The statements that turn Old into New; none when nothing differs or when an encoding or the
// function is missing. An Old without a name creates New.
QStringList GeneratePostgreSQLConversionSQL(const TPostgreSQLConversionInfo &New,
                                            const TPostgreSQLConversionInfo &Old);
QStringList GeneratePostgreSQLConversionCreateSQL(const TPostgreSQLConversionInfo &Info);
