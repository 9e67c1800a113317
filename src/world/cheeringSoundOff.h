#pragma once
// Where the crowds' part of the route ends: the player's machine entering the volume silences
// both crowds.
#include "platform/audio/audio_source.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class cheeringSoundOff : public Script {
public:
    Ref<AudioSource> cube1, cube2;

    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<cheeringSoundOff>& d);
};

}  // namespace gw
