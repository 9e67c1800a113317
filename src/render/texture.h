#pragma once
// A 2D texture on the GPU: RGBA pictures (textures, sprites) or one greyscale channel (the glyph
// atlas), repeating or clamped at the edges.
#include <cstdint>
#include <memory>

#include "render/image_rgba.h"

namespace gw::render {

class Texture {
public:
    enum class Wrap { Repeat, Clamp };
    // Rows from the top, as pictures are stored; texture coordinate v = 0 is the picture's top row.
    static std::unique_ptr<Texture> fromImage(const ImageRgba& image, Wrap wrap = Wrap::Repeat, bool mipmaps = true);
    static std::unique_ptr<Texture> greyscale(int width, int height);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    void replaceGreyscale(const uint8_t* pixels);  // the whole texture
    void bind(int unit) const;
    unsigned id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    Texture() = default;
    unsigned id_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace gw::render
