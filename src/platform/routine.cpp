#include "platform/routine.h"

#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {

void Routine::promise_type::unhandled_exception() {
    // Game code does not throw; if something below it does, the routine ends and says so.
    Log::error("a routine ended with an exception");
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    parent.promise().child = child;
    parent.promise().wait = WaitKind::Child;
    child.promise().parent = parent;
    child.resume();
    if (child.done()) {  // finished without waiting: carry on in the parent at once
        parent.promise().child = {};
        parent.promise().wait = WaitKind::None;
        return false;
    }
    return true;
}

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    Runtime* r = Runtime::current();
    const Clock& c = r->clock();
    p.wait = kind;
    p.frame = c.frameCount;
    if (kind == WaitKind::Seconds) p.until = c.time + amount;
    else if (kind == WaitKind::RealSeconds) p.until = c.unscaledTime + amount;
    else if (kind == WaitKind::Until) p.predicate = predicate;
}

}  // namespace gw
