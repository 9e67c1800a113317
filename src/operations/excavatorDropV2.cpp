/*
 * Replaces what follows the tip: while loads remain, the next pick zone of the chain is opened,
 * and then the delivery is reported as in the plain zone.
 */
#include "operations/excavatorDropV2.h"

#include <string>

#include "common/support.h"
#include "operations/excavatorPickUpV2.h"

namespace gw {

void excavatorDropV2::afterTip() {
    if (count < totalStones) {
        // The count already includes this delivery, so the first one opens element 1.
        size_t next = size_t(count);
        if (next < toPickUp.size() && toPickUp[next])
            toPickUp[next]->CurrentObjective();
        else
            Log::error(support::where(*this) + "toPickUp has no zone " + std::to_string(next) +
                       " to open after this delivery; the level cannot go on");
    }
    reportDelivery();
}

void excavatorDropV2::describe(Describe<excavatorDropV2>& d) {
    d.base<excavatorDrop>();
    d.field("toPickUp", &excavatorDropV2::toPickUp);
}

GW_REGISTER(excavatorDropV2);

}  // namespace gw
