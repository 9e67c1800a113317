#pragma once
// The animated excavator: no physics joints, its boom, stick, bucket and turntable move through
// the animation controller's parameters while their buttons are held. Two button groups work
// independently (right: body and boom, left: stick and bucket), each outlining its own part. The
// treads scroll while the machine drives, and F opens or closes the cab door.
#include <vector>

#include "machines/MachineControls.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/render_data/material.h"
#include "platform/script.h"

namespace gw {

class Animator;

class ExcavatorScript : public Script {
public:
    static constexpr float outlineWidth = 0.018f;

    Ref<Animator> anim;
    bool opened = false;  // the cab door
    float scrollSpeed = 0.5f;
    float offsetL = 0, offsetR = 0;
    bool U = false, V = true;  // which texture axes scroll
    MaterialPtr matL, matR;    // of TreadsL and TreadsR
    Ref<GameObject> player;    // the vehicle with the car physics controller
    bool isForwardMoving = false;
    int canvasButtonValueRight = 0;  // held command of the right group (1..4), 0 for none
    int canvasButtonValueLeft = 0;   // of the left group (5..8)
    Ref<GameObject> excavatorBody, excavatorArm, excavatorForeArm, excavatorBucket;
    MaterialPtr toBeChangeWith;  // the outline
    MaterialPtr tempMaterial;    // the right group's outlined part's own material
    std::vector<int> materialsChangedList;
    std::vector<int> materialsChangedListLeft;
    // The left group's outlined part's own material. Two parts can be outlined at once, one per
    // group, so each group remembers its own (and draws with its own copy of the outline).
    MaterialPtr tempMaterialLeft;

    void start() override;
    void update() override;

    void startRotatingRightSide(int value);
    void stopRotatingRightSide();
    void startRotatingLeftSide(int value);
    void stopRotatingLeftSide();

    GameObject* partOf(int command) const;

    static void describe(Describe<ExcavatorScript>& d);

private:
    machine::PartHighlight rightHighlight();
    machine::PartHighlight leftHighlight();
    void driveArm(int held, int raise, int lower, const char* position, const char* speed);
    void scrollTreads();
    MaterialPtr leftOutline_;
};

}  // namespace gw
