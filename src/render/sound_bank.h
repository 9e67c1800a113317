#pragma once
// The samples behind the clips the game names. A clip plays its sound file (sounds/NAME.wav in
// the content folder) when there is one; until the sound files exist, a few short sounds are
// synthesized at start-up and each clip takes the one its name calls for: an engine hum (which
// the output pitches with the vehicle's speed), the whine of hydraulics, the rumble of a load
// tipped out, a horn, a click, an indicator tick, a winning jingle and a music loop.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gw::render {

enum class SoundKind { EngineHum, Horn, Click, Tick, Jingle, Silence, File, Hydraulic, Tip, Music };

struct Sound {
    SoundKind kind = SoundKind::Click;
    std::vector<float> samples;  // mono, at the bank's sample rate
};

SoundKind soundKindFor(std::string_view clipName);

// The synthesized stand-ins, `seconds` long where the kind has no length of its own (the horn).
std::vector<float> synthesize(SoundKind kind, int sampleRate, float seconds = 0);

class SoundBank {
public:
    SoundBank(std::filesystem::path soundsFolder, int sampleRate);

    int sampleRate() const { return sampleRate_; }
    // Never null. declaredLength: the clip's length in seconds (0 when unknown).
    std::shared_ptr<const Sound> sound(const std::string& clipName, float declaredLength);

private:
    std::shared_ptr<const Sound> load(const std::filesystem::path& file);

    std::filesystem::path folder_;
    int sampleRate_;
    std::map<SoundKind, std::shared_ptr<const Sound>> standIns_;
    std::map<std::string, std::shared_ptr<const Sound>> clips_;  // by clip name and length
};

}  // namespace gw::render
