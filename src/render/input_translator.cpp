/*
 * Passes window events on to the input, UI and application services, checking presses and releases
 * against what the input service already holds so that it gets consistent sequences. handle()
 * takes the events one by one, then update() eases the tilt made by the keys. They share tilt_,
 * and accelerometer_, which once set leaves the tilt to the device.
 */
#include "render/input_translator.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/services/application.h"
#include "platform/ui/ui_system.h"
#include "render/pause_shortcut.h"

namespace gw::render {

void InputTranslator::handle(const WindowEvent& e) {
    Input& in = Input::get();
    switch (e.kind) {
        case WindowEvent::Kind::Quit:
            closed_ = true;
            break;
        case WindowEvent::Kind::FocusLost:
            in.releaseAll();
            // The level reading is sent here because, with tilt_ zeroed and the keys released,
            // update() would see no change and send nothing.
            if (!accelerometer_ && tilt_ != 0) in.setAcceleration(Vec3{0, 0, -1});
            tilt_ = 0;
            Application::get().pause();
            break;
        case WindowEvent::Kind::FocusGained:
            Application::get().resume();
            break;
        case WindowEvent::Kind::Resized:
            UiSystem::get().setScreenSize(e.size);
            break;
        case WindowEvent::Kind::PointerDown:
            // A press the window reports twice (a focus change in between) starts afresh.
            if (in.isTouchDown(e.pointer)) in.touchUp(e.pointer, e.position);
            in.touchDown(e.pointer, e.position);
            break;
        case WindowEvent::Kind::PointerMove:
            if (in.isTouchDown(e.pointer)) in.touchMove(e.pointer, e.position);
            break;
        case WindowEvent::Kind::PointerUp:
            if (in.isTouchDown(e.pointer)) in.touchUp(e.pointer, e.position);
            break;
        case WindowEvent::Kind::PointerCancel:
            if (in.isTouchDown(e.pointer)) in.touchCancel(e.pointer);
            break;
        case WindowEvent::Kind::KeyDown:
            // Repeats of a held key are dropped, so holding Escape triggers the pause shortcut
            // once.
            if (e.key == Key::Count || in.isKeyDown(e.key)) break;
            in.keyDown(e.key);
            if (e.key == Key::Escape) PauseShortcut::trigger();
            break;
        case WindowEvent::Kind::KeyUp:
            if (e.key != Key::Count && in.isKeyDown(e.key)) in.keyUp(e.key);
            break;
        case WindowEvent::Kind::Tilt:
            accelerometer_ = true;
            in.setAcceleration(e.tilt);
            break;
    }
}

void InputTranslator::update(float dt) {
    if (accelerometer_) return;
    Input& in = Input::get();
    float target = 0;
    if (in.isKeyDown(Key::RightArrow) || in.isKeyDown(Key::D)) target += fullKeyTilt;
    if (in.isKeyDown(Key::LeftArrow) || in.isKeyDown(Key::A)) target -= fullKeyTilt;
    // The step is limited by dt: at 0.02 s it is 0.05, so full tilt takes ten calls, 0.2 s.
    // Opposite keys cancel to a target of 0.
    float next = math::moveTowards(tilt_, target, keyTiltRate * dt);
    if (next == tilt_) return;
    // The z part keeps the vector at length 1: a tilt of 0.5 gives about -0.866.
    tilt_ = next;
    // A phone held flat, turned about its long axis by the tilt.
    in.setAcceleration(Vec3{tilt_, 0, -std::sqrt(std::max(0.0f, 1 - tilt_ * tilt_))});
}

}  // namespace gw::render
