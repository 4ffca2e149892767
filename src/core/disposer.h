#pragma once

// Frees what the window no longer uses on a thread of its own: freeing a folder's listing of
// many thousand rows takes tens of milliseconds, which the window would otherwise stand still
// for. Only for objects that no other code still refers to and whose destruction touches nothing
// but their own memory (no widgets, no Qt objects, no sessions).

#include <functional>
#include <memory>

void DisposeOffMainThread(std::function<void()> Release);

template <class T> void DisposeOffMainThread(std::unique_ptr<T> Object)
{
    if (Object)
        DisposeOffMainThread([Object = Object.release()] { delete Object; });
}

// Waits until everything handed over so far is freed (tests).
void WaitForDisposals();
