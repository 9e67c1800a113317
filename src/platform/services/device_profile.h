#pragma once
// What the game may ask about the device: the operating-system description, the system memory,
// and — on Android only — the bridge to the Android runtime, through which a script asks the
// package manager whether an app (such as the store app) can be launched.
//
// This desktop build has no Android bridge: hasAndroidBridge() is false, and a question put to
// the bridge anyway answers with a bridge error. The store-app check is an Android-only check and
// does nothing without the bridge; tests and `groundwork sim` switch a simulated bridge on and set
// the description, the memory and the installed packages to play an Android device.
#include <set>
#include <string>
#include <string_view>

namespace gw {

// The answer of the bridge's launch-intent query.
struct LaunchIntentAnswer {
    bool hasLaunchIntent = false;  // the package manager gave an intent: the app can be launched
    std::string error;             // non-empty: the bridge raised an error with this message
};

class DeviceProfile {
public:
    DeviceProfile();  // this machine: its kernel and memory, no Android bridge

    // The current runtime's profile, or a detached one (see service_access.h).
    static DeviceProfile& get();

    // E.g. "Linux 6.1.0-18-amd64" here, "Android OS 10 / API-29 (QKQ1.190910.002)" on a phone.
    const std::string& operatingSystem() const { return operatingSystem_; }
    void setOperatingSystem(std::string text) { operatingSystem_ = std::move(text); }

    int systemMemoryMB() const { return memoryMB_; }
    void setSystemMemoryMB(int mb) { memoryMB_ = mb; }

    // --- the Android bridge ---
    bool hasAndroidBridge() const { return bridge_; }
    void setAndroidBridge(bool present) { bridge_ = present; }
    // Asks the current activity's package manager for a launch intent of the package.
    LaunchIntentAnswer launchIntentForPackage(std::string_view package) const;
    // Simulated device contents.
    void setPackageInstalled(const std::string& package, bool installed);
    bool isPackageInstalled(std::string_view package) const;
    // Makes every bridge call raise an error with this message; empty: no error.
    void setBridgeError(std::string message) { bridgeError_ = std::move(message); }
    const std::string& bridgeError() const { return bridgeError_; }

    static constexpr const char* storeAppPackage = "com.android.vending";

private:
    std::string operatingSystem_;
    int memoryMB_ = 0;
    bool bridge_ = false;
    std::set<std::string, std::less<>> packages_;
    std::string bridgeError_;
};

}  // namespace gw
