#pragma once
// Plays a timeline (timeline.h) on game time: play, pause, stop, a time that can be read and set,
// and the bindings that give each track its scene object, by track name ("truck") or, for tracks
// without one, by index ("#2"). With playOnAwake the cutscene plays each time it is switched on
// (activating a cutscene object starts it); switching it off stops it.
//
// At the end the player stops (wrap "none": time back to 0), stays on the last frame still
// playing ("hold"), or starts over ("loop"); reaching the end raises `finished`. Stopping by hand
// raises nothing. Each signal marker and animation cue fires once each time playback passes it.
//
// A track that needs an object and has none, a binding that names no track, or an animation
// track whose object has no animator is logged once per play, naming the cutscene's object; the
// other tracks play on.
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/cutscene/timeline.h"
#include "platform/describe.h"
#include "platform/ref.h"

namespace gw {

enum class CutsceneState { Stopped, Playing, Paused };
inline std::span<const EnumName<CutsceneState>> enumNames(CutsceneState) {
    static constexpr EnumName<CutsceneState> names[]{
        {CutsceneState::Stopped, "stopped"}, {CutsceneState::Playing, "playing"}, {CutsceneState::Paused, "paused"}};
    return names;
}

enum class CutsceneWrap { None, Hold, Loop };
inline std::span<const EnumName<CutsceneWrap>> enumNames(CutsceneWrap) {
    static constexpr EnumName<CutsceneWrap> names[]{
        {CutsceneWrap::None, "none"}, {CutsceneWrap::Hold, "hold"}, {CutsceneWrap::Loop, "loop"}};
    return names;
}

struct CutsceneBinding {
    std::string track;  // a track's name, or "#index"
    Ref<GameObject> target;
    static void describe(RecordDescribe<CutsceneBinding>& d);
};

class CutscenePlayer final : public Component {
public:
    Timeline timeline;
    bool playOnAwake = true;
    CutsceneWrap wrapMode = CutsceneWrap::None;
    std::vector<CutsceneBinding> bindings;
    SceneEvent finished;

    // From where it stands: the start when stopped, the paused place when paused. A cutscene that
    // is switched off does not play (a warning says so).
    void play();
    void pause();
    void stop();
    CutsceneState state() const { return state_; }
    bool isPlaying() const { return state_ == CutsceneState::Playing; }
    float time() const { return time_; }
    // Moves to a time (within 0..duration) and, unless stopped, poses the tracks there; markers
    // in between do not fire.
    void setTime(float seconds);
    float duration() const { return timeline.length(); }
    // Poses every transform and activation track at the current time.
    void evaluate();

    // The object bound to a track; a component stands for its object. Null unbinds.
    void setBinding(std::string_view track, Object* target);
    void setBinding(int trackIndex, Object* target);
    GameObject* binding(std::string_view track) const;
    GameObject* binding(int trackIndex) const;

    void onEnable() override;
    void onDisable() override;
    // One frame of playback; the cutscene system calls it after the animators.
    void advance(float deltaTime);

    static void describe(Describe<CutscenePlayer>& d);

private:
    int trackIndexOf(const std::string& bindingName) const;
    void checkBindings();
    void fireBetween(float from, float to, bool includeFrom);
    void pose(float t);
    void end();  // the end was reached
    void halt();
    void applyAfterEnd();
    void report(const std::string& key, const std::string& text);
    std::string who() const;

    void setStateByName(CutsceneState s);
    void playMethod() { play(); }

    CutsceneState state_ = CutsceneState::Stopped;
    float time_ = 0;
    bool firstStep_ = false;
    bool finishedRaised_ = false;
    unsigned runId_ = 0;
    std::vector<bool> activeBefore_;  // per track: its object's own flag when the run began
    std::set<std::string> reported_;
};

}  // namespace gw
