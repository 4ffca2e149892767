#pragma once

// What runs when the main window's message loop has returned: the bookmarks store and then the
// application settings are released (each writes its file when changed), and only then is the
// window destroyed. Whatever the window must keep in the settings it writes when it closes.

class TMainForm;

void ShutDown(TMainForm *Window);
