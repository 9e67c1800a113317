#pragma once
// A parked car in the puzzle-parking yard: a tap slides it along its own length (forwards or
// backwards, as the yard puts it) until it has gone its slide distance or would touch whatever
// stands in its way; blocked from the start, it does not move. It moves by its transform, on a
// kinematic body, so that it pushes nothing and the player's machine cannot push it either.
#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

class PuzzleBlocker : public Script {
public:
    float slideDistance = 7;  // metres, at most, over all its slides
    float slideSpeed = 5;     // metres per second
    int direction = 1;        // 1 forwards (its z axis), -1 backwards
    float clearance = 0.3f;   // metres kept to what it stops at

    // A tap: the slide starts when there is room; false when it is blocked or already moving.
    bool slide();
    bool sliding() const { return left_ > 0; }
    float travelled() const { return travelled_; }
    void update() override;

    static void describe(Describe<PuzzleBlocker>& d);

private:
    float roomAhead() const;
    float left_ = 0;       // metres still to go in this slide
    float travelled_ = 0;  // metres gone in all slides
};

}  // namespace gw
