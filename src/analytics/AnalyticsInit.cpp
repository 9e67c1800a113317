#include "analytics/AnalyticsInit.h"

#include <string>

#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/services/primary_analytics.h"

namespace gw {

void AnalyticsInit::awake() {
    dontDestroyOnLoad(&gameObject());
    // Held by the owner: an answer that arrives after this object is gone is dropped.
    PrimaryAnalytics::get().checkAndFixDependencies(*this,
                                                    [this](DependencyStatus status) { onDependencyStatus(status); });
}

void AnalyticsInit::onDependencyStatus(DependencyStatus status) {
    if (status == DependencyStatus::Available) {
        PrimaryAnalytics& analytics = PrimaryAnalytics::get();
        analytics.defaultApp();
        analytics.setCollectionEnabled(true);
        return;
    }
    // Without the service the game goes on; its events are the service's to drop.
    Log::error(std::string("Could not resolve all analytics dependencies: ") + dependencyStatusName(status) + " (" +
               std::to_string(int(status)) + ")");
}

void AnalyticsInit::describe(Describe<AnalyticsInit>& d) {}

GW_REGISTER(AnalyticsInit);

}  // namespace gw
