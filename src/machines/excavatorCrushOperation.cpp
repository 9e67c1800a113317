/*
 * Carries the digging task from pile to bucket to receiving area through trigger contacts.
 * Entering colliders have their rotation recorded, and a dropped load goes on to receiveLoad; a
 * bucket that stays inside goes to takeScoop, which measures its turn against that recorded
 * rotation. excavatorFunctionality::bucketIsFull gates both paths: takeScoop sets it, and while it
 * is true no scoop is taken and no load is received. Progress and completion go by the count
 * shared between areas, the heap's final size by the area's own.
 */
#include "machines/excavatorCrushOperation.h"

#include <cmath>
#include <cstdio>
#include <random>

#include "common/support.h"
#include "objectives/vehiclesFuntionalityControllerScript.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/runtime.h"
#include "platform/ui/ui_image.h"

namespace gw {

namespace {

// The generator is seeded once, on the first call, and later calls continue its sequence. Results
// lie from 0.2 up to, but not including, 0.4.
float randomGrowth() {
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_real_distribution<float>(0.2f, 0.4f)(generator);
}

// Up to seven significant digits without trailing zeros: 0.25 stays 0.25, a third gives 0.3333333.
std::string fraction(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", double(value));
    return text;
}

}  // namespace

void excavatorCrushOperation::start() {
    if (auto* hub = findObjectOfType<vehiclesFuntionalityControllerScript>()) vehiclesFuntionalityInstance = hub;
}

void excavatorCrushOperation::onTriggerEnter(Collider& other) {
    initialRotation.x = other.transform().localRotation().x;
    GameObject& load = other.gameObject();
    // The child check also protects receiveLoad, which dereferences child 0 without testing it.
    if (transform().childCount() > 0 && load.compareTag(droppedLoadTag) && !excavatorFunctionality::bucketIsFull)
        receiveLoad(load);
}

void excavatorCrushOperation::receiveLoad(GameObject& load) {
    vehiclesFuntionalityControllerScript* hub = vehiclesFuntionalityInstance.get();
    if (hub && hub->excavatorFunctionalityObjects.excavatorParticleSystem) {
        hub->excavatorFunctionalityObjects.excavatorParticleSystem->setActive(true);
        // Scheduled by name, so the string must match the one registered in describe.
        invoke("deactivateParticleSystem", 3.0f);
    }
    collisionCount += 1;
    pilesCollisionCount += 1;
    // A target of zero counts as complete instead of dividing by zero. With a target of 4, the
    // first load gives 0.25.
    float progress = totalNumberOfCollisionCounts > 0 ? pilesCollisionCount / totalNumberOfCollisionCounts : 1.0f;
    if (imageToShowProgress) imageToShowProgress->setFillAmount(progress);
    Log::info("----------------- " + fraction(progress));

    Transform& heap = *transform().child(0);
    // Runs after the bar was set from the shared count, so an area that reaches the target alone
    // ends with an empty bar, not a full one.
    if (float(collisionCount) >= totalNumberOfCollisionCounts) {
        heap.setLocalScale(Vec3{1.2f, 1.2f, 1.2f});
        if (backgroundImage) backgroundImage->setActive(false);
        if (imageToShowProgress) imageToShowProgress->setFillAmount(0);
    } else {
        // Width and height grow by separate random amounts, so the heap rises unevenly: an x of
        // 0.5 becomes 0.7 to 0.9.
        Vec3 s = heap.localScale();
        heap.setLocalScale(Vec3{s.x + randomGrowth(), s.y + randomGrowth(), 1});
    }
    destroy(&load);
    // Tests the shared count: with a target of 4, two areas holding 2 loads each complete the
    // task, though neither heap has reached its final size.
    if (pilesCollisionCount >= totalNumberOfCollisionCounts) {
        if (hub)
            hub->taskCompleted();
        else
            Log::error(support::where(*this) + "no task hub in the scene; the digging task cannot complete");
    }
}

void excavatorCrushOperation::onTriggerStay(Collider& other) {
    // Stay callbacks repeat while the bucket is inside; the full flag keeps one curl from taking
    // several scoops.
    if (!other.gameObject().compareTag(bucketTag) || excavatorFunctionality::bucketIsFull) return;
    takeScoop(other);
}

void excavatorCrushOperation::takeScoop(const Collider& bucket) {
    dynamicRotation.x = bucket.transform().localRotation().x;
    // The bucket has curled since it came in.
    if (std::fabs(std::fabs(dynamicRotation.x) - std::fabs(initialRotation.x)) <= 0.1f) return;
    // Reached only when the magnitudes differ by more than 0.1: entering at 0.30, 0.45 counts but
    // 0.35 does not, nor does -0.30, since signs are ignored.
    triggerCount += 1;
    if (triggerCount == 3) {
        transform().setLocalScale(Vec3::zero());
        // The method runs on after this, so the third scoop still fills the bucket.
        gameObject().setActive(false);
    } else {
        Vec3 s = transform().localScale();
        transform().setLocalScale(Vec3{s.x - 0.1f, s.y - 0.1f, s.z});
    }
    vehiclesFuntionalityControllerScript* hub = vehiclesFuntionalityInstance.get();
    if (hub && hub->excavatorFunctionalityObjects.crushPileExcavatorBucket)
        hub->excavatorFunctionalityObjects.crushPileExcavatorBucket->setActive(true);
    else
        Log::error(support::where(*this) + "no task hub with a bucket load to show");
    excavatorFunctionality::bucketIsFull = true;
}

void excavatorCrushOperation::deactivateParticleSystem() {
    vehiclesFuntionalityControllerScript* hub = vehiclesFuntionalityInstance.get();
    if (hub && hub->excavatorFunctionalityObjects.excavatorParticleSystem)
        hub->excavatorFunctionalityObjects.excavatorParticleSystem->setActive(false);
}

void excavatorCrushOperation::describe(Describe<excavatorCrushOperation>& d) {
    d.field("vehiclesFuntionalityInstance", &excavatorCrushOperation::vehiclesFuntionalityInstance);
    d.field("triggerCount", &excavatorCrushOperation::triggerCount);
    d.field("initialRotation", &excavatorCrushOperation::initialRotation);
    d.field("dynamicRotation", &excavatorCrushOperation::dynamicRotation);
    d.field("collisionCount", &excavatorCrushOperation::collisionCount);
    d.field("totalNumberOfCollisionCounts", &excavatorCrushOperation::totalNumberOfCollisionCounts);
    d.field("backgroundImage", &excavatorCrushOperation::backgroundImage);
    d.field("imageToShowProgress", &excavatorCrushOperation::imageToShowProgress);
    // A static has no pointer to member, so the shared count is exposed through accessors instead
    // of a field.
    d.property("pilesCollisionCount", &excavatorCrushOperation::sharedCount, &excavatorCrushOperation::setSharedCount);
    d.method("deactivateParticleSystem", &excavatorCrushOperation::deactivateParticleSystem);
}

GW_REGISTER(excavatorCrushOperation);

}  // namespace gw
