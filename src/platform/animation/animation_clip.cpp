/*
 * Turns a clip's keys and events into values, poses and calls for a given time. Sampling finds the
 * surrounding keys by binary search, so a track's keys must be sorted by time beforehand. A
 * running time may lie outside the clip: forEachEventPassed takes it unwrapped so that it can
 * count repeats, while clipTime folds it into the clip for ClipBinding::apply. A binding pairs
 * tracks and targets by index, so it must be bound to the clip it later applies.
 */
#include "platform/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/transform.h"

namespace gw {

void Keyframe::describe(RecordDescribe<Keyframe>& d) {
    d.name("Keyframe");
    d.field("time", &Keyframe::time);
    d.field("value", &Keyframe::value);
    d.field("active", &Keyframe::active);
}

void AnimationTrack::describe(RecordDescribe<AnimationTrack>& d) {
    d.name("AnimationTrack");
    d.field("path", &AnimationTrack::path);
    d.field("property", &AnimationTrack::property);
    d.field("keys", &AnimationTrack::keys);
}

void AnimationEventMarker::describe(RecordDescribe<AnimationEventMarker>& d) {
    d.name("AnimationEvent");
    d.field("time", &AnimationEventMarker::time);
    d.field("message", &AnimationEventMarker::message);
    d.field("parameter", &AnimationEventMarker::parameter);
    d.field("value", &AnimationEventMarker::value);
}

void AnimationClip::describe(RecordDescribe<AnimationClip>& d) {
    d.name("AnimationClip");
    d.field("name", &AnimationClip::name);
    d.field("length", &AnimationClip::length);
    d.field("loop", &AnimationClip::loop);
    d.field("speed", &AnimationClip::speed);
    d.field("speedParameter", &AnimationClip::speedParameter);
    d.field("tracks", &AnimationClip::tracks);
    d.field("events", &AnimationClip::events);
}

float AnimationClip::duration() const {
    // A positive length wins even over later keys. Otherwise the latest key or event decides: keys
    // up to 1.5 and an event at 2 give 2, and a clip with neither gives 0.
    if (length > 0) return length;
    float end = 0;
    for (auto& t : tracks)
        for (auto& k : t.keys) end = std::max(end, k.time);
    for (auto& e : events) end = std::max(end, e.time);
    return end;
}

namespace {
// The key at or after `seconds` (keys are in time order); keys.size() past the last.
size_t keyAfter(const std::vector<Keyframe>& keys, float seconds) {
    // Finds the first key strictly later than `seconds`, so a key exactly at that time counts as
    // reached. Keys at 0, 1 and 2 give index 2 for 1.0 and index 3 from 2.0 on.
    return size_t(
        std::upper_bound(keys.begin(), keys.end(), seconds, [](float t, const Keyframe& k) { return t < k.time; }) -
        keys.begin());
}
}  // namespace

Vec3 sampleVec3(const std::vector<Keyframe>& keys, float seconds) {
    if (keys.empty()) return {};
    size_t next = keyAfter(keys, seconds);
    if (next == 0) return keys.front().value;
    if (next == keys.size()) return keys.back().value;
    const Keyframe& a = keys[next - 1];
    const Keyframe& b = keys[next];
    float span = b.time - a.time;
    // Keys at 1 and 3 sampled at 1.5 give t = 0.25.
    float t = span > 0 ? (seconds - a.time) / span : 1.0f;
    return Vec3::lerpUnclamped(a.value, b.value, t);
}

bool sampleActive(const std::vector<Keyframe>& keys, float seconds) {
    if (keys.empty()) return true;
    size_t next = keyAfter(keys, seconds);
    // Of several keys at the same time, the last in order wins.
    return next == 0 ? keys.front().active : keys[next - 1].active;
}

float clipTime(const AnimationClip& clip, float runningTime) {
    float d = clip.duration();
    // Without a length there is nothing to wrap into. With d = 2, a running time of 5 becomes 1
    // when looping and 2 otherwise.
    if (d <= 0) return 0;
    if (clip.loop) return math::repeat(runningTime, d);
    return math::clamp(runningTime, 0.0f, d);
}

void forEachEventPassed(const AnimationClip& clip, float from, float to, bool includeFrom,
                        const std::function<void(const AnimationEventMarker&)>& visit) {
    if (clip.events.empty()) return;
    if (from == to && !includeFrom) return;
    float d = clip.duration();
    bool forward = to >= from;
    auto passed = [&](float t) {
        if (forward) return (t > from || (includeFrom && t == from)) && t <= to;
        return (t < from || (includeFrom && t == from)) && t >= to;
    };
    // Hits point into clip.events, so `visit` must not replace or resize that list.
    std::vector<std::pair<float, const AnimationEventMarker*>> hits;
    // A looping clip of zero length goes this way too, which keeps the divisions by d below from
    // dividing by zero.
    if (!clip.loop || d <= 0) {
        for (auto& e : clip.events)
            if (passed(e.time)) hits.emplace_back(e.time, &e);
    } else {
        // Each repeat of the clip puts every event at e.time + k * d.
        float lo = std::min(from, to), hi = std::max(from, to);
        // One spare repeat on each side; passed() drops what lies outside. With d = 2, from 1.5 to
        // 4.5 tries k = -1 to 3, and an event at 0.5 is hit at 2.5 and 4.5.
        long first = long(std::floor(lo / d)) - 1, last = long(std::floor(hi / d)) + 1;
        for (long k = first; k <= last; ++k)
            for (auto& e : clip.events) {
                // In a loop the end of one repeat is the start of the next: an event at the
                // clip's end counts as one at its start.
                float t = math::repeat(e.time, d) + float(k) * d;
                if (passed(t)) hits.emplace_back(t, &e);
            }
    }
    // Stable, so events at the same time keep their order in the clip, forwards and backwards.
    std::stable_sort(hits.begin(), hits.end(),
                     [forward](auto& a, auto& b) { return forward ? a.first < b.first : a.first > b.first; });
    for (auto& [t, e] : hits) visit(*e);
}

void ClipBinding::bind(const AnimationClip& clip, Transform& root,
                       const std::function<void(const std::string&)>& problem) {
    // Every track gets a slot, even one whose object is not found, so that index i means the same
    // track in apply.
    targets_.assign(clip.tracks.size(), nullptr);
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const AnimationTrack& track = clip.tracks[i];
        Transform* t = track.path.empty() ? &root : root.find(track.path);
        if (!t) {
            problem("track " + std::to_string(i) + ": no object \"" + track.path + "\" below \"" +
                    root.gameObject().path() + "\"");
            continue;
        }
        targets_[i] = &t->gameObject();
    }
}

void ClipBinding::apply(const AnimationClip& clip, float seconds) const {
    for (size_t i = 0; i < clip.tracks.size() && i < targets_.size(); ++i) {
        GameObject* go = targets_[i].get();
        const AnimationTrack& track = clip.tracks[i];
        // A track without keys leaves its object alone; sampling it would give a zero vector or
        // switch the object on.
        if (!go || track.keys.empty()) continue;
        Transform& t = go->transform();
        switch (track.property) {
            case AnimatedProperty::LocalPosition:
                t.setLocalPosition(sampleVec3(track.keys, seconds));
                break;
            case AnimatedProperty::LocalEulerAngles:
                t.setLocalEulerAngles(sampleVec3(track.keys, seconds));
                break;
            case AnimatedProperty::LocalScale:
                t.setLocalScale(sampleVec3(track.keys, seconds));
                break;
            case AnimatedProperty::Active:
                go->setActive(sampleActive(track.keys, seconds));
                break;
        }
    }
}

}  // namespace gw
