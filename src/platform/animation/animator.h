#pragma once
// An animation controller: named parameters (bool, int, float, trigger) that scripts set, and
// layers of keyframed states (animation_clip.h), each layer playing one state at a time. A state
// changes when a script plays one by name, or through a transition whose conditions on the
// parameters hold (and, if it has an exit time, once the state has run that far). A trigger stays
// set until a transition uses it.
//
// A state that does not loop holds at its ends: played backwards (a negative speed parameter) it
// runs back to its start and stays there, so a half-open door closes again from where it is.
// Normalized time is the share of the state's duration played (it runs past 1 in a looping state).
//
// Switching the animator off freezes its objects where they are. Switching it on again starts
// over from the default states and parameter values, unless keepStateOnDisable is set.
//
// Mistakes in the data (an unknown state, parameter or object path) are logged once, naming the
// animator's object, and the rest keeps working; so are calls with an unknown name.
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_system.h"
#include "platform/component.h"
#include "platform/describe.h"

namespace gw {

enum class AnimatorParameterType { Bool, Int, Float, Trigger };
inline std::span<const EnumName<AnimatorParameterType>> enumNames(AnimatorParameterType) {
    static constexpr EnumName<AnimatorParameterType> names[]{{AnimatorParameterType::Bool, "bool"},
                                                             {AnimatorParameterType::Int, "int"},
                                                             {AnimatorParameterType::Float, "float"},
                                                             {AnimatorParameterType::Trigger, "trigger"}};
    return names;
}

enum class ConditionMode { True, False, Greater, Less, Equals, NotEqual };
inline std::span<const EnumName<ConditionMode>> enumNames(ConditionMode) {
    static constexpr EnumName<ConditionMode> names[]{
        {ConditionMode::True, "true"}, {ConditionMode::False, "false"},   {ConditionMode::Greater, "greater"},
        {ConditionMode::Less, "less"}, {ConditionMode::Equals, "equals"}, {ConditionMode::NotEqual, "notEqual"}};
    return names;
}

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float value = 0;  // the starting value; bools and triggers take value != 0
    static void describe(RecordDescribe<AnimatorParameter>& d);
};

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::True;  // true/false for bools and triggers, the others for numbers
    float threshold = 0;
    static void describe(RecordDescribe<AnimatorCondition>& d);
};

struct AnimatorTransition {
    std::string from;  // a state of the layer, or "any" (never into the state already playing)
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1;  // normalized time the state must have reached
    float offset = 0;    // normalized time the new state starts from
    static void describe(RecordDescribe<AnimatorTransition>& d);
};

struct AnimatorLayer {
    std::string name;
    std::string defaultState;  // the first state when empty
    std::vector<AnimationClip> states;
    std::vector<AnimatorTransition> transitions;  // tried in order; the first that holds is taken
    static void describe(RecordDescribe<AnimatorLayer>& d);
};

class Animator final : public Component, public Animated {
public:
    float speed = 1;  // multiplies every state's speed
    bool keepStateOnDisable = false;

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    void setParameters(std::vector<AnimatorParameter> parameters);
    const std::vector<AnimatorLayer>& layers() const { return layers_; }
    void setLayers(std::vector<AnimatorLayer> layers);

    // --- parameters ---
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name) const;  // set and not yet used by a transition
    bool hasParameter(std::string_view name) const;
    // The type of a parameter; false when there is none of that name.
    bool parameterType(std::string_view name, AnimatorParameterType& type) const;

    // --- states ---
    // Plays a state from a normalized time; layer -1 looks for the state in every layer.
    void play(std::string_view state, int layer = -1, float normalizedTime = 0);
    std::string currentState(int layer = 0) const;  // "" when the layer has none or does not exist
    float normalizedTime(int layer = 0) const;
    bool isInState(std::string_view state, int layer = 0) const;
    int layerCount() const { return int(layers_.size()); }

    void animate(float deltaTime) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<Animator>& d);

private:
    struct Param {
        std::string name;
        AnimatorParameterType type;
        float value = 0;  // bools and triggers: 0 or 1; ints are kept whole
    };
    struct Condition {
        int param = -1;
        ConditionMode mode;
        float threshold;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = -1;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime, offset;
    };
    struct LayerRun {
        int state = -1;
        float time = 0;                     // seconds into the state; held within it unless it loops
        bool justEntered = true;            // events at the entry time still to fire
        std::vector<ClipBinding> bindings;  // per state
        std::vector<Transition> transitions;
    };

    void ensureReady();
    void invalidate();
    void prepare();  // checks the data and binds the tracks
    void prepareParameters();
    void prepareStates(AnimatorLayer& layer, LayerRun& run, const std::string& layerWhere);
    // The transition as the run plays it; nothing when it names what the animator lacks.
    std::optional<Transition> prepareTransition(const AnimatorLayer& layer, const AnimatorTransition& transition,
                                                const std::string& where) const;
    void resetToDefaults();
    void enter(LayerRun& run, int state, float normalizedTime);
    void stepLayer(size_t layer, float dt);
    bool conditionsHold(const Transition& t) const;
    float stateSpeed(const AnimationClip& clip) const;
    void fireEvent(const AnimationEventMarker& e);
    void setParameterValue(std::string_view name, float value);
    Param* findParam(std::string_view name, AnimatorParameterType wanted, const char* call);
    const Param* findParam(std::string_view name, AnimatorParameterType wanted, const char* call) const;
    int findState(const AnimatorLayer& layer, std::string_view name) const;
    void reportOnce(const std::string& key, const std::string& text) const;
    std::string who() const;

    // For the reflection table: the first layer's state.
    std::string layer0State() const { return currentState(0); }
    void setLayer0State(std::string state) { play(state, 0, 0); }
    float layer0Time() const { return normalizedTime(0); }
    void setLayer0Time(float t);
    void playOnLayer0(std::string state) { play(state, 0, 0); }
    void setTriggerByName(std::string name) { setTrigger(name); }
    void resetTriggerByName(std::string name) { resetTrigger(name); }

    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorLayer> layers_;
    std::vector<Param> params_;
    std::vector<LayerRun> runs_;
    bool ready_ = false;
    // Data handed in by an animation event while the animator steps waits for the step to end.
    bool stepping_ = false;
    std::optional<std::vector<AnimatorParameter>> pendingParameters_;
    std::optional<std::vector<AnimatorLayer>> pendingLayers_;
    std::vector<std::pair<std::string, float>> carried_;  // states played before the data changed
    bool enabledBefore_ = false;
    mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace gw
