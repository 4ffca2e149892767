#pragma once

// A connection with the settings of one the tree holds, for a session of its own (the copy
// thread, a folder filled in the background, a duplicated connection).

#include <memory>

class TMConnection;

// An unconnected copy of the connection's settings and handlers; none for none.
std::unique_ptr<TMConnection> CloneConnection(const TMConnection *Source);
