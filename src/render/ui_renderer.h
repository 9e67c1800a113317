#pragma once
// Draws the UI over the 3D picture: every element of the UI system's draw list in its order —
// images as their sprite's picture (a PNG file, or what a camera draws into a target of that
// name) or as the shape the sprite's name stands for, cut to their fill amount; texts in the
// TrueType font, centred in their rectangles and wrapped to their width.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ui/ui_system.h"
#include "render/font.h"
#include "render/gpu_mesh.h"
#include "render/shader_program.h"
#include "render/texture_library.h"
#include "render/ui_shapes.h"

namespace gw::render {

// A dialogue's dimming: a translucent plain rectangle over the whole screen, the item'th of the draw
// list, in this colour. Where the scene is drawn smaller and stretched, it is blended into the
// scene's picture instead (a quarter of the pixels), and whatever the UI draws before it has its
// colour blended towards the veil's as it is drawn: the same picture, without a full-screen blend
// at the window's size.
struct UiVeil {
    size_t item = 0;
    Color color;
};

class UiRenderer {
public:
    // `font` may be null: texts are then not drawn (the reason was logged when the font was looked for).
    static std::unique_ptr<UiRenderer> create(TextureLibrary& textures, Font* font, std::string& error);
    ~UiRenderer();

    // Into the bound framebuffer of width x height pixels. The items are laid out for a screen of
    // `layoutSize`; scale (framebuffer / layout) enlarges them for large screenshots.
    // With a veil (see UiVeil), its image is not drawn and what comes before it is drawn veiled.
    void draw(const std::vector<UiDrawItem>& items, Vec2 layoutSize, int width, int height, float scale,
              const std::optional<UiVeil>& veil = std::nullopt);

    // The last item that is a veil on a framebuffer of width x height; nothing when none is.
    std::optional<UiVeil> findVeil(const std::vector<UiDrawItem>& items, int width, int height, float scale) const;
    // The veil blended over the whole of the bound framebuffer of width x height pixels.
    void drawVeil(Color color, int width, int height);

    // The text's glyph quads (six vertices each), for a text of this font size in canvas units.
    std::vector<UiVertex> textQuads(const std::string& text, int pixelSize, const UiArea& box, Color color);

private:
    enum class Mode { Color = 0, Picture = 1, Glyphs = 2 };
    UiRenderer() = default;
    void flush();
    void begin(int width, int height);
    void batch(Mode mode, unsigned texture);

    TextureLibrary* textures_ = nullptr;
    Font* font_ = nullptr;
    // One program per mode: the software renderer runs both sides of a branch, textures and all.
    std::unique_ptr<ShaderProgram> programs_[3];
    std::unique_ptr<GpuMesh> stream_;
    std::unique_ptr<Texture> atlas_;
    uint64_t uploadedVersion_ = 0;
    std::vector<UiVertex> pending_;
    Mode mode_ = Mode::Color;
    unsigned texture_ = 0;
    Color veil_{0, 0, 0, 0};  // what the pending pictures are blended towards (alpha 0: nothing)
    Color sentVeil_{0, 0, 0, 0};
};

}  // namespace gw::render
