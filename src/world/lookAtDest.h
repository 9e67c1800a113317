#pragma once
// The destination pointer: after the frame's updates it turns towards its target over the ground
// (the height difference ignored) — eased, a share of frame time × `damping` of the way each
// frame, or at once — and then has the on-screen arrow (`ArrowFrom`) copy its heading. While
// `Target` is unset it does nothing.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"
#include "world/TakeRotationFrom.h"

namespace gw {

class lookAtDest : public Script {
public:
    Ref<Transform> Target;
    bool smooth = true;
    float damping = 6;
    Ref<TakeRotationFrom> ArrowFrom;
    int counter = 0;  // not read

    void lateUpdate() override;

    static void describe(Describe<lookAtDest>& d);
};

}  // namespace gw
