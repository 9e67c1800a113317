#pragma once
// Once per installation, records in "PServicesDB" whether the device lacks the Android store app,
// or is a low-memory device (at most 1024 MB) on Android API level 27. Nothing in the game reads
// the answer yet; it stays stored for whatever wants to consult it.
//
// The check goes through the Android bridge. Without one (a desktop build) the store app counts
// as present and the API level as unreadable, which the log says.
#include <string>

#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

class PlayservicesChecker : public Script {
public:
    bool serviceavlbl = false;  // the store app can be launched here
    int ApiLvl = 0;             // Android API level from the OS description; 0 when unreadable

    // True when the package manager gives a launch intent for the package. A bridge error counts
    // as not installed.
    bool IsAppInstalled(const std::string& bundleID);

    void awake() override;
    void start() override;

    static void describe(Describe<PlayservicesChecker>& d);
};

}  // namespace gw
