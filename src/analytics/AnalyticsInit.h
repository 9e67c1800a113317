#pragma once
// Starts the primary analytics service once per run. It lives in an early scene and survives
// scene loads; the service only starts when its dependency check says everything is there.
#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

enum class DependencyStatus;

class AnalyticsInit : public Script {
public:
    void awake() override;

    // The answer of the dependency check, on the main thread.
    void onDependencyStatus(DependencyStatus status);

    static void describe(Describe<AnalyticsInit>& d);
};

}  // namespace gw
