#pragma once
// The guide line from a crane's or excavator's hook to what it should pick up. The pick zones
// start it towards themselves (startDrawing), may move it to another target (ChangeTarget) and
// stop it (stopDrawing); while drawing, every frame the line runs from the hook to the point
// taken from the target when it was given. The line hides a second after the start unless
// drawing has begun, and a fifth of a second after a stop unless drawing has begun again.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/render_data/line_renderer.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class LineRendererArrow : public Script {
public:
    Ref<Transform> hook;
    Ref<Transform> objectToPick;
    Vec3 toPoint;  // where the line ends: the target's position when it was given
    Ref<LineRenderer> cachedLineRenderer;
    bool isToDraw = false;

    void start() override;
    void update() override;

    void startDrawing(Transform* to);
    void ChangeTarget(Transform* toChangeTo);
    void stopDrawing();
    void disableLineRenderer();  // the scheduled half

    static void describe(Describe<LineRendererArrow>& d);

private:
    LineRenderer* line();  // cached on first use: a pick zone may start the line before start()
    // Scene events and `sim` pass objects; code passes transforms.
    void startDrawingObject(GameObject* to) { startDrawing(to ? &to->transform() : nullptr); }
    void changeTargetObject(GameObject* to) { ChangeTarget(to ? &to->transform() : nullptr); }
    bool hookReported_ = false;
};

}  // namespace gw
