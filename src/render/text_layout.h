#pragma once
// Where the letters of a UI text go: decoded from UTF-8, broken into lines that fit the text's
// width (at spaces, or between any two characters of the scripts written without spaces), and
// centred in the text's rectangle both ways. The font's measures come in as plain numbers, so the
// layout does not depend on how the font is read.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui_rect.h"

namespace gw::render {

// Invalid bytes become U+FFFD, one per bad sequence.
std::u32string decodeUtf8(std::string_view text);

struct LineMetrics {
    float ascender = 0;    // pixels above the baseline
    float descender = 0;   // pixels below it (positive)
    float lineHeight = 0;  // baseline to baseline
};

struct PlacedGlyph {
    char32_t codepoint = 0;
    float x = 0, baseline = 0;  // the pen position, pixels from the bottom-left of the screen
};

struct TextBlock {
    std::vector<PlacedGlyph> glyphs;
    int lines = 0;
    float width = 0;  // of the widest line
};

using AdvanceOf = std::function<float(char32_t)>;

TextBlock layoutText(std::u32string_view text, const LineMetrics& metrics, const AdvanceOf& advance, const UiArea& box);

}  // namespace gw::render
