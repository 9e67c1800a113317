#pragma once
// A pick zone in a chain: it starts hidden and inert (collider off, its markers hidden) until it
// is made the current objective, by the scene for the first zone and by the drop zone's delivery
// for the next ones. It then works as the plain pick zone, without touching the camera.
#include <vector>

#include "operations/excavatorPickUp.h"

namespace gw {

class excavatorPickUpV2 : public excavatorPickUp {
public:
    std::vector<Ref<GameObject>> ActivationObjects;  // shown while this zone is the objective
    Ref<GameObject> mobileCranePositioning;          // optional: its crane guide is started and stopped
    bool deactivateColliderAtStart = true;
    bool pickUpDraw = true;  // the guide line is drawn to this zone

    void start() override;

    void CurrentObjective();

    static void describe(Describe<excavatorPickUpV2>& d);

protected:
    void beforePick() override;
    void afterCurl() override {}

private:
    void setCollider(bool on);
    bool opened_ = false;  // made the objective before it was first enabled
};

}  // namespace gw
