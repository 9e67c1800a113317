#pragma once
// A ball that rolls along the world's z axis: forwards (+z, spinning +30 degrees a second about
// its own x) while `rightSide`, backwards otherwise. It turns back when its world z is exactly
// -299; the turn forwards at -309.79 compares the float z, widened, with the double -309.79 and so
// never matches — the ball rolls back for good, as in the game.
#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

class RotateSphere : public Script {
public:
    bool rightSide = false;  // set true when first enabled

    void start() override;
    void update() override;

    static void describe(Describe<RotateSphere>& d);
};

}  // namespace gw
