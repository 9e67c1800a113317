#pragma once
// A parking bay with a closing cutscene: as the plain bay, but once parked the vehicle can be
// placed at its final pose for the cutscene, and the level clears `invoketym` seconds later. The
// bay stays in the scene.
#include "objectives/FinalDestinationCheck.h"
#include "platform/transform.h"

namespace gw {

class CutscenePlayer;

class FinalDestinationhilliBus : public FinalDestinationCheck {
public:
    Ref<CutscenePlayer> cutscene;
    float invoketym = 0;  // seconds from parking to the level clear
    bool isCutsceneRequired = false;
    Ref<Transform> truckFinalPosition;
    Ref<Transform> player;  // the object tagged "Player", found when first enabled

    void start() override;
    void nxtlvl();

    static void describe(Describe<FinalDestinationhilliBus>& d);

protected:
    void parked() override;
};

}  // namespace gw
