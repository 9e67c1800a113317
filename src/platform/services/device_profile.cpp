/*
 * Answers questions about the device from values read once at construction, the kernel's
 * description and the physical memory, which setters can replace. Questions to the bridge are
 * answered from a simulated set of installed packages.
 */
#include "platform/services/device_profile.h"

#include <sys/utsname.h>
#include <unistd.h>

#include "platform/services/service_access.h"

namespace gw {
namespace {

std::string describeSystem() {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

int memoryInMB() {
    // sysconf returns -1 for a value it can't give; the memory is then reported as 0.
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying: 2097152 pages of 4096 bytes make 8192 MB.
    return int((static_cast<long long>(pages) * pageSize) / (1024 * 1024));
}

}  // namespace

DeviceProfile::DeviceProfile() : operatingSystem_(describeSystem()), memoryMB_(memoryInMB()) {}

DeviceProfile& DeviceProfile::get() { return serviceOrDetached<DeviceProfile>(); }

LaunchIntentAnswer DeviceProfile::launchIntentForPackage(std::string_view package) const {
    // A missing bridge takes precedence over a configured error, and either one hides the
    // installed packages.
    if (!bridge_) return {false, "no Android bridge on this platform"};
    if (!bridgeError_.empty()) return {false, bridgeError_};
    return {isPackageInstalled(package), {}};
}

void DeviceProfile::setPackageInstalled(const std::string& package, bool installed) {
    if (installed)
        packages_.insert(package);
    else
        packages_.erase(package);
}

bool DeviceProfile::isPackageInstalled(std::string_view package) const {
    return packages_.find(package) != packages_.end();
}

}  // namespace gw
