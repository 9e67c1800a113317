/*
 * Builds the triangles for UI shapes, sliders and scrollbar handles, and picks a shape and colour
 * from the words in a sprite's name. appendShape makes the shape as one or more convex polygons,
 * cutFill trims them to the fill amount, and emit fans them into triangles. Every polygon has to
 * be convex, since both the cutting and the fans depend on it. Coordinates have y upwards, with an
 * area's x and y at its bottom left corner. Nothing is kept between calls; results are appended to
 * the caller's vertex list.
 */
#include "render/ui_shapes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace gw::render {

namespace {

using Polygon = std::vector<Vec2>;  // convex, either winding

struct NamedColor {
    const char* word;
    Color color;
};
constexpr NamedColor namedColors[] = {
    {"red", {0.86f, 0.2f, 0.18f, 1}},     {"green", {0.22f, 0.7f, 0.3f, 1}},   {"blue", {0.2f, 0.45f, 0.9f, 1}},
    {"yellow", {0.98f, 0.82f, 0.15f, 1}}, {"orange", {0.98f, 0.55f, 0.1f, 1}}, {"white", {1, 1, 1, 1}},
    {"black", {0.08f, 0.08f, 0.08f, 1}},  {"grey", {0.55f, 0.55f, 0.55f, 1}},  {"gray", {0.55f, 0.55f, 0.55f, 1}},
    {"purple", {0.55f, 0.3f, 0.75f, 1}},  {"brown", {0.5f, 0.33f, 0.18f, 1}},  {"pink", {0.95f, 0.5f, 0.7f, 1}},
    {"cyan", {0.2f, 0.8f, 0.9f, 1}},
};

// Whole words are compared, so "upper" does not count as "up".
bool has(const std::vector<std::string>& words, std::initializer_list<const char*> any) {
    for (const auto& w : words)
        for (const char* a : any)
            if (w == a) return true;
    return false;
}

Polygon rectPolygon(const UiArea& a) {
    return {{a.x, a.y}, {a.x + a.width, a.y}, {a.x + a.width, a.y + a.height}, {a.x, a.y + a.height}};
}

Polygon ellipse(const UiArea& a) {
    Polygon p;
    // With 40 sides the outline strays little from the true curve: at radius 100 by about 100 * (1
    // - cos(pi / 40)) = 0.3 pixels.
    constexpr int n = 40;
    Vec2 c = a.center();
    for (int i = 0; i < n; ++i) {
        float t = 2 * math::pi * float(i) / n;
        p.push_back({c.x + std::cos(t) * a.width / 2, c.y + std::sin(t) * a.height / 2});
    }
    return p;
}

// A band around the inside of the ellipse, as quads so that fills can cut it like any shape.
std::vector<Polygon> ring(const UiArea& a) {
    constexpr int n = 40;
    // The band is 7% of the shorter side but at least 3 pixels, so that small rings stay visible:
    // 100 x 60 gives 4.2, and 20 x 20 gives 3 instead of 1.4.
    float band = std::max(3.0f, 0.07f * std::min(a.width, a.height));
    Vec2 c = a.center();
    Vec2 outer{a.width / 2, a.height / 2};
    // In areas less than 6 pixels across, the band would reach past the centre; stopping at 0
    // fills the middle instead of turning the quads inside out.
    Vec2 inner{std::max(0.0f, outer.x - band), std::max(0.0f, outer.y - band)};
    std::vector<Polygon> quads;
    for (int i = 0; i < n; ++i) {
        float t0 = 2 * math::pi * float(i) / n, t1 = 2 * math::pi * float(i + 1) / n;
        auto at = [&](float t, Vec2 r) { return Vec2{c.x + std::cos(t) * r.x, c.y + std::sin(t) * r.y}; };
        quads.push_back({at(t0, inner), at(t0, outer), at(t1, outer), at(t1, inner)});
    }
    return quads;
}

// A five-pointed star as five convex kites round its centre, so that fills can cut it.
std::vector<Polygon> star(Vec2 c, float radius) {
    constexpr float inner = 0.4f;
    std::vector<Polygon> kites;
    for (int i = 0; i < 5; ++i) {
        // The first tip points straight up and the others follow every 72 degrees. Each kite runs
        // from the centre over the notches 36 degrees either side of its tip, so neighbours share
        // an edge and leave no gap.
        float tip = math::pi / 2 + 2 * math::pi * float(i) / 5;
        auto at = [&](float angle, float r) { return Vec2{c.x + std::cos(angle) * r, c.y + std::sin(angle) * r}; };
        kites.push_back({c, at(tip - math::pi / 5, radius * inner), at(tip, radius), at(tip + math::pi / 5, radius * inner)});
    }
    return kites;
}

std::vector<Polygon> starRow(const UiArea& a, int count) {
    std::vector<Polygon> out;
    float cell = a.width / float(count);
    // A radius just under half the cell keeps neighbouring stars apart: three stars in 90 x 40 get
    // cells of 30, a radius of 14.4 and centres at 15, 45 and 75.
    float radius = 0.48f * std::min(cell, a.height);
    for (int i = 0; i < count; ++i) {
        auto one = star({a.x + cell * (float(i) + 0.5f), a.y + a.height / 2}, radius);
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

Polygon rounded(const UiArea& a) {
    float r = 0.22f * std::min(a.width, a.height);
    // Below about 4.5 pixels on the shorter side the rounding would be under a pixel, so plain
    // corners do.
    if (r < 1) return rectPolygon(a);
    Polygon p;
    // These are the centres of the corner arcs, counter-clockwise from the bottom right. The order
    // must match the start angles below, or the outline would cross itself.
    const Vec2 corners[] = {{a.x + a.width - r, a.y + r},
                            {a.x + a.width - r, a.y + a.height - r},
                            {a.x + r, a.y + a.height - r},
                            {a.x + r, a.y + r}};
    constexpr int steps = 6;
    for (int c = 0; c < 4; ++c) {
        float start = -math::pi / 2 + float(c) * math::pi / 2;
        // Both ends of each quarter turn are included, giving 7 points a corner and 28 in all; the
        // straight sides arise between one arc's last point and the next one's first.
        for (int s = 0; s <= steps; ++s) {
            float t = start + (math::pi / 2) * float(s) / steps;
            p.push_back({corners[c].x + std::cos(t) * r, corners[c].y + std::sin(t) * r});
        }
    }
    return p;
}

Polygon pointing(const UiArea& a, SpriteShape shape) {
    float l = a.x, r = a.x + a.width, b = a.y, t = a.y + a.height;
    Vec2 c = a.center();
    switch (shape) {
        case SpriteShape::TriangleLeft:
            return {{r, b}, {r, t}, {l, c.y}};
        case SpriteShape::TriangleRight:
            return {{l, b}, {r, c.y}, {l, t}};
        case SpriteShape::TriangleUp:
            return {{l, b}, {r, b}, {c.x, t}};
        default:
            return {{l, t}, {c.x, b}, {r, t}};
    }
}

// Two bars across the diagonals.
std::vector<Polygon> cross(const UiArea& a) {
    Vec2 c = a.center();
    float half = 0.5f * std::min(a.width, a.height) * 0.9f;
    float w = half * 0.22f;
    std::vector<Polygon> out;
    for (float s : {1.0f, -1.0f}) {
        Vec2 d{half * 0.7071f, s * half * 0.7071f};
        // d has the length half, so dividing by it leaves a unit normal, which w scales to half
        // the bar's thickness. In 100 x 100, half is 45 and w is 9.9: bars 90 long and 19.8 thick.
        Vec2 n{-d.y / half * w, d.x / half * w};
        out.push_back({c - d - n, c + d - n, c + d + n, c - d + n});
    }
    return out;
}

// Keeps the part of a convex polygon on the side of the line through `p` where dot(x - p, n) >= 0.
Polygon clip(const Polygon& poly, Vec2 p, Vec2 n) {
    Polygon out;
    auto side = [&](Vec2 v) { return (v.x - p.x) * n.x + (v.y - p.y) * n.y; };
    // Walks the edges in order, keeping inside corners and adding a point where an edge crosses
    // the line, so the result stays convex with the same winding. A polygon wholly outside comes
    // back empty.
    for (size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        float sa = side(a), sb = side(b);
        if (sa >= 0) out.push_back(a);
        if ((sa >= 0) != (sb >= 0)) {
            // The ends lie on different sides, so the divisor cannot be zero. With distances 3 and
            // -1, t is 3 / 4, three quarters of the way from a to b.
            float t = sa / (sa - sb);
            out.push_back(a + (b - a) * t);
        }
    }
    return out;
}

// A wedge from `centre`, from angle a0 sweeping by `sweep` radians (sweep within -pi..pi),
// as the two half-planes that bound it.
Polygon clipWedge(const Polygon& poly, Vec2 centre, float a0, float sweep) {
    // Without a sweep the two half-planes would meet in a line, not a wedge, so nothing is kept.
    if (std::fabs(sweep) < 1e-6f) return {};
    float a1 = a0 + sweep;
    float s = sweep > 0 ? 1.0f : -1.0f;
    // Inside: to the left of the start ray (counter-clockwise sweep) and to the right of the end ray.
    Vec2 n0{-std::sin(a0) * s, std::cos(a0) * s};
    Vec2 n1{std::sin(a1) * s, -std::cos(a1) * s};
    Polygon out = clip(poly, centre, n0);
    // At exactly half a turn both normals are the same, so the first cut already gives the result.
    if (std::fabs(sweep) <= math::pi - 1e-6f) out = clip(out, centre, n1);
    return out;
}

std::vector<Polygon> cutFill(const std::vector<Polygon>& shapes, const UiArea& a, const FillCut& fill) {
    // Other image types and full fills keep their polygons whole, without going through the cuts.
    if (fill.type != ImageType::Filled || fill.amount >= 1) return shapes;
    float amount = math::clamp01(fill.amount);
    if (amount <= 0) return {};
    std::vector<Polygon> out;
    auto keep = [&](Polygon p) {
        // A cut can leave nothing, or less than a triangle, which has no area to draw.
        if (p.size() >= 3) out.push_back(std::move(p));
    };
    float l = a.x, r = a.x + a.width, b = a.y, t = a.y + a.height;
    switch (fill.method) {
        case FillMethod::Horizontal: {
            bool fromRight = fill.origin == 1;
            // The edge is measured from the side the fill starts at. With l = 10, width 200 and
            // amount 0.25, a fill from the left keeps x up to 60, and one from the right keeps x
            // from 160.
            float edge = fromRight ? r - a.width * amount : l + a.width * amount;
            for (auto& s : shapes) keep(clip(s, {edge, 0}, {fromRight ? 1.0f : -1.0f, 0}));
            return out;
        }
        case FillMethod::Vertical: {
            bool fromTop = fill.origin == 1;
            float edge = fromTop ? t - a.height * amount : b + a.height * amount;
            for (auto& s : shapes) keep(clip(s, {0, edge}, {0, fromTop ? 1.0f : -1.0f}));
            return out;
        }
        default:
            break;
    }
    // Radial fills sweep clockwise from their origin. The angles are taken on the rectangle made
    // square, so that a quarter of the amount is a quarter of the picture's corners.
    Vec2 centre;
    float start = 0, full = 0;
    if (fill.method == FillMethod::Radial90) {
        const Vec2 corners[] = {{l, b}, {l, t}, {r, t}, {r, b}};  // origin 0 bottom-left, then clockwise
        // Each angle points along the side that a clockwise quarter turn starts from: at the
        // bottom left it begins straight up and ends pointing right.
        const float starts[] = {math::pi / 2, 0, -math::pi / 2, math::pi};
        int o = std::clamp(fill.origin, 0, 3);
        centre = corners[o];
        start = starts[o];
        full = math::pi / 2;
    } else if (fill.method == FillMethod::Radial180) {
        const Vec2 edges[] = {{(l + r) / 2, b}, {l, (b + t) / 2}, {(l + r) / 2, t}, {r, (b + t) / 2}};
        const float starts[] = {math::pi, math::pi / 2, 0, -math::pi / 2};
        // Origins outside 0 to 3 are moved to the nearest valid one, since they index the tables.
        int o = std::clamp(fill.origin, 0, 3);
        centre = edges[o];
        start = starts[o];
        full = math::pi;
    } else {
        const float starts[] = {-math::pi / 2, 0, math::pi / 2, math::pi};  // bottom, right, top, left
        centre = a.center();
        start = starts[std::clamp(fill.origin, 0, 3)];
        full = 2 * math::pi;
    }
    // A full-circle fill from the top with amount 0.25 starts at pi / 2 and sweeps -pi / 2, which
    // leaves the upper right quarter.
    float sweep = -full * amount;  // clockwise
    float sx = a.width > 0 ? a.width : 1, sy = a.height > 0 ? a.height : 1;
    // Work in the square space, then scale back.
    for (const Polygon& s : shapes) {
        Polygon square;
        // In 200 x 100 the upper right corner is (100, 50) from the centre and becomes (0.5, 0.5),
        // so it lies at 45 degrees instead of about 27.
        for (Vec2 v : s) square.push_back({(v.x - centre.x) / sx, (v.y - centre.y) / sy});
        float done = 0;
        while (std::fabs(done) < std::fabs(sweep) - 1e-6f) {
            // clipWedge handles half a turn at most, so longer sweeps are cut in pieces. Both
            // values are negative, so max picks the shorter turn: -1.5 pi is done as -pi and then
            // -0.5 pi.
            float part = std::max(sweep - done, -math::pi);
            Polygon piece = clipWedge(square, {0, 0}, start + done, part);
            for (Vec2& v : piece) v = {centre.x + v.x * sx, centre.y + v.y * sy};
            keep(std::move(piece));
            done += part;
        }
    }
    return out;
}

void emit(std::vector<UiVertex>& out, const Polygon& p, const UiArea& a, Color color) {
    auto vertex = [&](Vec2 v) {
        // Texture coordinates come from the whole area, not the cut polygon, so a partly filled
        // picture shows just that part of itself and is not squeezed. A side of zero length gives
        // 0 instead of a division by zero.
        Vec2 uv{a.width > 0 ? (v.x - a.x) / a.width : 0, a.height > 0 ? (v.y - a.y) / a.height : 0};
        return UiVertex{v, uv, color};
    };
    // A fan from the first corner makes n - 2 triangles of n corners. Writing the test as i + 1 <
    // size also keeps an empty polygon from wrapping the unsigned count.
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        out.push_back(vertex(p[0]));
        out.push_back(vertex(p[i]));
        out.push_back(vertex(p[i + 1]));
    }
}

}  // namespace

std::vector<std::string> nameWords(std::string_view name) {
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        if (!word.empty()) words.push_back(word);
        word.clear();
    };
    // Words end at other characters, before a capital that follows a small letter, and before a
    // digit that follows a non-digit: "IconStar2_Big" gives icon, star, 2, big. A run of capitals
    // is not split, so "UIBar" is the single word uibar.
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = (unsigned char)name[i];
        if (!std::isalnum(c)) {
            flush();
            continue;
        }
        bool upper = std::isupper(c);
        // A word that is not empty means a character came before this one, so i - 1 is in range.
        if (upper && !word.empty() && std::islower((unsigned char)name[i - 1])) flush();
        if (std::isdigit(c) && !word.empty() && !std::isdigit((unsigned char)name[i - 1])) flush();
        word += char(std::tolower(c));
    }
    flush();
    return words;
}

SpriteLook spriteLook(std::string_view spriteName) {
    SpriteLook look;
    if (spriteName.empty()) return look;
    // Of several colour words the last one wins, so "red_blue" is blue.
    std::vector<std::string> words = nameWords(spriteName);
    for (const auto& w : words)
        for (const NamedColor& nc : namedColors)
            if (w == nc.word) look.base = nc.color;

    // The first match decides, so words for symbols and directions go before those for plain
    // outlines: "PlayCircle" becomes a triangle, not a circle.
    if (has(words, {"close", "cross", "x", "cancel", "exit"}))
        look.shape = SpriteShape::Cross;
    else if (has(words, {"left", "back", "prev", "previous"}))
        look.shape = SpriteShape::TriangleLeft;
    else if (has(words, {"right", "next", "play", "forward"}))
        look.shape = SpriteShape::TriangleRight;
    else if (has(words, {"up", "raise", "lift"}))
        look.shape = SpriteShape::TriangleUp;
    else if (has(words, {"down", "lower"}))
        look.shape = SpriteShape::TriangleDown;
    else if (has(words, {"stars"}))
        look.shape = SpriteShape::Stars;
    else if (has(words, {"star"}))
        look.shape = SpriteShape::Star;
    else if (has(words, {"ring", "outline", "border"}))
        look.shape = SpriteShape::Ring;
    else if (has(words, {"circle", "round", "dot", "knob", "ball", "radial", "wheel", "handle"}))
        look.shape = SpriteShape::Circle;
    else if (has(words, {"bar", "fill", "progress", "loading", "background", "bg", "panel", "line", "rect", "square",
                         "fade", "screen", "slider"}))
        look.shape = SpriteShape::Rect;
    else
        look.shape = SpriteShape::RoundedRect;  // buttons and icons not yet drawn
    return look;
}

void appendShape(std::vector<UiVertex>& out, SpriteShape shape, const UiArea& area, Color color, const FillCut& fill) {
    // An area without width or height, or with a negative one, adds no vertices.
    if (area.width <= 0 || area.height <= 0) return;
    std::vector<Polygon> shapes;
    switch (shape) {
        case SpriteShape::Rect:
            shapes.push_back(rectPolygon(area));
            break;
        case SpriteShape::RoundedRect:
            shapes.push_back(rounded(area));
            break;
        case SpriteShape::Circle:
            shapes.push_back(ellipse(area));
            break;
        case SpriteShape::Ring:
            shapes = ring(area);
            break;
        case SpriteShape::Star:
            shapes = starRow(area, 1);
            break;
        case SpriteShape::Stars:
            shapes = starRow(area, 3);
            break;
        case SpriteShape::Cross:
            shapes = cross(area);
            break;
        default:
            // The four triangles share this case; pointing tells them apart by the shape.
            shapes.push_back(pointing(area, shape));
            break;
    }
    for (const Polygon& p : cutFill(shapes, area, fill)) emit(out, p, area, color);
}

void appendSlider(std::vector<UiVertex>& out, const UiArea& area, float value, SliderDirection direction) {
    if (area.width <= 0 || area.height <= 0) return;
    float t = math::clamp01(value);
    bool across = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    bool fromEnd = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // Track, value and knob are appended in this order so that each is drawn over the one before.
    appendShape(out, SpriteShape::RoundedRect, area, {0, 0, 0, 0.45f}, {});
    // Origin 1 fills from the right or the top, which is where the reversed directions begin.
    FillCut fill{ImageType::Filled, across ? FillMethod::Horizontal : FillMethod::Vertical, fromEnd ? 1 : 0, t};
    appendShape(out, SpriteShape::RoundedRect, area, {0.22f, 0.7f, 0.3f, 1}, fill);
    float along = fromEnd ? 1 - t : t;
    // The knob is 1.3 times the slider's thickness and overhangs it. On 200 x 20 with value 0.25
    // from the left, the fill is 50 wide and a knob of 26 sits centred at 50; from the right its
    // centre is at 150.
    float knob = 1.3f * (across ? area.height : area.width);
    Vec2 at = across ? Vec2{area.x + area.width * along, area.y + area.height / 2}
                     : Vec2{area.x + area.width / 2, area.y + area.height * along};
    appendShape(out, SpriteShape::Circle, {at.x - knob / 2, at.y - knob / 2, knob, knob}, {1, 1, 1, 1}, {});
}

std::optional<UiArea> scrollbarHandleArea(const UiArea& area, float value, float size, ScrollbarDirection direction) {
    // With size 1 or more the whole list is in view, so there is no handle to show.
    if (area.width <= 0 || area.height <= 0 || size >= 1) return std::nullopt;
    // In a very long list the handle still keeps a twentieth of the bar, so it does not vanish.
    float share = std::clamp(size, 0.05f, 1.0f);
    bool across = direction == ScrollbarDirection::LeftToRight || direction == ScrollbarDirection::RightToLeft;
    bool fromEnd = direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom;
    // The handle travels only over what its own length leaves free. On a bar 200 high with size
    // 0.25 and value 1 from the bottom, along is 0.75 and the handle covers 150 to 200.
    float along = math::clamp01(value) * (1 - share);
    // Reversed directions measure from the other end: with share 0.25, value 0 from the top gives
    // 0.75, so the handle starts at the top.
    if (fromEnd) along = 1 - share - along;
    return across ? UiArea{area.x + area.width * along, area.y, area.width * share, area.height}
                  : UiArea{area.x, area.y + area.height * along, area.width, area.height * share};
}

void appendScrollbarHandle(std::vector<UiVertex>& out, const UiArea& area, float value, float size,
                           ScrollbarDirection direction) {
    if (std::optional<UiArea> handle = scrollbarHandleArea(area, value, size, direction))
        appendShape(out, SpriteShape::RoundedRect, *handle, {1, 1, 1, 0.9f}, {});
}

float coveredArea(const std::vector<UiVertex>& t) {
    float sum = 0;
    // Takes the vertices in threes and ignores a remainder. The absolute value makes winding
    // irrelevant, and triangles that overlap are counted separately.
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        Vec2 a = t[i].position, b = t[i + 1].position, c = t[i + 2].position;
        sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return sum;
}

}  // namespace gw::render
