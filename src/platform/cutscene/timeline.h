#pragma once
// A cutscene's script: tracks laid out over a duration in seconds. A player (cutscene_player.h)
// runs it and binds each track that moves something to a scene object.
//
//   transform   moves its object through keys (position, Euler rotation, scale), blended in a
//               straight line between keys, in local space or in world space
//   activation  its object is active during the clips and inactive between them; when the
//               cutscene ends the object is left as it is, or set active, inactive, or back to
//               how it was before the cutscene (afterEnd)
//   animation   plays a state of its object's animator at each cue's start
//   signal      raises each marker's scene event when playback passes its time (needs no object)
#include <span>
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/math.h"
#include "platform/scene_event.h"

namespace gw {

enum class TrackKind { Transform, Activation, Animation, Signal };
inline std::span<const EnumName<TrackKind>> enumNames(TrackKind) {
    static constexpr EnumName<TrackKind> names[]{{TrackKind::Transform, "transform"},
                                                 {TrackKind::Activation, "activation"},
                                                 {TrackKind::Animation, "animation"},
                                                 {TrackKind::Signal, "signal"}};
    return names;
}

enum class AfterEnd { LeaveAsIs, Active, Inactive, Revert };
inline std::span<const EnumName<AfterEnd>> enumNames(AfterEnd) {
    static constexpr EnumName<AfterEnd> names[]{{AfterEnd::LeaveAsIs, "leaveAsIs"},
                                                {AfterEnd::Active, "active"},
                                                {AfterEnd::Inactive, "inactive"},
                                                {AfterEnd::Revert, "revert"}};
    return names;
}

struct TransformKey {
    float time = 0;
    Vec3 position;
    Vec3 rotation;  // Euler degrees, blended per axis
    Vec3 scale = Vec3::one();
    static void describe(RecordDescribe<TransformKey>& d);
};

struct ActivationClip {
    float start = 0;
    float end = 0;  // active for start <= t < end
    static void describe(RecordDescribe<ActivationClip>& d);
};

struct AnimationCue {
    float start = 0;
    std::string state;
    int layer = -1;  // -1: whichever layer has the state
    static void describe(RecordDescribe<AnimationCue>& d);
};

struct SignalMarker {
    float time = 0;
    SceneEvent event;
    static void describe(RecordDescribe<SignalMarker>& d);
};

struct TimelineTrack {
    std::string name;
    TrackKind kind = TrackKind::Transform;
    // transform
    std::vector<TransformKey> keys;
    bool animatePosition = true;
    bool animateRotation = true;
    bool animateScale = false;
    bool worldSpace = false;
    // activation
    std::vector<ActivationClip> clips;
    AfterEnd afterEnd = AfterEnd::LeaveAsIs;
    // animation
    std::vector<AnimationCue> cues;
    // signal
    std::vector<SignalMarker> markers;

    bool needsObject() const { return kind != TrackKind::Signal; }
    float end() const;  // the time of its last key, clip end, cue or marker
    static void describe(RecordDescribe<TimelineTrack>& d);
};

struct Timeline {
    std::string name;
    float duration = 0;  // seconds; 0: up to the end of the last track
    std::vector<TimelineTrack> tracks;

    float length() const;
    int findTrack(std::string_view name) const;  // -1 when none
    static void describe(RecordDescribe<Timeline>& d);
};

}  // namespace gw
