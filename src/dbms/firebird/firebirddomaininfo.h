#pragma once

// One Firebird domain as its designer edits it (type with size, scale, BLOB subtype, character
// set and collation; default; Not Null; check; array bounds; comment): loading it from the
// catalogue, the texts of its clauses and the statements that create it or turn one definition
// into another. The copy of domains uses the load and the create script too.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TMConnection;

struct TFirebirdDomainInfo {
    // Empty for a domain that does not exist yet.
    QString Name;
    // The type keyword in upper case ("VARCHAR", "NUMERIC", "BLOB" ...).
    QString DataType;
    // BLOB subtype: 0 binary, 1 text; -1 none chosen.
    int SubType = 0;
    // Length (CHAR, VARCHAR, CSTRING), segment size (BLOB) or precision (NUMERIC, DECIMAL).
    int Size = 0;
    int Scale = 0;
    QString CharacterSet;
    QString Collation;
    // As the user writes it: a string without its quotes, a keyword or number as it is.
    QString DefaultValue;
    bool NotNull = false;
    // "lower:upper" per dimension, joined with ","; empty for no array.
    QString ArrayBounds;
    // The condition without CHECK ( ).
    QString Check;
    // The whole clause as the server keeps it ("check (VALUE > 0)"), written back as it is
    // while the condition is unchanged; empty for a check typed in the designer.
    QString CheckSource;
    QString Comment;
};

void ClearFirebirdDomainInfo(TFirebirdDomainInfo &Info);

// The types the designer offers; BOOLEAN from ODS 12 on.
QStringList FirebirdDomainTypes(int Version);
constexpr int FirebirdBooleanVersion = 12000000;

// The catalogue query of one domain.
QString FirebirdDomainSQL(const QString &Name);

// True when the queries ran, also when no domain has that name (Info stays cleared); false
// without a connection or when a query failed (the error has been shown).
bool LoadFirebirdDomainInfo(TMConnection *Connection, const QString &Name,
                            TFirebirdDomainInfo &Info);
// Reduces the stored default and check sources to what the user writes: DEFAULT 'it''s' gives
// it's, CHECK (VALUE > 0) gives VALUE > 0.
void ReduceDomainSources(TFirebirdDomainInfo &Info);

// The clause texts: "VARCHAR(40)[1:10] CHARACTER SET UTF8", "CHARACTER SET UTF8",
// "COLLATE UNICODE_CI", "DEFAULT 'x'". A default that is neither quoted nor a number or a
// keyword raises an error.
QString GetDomainTypeText(const TFirebirdDomainInfo &Info);
QString GetDomainCharsetText(const TFirebirdDomainInfo &Info);
QString GetDomainCollateText(const TFirebirdDomainInfo &Info);
QString GetDomainDefaultText(const TFirebirdDomainInfo &Info);
bool IsDomainTypeChanged(const TFirebirdDomainInfo &New, const TFirebirdDomainInfo &Old);

// The array bounds of the designer's grid rows (lower, upper): a row with both empty is
// skipped, an empty lower bound is 0, an empty upper bound the lower one plus 1. A bound that
// is no integer raises an error.
QString FirebirdArrayBounds(const QList<QPair<QString, QString>> &Rows);

// The statements that turn Old into New; none when nothing differs. An Old without a name
// creates New. A type change is made in place with ALTER DOMAIN ... TYPE where Firebird can
// (the columns of the domain keep their data), else by dropping and creating the domain, which
// the save runs as one transaction.
QStringList GenerateFirebirdDomainSQL(const TFirebirdDomainInfo &New,
                                      const TFirebirdDomainInfo &Old);
QStringList GenerateFirebirdDomainCreateSQL(const TFirebirdDomainInfo &Info);
