// Sound: the stand-in clips made at start-up and the files that replace them, how loud each voice
// is where the listener stands, the mixer, and the game's voices played through it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "offscreen.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics/car_controller.h"
#include "platform/runtime.h"
#include "platform/transform.h"
#include "render/audio_device.h"
#include "render/audio_mixer.h"
#include "render/audio_output.h"
#include "render/sound_bank.h"

namespace gw::render {
namespace {

namespace fs = std::filesystem;
// One rate serves the WAV headers, the bank and the synthesis, so the 4800 samples of a test file
// are expected back as 4800.
constexpr int rate = 48000;

// The sum is kept in double so that long buffers don't lose small squares. An empty buffer gives 0
// instead of dividing by zero. For mixer output it takes both channels together.
float rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return s.empty() ? 0 : float(std::sqrt(sum / double(s.size())));
}

// A flat sound makes the mixer's output readable as value times gain: 0.4 at a gain of 0.5 must
// come out as 0.2.
std::shared_ptr<Sound> constant(float value, size_t samples) {
    return std::make_shared<Sound>(Sound{SoundKind::File, std::vector<float>(samples, value)});
}

// A mono 16-bit WAV file of one value.
void writeWav(const fs::path& file, int16_t value, int samples) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts all that follows this field: 36 bytes of header and two bytes a sample,
    // so 4800 samples give 9636.
    u32(36 + uint32_t(samples) * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes a second: one channel of two bytes a sample. The next two fields, bytes a frame and
    // bits a sample, must agree with it.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(uint32_t(samples) * 2);
    for (int i = 0; i < samples; ++i) u16(uint16_t(value));
}

TEST(SoundBank, ClipsTakeTheStandInTheirNameCallsFor) {
    struct Case {
        const char* clip;
        SoundKind kind;
    } cases[] = {{"engineSound", SoundKind::EngineHum},
                 {"truck_idle", SoundKind::EngineHum},
                 {"hornClip", SoundKind::Horn},
                 {"indicatorClip", SoundKind::Tick},
                 {"winningSound", SoundKind::Jingle},
                 {"levelClear", SoundKind::Jingle},
                 {"bgMusic", SoundKind::Music},
                 {"siteTheme", SoundKind::Music},
                 {"hydraulicPump", SoundKind::Hydraulic},
                 {"bedTip", SoundKind::Tip},
                 {"click", SoundKind::Click},
                 {"brakeClip", SoundKind::Click},
                 {"", SoundKind::Click}};
    // Streaming the clip's name tells which row failed, and EXPECT lets the remaining rows run.
    for (const Case& c : cases) EXPECT_EQ(soundKindFor(c.clip), c.kind) << c.clip;
}

TEST(SoundBank, TheStandInsAreAudibleAndTheLoopsRunRoundWithoutASeam) {
    struct Case {
        SoundKind kind;
        float minSeconds, maxSeconds;
    } cases[] = {{SoundKind::EngineHum, 0.99f, 1.01f}, {SoundKind::Horn, 0.79f, 0.81f},
                 {SoundKind::Click, 0.02f, 0.1f},      {SoundKind::Tick, 0.02f, 0.1f},
                 {SoundKind::Jingle, 1.0f, 2.0f},      {SoundKind::Hydraulic, 0.99f, 1.01f},
                 {SoundKind::Tip, 1.0f, 2.0f},         {SoundKind::Music, 10.0f, 30.0f}};
    for (const Case& c : cases) {
        std::vector<float> s = synthesize(c.kind, rate);
        float seconds = float(s.size()) / rate;
        EXPECT_GE(seconds, c.minSeconds) << int(c.kind);
        EXPECT_LE(seconds, c.maxSeconds) << int(c.kind);
        EXPECT_GT(rms(s), 0.02f) << int(c.kind);
        // ASSERT stops at the first sample beyond full scale, where EXPECT could report thousands
        // from one clip.
        for (float v : s) ASSERT_LE(std::fabs(v), 1.0f) << int(c.kind);
    }
    // Silence is tested outside the table because it has no samples and could not pass the
    // loudness floor.
    EXPECT_TRUE(synthesize(SoundKind::Silence, rate).empty());
    EXPECT_NEAR(float(synthesize(SoundKind::Horn, rate, 1.5f).size()) / rate, 1.5f, 1e-3);

    // Played round, a loop's end runs into its start as smoothly as anywhere inside it.
    for (SoundKind loop : {SoundKind::EngineHum, SoundKind::Hydraulic, SoundKind::Music}) {
        std::vector<float> hum = synthesize(loop, rate);
        // The largest jump between neighbouring samples is the yardstick. A wrap from last to
        // first that jumped further would be heard as a click on each round.
        float biggestStep = 0;
        for (size_t i = 1; i < hum.size(); ++i) biggestStep = std::max(biggestStep, std::fabs(hum[i] - hum[i - 1]));
        EXPECT_LE(std::fabs(hum.front() - hum.back()), biggestStep) << int(loop);
    }
}

TEST(SoundBank, ASoundFileReplacesTheStandInAndABrokenOneIsReported) {
    // The log is shared between tests, so an old message could otherwise satisfy the check further
    // down.
    Log::clear();
    fs::path folder = testing::makeTempFolder();
    // 16384 is half of the 16-bit full scale of 32768, hence the 0.5 expected of each sample.
    writeWav(folder / "hornClip.wav", 16384, 4800);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // bank looks for it.
    std::ofstream(folder / "clickBroken.wav") << "not a wave";
    SoundBank bank(folder, rate);

    auto horn = bank.sound("hornClip", 1);
    EXPECT_EQ(horn->kind, SoundKind::File);
    ASSERT_EQ(horn->samples.size(), 4800u);
    EXPECT_NEAR(horn->samples[100], 0.5f, 1e-3);

    auto broken = bank.sound("clickBroken", 0);
    EXPECT_EQ(broken->kind, SoundKind::Click);
    EXPECT_TRUE(Log::contains("clickBroken.wav is not a readable WAV file"));
    // This compares shared pointers: the second request must return the same object, not merely
    // equal samples.
    EXPECT_EQ(bank.sound("hornClip", 1), horn);  // made once
    fs::remove_all(folder);
}

// Clip names come from scene data: one that leads out of the sounds folder is refused and the
// stand-in plays, however the file outside is reached.
TEST(SoundBank, AClipNamedOutsideTheSoundsFolderIsNeverOpened) {
    fs::path outside = testing::makeTempFolder();
    fs::path folder = testing::makeTempFolder();
    writeWav(outside / "hornSecret.wav", 16384, 4800);
    // The link itself lies inside the folder and only its target is outside, so comparing the
    // path's text alone would let it through.
    fs::create_symlink(outside / "hornSecret.wav", folder / "hornLink.wav");
    SoundBank bank(folder, rate);
    std::string up = (fs::relative(outside, folder) / "hornSecret").string();
    for (const std::string& name : {(outside / "hornSecret").string(), up, std::string("hornLink")}) {
        Log::clear();
        auto s = bank.sound(name, 1);
        EXPECT_EQ(s->kind, SoundKind::Horn) << name;  // the stand-in, not the file
        EXPECT_TRUE(Log::contains("audio: the clip \"" + name + "\" is not looked for")) << name;
    }
    fs::remove_all(folder);
    fs::remove_all(outside);
}

TEST(VoiceGain, FallsWithDistanceForPlacedVoicesAndFollowsTheListener) {
    // Root mean square of the two gains: equal gains of 1 give 1, and so does any panning that
    // keeps the sum of their squares at 2.
    auto loudness = [](StereoGain g) { return std::sqrt((g.left * g.left + g.right * g.right) / 2); };
    Listener here{{0, 0, 0}, Quat::identity(), 1};
    struct Case {
        const char* what;
        float blend;
        Vec3 at;
        float listenerVolume;
        float expected;
    } cases[] = {
        {"music, far away", 0, {300, 0, 0}, 1, 1},
        {"placed, inside its minimum distance", 1, {0, 0, 4}, 1, 1},
        {"placed, twice the minimum distance", 1, {0, 0, 10}, 1, 0.5f},
        {"placed, past the maximum distance", 1, {0, 0, 60}, 1, 0},
        {"half placed, past the maximum", 0.5f, {0, 0, 60}, 1, 0.5f},
        {"the listener at half volume", 0, {0, 0, 0}, 0.5f, 0.5f},
        {"the listener silent", 0, {0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        AudioVoice v;
        v.spatialBlend = c.blend;
        v.position = c.at;
        // With these limits a distance of 10 gives 5 / 10 = 0.5 and a distance of 60 gives 0. Half
        // blended, that 0 is averaged with the unplaced 1 to give 0.5.
        v.minDistance = 5;
        v.maxDistance = 50;
        Listener l = here;
        l.volume = c.listenerVolume;
        EXPECT_NEAR(loudness(voiceGain(v, l)), c.expected, 0.02f) << c.what;
    }
    // A placed voice to the listener's right is louder on the right; turn round and it swaps.
    AudioVoice side;
    side.spatialBlend = 1;
    side.position = {3, 0, 0};
    StereoGain g = voiceGain(side, here);
    EXPECT_GT(g.right, g.left * 2);
    // Half a turn about the vertical axis puts the same point on the listener's left.
    StereoGain turned = voiceGain(side, Listener{{0, 0, 0}, Quat::euler(0, 180, 0), 1});
    EXPECT_GT(turned.left, turned.right * 2);
}

TEST(EnginePitch, RisesWithTheVehiclesSpeed) {
    EXPECT_LT(enginePitch(0), enginePitch(0.5f));
    EXPECT_LT(enginePitch(0.5f), enginePitch(1));
    // The share of top speed is capped at 1, so going faster than that raises the pitch no
    // further.
    EXPECT_EQ(enginePitch(2), enginePitch(1));
}

TEST(AudioMixer, MixesEachVoiceAtItsGainsUntilItEnds) {
    AudioMixer mixer;
    mixer.play(1, constant(0.4f, 100), false, {1, 0.5f});
    // Two floats a frame, left then right, so frame i begins at 2 * i.
    std::vector<float> out(2 * 64);
    mixer.mix(out.data(), 64);
    EXPECT_NEAR(out[0], 0.4f, 1e-6);
    EXPECT_NEAR(out[1], 0.2f, 1e-6);
    mixer.mix(out.data(), 64);  // 36 samples left, then silence
    EXPECT_NEAR(out[2 * 35], 0.4f, 1e-6);
    EXPECT_EQ(out[2 * 36], 0.0f);
    // A voice that reaches its end leaves the mixer by itself, without a call to stop.
    EXPECT_FALSE(mixer.isPlaying(1));

    mixer.play(2, constant(0.3f, 100), true, {1, 1});
    mixer.play(3, constant(0.3f, 100), true, {1, 1});
    // Ten buffers are 640 frames, more than six rounds of the 100-sample loop. Each mix overwrites
    // the buffer, so the 0.6 below is the two voices added together, not a total built up over the
    // passes.
    for (int i = 0; i < 10; ++i) mixer.mix(out.data(), 64);
    EXPECT_EQ(mixer.playingCount(), 2u);  // loops go on
    EXPECT_NEAR(out[0], 0.6f, 1e-6);
    mixer.stop(2);
    mixer.mix(out.data(), 64);
    EXPECT_NEAR(out[0], 0.3f, 1e-6);

    // Twice the pitch runs through the sound twice as fast.
    mixer.stopAll();
    mixer.play(4, constant(0.3f, 100), false, {1, 1}, 2.0f);
    // At double pitch 100 samples last 50 frames: frame 49 is the last with sound and frame 50 is
    // silent.
    mixer.mix(out.data(), 64);
    EXPECT_EQ(out[2 * 50], 0.0f);
    EXPECT_NEAR(out[2 * 49], 0.3f, 1e-6);
}

TEST(AudioMixer, GainChangesGlideOverABuffer) {
    AudioMixer mixer;
    std::vector<float> out(2 * 100);
    mixer.play(1, constant(1, 10000), true, {1, 1});
    mixer.mix(out.data(), 100);
    // This sets a target that the next buffer reaches in even steps. Over 100 frames the gain at
    // frame 50 is 1 - 51 / 100 = 0.49. A sudden jump would click.
    mixer.setGain(1, {0, 0});
    mixer.mix(out.data(), 100);
    EXPECT_GT(out[0], 0.9f);            // starts where it was
    EXPECT_NEAR(out[2 * 99], 0, 1e-6);  // and arrives by the end
    EXPECT_NEAR(out[2 * 50], 0.49f, 0.02f);
}

TEST(AudioDevice, OpensTheSoundCardOrSaysWhyNot) {
    // SDL's dummy driver needs no hardware, so the test also runs on machines without a sound
    // card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto device = AudioDevice::open("/nonexistent", error);
    ASSERT_TRUE(device) << error;
    EXPECT_EQ(device->driver(), "dummy");
    EXPECT_GT(device->bank().sampleRate(), 8000);
    device.reset();

    setenv("SDL_AUDIODRIVER", "nosuchcard", 1);
    EXPECT_EQ(AudioDevice::open("/nonexistent", error), nullptr);
    EXPECT_NE(error.find("no sound output"), std::string::npos) << error;
    // The environment belongs to the whole process, so later tests get the dummy driver back.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Runs the game's audio without a device: sources play through the AudioOutput backend into the
// fixture's mixer, and the tests pull buffers from it by hand.
class AudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        AudioClips::clear();
        AudioClips::declare({"hornClip", 1.0f});
        AudioClips::declare({"engineSound", 2.0f});
        Audio::get().setBackend(std::make_unique<AudioOutput>(mixer, bank));
        listener = rt.createObject("Camera")->addComponent<AudioListener>();
    }
    void TearDown() override {
        // The Audio instance outlives each test, so the backend is removed here while the mixer
        // and bank it was built on still exist.
        Audio::get().setBackend(nullptr);
        AudioClips::clear();
    }
    // Makes a fully placed voice, at full loudness within 5 units and falling as 5 / distance
    // beyond. Nothing sounds until the caller plays it and runs a frame.
    AudioSource* source(const char* clip, Vec3 at, bool loop = false) {
        GameObject* go = rt.createObject(clip);
        go->transform().setPosition(at);
        auto* s = go->addComponent<AudioSource>();
        s->setClip(AudioClip{clip, 0});
        s->spatialBlend = 1;
        s->minDistance = 5;
        s->loop = loop;
        return s;
    }
    // Measuring moves things on: each call mixes 2048 frames, about 43 ms, which advances the
    // voices and any gain glide.
    float loudness() {
        std::vector<float> out(2 * 2048);
        mixer.mix(out.data(), 2048);
        return rms(out);
    }

    Runtime rt;
    AudioMixer mixer;
    SoundBank bank{"/nonexistent", rate};
    AudioListener* listener = nullptr;
};

TEST_F(AudioOutputTest, TheGamesVoicesPlayAtTheListenersVolumeUntilTheyStop) {
    AudioSource* horn = source("hornClip", {0, 0, 2});
    horn->play();
    rt.frame(1.0f / 60.0f);
    EXPECT_EQ(mixer.playingCount(), 1u);
    float full = loudness();
    EXPECT_GT(full, 0.05f);

    AudioListener::setVolume(0.5f);
    rt.frame(1.0f / 60.0f);
    loudness();  // the change glides in over one buffer
    EXPECT_NEAR(loudness() / full, 0.5f, 0.15f);

    // The volume is static and would carry over into later tests.
    AudioListener::setVolume(1);
    horn->stop();
    // No frame runs in between: stopping a source must reach the mixer at once.
    EXPECT_EQ(mixer.playingCount(), 0u);
    EXPECT_EQ(loudness(), 0.0f);
}

TEST_F(AudioOutputTest, AVoiceMovingAwayFadesWithDistance) {
    AudioSource* horn = source("hornClip", {0, 0, 2});
    horn->play();
    rt.frame(1.0f / 60.0f);
    loudness();
    float near = loudness();
    horn->transform().setPosition({0, 0, 20});
    rt.frame(1.0f / 60.0f);
    // Thrown away, because the gain is still gliding down to its new value in this buffer.
    loudness();
    // At 2 units the horn was inside its minimum distance and so at gain 1; at 20 it should be at
    // 5 / 20 = 0.25.
    EXPECT_NEAR(loudness() / near, 5.0f / 20.0f, 0.08f);
}

TEST_F(AudioOutputTest, AnEngineHumFollowsTheSpeedOfItsVehicle) {
    GameObject* truck = rt.createObject("Truck");
    auto* car = truck->addComponent<CarController>();
    car->maxspeed = 40;
    AudioSource* engine = source("engineSound", {0, 0, 0}, true);
    engine->transform().setParent(&truck->transform());
    engine->play();
    rt.frame(1.0f / 60.0f);
    EXPECT_EQ(AudioOutput::speedShareNear({0, 0, 0}), 0.0f);  // the engine is off
    car->startEngine();
    car->setSpeed(20);
    // 20 out of a maxspeed of 40 is a share of 0.5.
    EXPECT_NEAR(AudioOutput::speedShareNear({0, 0, 0}), 0.5f, 0.05f);
    EXPECT_EQ(AudioOutput::speedShareNear({100, 0, 0}), 0.0f);  // no vehicle near

    // Faster, the hum runs through its samples faster: more zero crossings in the same time.
    auto crossings = [&] {
        std::vector<float> out(2 * 4800);
        mixer.mix(out.data(), 4800);
        // The second mix overwrites the first, so only a buffer mixed after the change has settled
        // is counted.
        mixer.mix(out.data(), 4800);
        int n = 0;
        // Steps over the left channel only and adds one whenever the sign differs from the frame
        // before.
        for (size_t i = 2; i < out.size(); i += 2) n += (out[i] > 0) != (out[i - 2] > 0);
        return n;
    };
    car->setSpeed(0);
    // The new speed reaches the playing voice during a frame, so one must run before each count.
    rt.frame(1.0f / 60.0f);
    int idle = crossings();
    car->setSpeed(40);
    rt.frame(1.0f / 60.0f);
    EXPECT_GT(crossings(), idle * 3 / 2);
}

}  // namespace
}  // namespace gw::render
