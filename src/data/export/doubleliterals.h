#pragma once

// Doubles in INSERT scripts, written for the parser of the script's target kind (see
// platform/access/doubleliteral.h): a script is written without a session of that kind.

#include "core/sharedtypes.h"

#include <QByteArray>
#include <QByteArrayView>

// The literal of the double whose text is Text (with Single, of the single-precision value it
// is) for a script of Kind: Text where Kind's parser reads it back exactly, else an exact
// expression; empty when Text is no finite number or Kind's parser reads every text exactly
// (the text then goes as before).
QByteArray DoubleLiteral(QByteArrayView Text, TDatabaseKind Kind, bool Single = false);
