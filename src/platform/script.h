#pragma once
// A game behaviour: a component whose hooks the runtime calls (see runtime.h for the frame order).
// Everything a script scheduled — calls by name and timed routines — stops when the script is
// disabled or destroyed.
#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace gw {

class Collider;
struct Collision;

class Script : public Component {
public:
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(Collision&) {}
    virtual void onCollisionStay(Collision&) {}
    virtual void onCollisionExit(Collision&) {}
    virtual void onApplicationPause(bool paused) {}

    // Scheduled calls of a reflected method by name, on game time. An unknown name is a logged
    // error. A delay of 0 runs on the next frame.
    void invoke(std::string_view method, float delay);
    void invokeRepeating(std::string_view method, float delay, float rate);
    void cancelInvoke();
    void cancelInvoke(std::string_view method);
    bool isInvoking() const;
    bool isInvoking(std::string_view method) const;

    // Timed routines by name. The routine runs at once up to its first wait.
    void startRoutine(std::string name, Routine routine);
    void stopRoutine(std::string_view name);
    void stopAllRoutines();
    bool isRoutineRunning(std::string_view name) const;

    bool hasStarted() const { return started_; }

private:
    friend class Runtime;
    // Kept to 8 bytes past the component: with a field or two of its own a script is then one
    // 64-byte block of the pool (object.cpp). Its creation order lives with the runtime.
    bool started_ = false;
    bool pendingStart_ = false;
    bool registered_ = false;  // known to the runtime, not yet unregistered
    bool dispatched_ = false;  // in the runtime's per-hook lists (started, enabled and active)
    unsigned listIndex_ = 0;   // place in the runtime's list of all scripts
};

}  // namespace gw
