#include "render/keyboard_driving.h"

#include "platform/input/input.h"

namespace gw::render {

namespace {

bool held(Key a, Key b) { return Input::getKey(a) || Input::getKey(b); }

}  // namespace

// On the runtime there is now, so the first frame's keys count; otherwise on the first frame.
KeyboardDriving::KeyboardDriving() {
    if (Runtime::current()) {
        joined_ = &DrivingInput::get();
        joined_->addSource(this);
    }
}

KeyboardDriving::~KeyboardDriving() {
    // Only from the service it joined, if that is still there: never a new one made on the way out.
    if (Runtime* rt = Runtime::current(); rt && joined_ && rt->service<DrivingInput>() == joined_)
        joined_->removeSource(this);
}

void KeyboardDriving::beginFrame() {
    // Joined on the first frame, on the runtime that runs it.
    if (!joined_) {
        joined_ = &DrivingInput::get();
        joined_->addSource(this);
    }
    hands_.gas = held(Key::UpArrow, Key::W) ? 1.0f : 0.0f;
    hands_.brake = held(Key::DownArrow, Key::S) ? 1.0f : 0.0f;
    hands_.left = held(Key::LeftArrow, Key::A);
    hands_.right = held(Key::RightArrow, Key::D);
}

}  // namespace gw::render
