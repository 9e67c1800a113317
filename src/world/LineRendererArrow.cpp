/*
 * Draws a straight guide line from the hook to a target point. startDrawing() stores the target
 * and shows the line, update() rewrites both ends while isToDraw is set, and stopDrawing() clears
 * that flag and hides the line after a short delay.
 */
#include "world/LineRendererArrow.h"

#include "world/WorldSupport.h"

namespace gw {

namespace {
constexpr float hideAfterStart = 1, hideAfterStop = 0.2f;
}

LineRenderer* LineRendererArrow::line() {
    // Looked up again whenever the cached reference is empty.
    if (!cachedLineRenderer) cachedLineRenderer = getComponent<LineRenderer>();
    return cachedLineRenderer.get();
}

void LineRendererArrow::start() {
    if (!line()) Log::error(support::where(*this) + "the object has no LineRenderer; no guide line is drawn");
    // Hides the line one second in, unless startDrawing() has been called by then.
    invoke("disableLineRenderer", hideAfterStart);
}

void LineRendererArrow::update() {
    if (!isToDraw || !objectToPick) return;
    LineRenderer* l = line();
    if (!l) return;
    Transform* from = hook.get();
    if (!from) {
        // Reported once, not every frame; the flag clears when a hook is there again, so a later
        // loss is reported anew.
        if (!hookReported_) support::missing(*this, "hook", "the line is not drawn");
        hookReported_ = true;
        return;
    }
    hookReported_ = false;
    if (l->positionCount() < 2) l->setPositionCount(2);
    l->setPosition(0, from->position());
    // The far end is where the target stood when it was set, not where it is now.
    l->setPosition(1, toPoint);
}

void LineRendererArrow::startDrawing(Transform* to) {
    if (!to) {
        Log::error(support::where(*this) + "startDrawing without a target; nothing is drawn");
        return;
    }
    objectToPick = to;
    toPoint = to->position();
    isToDraw = true;
    if (LineRenderer* l = line()) l->setEnabled(true);
}

// Swaps the target only: isToDraw stays as it was, so a hidden line stays hidden.
void LineRendererArrow::ChangeTarget(Transform* toChangeTo) {
    if (!toChangeTo) {
        Log::error(support::where(*this) + "ChangeTarget without a target; the line keeps its own");
        return;
    }
    objectToPick = toChangeTo;
    toPoint = toChangeTo->position();
}

void LineRendererArrow::stopDrawing() {
    isToDraw = false;
    invoke("disableLineRenderer", hideAfterStop);
}

void LineRendererArrow::disableLineRenderer() {
    if (isToDraw) return;  // drawing started again in the meantime
    if (LineRenderer* l = line()) l->setEnabled(false);
}

void LineRendererArrow::describe(Describe<LineRendererArrow>& d) {
    d.field("hook", &LineRendererArrow::hook);
    d.field("objectToPick", &LineRendererArrow::objectToPick);
    d.field("toPoint", &LineRendererArrow::toPoint);
    d.field("cachedLineRenderer", &LineRendererArrow::cachedLineRenderer);
    d.field("isToDraw", &LineRendererArrow::isToDraw);
    d.method("startDrawing", &LineRendererArrow::startDrawingObject);
    d.method("ChangeTarget", &LineRendererArrow::changeTargetObject);
    d.method("stopDrawing", &LineRendererArrow::stopDrawing);
    d.method("disableLineRenderer", &LineRendererArrow::disableLineRenderer);
}

GW_REGISTER(LineRendererArrow);

}  // namespace gw
