#pragma once
// Shows the animated characters of a sub-objective for its first seven seconds.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class subObjectiveAnimationActivate : public Script {
public:
    Ref<GameObject> animationCharacters;
    float count = 0;  // seconds since first enabled

    void start() override;
    void update() override;

    static void describe(Describe<subObjectiveAnimationActivate>& d);
};

}  // namespace gw
