// Sound as the game uses it: music that loops, jingles and horns that end by themselves, clicks
// played over whatever plays, the listener's volume, and sources switched off with their object.
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/audio/audio_clip_library.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/time.h"
#include "platform/type_info.h"

namespace gw {
namespace {

// Plays clips on a Runtime stepped at 60 frames a second and checks when they start, end and reach
// the output. Clips end by game time, so the tests count frames: a clip of 2 seconds lasts 120 of
// them. Sources, one-shots and the listener's volume all meet in Audio::get(), whose list of
// playing voices the tests read. Where the output itself matters, a RecordingBackend is installed
// there and notes what it is told.
constexpr float frame = 1.0f / 60.0f;

// What a real output would be told.
class RecordingBackend : public AudioBackend {
public:
    // Not owned: every start and stop writes through it, so the test's vector must live for as
    // long as voices can start or stop.
    std::vector<std::string>* journal;
    explicit RecordingBackend(std::vector<std::string>* j) : journal(j) {}
    void startVoice(const AudioVoice& v) override { journal->push_back("start " + v.clip); }
    void stopVoice(long long) override { journal->push_back("stop"); }
    void setListener(Vec3, Quat, float volume) override { lastVolume = volume; }
    // Starts outside the range 0 to 1, so a volume of 0 can only have come from setListener.
    float lastVolume = -1;
};

class AudioTest : public ::testing::Test {
protected:
    // The log and the declared clips are static and would otherwise carry over from an earlier
    // test.
    void SetUp() override {
        Log::clear();
        AudioClips::clear();
    }
    AudioSource* source(const char* name, AudioClip clip, bool loop = false) {
        auto* s = rt.createObject(name)->addComponent<AudioSource>();
        s->setClip(std::move(clip));
        s->loop = loop;
        return s;
    }
    Runtime rt;
};

TEST_F(AudioTest, ClipStopsPlayingWhenItsLengthHasPassedOnGameTime) {
    AudioSource* jingle = source("bgMusic", AudioClip{"winningSound", 2.0f});
    jingle->play();
    EXPECT_TRUE(jingle->isPlaying());
    rt.runFrames(60, frame);
    EXPECT_TRUE(jingle->isPlaying());
    EXPECT_NEAR(jingle->time(), 1.0f, 1e-4f);
    Time::setTimeScale(0);  // paused: the clock stands, so does the clip
    rt.runFrames(300, frame);
    EXPECT_TRUE(jingle->isPlaying());
    Time::setTimeScale(1);
    // Frames 61 to 119 of running time, as the 300 paused ones do not count; the next frame
    // reaches 2 seconds and ends the clip.
    rt.runFrames(59, frame);
    EXPECT_TRUE(jingle->isPlaying());
    rt.runFrames(1, frame);
    EXPECT_FALSE(jingle->isPlaying());
    EXPECT_EQ(jingle->time(), 0);
    EXPECT_TRUE(Audio::get().playingVoices().empty());
}

TEST_F(AudioTest, LoopingClipPlaysUntilStopped) {
    AudioSource* music = source("bgMusic", AudioClip{"music", 0.5f}, true);
    music->play();
    // Ten seconds, or twenty times through the clip.
    rt.runFrames(600, frame);
    EXPECT_TRUE(music->isPlaying());
    music->stop();
    EXPECT_FALSE(music->isPlaying());
    // Looping switched off while it plays: the clip ends once its length has passed since play.
    music->play();
    music->loop = false;
    // 31 frames are about 0.517 seconds, just past the length of 0.5.
    rt.runFrames(31, frame);
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioTest, OneShotPlaysOverWhatPlays) {
    AudioSource* menu = source("menuAudio", AudioClip{"music", 10.0f}, true);
    menu->play();
    menu->playOneShot(AudioClip{"click", 0.25f});
    menu->playOneShot(AudioClip{"click", 0.25f});
    // The music and two clicks: a second one-shot gets a voice of its own instead of replacing the
    // first. After 15 frames, 0.25 seconds, only the music is left.
    EXPECT_EQ(Audio::get().playingVoices().size(), 3u);
    EXPECT_EQ(menu->clip().name, "music");  // the source's own clip is untouched
    rt.runFrames(15, frame);
    EXPECT_EQ(Audio::get().playingVoices().size(), 1u);
    EXPECT_TRUE(menu->isPlaying());

    // A one-shot alone keeps the source playing until it ends.
    AudioSource* quiet = source("quiet", AudioClip{});
    quiet->playOneShot(AudioClip{"horn", 1.0f});
    EXPECT_TRUE(quiet->isPlaying());
    rt.runFrames(60, frame);
    EXPECT_FALSE(quiet->isPlaying());
    quiet->playOneShot(AudioClip{});
    EXPECT_TRUE(Log::contains("playOneShot on \"quiet\" without a clip"));
}

TEST_F(AudioTest, ListenerVolumeIsKeptWithinZeroAndOneAndReachesTheOutput) {
    std::vector<std::string> journal;
    auto backend = std::make_unique<RecordingBackend>(&journal);
    // Taken before the move below, which hands the backend to Audio and leaves the unique_ptr
    // null.
    RecordingBackend* out = backend.get();
    Audio::get().setBackend(std::move(backend));
    AudioListener::setVolume(0);
    rt.frame(frame);
    EXPECT_EQ(out->lastVolume, 0);
    AudioListener::setVolume(0.5f);
    EXPECT_EQ(AudioListener::volume(), 0.5f);
    rt.frame(frame);
    EXPECT_EQ(out->lastVolume, 0.5f);
    AudioListener::setVolume(3);
    EXPECT_EQ(AudioListener::volume(), 1);
    AudioListener::setVolume(-1);
    EXPECT_EQ(AudioListener::volume(), 0);

    // Through reflection, as a scene or `sim` sets it.
    auto* listener = rt.createObject("camera")->addComponent<AudioListener>();
    std::string error;
    ASSERT_TRUE(listener->typeInfo()->findField("volume")->set(listener, Value(0.5f), error)) << error;
    // The volume is class-wide, so setting the field on one listener changes what Audio holds; it
    // was 0 just before.
    EXPECT_EQ(Audio::get().listenerVolume(), 0.5f);
}

TEST_F(AudioTest, OutputHearsEveryStartAndStop) {
    std::vector<std::string> journal;
    Audio::get().setBackend(std::make_unique<RecordingBackend>(&journal));
    AudioSource* horn = source("hornSound", AudioClip{"horn", 0.5f});
    horn->play();
    horn->play();  // again from the start: the old voice stops
    rt.runFrames(31, frame);
    // The second play stops the first voice before starting its own, and the last stop is the clip
    // reaching its end.
    EXPECT_EQ(journal, (std::vector<std::string>{"start horn", "stop", "start horn", "stop"}));
}

TEST_F(AudioTest, SwitchedOffSourceStopsAndCannotPlay) {
    AudioSource* wiper = source("windShieldSound", AudioClip{"wiper", 5.0f}, true);
    wiper->play();
    wiper->gameObject().setActive(false);
    EXPECT_FALSE(wiper->isPlaying());
    wiper->play();
    EXPECT_FALSE(wiper->isPlaying());
    EXPECT_TRUE(Log::contains("play on \"windShieldSound\": the source is switched off or its object is inactive"));
    wiper->gameObject().setActive(true);
    EXPECT_FALSE(wiper->isPlaying());  // it does not start again by itself

    // With this set, switching the source on again starts it, unlike the reactivation above.
    wiper->playOnAwake = true;
    wiper->setEnabled(false);
    wiper->setEnabled(true);
    EXPECT_TRUE(wiper->isPlaying());
    rt.destroy(&wiper->gameObject());
    // The clip loops, so it is the destruction, carried out by this frame, that ends its voice.
    rt.frame(frame);
    EXPECT_TRUE(Audio::get().playingVoices().empty());
}

TEST_F(AudioTest, NewClipSilencesTheOldOne) {
    AudioSource* bg = source("bgMusic", AudioClip{"music", 30.0f}, true);
    bg->play();
    bg->setClip(AudioClip{"winningSound", 3.0f});
    EXPECT_FALSE(bg->isPlaying());
    bg->loop = false;
    bg->play();
    // Exactly 3 seconds, the new clip's length; had the old length of 30 been kept, it would still
    // be playing.
    rt.runFrames(180, frame);
    EXPECT_FALSE(bg->isPlaying());
    bg->setClip(AudioClip{});  // the level failed: the music stops
    bg->play();
    EXPECT_FALSE(bg->isPlaying());
}

TEST_F(AudioTest, ClipsNamedInSceneDataTakeTheirLengthFromTheLibrary) {
    auto* library = rt.createObject("sounds")->addComponent<AudioClipLibrary>();
    std::string error;
    Value clips(ValueList{Value(ValueMap{{"name", Value("parkSound")}, {"length", Value(1.5f)}}),
                          Value(ValueMap{{"name", Value("")}, {"length", Value(1.0f)}})});
    ASSERT_TRUE(library->typeInfo()->findField("clips")->set(library, clips, error)) << error;
    // Must follow the field being set, because waking is what declares the clips. The refused
    // entry is logged with its index and does not keep parkSound from being declared.
    library->awake();  // as a loaded scene wakes it
    EXPECT_TRUE(Log::contains("audio: a clip needs a name (sounds: AudioClipLibrary.clips[1])"));
    ASSERT_TRUE(AudioClips::find("parkSound"));

    auto* park = rt.createObject("parkSource")->addComponent<AudioSource>();
    // Only a name is given, so the 1.5 seconds come from the library: still playing after 89
    // frames, over at 90.
    ASSERT_TRUE(park->typeInfo()->findField("clip")->set(park, Value(ValueMap{{"name", Value("parkSound")}}), error))
        << error;
    ASSERT_TRUE(TypeRegistry::call(*park, "play", {}, error)) << error;
    rt.runFrames(89, frame);
    EXPECT_TRUE(park->isPlaying());
    rt.runFrames(1, frame);
    EXPECT_FALSE(park->isPlaying());
    EXPECT_EQ(park->typeInfo()->findField("isPlaying")->get(park), Value(false));

    // A clip nobody declared, and no length of its own: a warning, no sound.
    park->setClip(AudioClip{"unknownClip"});
    park->play();
    EXPECT_FALSE(park->isPlaying());
    EXPECT_TRUE(Log::contains("clip \"unknownClip\" has no length"));
    // The call itself succeeds although the name is unknown; the refusal shows only in the log.
    ASSERT_TRUE(TypeRegistry::call(*park, "playOneShot", Value("nothing"), error)) << error;
    EXPECT_TRUE(Log::contains("no clip named \"nothing\" is declared"));
    ASSERT_TRUE(TypeRegistry::call(*park, "playOneShot", Value("parkSound"), error)) << error;
    // The source's own clip still cannot play, so this is the one-shot, found in the library by
    // its name.
    EXPECT_TRUE(park->isPlaying());
}

}  // namespace
}  // namespace gw
