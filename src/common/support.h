#pragma once
// Small pieces the objective and machine-aid scripts share: switching configured objects, the
// angle test of the parking bays and the dumping areas, and the one-line reports of a missing
// scene reference.
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/runtime.h"
#include "platform/transform.h"

namespace gw::support {

inline void setActive(const Ref<GameObject>& object, bool on) {
    if (GameObject* o = object.get()) o->setActive(on);
}

// Empty entries are passed over: a list the scene left with holes still switches the rest.
inline void setAllActive(const std::vector<Ref<GameObject>>& objects, bool on) {
    for (const auto& o : objects)
        if (o) o->setActive(on);
}

// A script's reference to the one object of a type in the scene (the level controller, the task
// hub): the scene's own when it set one, else the one found; null when there is none.
template <class T>
T* findOne(Ref<T>& field) {
    if (!field)
        if (T* found = findObjectOfType<T>()) field = found;
    return field.get();
}

// Degrees (0..180) between two objects' forward directions.
inline float forwardAngle(const Transform& a, const Transform& b) { return Vec3::angle(a.forward(), b.forward()); }

// A number as the game's texts and log lines show it: the shortest form that reads back the same
// ("12.5", "3", "0.1").
inline std::string number(float v) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

// "FinalDestination on "Route/Bay": " — the start of every script's log line: where, then why.
inline std::string where(const Component& script) {
    return script.typeName() + " on \"" + script.gameObject().path() + "\": ";
}

// "FinalDestination on "Route/Bay": gameManagerScript is not set; ..." — where and why.
inline void missing(const Component& script, std::string_view field, std::string_view consequence) {
    Log::error(where(script) + std::string(field) + " is not set; " + std::string(consequence));
}

}  // namespace gw::support
