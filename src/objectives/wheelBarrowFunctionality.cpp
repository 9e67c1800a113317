/*
 * Lists the wheelbarrow record's fields by name for the reflection layer. References to scene
 * objects stand beside values the hub changes while it runs, so both kinds are reachable under
 * these names.
 */
#include "objectives/wheelBarrowFunctionality.h"

namespace gw {

void wheelBarrowFunctionality::describe(RecordDescribe<wheelBarrowFunctionality>& d) {
    d.name("wheelBarrowFunctionality");
    d.field("crushPileInWheelBarrow", &wheelBarrowFunctionality::crushPileInWheelBarrow);
    d.field("crushPileOnGround", &wheelBarrowFunctionality::crushPileOnGround);
    d.field("wheelBarrowPlayer", &wheelBarrowFunctionality::wheelBarrowPlayer);
    d.field("wheelBarrowChasis", &wheelBarrowFunctionality::wheelBarrowChasis);
    d.field("wheelBarrowPile", &wheelBarrowFunctionality::wheelBarrowPile);
    d.field("wheelBarrowMakeEmptyButton", &wheelBarrowFunctionality::wheelBarrowMakeEmptyButton);
    d.field("wheelBarrowParticleSystem", &wheelBarrowFunctionality::wheelBarrowParticleSystem);
    d.field("chasisRotation", &wheelBarrowFunctionality::chasisRotation);
    d.field("wheelBarrowButtonPressedValue", &wheelBarrowFunctionality::wheelBarrowButtonPressedValue);
    // Grows by two per emptying, not by one: three emptyings take it from 0 to 6.
    d.field("numberOfTimesEmptied", &wheelBarrowFunctionality::numberOfTimesEmptied);
    d.field("canCallWheelBarrowEmptyAgain", &wheelBarrowFunctionality::canCallWheelBarrowEmptyAgain);
    // When off, an emptying ends after the panel refresh: no objective stage is closed, and the
    // lock on a further emptying waits for the area to be left.
    d.field("useDifferentObjectives", &wheelBarrowFunctionality::useDifferentObjectives);
    d.field("makeChildOf", &wheelBarrowFunctionality::makeChildOf);
    d.field("makeChildOfObject", &wheelBarrowFunctionality::makeChildOfObject);
    d.field("isAnimationToPlay", &wheelBarrowFunctionality::isAnimationToPlay);
    d.field("mixerCutscene", &wheelBarrowFunctionality::mixerCutscene);
    d.field("toChangePosition", &wheelBarrowFunctionality::toChangePosition);
    d.field("toChangePositionWith", &wheelBarrowFunctionality::toChangePositionWith);
}

}  // namespace gw
