/*
 * Turns the UI's draw list into triangles and draws them in list order with as few draw calls as
 * mode, texture and scissor changes allow. Vertices gather in pending_; batch and flush send them
 * whenever the next ones need another program or texture. Positions are framebuffer pixels with y
 * upwards, scaled from the layout by draw. A full-screen veil can be found with findVeil and
 * blended separately with drawVeil; draw then skips that item and tints what comes before it. Both
 * drawing calls start with begin and end with nothing pending, which the next call relies on.
 */
#include "render/ui_renderer.h"

#include <optional>
#include <GL/glcorearb.h>

#include <cmath>
#include <cstddef>
#include <optional>

#include "platform/game_object.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_scrollbar.h"
#include "platform/ui/ui_slider.h"
#include "platform/ui/ui_text.h"

namespace gw::render {

namespace {

// Pixels become clip coordinates from -1 to 1: on a screen 800 wide, x = 200 gives 200 / 800 * 2 -
// 1 = -0.5.
const char* uiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// Each mode's fragment shader, after the version line: a plain colour, a picture, a glyph's coverage.
const char* uiFragments[3] = {
    "void main() { fragColor = vColor; }\n",
    // A picture under a veil is blended towards the veil's colour here; shapes and glyphs have it in
    // their vertices' colour already.
    "uniform vec4 uVeil;\n"
    "void main() {\n"
    "    vec4 c = texture(uTexture, vUv) * vColor;\n"
    "    fragColor = vec4(mix(c.rgb, uVeil.rgb, uVeil.a), c.a);\n"
    "}\n",
    "void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r); }\n",
};

// The mode is the index into uiFragments, so that array must keep the order of UiRenderer::Mode.
std::string uiFragment(int mode) {
    return std::string(
               "#version 330 core\nin vec2 vUv;\nin vec4 vColor;\nuniform sampler2D uTexture;\n"
               "out vec4 fragColor;\n") +
           uiFragments[mode];
}

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

UiArea scaled(const UiArea& a, float s) { return {a.x * s, a.y * s, a.width * s, a.height * s}; }

// A colour as it shows under a veil: blending c over what is behind and then the veil over both
// comes to the same as blending this over the veiled picture.
Color veiled(Color c, Color veil) {
    // The veil's alpha is the share of the way to its colour: red 0.2 under a black veil of alpha
    // 0.5 becomes 0.1. The colour's own alpha stays, so its edges blend as before.
    float a = veil.a;
    return {c.r + (veil.r - c.r) * a, c.g + (veil.g - c.g) * a, c.b + (veil.b - c.b) * a, c.a};
}

void veilAll(std::vector<UiVertex>& vertices, size_t from, Color veil) {
    if (veil.a <= 0) return;
    for (size_t i = from; i < vertices.size(); ++i) vertices[i].color = veiled(vertices[i].color, veil);
}

}  // namespace

std::unique_ptr<UiRenderer> UiRenderer::create(TextureLibrary& textures, Font* font, std::string& error) {
    auto r = std::unique_ptr<UiRenderer>(new UiRenderer());
    r->textures_ = &textures;
    r->font_ = font;
    for (int mode = 0; mode < 3; ++mode)
        if (!(r->programs_[mode] = ShaderProgram::build("UI", uiVertex, uiFragment(mode).c_str(), error)))
            return nullptr;
    // The first number of each attribute is its location in uiVertex, the second its count of
    // floats.
    r->stream_ = GpuMesh::stream(
        sizeof(UiVertex),
        {{0, 2, offsetof(UiVertex, position)}, {1, 2, offsetof(UiVertex, uv)}, {2, 4, offsetof(UiVertex, color)}});
    // Without a font atlas_ stays null; draw passes over texts in that case before it reaches the
    // atlas.
    if (font) r->atlas_ = Texture::greyscale(Font::atlasSize, Font::atlasSize);
    return r;
}

UiRenderer::~UiRenderer() = default;

void UiRenderer::flush() {
    if (pending_.empty()) return;
    programs_[int(mode_)]->use();
    // The veil is sent only when it differs from the last one sent. Shapes and glyphs carry it in
    // their vertices, so their programs have no such uniform.
    if (mode_ == Mode::Picture && !(veil_ == sentVeil_)) {
        programs_[int(mode_)]->set("uVeil", veil_);
        sentVeil_ = veil_;
    }
    if (mode_ != Mode::Color) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_);
    }
    stream_->upload(pending_.data(), pending_.size());
    stream_->draw();
    pending_.clear();
}

void UiRenderer::batch(Mode mode, unsigned texture) {
    // Plain colour reads no texture, so a differing id there does not break the batch.
    if (mode == mode_ && (mode == Mode::Color || texture == texture_)) return;
    // What is pending belongs to the old mode and texture, so it must be drawn before they change.
    flush();
    mode_ = mode;
    texture_ = texture;
}

std::vector<UiVertex> UiRenderer::textQuads(const std::string& text, int pixelSize, const UiArea& box, Color color) {
    std::vector<UiVertex> out;
    if (!font_ || text.empty()) return out;
    std::u32string codepoints = decodeUtf8(text);
    pixelSize = Font::clampSize(pixelSize);
    for (int attempt = 0; attempt < 2; ++attempt) {
        out.clear();
        // Asking for a glyph below may restart the atlas and raise this number, which would leave
        // earlier quads pointing at old places. Two attempts at most keep a text that overfills
        // the atlas from looping for ever.
        uint64_t generation = font_->atlasGeneration();
        TextBlock block = layoutText(
            codepoints, font_->lineMetrics(pixelSize), [&](char32_t c) { return font_->advance(c, pixelSize); }, box);
        const float inv = 1.0f / float(Font::atlasSize);
        for (const PlacedGlyph& g : block.glyphs) {
            const GlyphImage* image = font_->glyph(g.codepoint, pixelSize);
            // Glyphs without pixels, such as a space, need no quad; the layout has already counted
            // their advance.
            if (!image || image->width == 0 || image->height == 0) continue;
            // Whole-pixel positions map atlas texels one to one onto the screen, which keeps
            // glyphs sharp. With baseline 20.6, top 9 and height 12, the quad runs from y1 = 21 +
            // 9 = 30 down to y0 = 18, three pixels below the baseline.
            float x0 = std::round(g.x) + float(image->left), y1 = std::round(g.baseline) + float(image->top);
            float x1 = x0 + float(image->width), y0 = y1 - float(image->height);
            float u0 = float(image->atlasX) * inv, u1 = float(image->atlasX + image->width) * inv;
            float v0 = float(image->atlasY) * inv, v1 = float(image->atlasY + image->height) * inv;  // v0: the top
            UiVertex tl{{x0, y1}, {u0, v0}, color}, tr{{x1, y1}, {u1, v0}, color};
            UiVertex bl{{x0, y0}, {u0, v1}, color}, br{{x1, y0}, {u1, v1}, color};
            out.insert(out.end(), {bl, br, tr, bl, tr, tl});
        }
        // The atlas started afresh half-way: the first glyphs moved, so place them all again.
        if (font_->atlasGeneration() == generation) break;
    }
    return out;
}

void UiRenderer::begin(int width, int height) {
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque framebuffer stays opaque: alpha 0.5 over 1 gives
    // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (auto& program : programs_) {
        program->use();
        program->set("uScreen", Vec2{float(width), float(height)});
        program->set("uTexture", 0);
    }
    programs_[int(Mode::Picture)]->set("uVeil", Color{0, 0, 0, 0});
    sentVeil_ = veil_ = Color{0, 0, 0, 0};
    mode_ = Mode::Color;
    texture_ = 0;
}

std::optional<UiVeil> UiRenderer::findVeil(const std::vector<UiDrawItem>& items, int width, int height,
                                           float scale) const {
    std::optional<UiVeil> found;
    for (size_t i = 0; i < items.size(); ++i) {
        const UiDrawItem& item = items[i];
        // A clipped item may show only in part, so it cannot stand for the whole screen.
        if (item.clip) continue;
        UiArea area = scaled(item.pixels, scale);
        // Half a pixel of slack on each side allows for rounding in the layout: on 1280 pixels, an
        // area from 0.3 to 1279.6 still counts.
        if (area.x > 0.5f || area.y > 0.5f || area.x + area.width < float(width) - 0.5f ||
            area.y + area.height < float(height) - 0.5f)
            continue;
        const UiImage* only = nullptr;
        int shown = 0;
        for (const UiImage* image : item.object->getComponents<UiImage>())
            if (image->enabled() && image->color.a > 0) only = image, ++shown;
        // One flat colour has to describe the item, so exactly one visible image may be on it, and
        // it must not be cut by a fill.
        if (shown != 1 || only->imageType == ImageType::Filled) continue;
        // A camera picture or a sprite file has varying colours, which a single veil colour cannot
        // replace.
        if (textures_->findCameraTarget(only->sprite) || textures_->spriteTexture(only->sprite)) continue;
        SpriteLook look = spriteLook(only->sprite);
        if (look.shape != SpriteShape::Rect) continue;
        // The search goes on after a match, so the last veil wins. A white image of alpha 0.6
        // named "BlackFade" gives the veil 0.08, 0.08, 0.08 with alpha 0.6.
        found = UiVeil{i, times(look.base, only->color)};
    }
    return found;
}

void UiRenderer::drawVeil(Color color, int width, int height) {
    if (width <= 0 || height <= 0) return;
    begin(width, height);
    glDisable(GL_SCISSOR_TEST);
    // begin has already chosen plain colour and cleared veil_, so the rectangle can go straight
    // into pending_ and keeps its own colour.
    appendShape(pending_, SpriteShape::Rect, UiArea{0, 0, float(width), float(height)}, color, FillCut{});
    flush();
    glDisable(GL_BLEND);
}

void UiRenderer::draw(const std::vector<UiDrawItem>& items, Vec2 layoutSize, int width, int height, float scale,
                      const std::optional<UiVeil>& veil) {
    if (width <= 0 || height <= 0) return;
    begin(width, height);
    // This has to follow begin, which resets the veil.
    if (veil) veil_ = veil->color;

    std::optional<UiArea> clip;  // the scissor in force
    for (size_t index = 0; index < items.size(); ++index) {
        const UiDrawItem& item = items[index];
        if (veil && index == veil->item) {
            // Blended into the scene's picture already; what follows is drawn as it is.
            flush();
            // Pending pictures read veil_ when they are flushed, so it may be cleared only after
            // that.
            veil_ = Color{0, 0, 0, 0};
            continue;
        }
        // The scissor applies at the time of drawing, so items gathered under the old one go out
        // first. It is taken to be off at the start, as draw and drawVeil leave it.
        if (item.clip != clip) {
            flush();
            clip = item.clip;
            if (clip) {
                UiArea box = scaled(*clip, scale);
                glEnable(GL_SCISSOR_TEST);
                glScissor(int(std::floor(box.x)), int(std::floor(box.y)), int(std::ceil(box.width)),
                          int(std::ceil(box.height)));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
        }
        UiArea area = scaled(item.pixels, scale);
        for (const UiImage* image : item.object->getComponents<UiImage>()) {
            if (!image->enabled() || image->color.a <= 0) continue;
            FillCut fill{image->imageType, image->fillMethod, image->fillOrigin, image->fillAmount()};
            std::vector<UiVertex> shape;
            // A camera's target comes before a file of the same name, and a file before a drawn
            // shape. Pictures keep their plain colour here because their shader applies the veil.
            if (const RenderTarget* target = textures_->findCameraTarget(image->sprite)) {
                batch(Mode::Picture, target->colorTexture());
                appendShape(shape, SpriteShape::Rect, area, image->color, fill);
            } else if (const Texture* picture = textures_->spriteTexture(image->sprite)) {
                batch(Mode::Picture, picture->id());
                appendShape(shape, SpriteShape::Rect, area, image->color, fill);
                // appendShape gives v = 0 at the bottom, but v = 0 is the top row of a stored
                // picture. Camera targets are rendered from the bottom up and need no turning.
                for (UiVertex& v : shape) v.uv.y = 1 - v.uv.y;  // pictures are stored from the top
            } else {
                SpriteLook look = spriteLook(image->sprite);
                batch(Mode::Color, 0);
                // The plain-colour shader knows no veil, so the colour is blended before it goes
                // into the vertices.
                appendShape(shape, look.shape, area, veiled(times(look.base, image->color), veil_), fill);
            }
            pending_.insert(pending_.end(), shape.begin(), shape.end());
        }
        // A slider the scene gives no picture of its own is drawn as a plain track with its value.
        if (const UiSlider* slider = item.object->getComponent<UiSlider>();
            slider && slider->enabled() && !item.object->getComponent<UiImage>()) {
            std::vector<UiVertex> shape;
            appendSlider(shape, area, slider->normalizedValue(), slider->direction);
            // The slider's parts differ in colour, so the veil is applied to the finished
            // vertices.
            veilAll(shape, 0, veil_);
            batch(Mode::Color, 0);
            pending_.insert(pending_.end(), shape.begin(), shape.end());
        }
        // A scrollbar shows how much of its list is in view and where.
        if (const UiScrollbar* bar = item.object->getComponent<UiScrollbar>(); bar && bar->enabled()) {
            std::vector<UiVertex> shape;
            appendScrollbarHandle(shape, area, bar->value(), bar->size(), bar->direction);
            veilAll(shape, 0, veil_);
            batch(Mode::Color, 0);
            pending_.insert(pending_.end(), shape.begin(), shape.end());
        }
        for (const UiText* text : item.object->getComponents<UiText>()) {
            if (!text->enabled() || text->text().empty() || text->color.a <= 0 || !font_) continue;
            float canvasScale = item.canvas ? item.canvas->scaleFactor(layoutSize) : 1.0f;
            // The size is in framebuffer pixels, so glyphs are drawn at their final size, not
            // stretched: font size 20, canvas scale 1.5 and scale 2 give 60.
            int pixelSize = int(std::lround(float(text->fontSize) * canvasScale * scale));
            std::vector<UiVertex> quads = textQuads(text->text(), pixelSize, area, veiled(text->color, veil_));
            if (quads.empty()) continue;
            // textQuads may have added glyphs to the font's atlas, so this check must come after
            // it and before the quads are drawn.
            if (uploadedVersion_ != font_->atlasVersion()) {
                atlas_->replaceGreyscale(font_->atlas().data());
                uploadedVersion_ = font_->atlasVersion();
            }
            batch(Mode::Glyphs, atlas_->id());
            pending_.insert(pending_.end(), quads.begin(), quads.end());
            // Each text is drawn at once, because the next one may restart the atlas and overwrite
            // glyphs that waiting quads still point to.
            flush();
        }
    }
    flush();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

}  // namespace gw::render
