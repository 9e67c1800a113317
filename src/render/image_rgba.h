#pragma once
// A picture in memory: 8-bit RGBA pixels, rows from the top. What screenshots, textures loaded
// from files and the generated stand-in textures share.
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace gw::render {

struct ImageRgba {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4

    ImageRgba() = default;
    ImageRgba(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }

    // (x, y) from the top-left corner; out of range reads transparent black and writes nothing.
    Color at(int x, int y) const;
    void set(int x, int y, Color c);
    // The same, with y counted from the bottom (screen pixels, as the UI and touches count them).
    Color atFromBottom(int x, int y) const { return at(x, height - 1 - y); }
};

}  // namespace gw::render
