#pragma once
// Internet reachability as the game asks for it: not reachable, or reachable by carrier data or
// by a local network. A setting (reachable by a local network unless told otherwise); nothing
// probes the network, so runs never depend on one.
#include <optional>
#include <string_view>

namespace gw {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};
const char* reachabilityName(NetworkReachability r);  // "offline", "carrier", "online"
// "online" (local network), "carrier", "offline".
std::optional<NetworkReachability> parseReachability(std::string_view text);

class Reachability {
public:
    // The current runtime's service, or a detached one (see service_access.h).
    static Reachability& get();

    NetworkReachability reachability() const { return state_; }
    bool isReachable() const { return state_ != NetworkReachability::NotReachable; }
    void setReachability(NetworkReachability r) { state_ = r; }
    void setOnline(bool online) {
        state_ = online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
    }

private:
    NetworkReachability state_ = NetworkReachability::ReachableViaLocalAreaNetwork;
};

}  // namespace gw
