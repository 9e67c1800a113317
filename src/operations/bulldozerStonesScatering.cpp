/*
 * Throws the tagged stones aside, each to a random side along x. start lists the parent's children
 * once and startScattering works through that list, so start has to run first.
 */
#include "operations/bulldozerStonesScatering.h"

#include <random>

#include "common/support.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/transform.h"
#include "platform/tween/tween.h"

namespace gw {

namespace {
std::mt19937& randomEngine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}
}  // namespace

void bulldozerStonesScatering::start() {
    // Entries set beforehand are dropped, even when the parent turns out to be missing.
    stones.clear();
    if (!stonesParent) {
        support::missing(*this, "stonesParent", "there is nothing to scatter");
        return;
    }
    for (int i = 0; i < stonesParent->childCount(); ++i) stones.push_back(stonesParent->child(i));
}

void bulldozerStonesScatering::startScattering() {
    if (!stonesParent) return;
    // By the parent's present child count; a piece added since the list was taken is not in it.
    int n = std::min<int>(stonesParent->childCount(), int(stones.size()));
    // With 10 stones listed and 8 children left, only the first 8 entries are tried.
    for (int i = 0; i < n; ++i) {
        Transform* stone = stones[size_t(i)].get();
        if (!stone || !stone->gameObject().compareTag(toRemoveTag)) continue;
        // Retagged before the tween starts, so another call during the throw leaves this stone
        // alone.
        stone->gameObject().setTag("Untagged");
        randVal = std::uniform_int_distribution<int>(0, 1)(randomEngine());
        Log::info(support::where(*this) + std::to_string(randVal));
        // From x 3 with a throwDistance of 2, a 1 sends the stone to 5 and a 0 sends it to 1.
        float x = stone->position().x + (randVal == 1 ? throwDistance : -throwDistance);
        Tween::moveX(stone, x, throwSeconds);
    }
}

void bulldozerStonesScatering::describe(Describe<bulldozerStonesScatering>& d) {
    d.field("stonesParent", &bulldozerStonesScatering::stonesParent);
    d.field("stones", &bulldozerStonesScatering::stones);
    d.field("randVal", &bulldozerStonesScatering::randVal);
    d.method("startScattering", &bulldozerStonesScatering::startScattering);
}

GW_REGISTER(bulldozerStonesScatering);

}  // namespace gw
