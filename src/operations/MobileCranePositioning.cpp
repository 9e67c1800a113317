/*
 * Drives the movement hints by wiring up to six trigger sensors to their tweens. wireSensors hangs
 * play and rewind listeners on the sensors, which from then on call back into ToggleOnAllExcept as
 * the part enters and leaves. StartOperation wires if need be and plays the starting hint,
 * StopOperation takes the wiring down, and ResetAll runs the stop and, after a delay, the start.
 * They share the table built by pairs(), and wired_ keeps the listeners from being added twice.
 */
#include "operations/MobileCranePositioning.h"

#include "operations/ColliderEvents.h"
#include "platform/game_object.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_animation.h"

namespace gw {

namespace {
constexpr float restartDelay = 1;  // seconds between a reset and the hints starting again
}

// Read from the fields at each call, so a changed flag counts at once. Keep the three flags steady
// between wiring and StopOperation: a pair disabled in between is skipped there and keeps its
// listeners.
std::array<MobileCranePositioning::Pair, 3> MobileCranePositioning::pairs() const {
    return {
        {{leftRightRotation, RotateLeft.get(), RotateRight.get(), RotateLeftCollider.get(), RotateRightCollider.get()},
         {upDownMovement, MoveUp.get(), MoveDown.get(), MoveUpCollider.get(), MoveDownCollider.get()},
         {forwardBackwardMovement, Expand.get(), Contract.get(), ExpandCollider.get(), ContractCollider.get()}}};
}

void MobileCranePositioning::start() {
    // Wired even when the operation does not begin here, so the sensors can answer the part before
    // StartOperation is called.
    wireSensors();
    if (beginOperationOnAwake) StartOperation();
}

// Each sensor plays its own tween while the part is inside it and rewinds it when the part leaves.
void MobileCranePositioning::wireSensors() {
    if (wired_) return;
    wired_ = true;
    for (const Pair& p : pairs()) {
        if (!p.enabled) continue;
        const std::pair<ColliderEvents*, TweenAnimation*> sensors[] = {{p.firstSensor, p.first},
                                                                       {p.secondSensor, p.second}};
        for (auto [sensor, tween] : sensors) {
            if (!sensor) continue;
            // A sensor ignores entries while its tag is empty or its positioning is unset, so both
            // are filled in here, over whatever it held.
            sensor->tagReq = tagRequired;
            sensor->positioning = this;
            // The listeners hold the Ref and resolve it at each event; with no tween there, the
            // event passes without effect.
            Ref<TweenAnimation> hint = tween;
            sensor->EnterEvent.addListener([hint] {
                if (TweenAnimation* t = hint.get()) t->play();
            });
            sensor->ExitEvent.addListener([hint] {
                if (TweenAnimation* t = hint.get()) t->rewind();
            });
        }
    }
}

void MobileCranePositioning::StartOperation() {
    // StopOperation switches this object off, so a restart has to switch it on again first.
    if (!gameObject().activeSelf()) gameObject().setActive(true);
    wireSensors();
    const auto all = pairs();
    TweenAnimation* hint = nullptr;
    // The row order of pairs() decides the hint: RotateCCW, for instance, takes the second tween
    // of row 0, which is RotateRight. A disabled pair or an unset tween gives null, and nothing
    // plays.
    switch (startWithMovement) {
        case MovementPosition::RotateCW:
            hint = all[0].enabled ? all[0].first : nullptr;
            break;
        case MovementPosition::RotateCCW:
            hint = all[0].enabled ? all[0].second : nullptr;
            break;
        case MovementPosition::MoveUp:
            hint = all[1].enabled ? all[1].first : nullptr;
            break;
        case MovementPosition::MoveDown:
            hint = all[1].enabled ? all[1].second : nullptr;
            break;
        case MovementPosition::MoveForward:
            hint = all[2].enabled ? all[2].first : nullptr;
            break;
        case MovementPosition::MoveBackward:
            hint = all[2].enabled ? all[2].second : nullptr;
            break;
        case MovementPosition::DoNothing:
            break;
    }
    if (hint) hint->play();
}

void MobileCranePositioning::StopOperation() {
    for (const Pair& p : pairs()) {
        if (!p.enabled) continue;
        for (TweenAnimation* t : {p.first, p.second})
            if (t) t->rewind();
        for (ColliderEvents* s : {p.firstSensor, p.secondSensor}) {
            if (!s) continue;
            // The listeners must go before wired_ drops to false, or the next wireSensors would
            // add a second set beside them.
            s->EnterEvent.removeAllListeners();
            s->ExitEvent.removeAllListeners();
            s->gameObject().setActive(true);  // a sensor hidden by the last hint is back next time
        }
    }
    wired_ = false;
    // The hold is dropped too: while isWorking stayed true, onTriggerEnter would turn away each
    // new contact.
    isWorking = false;
    theCallingOne = nullptr;
    gameObject().setActive(false);
}

// The restart is a tween of its own, not a scheduled call: the stop has just switched this script
// off, and a switched-off script's scheduled calls never run.
void MobileCranePositioning::ResetAll() {
    StopOperation();
    Ref<MobileCranePositioning> self = this;
    Tween::value(this, 0, 1, restartDelay, [](float) {}, {.onComplete = [self] {
                     if (MobileCranePositioning* p = self.get()) p->StartOperation();
                 }});
}

// The kept sensor is set once, never switched off and on again: a trigger switched off reports
// that the part left it, which would end the hint it has just begun.
void MobileCranePositioning::ToggleOnAllExcept(ColliderEvents* toKeepOpen, bool on) {
    // With six sensors in use and the part entering RotateLeftCollider, on is true: the other five
    // go off and it stays on. When the part leaves, on is false: the five come back and it goes
    // off itself, until another sensor is released or the operation stops.
    for (const Pair& p : pairs()) {
        if (!p.enabled) continue;
        for (ColliderEvents* s : {p.firstSensor, p.secondSensor})
            if (s && s != toKeepOpen) s->gameObject().setActive(!on);
    }
    if (toKeepOpen) toKeepOpen->gameObject().setActive(on);
}

void MobileCranePositioning::describe(Describe<MobileCranePositioning>& d) {
    using S = MobileCranePositioning;
    d.field("tagRequired", &S::tagRequired);
    d.field("startWithMovement", &S::startWithMovement);
    d.field("beginOperationOnAwake", &S::beginOperationOnAwake);
    d.field("leftRightRotation", &S::leftRightRotation);
    d.field("RotateLeft", &S::RotateLeft);
    d.field("RotateLeftCollider", &S::RotateLeftCollider);
    d.field("RotateRight", &S::RotateRight);
    d.field("RotateRightCollider", &S::RotateRightCollider);
    d.field("upDownMovement", &S::upDownMovement);
    d.field("MoveUp", &S::MoveUp);
    d.field("MoveUpCollider", &S::MoveUpCollider);
    d.field("MoveDown", &S::MoveDown);
    d.field("MoveDownCollider", &S::MoveDownCollider);
    d.field("forwardBackwardMovement", &S::forwardBackwardMovement);
    d.field("Expand", &S::Expand);
    d.field("ExpandCollider", &S::ExpandCollider);
    d.field("Contract", &S::Contract);
    d.field("ContractCollider", &S::ContractCollider);
    d.field("isWorking", &S::isWorking);
    d.field("theCallingOne", &S::theCallingOne);
    d.method("StartOperation", &S::StartOperation);
    d.method("StopOperation", &S::StopOperation);
    d.method("ResetAll", &S::ResetAll);
}

GW_REGISTER(MobileCranePositioning);

}  // namespace gw
