/*
 * Plays one named clip at a time and poses the object from it. play() picks the clip and its
 * starting time, and animate() then moves the time on, sends the markers passed and applies the
 * pose through the clip's binding. Clips, speeds and bindings are parallel lists sharing one
 * index, so they must be replaced together. Bindings are built at first use and again after
 * setClips().
 */
#include "platform/animation/animation.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {

void Animation::setClips(std::vector<AnimationClip> clips) {
    // step() holds a reference into clips_ while markers run scripts, so a new list waits until
    // the step is over. If several arrive in one step, the last one counts.
    if (stepping_) {
        pendingClips_ = std::move(clips);
        return;
    }
    clips_ = std::move(clips);
    speeds_.clear();
    for (auto& c : clips_) speeds_.push_back(c.speed);
    bound_ = false;
    // The old index means nothing in the new list, so playback stops until play() is called again.
    current_ = -1;
    playing_ = false;
}

int Animation::find(std::string_view clip) const {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == clip) return int(i);
    return -1;
}

void Animation::ensureBound() {
    if (bound_) return;
    bound_ = true;
    bindings_.assign(clips_.size(), ClipBinding{});
    for (size_t i = 0; i < clips_.size(); ++i) {
        // Keys are put in time order before binding; the stable sort keeps keys of equal time in
        // their given order.
        for (auto& track : clips_[i].tracks)
            std::stable_sort(track.keys.begin(), track.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
        std::string where = "Animation on \"" + gameObject().path() + "\": clip \"" + clips_[i].name + "\": ";
        bindings_[i].bind(clips_[i], transform(), [&](const std::string& p) { Log::error(where + p); });
    }
}

bool Animation::play(std::string_view clip) {
    ensureBound();
    int i = find(clip);
    if (i < 0) {
        Log::error("Animation on \"" + gameObject().path() + "\": no clip \"" + std::string(clip) + "\"");
        return false;
    }
    current_ = i;
    float s = speeds_[size_t(i)];
    // The speed's sign is read here, so it has to be set before play(): a 2 s clip at speed -1
    // starts at 2, while a later change of sign just turns it round where it is.
    time_ = s < 0 ? clips_[size_t(i)].duration() : 0;  // backwards runs from the end
    playing_ = true;
    justStarted_ = true;
    return true;
}

bool Animation::play() {
    if (clips_.empty()) {
        Log::error("Animation on \"" + gameObject().path() + "\" has no clips");
        return false;
    }
    return play(defaultClip.empty() ? std::string_view(clips_.front().name) : std::string_view(defaultClip));
}

// Keeps the clip and its time, so currentClip() and time() still answer and the object holds its
// pose.
void Animation::stop() { playing_ = false; }

bool Animation::isPlaying(std::string_view clip) const { return playing_ && currentClip() == clip; }

std::string Animation::currentClip() const { return current_ < 0 ? std::string() : clips_[size_t(current_)].name; }

void Animation::setSpeed(std::string_view clip, float speed) {
    int i = find(clip);
    if (i < 0) {
        Log::error("Animation on \"" + gameObject().path() + "\": setSpeed: no clip \"" + std::string(clip) + "\"");
        return;
    }
    speeds_[size_t(i)] = speed;
}

float Animation::speed(std::string_view clip) const {
    int i = find(clip);
    // An unknown name gives 0 without an error, unlike setSpeed().
    return i < 0 ? 0 : speeds_[size_t(i)];
}

void Animation::animate(float dt) {
    stepping_ = true;
    step(dt);
    stepping_ = false;
    // stepping_ is already false here, so this call replaces the list instead of storing it again.
    if (pendingClips_) {
        auto c = std::move(*pendingClips_);
        pendingClips_.reset();
        setClips(std::move(c));
    }
}

void Animation::step(float dt) {
    if (!playing_ || current_ < 0) return;
    ensureBound();
    const int playing = current_;
    const AnimationClip& clip = clips_[size_t(playing)];
    float d = clip.duration();
    float from = time_;
    float to = from + dt * speeds_[size_t(playing)];
    bool ended = false;
    // A clip without loop is held within its length: at 1.9 of 2 s, a step of 0.2 gives 2.1, which
    // is cut to 2 and ends it. Looping clips keep the raw time, and clipTime() turns it into a
    // time for the pose.
    if (!clip.loop && (to >= d || to <= 0) && dt != 0 && speeds_[size_t(playing)] != 0) {
        // Reaching a bound ends the clip only when it is heading that way, so one playing
        // backwards does not end at its own starting point.
        ended = to >= d ? speeds_[size_t(playing)] > 0 : speeds_[size_t(playing)] < 0;
        to = math::clamp(to, 0.0f, d);
    }
    // Stored before the markers are sent, because a script may call play() and its new starting
    // time must not be overwritten.
    time_ = to;
    // The first step also includes a marker lying exactly on the starting time. The flag is
    // cleared before the markers go out, so a play() made by one of them can set it again.
    bool includeFrom = justStarted_;
    justStarted_ = false;
    forEachEventPassed(clip, from, to, includeFrom, [&](const AnimationEventMarker& e) {
        // Once a script has changed to another clip, the remaining markers of the old one are
        // dropped.
        if (current_ != playing || e.message.empty()) return;
        if (runtime().sendMessage(&gameObject(), e.message) == 0)
            Log::error("Animation on \"" + gameObject().path() + "\": no script on the object has a method \"" +
                       e.message + "\"");
    });
    // The markers may have changed the clip or disabled the component, and then the old clip must
    // not pose the object.
    if (current_ != playing || !isActiveAndEnabled()) return;
    bindings_[size_t(playing)].apply(clip, clipTime(clip, time_));
    if (ended) playing_ = false;
}

void Animation::onEnable() {
    // Registered on enabling and removed on disabling.
    AnimationSystem::of(runtime()).add(this);
    if (playAutomatically && !clips_.empty()) play();
}

void Animation::onDisable() {
    // The system is looked up and may be absent, in which case there is nothing to leave.
    if (auto* s = runtime().service<AnimationSystem>()) s->remove(this);
}

void Animation::describe(Describe<Animation>& d) {
    d.property("clips", &Animation::clips, &Animation::setClips);
    d.field("defaultClip", &Animation::defaultClip);
    d.field("playAutomatically", &Animation::playAutomatically);
    // The clip last played; setting it plays that clip from its start.
    d.property("clip", &Animation::currentClip, &Animation::setCurrentClip);
    d.method("play", &Animation::playByName);
    d.method("stop", &Animation::stop);
}
GW_REGISTER(Animation);

}  // namespace gw
