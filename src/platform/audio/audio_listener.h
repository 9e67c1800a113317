#pragma once
// Where the game hears from, and how loud: one listener, usually on the camera. The volume is
// the listener's for the whole game (0 silent, 1 full), whether or not a listener object exists.
#include "platform/component.h"
#include "platform/describe.h"

namespace gw {

class AudioListener final : public Component {
public:
    static float volume();
    static void setVolume(float volume);  // kept within 0..1

    static void describe(Describe<AudioListener>& d);

private:
    float listenerVolume() const { return volume(); }
    void setListenerVolume(float v) { setVolume(v); }
};

}  // namespace gw
