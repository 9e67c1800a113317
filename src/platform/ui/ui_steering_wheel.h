#pragma once
// An on-screen steering wheel. The finger that takes hold of it turns it as it goes round the
// wheel's centre — turn after turn, within `maximumAngle` each way — and when the finger lifts the
// wheel springs back to straight ahead at `returnSpeed`. Its angle is in degrees, positive turned
// clockwise (to the right), as the car controller's steering-wheel scheme takes it.
//
// The UI draws no rotated pictures, so a `knob` on the rim (a child element) shows how far the
// wheel is turned: placeKnob() puts it there, each frame, for whoever owns the wheel.
#include "platform/ref.h"
#include "platform/ui/ui_selectable.h"

namespace gw {

class UiRect;

class UiSteeringWheel final : public UiSelectable {
public:
    float maximumAngle = 270;    // degrees each way
    float returnSpeed = 720;     // degrees a second back to straight, once let go (real time)
    Ref<UiRect> knob;            // optional: the mark on the rim
    float knobDistance = 0.38f;  // of the wheel's size, from its centre

    // The angle now, springing back included. Setting it turns the wheel there; a wheel no finger
    // holds springs back from there.
    float angle() const;
    void setAngle(float degrees);

    void press() override;
    void release(bool inside = true) override;
    void pointerDown(Vec2 at, const UiArea& area) override;
    void pointerMove(Vec2 at, const UiArea& area) override;

    void placeKnob();

    static void describe(Describe<UiSteeringWheel>& d);

private:
    void follow(Vec2 at, const UiArea& area, bool first);

    float angle_ = 0;     // while held; once let go, where it was let go
    double letGoAt_ = 0;  // real time of the release
    float fingerAngle_ = 0;
    bool fingerPlaced_ = false;  // the finger is far enough from the centre to read its angle
};

}  // namespace gw
