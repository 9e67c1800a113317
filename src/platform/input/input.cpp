/*
 * Collects touch, key and acceleration events as they are fed, and turns them into one snapshot
 * per frame. The injection functions change only fingers_, the key arrays and acceleration_;
 * beginFrame reads those, builds a fresh Snapshot and moves it into frame_, which the static
 * getters read. An event fed during a frame therefore stays invisible to the getters until the
 * next beginFrame, while isTouchDown and isKeyDown see it at once.
 */
#include "platform/input/input.h"

#include <algorithm>

#include "platform/log.h"

namespace gw {

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    // Reached only by a value outside the enum, such as a bad cast.
    return "?";
}

Input& Input::get() {
    Runtime* rt = Runtime::current();
    if (!rt) {
        // No runtime means no frames: a detached instance keeps callers from crashing.
        static Input detached;
        return detached;
    }
    if (Input* in = rt->service<Input>()) return *in;
    return rt->addService(std::make_unique<Input>());
}

int Input::touchCount() { return int(get().frame_.touches.size()); }
const std::vector<Touch>& Input::touches() { return get().frame_.touches; }
Touch Input::touch(int index) {
    const auto& t = get().frame_.touches;
    // The default Touch has id 0 and phase Began, so it looks like a real touch; check touchCount
    // first to tell them apart.
    return index >= 0 && index < int(t.size()) ? t[size_t(index)] : Touch{};
}
// Key::Count is one past the last array slot, so it has to be ruled out before indexing.
bool Input::getKey(Key key) { return key != Key::Count && get().frame_.held[size_t(key)]; }
bool Input::getKeyDown(Key key) { return key != Key::Count && get().frame_.down[size_t(key)]; }
bool Input::getKeyUp(Key key) { return key != Key::Count && get().frame_.up[size_t(key)]; }
bool Input::anyKey() {
    const auto& held = get().frame_.held;
    return std::any_of(held.begin(), held.end(), [](bool b) { return b; });
}
Vec3 Input::acceleration() { return get().frame_.acceleration; }

// Skips lifted fingers, so an id can go down again before its earlier end has been reported.
// fingers_ may then hold two entries with the same id, of which at most one is live.
Input::Finger* Input::liveFinger(int id) {
    for (auto& f : fingers_)
        if (f.id == id && !f.lifted) return &f;
    return nullptr;
}
const Input::Finger* Input::liveFinger(int id) const {
    for (auto& f : fingers_)
        if (f.id == id && !f.lifted) return &f;
    return nullptr;
}

bool Input::touchDown(int id, Vec2 pixels) {
    if (liveFinger(id)) {
        Log::warning("input: touch " + std::to_string(id) + " is already down");
        return false;
    }
    Finger f;
    f.id = id;
    f.position = pixels;
    // Starting both positions equal means no movement is counted from before the touch.
    f.reportedPosition = pixels;
    fingers_.push_back(f);
    return true;
}

bool Input::touchMove(int id, Vec2 pixels) {
    Finger* f = liveFinger(id);
    if (!f) {
        Log::warning("input: touch " + std::to_string(id) + " moved but is not down");
        return false;
    }
    f->position = pixels;
    return true;
}

bool Input::touchUp(int id, Vec2 pixels) {
    Finger* f = liveFinger(id);
    if (!f) {
        Log::warning("input: touch " + std::to_string(id) + " lifted but is not down");
        return false;
    }
    // The lift position is stored too, so the final Ended touch carries the last stretch of
    // movement in its delta.
    f->position = pixels;
    f->lifted = true;
    return true;
}

bool Input::touchCancel(int id) {
    Finger* f = liveFinger(id);
    if (!f) {
        Log::warning("input: touch " + std::to_string(id) + " cancelled but is not down");
        return false;
    }
    // A cancel brings no position, so the finger ends where it was last seen.
    f->lifted = true;
    f->canceled = true;
    return true;
}

bool Input::isTouchDown(int id) const { return liveFinger(id) != nullptr; }

bool Input::keyDown(Key key) {
    if (key == Key::Count) return false;
    size_t k = size_t(key);
    if (keyHeld_[k]) {
        Log::warning("input: key " + keyName(key) + " is already down");
        return false;
    }
    keyHeld_[k] = true;
    // Kept apart from keyHeld_, because a release before the next snapshot clears keyHeld_ and the
    // press would otherwise leave no trace.
    pressedSince_[k] = true;
    return true;
}

bool Input::keyUp(Key key) {
    if (key == Key::Count) return false;
    size_t k = size_t(key);
    if (!keyHeld_[k]) {
        Log::warning("input: key " + keyName(key) + " is not down");
        return false;
    }
    keyHeld_[k] = false;
    releasedSince_[k] = true;
    return true;
}

bool Input::isKeyDown(Key key) const { return key != Key::Count && keyHeld_[size_t(key)]; }

void Input::setAcceleration(Vec3 g) { acceleration_ = g; }

// Fingers end as Canceled rather than Ended. Keys go through keyUp so that releasedSince_ is set
// and the game sees them go up; testing keyHeld_ first avoids a warning for each key that is not
// down.
void Input::releaseAll() {
    for (auto& f : fingers_)
        if (!f.lifted) {
            f.lifted = true;
            f.canceled = true;
        }
    for (int k = 0; k < keyCount; ++k)
        if (keyHeld_[size_t(k)]) keyUp(Key(k));
}

void Input::beginFrame() {
    Snapshot next;
    next.acceleration = acceleration_;

    // Fingers in the order they went down. One not yet reported begins now, even if it was lifted
    // already: its end shows in the next frame.
    std::vector<Finger> kept;
    for (Finger& f : fingers_) {
        Touch t;
        t.id = f.id;
        t.position = f.position;
        if (!f.reported) {
            t.phase = TouchPhase::Began;
            // The flags are set before the copy into kept, since fingers_ is replaced by kept
            // afterwards; set later, they would be lost and Began would repeat.
            f.reported = true;
            f.reportedPosition = f.position;
            kept.push_back(f);
        } else if (f.lifted) {
            // Not copied into kept, so the finger is dropped once its end has been reported.
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            t.deltaPosition = f.position - f.reportedPosition;
        } else {
            // The delta is taken before reportedPosition moves up. A finger going from x 100 to
            // 130 reports Moved with 30, then Stationary if it rests there.
            t.deltaPosition = f.position - f.reportedPosition;
            t.phase = t.deltaPosition == Vec2{} ? TouchPhase::Stationary : TouchPhase::Moved;
            f.reportedPosition = f.position;
            kept.push_back(f);
        }
        next.touches.push_back(t);
    }
    fingers_ = std::move(kept);

    for (size_t k = 0; k < size_t(keyCount); ++k) {
        // Read and cleared first, because another tap in this same pass may set it again for the
        // following frame.
        bool deferred = releaseDeferred_[k];
        releaseDeferred_[k] = false;
        if (pressedSince_[k] && releasedSince_[k] && !keyHeld_[k]) {
            // Tapped between two frames: pressed and held now, released next frame.
            next.down[k] = true;
            next.held[k] = true;
            releaseDeferred_[k] = true;
        } else {
            // A held key released and pressed again between frames reads as down and held, with no
            // up. After a tap, deferred supplies the up one frame late: frame one gives down and
            // held, frame two gives up alone.
            next.down[k] = pressedSince_[k];
            next.held[k] = keyHeld_[k];
            next.up[k] = (releasedSince_[k] && !pressedSince_[k]) || deferred;
        }
        pressedSince_[k] = false;
        releasedSince_[k] = false;
    }
    frame_ = std::move(next);
}

}  // namespace gw
