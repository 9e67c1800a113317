#pragma once
// Weather that starts where the road goes: the player's machine entering the volume shows
// `leaves` (falling leaves, rain).
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class effect_activate : public Script {
public:
    Ref<GameObject> leaves;

    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<effect_activate>& d);
};

}  // namespace gw
