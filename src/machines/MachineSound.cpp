/*
 * Drives two looping sources from what the machine is doing each frame. The engine's pitch follows
 * the car controller's speed, while the hydraulics follow the fastest of the moving parts, found
 * by comparing each part's local pose with the one stored the frame before. The start method has
 * to fill those stored poses first, since parts without one are not measured.
 */
#include "machines/MachineSound.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/time.h"

namespace gw {

void MachineSound::start() {
    if (!car) car = gameObject().getComponentInParent<CarController>();
    last_.clear();
    // A missing part still gets a default pose, so an index names the same part in both lists.
    for (const auto& part : movingParts)
        last_.push_back(part ? Pose{part->localRotation(), part->localPosition()} : Pose{});
    stillTime = stillFor;  // silent until something moves
}

void MachineSound::lateUpdate() {
    updateEngine();
    updateHydraulics();
}

void MachineSound::updateEngine() {
    AudioSource* source = engineSource.get();
    if (!source) return;
    CarController* c = car.get();
    bool running = c && c->enabled() && c->engineRunning();
    if (!running) {
        if (source->isPlaying()) source->stop();
        return;
    }
    // Reversing counts like driving forward, and a top speed of zero gives idle pitch instead of a
    // division by zero. At a quarter of top speed the default pitches give 0.7 + 1.1 * 0.25 =
    // 0.975.
    float share = c->maxSpeed() > 0 ? std::clamp(std::fabs(c->speed()) / c->maxSpeed(), 0.0f, 1.0f) : 0.0f;
    source->pitch = idlePitch + (fullSpeedPitch - idlePitch) * share;
    if (!source->isPlaying()) source->play();
}

void MachineSound::updateHydraulics() {
    float dt = Time::deltaTime();
    if (dt <= 0) return;  // paused: nothing moves, and what sounds holds
    partMotion = 0;
    for (size_t i = 0; i < movingParts.size() && i < last_.size(); ++i) {
        Transform* part = movingParts[i].get();
        if (!part) continue;
        Pose now{part->localRotation(), part->localPosition()};
        float turning = Quat::angle(last_[i].rotation, now.rotation) / dt;
        // Metres become centimetres, so sliding and turning share one scale: 1 cm in 0.02 s counts
        // as 50, like a turn of 50 degrees a second.
        float sliding = Vec3::distance(last_[i].position, now.position) * 100 / dt;
        partMotion = std::max({partMotion, turning, sliding});
        last_[i] = now;
    }
    // One moving frame resets the wait; this is kept up even when there is no hydraulic source.
    stillTime = partMotion > movingAbove ? 0 : stillTime + dt;

    AudioSource* source = hydraulicSource.get();
    if (!source) return;
    if (stillTime >= stillFor) {
        if (source->isPlaying()) source->stop();
        return;
    }
    // During the short wait after a stop the last pitch holds. By default, a motion of 20 is half
    // of full motion and gives 0.85 + 0.45 * 0.5 = 1.075.
    if (partMotion > movingAbove) {
        float share = std::clamp(partMotion / fullMotion, 0.0f, 1.0f);
        source->pitch = hydraulicPitchLow + (hydraulicPitchHigh - hydraulicPitchLow) * share;
    }
    if (!source->isPlaying()) source->play();
}

void MachineSound::describe(Describe<MachineSound>& d) {
    d.field("car", &MachineSound::car);
    d.field("engineSource", &MachineSound::engineSource);
    d.field("idlePitch", &MachineSound::idlePitch);
    d.field("fullSpeedPitch", &MachineSound::fullSpeedPitch);
    d.field("hydraulicSource", &MachineSound::hydraulicSource);
    d.field("movingParts", &MachineSound::movingParts);
    d.field("movingAbove", &MachineSound::movingAbove);
    d.field("fullMotion", &MachineSound::fullMotion);
    d.field("stillFor", &MachineSound::stillFor);
    d.field("hydraulicPitchLow", &MachineSound::hydraulicPitchLow);
    d.field("hydraulicPitchHigh", &MachineSound::hydraulicPitchHigh);
    d.field("partMotion", &MachineSound::partMotion);
    d.field("stillTime", &MachineSound::stillTime);
}

GW_REGISTER(MachineSound);

}  // namespace gw
