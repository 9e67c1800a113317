/*
 * Describes the timeline's records field by field, and works out how long a timeline runs and
 * where a named track stands. A timeline's length comes from its tracks' ends unless a duration is
 * set, and the player uses it to decide when playback ends or wraps.
 */
#include "platform/cutscene/timeline.h"

#include <algorithm>

namespace gw {

void TransformKey::describe(RecordDescribe<TransformKey>& d) {
    d.name("TransformKey");
    d.field("time", &TransformKey::time);
    d.field("position", &TransformKey::position);
    d.field("rotation", &TransformKey::rotation);
    d.field("scale", &TransformKey::scale);
}

void ActivationClip::describe(RecordDescribe<ActivationClip>& d) {
    d.name("ActivationClip");
    d.field("start", &ActivationClip::start);
    d.field("end", &ActivationClip::end);
}

void AnimationCue::describe(RecordDescribe<AnimationCue>& d) {
    d.name("AnimationCue");
    d.field("start", &AnimationCue::start);
    d.field("state", &AnimationCue::state);
    d.field("layer", &AnimationCue::layer);
}

void SignalMarker::describe(RecordDescribe<SignalMarker>& d) {
    d.name("SignalMarker");
    d.field("time", &SignalMarker::time);
    d.field("event", &SignalMarker::event);
}

void TimelineTrack::describe(RecordDescribe<TimelineTrack>& d) {
    d.name("TimelineTrack");
    d.field("name", &TimelineTrack::name);
    d.field("kind", &TimelineTrack::kind);
    d.field("keys", &TimelineTrack::keys);
    d.field("animatePosition", &TimelineTrack::animatePosition);
    d.field("animateRotation", &TimelineTrack::animateRotation);
    d.field("animateScale", &TimelineTrack::animateScale);
    d.field("worldSpace", &TimelineTrack::worldSpace);
    d.field("clips", &TimelineTrack::clips);
    d.field("afterEnd", &TimelineTrack::afterEnd);
    d.field("cues", &TimelineTrack::cues);
    d.field("markers", &TimelineTrack::markers);
}

void Timeline::describe(RecordDescribe<Timeline>& d) {
    d.name("Timeline");
    d.field("name", &Timeline::name);
    d.field("duration", &Timeline::duration);
    d.field("tracks", &Timeline::tracks);
}

// Looks at all four lists whatever the track's kind, so keys left on a signal track still count.
// Starting from 0, it gives 0 for an empty track and ignores negative times.
float TimelineTrack::end() const {
    float e = 0;
    for (auto& k : keys) e = std::max(e, k.time);
    for (auto& c : clips) e = std::max(e, c.end);
    for (auto& c : cues) e = std::max(e, c.start);
    for (auto& m : markers) e = std::max(e, m.time);
    return e;
}

float Timeline::length() const {
    // A set duration wins even when the tracks run longer: with duration 3 and a marker at 5, the
    // length is 3. Otherwise the latest track end counts, and 0 without tracks.
    if (duration > 0) return duration;
    float e = 0;
    for (auto& t : tracks) e = std::max(e, t.end());
    return e;
}

// Compares names exactly; of several tracks with the same name the first is found.
int Timeline::findTrack(std::string_view n) const {
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].name == n) return int(i);
    return -1;
}

}  // namespace gw
