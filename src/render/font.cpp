/*
 * Turns characters into greyscale glyph images with FreeType, packs them into one atlas and
 * remembers what was drawn and measured. A lookup clamps the pixel size, tries its cache, and
 * otherwise has faceFor pick the face and set its size before FreeType loads the character. The
 * faces, the library and the caches live together in Impl, so adding or replacing a face also
 * drops the results it could change. A call to glyph may empty the atlas to make room, which ends
 * the life of every GlyphImage pointer handed out before.
 */
#include "render/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace gw::render {

namespace {
// Counted on both sides: a glyph 10 pixels wide takes 12 on its shelf.
constexpr int padding = 1;  // empty pixels round each glyph, so that filtering never bleeds
// Size in the upper 32 bits, character in the lower: 'A' (0x41) at 16 pixels gives 0x1000000041,
// so no two pairs collide.
uint64_t key(char32_t cp, int size) { return (uint64_t(size) << 32) | uint64_t(cp); }
}  // namespace

struct Font::Impl {
    struct Face {
        FT_Face face = nullptr;
        // 0 means no size was set yet; clamped sizes start at 4, so the first use sets one.
        int currentSize = 0;
    };
    FT_Library library = nullptr;
    std::vector<Face> faces;                          // the font's own first, then the fallbacks
    std::unordered_map<uint64_t, GlyphImage> glyphs;  // drawn into the atlas
    std::unordered_map<uint64_t, float> advances;     // measured (drawn or not)
    std::unordered_map<int, LineMetrics> lines;
    // The first face that has the character (the font's own when none has it: its missing-glyph box),
    // set to the pixel size; null when it cannot take that size.
    FT_Face faceFor(char32_t cp, int pixelSize) {
        Face* chosen = &faces.front();
        for (Face& f : faces)
            if (FT_Get_Char_Index(f.face, FT_ULong(cp)) != 0) {
                chosen = &f;
                break;
            }
        // The size is state of the FreeType face, shared by measuring and drawing, so it is set
        // again only when it differs.
        if (chosen->currentSize != pixelSize) {
            if (FT_Set_Pixel_Sizes(chosen->face, 0, FT_UInt(pixelSize)) != 0) return nullptr;
            chosen->currentSize = pixelSize;
        }
        return chosen->face;
    }
    void dropFaces() {
        for (Face& f : faces) FT_Done_Face(f.face);
        faces.clear();
    }
    ~Impl() {
        // The faces belong to the library and must be closed while it still exists.
        dropFaces();
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

// A scalable face of the file, or null with the reason.
FT_Face openFace(FT_Library library, const std::filesystem::path& file, int faceIndex, std::string& error) {
    FT_Face face = nullptr;
    if (FT_Error e = FT_New_Face(library, file.c_str(), FT_Long(faceIndex), &face); e != 0) {
        error = file.string() + ": not a font FreeType can read (error " + std::to_string(int(e)) + ")";
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        error = file.string() + ": not a scalable (TrueType or OpenType) font";
        return nullptr;
    }
    return face;
}

}  // namespace

std::unique_ptr<Font> Font::open(const std::filesystem::path& file, std::string& error, int faceIndex) {
    auto font = std::unique_ptr<Font>(new Font());
    font->impl_ = std::make_unique<Impl>();
    font->file_ = file;
    font->faceIndex_ = faceIndex;
    if (FT_Init_FreeType(&font->impl_->library) != 0) {
        error = "the font library could not start";
        return nullptr;
    }
    FT_Face face = openFace(font->impl_->library, file, faceIndex, error);
    if (!face) return nullptr;
    font->impl_->faces.push_back({face, 0});
    // One byte per pixel: 2048 x 2048 is 4 MiB.
    font->atlas_.assign(size_t(atlasSize) * atlasSize, 0);
    return font;
}

bool Font::replaceWith(const std::filesystem::path& file, int faceIndex, std::string& error) {
    // The new face is opened before the old ones are closed, so a failure leaves everything
    // untouched.
    FT_Face face = openFace(impl_->library, file, faceIndex, error);
    if (!face) return false;
    impl_->dropFaces();
    impl_->faces.push_back({face, 0});
    impl_->advances.clear();
    impl_->lines.clear();
    file_ = file;
    faceIndex_ = faceIndex;
    clearAtlas();
    return true;
}

bool Font::addFallback(const std::filesystem::path& file, int faceIndex, std::string& error) {
    FT_Face face = openFace(impl_->library, file, faceIndex, error);
    if (!face) return false;
    impl_->faces.push_back({face, 0});
    // A character measured as the missing-glyph box may now come from the new face, with another
    // width.
    impl_->advances.clear();
    clearAtlas();
    return true;
}

size_t Font::fallbackCount() const { return impl_->faces.size() - 1; }

bool Font::hasGlyph(char32_t codepoint) const {
    for (const Impl::Face& f : impl_->faces)
        if (FT_Get_Char_Index(f.face, FT_ULong(codepoint)) != 0) return true;
    return false;
}

Font::~Font() = default;

int Font::clampSize(int pixelSize) { return std::clamp(pixelSize, 4, 256); }

LineMetrics Font::lineMetrics(int pixelSize) {
    pixelSize = clampSize(pixelSize);
    if (auto it = impl_->lines.find(pixelSize); it != impl_->lines.end()) return it->second;
    // Estimates for when no face takes the size: 16, 4 and 24 at 20 pixels. They are cached like
    // measured values.
    LineMetrics m{float(pixelSize) * 0.8f, float(pixelSize) * 0.2f, float(pixelSize) * 1.2f};
    if (FT_Face face = impl_->faceFor(U'A', pixelSize)) {
        const FT_Size_Metrics& sm = face->size->metrics;
        // FreeType gives 64ths of a pixel, so 1216 means 19. Its descender is negative below the
        // baseline; here it becomes a positive depth.
        m.ascender = float(sm.ascender) / 64.0f;
        m.descender = -float(sm.descender) / 64.0f;
        m.lineHeight = float(sm.height) / 64.0f;
    }
    impl_->lines[pixelSize] = m;
    return m;
}

float Font::advance(char32_t cp, int pixelSize) {
    pixelSize = clampSize(pixelSize);
    uint64_t k = key(cp, pixelSize);
    if (auto it = impl_->advances.find(k); it != impl_->advances.end()) return it->second;
    // Half the size stands in when the character can't be loaded. Measuring doesn't render, so it
    // takes no room in the atlas.
    float a = float(pixelSize) * 0.5f;
    if (FT_Face face = impl_->faceFor(cp, pixelSize); face && FT_Load_Char(face, FT_ULong(cp), FT_LOAD_DEFAULT) == 0)
        a = float(face->glyph->advance.x) / 64.0f;
    impl_->advances[k] = a;
    return a;
}

// The glyph entries must go together with the pixels, since they hold atlas positions. Advances
// stay, as they don't depend on the atlas.
void Font::clearAtlas() {
    std::fill(atlas_.begin(), atlas_.end(), uint8_t(0));
    impl_->glyphs.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++version_;
    ++generation_;
}

// Fills shelves from left to right, each as high as its tallest box. Glyphs of 10x14 and 8x20 take
// boxes of 12x16 and 10x22: they start at x 1 and 13, and the next shelf begins at y 22. False
// means the glyph is too large or no height is left.
bool Font::place(int w, int h, int& x, int& y) {
    if (w + 2 * padding > atlasSize || h + 2 * padding > atlasSize) return false;
    if (shelfX_ + w + 2 * padding > atlasSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + 2 * padding > atlasSize) return false;
    x = shelfX_ + padding;
    y = shelfY_ + padding;
    shelfX_ += w + 2 * padding;
    shelfHeight_ = std::max(shelfHeight_, h + 2 * padding);
    return true;
}

const GlyphImage* Font::glyph(char32_t cp, int pixelSize) {
    pixelSize = clampSize(pixelSize);
    uint64_t k = key(cp, pixelSize);
    if (auto it = impl_->glyphs.find(k); it != impl_->glyphs.end()) return &it->second;
    FT_Face face = impl_->faceFor(cp, pixelSize);
    // A failure is not cached, so the next call tries again.
    if (!face || FT_Load_Char(face, FT_ULong(cp), FT_LOAD_RENDER) != 0) return nullptr;
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    GlyphImage g;
    g.width = int(bm.width);
    g.height = int(bm.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = float(slot->advance.x) / 64.0f;
    // A character without pixels, such as a space, takes no room and leaves the version alone, but
    // is still cached for its advance.
    if (g.width > 0 && g.height > 0) {
        if (!place(g.width, g.height, g.atlasX, g.atlasY)) {
            // Full: start again. What was drawn earlier this frame is already on its way to the GPU.
            clearAtlas();
            if (FT_Load_Char(face, FT_ULong(cp), FT_LOAD_RENDER) != 0) return nullptr;
            // On an empty atlas only a glyph that is too large with its padding can fail here.
            if (!place(g.width, g.height, g.atlasX, g.atlasY)) return nullptr;
        }
        const FT_Bitmap& b = face->glyph->bitmap;
        for (int row = 0; row < g.height; ++row) {
            // Rows lie pitch bytes apart, which can be more than the width, so the source steps by
            // pitch and only the width is copied.
            const unsigned char* src = b.buffer + ptrdiff_t(row) * b.pitch;
            std::memcpy(&atlas_[size_t(g.atlasY + row) * atlasSize + size_t(g.atlasX)], src, size_t(g.width));
        }
        ++version_;
    }
    return &(impl_->glyphs[k] = g);
}

}  // namespace gw::render
