/*
 * Hands a script's timed calls and routines to the runtime with the script itself as their owner,
 * keeping no schedule here.
 */
#include "platform/script.h"

#include "platform/runtime.h"

namespace gw {

void Script::invoke(std::string_view method, float delay) { runtime().scheduleInvoke(this, method, delay, -1); }
void Script::invokeRepeating(std::string_view method, float delay, float rate) {
    // Without a positive rate there is no interval to repeat at, so a delay of 2 with rate 0 acts
    // exactly like invoke with delay 2.
    if (rate <= 0) {
        runtime().scheduleInvoke(this, method, delay, -1);
        return;
    }
    runtime().scheduleInvoke(this, method, delay, rate);
}
void Script::cancelInvoke() { runtime().cancelInvokes(this); }
void Script::cancelInvoke(std::string_view method) {
    // An empty name cancels nothing; cancelling everything takes the overload without arguments.
    if (!method.empty()) runtime().cancelInvokes(this, method);
}
bool Script::isInvoking() const { return runtime().isInvoking(this); }
bool Script::isInvoking(std::string_view method) const { return runtime().isInvoking(this, method); }
void Script::startRoutine(std::string name, Routine routine) { runtime().startRoutine(this, std::move(name), std::move(routine)); }
void Script::stopRoutine(std::string_view name) {
    if (!name.empty()) runtime().stopRoutines(this, name);
}
void Script::stopAllRoutines() { runtime().stopRoutines(this); }
bool Script::isRoutineRunning(std::string_view name) const { return runtime().isRoutineRunning(this, name); }

}  // namespace gw
