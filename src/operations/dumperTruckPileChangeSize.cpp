/*
 * Moves a heap from truck to ground by changing two scales in equal steps, then clears the level.
 * The work is a routine, so it spreads over seconds without blocking the frame.
 */
#include "operations/dumperTruckPileChangeSize.h"

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/runtime.h"

namespace gw {

namespace {
// Adds the same amount to each axis rather than multiplying, so an uneven heap changes shape: (2,
// 1, 2) taken down by 0.2 four times ends at (1.2, 0.2, 1.2).
void grow(const Ref<Transform>& heap, float by) {
    if (Transform* t = heap.get()) {
        Vec3 s = t->localScale();
        t->setLocalScale(Vec3{s.x + by, s.y + by, s.z + by});
    }
}
}  // namespace

void dumperTruckPileChangeSize::startProgress() {
    if (isRoutineRunning("throwPile")) return;
    // A missing heap is only reported; the other one still moves and the level still clears.
    if (!pileOnGround) support::missing(*this, "pileOnGround", "no heap grows on the ground");
    if (!pileInDumperTruck) support::missing(*this, "pileInDumperTruck", "no heap shrinks in the bed");
    startRoutine("throwPile", throwPile());
}

Routine dumperTruckPileChangeSize::throwPile() {
    co_await seconds(1.0f);
    for (int step = 0; step < stepCount; ++step) {
        grow(pileOnGround, stepSize);
        grow(pileInDumperTruck, -stepSize);
        // The wait also follows the last step, so the steps fall at 1, 2, 3 and 4 seconds and the
        // clear at 5.
        co_await seconds(1.0f);
    }
    if (GameControllerScript* game = findObjectOfType<GameControllerScript>())
        game->LevelClear();
    else
        Log::error(support::where(*this) + "no level controller in the scene to clear the level");
}

void dumperTruckPileChangeSize::describe(Describe<dumperTruckPileChangeSize>& d) {
    d.field("pileOnGround", &dumperTruckPileChangeSize::pileOnGround);
    d.field("pileInDumperTruck", &dumperTruckPileChangeSize::pileInDumperTruck);
    d.method("startProgress", &dumperTruckPileChangeSize::startProgress);
}

GW_REGISTER(dumperTruckPileChangeSize);

}  // namespace gw
