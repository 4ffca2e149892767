#pragma once

#include "core/sharedtypes.h"

#include <QString>

// The settings folder, ending with "/", made (mode 0700) when missing:
// $XDG_DATA_HOME (default ~/.local/share) + "/quornell/settings/". The empty text when it
// cannot be made: then ConfigFolderError says which folder and why, and the settings are
// neither read nor written anywhere else (never in the current directory). Every caller
// passes AllUsers true; both forms map to the same folder here.
QString GetConfigFolder(bool AllUsers);
// Why the last GetConfigFolder gave the empty text; empty when it gave the folder.
QString ConfigFolderError();
// The settings file Name in the settings folder; the empty text (no file) without the folder.
QString ConfigFileName(const QString &Name);

class TMXMLConfig;

// Flushes a settings store where an error cannot be passed on (a release, the end of the
// run): the error is shown.
void FlushShowingError(TMXMLConfig &Store);

// Reverses the array in place.
void ReverseStrArray(TStrArray &Array);
