#pragma once
// A prop that bobs (or sways) about where it stood when first enabled: along the weighted axes, a
// sine of game time, so every prop with the same speed moves in step.
#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

class BackAndForth : public Script {
public:
    float delta = 1.5f;  // the swing's half-width
    float speed = 2;     // radians of the sine per game second: the period is 2π / speed
    int x = 0, y = 0, z = 0;
    Vec3 startPos;  // local, remembered when first enabled
    float sinValue = 0;

    void start() override;
    void update() override;

    static void describe(Describe<BackAndForth>& d);
};

}  // namespace gw
