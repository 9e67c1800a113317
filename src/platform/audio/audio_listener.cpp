/*
 * Reads and writes the volume held by the Audio service, so the value is shared by listeners and
 * is not stored in the component.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio.h"

namespace gw {

float AudioListener::volume() { return Audio::get().listenerVolume(); }
void AudioListener::setVolume(float volume) { Audio::get().setListenerVolume(volume); }

void AudioListener::describe(Describe<AudioListener>& d) {
    d.property("volume", &AudioListener::listenerVolume, &AudioListener::setListenerVolume);
}
GW_REGISTER(AudioListener);

}  // namespace gw
