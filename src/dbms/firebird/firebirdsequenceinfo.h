#pragma once

// One Firebird generator as its designer edits it (current value, comment): loading it from the
// catalogue and the statements that create it or turn one definition into another. The copy
// and rename of generators use the load and the create script too.

#include <QString>
#include <QStringList>

class TMConnection;

struct TFirebirdSequenceInfo {
    // Empty for a generator that does not exist yet.
    QString Name;
    // The current value as text; empty: not set (a new generator starts at 0, an existing one
    // keeps its value).
    QString Value;
    QString Comment;
};

void ClearFirebirdSequenceInfo(TFirebirdSequenceInfo &Info);

// The catalogue query of one generator; descriptions exist from ODS 11 on.
QString FirebirdSequenceSQL(int Version, const QString &Name);

// True when the query ran; false without a connection or when it failed (the error has been
// shown). A generator that is not there leaves Info cleared.
bool LoadFirebirdSequenceInfo(TMConnection *Connection, const QString &Name,
                              TFirebirdSequenceInfo &Info);

// The statements that turn Old into New; none when nothing differs. An Old without a name
// creates New. A value that is not a 64-bit integer raises an error.
QStringList GenerateFirebirdSequenceSQL(const TFirebirdSequenceInfo &New,
                                        const TFirebirdSequenceInfo &Old);
QStringList GenerateFirebirdSequenceCreateSQL(const TFirebirdSequenceInfo &Info);
