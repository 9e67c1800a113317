#pragma once
// A plain clip player: a list of clips (animation_clip.h) played by name, one at a time, each at
// its own speed; no parameters and no transitions. Markers' messages reach the object's scripts
// (their parameters have no animator to go to and are ignored). With playAutomatically the default
// clip plays each time the component becomes enabled. A clip that does not loop stops at its end
// and holds its last pose.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_system.h"
#include "platform/component.h"
#include "platform/describe.h"

namespace gw {

class Animation final : public Component, public Animated {
public:
    std::string defaultClip;  // the first clip when empty
    bool playAutomatically = true;

    const std::vector<AnimationClip>& clips() const { return clips_; }
    void setClips(std::vector<AnimationClip> clips);

    // From the start; an unknown name is a logged error and changes nothing.
    bool play(std::string_view clip);
    bool play();  // the default clip
    void stop();
    bool isPlaying() const { return playing_; }
    bool isPlaying(std::string_view clip) const;
    std::string currentClip() const;      // "" when none has played
    float time() const { return time_; }  // seconds into the current clip
    // A clip's playback speed (1 unless changed); negative plays backwards.
    void setSpeed(std::string_view clip, float speed);
    float speed(std::string_view clip) const;

    void animate(float deltaTime) override;
    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<Animation>& d);

private:
    int find(std::string_view clip) const;
    void step(float dt);
    void ensureBound();
    bool playByName(std::string clip) { return play(clip); }
    void setCurrentClip(std::string clip) { play(clip); }

    std::vector<AnimationClip> clips_;
    std::vector<float> speeds_;
    std::vector<ClipBinding> bindings_;
    bool bound_ = false;
    int current_ = -1;
    float time_ = 0;
    bool playing_ = false;
    bool justStarted_ = false;
    bool stepping_ = false;
    std::optional<std::vector<AnimationClip>> pendingClips_;  // handed in by an event mid-step
};

}  // namespace gw
