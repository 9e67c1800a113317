#pragma once
// Declares clips from scene data: a scene (or a prefab that survives loads) lists the sounds it
// uses once, by name and length, and every clip field that names one of them plays for that long.
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/component.h"
#include "platform/describe.h"

namespace gw {

class AudioClipLibrary final : public Component {
public:
    std::vector<AudioClip> clips;

    void awake() override;

    static void describe(Describe<AudioClipLibrary>& d);
};

}  // namespace gw
