#pragma once
// What a machine sounds like while it works: its engine, running while the engine is started and
// rising in pitch with the machine's speed, and its hydraulics, whining while any of its moving
// parts (an arm, a bed, a drum, a mast) turns or slides, pitched by how fast, and falling
// silent a moment after they stop. Both are looping sources of the machine's own; either may be
// left out.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/describe.h"
#include "platform/math.h"
#include "platform/physics/car_controller.h"
#include "platform/ref.h"
#include "platform/script.h"
#include "platform/transform.h"

namespace gw {

class MachineSound : public Script {
public:
    Ref<CarController> car;  // unset: the one on this object or above it
    Ref<AudioSource> engineSource;
    float idlePitch = 0.7f;       // standing, engine running
    float fullSpeedPitch = 1.8f;  // at the machine's top speed

    Ref<AudioSource> hydraulicSource;
    std::vector<Ref<Transform>> movingParts;
    float movingAbove = 2;   // degrees (or centimetres) a second: slower counts as still
    float fullMotion = 40;   // degrees a second for the highest whine
    float stillFor = 0.25f;  // seconds without motion before the hydraulics stop
    float hydraulicPitchLow = 0.85f, hydraulicPitchHigh = 1.3f;

    float partMotion = 0;  // the fastest part's motion last frame, degrees (or cm) a second
    float stillTime = 0;

    void start() override;
    void lateUpdate() override;

    static void describe(Describe<MachineSound>& d);

private:
    void updateEngine();
    void updateHydraulics();

    struct Pose {
        Quat rotation;
        Vec3 position;
    };
    std::vector<Pose> last_;
};

}  // namespace gw
