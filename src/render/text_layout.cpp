/*
 * Decodes UTF-8 and places text inside a box. layoutText() first splits the text at newlines and
 * fills each line greedily, keeping only index ranges and widths; once the number of lines is
 * known, a second pass centres them and emits the glyphs. Both passes must use the same advances,
 * or the centring is off.
 */
#include "render/text_layout.h"

#include <algorithm>

namespace gw::render {

namespace {

constexpr char32_t replacement = 0xFFFD;

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Chinese, Japanese and Korean text has no spaces: a line may break before any of its letters.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F);
}

struct Line {
    size_t begin = 0, end = 0;  // into the text, end exclusive, trailing spaces dropped
    float width = 0;
};

}  // namespace

std::u32string decodeUtf8(std::string_view s) {
    static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};  // anything less is overlong
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = (unsigned char)s[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t extra;
        char32_t cp;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07;
        } else {
            out.push_back(replacement);
            ++i;
            continue;
        }
        size_t k = 1;
        for (; k <= extra; ++k) {
            if (i + k >= s.size() || ((unsigned char)s[i + k] & 0xC0) != 0x80) break;
            cp = (cp << 6) | ((unsigned char)s[i + k] & 0x3F);
        }
        // E2 82 followed by "A" gives one U+FFFD; i moves past the two bytes read and "A" is
        // decoded on its own.
        if (k <= extra) {  // cut short: one replacement for what was read
            out.push_back(replacement);
            i += k;
            continue;
        }
        // Overlong forms, surrogates and values beyond Unicode are well-formed bytes but not
        // characters: C0 80 decodes to 0, below 0x80, and is replaced.
        bool valid = cp >= smallest[extra] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(valid ? cp : replacement);
        i += extra + 1;
    }
    return out;
}

TextBlock layoutText(std::u32string_view text, const LineMetrics& m, const AdvanceOf& advance, const UiArea& box) {
    TextBlock block;
    std::vector<Line> lines;
    const float maxWidth = std::max(box.width, 0.0f);
    // A line may end between k - 1 and k before a space, and before or after a letter of the
    // scripts written without spaces.
    auto mayBreakBefore = [&](size_t k) {
        return isSpace(text[k]) || breaksAnywhere(text[k]) || (k > 0 && breaksAnywhere(text[k - 1]));
    };
    // Trailing spaces are taken off the width too, so they do not shift the centred line.
    auto trimmed = [&](size_t begin, size_t end, float width) {
        while (end > begin && isSpace(text[end - 1])) width -= advance(text[--end]);
        return Line{begin, end, std::max(0.0f, width)};
    };

    size_t start = 0;
    while (true) {
        size_t stop = text.find(U'\n', start);
        if (stop == std::u32string_view::npos) stop = text.size();
        size_t i = start;
        while (true) {
            size_t lineBegin = i;
            float width = 0;
            size_t breakAt = 0;  // 0: none yet (a break at the line's start is no break)
            float breakWidth = 0;
            size_t j = i;
            for (; j < stop; ++j) {
                char32_t c = text[j];
                float w = c == U'\r' ? 0 : advance(c);
                if (j > lineBegin && mayBreakBefore(j)) {
                    breakAt = j;
                    breakWidth = width;
                }
                // Spaces may run past the edge, as they are trimmed later. The first character is
                // accepted whatever its width, so each line advances even in a box of zero width.
                if (!isSpace(c) && j > lineBegin && width + w > maxWidth) break;
                width += w;
            }
            if (j >= stop) {
                lines.push_back(trimmed(lineBegin, stop, width));
                break;
            }
            size_t end = j;
            float endWidth = width;
            // Falls back to the last allowed break, or splits the word when there is none. With
            // advances of 10 and a width of 50, "aaa bbb" overflows at the second b and breaks at
            // the space, with width 30.
            if (!mayBreakBefore(j) && breakAt > lineBegin) {
                end = breakAt;
                endWidth = breakWidth;
            }
            lines.push_back(trimmed(lineBegin, end, endWidth));
            i = end;
            while (i < stop && isSpace(text[i])) ++i;
            if (i >= stop) break;
        }
        if (stop >= text.size()) break;
        start = stop + 1;
    }

    block.lines = int(lines.size());
    // Even empty text yields one line, so size() - 1 cannot wrap.
    float total = m.lineHeight * float(lines.size() - 1) + m.ascender + m.descender;
    float top = box.y + box.height / 2 + total / 2;
    for (size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        block.width = std::max(block.width, line.width);
        // y grows upwards. Two lines with ascender 15, descender 5 and line height 24 total 44; in
        // a box from 0 to 100 the top is 72 and the baselines are 57 and 33.
        float baseline = top - m.ascender - m.lineHeight * float(k);
        float x = box.x + (box.width - line.width) / 2;
        for (size_t i = line.begin; i < line.end; ++i) {
            char32_t c = text[i];
            // Carriage returns were measured as zero wide, so they must not move the pen here
            // either.
            if (c == U'\r') continue;
            block.glyphs.push_back(PlacedGlyph{c, x, baseline});
            x += advance(c);
        }
    }
    return block;
}

}  // namespace gw::render
