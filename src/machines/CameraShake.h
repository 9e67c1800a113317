#pragma once
// Shakes the camera after a crash, fading out over 25 frames; a crash costs 100 of the stored
// score when there is that much.
#include "platform/describe.h"
#include "platform/math.h"
#include "platform/script.h"

namespace gw {

class CameraShake : public Script {
public:
    bool Shaking = false;
    float ShakeDecay = 0;
    float ShakeIntensity = 0;
    Vec3 OriginalPos;
    Quat OriginalRot;

    void update() override;
    void DoShake();

    static void describe(Describe<CameraShake>& d);
};

}  // namespace gw
