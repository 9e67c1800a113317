#pragma once
// Taps on the puzzle-parking yard: a finger that lands on no UI element and lifts again near where
// it came down points, through the camera, at what it tapped; a parked car there slides out of the
// way (`PuzzleBlocker`). The moves are counted and shown.
#include <vector>

#include "platform/describe.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class UiText;

class TapToSlide : public Script {
public:
    float tapTravel = 40;  // pixels a finger may move and still tap (at 1080 lines)
    Ref<UiText> movesText;
    int moves = 0;

    void start() override;
    void update() override;
    // What a tap at these screen pixels does: true when a car started to slide.
    bool tapAt(Vec2 pixels);

    static void describe(Describe<TapToSlide>& d);

private:
    struct Finger {
        int id;
        Vec2 down;
    };
    std::vector<Finger> fingers_;
    void show();
};

}  // namespace gw
