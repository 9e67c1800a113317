/*
 * Opens SDL's audio output and connects its callback to the mixer. open() builds the mixer, then
 * the device, then the bank at the rate obtained, and only then starts playback.
 */
#include "render/audio_device.h"

#include <SDL2/SDL.h>

namespace gw::render {

namespace {
void feed(void* mixer, Uint8* stream, int bytes) {
    // A stereo frame is two 4-byte floats, so 8192 bytes are 1024 frames.
    static_cast<AudioMixer*>(mixer)->mix(reinterpret_cast<float*>(stream), size_t(bytes) / (2 * sizeof(float)));
}
}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(const std::filesystem::path& soundsFolder, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound output (") + SDL_GetError() + ")";
        return nullptr;
    }
    auto d = std::unique_ptr<AudioDevice>(new AudioDevice());
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = feed;
    // The mixer must exist before the callback can run; the sounds are made at the card's rate.
    d->mixer_ = std::make_unique<AudioMixer>();
    want.userdata = d->mixer_.get();
    // Only the rate may differ from the request; SDL converts the rest, so feed() can count on
    // stereo floats.
    d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (d->device_ == 0) {
        error = std::string("no sound output (") + SDL_GetError() + ")";
        return nullptr;  // the subsystem closes with `d`
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    d->driver_ = driver ? driver : "?";
    d->bank_ = std::make_unique<SoundBank>(soundsFolder, have.freq);
    SDL_PauseAudioDevice(d->device_, 0);
    return d;
}

AudioDevice::~AudioDevice() {
    // Closed before the members go, as the callback uses mixer_.
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace gw::render
