#pragma once
// Stand-ins for the textures a material names until the art exists: a greyscale pattern chosen
// by the name's words, multiplied with the material's colour. Each has enough structure that a
// moving texture offset shows (a track's treads scroll, a conveyor's belt runs).
#include <string_view>

#include "render/image_rgba.h"

namespace gw::render {

enum class TexturePattern { Checker, Treads, Stripes, Noise, Bricks, Planks };

TexturePattern patternFor(std::string_view textureName);
ImageRgba makePatternTexture(TexturePattern pattern, int size = 128);

}  // namespace gw::render
