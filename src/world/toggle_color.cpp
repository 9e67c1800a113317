/*
 * Keeps two independent states, changeColor for the animation and modifyColor for the image
 * colour. The public operations flip or reset one flag and pass the result to setIsChange() or
 * paint(). Those two look up the component on each call and log an error if it is absent, by which
 * time the flag has already changed.
 */
#include "world/toggle_color.h"

#include "platform/animation/animator.h"
#include "platform/ui/ui_image.h"
#include "world/WorldSupport.h"

namespace gw {

namespace {
constexpr const char* isChangeParameter = "isChange";
}

void toggle_color::color_change() {
    changeColor = !changeColor;
    setIsChange(changeColor);
}

void toggle_color::modify_color() {
    bool was = modifyColor;
    modifyColor = !modifyColor;
    // The old value picks the colour: starting from false, the first call paints color2 and the
    // second color1.
    paint(was ? color1 : color2);
}

void toggle_color::reset_color() {
    // Flag and colour are reset together, so the next modify_color() paints color2.
    modifyColor = false;
    paint(color1);
}

void toggle_color::reset_anim() {
    // Sets instead of flipping, so it can be repeated without changing the outcome.
    changeColor = false;
    setIsChange(false);
}

void toggle_color::setIsChange(bool on) {
    if (Animator* animator = getComponent<Animator>())
        animator->setBool(isChangeParameter, on);
    else
        Log::error(support::where(*this) + "the object has no Animator for \"" + isChangeParameter + "\"");
}

void toggle_color::paint(Color c) {
    if (UiImage* image = getComponent<UiImage>())
        image->color = c;
    else
        Log::error(support::where(*this) + "the object has no UiImage to colour");
}

void toggle_color::describe(Describe<toggle_color>& d) {
    d.field("color1", &toggle_color::color1);
    d.field("color2", &toggle_color::color2);
    d.field("changeColor", &toggle_color::changeColor);
    d.field("modifyColor", &toggle_color::modifyColor);
    d.method("color_change", &toggle_color::color_change);
    d.method("modify_color", &toggle_color::modify_color);
    d.method("reset_color", &toggle_color::reset_color);
    d.method("reset_anim", &toggle_color::reset_anim);
}

GW_REGISTER(toggle_color);

}  // namespace gw
