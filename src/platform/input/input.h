#pragma once
// Touches, keys and the device's acceleration, as the game reads them: one snapshot per frame,
// taken in beginFrame before anything else runs, so every script sees the same input for the whole
// frame. The window client and `groundwork sim` feed it through the injection functions at any
// time; what they inject between two frames shows in the next snapshot.
//
// Positions are in pixels from the bottom-left corner of the screen, y up. The window client feeds
// the mouse's left button as touch 0, so desktop play drives the same code paths as a phone.
//
// Short events are never lost: a touch that goes down and up between two frames reports Began in
// one frame and Ended in the next; a key tapped between two frames is pressed (and held) in one
// frame and released in the next.
#include <array>
#include <vector>

#include "platform/input/key.h"
#include "platform/math.h"
#include "platform/runtime.h"

namespace gw {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
const char* touchPhaseName(TouchPhase phase);

struct Touch {
    int id = 0;  // stays the same from Began to Ended
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;       // pixels
    Vec2 deltaPosition;  // since the previous frame's snapshot
};

class Input final : public FrameSystem {
public:
    // The current runtime's input, installed on first use.
    static Input& get();

    // --- what the game reads (this frame's snapshot) ---
    static int touchCount();
    static const std::vector<Touch>& touches();
    static Touch touch(int index);    // a default Touch when out of range
    static bool getKey(Key key);      // held down this frame
    static bool getKeyDown(Key key);  // went down since the previous frame
    static bool getKeyUp(Key key);    // went up since the previous frame
    static bool anyKey();
    static Vec3 acceleration();  // in g; a phone lying flat, face up, reads (0, 0, -1)

    // --- what the window client and `sim` feed in ---
    // Each returns false (and logs a warning) when the event makes no sense: a second down for a
    // finger that is already down, a move or up of a finger that is not down, a key already held
    // or not held.
    bool touchDown(int id, Vec2 pixels);
    bool touchMove(int id, Vec2 pixels);
    bool touchUp(int id, Vec2 pixels);
    bool touchCancel(int id);
    bool isTouchDown(int id) const;  // as fed so far, not as snapshotted
    bool keyDown(Key key);
    bool keyUp(Key key);
    bool isKeyDown(Key key) const;  // as fed so far
    void setAcceleration(Vec3 g);
    // Lifts every finger and key (the window lost focus).
    void releaseAll();

    int order() const override { return -1000; }
    void beginFrame() override;

    const std::vector<Touch>& frameTouches() const { return frame_.touches; }
    bool frameKey(Key k) const { return frame_.held[size_t(k)]; }
    bool frameKeyDown(Key k) const { return frame_.down[size_t(k)]; }
    bool frameKeyUp(Key k) const { return frame_.up[size_t(k)]; }
    Vec3 frameAcceleration() const { return frame_.acceleration; }

private:
    struct Finger {
        int id = 0;
        Vec2 position;
        Vec2 reportedPosition;  // at the last snapshot
        bool reported = false;  // Began has been reported
        bool lifted = false;    // up or cancel fed, not yet reported
        bool canceled = false;
    };
    struct Snapshot {
        std::vector<Touch> touches;
        std::array<bool, keyCount> held{}, down{}, up{};
        Vec3 acceleration{0, 0, -1};
    };
    Finger* liveFinger(int id);
    const Finger* liveFinger(int id) const;

    std::vector<Finger> fingers_;
    std::array<bool, keyCount> keyHeld_{};       // as fed
    std::array<bool, keyCount> pressedSince_{};  // went down since the last snapshot
    std::array<bool, keyCount> releasedSince_{};
    std::array<bool, keyCount> releaseDeferred_{};  // tapped between frames: report the release next frame
    Vec3 acceleration_{0, 0, -1};
    Snapshot frame_;
};

}  // namespace gw
