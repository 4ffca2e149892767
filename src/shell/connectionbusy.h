#pragma once

// The main thread never waits on a connection a worker holds: before a call that would, it
// asks here, and the user is told which page is using the connection instead.

#include "core/sharedtypes.h"

class TMConnection;

// False, after a warning that names the page whose worker holds Connection, while another
// thread holds it; true otherwise (also for none). Never waits for the session.
bool CheckConnectionFree(const TMConnection *Connection);

// All or none: false, after the warning, while a connection of one of Nodes is held elsewhere.
bool CheckNodesConnectionsFree(const TNodeArray &Nodes);
