#pragma once
// A TrueType font read with FreeType, and the glyphs drawn so far, packed into one greyscale
// atlas that the UI renderer keeps on the GPU. Glyphs are drawn on first use at each pixel
// size; when the atlas is full it starts afresh (its generation changes) and fills again.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "render/text_layout.h"

namespace gw::render {

struct GlyphImage {
    int width = 0, height = 0;  // of the bitmap, pixels
    int left = 0, top = 0;      // from the pen position to the bitmap's left edge and top edge (y up)
    float advance = 0;
    int atlasX = 0, atlasY = 0;  // the bitmap's top-left in the atlas
};

class Font {
public:
    // Null with a reason naming the file when it cannot be read as a font. `faceIndex` picks a face
    // of a collection (.ttc).
    static std::unique_ptr<Font> open(const std::filesystem::path& file, std::string& error, int faceIndex = 0);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::filesystem::path& file() const { return file_; }
    int faceIndex() const { return faceIndex_; }
    // Draws from another font file from now on (another language's), without fallbacks; the atlas
    // starts afresh. False with the reason, and the font as it was, when that file cannot be read.
    bool replaceWith(const std::filesystem::path& file, int faceIndex, std::string& error);
    // Characters the font lacks are drawn from the first fallback that has them (another script's
    // font: a language picker shows each language's name in its own letters). False with the
    // reason when the file cannot be read.
    bool addFallback(const std::filesystem::path& file, int faceIndex, std::string& error);
    size_t fallbackCount() const;
    // Whether the font, or a fallback, has a glyph for the character (not the missing-glyph box).
    bool hasGlyph(char32_t codepoint) const;
    LineMetrics lineMetrics(int pixelSize);
    float advance(char32_t codepoint, int pixelSize);
    // The glyph, drawn into the atlas if it was not yet; null when the atlas cannot hold it at all.
    const GlyphImage* glyph(char32_t codepoint, int pixelSize);

    static constexpr int atlasSize = 2048;
    const std::vector<uint8_t>& atlas() const { return atlas_; }  // atlasSize x atlasSize, rows from the top
    // Changes whenever the atlas changes; the renderer uploads it again then.
    uint64_t atlasVersion() const { return version_; }
    // Changes when the atlas starts afresh: glyphs looked up before then are no longer in it.
    uint64_t atlasGeneration() const { return generation_; }
    static int clampSize(int pixelSize);

private:
    struct Impl;
    Font() = default;
    bool place(int w, int h, int& x, int& y);
    void clearAtlas();

    std::unique_ptr<Impl> impl_;
    std::filesystem::path file_;
    int faceIndex_ = 0;
    std::vector<uint8_t> atlas_;
    uint64_t version_ = 1;
    uint64_t generation_ = 1;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace gw::render
