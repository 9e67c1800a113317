#pragma once
// What the scrap-yard grab holds: a piece of scrap lying between the fingers when they close past
// `holdAbove` rides with the grab (its body made kinematic and a child of the grab) until the
// fingers open below it again, when it falls. One piece at a time, the one nearest the grab's
// centre. The fingers themselves have no colliders: closing round a loose body with kinematic
// parts squeezes it out of the grab, or through it.
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class excavatorScrapYardController;

class scrapGrabHolder : public Script {
public:
    Ref<excavatorScrapYardController> controller;
    std::string tagToHold = "scrap";
    float holdAbove = 0.2f;  // y of the first finger's local rotation at which the grab holds
    Ref<GameObject> heldPiece;

    void fixedUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    // Lets go of the piece at once; nothing when none is held.
    void letGo();

    static void describe(Describe<scrapGrabHolder>& d);

private:
    void takeNearest();
    std::vector<Ref<GameObject>> within_;  // scrap inside the grab's volume
};

}  // namespace gw
