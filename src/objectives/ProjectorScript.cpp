/*
 * Keeps a marker above a moving target. followPlayer stores the target, sets height and heading,
 * then starts a repeating followTarget, which updates only x, z and heading.
 */
#include "objectives/ProjectorScript.h"

#include "common/support.h"

namespace gw {

namespace {
constexpr float heightAbove = 350;
constexpr float followEvery = 0.2f;
}  // namespace

void ProjectorScript::faceTarget(const Transform& target) {
    // The marker is held a quarter turn from the target about the vertical: a target yaw of 30
    // gives 120.
    transform().setEulerAngles(target.eulerAngles() + Vec3{0, 90, 0});
}

void ProjectorScript::followPlayer(GameObject* playerTransform) {
    if (!playerTransform) {
        support::missing(*this, "followPlayer's argument", "the marker follows nothing");
        return;
    }
    targetTransform = &playerTransform->transform();
    Transform& target = playerTransform->transform();
    transform().setPosition(target.position() + Vec3{0, heightAbove, 0});
    faceTarget(target);
    // Drops the repeat left by an earlier call; without this, each change of machine would add
    // another one.
    cancelInvoke("followTarget");
    followTarget();
    invokeRepeating("followTarget", followEvery, followEvery);
}

void ProjectorScript::followTarget() {
    Transform* target = targetTransform.get();
    // With the target gone the marker stays put, though the repeat keeps running.
    if (!target) return;
    Vec3 at = target->position();
    transform().setPosition(Vec3{at.x, transform().position().y, at.z});
    faceTarget(*target);
}

void ProjectorScript::describe(Describe<ProjectorScript>& d) {
    d.field("targetTransform", &ProjectorScript::targetTransform);
    d.method("followPlayer", &ProjectorScript::followPlayer);
    d.method("followTarget", &ProjectorScript::followTarget);
}

GW_REGISTER(ProjectorScript);

}  // namespace gw
