#pragma once
// What a touch can take hold of on the UI: buttons, sliders and scrollbars. The UI system hands a
// touch that lands on one (or on anything drawn inside it) to it, and keeps handing it that touch
// until the finger lifts. A non-interactable element still catches touches, so that what lies
// under it gets none, but reacts to nothing.
//
// An element that is held when it stops being usable (switched off, deactivated, made
// non-interactable) lets go: it reports its release, never its click, so that nothing stays
// pressed for ever.
#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"
#include "platform/ui/ui_rect.h"

namespace gw {

class UiSelectable : public Component {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    bool isHeld() const { return held_; }
    // Interactable, enabled and in the active part of the scene.
    bool canInteract() const { return interactable_ && isActiveAndEnabled(); }

    // What a finger does, for `sim` and code. A press of an element that cannot be used, or of
    // one already held, does nothing; a release of one not held does nothing. `inside`: the
    // finger lifted over the element.
    virtual void press() = 0;
    virtual void release(bool inside = true) = 0;
    void setHeld(bool held) { held ? press() : release(true); }

    // From the UI system: positions and the element's area in screen pixels.
    virtual void pointerDown(Vec2 at, const UiArea& area) { press(); }
    virtual void pointerMove(Vec2 at, const UiArea& area) {}
    virtual void pointerUp(Vec2 at, const UiArea& area, bool inside) { release(inside); }
    // The touch was taken away (cancelled, or the element disappeared from under it).
    void pointerCancel() { release(false); }

    void awake() override;
    void onDisable() override;

    static void describe(Describe<UiSelectable>& d);

protected:
    bool held_ = false;

private:
    void releaseOver() { release(true); }
    bool interactable_ = true;
};

}  // namespace gw
