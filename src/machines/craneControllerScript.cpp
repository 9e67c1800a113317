/*
 * Runs a jointed crane from numbered commands: 1 and 2 turn the body, 3 and 4 tilt the boom, 5 and
 * 6 slide the telescope, 7 and 8 push the feet down and up, 9 and 10 pay out and haul in the rope.
 * startOperating stores the command and frees the bodies it needs, fixedUpdate applies it while it
 * is held, and stopOperating freezes the structure, swaps the button sets and schedules an idle
 * check. start must come first: it finds the bodies, rope, buttons and telescope rest positions
 * the other methods work with.
 */
#include "machines/craneControllerScript.h"

#include <algorithm>
#include <cmath>

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/rope.h"
#include "platform/render_data/renderer.h"
#include "platform/runtime.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/ui/ui_text.h"

namespace gw {

// Shared by the instances of the class; stopOperating passes it on when a command is released.
craneControllerScript::craneButtonEventHandler craneControllerScript::craneButtonEventPublisher;

namespace {

constexpr int None = RigidBody::FreezeNone;
constexpr int FreezePosY = RigidBody::FreezePositionY;
constexpr int FreezeRotY = RigidBody::FreezeRotationY;
constexpr int FreezePosXZ = RigidBody::FreezePositionX | RigidBody::FreezePositionZ;

constexpr int craneLessonBuildIndex = 21;
// Between this height and raisedFeetHeight lies a dead band: outside the lesson level, letting go
// of a foot button with feet1 at 0.3 changes neither to operating nor to driving.
constexpr float operatingFeetHeight = 0.17f;  // feet1 below this: standing on its outriggers
constexpr float raisedFeetHeight = 0.4f;      // feet1 above this: back to driving
// Must stay above raisedFeetHeight, or the feet would stop before the change back to driving could
// happen.
constexpr float feetTop = 0.5f;               // where raised feet stop
// Compared with the hook's local height, so it depends on the hook's parent.
constexpr float hookLowForLongPull = -1.66f;  // the hook this low: the boom extends with 70, not 40
constexpr const char* speedWarning = "Speed Must Be Lower Than 2 km/h";

// Skips null entries, so callers need not filter the list.
void setAllKinematic(const std::vector<RigidBody*>& bodies, bool on) {
    for (RigidBody* b : bodies)
        if (b) b->setKinematic(on);
}

}  // namespace

void craneControllerScript::awake() {
    // delegateUnsubscriber must name the same two methods.
    machine::subscribeToTutorial(this, &craneControllerScript::makingListEmpty,
                                 &craneControllerScript::delegateUnsubscriber);
    machine::PartHighlight::setWidth(materialToBeChangeWith, outlineWidth);
}

void craneControllerScript::start() {
    playerNeedsSomething = false;
    // Logs which part is missing or has no body and returns null; the crane then runs without that
    // part.
    auto bodyOf = [this](const Ref<GameObject>& part, const char* name) -> RigidBody* {
        RigidBody* rb = part ? part->getComponent<RigidBody>() : nullptr;
        if (!rb) Log::error(support::where(*this) + name + (part ? " has no RigidBody" : " is not set in the scene"));
        return rb;
    };
    bodyRigidBody = bodyOf(body, "body");
    arm1RigidBody = bodyOf(arm1, "arm1");
    arm2RigidBody = bodyOf(arm2, "arm2");
    arm3RigidBody = bodyOf(arm3, "arm3");
    arm4RigidBody = bodyOf(arm4, "arm4");
    feet1RigidBody = bodyOf(feet1, "feet1");
    feet2RigidBody = bodyOf(feet2, "feet2");
    if (Rope* found = rope ? rope->getComponent<Rope>() : nullptr)
        coilScript = found;  // the crane's own rope first: a level may hold more than one crane
    else if (Rope* any = findObjectOfType<Rope>())
        coilScript = any;
    // Without a rope, commands 9 and 10 do nothing; the other commands still work.
    if (!coilScript) Log::error(support::where(*this) + "no rope in the scene");
    for (RigidBody* link : linkBodies(rope)) link->setMass(linkMass);
    for (RigidBody* link : linkBodies(coil)) link->setMass(linkMass);
    // Rebuilt from the canvas's direct children, so entries the list already held are not doubled.
    // The order of the children matters: stopOperating and switchToDriving address buttons by
    // position.
    controllerCanvasButtons.clear();
    if (controllerCanvas)
        for (Transform* child : controllerCanvas->transform().children())
            controllerCanvasButtons.emplace_back(&child->gameObject());
    // Assigned only when found, so a sound already set in the field is kept.
    if (AudioSource* sound = gameObject().getComponent<AudioSource>()) feetLiftSound = sound;

    // The sections slide on their joints to the one below: remember where each sits retracted.
    const Ref<GameObject>* sections[3] = {&arm2, &arm3, &arm4};
    for (int i = 0; i < 3; ++i) {
        FixedJoint* joint = *sections[i] ? (*sections[i])->getComponent<FixedJoint>() : nullptr;
        sectionJoint_[i] = joint;
        // The anchor already includes the present extension, so that is taken off: an anchor at 6
        // with an extension of 1.5 gives a rest of 4.5. placeTelescope adds the extension back.
        if (joint) sectionRest_[i] = joint->connectedAnchor().x - telescopeExtension;
    }
}

// Collects the bodies of the direct children; deeper descendants are not searched. A parent that
// is not set gives an empty list, so the loops over it do nothing.
std::vector<RigidBody*> craneControllerScript::linkBodies(const Ref<GameObject>& parent) const {
    std::vector<RigidBody*> out;
    if (!parent) return out;
    for (Transform* child : parent->transform().children())
        if (RigidBody* rb = child->gameObject().getComponent<RigidBody>()) out.push_back(rb);
    return out;
}

// --- pressing and letting go ---------------------------------------------------------------------

GameObject* craneControllerScript::highlightedPart(int command) const {
    // Commands come in pairs that share a part. For the feet this gives the first one;
    // highlightSecondFoot takes care of the other.
    switch (command) {
        case 1:
        case 2:
            return body.get();
        case 3:
        case 4:
            return arm1.get();
        case 5:
        case 6:
            return arm4.get();
        case 7:
        case 8:
            return feet1.get();
        case 9:
        case 10:
            return hook.get();
        default:
            return nullptr;
    }
}

machine::PartHighlight craneControllerScript::highlight() {
    // The lambda captures this, so the helper must not be kept longer than the script lives.
    return {materialToBeChangeWith, tempMaterial, materialsChangedList, [this](int c) { return highlightedPart(c); }};
}

// The outriggers are two feet with one material: the second foot is outlined and given back with
// the first.
void craneControllerScript::highlightSecondFoot(bool on) {
    // Takes the material from tempMaterial when switching off, so it depends on the first foot's
    // own material still being stored there.
    Renderer* r = feet2 ? feet2->getComponent<Renderer>() : nullptr;
    if (!r) return;
    if (on && materialToBeChangeWith)
        r->setSharedMaterial(materialToBeChangeWith);
    else if (!on && tempMaterial)
        r->setSharedMaterial(tempMaterial);
}

void craneControllerScript::startOperating(int val) {
    bool feetWereOutlined = canvasButtonValue == 7 || canvasButtonValue == 8;
    // Done before press below, while tempMaterial still holds the material of the feet.
    if (feetWereOutlined && !materialsChangedList.empty()) highlightSecondFoot(false);
    // Lowering the feet is the one command that depends on speed; the others are taken at once.
    if (val != 7) {
        highlight().press(canvasButtonValue, val);
        machine::pressCommand(canvasButtonValue, playerNeedsSomething, val);
        applyingConstraints(val);
        // Past this point come the lift sound and the second foot's outline, which concern the
        // feet.
        if (val != 8) return;
    } else if (machine::belowSpeedLimit(player.get(), outriggerSpeedLimit)) {
        highlight().press(canvasButtonValue, val);
        machine::pressCommand(canvasButtonValue, playerNeedsSomething, val);
        applyingConstraints(val);
    } else {
        // Too fast: the warning, and the part of the last command stays the one outlined.
        GameControllerScript* game = findObjectOfType<GameControllerScript>();
        // Entries 0 and 1 are both used, so the list needs at least two.
        if (game && game->objectiveElements.size() > 1) {
            support::setActive(game->objectiveElements[0], true);
            if (GameObject* text = game->objectiveElements[1].get())
                if (UiText* t = text->getComponent<UiText>()) t->setText(speedWarning);
        }
        highlight().press(canvasButtonValue, canvasButtonValue);
        materialsChangedList.assign(1, val);
    }
    if (AudioSource* sound = feetLiftSound.get()) sound->play();
    // Tests the stored command, not val: if 7 is refused after command 3, canvasButtonValue is
    // still 3 and the second foot keeps its own material.
    if (canvasButtonValue == 7 || canvasButtonValue == 8) highlightSecondFoot(true);
}

void craneControllerScript::stopOperating() {
    // A press refused for speed took no command: its release is no use of any button (it would
    // report the command before it, or none at all, as used).
    bool operated = playerNeedsSomething;
    highlight().release(canvasButtonValue);
    if (canvasButtonValue == 7 || canvasButtonValue == 8) highlightSecondFoot(false);
    machine::releaseCommand(playerNeedsSomething);
    // The half second lets the rope swing on; if another command is held by then, the check
    // returns without doing anything.
    invoke("checkingPlayerStatus", 0.5f);
    if (operated) machine::reportFirstUse(CanvasbuttonsPressed, canvasButtonValue, craneButtonEventPublisher);
    // What was let go of stops where it is (the rope keeps swinging until the idle check).
    holdSuperstructure();

    if (canvasButtonValue == 7) {
        // With no buttons this is -1, which the tests on last below rely on.
        int last = int(controllerCanvasButtons.size()) - 1;
        if (scenes().activeBuildIndex() == craneLessonBuildIndex) {
            support::setAllActive(vehicleCanvasControllerButtons, false);
            // In the lesson the buttons appear step by step with the commands tried: with two
            // commands recorded and ten buttons, min(2, 9) = 2 shows entries 0 to 2.
            showOperationButtons(std::min(int(CanvasbuttonsPressed.size()), last), true);
        } else if (feet1 && feet1->transform().localPosition().y < operatingFeetHeight &&
                   machine::belowSpeedLimit(player.get(), outriggerSpeedLimit)) {
            switchToOperating();
        } else {
            // The feet are not down far enough, or the crane moves too fast: the button sets stay
            // as they are.
            return;
        }
        if (last >= 0) support::setActive(controllerCanvasButtons[0], true);
        // Hidden after showOperationButtons may have switched it on, so the order matters;
        // switchToDriving shows it again.
        if (last >= 1) support::setActive(controllerCanvasButtons[1], false);
    } else if (canvasButtonValue == 8) {
        // Letting go earlier leaves the crane in operating mode, and the player has to press 8
        // again to raise the feet further.
        if (feet1 && feet1->transform().localPosition().y > raisedFeetHeight) switchToDriving();
    }
}

// last is an index and is included. A negative one shows or hides nothing, and one past the end is
// cut off at the list's size.
void craneControllerScript::showOperationButtons(int last, bool on) {
    for (int i = 0; i <= last && i < int(controllerCanvasButtons.size()); ++i)
        support::setActive(controllerCanvasButtons[size_t(i)], on);
}

void craneControllerScript::switchToOperating() {
    showOperationButtons(int(controllerCanvasButtons.size()) - 1, true);
    support::setAllActive(vehicleCanvasControllerButtons, false);
    // Driving is locked while the crane works; switchToDriving unlocks it.
    if (CarController* car = machine::carOf(player.get())) car->canControl = false;
}

void craneControllerScript::switchToDriving() {
    support::setAllActive(vehicleCanvasControllerButtons, true);
    // The last three buttons are left alone: with ten, entries 0 to 6 are hidden. With fewer than
    // four, the index is negative and nothing is hidden.
    showOperationButtons(int(controllerCanvasButtons.size()) - 4, false);
    if (CarController* car = machine::carOf(player.get())) car->canControl = true;
    // Has to follow the hiding above, whose range can include this entry.
    if (controllerCanvasButtons.size() > 1) support::setActive(controllerCanvasButtons[1], true);
}

void craneControllerScript::checkingPlayerStatus() {
    // A new command was pressed during the delay; freezing now would stop it under the player's
    // hand.
    if (playerNeedsSomething) return;
    holdSuperstructure();
    // Undoes the higher drag that command 6 sets.
    if (arm4RigidBody) arm4RigidBody->setDrag(1);
    // Making the links kinematic ends the swing. applyingConstraints frees the rope's links again
    // at the next accepted press.
    setAllKinematic(linkBodies(rope), true);
    setAllKinematic(linkBodies(coil), true);
}

void craneControllerScript::holdSuperstructure() {
    // The feet belong to the list too, so a foot button that is let go of leaves them at their
    // present height.
    RigidBody* parts[] = {bodyRigidBody.get(), arm1RigidBody.get(),  arm2RigidBody.get(), arm3RigidBody.get(),
                          arm4RigidBody.get(), feet1RigidBody.get(), feet2RigidBody.get()};
    machine::setKinematic(parts, true);
}

// --- the physics step ----------------------------------------------------------------------------

void craneControllerScript::applyingConstraints(int val) {
    RigidBody* arms[] = {arm2RigidBody.get(), arm3RigidBody.get(), arm4RigidBody.get()};
    RigidBody* feet[] = {feet1RigidBody.get(), feet2RigidBody.get()};
    RigidBody* structure[] = {bodyRigidBody.get(), arm1RigidBody.get(), arm2RigidBody.get(), arm3RigidBody.get(),
                              arm4RigidBody.get()};
    // Only what the command moves is released: the feet for 7 and 8, the body and boom for the
    // other commands except 9 and 10, which work the rope and leave the structure kinematic.
    if (val == 7 || val == 8)
        machine::setKinematic(feet, false);
    else if (val != 9 && val != 10)
        machine::setKinematic(structure, false);
    // Done for each accepted command, so the hook can hang and swing while the crane moves.
    setAllKinematic(linkBodies(rope), false);
    machine::wakeUp(structure);

    auto set = [](RigidBody* rb, int flags) {
        if (rb) rb->setConstraints(flags);
    };
    auto setArms = [&](int flags) {
        for (RigidBody* a : arms) set(a, flags);
    };
    switch (val) {
        case 1:
        case 2:
            set(bodyRigidBody.get(), None);
            set(arm1RigidBody.get(), FreezeRotY | FreezePosY);
            setArms(FreezePosXZ);
            break;
        case 3:
            // Must come after the structure was released above, which frees the body as well.
            // Kinematic, the body does not give way to the torque on the boom.
            if (bodyRigidBody) bodyRigidBody->setKinematic(true);
            set(bodyRigidBody.get(), FreezePosY);
            set(arm1RigidBody.get(), None);
            setArms(FreezePosXZ);
            break;
        case 4:
            if (bodyRigidBody) bodyRigidBody->setKinematic(true);
            set(bodyRigidBody.get(), FreezeRotY);
            set(arm1RigidBody.get(), None);
            setArms(FreezePosXZ);
            break;
        case 5:
        case 6:
            set(bodyRigidBody.get(), FreezeRotY);
            set(arm1RigidBody.get(), FreezeRotY | FreezePosY);
            setArms(None);
            // More drag damps the tip while it is drawn in; checkingPlayerStatus puts it back to
            // 1.
            if (val == 6 && arm4RigidBody) arm4RigidBody->setDrag(5);
            break;
        default:
            break;
    }
    // The sections ride on joints to the section below: a world-axis freeze would hold them
    // against the boom they are joined to, so only their place along the boom is theirs.
    if (val >= 1 && val <= 4) setArms(None);
}

void craneControllerScript::fixedUpdate() {
    if (playerNeedsSomething) operate(canvasButtonValue);
    // One load at a time: the search stops while something hangs on the hook and starts again
    // after releaseLoad.
    if (!hookedLoad) takeHoldOfLoad();
}

float craneControllerScript::heading() const {
    if (!body) return 0;
    // fmod keeps the sign of its input, so a negative angle is moved up by a full turn: -30
    // becomes 330. The sector tests in retractForce need a value from 0 up to, but not including,
    // 360.
    float h = std::fmod(body->transform().localEulerAngles().y, 360.0f);
    return h < 0 ? h + 360 : h;
}

// Picks a world-axis push from the heading, in four unequal sectors that include their lower
// bound. 45 gives -X, 160 gives +Z and 235 gives +X; the rest, from 332 through 0 to just under
// 45, gives -Z.
Vec3 craneControllerScript::retractForce(float h) {
    if (h >= 45 && h < 160) return {-2, 0, 0};
    if (h >= 160 && h < 235) return {0, 0, 2};
    if (h >= 235 && h < 332) return {2, 0, 0};
    return {0, 0, -2};
}

void craneControllerScript::operate(int command) {
    float dt = Time::deltaTime();
    switch (command) {
        case 1:
        case 2:
            // Turns the transform directly instead of using torque, so bodyTorqueValue acts as a
            // rate per second: 10 with a step of 0.02 turns by 0.2.
            if (body) body->transform().rotate(Vec3::up(), (command == 1 ? -1.0f : 1.0f) * bodyTorqueValue * dt);
            break;
        case 3:
            // The torque goes to the four boom bodies alike, while command 4 puts a fixed torque
            // on the first one.
            for (const Ref<RigidBody>* a : {&arm1RigidBody, &arm2RigidBody, &arm3RigidBody, &arm4RigidBody})
                if (*a) (*a)->addRelativeTorque({0, 0, arm1TorqueValue});
            break;
        case 4:
            if (arm1RigidBody) arm1RigidBody->addRelativeTorque({0, 0, -4});
            break;
        case 5: {
            // A hook at local height -2 is below -1.66 and gives 70; at -1, or with no hook set,
            // the force is 40.
            float force = hook && hook->transform().localPosition().y < hookLowForLongPull ? 70.0f : 40.0f;
            // Kept because command 6 draws the sections in with the force last used for extending.
            arm4AddForceValue = force;
            if (arm4RigidBody) {
                arm4RigidBody->addRelativeForce({force, 0, 0});
                slideTelescope(arm4->transform().right() * force);
            }
            break;
        }
        case 6: {
            // A small world-axis force; the slide below takes its direction from it, but not its
            // size.
            Vec3 pull = retractForce(heading());
            if (arm4RigidBody) {
                arm4RigidBody->addForce(pull);
                // The pull's sense along the boom, with the force that slides the sections out.
                Vec3 along = arm4->transform().right();
                // For a boom pointing along +X, the pull (-2, 0, 0) has a dot product of -2, so
                // the sense is -1. After an extension at 70 the slide then gets 70 against the
                // boom's direction; the floor of 40 covers a stored force that is smaller. A pull
                // square to the boom counts as positive.
                float sense = Vec3::dot(pull, along) < 0 ? -1.0f : 1.0f;
                slideTelescope(along * (sense * std::max(40.0f, arm4AddForceValue)));
            }
            break;
        }
        case 7:
            // The push is repeated on each step while the button is held, and nothing here limits
            // the way down.
            for (const Ref<RigidBody>* f : {&feet1RigidBody, &feet2RigidBody})
                if (*f) (*f)->addForce({0, -feetAddForceValue, 0});
            break;
        case 8:
            // The height of the first foot decides for both.
            if (feet1 && feet1->transform().localPosition().y < feetTop) {
                for (const Ref<RigidBody>* f : {&feet1RigidBody, &feet2RigidBody})
                    if (*f) (*f)->addForce({0, feetAddForceValue, 0});
            } else {
                // At the top the feet turn kinematic, so they hold there instead of falling back;
                // the next press of 7 or 8 frees them.
                for (const Ref<RigidBody>* f : {&feet1RigidBody, &feet2RigidBody})
                    if (*f) (*f)->setKinematic(true);
            }
            break;
        case 9:
        case 10:
            if (Rope* r = coilScript.get()) {
                // Scaled by time, so the rope runs at extensionSpeed per second: a speed of 2 and
                // a step of 0.02 change the extension by 0.04.
                float step = dt * r->extensionSpeed;
                r->setExtension(r->extension() + (command == 9 ? step : -step));
            }
            break;
        default:
            break;
    }
}

// The sections slide along the boom as fast as the force along it would push the tip section
// against the hydraulics in a second: metres per second = newtons / kilograms of arm4.
void craneControllerScript::slideTelescope(Vec3 worldForce) {
    if (!arm4) return;
    // The floor of 1 also stands in for a missing body and keeps the division below from blowing
    // up for a very light one.
    float mass = std::max(1.0f, arm4RigidBody ? arm4RigidBody->mass() : 1.0f);
    // Just the part of the force along the boom counts, and its sign decides between sliding out
    // and in.
    float along = Vec3::dot(worldForce, arm4->transform().right());
    // A force of 40 on a mass of 20 makes 2 metres per second, or 0.04 in a step of 0.02. The
    // clamp keeps the extension between fully retracted and telescopeTravel.
    float next = math::clamp(telescopeExtension + along / mass * Time::deltaTime(), 0.0f, telescopeTravel);
    // At either end of the travel nothing moves, so the transforms and joints are not written
    // again.
    if (next == telescopeExtension) return;
    telescopeExtension = next;
    placeTelescope();
}

// Each section sits on the boom's axis, its joint made again where it now is.
void craneControllerScript::placeTelescope() {
    const Ref<GameObject>* sections[3] = {&arm2, &arm3, &arm4};
    for (int i = 0; i < 3; ++i) {
        GameObject* s = sections[i]->get();
        FixedJoint* joint = sectionJoint_[i].get();
        // start found no joint for this section, so there is no rest position to place it from.
        if (!s || !joint) continue;
        // The sections share one extension, added to their own rest positions: a rest of 4.5 and
        // an extension of 2 give 6.5.
        float x = sectionRest_[i] + telescopeExtension;
        s->transform().setLocalPosition({x, 0, 0});
        s->transform().setLocalRotation(Quat::identity());
        // The anchor moves with the section; left at the old place, the joint would pull the
        // section back.
        joint->setConnectedAnchor({x, 0, 0});
    }
}

// --- the hook ------------------------------------------------------------------------------------

// A load the hook is hauled up against, just under it, is taken hold of with a fixed joint.
void craneControllerScript::takeHoldOfLoad() {
    // Only hauling in picks up a load, so lowering the hook onto one does not attach it.
    if (!playerNeedsSomething || canvasButtonValue != 10 || !hook) return;
    RigidBody* hookBody = hook->getComponent<RigidBody>();
    if (!hookBody) return;
    Vec3 from = hook->transform().position();
    for (const RaycastHit& hit : PhysicsWorld::of(runtime()).raycastAll(from, Vec3::down(), hookReach)) {
        // Scenery without a body and the hook itself do not count as something under the hook.
        if (!hit.rigidBody || hit.rigidBody == hookBody) continue;
        GameObject& load = hit.rigidBody->gameObject();
        // The first other body in the list of hits decides: if it does not carry the load tag, the
        // search ends for this step.
        if (!load.compareTag(loadTagName)) return;
        // The load last let go of is not taken again until a different one has been released, and
        // a load that already has a fixed joint is left as it is.
        if (&load == releasedLoad_.get() || load.getComponent<FixedJoint>()) return;
        // The joint sits on the load, so releaseLoad removes it through hookJoint_ and not through
        // the hook.
        FixedJoint* joint = load.addComponent<FixedJoint>();
        joint->connectedBody = hookBody;
        hookJoint_ = joint;
        hookedLoad = &load;
        // Tells the rope which body hangs at its end; releaseLoad clears this again.
        if (Rope* r = coilScript.get()) r->endLoad = hit.rigidBody;
        hit.rigidBody->wakeUp();
        return;
    }
}

// Undoes what takeHoldOfLoad set up; with nothing on the hook it does nothing.
void craneControllerScript::releaseLoad() {
    GameObject* load = hookedLoad.get();
    if (!load) return;
    if (FixedJoint* joint = hookJoint_.get()) destroy(joint);
    // Remembered because the load is still just under the hook: with command 10 held, the next
    // step would otherwise catch it again.
    releasedLoad_ = load;
    // fixedUpdate looks for a load again from here on.
    hookedLoad = nullptr;
    if (Rope* r = coilScript.get()) r->endLoad = nullptr;
    hookJoint_ = nullptr;
}

// --- the tutorial and the way out ----------------------------------------------------------------

void craneControllerScript::makingListEmpty() { CanvasbuttonsPressed.clear(); }

void craneControllerScript::delegateUnsubscriber() {
    // Must name the same pair of methods that awake subscribed.
    machine::unsubscribeFromTutorial(this, &craneControllerScript::makingListEmpty,
                                     &craneControllerScript::delegateUnsubscriber);
}

void craneControllerScript::mainMenu() { machine::loadMainMenu(); }

// stopOperating schedules checkingPlayerStatus by its name, so the string registered here has to
// stay the same. The telescope's rest positions are not listed; start works them out again from
// the joints and telescopeExtension.
void craneControllerScript::describe(Describe<craneControllerScript>& d) {
    d.field("body", &craneControllerScript::body);
    d.field("arm1", &craneControllerScript::arm1);
    d.field("arm2", &craneControllerScript::arm2);
    d.field("arm3", &craneControllerScript::arm3);
    d.field("arm4", &craneControllerScript::arm4);
    d.field("feet1", &craneControllerScript::feet1);
    d.field("feet2", &craneControllerScript::feet2);
    d.field("hook", &craneControllerScript::hook);
    d.field("rope", &craneControllerScript::rope);
    d.field("coil", &craneControllerScript::coil);
    d.field("player", &craneControllerScript::player);
    d.field("bodyTorqueValue", &craneControllerScript::bodyTorqueValue);
    d.field("arm1TorqueValue", &craneControllerScript::arm1TorqueValue);
    d.field("arm4AddForceValue", &craneControllerScript::arm4AddForceValue);
    d.field("feetAddForceValue", &craneControllerScript::feetAddForceValue);
    d.field("controllerCanvas", &craneControllerScript::controllerCanvas);
    d.field("controllerCanvasButtons", &craneControllerScript::controllerCanvasButtons);
    d.field("vehicleCanvasControllerButtons", &craneControllerScript::vehicleCanvasControllerButtons);
    d.field("materialToBeChangeWith", &craneControllerScript::materialToBeChangeWith);
    d.field("tempMaterial", &craneControllerScript::tempMaterial);
    d.field("bodyRigidBody", &craneControllerScript::bodyRigidBody);
    d.field("arm1RigidBody", &craneControllerScript::arm1RigidBody);
    d.field("arm2RigidBody", &craneControllerScript::arm2RigidBody);
    d.field("arm3RigidBody", &craneControllerScript::arm3RigidBody);
    d.field("arm4RigidBody", &craneControllerScript::arm4RigidBody);
    d.field("feet1RigidBody", &craneControllerScript::feet1RigidBody);
    d.field("feet2RigidBody", &craneControllerScript::feet2RigidBody);
    d.field("canvasButtonValue", &craneControllerScript::canvasButtonValue);
    d.field("CanvasbuttonsPressed", &craneControllerScript::CanvasbuttonsPressed);
    d.field("materialsChangedList", &craneControllerScript::materialsChangedList);
    d.field("playerNeedsSomething", &craneControllerScript::playerNeedsSomething);
    d.field("coilScript", &craneControllerScript::coilScript);
    d.field("feetLiftSound", &craneControllerScript::feetLiftSound);
    d.field("telescopeTravel", &craneControllerScript::telescopeTravel);
    d.field("telescopeExtension", &craneControllerScript::telescopeExtension);
    d.field("loadTagName", &craneControllerScript::loadTagName);
    d.field("hookReach", &craneControllerScript::hookReach);
    d.field("hookedLoad", &craneControllerScript::hookedLoad);
    d.method("startOperating", &craneControllerScript::startOperating);
    d.method("stopOperating", &craneControllerScript::stopOperating);
    d.method("checkingPlayerStatus", &craneControllerScript::checkingPlayerStatus);
    d.method("makingListEmpty", &craneControllerScript::makingListEmpty);
    d.method("delegateUnsubscriber", &craneControllerScript::delegateUnsubscriber);
    d.method("mainMenu", &craneControllerScript::mainMenu);
    d.method("releaseLoad", &craneControllerScript::releaseLoad);
}

GW_REGISTER(craneControllerScript);

}  // namespace gw
