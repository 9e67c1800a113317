/*
 * Translates reachability states to short texts and back, and gives access to the service that
 * holds the current state.
 */
#include "platform/services/reachability.h"

#include "platform/services/service_access.h"

namespace gw {

const char* reachabilityName(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::NotReachable:
            return "offline";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "carrier";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "online";
    }
    return "unknown";
}

// The match is exact and case-sensitive, so "Online" or an empty text gives nullopt, which a
// caller can tell apart from a valid "offline".
std::optional<NetworkReachability> parseReachability(std::string_view text) {
    if (text == "online") return NetworkReachability::ReachableViaLocalAreaNetwork;
    if (text == "carrier") return NetworkReachability::ReachableViaCarrierDataNetwork;
    if (text == "offline") return NetworkReachability::NotReachable;
    return std::nullopt;
}

Reachability& Reachability::get() { return serviceOrDetached<Reachability>(); }

}  // namespace gw
