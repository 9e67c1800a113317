/*
 * Steps cutscenes once a frame and turns the time that passes into poses, marker events and
 * animator states. play() begins a run; the system below then calls advance(), which fires what
 * lies between the old and the new time, stores the new time and poses the tracks. Handlers called
 * on the way may stop or restart the player, so runId_ changes at each start and halt, and
 * advance() compares it after firing. Tracks find their objects through binding() at each use, so
 * one without an object is skipped.
 */
#include "platform/cutscene/cutscene_player.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/stepped_list.h"
#include "platform/time.h"

namespace gw {

namespace {

// Steps every enabled cutscene once a frame, after the animators, so a cutscene has the last word
// on the poses it drives.
class CutsceneSystem final : public FrameSystem {
public:
    // Made on first need, one per runtime. onDisable() looks the service up directly instead, so
    // that switching off does not create one.
    static CutsceneSystem& of(Runtime& rt) {
        if (auto* s = rt.service<CutsceneSystem>()) return *s;
        return rt.addService(std::make_unique<CutsceneSystem>());
    }
    void add(CutscenePlayer* p) { players_.add(p); }
    void remove(CutscenePlayer* p) { players_.remove(p); }
    int order() const override { return 110; }
    void afterUpdate() override {
        float dt = Time::deltaTime();
        players_.step([dt](CutscenePlayer& p) { p.advance(dt); });
    }

private:
    SteppedList<CutscenePlayer> players_;
};

// A component stands for the object it sits on; null, or an object of another kind, gives null.
GameObject* objectOf(Object* o) {
    if (!o) return nullptr;
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    return nullptr;
}

}  // namespace

void CutsceneBinding::describe(RecordDescribe<CutsceneBinding>& d) {
    d.name("CutsceneBinding");
    d.field("track", &CutsceneBinding::track);
    d.field("target", &CutsceneBinding::target);
}

std::string CutscenePlayer::who() const { return "CutscenePlayer on \"" + gameObject().path() + "\""; }

// The key, not the text, decides what counts as already said. play() clears the set when a run
// starts, so a lasting problem is logged again in the next run.
void CutscenePlayer::report(const std::string& key, const std::string& text) {
    if (reported_.insert(key).second) Log::error(who() + ": " + text);
}

// ---------------------------------------------------------------- bindings

int CutscenePlayer::trackIndexOf(const std::string& name) const {
    // "#2" is index 2 if the timeline has at least three tracks; "#2x", "#-1" or an index past the
    // end gives -1. A lone "#" is looked up as a name.
    if (name.size() > 1 && name[0] == '#') {
        char* end = nullptr;
        long i = std::strtol(name.c_str() + 1, &end, 10);
        if (*end == '\0' && i >= 0 && i < long(timeline.tracks.size())) return int(i);
        return -1;
    }
    return timeline.findTrack(name);
}

// Null for an index out of range, for an unbound track, and for one whose last binding has no
// target, even if an earlier binding has one.
GameObject* CutscenePlayer::binding(int trackIndex) const {
    if (trackIndex < 0 || trackIndex >= int(timeline.tracks.size())) return nullptr;
    GameObject* found = nullptr;
    // The last binding for a track counts, so a script's binding overrides the scene's.
    for (auto& b : bindings)
        if (trackIndexOf(b.track) == trackIndex) found = b.target.get();
    return found;
}

GameObject* CutscenePlayer::binding(std::string_view track) const { return binding(timeline.findTrack(track)); }

void CutscenePlayer::setBinding(std::string_view track, Object* target) {
    int index = timeline.findTrack(track);
    if (index < 0) {
        Log::error(who() + ": setBinding: no track \"" + std::string(track) + "\"");
        return;
    }
    setBinding(index, target);
}

void CutscenePlayer::setBinding(int trackIndex, Object* target) {
    if (trackIndex < 0 || trackIndex >= int(timeline.tracks.size())) {
        Log::error(who() + ": setBinding: no track " + std::to_string(trackIndex) + " (the timeline has " +
                   std::to_string(timeline.tracks.size()) + ")");
        return;
    }
    // The track's earlier bindings go first, so repeated calls do not pile up entries. A null
    // target still leaves an entry, which binding() reads as no object.
    std::erase_if(bindings, [&](const CutsceneBinding& b) { return trackIndexOf(b.track) == trackIndex; });
    const std::string& name = timeline.tracks[size_t(trackIndex)].name;
    bindings.push_back({name.empty() ? "#" + std::to_string(trackIndex) : name, objectOf(target)});
}

// Only logs; the run goes on whatever is found. The keys carry the binding's or track's index, so
// each faulty one gets its own line.
void CutscenePlayer::checkBindings() {
    for (size_t i = 0; i < bindings.size(); ++i)
        if (trackIndexOf(bindings[i].track) < 0)
            report("bind" + std::to_string(i),
                   "binding " + std::to_string(i) + " names no track \"" + bindings[i].track + "\"");
    for (size_t i = 0; i < timeline.tracks.size(); ++i) {
        const TimelineTrack& t = timeline.tracks[i];
        if (!t.needsObject()) continue;
        std::string label = "track " + std::to_string(i) + (t.name.empty() ? "" : " \"" + t.name + "\"") + " (" +
                            enumName(t.kind) + ")";
        GameObject* go = binding(int(i));
        if (!go) {
            report("track" + std::to_string(i), label + " is bound to no object (or its object is gone)");
            continue;
        }
        if (t.kind == TrackKind::Animation && !go->getComponent<Animator>())
            report("anim" + std::to_string(i), label + ": \"" + go->path() + "\" has no Animator");
    }
}

// ---------------------------------------------------------------- playback

void CutscenePlayer::play() {
    if (state_ == CutsceneState::Playing) return;
    if (!isActiveAndEnabled()) {
        Log::warning(who() + ": play() while switched off is ignored");
        return;
    }
    // Resuming continues the same run: runId_, the saved active flags and firstStep_ stay, so
    // markers already passed do not fire again.
    if (state_ == CutsceneState::Paused) {
        state_ = CutsceneState::Playing;
        return;
    }
    reported_.clear();
    ++runId_;
    state_ = CutsceneState::Playing;
    // time_ is not touched, so a setTime() made while stopped chooses where the run begins. The
    // flag makes the first step include markers lying exactly at that time.
    firstStep_ = true;
    finishedRaised_ = false;
    // Taken before the run's first pose switches objects on or off, as AfterEnd::Revert restores
    // these flags. Tracks without an object keep true as a filler.
    activeBefore_.assign(timeline.tracks.size(), true);
    for (size_t i = 0; i < timeline.tracks.size(); ++i)
        if (GameObject* go = binding(int(i))) activeBefore_[i] = go->activeSelf();
    checkBindings();
    CutsceneSystem::of(runtime()).add(this);
}

void CutscenePlayer::pause() {
    if (state_ == CutsceneState::Playing) state_ = CutsceneState::Paused;
}

void CutscenePlayer::stop() {
    if (state_ == CutsceneState::Stopped) return;
    halt();
}

void CutscenePlayer::halt() {
    // Set before the after-end actions: if one of them switches off this player's own object, the
    // nested stop() finds it stopped and returns.
    state_ = CutsceneState::Stopped;
    // Makes a fireBetween() or advance() still on the call stack give up the rest of its step.
    ++runId_;
    applyAfterEnd();
    time_ = 0;
}

void CutscenePlayer::applyAfterEnd() {
    for (size_t i = 0; i < timeline.tracks.size(); ++i) {
        const TimelineTrack& t = timeline.tracks[i];
        if (t.kind != TrackKind::Activation) continue;
        GameObject* go = binding(int(i));
        if (!go) continue;
        switch (t.afterEnd) {
            case AfterEnd::LeaveAsIs:
                break;
            case AfterEnd::Active:
                go->setActive(true);
                break;
            case AfterEnd::Inactive:
                go->setActive(false);
                break;
            case AfterEnd::Revert:
                // The timeline may have gained tracks since play() took the flags; those have
                // nothing to go back to.
                if (i < activeBefore_.size()) go->setActive(activeBefore_[i]);
                break;
        }
    }
}

// The next step starts just after this time: following setTime(5), a marker at exactly 5 stays
// silent unless the run has yet to take its first step.
void CutscenePlayer::setTime(float seconds) {
    time_ = math::clamp(seconds, 0.0f, duration());
    if (state_ != CutsceneState::Stopped) pose(time_);
}

void CutscenePlayer::setStateByName(CutsceneState s) {
    switch (s) {
        case CutsceneState::Playing:
            play();
            break;
        case CutsceneState::Paused:
            // Goes through play() so that the run is set up, then pauses before a frame has
            // passed; markers at the start wait for the resume. If play() refuses, pause() changes
            // nothing.
            if (state_ == CutsceneState::Stopped) play();
            pause();
            break;
        case CutsceneState::Stopped:
            stop();
            break;
    }
}

void CutscenePlayer::evaluate() { pose(time_); }

// Depends on t alone and fires nothing, so it can be repeated or jump backwards. Animation and
// signal tracks are left out because they act only when playback passes a cue or marker.
void CutscenePlayer::pose(float t) {
    for (size_t i = 0; i < timeline.tracks.size(); ++i) {
        const TimelineTrack& track = timeline.tracks[i];
        if (track.kind != TrackKind::Transform && track.kind != TrackKind::Activation) continue;
        GameObject* go = binding(int(i));
        if (!go) continue;
        if (track.kind == TrackKind::Activation) {
            // Clips exclude their end: with a clip from 1 to 2 the object is on at 1 and off at 2.
            // A clip that ends with the cutscene is therefore off in the last pose, before
            // afterEnd applies.
            bool on = std::any_of(track.clips.begin(), track.clips.end(),
                                  [t](const ActivationClip& c) { return t >= c.start && t < c.end; });
            go->setActive(on);
            continue;
        }
        if (track.keys.empty()) continue;
        // The keys around t (they are kept in time order when the player starts).
        auto next = std::upper_bound(track.keys.begin(), track.keys.end(), t,
                                     [](float v, const TransformKey& k) { return v < k.time; });
        // With keys at 1 and 3, t = 2 blends them at f = 0.5. Before the first key or from the
        // last one on, a and b are the same key, the span is 0 and that key's values hold. Of two
        // keys at the same time the later in the list wins once t reaches it, which makes a jump.
        const TransformKey& a = next == track.keys.begin() ? track.keys.front() : *(next - 1);
        const TransformKey& b = next == track.keys.end() ? track.keys.back() : *next;
        float span = b.time - a.time;
        float f = span > 0 ? math::clamp01((t - a.time) / span) : 1.0f;
        Transform& tr = go->transform();
        if (track.animatePosition) {
            Vec3 p = Vec3::lerpUnclamped(a.position, b.position, f);
            track.worldSpace ? tr.setPosition(p) : tr.setLocalPosition(p);
        }
        if (track.animateRotation) {
            // The angles are blended as plain numbers, not along the shortest turn: halfway from
            // 350 to 10 degrees is 180, not 0.
            Quat q = Quat::euler(Vec3::lerpUnclamped(a.rotation, b.rotation, f));
            track.worldSpace ? tr.setRotation(q) : tr.setLocalRotation(q);
        }
        if (track.animateScale) tr.setLocalScale(Vec3::lerpUnclamped(a.scale, b.scale, f));
    }
}

// Takes the times after `from` up to and including `to`. Steps of 0 to 0.1 and 0.1 to 0.2 thus
// fire a marker at 0.1 once; includeFrom adds the start itself, which no earlier step has covered.
void CutscenePlayer::fireBetween(float from, float to, bool includeFrom) {
    struct Hit {
        float time;
        size_t track, item;
    };
    // Collected before anything fires, and as indices rather than pointers, because a handler may
    // change the timeline's lists.
    std::vector<Hit> hits;
    auto passed = [&](float t) { return (t > from || (includeFrom && t == from)) && t <= to; };
    for (size_t i = 0; i < timeline.tracks.size(); ++i) {
        const TimelineTrack& track = timeline.tracks[i];
        if (track.kind == TrackKind::Signal)
            for (size_t m = 0; m < track.markers.size(); ++m)
                if (passed(track.markers[m].time)) hits.push_back({track.markers[m].time, i, m});
        if (track.kind == TrackKind::Animation)
            for (size_t c = 0; c < track.cues.size(); ++c)
                if (passed(track.cues[c].start)) hits.push_back({track.cues[c].start, i, c});
    }
    // Tracks are gathered one after another, so the hits must be put in time order; a stable sort
    // leaves those at the same time in track order.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.time < b.time; });
    const unsigned run = runId_;
    for (const Hit& h : hits) {
        // A marker's event may stop, pause or restart the cutscene: the rest belongs to that run.
        if (runId_ != run || state_ != CutsceneState::Playing || h.track >= timeline.tracks.size()) return;
        const TimelineTrack& track = timeline.tracks[h.track];
        // An earlier handler may have shortened this list, so the index is checked again.
        if (h.item >= (track.kind == TrackKind::Signal ? track.markers.size() : track.cues.size())) continue;
        if (track.kind == TrackKind::Signal) {
            track.markers[h.item].event.invoke();
        } else if (GameObject* go = binding(int(h.track))) {
            if (auto* anim = go->getComponent<Animator>()) {
                const AnimationCue& cue = track.cues[h.item];
                anim->play(cue.state, cue.layer, 0);
            }
        }
    }
}

void CutscenePlayer::advance(float dt) {
    if (state_ != CutsceneState::Playing) return;
    // Done once per run, before the first pose, since pose() searches the keys by time. Keys with
    // equal times keep their order.
    if (firstStep_)
        for (auto& t : timeline.tracks)
            std::stable_sort(t.keys.begin(), t.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    const unsigned run = runId_;
    const float d = duration();
    float from = time_;
    float to = from + dt;
    bool include = firstStep_;
    firstStep_ = false;
    // A length of 0 must not enter the loop, as taking 0 off `to` would never end it; such a
    // timeline ends on its first step instead.
    if (wrapMode == CutsceneWrap::Loop && d > 0) {
        // One long frame may cross the end several times. With d = 2, from 1.5 and dt 3, `to` is
        // 4.5: it fires 1.5 to 2, then 0 to 2, then 0 to 0.5, and time_ becomes 0.5.
        while (to >= d) {
            fireBetween(from, d, include);
            if (runId_ != run || state_ != CutsceneState::Playing) return;
            from = 0;
            include = true;
            to -= d;
            // A looping run raises `finished` at its first wrap only.
            if (!finishedRaised_) {
                finishedRaised_ = true;
                finished.invoke();
                if (runId_ != run || state_ != CutsceneState::Playing) return;
            }
        }
        fireBetween(from, to, include);
        if (runId_ != run || state_ != CutsceneState::Playing) return;
        // Stored after firing, so a handler that reads time() sees where the previous step ended.
        time_ = to;
        pose(time_);
        return;
    }
    if (to < d) {
        fireBetween(from, to, include);
        if (runId_ != run || state_ != CutsceneState::Playing) return;
        time_ = to;
        pose(time_);
        return;
    }
    if (wrapMode == CutsceneWrap::Hold && finishedRaised_) return;  // holding on the last frame
    // Stops at d, so markers placed beyond a fixed duration do not fire.
    fireBetween(from, d, include);
    if (runId_ != run || state_ != CutsceneState::Playing) return;
    time_ = d;
    pose(d);
    end();
}

void CutscenePlayer::end() {
    // Halting comes before `finished` so that a handler can call play() and start a new run from
    // 0. When holding, the state stays Playing, and play() does nothing until stop() is called.
    if (wrapMode != CutsceneWrap::Hold) halt();
    // Set before the event is raised: play() in a handler clears it for the new run, and setting
    // it afterwards would undo that.
    finishedRaised_ = true;
    finished.invoke();
}

void CutscenePlayer::onEnable() {
    CutsceneSystem::of(runtime()).add(this);
    if (playOnAwake) play();
}

void CutscenePlayer::onDisable() {
    // Ends the run with its after-end actions but without raising `finished`.
    stop();
    if (auto* s = runtime().service<CutsceneSystem>()) s->remove(this);
}

void CutscenePlayer::describe(Describe<CutscenePlayer>& d) {
    d.field("timeline", &CutscenePlayer::timeline);
    d.field("playOnAwake", &CutscenePlayer::playOnAwake);
    d.field("wrapMode", &CutscenePlayer::wrapMode);
    d.field("bindings", &CutscenePlayer::bindings);
    d.field("finished", &CutscenePlayer::finished);
    d.property("time", &CutscenePlayer::time, &CutscenePlayer::setTime);
    // Setting the state plays, pauses or stops.
    d.property("state", &CutscenePlayer::state, &CutscenePlayer::setStateByName);
    d.method("play", &CutscenePlayer::playMethod);
    d.method("pause", &CutscenePlayer::pause);
    d.method("stop", &CutscenePlayer::stop);
    d.method("evaluate", &CutscenePlayer::evaluate);
}
GW_REGISTER(CutscenePlayer);

}  // namespace gw
