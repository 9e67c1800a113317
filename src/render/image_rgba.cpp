/*
 * Reads and writes single pixels, converting between stored bytes and float colours from 0 to 1.
 */
#include "render/image_rgba.h"

namespace gw::render {

namespace {
// Adding 0.5 rounds to the nearest byte instead of down: 0.5 becomes 128, not 127. Clamping first
// keeps 1.7 at 255.
uint8_t toByte(float v) { return uint8_t(math::clamp01(v) * 255.0f + 0.5f); }
}  // namespace

Color ImageRgba::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color{0, 0, 0, 0};
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void ImageRgba::set(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

}  // namespace gw::render
