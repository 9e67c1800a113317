#pragma once
// A light: the sun (directional, shining along the object's forward axis), or a lamp that lights a
// sphere of `range` around it (point) or a cone of `spotAngle` along its forward axis (spot), such
// as a machine's headlights.
#include <span>

#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"

namespace gw {

enum class LightKind { Directional, Point, Spot };
inline std::span<const EnumName<LightKind>> enumNames(LightKind) {
    static constexpr EnumName<LightKind> names[]{
        {LightKind::Directional, "directional"}, {LightKind::Point, "point"}, {LightKind::Spot, "spot"}};
    return names;
}

class Light final : public Component {
public:
    LightKind kind = LightKind::Directional;
    Color color{1, 0.96f, 0.84f, 1};
    float intensity = 1;
    float range = 10;      // point and spot
    float spotAngle = 30;  // spot: the cone's full angle, degrees
    bool castShadows = true;

    Vec3 direction() const;  // where it shines: the object's forward axis in world space
    bool isLit() const { return isActiveAndEnabled() && intensity > 0; }

    static void describe(Describe<Light>& d);
};

}  // namespace gw
