#pragma once
// Weather that ends where the road goes: the player's machine entering the volume hides `snow`.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class effect_deactivate : public Script {
public:
    Ref<GameObject> snow;

    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<effect_deactivate>& d);
};

}  // namespace gw
