#pragma once
// Registers every engine service of this folder on a runtime: both analytics services, the ad
// SDK, the URL opener, reachability, the application state, the device profile and screen
// capture. The `groundwork` command calls it for `play` and `sim`; a test adds only what it needs.
namespace gw {

class Runtime;

struct PlatformServicesOptions {
    // Headless runs record links instead of opening them. A windowed run opens them with the
    // desktop's opener when there is a desktop session ($DISPLAY or $WAYLAND_DISPLAY).
    bool headless = true;
};

void addPlatformServices(Runtime& rt, const PlatformServicesOptions& options = {});

}  // namespace gw
