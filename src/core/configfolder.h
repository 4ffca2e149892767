#pragma once

#include "core/sharedtypes.h"

#include <QString>

// The settings folder, ending with "/", made (mode 0700) when missing:
// $XDG_DATA_HOME (default ~/.local/share) + "/quornell/settings/". The empty text when it
// cannot be made; callers then use bare file names, that is, the current directory. Every
// caller passes AllUsers true; both forms map to the same folder here.
QString GetConfigFolder(bool AllUsers);

class TMXMLConfig;

// Flushes a settings store where an error cannot be passed on (a release, the end of the
// run): the error is shown.
void FlushShowingError(TMXMLConfig &Store);

// Reverses the array in place.
void ReverseStrArray(TStrArray &Array);
