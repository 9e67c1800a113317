#pragma once
// Shows a vehicle's own panel of buttons (its horn, indicators and lights) while that vehicle is
// the one the player drives (tagged "Player"), and hides it otherwise: a parked pickup's horn is
// not on screen while the excavator works.
#include "platform/describe.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class PlayerControlsPanel : public Script {
public:
    Ref<GameObject> vehicle;  // unset: the root of this object's tree
    Ref<GameObject> panel;

    void lateUpdate() override;
    void onDisable() override;

    static void describe(Describe<PlayerControlsPanel>& d);
};

}  // namespace gw
