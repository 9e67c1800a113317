#pragma once
// What the window reports, in the game's own terms: pointer positions in drawable pixels from
// the bottom-left (as touches count them), keys by the game's key names. The window turns its
// platform's events into these; the input translator turns these into the game's input.
#include <optional>

#include "platform/input/key.h"
#include "platform/math.h"

namespace gw::render {

struct WindowEvent {
    enum class Kind {
        Quit,       // the window was closed
        FocusLost,  // another window took the keyboard: the app goes to the background
        FocusGained,
        Resized,      // size: the new drawable size
        PointerDown,  // pointer: 0 the mouse's left button, 1.. fingers
        PointerMove,
        PointerUp,
        PointerCancel,
        KeyDown,  // key repeats are not reported
        KeyUp,
        Tilt,  // the device's accelerometer, in g, the game's axes
    };
    Kind kind = Kind::Quit;
    int pointer = 0;
    Vec2 position;
    Vec2 size;
    Key key = Key::Count;
    Vec3 tilt;
};

}  // namespace gw::render
