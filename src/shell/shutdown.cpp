#include "shell/shutdown.h"

#include "core/appconfig.h"
#include "shell/bookmarksconfig.h"
#include "shell/mainfrm.h"

void ShutDown(TMainForm *Window)
{
    ReleaseBookmarksConfig();
    ReleaseAppConfig();
    delete Window;
}
