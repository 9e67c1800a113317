/*
 * Turns a camera's fields and transform into projection and view matrices, maps points between the
 * world and the screen, and finds the enabled cameras. worldToScreenPoint() builds on
 * worldToViewportPoint(), and screenPointToRay() runs the same mapping backwards, so a change to
 * the aspect or half-height formula in one must be made in the other. The lookups search the
 * current Runtime; without one they give null or an empty list.
 */
#include "platform/render_data/camera.h"

#include <algorithm>

#include "platform/runtime.h"

namespace gw {

void ViewportRect::describe(RecordDescribe<ViewportRect>& d) {
    d.name("ViewportRect");
    d.field("x", &ViewportRect::x);
    d.field("y", &ViewportRect::y);
    d.field("width", &ViewportRect::width);
    d.field("height", &ViewportRect::height);
}

// A viewport half as wide as a 1920x1080 screen and of full height gives 960 / 1080, about 0.89. A
// height of zero gives 1 instead of a division by zero.
float Camera::aspect(Vec2 screenPixels) const {
    float w = screenPixels.x * viewport.width, h = screenPixels.y * viewport.height;
    return h > 0 ? w / h : 1.0f;
}

Mat4 Camera::projectionMatrix(float aspectRatio) const {
    if (orthographic)
        return Mat4::orthographic(-orthographicSize * aspectRatio, orthographicSize * aspectRatio, -orthographicSize,
                                  orthographicSize, nearClipPlane, farClipPlane);
    return Mat4::perspective(fieldOfView, aspectRatio, nearClipPlane, farClipPlane);
}

Mat4 Camera::viewMatrix() const {
    // Scale plays no part in what a camera sees.
    return Mat4::trs(transform().position(), transform().rotation(), Vec3::one()).inverse();
}

Vec3 Camera::worldToViewportPoint(Vec3 world, Vec2 screenPixels) const {
    Vec3 local = Quat::inverse(transform().rotation()) * (world - transform().position());
    float a = aspect(screenPixels);
    // Half the view's height at the point's depth: with a 60 degree field of view and z = 10 it is
    // about 5.77. Behind a perspective camera it is negative, which mirrors x and y, so callers
    // must check z before using them.
    float halfHeight = orthographic ? orthographicSize : std::tan(fieldOfView * math::deg2Rad * 0.5f) * local.z;
    // A point level with a perspective camera has no projection; the centre stands in for a
    // division by nearly zero.
    if (std::fabs(halfHeight) < math::epsilon) return {0.5f, 0.5f, local.z};
    float x = local.x / (halfHeight * a), y = local.y / halfHeight;
    return {(x + 1) * 0.5f, (y + 1) * 0.5f, local.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world, Vec2 screenPixels) const {
    Vec3 v = worldToViewportPoint(world, screenPixels);
    return {(viewport.x + v.x * viewport.width) * screenPixels.x, (viewport.y + v.y * viewport.height) * screenPixels.y,
            v.z};
}

CameraRay Camera::screenPointToRay(Vec2 pixels, Vec2 screenPixels) const {
    float vx = 0.5f, vy = 0.5f;
    // With an empty screen or viewport the ray goes through the centre of the view.
    if (screenPixels.x > 0 && screenPixels.y > 0 && viewport.width > 0 && viewport.height > 0) {
        vx = (pixels.x / screenPixels.x - viewport.x) / viewport.width;
        vy = (pixels.y / screenPixels.y - viewport.y) / viewport.height;
    }
    // From 0..1 to -1..1 around the centre: on a full-screen viewport 1920 wide, pixel 1440 gives
    // vx = 0.75 and x = 0.5.
    float x = vx * 2 - 1, y = vy * 2 - 1, a = aspect(screenPixels);
    Quat rotation = transform().rotation();
    if (orthographic)
        return {transform().position() + rotation * Vec3{x * orthographicSize * a, y * orthographicSize, 0},
                rotation * Vec3{0, 0, 1}};
    float halfHeight = std::tan(fieldOfView * math::deg2Rad * 0.5f);
    return {transform().position(), (rotation * Vec3{x * halfHeight * a, y * halfHeight, 1}).normalized()};
}

Camera* Camera::main() {
    Runtime* rt = Runtime::current();
    if (!rt) return nullptr;
    for (Camera* c : rt->findObjectsOfType<Camera>())
        if (c->enabled() && c->gameObject().compareTag("MainCamera")) return c;
    return nullptr;
}

Camera* Camera::playerView() {
    if (Camera* m = main()) return m;
    // The list is in ascending depth, so the lowest full-screen camera wins; the size test passes
    // over corner views such as a minimap.
    for (Camera* c : allCameras())
        if (c->targetTexture.empty() && c->viewport.width >= 1 && c->viewport.height >= 1) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (Runtime* rt = Runtime::current())
        for (Camera* c : rt->findObjectsOfType<Camera>())
            if (c->enabled()) out.push_back(c);
    // Stable, so cameras of equal depth keep the order in which the runtime returned them.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

void Camera::describe(Describe<Camera>& d) {
    d.field("fieldOfView", &Camera::fieldOfView);
    d.field("nearClipPlane", &Camera::nearClipPlane);
    d.field("farClipPlane", &Camera::farClipPlane);
    d.field("depth", &Camera::depth);
    d.field("viewport", &Camera::viewport);
    d.field("orthographic", &Camera::orthographic);
    d.field("orthographicSize", &Camera::orthographicSize);
    d.field("clearFlags", &Camera::clearFlags);
    d.field("backgroundColor", &Camera::backgroundColor);
    d.field("cullingMask", &Camera::cullingMask);
    d.field("targetTexture", &Camera::targetTexture);
}
GW_REGISTER(Camera);

}  // namespace gw
