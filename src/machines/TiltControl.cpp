/*
 * Looks up the wheelbarrow controller once at the start, then copies the x acceleration into its
 * steering input on each update.
 */
#include "machines/TiltControl.h"

#include "machines/wheelBarrowController.h"
#include "platform/input/input.h"
#include "platform/runtime.h"

namespace gw {

void TiltControl::start() {
    // A controller found here replaces the one set beforehand, which stays only when the search
    // finds none.
    if (auto* found = findObjectOfType<wheelBarrowController>()) wheelController = found;
}

void TiltControl::update() {
    if (wheelBarrowController* c = wheelController.get()) c->xinput = Input::acceleration().x;
}

void TiltControl::describe(Describe<TiltControl>& d) { d.field("wheelController", &TiltControl::wheelController); }

GW_REGISTER(TiltControl);

}  // namespace gw
