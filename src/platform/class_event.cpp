#include "platform/class_event.h"

#include <algorithm>

namespace gw {

namespace {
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

}  // namespace gw
