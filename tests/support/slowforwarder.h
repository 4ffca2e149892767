#pragma once

// A listener on 127.0.0.1 that passes each connection on to a real server, after a delay the
// test sets (SetDelay): a client connecting through it waits as it would for a server slow to
// answer.

#include "support/tcprelay.h"

namespace TestSupport
{

using SlowForwarder = TcpRelay;

} // namespace TestSupport
