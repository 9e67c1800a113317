/*
 * Creates the platform services and hands their ownership to the runtime, setting the URL opener's
 * mode on the way. The other services are added just as they are constructed.
 */
#include "platform/services/platform_services.h"

#include <cstdlib>

#include "platform/runtime.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/application.h"
#include "platform/services/device_profile.h"
#include "platform/services/primary_analytics.h"
#include "platform/services/progression_analytics.h"
#include "platform/services/reachability.h"
#include "platform/services/screen_capture.h"
#include "platform/services/url_opener.h"

namespace gw {
namespace {
// A variable that is set but empty counts as no session, so DISPLAY="" alone gives false.
bool desktopSession() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}
}  // namespace

void addPlatformServices(Runtime& rt, const PlatformServicesOptions& options) {
    rt.addService(std::make_unique<PrimaryAnalytics>());
    rt.addService(std::make_unique<ProgressionAnalytics>());
    rt.addService(std::make_unique<AdSdk>());
    auto& opener = rt.addService(std::make_unique<UrlOpener>());
    // Headless wins even on a desktop: links are opened only when the run is windowed and a
    // session was found; a windowed run without one records them.
    opener.setMode(!options.headless && desktopSession() ? UrlOpener::Mode::Desktop : UrlOpener::Mode::Record);
    rt.addService(std::make_unique<Reachability>());
    rt.addService(std::make_unique<Application>());
    rt.addService(std::make_unique<DeviceProfile>());
    rt.addService(std::make_unique<ScreenCapture>());
}

}  // namespace gw
