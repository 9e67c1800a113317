#pragma once
// An on-screen joystick: a UI element (with its rect on a canvas) that a finger drags. Its
// horizontal and vertical axes run from -1 to 1: the finger's offset from the joystick's centre
// (or from where it first touched, when floating) over the knob's reach, kept within the unit
// circle; inside the dead zone both read 0. Lifting the finger, or the joystick letting go (switched
// off, made non-interactable), returns both to 0. Scripts may set the axes too (a character made
// to stand still); the finger's next move takes over again.
//
// Touches reach it through the UI system, in drawing order like every other UI element, so a
// button drawn over the joystick keeps its touches. The finger that took hold of it drives it
// until it lifts; a second finger landing on it changes nothing.
#include <span>

#include "platform/describe.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/ui/ui_selectable.h"

namespace gw {

class UiRect;

enum class JoystickAxes { Both, Horizontal, Vertical };
inline std::span<const EnumName<JoystickAxes>> enumNames(JoystickAxes) {
    static constexpr EnumName<JoystickAxes> names[]{
        {JoystickAxes::Both, "both"}, {JoystickAxes::Horizontal, "horizontal"}, {JoystickAxes::Vertical, "vertical"}};
    return names;
}

class Joystick final : public UiSelectable {
public:
    // The knob's reach, as a share of half the joystick's smaller side.
    float handleRange = 1;
    float deadZone = 0;  // 0..1
    JoystickAxes axes = JoystickAxes::Both;
    bool floating = false;  // centred where the finger lands rather than on the element
    // The knob drawn on the joystick (a child centred on it): it sits where the axes point.
    Ref<UiRect> handle;

    float horizontal() const { return horizontal_; }
    float vertical() const { return vertical_; }
    void setHorizontal(float v);  // clamped to -1..1
    void setVertical(float v);
    void setAxes(float h, float v);
    Vec2 direction() const { return {horizontal_, vertical_}; }
    Vec2 center() const { return center_; }  // pixels; where the last touch was measured from

    // Taken hold of without a position (`sim press`): the axes stay where they are until a move.
    void press() override;
    void release(bool inside = true) override;
    void pointerDown(Vec2 at, const UiArea& area) override;
    void pointerMove(Vec2 at, const UiArea& area) override;
    void pointerUp(Vec2 at, const UiArea& area, bool inside) override;

    static void describe(Describe<Joystick>& d);

private:
    void follow(Vec2 at, const UiArea& area);
    void placeHandle();
    // The UI hands on positions without saying whose finger they are: the frame's touches tell.
    int touchAt(Vec2 at, bool began) const;
    bool fromOwner(Vec2 at) const;
    bool ownerStillDown() const;

    float horizontal_ = 0, vertical_ = 0;
    Vec2 center_;
    int owner_ = -1;  // the touch that holds it; -1 when taken without one
    bool lifting_ = false;
};

}  // namespace gw
