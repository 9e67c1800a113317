#include "screenshot_check.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/game_object.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "render/ui_shapes.h"

namespace gw::render::testing {

namespace {

// What an item drawn later hides of what lies under it: all of it for an image, only its letters
// for a text.
struct Cover {
    UiArea area;
    bool text = false;
    Color color;
};

bool isText(const GameObject& go, Color& color) {
    if (!go.getComponents<UiImage>().empty()) {
        for (auto* img : go.getComponents<UiImage>())
            if (img->enabled() && img->color.a > 0) return false;
    }
    for (auto* t : go.getComponents<UiText>())
        if (t->enabled() && !t->text().empty()) {
            color = t->color;
            return true;
        }
    return false;
}

// How far a colour is from every blend of a and b.
float distanceToBlend(Color p, Color a, Color b) {
    Vec3 pa{p.r - a.r, p.g - a.g, p.b - a.b}, ba{b.r - a.r, b.g - a.g, b.b - a.b};
    float len = Vec3::dot(ba, ba);
    float t = len > 1e-6f ? math::clamp01(Vec3::dot(pa, ba) / len) : 0.0f;
    Color q{a.r + ba.x * t, a.g + ba.y * t, a.b + ba.z * t, 1};
    return std::max({std::fabs(p.r - q.r), std::fabs(p.g - q.g), std::fabs(p.b - q.b)});
}

// A ring's middle is open: it hides nothing of what lies under its rectangle's inside.
bool drawsSomething(const GameObject& go) {
    for (auto* img : go.getComponents<UiImage>())
        if (img->enabled() && img->color.a > 0 && spriteLook(img->sprite).shape != SpriteShape::Ring) return true;
    for (auto* t : go.getComponents<UiText>())
        if (t->enabled() && !t->text().empty() && t->color.a > 0) return true;
    return false;
}

// The part of an image's rectangle its fill leaves drawn (for a horizontal or vertical fill).
UiArea filledPart(const UiImage& img, UiArea a) {
    if (img.imageType != ImageType::Filled) return a;
    float f = img.fillAmount();
    if (img.fillMethod == FillMethod::Horizontal) {
        float w = a.width * f;
        if (img.fillOrigin == 1) a.x += a.width - w;
        a.width = w;
    } else if (img.fillMethod == FillMethod::Vertical) {
        float h = a.height * f;
        if (img.fillOrigin == 1) a.y += a.height - h;
        a.height = h;
    }
    return a;
}

UiArea coverOf(const GameObject& go, const UiArea& pixels) {
    for (auto* img : go.getComponents<UiImage>())
        if (img->enabled() && img->color.a > 0 && img->imageType == ImageType::Filled) return filledPart(*img, pixels);
    return pixels;
}

// How much of its rectangle's middle a shape surely covers (share of width and height).
float innerShare(SpriteShape s) {
    switch (s) {
        case SpriteShape::Rect:
        case SpriteShape::RoundedRect:
        case SpriteShape::Circle:
            return 0.5f;
        case SpriteShape::Cross:
            return 0.0f;
        default:
            return 0.2f;
    }
}

// Hidden by a later image; a later text's colour is collected instead (its letters may be there).
bool coveredLater(const std::vector<Cover>& later, float x, float y, std::vector<Color>& texts) {
    for (const Cover& c : later) {
        if (!c.area.contains({x, y})) continue;
        if (!c.text) return true;
        texts.push_back(c.color);
    }
    return false;
}

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

float colorDistance(Color a, Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

bool sameHue(Color seen, Color expected, float degrees) {
    Vec3 s{seen.r, seen.g, seen.b}, e{expected.r, expected.g, expected.b};
    if (s.length() < 0.05f || e.length() < 0.05f) return false;
    return Vec3::angle(s, e) <= degrees;
}

std::string blankness(const ImageRgba& shot) {
    if (shot.empty()) return "the screenshot is empty";
    std::map<uint32_t, size_t> counts;
    for (size_t i = 0; i + 3 < shot.pixels.size(); i += 4) {
        // Colours a few steps apart count as one.
        uint32_t key = (uint32_t(shot.pixels[i] >> 3) << 10) | (uint32_t(shot.pixels[i + 1] >> 3) << 5) |
                       uint32_t(shot.pixels[i + 2] >> 3);
        ++counts[key];
    }
    size_t total = size_t(shot.width) * size_t(shot.height), most = 0;
    for (auto& [k, n] : counts) most = std::max(most, n);
    if (counts.size() < 3) return "the screenshot holds only " + std::to_string(counts.size()) + " colours";
    // A loading screen is mostly one colour, but its title, bar and text take a few per cent.
    if (most * 1000 > total * 995)
        return "one colour covers " + std::to_string(most * 100 / total) + "% of the screenshot";
    return {};
}

ShotCheck checkShot(const ImageRgba& shot) {
    ShotCheck out;
    std::vector<UiDrawItem> items = UiSystem::get().drawList();
    auto pixel = [&](float x, float y) { return shot.atFromBottom(int(x), int(y)); };
    const UiArea screen{0, 0, float(shot.width), float(shot.height)};

    for (size_t i = 0; i < items.size(); ++i) {
        const UiDrawItem& item = items[i];
        std::vector<Cover> later;
        for (size_t k = i + 1; k < items.size(); ++k)
            if (drawsSomething(*items[k].object)) {
                Cover c{coverOf(*items[k].object, items[k].touchable()), false, Color{}};
                c.text = isText(*items[k].object, c.color);
                later.push_back(c);
            }
        const std::string path = item.object->path();

        for (const UiImage* img : item.object->getComponents<UiImage>()) {
            if (!img->enabled() || img->color.a < 0.99f) continue;
            if (img->imageType == ImageType::Filled && img->fillMethod != FillMethod::Horizontal &&
                img->fillMethod != FillMethod::Vertical && img->fillAmount() < 1)
                continue;  // radial fills: too little surely inside to sample
            SpriteLook look = spriteLook(img->sprite);
            Color expected = times(look.base, img->color);
            UiArea part = filledPart(*img, item.pixels);
            if (part.width < 2 || part.height < 2) continue;  // filled to nothing (yet)
            float share = innerShare(look.shape);
            // Where the image surely draws, as shares of its rectangle: a grid over its middle, or
            // for a ring eight points along the middle of its band.
            std::vector<Vec2> at;
            if (look.shape == SpriteShape::Ring) {
                float band = std::max(3.0f, 0.07f * std::min(part.width, part.height));
                Vec2 r{0.5f - band / 2 / part.width, 0.5f - band / 2 / part.height};
                for (int k = 0; k < 8; ++k) {
                    float t = float(k) * 0.785398f;
                    at.push_back({0.5f + std::cos(t) * r.x, 0.5f + std::sin(t) * r.y});
                }
            } else {
                const int n = share > 0 ? 7 : 1;
                for (int gx = 0; gx < n; ++gx)
                    for (int gy = 0; gy < n; ++gy)
                        at.push_back({n == 1 ? 0.5f : 0.5f - share / 2 + share * float(gx) / float(n - 1),
                                      n == 1 ? 0.5f : 0.5f - share / 2 + share * float(gy) / float(n - 1)});
            }
            int samples = 0, wrong = 0, plain = 0;
            std::string firstWrong;
            // A scrollbar's handle lies over its own track.
            std::optional<UiArea> handle;
            if (const UiScrollbar* bar = item.object->getComponent<UiScrollbar>(); bar && bar->enabled())
                handle = scrollbarHandleArea(item.pixels, bar->value(), bar->size(), bar->direction);
            for (Vec2 f : at) {
                    float x = part.x + part.width * f.x, y = part.y + part.height * f.y;
                    if (!screen.contains({x, y}) || x >= screen.width || y >= screen.height) continue;
                    if (item.clip && !item.clip->contains({x, y})) continue;  // scrolled out of its panel
                    if (handle && handle->contains({x, y})) continue;
                    std::vector<Color> texts;
                    if (coveredLater(later, x, y, texts)) continue;
                    ++samples;
                    Color seen = pixel(x, y);
                    bool fits = colorDistance(seen, expected) <= 0.08f;
                    if (fits) ++plain;
                    for (Color t : texts) fits = fits || distanceToBlend(seen, expected, t) <= 0.08f;
                    if (!fits) {
                        if (!wrong)
                            firstWrong = "at (" + std::to_string(int(x)) + ", " + std::to_string(int(y)) + ") " +
                                         toString(seen) + " instead of " + toString(expected);
                        ++wrong;
                    }
                }
            if (samples == 0) continue;  // covered: nothing to see
            if (wrong)
                out.failures.push_back(path + ": image " + std::to_string(wrong) + " of " + std::to_string(samples) +
                                       " points wrong, first " + firstWrong);
            else if (plain == 0)
                out.failures.push_back(path + ": image not seen, only the letters over it");
            else
                out.checked.push_back(path);
        }

        for (const UiText* text : item.object->getComponents<UiText>()) {
            if (!text->enabled() || text->text().empty() || text->color.a < 0.99f) continue;
            UiArea a = item.touchable();
            bool hidden = false;
            for (const Cover& c : later)
                if (!c.text && c.area.x < a.x + a.width && c.area.x + c.area.width > a.x && c.area.y < a.y + a.height &&
                    c.area.y + c.area.height > a.y)
                    hidden = true;
            if (hidden) continue;
            // A text that lies off the screen (a row scrolled out of view) shows nothing to check.
            float onScreenWidth = std::min(screen.width, a.x + a.width) - std::max(0.0f, a.x);
            float onScreenHeight = std::min(screen.height, a.y + a.height) - std::max(0.0f, a.y);
            if (onScreenWidth < 4 || onScreenHeight < 4) continue;
            int ink = 0, paper = 0;
            for (int y = int(std::max(0.0f, a.y)); y < int(std::min(screen.height, a.y + a.height)); ++y)
                for (int x = int(std::max(0.0f, a.x)); x < int(std::min(screen.width, a.x + a.width)); ++x)
                    (colorDistance(shot.atFromBottom(x, y), text->color) < 0.12f ? ink : paper)++;
            if (ink >= 6 && paper >= 6)
                out.checked.push_back(path);
            else
                out.failures.push_back(path + ": text \"" + text->text() + "\" not seen in its rectangle (" +
                                       std::to_string(ink) + " pixels of its colour, " + std::to_string(paper) +
                                       " of others)");
        }
    }
    return out;
}

}  // namespace gw::render::testing
