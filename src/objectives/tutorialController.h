#pragma once
// The tutorial scene: a list offers the machines; choosing one shows it with its button panel, whose
// control buttons are revealed one at a time, the next each time the machine reports a button used
// for the first time. Back returns to the list and starts every lesson over; menu leaves.
//
// It hears of first uses from the machine controllers' button events and publishes two class-wide
// events of its own: one asks the machines to forget which buttons were used (the lesson starts
// over), the other to drop their subscriptions (the tutorial is being left).
//
// A machine's lesson is its entry in the lesson table (lessonOf): the panel's buttons collected on
// selection and the index of the last one revealed. A machine joins the tutorial with its scene
// content (machine, panel, list button), its row in that table and the subscription to its button
// event beside the others in awake() and mainMenu().
#include <optional>
#include <vector>

#include "platform/class_event.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace gw {

class tutorialController : public Script {
public:
    using emptyListEventHandler = ClassEvent<>;
    using unsubscribeTutorialEventHandler = ClassEvent<>;

    // Vehicle codes, the index of every per-machine array.
    static constexpr int bullDozer = 0, excavator = 1, wheelBarrow = 2, crane = 3, forkLift = 4, mixer = 5,
                         dumperTruck = 6;
    static constexpr float instructionSeconds = 4;

    Ref<GameObject> controllerListPanel;           // the machine buttons and two other children
    Ref<GameObject> vehicleControllerButtonPanel;  // the driving buttons, shown with the dump truck
    std::vector<Ref<GameObject>> controllers;      // the machines, by vehicle code
    // Each machine's panel: its lesson buttons in order, then three other children, the last of
    // which is the summary overlay.
    std::vector<Ref<GameObject>> controllerPanel;
    std::vector<Ref<Transform>> bullDozerControllerPanelButtons, excavatorControllerPanelButtons,
        wheelBarrowControllerPanelButtons, craneControllerPanelButtons, forkLiftControllerPanelButtons,
        dumperTruckControllerPanelButtons;
    // The index of the last revealed button of each machine.
    int bullDozerControllerPanelButtonPressedCount = 0, excavatorControllerPanelButtonPressedCount = 0,
        wheelBarrowControllerPanelButtonPressedCount = 0, craneControllerPanelButtonPressedCount = 0,
        forkLiftControllerPanelButtonPressedCount = 0, dumperTruckControllerPanelButtonPressedCount = 0;
    Ref<GameObject> normalCamera;  // with a follow camera; its first child's first child is the mixer overlay
    Ref<GameObject> mixerCameraTransform;
    int vehicleSelectedValue = 0;
    Ref<GameObject> swipeInstruction, zoomInstruction;

    static emptyListEventHandler emptyListEventPublisher;
    static unsubscribeTutorialEventHandler unsubscribeTutorialEventPublisher;

    void awake() override;

    // --- buttons ---
    void controllerSelection(int vehicleSelected);
    void activateControllerPanel();
    void deactivateTutorialSummary(int val);
    void mainMenu();

    void activateControllerPanelButtons(int selectedVehicle);

    // --- the machines' first-use events ---
    void bullDozerButtonEventSubsriber();
    void excavatorButtonEventSubsriber();
    void craneButtonEventSubsriber();
    void forkLiftButtonEventSubsriber();
    void dumperTruckButtonEventSubsriber();

    static void describe(Describe<tutorialController>& d);

private:
    struct Lesson {
        std::vector<Ref<Transform>>* buttons;
        int* pressedCount;
    };
    // The lesson table: empty for the machines without lesson buttons (the mixer) and for codes
    // outside it.
    std::optional<Lesson> lessonOf(int code);
    // Shows the next button of a lesson, if one is left; true when it did.
    bool revealNext(int code);
    void highlightBulldozerButton(int index, bool on);
    GameObject* mixerOverlay() const;
    GameObject* summaryOverlay(int code) const;
    Routine cameraInstructions();
    void subscribeToMachines();
    void unsubscribeFromMachines();
};

}  // namespace gw
