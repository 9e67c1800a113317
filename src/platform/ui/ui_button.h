#pragma once
// A button. Pressing it raises onPress, letting go raises onRelease and then, when the finger
// lifts over the button, onClick. Hold-to-operate controls bind the press and the release (a
// machine moves while its button is held); ordinary buttons bind the click. Each binding is a
// scene event: a list of methods by name, each with an optional argument.
#include "platform/scene_event.h"
#include "platform/ui/ui_selectable.h"

namespace gw {

class UiButton final : public UiSelectable {
public:
    SceneEvent onClick;
    SceneEvent onPress;
    SceneEvent onRelease;

    void press() override;
    void release(bool inside = true) override;
    void click();  // press, then release over the button

    static void describe(Describe<UiButton>& d);
};

}  // namespace gw
