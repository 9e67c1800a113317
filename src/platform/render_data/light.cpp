/*
 * Takes the light's direction from its object's transform, so turning the object turns the light,
 * and lists its fields by name for describe().
 */
#include "platform/render_data/light.h"

#include "platform/transform.h"

namespace gw {

Vec3 Light::direction() const { return transform().forward(); }

void Light::describe(Describe<Light>& d) {
    d.field("kind", &Light::kind);
    d.field("color", &Light::color);
    d.field("intensity", &Light::intensity);
    d.field("range", &Light::range);
    d.field("spotAngle", &Light::spotAngle);
    d.field("castShadows", &Light::castShadows);
}
GW_REGISTER(Light);

}  // namespace gw
