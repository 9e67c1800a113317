#pragma once
// The sound card, through SDL2: a stereo stream fed by the mixer from SDL's audio thread, and the
// sound bank at the card's sample rate. Without a sound card the game runs silent.
#include <filesystem>
#include <memory>
#include <string>

#include "render/audio_mixer.h"
#include "render/sound_bank.h"

namespace gw::render {

class AudioDevice {
public:
    // Null with a reason when there is no sound card to play on.
    static std::unique_ptr<AudioDevice> open(const std::filesystem::path& soundsFolder, std::string& error);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    AudioMixer& mixer() { return *mixer_; }
    SoundBank& bank() { return *bank_; }
    const std::string& driver() const { return driver_; }

private:
    AudioDevice() = default;
    unsigned device_ = 0;
    std::unique_ptr<AudioMixer> mixer_;
    std::unique_ptr<SoundBank> bank_;
    std::string driver_;
};

}  // namespace gw::render
