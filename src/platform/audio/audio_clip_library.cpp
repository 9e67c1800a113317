/*
 * On awake, each listed clip is declared in order, so a repeated name keeps its last entry; errors
 * name the object and index.
 */
#include "platform/audio/audio_clip_library.h"

#include "platform/game_object.h"

namespace gw {

void AudioClipLibrary::awake() {
    for (size_t i = 0; i < clips.size(); ++i)
        AudioClips::declare(clips[i], gameObject().path() + ": AudioClipLibrary.clips[" + std::to_string(i) + "]");
}

void AudioClipLibrary::describe(Describe<AudioClipLibrary>& d) { d.field("clips", &AudioClipLibrary::clips); }
GW_REGISTER(AudioClipLibrary);

}  // namespace gw
