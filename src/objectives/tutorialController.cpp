#include "objectives/tutorialController.h"

#include <string>

#include "common/support.h"
#include "machines/bullDozerController.h"
#include "machines/craneControllerScript.h"
#include "machines/dumpTruckControllerScript.h"
#include "machines/excavatorControllerScript.h"
#include "machines/forkLiftControllerScript.h"
#include "platform/log.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/chase_camera.h"
#include "platform/runtime.h"
#include "platform/scene_manager.h"
#include "platform/ui/ui_image.h"

namespace gw {

tutorialController::emptyListEventHandler tutorialController::emptyListEventPublisher;
tutorialController::unsubscribeTutorialEventHandler tutorialController::unsubscribeTutorialEventPublisher;

namespace {

constexpr Color highlightTint{0, 1, 1, 1};
constexpr Color plainTint{1, 1, 1, 1};
constexpr float highlightScale = 1.2f;
// Children of a machine's panel after its lesson buttons: back, menu and the summary overlay.
constexpr int trailingChildren = 3;

GameObject* at(const std::vector<Ref<GameObject>>& list, int index) {
    return index >= 0 && index < int(list.size()) ? list[size_t(index)].get() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- subscriptions

void tutorialController::awake() { subscribeToMachines(); }

void tutorialController::subscribeToMachines() {
    bullDozerController::bullDozerButtonEventPublisher.subscribe(this,
                                                                 &tutorialController::bullDozerButtonEventSubsriber);
    excavatorControllerScript::excavatorButtonEventPublisher.subscribe(
        this, &tutorialController::excavatorButtonEventSubsriber);
    craneControllerScript::craneButtonEventPublisher.subscribe(this, &tutorialController::craneButtonEventSubsriber);
    forkLiftControllerScript::forkLiftButtonEventPublisher.subscribe(this,
                                                                     &tutorialController::forkLiftButtonEventSubsriber);
    dumpTruckControllerScript::dumperTruckButtonEventPublisher.subscribe(
        this, &tutorialController::dumperTruckButtonEventSubsriber);
}

void tutorialController::unsubscribeFromMachines() {
    bullDozerController::bullDozerButtonEventPublisher.unsubscribe(this,
                                                                   &tutorialController::bullDozerButtonEventSubsriber);
    excavatorControllerScript::excavatorButtonEventPublisher.unsubscribe(
        this, &tutorialController::excavatorButtonEventSubsriber);
    craneControllerScript::craneButtonEventPublisher.unsubscribe(this, &tutorialController::craneButtonEventSubsriber);
    forkLiftControllerScript::forkLiftButtonEventPublisher.unsubscribe(
        this, &tutorialController::forkLiftButtonEventSubsriber);
    dumpTruckControllerScript::dumperTruckButtonEventPublisher.unsubscribe(
        this, &tutorialController::dumperTruckButtonEventSubsriber);
}

// ---------------------------------------------------------------- the lesson table

std::optional<tutorialController::Lesson> tutorialController::lessonOf(int code) {
    switch (code) {
        case bullDozer:
            return Lesson{&bullDozerControllerPanelButtons, &bullDozerControllerPanelButtonPressedCount};
        case excavator:
            return Lesson{&excavatorControllerPanelButtons, &excavatorControllerPanelButtonPressedCount};
        case wheelBarrow:
            return Lesson{&wheelBarrowControllerPanelButtons, &wheelBarrowControllerPanelButtonPressedCount};
        case crane:
            return Lesson{&craneControllerPanelButtons, &craneControllerPanelButtonPressedCount};
        case forkLift:
            return Lesson{&forkLiftControllerPanelButtons, &forkLiftControllerPanelButtonPressedCount};
        case dumperTruck:
            return Lesson{&dumperTruckControllerPanelButtons, &dumperTruckControllerPanelButtonPressedCount};
        default:
            return std::nullopt;  // the mixer is worked by swipes, without lesson buttons
    }
}

// ---------------------------------------------------------------- choosing a machine

void tutorialController::controllerSelection(int vehicleSelected) {
    GameObject* machine = at(controllers, vehicleSelected);
    GameObject* panel = at(controllerPanel, vehicleSelected);
    if (!machine || !panel) {
        Log::error(support::where(*this) + "no machine or button panel for vehicle " + std::to_string(vehicleSelected) +
                   " in controllers / controllerPanel; the list stays");
        return;
    }
    vehicleSelectedValue = vehicleSelected;
    activateControllerPanelButtons(vehicleSelected);

    support::setActive(controllerListPanel, false);
    if (vehicleSelected == dumperTruck) support::setActive(vehicleControllerButtonPanel, true);
    machine->setActive(true);
    panel->setActive(true);

    if (vehicleSelected != mixer)
        if (CarController* car = machine->getComponent<CarController>()) car->startEngineDelayed(*this);

    GameObject* camera = normalCamera.get();
    if (vehicleSelected != wheelBarrow && vehicleSelected != mixer) {
        support::setActive(normalCamera, false);
        stopRoutine("cameraInstructions");
        startRoutine("cameraInstructions", cameraInstructions());
        return;
    }
    if (!camera) {
        support::missing(*this, "normalCamera", "the machine is shown without the tutorial's camera");
        return;
    }
    ChaseCamera* follow = camera->getComponent<ChaseCamera>();
    if (vehicleSelected == mixer) {
        if (follow) follow->setEnabled(false);
        if (GameObject* pose = mixerCameraTransform.get()) {
            camera->transform().setPosition(pose->transform().position());
            camera->transform().setEulerAngles(pose->transform().eulerAngles());
        } else {
            support::missing(*this, "mixerCameraTransform", "the camera stays where it is");
        }
        camera->setActive(true);
        if (GameObject* overlay = mixerOverlay()) overlay->setActive(true);
        return;
    }
    if (follow) follow->setEnabled(true);
    camera->setActive(true);
}

void tutorialController::activateControllerPanelButtons(int selectedVehicle) {
    std::optional<Lesson> lesson = lessonOf(selectedVehicle);
    GameObject* panel = at(controllerPanel, selectedVehicle);
    if (!lesson || !panel) return;
    std::vector<Ref<Transform>>& buttons = *lesson->buttons;
    buttons.clear();
    Transform& panelTransform = panel->transform();
    for (int i = 0; i < panelTransform.childCount() - trailingChildren; ++i)
        buttons.emplace_back(panelTransform.child(i));
    for (auto& button : buttons) button->gameObject().setActive(selectedVehicle == wheelBarrow);

    int shown = *lesson->pressedCount;
    if (shown < 0 || shown >= int(buttons.size())) return;
    buttons[size_t(shown)]->gameObject().setActive(true);
    if (selectedVehicle == bullDozer) highlightBulldozerButton(shown, true);
}

// ---------------------------------------------------------------- first uses

bool tutorialController::revealNext(int code) {
    std::optional<Lesson> lesson = lessonOf(code);
    if (!lesson) return false;
    int& count = *lesson->pressedCount;
    std::vector<Ref<Transform>>& buttons = *lesson->buttons;
    if (count >= int(buttons.size()) - 1) return false;  // the last one is out already
    ++count;
    if (Transform* next = buttons[size_t(count)].get()) next->gameObject().setActive(true);
    return true;
}

void tutorialController::highlightBulldozerButton(int index, bool on) {
    if (index < 0 || index >= int(bullDozerControllerPanelButtons.size())) return;
    Transform* button = bullDozerControllerPanelButtons[size_t(index)].get();
    if (!button) return;
    if (UiImage* image = button->gameObject().getComponent<UiImage>()) image->color = on ? highlightTint : plainTint;
    button->setLocalScale(on ? Vec3{highlightScale, highlightScale, highlightScale} : Vec3::one());
}

void tutorialController::bullDozerButtonEventSubsriber() {
    int previous = bullDozerControllerPanelButtonPressedCount;
    if (!revealNext(bullDozer)) return;
    highlightBulldozerButton(previous, false);
    highlightBulldozerButton(bullDozerControllerPanelButtonPressedCount, true);
}

void tutorialController::excavatorButtonEventSubsriber() { revealNext(excavator); }
void tutorialController::craneButtonEventSubsriber() { revealNext(crane); }
void tutorialController::forkLiftButtonEventSubsriber() { revealNext(forkLift); }
void tutorialController::dumperTruckButtonEventSubsriber() { revealNext(dumperTruck); }

// ---------------------------------------------------------------- back, summary, leaving

void tutorialController::activateControllerPanel() {
    emptyListEventPublisher.raise();

    support::setActive(controllerListPanel, true);
    support::setActive(vehicleControllerButtonPanel, false);
    if (GameObject* machine = at(controllers, vehicleSelectedValue)) machine->setActive(false);
    if (GameObject* panel = at(controllerPanel, vehicleSelectedValue)) panel->setActive(false);

    for (int code = bullDozer; code <= dumperTruck; ++code)
        if (std::optional<Lesson> lesson = lessonOf(code)) *lesson->pressedCount = 0;
    if (GameObject* overlay = mixerOverlay()) overlay->setActive(false);
    // The hints belong to the lesson just left; they would otherwise linger over the list.
    stopRoutine("cameraInstructions");
    support::setActive(swipeInstruction, false);
    support::setActive(zoomInstruction, false);

    // Every machine's summary shows again when its lesson is next chosen. Machines the scene does
    // not have leave holes in the per-code arrays, so every panel is visited, not the first
    // (listed machines) codes only.
    for (int code = 0; code < int(controllerPanel.size()); ++code)
        if (GameObject* overlay = summaryOverlay(code)) overlay->setActive(true);
}

void tutorialController::deactivateTutorialSummary(int val) {
    if (GameObject* overlay = summaryOverlay(val)) overlay->setActive(false);
}

void tutorialController::mainMenu() {
    unsubscribeFromMachines();
    unsubscribeTutorialEventPublisher.raise();
    scenes().loadScene(0);
}

GameObject* tutorialController::summaryOverlay(int code) const {
    GameObject* panel = at(controllerPanel, code);
    if (!panel) return nullptr;
    Transform& t = panel->transform();
    Transform* last = t.child(t.childCount() - 1);
    return last ? &last->gameObject() : nullptr;
}

GameObject* tutorialController::mixerOverlay() const {
    GameObject* camera = normalCamera.get();
    Transform* holder = camera ? camera->transform().child(0) : nullptr;
    Transform* overlay = holder ? holder->child(0) : nullptr;
    return overlay ? &overlay->gameObject() : nullptr;
}

Routine tutorialController::cameraInstructions() {
    support::setActive(swipeInstruction, true);
    co_await seconds(instructionSeconds);
    support::setActive(swipeInstruction, false);
    support::setActive(zoomInstruction, true);
    co_await seconds(instructionSeconds);
    support::setActive(zoomInstruction, false);
}

// ---------------------------------------------------------------- reflection

void tutorialController::describe(Describe<tutorialController>& d) {
    d.field("controllerListPanel", &tutorialController::controllerListPanel);
    d.field("vehicleControllerButtonPanel", &tutorialController::vehicleControllerButtonPanel);
    d.field("controllers", &tutorialController::controllers);
    d.field("controllerPanel", &tutorialController::controllerPanel);
    d.field("bullDozerControllerPanelButtons", &tutorialController::bullDozerControllerPanelButtons);
    d.field("excavatorControllerPanelButtons", &tutorialController::excavatorControllerPanelButtons);
    d.field("wheelBarrowControllerPanelButtons", &tutorialController::wheelBarrowControllerPanelButtons);
    d.field("craneControllerPanelButtons", &tutorialController::craneControllerPanelButtons);
    d.field("forkLiftControllerPanelButtons", &tutorialController::forkLiftControllerPanelButtons);
    d.field("dumperTruckControllerPanelButtons", &tutorialController::dumperTruckControllerPanelButtons);
    d.field("bullDozerControllerPanelButtonPressedCount",
            &tutorialController::bullDozerControllerPanelButtonPressedCount);
    d.field("excavatorControllerPanelButtonPressedCount",
            &tutorialController::excavatorControllerPanelButtonPressedCount);
    d.field("wheelBarrowControllerPanelButtonPressedCount",
            &tutorialController::wheelBarrowControllerPanelButtonPressedCount);
    d.field("craneControllerPanelButtonPressedCount", &tutorialController::craneControllerPanelButtonPressedCount);
    d.field("forkLiftControllerPanelButtonPressedCount",
            &tutorialController::forkLiftControllerPanelButtonPressedCount);
    d.field("dumperTruckControllerPanelButtonPressedCount",
            &tutorialController::dumperTruckControllerPanelButtonPressedCount);
    d.field("normalCamera", &tutorialController::normalCamera);
    d.field("mixerCameraTransform", &tutorialController::mixerCameraTransform);
    d.field("vehicleSelectedValue", &tutorialController::vehicleSelectedValue);
    d.field("swipeInstruction", &tutorialController::swipeInstruction);
    d.field("zoomInstruction", &tutorialController::zoomInstruction);

    d.method("controllerSelection", &tutorialController::controllerSelection);
    d.method("activateControllerPanel", &tutorialController::activateControllerPanel);
    d.method("deactivateTutorialSummary", &tutorialController::deactivateTutorialSummary);
    d.method("mainMenu", &tutorialController::mainMenu);
    d.method("activateControllerPanelButtons", &tutorialController::activateControllerPanelButtons);
    d.method("bullDozerButtonEventSubsriber", &tutorialController::bullDozerButtonEventSubsriber);
    d.method("excavatorButtonEventSubsriber", &tutorialController::excavatorButtonEventSubsriber);
    d.method("craneButtonEventSubsriber", &tutorialController::craneButtonEventSubsriber);
    d.method("forkLiftButtonEventSubsriber", &tutorialController::forkLiftButtonEventSubsriber);
    d.method("dumperTruckButtonEventSubsriber", &tutorialController::dumperTruckButtonEventSubsriber);
}

GW_REGISTER(tutorialController);

}  // namespace gw
