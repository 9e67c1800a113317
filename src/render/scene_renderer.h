#pragma once
// Draws the 3D scene as its cameras see it: a sky, every visible renderer as its primitive mesh
// in its materials (colour and alpha, the main texture with its offset and scale, emission, and
// the "_Outline" highlight of the part being operated), line renderers as flat strips and effects
// as soft particles, lit by the scene's directional light (a soft default sun without one) and,
// for each part, up to four lamps whose range reaches it. It only reads the scene.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "render/gpu_mesh.h"
#include "render/lighting_quality.h"
#include "render/shader_program.h"
#include "render/texture_library.h"

namespace gw {
class Camera;
class Light;
class LineRenderer;
class Material;
class ParticleEffect;
class Renderer;
}  // namespace gw

namespace gw::render {

// A rectangle of the framebuffer, in pixels from the bottom-left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// What "_Outline" looks like: the drawn width in pixels for the material's value.
float outlinePixels(float outlineValue);

class SceneRenderer {
public:
    static std::unique_ptr<SceneRenderer> create(TextureLibrary& textures, std::string& error);
    ~SceneRenderer();

    // Takes stock of the scene's renderers, lights, lines and effects for this frame's cameras.
    void gather();
    // Draws one camera into the bound framebuffer, inside `viewport`.
    void drawCamera(const Camera& camera, const PixelRect& viewport);
    // The rectangle a camera covers on a framebuffer of this size.
    static PixelRect viewportOf(const Camera& camera, int width, int height);

    // PerPixel or PerVertex (Automatic draws per pixel); see lighting_quality.h.
    void setLighting(LightingQuality quality);
    LightingQuality lighting() const { return lighting_; }

    size_t drawCallsLastFrame() const { return drawCalls_; }

    // The surface shader's variants: lit per pixel or per vertex, with or without a texture and
    // lamps per pixel (8), and the outline's.
    static constexpr int surfaceVariants = 9;

private:
    struct MeshKey {
        int shape;
        int cap;
        bool operator<(const MeshKey& o) const { return shape != o.shape ? shape < o.shape : cap < o.cap; }
    };
    struct Item {
        const Renderer* renderer;
        const Material* material;
        MeshKey mesh;
        Mat4 model;
        float normalMatrix[9];
        bool mirrored;
        Vec3 center;  // world
        int layer;
        float radius;  // of a sphere round it, world
    };
    struct Lamp {
        Vec3 position;
        float range;
        Color color;  // rgb * intensity, spot cosine (-2: a point lamp)
        Vec3 direction;
    };
    static constexpr int maxLampsPerItem = 4;
    // The lamps whose uniforms the surface shader holds now, by index into lamps_.
    struct LampChoice {
        int index[maxLampsPerItem] = {};
        int count = -1;        // -1: nothing sent yet
        bool perPixel = true;  // lit per pixel whatever the lighting: too large for its corners to show a lamp
        bool operator==(const LampChoice& o) const;
    };

    SceneRenderer() = default;
    const GpuMesh& mesh(MeshKey key);
    void drawSky(const Camera& camera, const Mat4& viewProjection);
    void drawItem(const Item& item, bool outline, float outlineWidth, Color outlineColor);
    LampChoice lampsFor(const Item& item) const;
    void sendLamps(int variant, const LampChoice& choice);
    ShaderProgram& useVariant(int variant);
    void drawParticles(const Camera& camera, const Mat4& viewProjection);
    void drawLines(const Camera& camera, const Mat4& viewProjection, bool transparent);
    void prepareSurfaceShader(const Camera& camera, const Mat4& viewProjection, const PixelRect& viewport);

    TextureLibrary* textures_ = nullptr;
    std::unique_ptr<ShaderProgram> surfaces_[surfaceVariants];  // see the shaders' source
    std::unique_ptr<ShaderProgram> sky_, particles_, unlit_;
    int inUse_ = -1;  // the surface variant in use
    LightingQuality lighting_ = LightingQuality::PerPixel;
    std::unique_ptr<GpuMesh> skyTriangle_, particleStream_, lineStream_;
    std::map<MeshKey, std::unique_ptr<GpuMesh>> meshes_;
    std::vector<Item> items_;
    std::vector<const ParticleEffect*> effects_;
    std::vector<const LineRenderer*> lines_;
    std::vector<Lamp> lamps_;
    LampChoice sentLamps_[surfaceVariants];
    Vec3 sunDirection_{0.3f, -0.8f, 0.5f};
    Color sunColor_{0.7f, 0.68f, 0.6f, 1};
    size_t drawCalls_ = 0, drawCallsThisFrame_ = 0;
};

}  // namespace gw::render
