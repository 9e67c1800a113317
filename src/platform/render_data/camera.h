#pragma once
// A view into the scene: perspective (field of view) or orthographic (half height), near and far
// planes, and the part of the screen it draws into (the viewport, in shares of the screen, so a
// minimap can sit in a corner). Cameras draw in ascending depth, the higher over the lower; a
// camera with a target texture draws into that texture instead of the screen (the forklift's
// fork view shown on a panel).
//
// Camera space is left-handed: the camera looks along its +z, +x is right, +y is up.
#include <span>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"

namespace gw {

enum class ClearFlags { Skybox, SolidColor, DepthOnly, Nothing };
inline std::span<const EnumName<ClearFlags>> enumNames(ClearFlags) {
    static constexpr EnumName<ClearFlags> names[]{{ClearFlags::Skybox, "skybox"},
                                                  {ClearFlags::SolidColor, "solidColor"},
                                                  {ClearFlags::DepthOnly, "depthOnly"},
                                                  {ClearFlags::Nothing, "nothing"}};
    return names;
}

// A rectangle in shares of the screen, from the bottom-left corner.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
    static void describe(RecordDescribe<ViewportRect>& d);
    bool operator==(const ViewportRect&) const = default;
};

// A half-line from a camera into its world; `direction` has unit length.
struct CameraRay {
    Vec3 origin;
    Vec3 direction;
};

class Camera final : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    ViewportRect viewport;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height, world units
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    int cullingMask = -1;       // layers drawn, one bit per layer
    std::string targetTexture;  // empty: the screen

    bool drawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask & (1 << layer)) != 0; }
    // The viewport's aspect ratio on a screen of this many pixels.
    float aspect(Vec2 screenPixels) const;
    Mat4 projectionMatrix(float aspect) const;
    Mat4 viewMatrix() const;  // world to camera space
    // x and y in shares of the camera's own viewport (0..1 inside), z the distance in front of
    // the camera (negative behind it).
    Vec3 worldToViewportPoint(Vec3 world, Vec2 screenPixels) const;
    // Pixels from the bottom-left of the screen; z as above.
    Vec3 worldToScreenPoint(Vec3 world, Vec2 screenPixels) const;
    // The line of sight through a screen point (pixels from the bottom-left): what a touch there
    // points at. From the camera for a perspective view, from the view plane for an orthographic one.
    CameraRay screenPointToRay(Vec2 pixels, Vec2 screenPixels) const;

    // The enabled camera on an active object tagged "MainCamera"; null when there is none.
    static Camera* main();
    // The camera the player looks through: the main one, else the first that draws the whole
    // screen; null when there is none.
    static Camera* playerView();
    // Every enabled camera on an active object, in drawing order (ascending depth).
    static std::vector<Camera*> allCameras();

    static void describe(Describe<Camera>& d);
};

}  // namespace gw
