#include "analytics/fps.h"

#include <cmath>

#include "common/support.h"
#include "platform/runtime.h"
#include "platform/time.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace gw {

namespace {
float roundHalfToEven(float v) {
    float nearest = std::round(v);  // halves away from zero
    if (std::fabs(v - std::trunc(v)) == 0.5f) nearest = 2 * std::round(v / 2);
    return nearest;
}
}  // namespace

std::string fps::rateText(float framesPerSecond) { return "FPS :" + support::number(roundHalfToEven(framesPerSecond)); }

// A copy of the counter (a cloned object) brings its overlay along; it is taken over, not doubled.
void fps::awake() {
    GameObject* holder = nullptr;
    for (Transform* t : transform().children())
        if (t->gameObject().name() == overlayName) holder = &t->gameObject();
    if (!holder) {
        holder = runtime().createObject(overlayName, &transform());
        holder->addComponent<UiCanvas>();
        GameObject* text = runtime().createObject("Label", &holder->transform());
        text->addComponent<UiRect>();
        text->addComponent<UiText>();
    }
    overlay_ = holder->getComponent<UiCanvas>();
    guiStyle = holder->getComponentInChildren<UiText>(true);
    if (UiCanvas* canvas = overlay_.get()) canvas->sortOrder = overlaySortOrder;
}

void fps::onEnable() { startRoutine("measureFrameRate", measureFrameRate()); }

Routine fps::measureFrameRate() {
    while (true) {
        if (Time::timeScale() != 1.0f) {
            label = "Pause";
            co_await seconds(0.5f);
            continue;
        }
        co_await seconds(0.1f);
        float frame = Time::deltaTime();
        if (frame > 0) {
            count = 1.0f / frame;
            label = rateText(count);
        }
        co_await seconds(0.5f);
    }
}

void fps::lateUpdate() {
    UiText* text = guiStyle.get();
    if (!text) return;
    text->fontSize = fontSize;
    text->setText(label);
    placeLabel();
}

// The overlay's canvas units are the screen's pixels, so the box can be placed as the screen is
// measured: from the top-left corner, y down, with whole-number halves.
void fps::placeLabel() {
    Vec2 screen = UiSystem::get().screenSize();
    int width = int(screen.x), height = int(screen.y);
    if (UiCanvas* canvas = overlay_.get()) canvas->referenceResolution = Vec2{float(width), float(height)};
    UiRect* rect = guiStyle ? guiStyle->gameObject().getComponent<UiRect>() : nullptr;
    if (!rect) return;
    rect->anchorMin = rect->anchorMax = rect->pivot = Vec2{0, 1};
    rect->anchoredPosition = Vec3{float(width / 2), -float(height / 2), 0};
    rect->size = Vec2{labelSize, labelSize};
}

void fps::describe(Describe<fps>& d) {
    d.field("label", &fps::label);
    d.field("count", &fps::count);
}

GW_REGISTER(fps);

}  // namespace gw
