/*
 * Works in two steps: awake() gathers the facts, whether the store app can be launched and which
 * API level the OS description names, and start() turns them into one stored verdict. Both return
 * early once CheckOnceDB1 is set, and start() sets it last, so the two steps see the same state
 * within a run.
 */
#include "ads/PlayservicesChecker.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "common/PrefKeys.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services/device_profile.h"

namespace gw {

namespace {

constexpr int lowMemoryApiLevel = 27;
constexpr int lowMemoryLimitMB = 1024;

// "Android OS 8.1.0 / API-27 (OPM1.171019.011)" gives 27: the three characters after the first
// "-", read as a decimal integer with blanks around it allowed. Anything else gives 0.
int apiLevelFrom(std::string_view os) {
    size_t dash = os.find('-');
    // At least three characters must follow the dash: "API-27 (" yields "27 ", trimmed to 27,
    // while a text ending in "API-27" gives 0.
    if (dash == std::string_view::npos || os.size() - dash - 1 < 3) return 0;
    std::string_view digits = os.substr(dash + 1, 3);
    // The cast matters because isspace is undefined for negative char values.
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!digits.empty() && blank(digits.front())) digits.remove_prefix(1);
    while (!digits.empty() && blank(digits.back())) digits.remove_suffix(1);
    // A plain decimal number: one sign at most, then digits only. (from_chars reads a "-" of its
    // own, so "+-2" would otherwise come out as -2.)
    bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Also catches text that was all blanks or just a sign; "8.1" fails on its dot.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), digit)) return 0;
    int level = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), level);  // at most three digits
    return negative ? -level : level;
}

}  // namespace

bool PlayservicesChecker::IsAppInstalled(const std::string& bundleID) {
    const DeviceProfile& device = DeviceProfile::get();
    Log::info("PlayservicesChecker: asking the current activity's package manager about " + bundleID);
    LaunchIntentAnswer answer = device.launchIntentForPackage(bundleID);
    // The error is checked first, since the answer says nothing reliable about the package when
    // the bridge call failed.
    if (!answer.error.empty()) {
        Log::info("exception" + answer.error);
        return false;
    }
    return answer.hasLaunchIntent;
}

void PlayservicesChecker::awake() {
    if (Prefs::getInt(PrefKeys::CheckOnceDB1) != 0) return;
    const DeviceProfile& device = DeviceProfile::get();
    if (!device.hasAndroidBridge()) {
        // With these values start() records 0, whatever the memory size.
        serviceavlbl = true;
        ApiLvl = 0;
        Log::info(
            "PlayservicesChecker: no Android bridge on this platform; the store app counts as present and the "
            "API level as unreadable (0)");
        return;
    }
    serviceavlbl = IsAppInstalled(DeviceProfile::storeAppPackage);
    ApiLvl = apiLevelFrom(device.operatingSystem());
}

void PlayservicesChecker::start() {
    if (Prefs::getInt(PrefKeys::CheckOnceDB1) != 0) return;
    // The memory limit counts at level 27 only: 27 with 1024 MB is lacking, 27 with 1025 MB or 28
    // with 512 MB is not. A missing store app is enough by itself.
    bool lacking =
        !serviceavlbl || (ApiLvl == lowMemoryApiLevel && DeviceProfile::get().systemMemoryMB() <= lowMemoryLimitMB);
    Prefs::setInt(PrefKeys::PServicesDB, lacking ? 1 : 0);
    Prefs::setInt(PrefKeys::CheckOnceDB1, 1);
}

void PlayservicesChecker::describe(Describe<PlayservicesChecker>& d) {
    d.field("serviceavlbl", &PlayservicesChecker::serviceavlbl);
    d.field("ApiLvl", &PlayservicesChecker::ApiLvl);
}

GW_REGISTER(PlayservicesChecker);

}  // namespace gw
