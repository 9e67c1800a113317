/*
 * Gives the scrollbar on the same object a fixed handle size once, in awake, and logs an error if
 * there is none.
 */
#include "frontend/fakeScrollBar.h"

#include "common/support.h"
#include "platform/log.h"
#include "platform/ui/ui_scrollbar.h"

namespace gw {

void fakeScrollBar::awake() {
    if (UiScrollbar* bar = getComponent<UiScrollbar>())
        bar->setSize(handleSize);
    else
        Log::error(support::where(*this) + "no UiScrollbar on this object");
}

void fakeScrollBar::describe(Describe<fakeScrollBar>&) {}

GW_REGISTER(fakeScrollBar);

}  // namespace gw
