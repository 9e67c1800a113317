/*
 * Turns held button commands into animator parameters, part outlines and tread scrolling. The
 * press and release methods store one command per button group, and update() reads those two
 * numbers each frame to drive the boom, stick, bucket and turntable. Commands 1 to 8 tie it
 * together: partOf() maps them to the part to outline, and update() maps the same numbers to
 * movements, so both must agree. The treads take their motion from the car controller instead and
 * scroll even when no animator is set.
 */
#include "machines/ExcavatorScript.h"

#include <cmath>
#include <string_view>

#include "common/support.h"
#include "machines/MachineControls.h"
#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/physics/car_controller.h"
#include "platform/render_data/material_library.h"
#include "platform/render_data/renderer.h"
#include "platform/time.h"

namespace gw {

namespace {

// Searches depth first: a child is tested before its own descendants, and its whole branch before
// the next sibling. With duplicate names the first in that order wins. The starting transform
// itself is not tested.
Transform* findDescendant(Transform& from, std::string_view name) {
    for (Transform* c : from.children()) {
        if (c->gameObject().name() == name) return c;
        if (Transform* deeper = findDescendant(*c, name)) return deeper;
    }
    return nullptr;
}

}  // namespace

void ExcavatorScript::start() {
    auto treadMaterial = [this](const char* name) -> MaterialPtr {
        Transform* tread = findDescendant(transform(), name);
        Renderer* r = tread ? tread->gameObject().getComponent<Renderer>() : nullptr;
        if (!r) {
            // A missing tread only leaves its material null, which scrollTreads() skips, so the
            // other one still scrolls.
            Log::warning(support::where(*this) + "no " + name + " with a Renderer below it");
            return nullptr;
        }
        return r->material();  // its own copy: each tread scrolls alone
    };
    matL = treadMaterial("TreadsL");
    matR = treadMaterial("TreadsR");
    if (Animator* a = anim.get()) {
        a->setFloat("BigArmSpeed", 10);
        a->play("BigOpen", 0, 0);
    }
    machine::PartHighlight::setWidth(toBeChangeWith, outlineWidth);
    // Copied after the width is set, so the left group's outline starts out with the same width as
    // the shared one.
    if (toBeChangeWith) leftOutline_ = MaterialLibrary::instantiate(*toBeChangeWith);
}

// Commands come in pairs, one for each direction of the same part: 3 and 4 both give the arm.
// Anything outside 1 to 8, including 0 for no button, gives null.
GameObject* ExcavatorScript::partOf(int command) const {
    switch (command) {
        case 1:
        case 2:
            return excavatorBody.get();
        case 3:
        case 4:
            return excavatorArm.get();
        case 5:
        case 6:
            return excavatorForeArm.get();
        case 7:
        case 8:
            return excavatorBucket.get();
        default:
            return nullptr;
    }
}

// Runs one part for one frame. Position 0 is the lowered end, 2 the raised end and 1 anything
// between. Holding raise from 0 sets speed 1 and position 1; when the animation reports 2, the
// speed becomes 0 even if the button is still held, and only lower moves the part again. The
// caller must have checked that anim is set.
void ExcavatorScript::driveArm(int held, int raise, int lower, const char* position, const char* speed) {
    Animator* a = anim.get();
    int at = a->getInteger(position);
    // The animation sets the position to 0 or 2 at its ends.
    if (held == raise && at != 2) {
        a->setFloat(speed, 1);
        a->setInteger(position, 1);
    } else if (held == lower && at != 0) {
        a->setFloat(speed, -1);
        a->setInteger(position, 1);
    } else {
        // Also reached when the group holds another part's command: with 5 held, the bucket's call
        // lands here and stops it while the stick moves.
        a->setFloat(speed, 0);
    }
}

void ExcavatorScript::update() {
    if (Animator* a = anim.get()) {
        driveArm(canvasButtonValueRight, 3, 4, "BigArmPosition", "BigArmSpeed");
        driveArm(canvasButtonValueLeft, 5, 6, "SmallArmPosition", "SmallArmSpeed");
        driveArm(canvasButtonValueLeft, 7, 8, "ShovelPosition", "ShovelSpeed");
        // The turntable has no end positions, so it turns for as long as 1 or 2 is held, and any
        // other command stops it.
        a->setFloat("RotateSpeed", canvasButtonValueRight == 1 ? 0.5f : canvasButtonValueRight == 2 ? -0.5f : 0.0f);
        if (Input::getKeyDown(Key::F)) {
            opened = !opened;
            a->setBool("DoorOpen", opened);
        }
    }
    scrollTreads();
}

void ExcavatorScript::scrollTreads() {
    CarController* car = machine::carOf(player.get());
    // At 3 or below the treads keep their last offset, so they rest instead of creeping at a near
    // standstill.
    if (!car || car->speed() <= 3) return;
    // Any direction other than 1 or -1 keeps the last known one.
    int direction = car->direction();
    if (direction == 1)
        isForwardMoving = true;
    else if (direction == -1)
        isForwardMoving = false;
    float speed = isForwardMoving ? scrollSpeed : -scrollSpeed;
    // The offset follows the clock, not the distance driven, and fmod keeps it within one texture
    // repeat. At 7 s with scrollSpeed 0.5 the product 3.5 gives 0.5; in reverse it gives -0.5.
    offsetL = offsetR = std::fmod(Time::time() * speed, 1.0f);
    auto place = [](const MaterialPtr& m, Vec2 offset) {
        if (m) m->setMainTextureOffset(offset);
    };
    if (U && V) {
        place(matL, Vec2{offsetL, offsetL});
        place(matR, Vec2{offsetR, offsetR});
    } else if (U) {
        place(matL, Vec2{offsetL, 0});
        place(matR, Vec2{offsetR, 0});
    } else if (V) {
        place(matL, Vec2{0, offsetL});
        place(matR, Vec2{0, offsetR});
    }
}

machine::PartHighlight ExcavatorScript::rightHighlight() {
    return {toBeChangeWith, tempMaterial, materialsChangedList, [this](int c) { return partOf(c); }};
}

machine::PartHighlight ExcavatorScript::leftHighlight() {
    // Falls back to the shared outline when start() made no copy.
    return {leftOutline_ ? leftOutline_ : toBeChangeWith, tempMaterialLeft, materialsChangedListLeft,
            [this](int c) { return partOf(c); }};
}

void ExcavatorScript::startRotatingRightSide(int value) {
    // press() needs the command held until now as well as the new one, so the field is overwritten
    // only afterwards.
    rightHighlight().press(canvasButtonValueRight, value);
    canvasButtonValueRight = value;
}

void ExcavatorScript::stopRotatingRightSide() {
    rightHighlight().release(canvasButtonValueRight);
    canvasButtonValueRight = 0;
}

void ExcavatorScript::startRotatingLeftSide(int value) {
    leftHighlight().press(canvasButtonValueLeft, value);
    canvasButtonValueLeft = value;
}

void ExcavatorScript::stopRotatingLeftSide() {
    // The held command is handed over before it is cleared, since it tells which part was
    // outlined.
    leftHighlight().release(canvasButtonValueLeft);
    canvasButtonValueLeft = 0;
}

// leftOutline_ is not listed because start() makes it from toBeChangeWith.
void ExcavatorScript::describe(Describe<ExcavatorScript>& d) {
    d.field("anim", &ExcavatorScript::anim);
    d.field("opened", &ExcavatorScript::opened);
    d.field("scrollSpeed", &ExcavatorScript::scrollSpeed);
    d.field("offsetL", &ExcavatorScript::offsetL);
    d.field("offsetR", &ExcavatorScript::offsetR);
    d.field("U", &ExcavatorScript::U);
    d.field("V", &ExcavatorScript::V);
    d.field("matL", &ExcavatorScript::matL);
    d.field("matR", &ExcavatorScript::matR);
    d.field("player", &ExcavatorScript::player);
    d.field("isForwardMoving", &ExcavatorScript::isForwardMoving);
    d.field("canvasButtonValueRight", &ExcavatorScript::canvasButtonValueRight);
    d.field("canvasButtonValueLeft", &ExcavatorScript::canvasButtonValueLeft);
    d.field("excavatorBody", &ExcavatorScript::excavatorBody);
    d.field("excavatorArm", &ExcavatorScript::excavatorArm);
    d.field("excavatorForeArm", &ExcavatorScript::excavatorForeArm);
    d.field("excavatorBucket", &ExcavatorScript::excavatorBucket);
    d.field("toBeChangeWith", &ExcavatorScript::toBeChangeWith);
    d.field("tempMaterial", &ExcavatorScript::tempMaterial);
    d.field("materialsChangedList", &ExcavatorScript::materialsChangedList);
    d.field("materialsChangedListLeft", &ExcavatorScript::materialsChangedListLeft);
    d.field("tempMaterialLeft", &ExcavatorScript::tempMaterialLeft);
    d.method("startRotatingRightSide", &ExcavatorScript::startRotatingRightSide);
    d.method("stopRotatingRightSide", &ExcavatorScript::stopRotatingRightSide);
    d.method("startRotatingLeftSide", &ExcavatorScript::startRotatingLeftSide);
    d.method("stopRotatingLeftSide", &ExcavatorScript::stopRotatingLeftSide);
}

GW_REGISTER(ExcavatorScript);

}  // namespace gw
