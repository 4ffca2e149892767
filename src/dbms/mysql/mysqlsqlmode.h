#pragma once

// The scripts the MySQL generators write read a backslash as an escape, as the server's own
// SHOW CREATE TABLE writes them (a NUL as \0, a backslash doubled). A session whose sql_mode
// holds NO_BACKSLASH_ESCAPES would store those escapes as they are written.

#include <QString>
#include <functional>

class TMConnection;

// Runs Run, which executes Script on Connection; where the session reads no backslash escapes
// and Script holds a backslash, with that mode taken off and the session's mode restored after.
void RunWithBackslashEscapes(TMConnection *Connection, const QString &Script,
                             const std::function<void()> &Run);
