#pragma once

#include <functional>

class QObject;

// Event slots of the library's controls are plain callables so that handlers can answer
// through reference parameters (a veto, a changed text) the way the owners expect.
using TNotifyEvent = std::function<void(QObject *Sender)>;
