#pragma once
// The road machines' one working part (the breaker's milling drum, the paver's screed): held
// buttons lower it (1) and raise it (2) straight along its own up axis, between two heights, while
// the machine moves slower than the speed limit. Let go, it stays where it is, also while the
// machine drives on, so that a lowered drum or screed works the road as the machine goes. The
// part being moved is outlined, and a class-wide event tells the tutorial of a command's first use.
#include <vector>

#include "machines/MachineControls.h"
#include "platform/class_event.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/render_data/material.h"
#include "platform/script.h"

namespace gw {

class roadMachineController : public Script {
public:
    using roadMachineButtonEventHandler = ClassEvent<>;

    static constexpr float outlineWidth = 0.05f;

    Ref<GameObject> player;                 // the machine's vehicle
    Ref<GameObject> workingPart;            // moved along its local y; its own mesh is outlined
    float lowestHeight = 0;                 // local y, lowered
    float highestHeight = 1;                // local y, raised
    float partSpeed = 0.5f;                 // metres per second
    float speedLimit = 5;                   // km/h
    int canvasButtonValue = 0;              // the current command, kept after release
    std::vector<int> CanvasbuttonsPressed;  // commands released at least once since the list was emptied
    bool playerNeedsRotation = false;       // a command is held
    MaterialPtr toBeChangeWith;             // the outline
    MaterialPtr tempMaterial;               // the outlined part's own material
    std::vector<int> materialsChangedList;  // the command whose highlight was applied last

    static roadMachineButtonEventHandler roadMachineButtonEventPublisher;

    void awake() override;
    void fixedUpdate() override;

    void startRotating(int val);
    void stopRotating();
    void makingListEmpty();
    void delegateUnsubscriber();
    void mainMenu();

    bool isLowered() const;  // at its lowest height
    bool isRaised() const;   // at its highest height

    static void describe(Describe<roadMachineController>& d);

private:
    machine::PartHighlight highlight();
};

}  // namespace gw
