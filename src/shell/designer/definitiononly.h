#pragma once

// Designers that show a definition but build no statements (the Sybase and SQL Server pages):
// a notice above the tabs says so, Save and Save As stay disabled, and a save that is asked for
// anyway (the close question's Yes) says that nothing was saved and keeps the page and its
// edits, so typed text is never dropped as if it had been saved.

class TDesignObjectFrame;

// The notice label above the frame's page control.
void AddDefinitionOnlyNotice(TDesignObjectFrame *Frame);
// Save and Save As off.
void DisableSaving(TDesignObjectFrame *Frame);
// Tells the user that nothing was saved; always false.
bool RefuseSave(TDesignObjectFrame *Frame);
