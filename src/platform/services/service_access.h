#pragma once
// How game code reaches an engine service without holding the runtime: the current runtime's
// service when it has one, otherwise one process-wide instance, so that a call never crashes.
// That detached instance takes no part in any frame, so what it delivers through the frame
// (queued answers and notifications) waits until a runtime that owns the service runs it.
#include "platform/runtime.h"

namespace gw {

template <class T>
T& serviceOrDetached() {
    if (Runtime* rt = Runtime::current())
        if (T* s = rt->service<T>()) return *s;
    static T detached;
    return detached;
}

}  // namespace gw
