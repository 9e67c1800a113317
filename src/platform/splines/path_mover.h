#pragma once
// Moves its object along a spline path at a steady speed (units per second of game time), facing
// the way it goes. At the end of an open path it stops, starts over from the beginning, or turns
// back (ping-pong); a closed path simply goes round. Reaching an end raises `reachedEnd`.
//
// pause() holds the mover where it is until resume(); pauseFor(seconds) resumes by itself. With
// moveOnStart the mover sets off as soon as it is enabled; otherwise startMoving() sends it.
// `distance` is where along the path it stands (set it in the scene to start part way along).
// `body` names another object to move instead of its own: a car's driver object carries the mover
// and moves the car, so that switching the driver off stops the car where it stands.
#include <cstdint>
#include <span>

#include "platform/component.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/splines/spline_path.h"

namespace gw {

enum class PathEnd { Stop, Loop, PingPong };
inline std::span<const EnumName<PathEnd>> enumNames(PathEnd) {
    static constexpr EnumName<PathEnd> names[]{
        {PathEnd::Stop, "stop"}, {PathEnd::Loop, "loop"}, {PathEnd::PingPong, "pingPong"}};
    return names;
}

class PathMover final : public Component {
public:
    Ref<SplinePath> path;
    Ref<Transform> body;  // the object moved along the path; its own when unset
    float speed = 5;
    PathEnd endBehaviour = PathEnd::Loop;
    bool moveOnStart = true;
    bool orientToPath = true;
    SceneEvent reachedEnd;

    void startMoving();
    void stopMoving();  // stands still until startMoving()
    void restart();     // back to the start, moving
    void pause();       // until resume()
    void pauseFor(float seconds);
    void resume();
    bool isPaused() const { return paused_; }
    // Going: started, not paused, and not stopped at an end.
    bool isMoving() const { return moving_ && !paused_; }
    float distance() const { return distance_; }
    void setDistance(float d);
    float progress() const;                       // 0 at the start, 1 at the end
    int direction() const { return direction_; }  // +1 forwards, -1 on the way back of a ping-pong

    // Moves only on every `frames`-th frame (those whose count plus `phase` it divides), each time
    // by all the time gone since it last moved: a mover far from any view costs a fraction and
    // still covers the same ground. 1, the default, is every frame.
    void setFrameStride(int frames, int phase = 0);
    int frameStride() const { return stride_; }

    void onEnable() override;
    void onDisable() override;
    // Travel by deltaTime; the path movers' system calls it on the frames the stride gives.
    void advance(float deltaTime);
    // One frame of the system: time owed, and travel when the frame is due.
    void frameTick(float deltaTime, long long frame);

    static void describe(Describe<PathMover>& d);

private:
    void place();
    static std::uint64_t chainChanges(const Transform& t);
    void setPaused(bool on) { on ? pause() : resume(); }

    float distance_ = 0;
    int direction_ = 1;
    bool moving_ = false;
    bool paused_ = false;
    double resumeAt_ = -1;  // game time of a timed pause's end; < 0 for none
    bool startedOnce_ = false;
    bool reportedNoPath_ = false;
    int stride_ = 1, phase_ = 0;
    float owed_ = 0;  // game time since it last moved, on a stride
    // The object it last placed, the heading it gave it, and its changes (with its parents') then.
    const Transform* placed_ = nullptr;
    Vec3 placedDirection_;
    std::uint64_t placedChanges_ = 0;
};

}  // namespace gw
