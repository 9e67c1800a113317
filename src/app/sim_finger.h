#pragma once
// Where a scenario's `press`, `click` and `hold` put their finger: on the centre of the button as
// it is drawn, through the UI's own hit test. A button that something else covers there (a
// dialogue, a loading screen, a panel) cannot be pressed, as a player could not press it.
#include <string>

#include "app/sim_registry.h"

namespace gw {
class UiSelectable;
}

namespace gw::sim {

// The button (or slider, or scrollbar) at PATH when a finger at its centre would land on it; null
// with the reason (what covers it, or why it cannot be reached) otherwise. An element that is
// switched off is returned too: pressing it does nothing, and the caller says so.
UiSelectable* fingerOn(Context& ctx, const Word& path, std::string& error);
// Whether a finger lifted at the element's centre now lifts over it: what its press did may have
// put something over it (or taken it away), and then the release is no click.
bool liftsOver(const UiSelectable& element);

}  // namespace gw::sim
