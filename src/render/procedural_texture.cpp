/*
 * Picks a pattern by looking for known words in a name, then computes a square, opaque grey
 * picture pixel by pixel. Each pixel depends only on its position, the pattern and the size, so
 * equal arguments give equal pictures and no random state is kept.
 */
#include "render/procedural_texture.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "render/ui_shapes.h"

namespace gw::render {

namespace {

// Words must match in full, which is why plurals are listed separately.
bool any(const std::vector<std::string>& words, std::initializer_list<const char*> names) {
    for (const auto& w : words)
        for (const char* n : names)
            if (w == n) return true;
    return false;
}

float hashNoise(int x, int y) {
    // Unsigned arithmetic wraps by definition, where signed products this large would overflow.
    // The result runs from 0 to 1, both included.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

}  // namespace

// The first matching group wins, so the order matters: words "brick" and "road" together give
// Stripes, "stone" and "wall" give Noise.
TexturePattern patternFor(std::string_view name) {
    std::vector<std::string> words = nameWords(name);
    if (any(words, {"track", "tracks", "tread", "treads", "chain", "crawler", "belt", "conveyor"}))
        return TexturePattern::Treads;
    if (any(words, {"road", "asphalt", "stripe", "stripes", "lane", "marking", "hazard"}))
        return TexturePattern::Stripes;
    if (any(words, {"ground", "grass", "dirt", "sand", "soil", "mud", "gravel", "concrete", "terrain", "stone"}))
        return TexturePattern::Noise;
    if (any(words, {"brick", "bricks", "wall", "building", "house"})) return TexturePattern::Bricks;
    if (any(words, {"wood", "plank", "planks", "pallet", "crate"})) return TexturePattern::Planks;
    return TexturePattern::Checker;
}

ImageRgba makePatternTexture(TexturePattern pattern, int size) {
    ImageRgba img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = float(x) / float(size), v = float(y) / float(size);
            float g = 1;
            switch (pattern) {
                case TexturePattern::Checker:
                    g = ((x * 4 / size) + (y * 4 / size)) % 2 ? 0.78f : 1.0f;
                    break;
                case TexturePattern::Treads: {
                    // Eight cleats across the length, dark grooves between, a worn centre line.
                    float f = std::fmod(v * 8.0f, 1.0f);
                    // At size 128 a cleat spans 16 rows: 5 dark ones (f up to 4/16 = 0.25), then
                    // 11 light.
                    g = f < 0.3f ? 0.28f : 0.9f;
                    if (std::fabs(u - 0.5f) < 0.04f) g *= 0.8f;
                    break;
                }
                case TexturePattern::Stripes:
                    g = std::fmod(u * 4.0f + v * 4.0f, 1.0f) < 0.5f ? 0.55f : 1.0f;
                    break;
                case TexturePattern::Noise:
                    // Blocks of 4 x 4 pixels carry most of the variation and single pixels the
                    // rest; the grey stays within 0.75 to 1.
                    g = 0.75f + 0.25f * (0.6f * hashNoise(x / 4, y / 4) + 0.4f * hashNoise(x, y));
                    break;
                case TexturePattern::Bricks: {
                    int row = y * 8 / size;
                    // Half a brick's width of 0.25, so the upright joints of neighbouring rows do
                    // not line up.
                    float shift = row % 2 ? 0.125f : 0;
                    float fu = std::fmod(u + shift, 0.25f) / 0.25f, fv = std::fmod(v * 8.0f, 1.0f);
                    g = (fu < 0.06f || fv < 0.12f) ? 0.6f : 0.95f - 0.1f * hashNoise(row, int((u + shift) * 4));
                    break;
                }
                case TexturePattern::Planks: {
                    int plank = x * 6 / size;
                    float fu = std::fmod(u * 6.0f, 1.0f);
                    // The phase differs by 1.7 per plank, which keeps the grain from running
                    // straight across the joints.
                    g = fu < 0.05f ? 0.55f : 0.85f + 0.1f * std::sin(v * 40.0f + float(plank) * 1.7f);
                    break;
                }
            }
            img.set(x, y, Color{g, g, g, 1});
        }
    return img;
}

}  // namespace gw::render
