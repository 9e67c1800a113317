#pragma once
// What every machine controller is built from: hold-to-operate buttons, the one-part highlight,
// the first-use report, the tutorial coupling, freezing the moving parts, the speed gate and the
// way back to the menu. A controller keeps its own fields (the scene, the tutorial and `sim` read
// them by name) and hands them to these pieces, so that each rule lives in one place.
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "objectives/tutorialController.h"
#include "platform/class_event.h"
#include "platform/ref.h"
#include "platform/render_data/material.h"

namespace gw {

class CarController;
class GameObject;
class RigidBody;

namespace machine {

// --- hold-to-operate buttons ---------------------------------------------------------------------
// The press stores the command number and marks the operation held; the release only clears the
// mark, so the command number still names the part last operated.
void pressCommand(int& command, bool& held, int value);
void releaseCommand(bool& held);

// --- one-part highlight ----------------------------------------------------------------------------
// The object whose renderer shows a command's part; null when the command has none.
using PartOfCommand = std::function<GameObject*(int command)>;

// A view over a controller's highlight fields: the outline material, the material saved from the
// outlined part and the list that remembers the last highlighted command (never more than one
// entry). At most one part is outlined at a time, also when two buttons are held together.
class PartHighlight {
public:
    PartHighlight(const MaterialPtr& outline, MaterialPtr& saved, std::vector<int>& changedList, PartOfCommand partOf);

    // A press of `command` while `current` is the controller's last command: the part of `current`
    // gets its own material back if a highlight is remembered, then the new part is outlined.
    void press(int current, int command);
    // The bookkeeping of a press without the outline: the part of `current` gets its own material
    // back if a highlight is remembered, and `command` is remembered (a press the machine ignores).
    void remember(int current, int command);
    // Outlines the part of `command` (the other half of a press).
    void outlinePart(int command) { outline(partOf_(command)); }
    // A release while `current` is the last command: that part gets its own material back.
    void release(int current);

    // The outline's width, set once when the controller is created.
    static void setWidth(const MaterialPtr& outline, float width);

private:
    void restore(GameObject* part);
    void outline(GameObject* part);

    const MaterialPtr& outline_;
    MaterialPtr& saved_;
    std::vector<int>& changed_;
    PartOfCommand partOf_;
};

// --- first use -------------------------------------------------------------------------------------
// The first release of a command since the list was emptied adds it and raises the button event
// (the tutorial then shows its next button). True when the event was raised.
bool reportFirstUse(std::vector<int>& usedCommands, int command, ClassEvent<>& buttonEvent);

// --- tutorial coupling -----------------------------------------------------------------------------
// Made on creation: the tutorial's "start over" empties the controller's list of used buttons, its
// "leaving" makes the controller drop both subscriptions.
template <class T>
void subscribeToTutorial(T* controller, void (T::*emptyList)(), void (T::*unsubscribe)()) {
    tutorialController::emptyListEventPublisher.subscribe(controller, emptyList);
    tutorialController::unsubscribeTutorialEventPublisher.subscribe(controller, unsubscribe);
}
template <class T>
void unsubscribeFromTutorial(T* controller, void (T::*emptyList)(), void (T::*unsubscribe)()) {
    tutorialController::emptyListEventPublisher.unsubscribe(controller, emptyList);
    tutorialController::unsubscribeTutorialEventPublisher.unsubscribe(controller, unsubscribe);
}

// --- freezing the moving parts ---------------------------------------------------------------------
// Missing bodies are passed over.
void setKinematic(std::span<RigidBody* const> bodies, bool on);
void wakeUp(std::span<RigidBody* const> bodies);
void putToSleep(std::span<RigidBody* const> bodies);
// Rotation freeze flags for the body's own x or y axis; nothing else frozen.
inline constexpr int freeAll = 0;
int freezeX();
int freezeY();

// --- speed gate ------------------------------------------------------------------------------------
// The car physics controller on the machine's vehicle object; null when it has none.
CarController* carOf(const GameObject* vehicle);
// Km/h over the ground; a vehicle without a car physics controller stands.
float speedOf(const GameObject* vehicle);
// Whether an operation may act: the machine moves slower than its limit.
bool belowSpeedLimit(const GameObject* vehicle, float limitKmh);

// --- tracks ------------------------------------------------------------------------------------------
// Km/h along the ground (the chassis' velocity less its part along the chassis' up axis): the car
// controller's speed counts the machine settling on its suspension too. 0 without a body.
float groundSpeedOf(const GameObject* vehicle);
// The track's main texture scrolls by `step` (less when moving forward, more in reverse); its x
// offset is put back to 0. A track without a renderer or material is passed over.
void scrollTrack(GameObject* track, bool forward, float step);

// --- the way out -----------------------------------------------------------------------------------
// Loads the scene with build index 0 at once.
void loadMainMenu();

}  // namespace machine
}  // namespace gw
