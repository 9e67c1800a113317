/*
 * Keeps a flat marker on top of another transform and sizes it from the stored vehicle number.
 * followObject() sets the target and the scale once; update() then copies position and heading
 * each frame.
 */
#include "machines/FollowScript.h"

#include <optional>

#include "common/PrefKeys.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace gw {

namespace {
// Without a trailer vehicles 0 to 2 share one size; with one each has its own. Other numbers give
// no size.
std::optional<Vec3> markerScale(int vehicle, bool isTrailer) {
    if (!isTrailer) {
        if (vehicle >= 0 && vehicle <= 2) return Vec3{15, 0.000001f, 5.1916f};
        return std::nullopt;
    }
    switch (vehicle) {
        case 2:
            return Vec3{10, 0.0000001f, 4};
        case 1:
            return Vec3{15, 0.000001f, 4};
        case 0:
            return Vec3{10, 0.000001f, 4.4f};
        default:
            return std::nullopt;
    }
}
}  // namespace

void FollowScript::update() {
    Transform* followed = followTransform.get();
    if (!followed) return;
    transform().setPosition(followed->position());
    // Only the heading is copied, so slopes do not tilt the marker; a heading of 30 becomes 120.
    transform().setEulerAngles(Vec3{0, followed->eulerAngles().y + 90, 0});
}

void FollowScript::followObject(Transform* toFollow, bool isTrailer) {
    followTransform = toFollow;
    // For an unknown vehicle the marker still follows, at its old scale.
    if (auto scale = markerScale(Prefs::getInt(PrefKeys::SelectedVehicle), isTrailer))
        transform().setLocalScale(*scale);
    else
        Log::info("Error");
}

void FollowScript::describe(Describe<FollowScript>& d) { d.field("followTransform", &FollowScript::followTransform); }

GW_REGISTER(FollowScript);

}  // namespace gw
