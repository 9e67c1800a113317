#pragma once
// A single pickup gate: the active machine driving through plays its sound and removes it.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class AudioSource;

class checkpoints : public Script {
public:
    Ref<AudioSource> aud;  // optional

    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<checkpoints>& d);
};

}  // namespace gw
