/*
 * Draws the running scene through one camera at a time with OpenGL. gather takes a snapshot of the
 * visible parts, effects, lines and lights, and drawCamera then culls, sorts and draws that
 * snapshot, so gather has to run before the cameras of a frame. The snapshot holds plain pointers
 * to scene objects and materials, which must stay alive until those draws are done. Within a
 * camera the order is opaque surfaces, outlines, opaque lines, sky, then the blended surfaces,
 * lines and particles. Surface draws share a record of the bound shader variant and of the lamps
 * last sent to each variant, which prepareSurfaceShader resets.
 */
#include "render/scene_renderer.h"

#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/game_object.h"
#include "platform/render_data/camera.h"
#include "platform/render_data/light.h"
#include "platform/render_data/line_renderer.h"
#include "platform/render_data/material.h"
#include "platform/render_data/particle_effect.h"
#include "platform/render_data/renderer.h"
#include "platform/runtime.h"
#include "platform/transform.h"
#include "render/particle_layout.h"

namespace gw::render {

namespace {

// ---- the shaders --------------------------------------------------------------------------

// The surface shaders come in variants built from one source, chosen per drawn part: lit per pixel
// or per vertex (see lighting_quality.h), with or without a texture, with or without lamps, and
// the outline's plain colour. The software renderer runs both sides of every
// branch, so what a part does not need is left out of its shader rather than switched off in it.
// Either way the lamps come per drawn part (only those whose range reaches it), and the haze stays
// per pixel, where a large ground plane needs it.
const char* surfaceLight = R"(
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec4 uLampPosition[4];
uniform vec4 uLampColor[4];
uniform vec3 uLampDirection[4];
vec3 sunAndSky(vec3 n) {
    return mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + uSunColor * max(dot(n, -uSunDirection), 0.0);
}
vec3 lamps(vec3 world, vec3 n, int count) {
    vec3 light = vec3(0.0);
    for (int i = 0; i < count; ++i) {
        vec3 toLamp = uLampPosition[i].xyz - world;
        float d = length(toLamp);
        float range = uLampPosition[i].w;
        vec3 l = toLamp / max(d, 1e-4);
        float fall = max(1.0 - d / range, 0.0);
        fall *= fall;
        if (uLampColor[i].w > -1.5) {
            float c = dot(-l, uLampDirection[i]);
            fall *= smoothstep(uLampColor[i].w, mix(uLampColor[i].w, 1.0, 0.25), c);
        }
        light += uLampColor[i].rgb * max(dot(n, l), 0.0) * fall;
    }
    return light;
}
)";

// This body has no version line of its own; surfaceSource puts that, the switches and the light
// functions in front. In the outline branch, multiplying by clip.w cancels the later perspective
// divide, so the shell keeps its width at any distance: 4 pixels in a viewport 800 wide is 4 * 2 /
// 800 = 0.01 of clip space, whose full width is 2. Uniforms start at zero and drawItem sets
// uOutlinePixels just for the outline variant, so the other variants skip the push.
const char* surfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec2 uTexScale;
uniform vec2 uTexOffset;
uniform float uOutlinePixels;
uniform vec2 uViewportSize;
uniform int uLampCount;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
#ifdef PER_VERTEX
out vec3 vLight;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vWorld = world.xyz;
    vNormal = n;
    vUv = aUv * uTexScale + uTexOffset;
#ifdef PER_VERTEX
    vLight = sunAndSky(n);
#ifdef LAMPS
    vLight += lamps(world.xyz, n, uLampCount);
#endif
#endif
    vec4 clip = uViewProjection * world;
    if (uOutlinePixels > 0.0) {
        // The outline shell: pushed out along the normal by a fixed number of pixels on screen.
        vec2 dir = (uViewProjection * vec4(n, 0.0)).xy;
        float len = length(dir);
        if (len > 1e-5) clip.xy += dir / len * (uOutlinePixels * 2.0 / uViewportSize) * clip.w;
    }
    gl_Position = clip;
}
)";

// Light multiplies the surface colour, emission is added on top, and the haze is mixed in last, so
// glowing parts fade with distance too; alpha passes through untouched. The per-pixel path turns
// the normal round on back faces, which the per-vertex path cannot do because a vertex does not
// know its facing. The outline variant returns its plain colour before any of this.
const char* surfaceFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
#ifdef PER_VERTEX
in vec3 vLight;
#endif
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec3 uEmission;
uniform int uLampCount;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogScale;  // the haze is 1 - exp2(-distance^2 * uFogScale)
out vec4 fragColor;
void main() {
    vec4 albedo = uColor;
#ifdef TEXTURED
    albedo *= texture(uTexture, vUv);
#endif
#ifdef OUTLINE
    fragColor = albedo;
#else
#ifdef PER_VERTEX
    vec3 light = vLight;
#else
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
    vec3 light = sunAndSky(n);
#ifdef LAMPS
    light += lamps(vWorld, n, uLampCount);
#endif
#endif
    vec3 color = albedo.rgb * light + uEmission;
    vec3 fromEye = vWorld - uCameraPosition;
    float fog = 1.0 - exp2(-dot(fromEye, fromEye) * uFogScale);
    fragColor = vec4(mix(color, uFogColor, fog), albedo.a);
#endif
}
)";

// The variants, by bits of their index; the outline's has an index of its own.
enum SurfaceVariant : int { lampsBit = 1, texturedBit = 2, perVertexBit = 4, outlineVariant = 8 };

// A surface shader's source for one variant: the version line first, then the variant's switches.
std::string surfaceSource(const char* body, int variant) {
    // GLSL wants the version line ahead of everything but blanks and comments, so the switches
    // come after it. Variant 3, for example, gets TEXTURED and LAMPS and is lit per pixel.
    std::string s = "#version 330 core\n";
    if (variant == outlineVariant) {
        s += "#define OUTLINE\n";
    } else {
        if (variant & perVertexBit) s += "#define PER_VERTEX\n";
        if (variant & texturedBit) s += "#define TEXTURED\n";
        if (variant & lampsBit) s += "#define LAMPS\n";
    }
    // The light functions go before the body because GLSL needs a function declared before it is
    // called.
    return s + surfaceLight + body;
}

// The view's direction is worked out at the corners of the screen and blended across (it changes
// linearly over the screen), so each sky pixel only normalises it and shades.
const char* skyVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
    vec4 far = uInverseViewProjection * vec4(aPosition, 1.0, 1.0);
    vec4 near = uInverseViewProjection * vec4(aPosition, -1.0, 1.0);
    vDirection = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(aPosition, 0.999999, 1.0);  // just inside the far plane: only what nothing covers is shaded
}
)";

// The ground colour is reached quickly: at h = -0.25 the blend is already sqrt(1) = 1. The sun is
// two lobes, a tight disc of sun to the power 600, written as exp2 of a log2, and a faint wide
// glow of sun to the power 8, made by squaring three times. The 1e-6 floor keeps log2 away from
// zero, and step cuts the sun off below the horizon.
const char* skyFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vDirection);
    float h = dir.y;
    // Above the horizon towards the zenith, below it towards the ground: one blend, one power.
    float t = h > 0.0 ? pow(h, 0.6) : sqrt(min(-h * 4.0, 1.0));
    vec3 sky = mix(uHorizon, h > 0.0 ? uZenith : uGround, t);
    float sun = max(dot(dir, -uSunDirection), 0.0);
    float s8 = sun * sun;
    s8 *= s8;
    s8 *= s8;
    sky += uSunColor * (exp2(600.0 * log2(max(sun, 1e-6))) * 2.0 + s8 * 0.15) * step(0.0, h);
    fragColor = vec4(sky, 1.0);
}
)";

// Corners run from -1 to 1 and are scaled by half the size, so aSize is the full width of the
// square. Building it from the camera's right and up axes keeps it facing the screen.
const char* particleVertex = R"(#version 330 core
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 p = aCenter + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * (aSize * 0.5);
    gl_Position = uViewProjection * vec4(p, 1.0);
    vCorner = aCorner;
    vColor = aColor;
}
)";

// The corner coordinates double as the distance from the middle: solid up to 0.45, fading to
// nothing at 1, with the square's corners beyond that thrown away.
const char* particleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    if (r > 1.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.45, 1.0, r)));
}
)";

// Positions arrive in world space, since drawLines works the strips out there, so there is no
// model matrix.
const char* unlitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vColor = aColor;
}
)";

const char* unlitFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// ---- the sky's and the light's colours ----------------------------------------------------

constexpr Vec3 zenith{0.30f, 0.52f, 0.86f};
// Also the haze colour for cameras that show the sky, so distant surfaces fade into the same
// colour the sky has at its horizon.
constexpr Vec3 horizon{0.76f, 0.85f, 0.94f};
constexpr Vec3 ground{0.45f, 0.42f, 0.38f};
// The two ambient colours are mixed by the normal's y: a face looking up gets this one, a face
// looking down gets groundAmbient, and an upright wall gets half of each, for red (0.42 + 0.26) /
// 2 = 0.34.
constexpr Vec3 skyAmbient{0.42f, 0.45f, 0.52f};
constexpr Vec3 groundAmbient{0.26f, 0.24f, 0.22f};

// The stream set up in create reads these fields by offset and float count, so a change here has
// to be matched there and in the shader's attribute locations.
struct ParticleVertex {
    Vec3 center;
    Vec2 corner;
    float size;
    Color color;
};
struct LineVertex {
    Vec3 position;
    Color color;
};

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

// The inverse transpose of the upper 3 x 3 of m (column-major), and whether m mirrors.
void normalMatrixOf(const Mat4& m, float out[9], bool& mirrored) {
    // The cofactor matrix divided by the determinant is the inverse transpose, so no separate
    // inversion is needed. With a scale of (2, 1, 1) the determinant is 2 and the diagonal becomes
    // 0.5, 1, 1, which tilts normals away from the stretched axis and keeps them at right angles
    // to the surface.
    float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    float cof[3][3] = {{e * i - f * h, -(d * i - f * g), d * h - e * g},
                       {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
                       {b * f - c * e, -(a * f - c * d), a * e - b * d}};
    float det = a * cof[0][0] + b * cof[0][1] + c * cof[0][2];
    mirrored = det < 0;
    // A flattened matrix has no inverse; the bare cofactors are used then, and the vertex shader
    // normalises the result in either case.
    float inv = std::fabs(det) > 1e-12f ? 1.0f / det : 1.0f;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) out[col * 3 + row] = cof[row][col] * inv;
}

// Sizes of zero (a flat plane, a thin box) would make the normals vanish.
Vec3 safeScale(Vec3 s) {
    auto fix = [](float v) { return std::fabs(v) < 1e-4f ? 1.0f : v; };
    return {fix(s.x), fix(s.y), fix(s.z)};
}

// A fade material's "_Alpha" texture offset x, from 0.45 down to 0, is how much of the surface is
// still to show: nothing at 0.45, all of it at 0 (a road patch being laid). Below 0 (a patch being
// rolled) the surface shows whole.
constexpr float revealFrom = 0.45f;

// At an offset of 0.225 the factor is 1 - 0.225 / 0.45 = 0.5, so half of the material's own alpha
// remains. Since isTransparent asks this function too, a part moves from the blended pass to the
// opaque one once its reveal is complete, provided its own colour is opaque.
Color surfaceColor(const Material& m) {
    Color c = m.color();
    auto it = m.textures().find("_Alpha");
    if (it != m.textures().end() && it->second.offset.x > 0) c.a *= math::clamp01(1 - it->second.offset.x / revealFrom);
    return c;
}

bool isTransparent(const Material& m) { return surfaceColor(m).a < 0.999f; }

Color emissionOf(const Material& m) {
    auto it = m.colors().find("_EmissionColor");
    return it == m.colors().end() ? Color{0, 0, 0, 0} : it->second;
}

float outlineOf(const Material& m) {
    auto it = m.floats().find("_Outline");
    return it == m.floats().end() ? 0.0f : it->second;
}

// A material that sets an outline width but no colour gets amber.
Color outlineColorOf(const Material& m) {
    auto it = m.colors().find("_OutlineColor");
    return it == m.colors().end() ? Color{1, 0.82f, 0.1f, 1} : it->second;
}

bool drawable(const Camera& camera, const GameObject& go) { return camera.drawsLayer(go.layer()); }

}  // namespace

float outlinePixels(float v) { return v <= 0 ? 0 : math::clamp(2.0f + v * 100.0f, 2.0f, 6.0f); }

// Builds every shader up front, so a shader that fails to build is reported here rather than in
// the middle of a frame; on failure the half-built renderer is released and null is returned. The
// texture library is kept as a plain pointer and has to outlive the renderer.
std::unique_ptr<SceneRenderer> SceneRenderer::create(TextureLibrary& textures, std::string& error) {
    auto r = std::unique_ptr<SceneRenderer>(new SceneRenderer());
    r->textures_ = &textures;
    for (int variant = 0; variant < surfaceVariants; ++variant) {
        r->surfaces_[variant] = ShaderProgram::build("surface", surfaceSource(surfaceVertex, variant).c_str(),
                                                     surfaceSource(surfaceFragment, variant).c_str(), error);
        if (!r->surfaces_[variant]) return nullptr;
    }
    if (!(r->sky_ = ShaderProgram::build("sky", skyVertex, skyFragment, error))) return nullptr;
    if (!(r->particles_ = ShaderProgram::build("particle", particleVertex, particleFragment, error))) return nullptr;
    if (!(r->unlit_ = ShaderProgram::build("line", unlitVertex, unlitFragment, error))) return nullptr;
    r->skyTriangle_ = GpuMesh::stream(sizeof(Vec2), {{0, 2, 0}});
    // One oversized triangle covers the whole screen, whose corners lie at -1 and 1; the parts
    // reaching out to 3 are clipped away. Unlike two triangles, it has no diagonal seam along
    // which pixels are shaded twice.
    const Vec2 fullScreen[] = {{-1, -1}, {3, -1}, {-1, 3}};
    r->skyTriangle_->upload(fullScreen, 3);
    r->particleStream_ = GpuMesh::stream(sizeof(ParticleVertex), {{0, 3, offsetof(ParticleVertex, center)},
                                                                  {1, 2, offsetof(ParticleVertex, corner)},
                                                                  {2, 1, offsetof(ParticleVertex, size)},
                                                                  {3, 4, offsetof(ParticleVertex, color)}});
    r->lineStream_ = GpuMesh::stream(sizeof(LineVertex),
                                     {{0, 3, offsetof(LineVertex, position)}, {1, 4, offsetof(LineVertex, color)}});
    return r;
}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::setLighting(LightingQuality quality) {
    lighting_ = quality == LightingQuality::PerVertex ? LightingQuality::PerVertex : LightingQuality::PerPixel;
}

// The outline's index has to be the last slot of surfaces_: the eight combinations of the three
// bits take 0 to 7, and a new bit would collide with 8.
static_assert(SceneRenderer::surfaceVariants == outlineVariant + 1);

// perPixel is left out on purpose: it picks the variant, while this comparison decides whether the
// lamp uniforms must be sent again, and those depend on the lamps alone. The max keeps a negative
// count from forming a backwards range.
bool SceneRenderer::LampChoice::operator==(const LampChoice& o) const {
    return count == o.count && std::equal(index, index + std::max(count, 0), o.index);
}

// Meshes are built at first use and kept, one for each shape and rounded cap. The cap is stored in
// fortieths, so capsules of nearly the same proportions share a mesh: 0.26 becomes 10 and is built
// as 0.25.
const GpuMesh& SceneRenderer::mesh(MeshKey key) {
    auto& slot = meshes_[key];
    if (!slot) slot = GpuMesh::upload(buildMesh(MeshShape(key.shape), float(key.cap) / 40.0f));
    return *slot;
}

// The edges are rounded, not the width, so neighbouring views meet without a gap or overlap. With
// 101 pixels split in half, the left view is 0 to 51 and the right one starts at 51 and is 50
// wide. A rectangle wholly off the screen comes out with no width or height, and drawCamera
// returns early on it.
PixelRect SceneRenderer::viewportOf(const Camera& camera, int width, int height) {
    const ViewportRect& v = camera.viewport;
    float x0 = math::clamp01(v.x), y0 = math::clamp01(v.y);
    float x1 = math::clamp01(v.x + v.width), y1 = math::clamp01(v.y + v.height);
    PixelRect r;
    r.x = int(std::lround(x0 * float(width)));
    r.y = int(std::lround(y0 * float(height)));
    r.width = int(std::lround(x1 * float(width))) - r.x;
    r.height = int(std::lround(y1 * float(height))) - r.y;
    return r;
}

namespace {

// Every mesh is a unit shape within the cube -0.5 .. 0.5, so its half-diagonal bounds it.
float boundingRadius(const Mat4& model) {
    // The longest axis stands for all three, which is generous for stretched parts: a 2 x 1 x 1
    // box gets 1.73, although its corners are 1.22 from the middle. Too large a radius merely
    // draws a part that could have been culled.
    float longest = 0;
    for (int col = 0; col < 3; ++col)
        longest = std::max(longest, Vec3{model.at(0, col), model.at(1, col), model.at(2, col)}.length());
    return 0.8661f * longest;
}

// The six planes of a view-projection's frustum, normalised: a x + b y + c z + d is the distance
// from the plane, positive inside.
struct Frustum {
    // In the order left, right, bottom, top, near, far.
    float plane[6][4];
};

Frustum frustumOf(const Mat4& vp) {
    Frustum f{};
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            float sign = side == 0 ? 1.0f : -1.0f;
            float* p = f.plane[axis * 2 + side];
            // A point is inside when its clip x, y and z each lie between -w and w. So w + x >= 0
            // is the left plane and w - x >= 0 the right one, and their coefficients are the last
            // row of the matrix plus or minus the row of that axis.
            for (int col = 0; col < 4; ++col) p[col] = vp.at(3, col) + sign * vp.at(axis, col);
            float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            if (length > 0)
                for (int col = 0; col < 4; ++col) p[col] /= length;
        }
    return f;
}

bool sphereInside(const Frustum& f, Vec3 c, float radius) {
    // Being wholly behind one plane is enough to reject. A sphere near a corner of the frustum can
    // pass although it is outside, which costs a draw but never loses a visible part.
    for (const auto& p : f.plane)
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
    return true;
}

}  // namespace

void SceneRenderer::gather() {
    // Publishes the count of the frame just finished before starting a new one, so drawCalls_
    // holds a whole frame's total while the current one is still adding up.
    drawCalls_ = drawCallsThisFrame_;
    drawCallsThisFrame_ = 0;
    // Emptied before the runtime is looked up, so that without a runtime nothing from the previous
    // frame, nor its pointers, is left to draw.
    items_.clear();
    effects_.clear();
    lines_.clear();
    lamps_.clear();
    Runtime* rt = Runtime::current();
    if (!rt) return;

    for (Renderer* r : rt->findObjectsOfType<Renderer>()) {
        if (!r->isVisible()) continue;
        // Read from the right: the unit mesh is stretched to the renderer's size, moved to its
        // centre, then placed in the world with the object's transform.
        Mat4 model = r->transform().localToWorldMatrix() * Mat4::trs(r->center, Quat::identity(), r->size);
        Mat4 forNormals =
            r->transform().localToWorldMatrix() * Mat4::trs(r->center, Quat::identity(), safeScale(r->size));
        MeshKey key{int(r->mesh), r->mesh == MeshShape::Capsule ? int(std::lround(capsuleCapFor(r->size) * 40)) : 0};
        // Each material gives an item of its own over the same mesh, so a renderer with two
        // materials is drawn twice. Empty material slots are skipped.
        for (const MaterialPtr& m : r->sharedMaterials()) {
            if (!m) continue;
            Item item{r, m.get(), key, model, {}, false, model.transformPoint({0, 0, 0}), r->gameObject().layer(),
                      boundingRadius(model)};
            normalMatrixOf(forNormals, item.normalMatrix, item.mirrored);
            items_.push_back(item);
        }
    }
    for (ParticleEffect* e : rt->findObjectsOfType<ParticleEffect>())
        if (e->enabled() && e->isPlaying()) effects_.push_back(e);
    for (LineRenderer* l : rt->findObjectsOfType<LineRenderer>())
        if (l->enabled() && l->positionCount() >= 2 && l->width > 0) lines_.push_back(l);

    // The sun: the brightest directional light; without one, a soft default from above.
    const Light* sun = nullptr;
    for (Light* l : rt->findObjectsOfType<Light>()) {
        if (!l->isLit()) continue;
        if (l->kind == LightKind::Directional) {
            // The comparison is strict, so of two equally bright directional lights the first one
            // found stays the sun. The others add no light.
            if (!sun || l->intensity > sun->intensity) sun = l;
        } else {
            // The colour's fourth value carries the cosine of half the cone angle: a 60 degree
            // spot stores cos 30 = 0.866. Other lamps store -2, which no cosine can be, and the
            // shader skips the cone when the value is not above -1.5.
            float spot = l->kind == LightKind::Spot ? std::cos(l->spotAngle * 0.5f * math::deg2Rad) : -2.0f;
            // The shader divides by the range, so it is kept above zero. Strength falls with the
            // square of 1 - distance / range, which leaves a quarter at half the range and nothing
            // at its end.
            lamps_.push_back(
                Lamp{l->transform().position(), std::max(l->range, 0.01f),
                     Color{l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, spot},
                     l->direction().normalized()});
        }
    }
    if (sun) {
        sunDirection_ = sun->direction().normalized();
        sunColor_ =
            Color{sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity, 1};
    } else {
        // The direction is the way the light travels, hence the negative y for light from above;
        // the shaders negate it to get the way towards the sun.
        sunDirection_ = Vec3{0.35f, -0.8f, 0.5f}.normalized();
        sunColor_ = Color{0.55f, 0.54f, 0.5f, 1};
    }
}

void SceneRenderer::prepareSurfaceShader(const Camera& camera, const Mat4& vp, const PixelRect& viewport) {
    Vec3 eye = camera.transform().position();
    // Haze is for perspective cameras that show the sky. Its reach is 70% of the far plane but at
    // least 60 units: a far plane of 100 gives a density of 1/70, one of 50 gives 1/60. Otherwise
    // the density is 0, the haze term is 0 and the fog colour has no effect.
    bool fog = camera.clearFlags == ClearFlags::Skybox && !camera.orthographic;
    // The haze 1 - exp(-(distance * density)^2), as the shader's exp2 of the squared distance.
    float density = fog ? 1.0f / std::max(60.0f, camera.farClipPlane * 0.7f) : 0.0f;
    // Uniform values belong to each program, so the camera's values go to every variant, whichever
    // of them the items turn out to need.
    for (int variant = 0; variant < surfaceVariants; ++variant) {
        ShaderProgram& s = *surfaces_[variant];
        s.use();
        s.set("uViewProjection", vp);
        s.set("uViewportSize", Vec2{float(viewport.width), float(viewport.height)});
        s.set("uSunDirection", sunDirection_);
        s.set("uSunColor", rgb(sunColor_));
        s.set("uSkyAmbient", skyAmbient);
        s.set("uGroundAmbient", groundAmbient);
        s.set("uTexture", 0);
        s.set("uCameraPosition", eye);
        s.set("uFogColor", camera.clearFlags == ClearFlags::Skybox ? horizon : rgb(camera.backgroundColor));
        // The factor is 1 / ln 2, which turns a power of e into a power of 2. At a distance of 1 /
        // density the haze is 1 - exp(-1), about 63%.
        s.set("uFogScale", density * density * 1.4426950f);
        // Lamps are remembered by their index in lamps_, and gather refills that list, so an equal
        // index may mean a different lamp in the next frame. Forgetting the choice here makes the
        // first item of each variant send its lamps again.
        sentLamps_[variant] = LampChoice{};
    }
    // The loop has bound one program after another without useVariant knowing, so the record of
    // the bound variant is cleared.
    inUse_ = -1;
}

// Only the lamps whose range reaches the item, nearest first: by day most parts are far from every
// lamp, and their shader has no lamp loop at all. With per-vertex lighting, a part too large for its
// corners to show a lamp's pool of light (the ground under a street lamp) is still lit per pixel.
SceneRenderer::LampChoice SceneRenderer::lampsFor(const Item& item) const {
    struct Near {
        float distance;
        int index;
    };
    Near nearest[maxLampsPerItem];
    int count = 0;
    for (int i = 0; i < int(lamps_.size()); ++i) {
        float d = Vec3::distance(lamps_[size_t(i)].position, item.center);
        // A lamp of range 10 reaches a part of radius 2 while their centres are less than 12
        // apart.
        if (d >= lamps_[size_t(i)].range + item.radius) continue;
        // Insertion into a short sorted list. When it is full, the search starts one past the end,
        // so the farthest entry drops off if the new lamp is nearer. With room for four holding 1,
        // 2, 3 and 4, a lamp at 2.5 pushes out 4, moves 3 up and leaves 1, 2, 2.5, 3; a lamp at 5
        // is not stored.
        int at = count < maxLampsPerItem ? count++ : maxLampsPerItem;
        while (at > 0 && nearest[at - 1].distance > d) {
            if (at < maxLampsPerItem) nearest[at] = nearest[at - 1];
            --at;
        }
        if (at < maxLampsPerItem) nearest[at] = {d, i};
    }
    LampChoice choice;
    choice.count = count;
    choice.perPixel = lighting_ != LightingQuality::PerVertex;
    for (int k = 0; k < count; ++k) {
        choice.index[k] = nearest[k].index;
        // For a lamp of range 10, a part with a radius above 2.5 is lit per pixel. One such lamp
        // among those chosen is enough.
        if (item.radius > 0.25f * lamps_[size_t(nearest[k].index)].range) choice.perPixel = true;
    }
    return choice;
}

void SceneRenderer::sendLamps(int variant, const LampChoice& choice) {
    // Neighbouring items often share their lamps, so the uniforms are sent again just when the
    // choice differs from the last one this variant got. drawItem binds the variant before calling
    // this.
    if (choice == sentLamps_[variant]) return;
    int count = choice.count;
    float position[maxLampsPerItem * 4] = {}, color[maxLampsPerItem * 4] = {}, direction[maxLampsPerItem * 3] = {};
    for (int k = 0; k < count; ++k) {
        const Lamp& l = lamps_[size_t(choice.index[k])];
        float* p = position + k * 4;
        // The packing follows the shader's vec4s: the range travels in the position's w and the
        // cone's cosine in the colour's w.
        p[0] = l.position.x, p[1] = l.position.y, p[2] = l.position.z, p[3] = l.range;
        float* c = color + k * 4;
        c[0] = l.color.r, c[1] = l.color.g, c[2] = l.color.b, c[3] = l.color.a;
        float* d = direction + k * 3;
        d[0] = l.direction.x, d[1] = l.direction.y, d[2] = l.direction.z;
    }
    ShaderProgram& s = *surfaces_[variant];
    if (count > 0) {
        s.setArray("uLampPosition", position, count, 4);
        s.setArray("uLampColor", color, count, 4);
        s.setArray("uLampDirection", direction, count, 3);
    }
    s.set("uLampCount", count);
    sentLamps_[variant] = choice;
}

ShaderProgram& SceneRenderer::useVariant(int variant) {
    // inUse_ is right only while surface variants are bound through here. The sky, particle and
    // line draws bind programs of their own, so prepareSurfaceShader has to run before surfaces
    // are drawn after them.
    if (variant != inUse_) {
        surfaces_[variant]->use();
        inUse_ = variant;
    }
    return *surfaces_[variant];
}

void SceneRenderer::drawItem(const Item& item, bool outline, float outlineWidth, Color outlineColor) {
    const Material& m = *item.material;
    if (outline) {
        ShaderProgram& s = useVariant(outlineVariant);
        s.set("uModel", item.model);
        s.setMat3("uNormalMatrix", item.normalMatrix);
        s.set("uColor", outlineColor);
        s.set("uOutlinePixels", outlineWidth);
        // The shell's inside shows round the part's edges.
        glFrontFace(item.mirrored ? GL_CCW : GL_CW);
        // Culling front faces leaves the far side of the widened shell. The part itself is already
        // in the depth buffer and hides the shell's middle, so a rim remains.
        glCullFace(GL_FRONT);
    } else {
        std::string tex = m.mainTexture();
        LampChoice lamps = lampsFor(item);
        bool perVertex = lighting_ == LightingQuality::PerVertex && !lamps.perPixel;
        // A textured part near a lamp and lit per pixel gets 2 + 1 = 3; the same part lit per
        // vertex gets 7.
        int variant =
            (perVertex ? perVertexBit : 0) | (tex.empty() ? 0 : texturedBit) | (lamps.count > 0 ? lampsBit : 0);
        ShaderProgram& s = useVariant(variant);
        sendLamps(variant, lamps);
        s.set("uModel", item.model);
        s.setMat3("uNormalMatrix", item.normalMatrix);
        s.set("uColor", surfaceColor(m));
        if (!tex.empty()) {
            textures_->materialTexture(tex).bind(0);
            s.set("uTexOffset", m.mainTextureOffset());
            s.set("uTexScale", m.mainTextureScale());
        }
        s.set("uEmission", rgb(emissionOf(m)));
        // A mirroring transform reverses the winding of the triangles, so the front face is
        // swapped with it; otherwise culling would remove the outside of the part and show its
        // inside.
        glFrontFace(item.mirrored ? GL_CCW : GL_CW);
        glCullFace(GL_BACK);
    }
    mesh(item.mesh).draw();
    ++drawCallsThisFrame_;
}

// Drawn after the opaque surfaces, at the far plane behind the depth test, so that the software
// renderer shades only the pixels where the sky shows (most of a level's picture is ground).
void SceneRenderer::drawSky(const Camera& camera, const Mat4& vp) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The sky is tested against depth but leaves none behind, so the blended lines, surfaces and
    // particles that follow are tested against the real surfaces alone.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    sky_->use();
    sky_->set("uInverseViewProjection", vp.inverse());
    sky_->set("uSunDirection", sunDirection_);
    sky_->set("uSunColor", rgb(sunColor_));
    sky_->set("uZenith", zenith);
    sky_->set("uHorizon", horizon);
    sky_->set("uGround", ground);
    skyTriangle_->draw();
    ++drawCallsThisFrame_;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::drawParticles(const Camera& camera, const Mat4& vp) {
    std::vector<ParticleVertex> vertices;
    // The squares of all effects this camera draws go into one buffer and one draw call. Blending
    // is expected to be on already, as drawCamera leaves it.
    for (const ParticleEffect* e : effects_) {
        if (!drawable(camera, e->gameObject())) continue;
        for (const Particle& p : layoutParticles(runOf(*e))) {
            // Two triangles sharing a diagonal; the shader reads the same values both as offsets
            // and as the distance from the middle.
            const Vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
            for (Vec2 c : corners) vertices.push_back(ParticleVertex{p.position, c, p.size, p.color});
        }
    }
    if (vertices.empty()) return;
    particleStream_->upload(vertices.data(), vertices.size());
    particles_->use();
    particles_->set("uViewProjection", vp);
    Quat r = camera.transform().rotation();
    particles_->set("uCameraRight", r * Vec3::right());
    particles_->set("uCameraUp", r * Vec3::up());
    glDisable(GL_CULL_FACE);
    // With depth writes off, overlapping particles blend instead of cutting squares out of each
    // other, while the depth test still hides them behind opaque surfaces.
    glDepthMask(GL_FALSE);
    particleStream_->draw();
    ++drawCallsThisFrame_;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::drawLines(const Camera& camera, const Mat4& vp, bool transparent) {
    std::vector<LineVertex> vertices;
    Vec3 eye = camera.transform().position();
    Vec3 viewDir = camera.transform().forward();
    for (const LineRenderer* l : lines_) {
        if (!drawable(camera, l->gameObject())) continue;
        Color c = l->color;
        if (l->material) {
            Color m = l->material->color();
            c = Color{c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a};
        }
        // drawCamera calls this twice, once before the sky and once with blending on, and each
        // line passes this test in exactly one of the calls. The limit of 0.999 is the one
        // isTransparent uses.
        if ((c.a < 0.999f) != transparent) continue;
        std::vector<Vec3> points = l->worldPositions();
        // Closing the loop takes three points or more; with two, the closing segment would lie on
        // top of the first.
        if (l->loop && points.size() > 2) points.push_back(points.front());
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            Vec3 a = points[i], b = points[i + 1];
            // Each segment becomes a flat strip turned towards the viewer. In a perspective view
            // the direction to the eye is taken from the segment's middle; in an orthographic one
            // all sight lines are parallel, so the camera's backward direction serves.
            Vec3 toEye = camera.orthographic ? -viewDir : eye - (a + b) * 0.5f;
            Vec3 side = Vec3::cross(b - a, toEye).normalized() * (l->width * 0.5f);
            // A segment with no length, or one pointing straight at the eye, has no sideways
            // direction to widen along.
            if (side.sqrLength() < 1e-12f) continue;
            for (Vec3 p : {a - side, b - side, b + side, a - side, b + side, a + side}) vertices.push_back({p, c});
        }
    }
    if (vertices.empty()) return;
    lineStream_->upload(vertices.data(), vertices.size());
    unlit_->use();
    unlit_->set("uViewProjection", vp);
    glDisable(GL_CULL_FACE);
    if (transparent) glDepthMask(GL_FALSE);
    lineStream_->draw();
    ++drawCallsThisFrame_;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Renders the gathered scene into vpRect of whichever framebuffer is bound, so the caller binds
// the target first.
void SceneRenderer::drawCamera(const Camera& camera, const PixelRect& vpRect) {
    if (vpRect.width <= 0 || vpRect.height <= 0) return;
    glViewport(vpRect.x, vpRect.y, vpRect.width, vpRect.height);
    // glClear ignores the viewport but respects the scissor box, so this keeps one camera's clear
    // from wiping the views beside it.
    glScissor(vpRect.x, vpRect.y, vpRect.width, vpRect.height);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // The masks apply to glClear as well: with depth writes left off, the depth buffer would keep
    // its old contents.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    float aspect = float(vpRect.width) / float(vpRect.height);
    Mat4 vp = camera.projectionMatrix(aspect) * camera.viewMatrix();

    switch (camera.clearFlags) {
        // The colour needs no clearing, because drawSky later fills each pixel that no surface
        // covers.
        case ClearFlags::Skybox:  // the sky follows the opaque surfaces
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case ClearFlags::SolidColor: {
            Color c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        // The colours already there stay and the depth is reset, so this camera's parts appear on
        // top of what earlier cameras drew.
        case ClearFlags::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        // Old depth stays too, so these parts can be hidden by what was drawn before them.
        case ClearFlags::Nothing:
            break;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);

    // What the camera cannot see is not sent: the software renderer transforms every vertex it is given.
    Frustum frustum = frustumOf(vp);
    // These point into items_, which must not change until the camera is finished.
    std::vector<const Item*> opaque, transparent;
    for (const Item& item : items_) {
        if (!camera.drawsLayer(item.layer) || !sphereInside(frustum, item.center, item.radius)) continue;
        (isTransparent(*item.material) ? transparent : opaque).push_back(&item);
    }

    // Opaque surfaces nearest first, so that the depth test spares the shading of what they hide.
    Vec3 eye = camera.transform().position();
    std::sort(opaque.begin(), opaque.end(), [&](const Item* a, const Item* b) {
        return Vec3::distance(a->center, eye) < Vec3::distance(b->center, eye);
    });
    prepareSurfaceShader(camera, vp, vpRect);
    for (const Item* item : opaque) drawItem(*item, false, 0, {});
    // Highlights: the shell of every part whose material asks for an outline.
    for (const Item* item : opaque)
        if (float w = outlinePixels(outlineOf(*item->material)); w > 0)
            drawItem(*item, true, w, outlineColorOf(*item->material));
    // Opaque lines come before the sky because they write depth, which spares the sky's shader the
    // pixels they cover.
    drawLines(camera, vp, false);
    if (camera.clearFlags == ClearFlags::Skybox) drawSky(camera, vp);

    // Then what lets the scene show through, farthest first.
    std::sort(transparent.begin(), transparent.end(), [&](const Item* a, const Item* b) {
        return Vec3::distance(a->center, eye) > Vec3::distance(b->center, eye);
    });
    glEnable(GL_BLEND);
    // Alpha gets factors of its own so that an opaque picture stays opaque: alpha 0.5 over 1 gives
    // 0.5 + 1 * 0.5 = 1, where the colour's factors would give 0.25 + 0.5 = 0.75 and leave holes
    // in an offscreen texture.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (!transparent.empty()) {
        // The line and sky draws have bound other programs since the opaque pass; this resets the
        // record, so the next item binds its variant anew.
        prepareSurfaceShader(camera, vp, vpRect);
        // Blended surfaces write no depth, so one in front cannot cut away lines or particles
        // drawn after it that should show through.
        glDepthMask(GL_FALSE);
        for (const Item* item : transparent) drawItem(*item, false, 0, {});
        glDepthMask(GL_TRUE);
    }
    drawLines(camera, vp, true);
    drawParticles(camera, vp);

    // Puts the state back for whoever draws next. The front face needs it because the last item
    // may have been mirrored; the viewport and scissor box keep this camera's values.
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace gw::render
