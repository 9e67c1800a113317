/*
 * Turns held buttons into direct transform moves. startOperating() takes a command number and
 * outlines its part, fixedUpdate() repeats operate() for that command while playerNeedsSomething
 * is set, and stopOperating() ends it and decides which buttons show. The number outlives the
 * release because the next press still needs it to undo the second foot's outline. Only releasing
 * 7 or 8 switches between driving and crane work, judged by the height of feet1 except in the
 * lesson scene. resetCrane() works apart from this, as a routine that advances once per frame.
 */
#include "operations/craneControllerWithoutPhysics.h"

#include <algorithm>
#include <cmath>

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/audio/audio_source.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/rope.h"
#include "platform/render_data/renderer.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "platform/ui/ui_text.h"

namespace gw {

craneControllerWithoutPhysics::craneButtonEventHandler craneControllerWithoutPhysics::craneButtonEventPublisher;

namespace {

constexpr int craneLessonBuildIndex = 21;
constexpr float operatingFeetHeight = 0.17f;  // feet1 below this: standing on its outriggers
// The gap between the two heights keeps the mode stable: with feet1 anywhere from 0.17 to 0.4,
// releasing 7 or 8 outside the lesson scene changes no buttons.
constexpr float raisedFeetHeight = 0.4f;      // feet1 above this: back to driving
constexpr float lowerStep = 0.01f;            // per physics step
constexpr float raiseStep = 0.1f;             // per physics step: the feet come up ten times faster
constexpr const char* speedWarning = "Speed Must Be Lower Than 2 km/h";

// Axis 0 moves along local x and any other value along local y. The part must not be null, and no
// limit is applied here, so callers test theirs first.
void slide(GameObject* part, int axis, float by) {
    Transform& t = part->transform();
    Vec3 p = t.localPosition();
    (axis == 0 ? p.x : p.y) += by;
    t.setLocalPosition(p);
}

}  // namespace

void craneControllerWithoutPhysics::awake() {
    machine::subscribeToTutorial(this, &craneControllerWithoutPhysics::makingListEmpty,
                                 &craneControllerWithoutPhysics::delegateUnsubscriber);
    machine::PartHighlight::setWidth(materialToBeChangeWith, outlineWidth);
}

void craneControllerWithoutPhysics::start() {
    playerNeedsSomething = false;
    // Rebuilt from the canvas on every start, so child order gives the indices their meaning:
    // stopOperating() swaps children 0 and 1 and treats the last three apart from the rest.
    controllerCanvasButtons.clear();
    if (controllerCanvas)
        for (Transform* child : controllerCanvas->transform().children())
            controllerCanvasButtons.emplace_back(&child->gameObject());
    if (AudioSource* sound = gameObject().getComponent<AudioSource>()) feetLiftSound = sound;
    // The crane's own rope first: a level may hold more than one crane.
    if (Rope* own = player ? player->getComponentInChildren<Rope>(true) : nullptr)
        coilScript = own;
    else if (Rope* any = findObjectOfType<Rope>())
        coilScript = any;
    if (!coilScript) Log::error(support::where(*this) + "no rope in the scene; the hook does not move");
}

// --- pressing and letting go ---------------------------------------------------------------------

GameObject* craneControllerWithoutPhysics::highlightedPart(int command) const {
    // Commands come in pairs that move one part in opposite directions. Commands 5 and 6 outline
    // arm4 only, although operate() slides all three sections.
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
        default:
            return nullptr;
    }
}

// A new object is built for each call, so nothing stored inside it lasts from press to release;
// what must last belongs in the materials and the list handed to it.
machine::PartHighlight craneControllerWithoutPhysics::highlight() {
    return {materialToBeChangeWith, tempMaterial, materialsChangedList, [this](int c) { return highlightedPart(c); }};
}

// Both feet share one material: the second is outlined and given back with the first.
void craneControllerWithoutPhysics::highlightSecondFoot(bool on) {
    // The second foot needs its own handling because highlightedPart() can return only one object
    // for a command.
    Renderer* r = feet2 ? feet2->getComponent<Renderer>() : nullptr;
    if (!r) return;
    if (on && materialToBeChangeWith)
        r->setSharedMaterial(materialToBeChangeWith);
    else if (!on && tempMaterial)
        r->setSharedMaterial(tempMaterial);
}

void craneControllerWithoutPhysics::startOperating(int val) {
    // Has to run before the press below, while canvasButtonValue still names the previous command.
    // Going from 7 to 3, for example, gives feet2 its own material back before the boom is
    // outlined.
    if (!materialsChangedList.empty() && (canvasButtonValue == 7 || canvasButtonValue == 8)) highlightSecondFoot(false);
    if (val != 7) {
        highlight().press(canvasButtonValue, val);
        machine::pressCommand(canvasButtonValue, playerNeedsSomething, val);
        // Commands other than 7 and 8 end here; raising the feet goes on to the sound and the
        // second outline, and has no speed condition.
        if (val != 8) return;
    } else if (machine::belowSpeedLimit(player.get(), outriggerSpeedLimit)) {
        highlight().press(canvasButtonValue, val);
        machine::pressCommand(canvasButtonValue, playerNeedsSomething, val);
    } else {
        // Refused: the warning, and the part of the command before stays the one outlined.
        showWarning();
        // pressCommand() is not called on this path, so a refused 7 does not become the command
        // that fixedUpdate() carries out.
        highlight().press(canvasButtonValue, canvasButtonValue);
        materialsChangedList.assign(1, val);
    }
    if (AudioSource* sound = feetLiftSound.get()) sound->play();
    if (canvasButtonValue == 7 || canvasButtonValue == 8) highlightSecondFoot(true);
}

void craneControllerWithoutPhysics::showWarning() {
    GameControllerScript* game = findObjectOfType<GameControllerScript>();
    // Element 0 is the object that gets switched on and element 1 carries the text, so both must
    // exist before either is touched.
    if (!game || game->objectiveElements.size() < 2) {
        Log::warning(support::where(*this) + "no level banner for \"" + speedWarning + "\"");
        return;
    }
    support::setActive(game->objectiveElements[0], true);
    if (GameObject* text = game->objectiveElements[1].get())
        if (UiText* t = text->getComponent<UiText>()) t->setText(speedWarning);
}

void craneControllerWithoutPhysics::stopOperating() {
    highlight().release(canvasButtonValue);
    if (canvasButtonValue == 7 || canvasButtonValue == 8) highlightSecondFoot(false);
    machine::releaseCommand(playerNeedsSomething);
    // Comes before the button changes because the lesson branch below counts the entries of
    // CanvasbuttonsPressed, and this release has to be among them.
    machine::reportFirstUse(CanvasbuttonsPressed, canvasButtonValue, craneButtonEventPublisher);

    // The index of the last button, or -1 when there are none; the loop and the tests below then
    // leave everything alone.
    int last = int(controllerCanvasButtons.size()) - 1;
    if (canvasButtonValue == 7) {
        // The lesson scene tests neither foot height nor speed, and leaves canControl as it is.
        if (scenes().activeBuildIndex() == craneLessonBuildIndex) {
            support::setAllActive(vehicleCanvasControllerButtons, false);
            // Buttons appear as commands are learned: with three commands recorded, indices 0 to 3
            // are switched on. The minimum stops the count at the last button.
            showOperationButtons(std::min(int(CanvasbuttonsPressed.size()), last), true);
        } else if (footHeight() < operatingFeetHeight && machine::belowSpeedLimit(player.get(), outriggerSpeedLimit)) {
            // With the default limits the feet start no higher than about 0.5, so at 0.01 per step
            // some 34 physics steps of holding 7 bring them under 0.17.
            showOperationButtons(last, true);
            support::setAllActive(vehicleCanvasControllerButtons, false);
            if (CarController* car = machine::carOf(player.get())) car->canControl = false;
        } else {
            // The feet are not low enough or the carrier is too fast, so the swap of the first two
            // buttons below must not happen either.
            return;
        }
        // Must follow showOperationButtons(), which may just have switched button 1 on; here 0
        // replaces it.
        if (last >= 0) support::setActive(controllerCanvasButtons[0], true);
        if (last >= 1) support::setActive(controllerCanvasButtons[1], false);
    } else if (canvasButtonValue == 8 && footHeight() > raisedFeetHeight) {
        support::setAllActive(vehicleCanvasControllerButtons, true);
        // With ten buttons, last is 9 and indices 0 to 6 are hidden. Button 1 falls in that range,
        // so it is switched on again afterwards.
        showOperationButtons(last - 3, false);  // the last three stay while driving
        if (CarController* car = machine::carOf(player.get())) car->canControl = true;
        if (last >= 1) support::setActive(controllerCanvasButtons[1], true);
    }
}

void craneControllerWithoutPhysics::showOperationButtons(int last, bool on) {
    // The bound is inclusive. A negative last does nothing, and one beyond the list is cut off at
    // its end.
    for (int i = 0; i <= last && i < int(controllerCanvasButtons.size()); ++i)
        support::setActive(controllerCanvasButtons[size_t(i)], on);
}

// Without feet1 the height reads 0, which counts as lowered.
float craneControllerWithoutPhysics::footHeight() const { return feet1 ? feet1->transform().localPosition().y : 0.0f; }

// --- the physics step ----------------------------------------------------------------------------

float craneControllerWithoutPhysics::localAngle(const GameObject& part, int axis) {
    Vec3 e = part.transform().localEulerAngles();
    // fmod keeps the sign of its input, hence the correction below: -10 becomes 350, while 366
    // becomes 6.
    float a = std::fmod(axis == 2 ? e.z : e.y, 360.0f);
    return a < 0 ? a + 360 : a;
}

void craneControllerWithoutPhysics::fixedUpdate() {
    // Moving in the physics step keeps the feet and sections, which advance by a fixed amount per
    // call, independent of the frame rate.
    if (playerNeedsSomething) operate(canvasButtonValue, Time::fixedDeltaTime);
}

void craneControllerWithoutPhysics::operate(int command, float step) {
    // Limits are tested before a move and the result is not clamped, so a part can end up to one
    // step past its limit. Commands 1 and 2 have no limit, and the turntable goes round freely.
    switch (command) {
        case 1:
        case 2:
            if (body) body->transform().rotate(Vec3::up(), (command == 1 ? -1.0f : 1.0f) * bodyTorqueValue * step);
            break;
        case 3:
            if (arm1 && localAngle(*arm1, 2) < arm1UpLimit)
                arm1->transform().rotate(Vec3::forward(), arm1TorqueValue * step);
            break;
        case 4:
            // arm1DownLimit has to stay more than one step above 0: an angle just below 0 reads as
            // nearly 360, which would pass this test and keep the boom going down.
            if (arm1 && localAngle(*arm1, 2) > arm1DownLimit)
                arm1->transform().rotate(Vec3::forward(), -arm1TorqueValue * step);
            break;
        case 5:
        case 6: {
            // Each section on its own: one that has reached its end waits for the others.
            const std::pair<GameObject*, float> sections[] = {
                {arm2.get(), command == 5 ? arm2ForwardLimit : arm2BackwardLimit},
                {arm3.get(), command == 5 ? arm3ForwardLimit : arm3BackwardLimit},
                {arm4.get(), command == 5 ? arm4ForwardLimit : arm4BackwardLimit}};
            for (auto [section, limit] : sections) {
                if (!section) continue;
                float x = section->transform().localPosition().x;
                if (command == 5 && x < limit) slide(section, 0, arm4AddForceValue);
                if (command == 6 && x > limit) slide(section, 0, -arm4AddForceValue);
            }
            break;
        }
        case 7:
            // Only feet1 is measured. feet2 takes the same steps, so any height difference between
            // the two is kept.
            if (feet1 && footHeight() > feetDownLimit) {
                slide(feet1.get(), 1, -lowerStep);
                if (feet2) slide(feet2.get(), 1, -lowerStep);
            }
            break;
        case 8:
            // From 0.08 the feet pass 0.18, 0.28 and 0.38 to 0.48, which is still under the
            // default limit of 0.5, so one more step leaves them near 0.58.
            if (feet1 && footHeight() < feetUpLimit) {
                slide(feet1.get(), 1, raiseStep);
                if (feet2) slide(feet2.get(), 1, raiseStep);
            }
            break;
        case 9:
        case 10:
            if (Rope* r = coilScript.get()) {
                // 9 lengthens and 10 shortens; half a second of holding changes the length by one
                // metre.
                r->setRopeLength(r->ropeLength() + (command == 9 ? 1.0f : -1.0f) * ropeSpeed * step);
                r->updateRope();
            }
            break;
        default:
            break;
    }
}

// --- putting the boom away -----------------------------------------------------------------------

void craneControllerWithoutPhysics::resetCrane() {
    // Drops a held command first, so that fixedUpdate() does not push the boom or sections against
    // the routine.
    playerNeedsSomething = false;
    startRoutine("resetCraneLoop", resetCraneLoop());
}

// The boom comes down and the sections in, each until it is home; outriggers and rope stay.
Routine craneControllerWithoutPhysics::resetCraneLoop() {
    // One flag for the boom and one for each section. A missing part sets its flag at once, so it
    // cannot keep the loop from ending.
    bool done[4] = {false, false, false, false};
    while (!(done[0] && done[1] && done[2] && done[3])) {
        // Scaled by the frame time, unlike operate(), because the routine resumes once per frame.
        if (arm1 && localAngle(*arm1, 2) > arm1DownLimit)
            arm1->transform().rotate(Vec3::forward(), -arm1TorqueValue * Time::deltaTime());
        else
            done[0] = true;
        const std::pair<GameObject*, float> sections[] = {
            {arm2.get(), arm2BackwardLimit}, {arm3.get(), arm3BackwardLimit}, {arm4.get(), arm4BackwardLimit}};
        for (int i = 0; i < 3; ++i) {
            auto [section, limit] = sections[i];
            // The same step as in operate(), but taken per frame, so the speed of retraction
            // follows the frame rate.
            if (section && section->transform().localPosition().x > limit)
                slide(section, 0, -arm4AddForceValue);
            else
                done[i + 1] = true;
        }
        // Gives the frame back between steps; without it the boom and sections would jump home
        // within one frame.
        co_await nextFrame();
    }
    co_await nextFrame();
}

// --- the tutorial and the way out ----------------------------------------------------------------

void craneControllerWithoutPhysics::makingListEmpty() { CanvasbuttonsPressed.clear(); }

void craneControllerWithoutPhysics::delegateUnsubscriber() {
    // Names the same pair of methods as awake(); the two calls have to be changed together.
    machine::unsubscribeFromTutorial(this, &craneControllerWithoutPhysics::makingListEmpty,
                                     &craneControllerWithoutPhysics::delegateUnsubscriber);
}

void craneControllerWithoutPhysics::mainMenu() { machine::loadMainMenu(); }

void craneControllerWithoutPhysics::describe(Describe<craneControllerWithoutPhysics>& d) {
    using S = craneControllerWithoutPhysics;
    d.field("player", &S::player);
    d.field("body", &S::body);
    d.field("arm1", &S::arm1);
    d.field("arm2", &S::arm2);
    d.field("arm3", &S::arm3);
    d.field("arm4", &S::arm4);
    d.field("feet1", &S::feet1);
    d.field("feet2", &S::feet2);
    d.field("bodyTorqueValue", &S::bodyTorqueValue);
    d.field("arm1TorqueValue", &S::arm1TorqueValue);
    d.field("arm4AddForceValue", &S::arm4AddForceValue);
    d.field("arm1UpLimit", &S::arm1UpLimit);
    d.field("arm1DownLimit", &S::arm1DownLimit);
    d.field("arm2ForwardLimit", &S::arm2ForwardLimit);
    d.field("arm2BackwardLimit", &S::arm2BackwardLimit);
    d.field("arm3ForwardLimit", &S::arm3ForwardLimit);
    d.field("arm3BackwardLimit", &S::arm3BackwardLimit);
    d.field("arm4ForwardLimit", &S::arm4ForwardLimit);
    d.field("arm4BackwardLimit", &S::arm4BackwardLimit);
    d.field("feetUpLimit", &S::feetUpLimit);
    d.field("feetDownLimit", &S::feetDownLimit);
    d.field("controllerCanvas", &S::controllerCanvas);
    d.field("controllerCanvasButtons", &S::controllerCanvasButtons);
    d.field("vehicleCanvasControllerButtons", &S::vehicleCanvasControllerButtons);
    d.field("materialToBeChangeWith", &S::materialToBeChangeWith);
    d.field("tempMaterial", &S::tempMaterial);
    d.field("canvasButtonValue", &S::canvasButtonValue);
    d.field("CanvasbuttonsPressed", &S::CanvasbuttonsPressed);
    d.field("materialsChangedList", &S::materialsChangedList);
    d.field("playerNeedsSomething", &S::playerNeedsSomething);
    d.field("feetLiftSound", &S::feetLiftSound);
    d.field("coilScript", &S::coilScript);
    d.method("startOperating", &S::startOperating);
    d.method("stopOperating", &S::stopOperating);
    d.method("resetCrane", &S::resetCrane);
    d.method("makingListEmpty", &S::makingListEmpty);
    d.method("delegateUnsubscriber", &S::delegateUnsubscriber);
    d.method("mainMenu", &S::mainMenu);
}

GW_REGISTER(craneControllerWithoutPhysics);

}  // namespace gw
