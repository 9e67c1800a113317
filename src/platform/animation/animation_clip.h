#pragma once
// Keyframed motion of a few objects: a clip holds tracks, each moving one property of one object
// (found by its path below the animated object: "" for the object itself, "Door/Hinge" for a
// grandchild) through keys over time. Positions, angles and scales blend in a straight line
// between keys (angles per axis, so a key at 360 turns a full circle); the active flag jumps at
// each key. Before the first key a track holds the first key's value, after the last the last's.
//
// Events mark times in a clip: passing one sends a message by method name to the animated
// object's scripts, or sets one of the animator's parameters (how a clip tells its controller that
// an arm has reached its end).
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace gw {

class GameObject;
class Transform;

enum class AnimatedProperty { LocalPosition, LocalEulerAngles, LocalScale, Active };
inline std::span<const EnumName<AnimatedProperty>> enumNames(AnimatedProperty) {
    static constexpr EnumName<AnimatedProperty> names[]{{AnimatedProperty::LocalPosition, "localPosition"},
                                                        {AnimatedProperty::LocalEulerAngles, "localEulerAngles"},
                                                        {AnimatedProperty::LocalScale, "localScale"},
                                                        {AnimatedProperty::Active, "active"}};
    return names;
}

struct Keyframe {
    float time = 0;      // seconds from the clip's start
    Vec3 value;          // position, Euler degrees or scale
    bool active = true;  // for an "active" track
    static void describe(RecordDescribe<Keyframe>& d);
};

struct AnimationTrack {
    std::string path;  // below the animated object; "" for the object itself
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::vector<Keyframe> keys;
    static void describe(RecordDescribe<AnimationTrack>& d);
};

struct AnimationEventMarker {
    float time = 0;         // seconds from the clip's start
    std::string message;    // method called on the animated object's scripts (none when empty)
    std::string parameter;  // animator parameter set to `value` (none when empty); bools take value != 0
    float value = 0;
    static void describe(RecordDescribe<AnimationEventMarker>& d);
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds; 0: up to the last key or event
    bool loop = false;
    float speed = 1;
    // Multiplies the speed by this float parameter of the animator (negative plays backwards).
    std::string speedParameter;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEventMarker> events;

    float duration() const;
    static void describe(RecordDescribe<AnimationClip>& d);
};

Vec3 sampleVec3(const std::vector<Keyframe>& keys, float seconds);
bool sampleActive(const std::vector<Keyframe>& keys, float seconds);

// Where a clip's time lies given a running time that may run past its ends: wrapped into the clip
// for a looping clip, held at the ends otherwise.
float clipTime(const AnimationClip& clip, float runningTime);

// The events whose time lies between two running times (`from` excluded unless `includeFrom`, `to`
// included; backwards when `to` < `from`), with a looping clip's repeats, in the order passed.
void forEachEventPassed(const AnimationClip& clip, float from, float to, bool includeFrom,
                        const std::function<void(const AnimationEventMarker&)>& visit);

// A clip's tracks matched to the objects they move.
class ClipBinding {
public:
    // Finds each track's object below `root`; each track that finds none is reported through
    // `problem` (with its index) and left out.
    void bind(const AnimationClip& clip, Transform& root, const std::function<void(const std::string&)>& problem);
    // Puts every bound object in its pose at this time of the clip.
    void apply(const AnimationClip& clip, float seconds) const;
    void clear() { targets_.clear(); }

private:
    std::vector<Ref<GameObject>> targets_;  // one per track; null for a track left out
};

}  // namespace gw
