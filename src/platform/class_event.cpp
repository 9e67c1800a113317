/*
 * Keeps one list of the class events now alive, so that a single call can reset or count them all.
 */
#include "platform/class_event.h"

#include <algorithm>

namespace gw {

namespace {
// Built on first use, so an event constructed during static initialisation finds it ready, and it
// outlives that event.
std::vector<ClassEventBase*>& registry() {
    static std::vector<ClassEventBase*> all;
    return all;
}
}  // namespace

ClassEventBase::ClassEventBase() { registry().push_back(this); }
ClassEventBase::~ClassEventBase() { std::erase(registry(), this); }
void ClassEventBase::resetAll() {
    for (ClassEventBase* e : registry()) e->reset();
}
size_t ClassEventBase::heldCountAll() {
    size_t n = 0;
    for (ClassEventBase* e : registry()) n += e->heldCount();
    return n;
}

}  // namespace gw
