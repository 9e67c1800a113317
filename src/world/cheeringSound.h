#pragma once
// A crowd that cheers as the machine goes by: each time the player's machine enters the volume
// the cheering switches, on if it was off and off if it was on. With `soundactivate` set in the
// scene the crowd cheers from the start.
#include "platform/audio/audio_source.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class cheeringSound : public Script {
public:
    Ref<AudioSource> cheering;
    bool soundactivate = false;

    void start() override;
    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<cheeringSound>& d);
};

}  // namespace gw
