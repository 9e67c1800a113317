#pragma once
// Free roam has no levels to clear; what it counts as progress is how many of its machines the
// player has tried. The choice panel marks each machine chosen under "FreeRoamMachinesTried", one
// bit per vehicle number, and the menu's mode screen counts the marks.
#include <bit>

namespace gw::freeRoamMachines {

// A stored int holds a mark for vehicle numbers 0 to 30; the sign bit is never one.
inline constexpr int markable = 31;

// Free roam's numbers past the vehicle codes 0-8 are second machines of a kind; these two cranes
// drive with buttons of their own, as the crane (3) does.
inline constexpr int mobileCrane = 11;
inline constexpr int wreckingCrane = 13;

// The stored value with the machine marked; numbers outside the marks change nothing.
inline int withTried(int stored, int vehicleNumber) {
    if (vehicleNumber < 0 || vehicleNumber >= markable) return stored;
    return int(unsigned(stored < 0 ? 0 : stored) | (1u << unsigned(vehicleNumber)));
}

// How many machines are marked, at most the total: a damaged value (negative, or marks for more
// machines than free roam has) never shows more than all of them.
inline int triedCount(int stored, int total) {
    if (stored <= 0 || total <= 0) return 0;
    int marks = std::popcount(unsigned(stored));
    return marks < total ? marks : total;
}

}  // namespace gw::freeRoamMachines
