/*
 * Walks the live UI objects of a runtime and returns each finding as one line of text, so an empty
 * list means nothing was found. The text and contrast checks go through all objects, while the
 * layout check works from the UI system's draw list and therefore needs screen size and language
 * set beforehand. Contrast is computed on colours as they end up on screen: the pictures behind an
 * element are blended first, then the element over them, and only then are luminances compared.
 * Fonts are kept between calls in a static cache; the checks otherwise hold no state of their own.
 */
#include "content_checks/ui_checks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>

#include "platform/game_object.h"
#include "platform/localization/localization.h"
#include "platform/localization/string_table.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_selectable.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "render/font.h"
#include "render/font_locator.h"
#include "render/text_layout.h"
#include "render/ui_shapes.h"

namespace gw::checks {

namespace {

// Any code point above 0x7F counts as a letter, so accented and CJK texts need a key just as
// "Play" does, while "12 %" does not.
bool hasLetters(const std::string& text) {
    for (char32_t c : render::decodeUtf8(text))
        if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c > 0x7F) return true;
    return false;
}

std::string lower(std::string s) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char may hold
    // for non-ASCII bytes.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isAncestor(const GameObject& a, const GameObject& b) {  // a above b, or a is b
    for (const Transform* t = &b.transform(); t; t = t->parent())
        if (&t->gameObject() == &a) return true;
    return false;
}

// The modal panel an element belongs to, if any.
const GameObject* modalOf(const GameObject& go) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (const UiPanel* p = t->gameObject().getComponent<UiPanel>(); p && p->enabled() && p->modal)
            return &t->gameObject();
    return nullptr;
}

bool catchesTouches(const GameObject& go) {
    for (auto* img : go.getComponents<UiImage>())
        if (img->enabled() && img->raycastTarget) return true;
    for (auto* text : go.getComponents<UiText>())
        if (text->enabled() && text->raycastTarget) return true;
    for (auto* s : go.getComponents<UiSelectable>())
        if (s->enabled()) return true;
    return false;
}

const UiSelectable* usable(const GameObject& go) {
    for (auto* s : go.getComponents<UiSelectable>())
        if (s->canInteract()) return s;
    return nullptr;
}

// w and h are written even when the areas are apart, and are then zero or negative; only the
// returned product is clamped to 0. Spans 0..10 and 8..20 give w = 10 - 8 = 2.
float overlap(const UiArea& a, const UiArea& b, float& w, float& h) {
    w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return (w > 0 && h > 0) ? w * h : 0;
}

std::string describeArea(const UiArea& a) {
    std::ostringstream out;
    out << "[" << int(a.x) << ", " << int(a.y) << " " << int(a.width) << "x" << int(a.height) << "]";
    return out.str();
}

// Undoes the sRGB curve for one channel in 0..1: a straight line near black, a power curve above
// it. A channel of 0.5 comes out at about 0.21.
float channel(float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
// The weights add up to 1, so black gives 0 and white gives 1. Alpha is ignored, which is why
// callers blend with over() first.
float luminance(Color c) { return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b); }
// Treats the lower colour as opaque and returns an opaque one, so results can be chained layer by
// layer.
Color over(Color top, Color under) {
    float a = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}

// The colour an image is drawn in, and whether it fills its rectangle (a ring or a cross leaves
// what is behind it showing).
bool solidColour(const UiImage& image, Color& out) {
    render::SpriteLook look = render::spriteLook(image.sprite);
    using render::SpriteShape;
    if (look.shape != SpriteShape::Rect && look.shape != SpriteShape::RoundedRect && look.shape != SpriteShape::Circle)
        return false;
    // The tint multiplies the sprite's own colour, alpha included, so a white tint leaves the
    // sprite as it is.
    out = {look.base.r * image.color.r, look.base.g * image.color.g, look.base.b * image.color.b,
           look.base.a * image.color.a};
    // An almost invisible picture does not count as a background. The caller must use out only
    // when this returns true.
    return out.a > 0.05f;
}

// What a text is drawn over: the pictures of it and its parents, the nearest on top, blended
// down to the first opaque one. Nothing when no picture lies behind it (a caption over the world).
bool backgroundOf(const GameObject& textObject, Color& out) {
    // Filled from the nearest picture outwards, so the last entry is the farthest one.
    std::vector<Color> layers;
    for (const Transform* t = &textObject.transform(); t; t = t->parent()) {
        for (auto* img : t->gameObject().getComponents<UiImage>()) {
            Color c;
            if (!img->enabled() || !solidColour(*img, c)) continue;
            layers.push_back(c);
            if (c.a >= 0.99f) break;
        }
        // The break above leaves only the loop over one object's images; this one ends the climb
        // through the parents once an opaque layer is reached.
        if (!layers.empty() && layers.back().a >= 0.99f) break;
    }
    if (layers.empty()) return false;
    Color result{0.35f, 0.4f, 0.35f, 1};  // the world behind, a middling site colour
    // Blends from the farthest layer to the nearest. Half-transparent white on opaque black starts
    // from black and ends at 0.5 grey.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) result = over(*it, result);
    out = result;
    return true;
}

// Disabled texts are included; a caller that wants only visible ones has to filter. The pointers
// stay usable only while the objects live.
std::vector<const UiText*> allTexts(Runtime& rt) {
    std::vector<const UiText*> out;
    for (const auto& o : rt.objects())
        for (const UiText* t : o->getComponents<UiText>()) out.push_back(t);
    return out;
}

// The font the game would draw a language in, opened once per file.
render::Font* fontFor(const std::string& language, const std::filesystem::path& contentRoot) {
    static std::map<std::string, std::unique_ptr<render::Font>> byFile;
    render::FontChoice choice =
        render::findFont(render::defaultFontSearch(contentRoot),
                         render::fontNeedOf(language, contentRoot / "strings" / (lower(language) + ".json")));
    if (choice.file.empty()) return nullptr;
    // One font file can hold several faces, so the face index is part of the key.
    std::string key = choice.file.string() + "#" + std::to_string(choice.faceIndex);
    auto it = byFile.find(key);
    if (it == byFile.end()) {
        std::string error;
        // The result of opening is stored whatever it is, so a null would be remembered too and
        // returned to the caller without another try.
        it = byFile.emplace(key, render::Font::open(choice.file, error, choice.faceIndex)).first;
    }
    return it->second.get();
}

// U+2E80 is where the CJK blocks begin; everything from there up is treated as a place where a
// line may break.
bool breaksAnywhere(char32_t c) { return c >= 0x2E80; }

}  // namespace

const std::vector<ScreenShape>& screenShapes() {
    // All three are 1080 high and differ only in width: 1440 / 1080 is 4:3, 2340 / 1080 is 19.5:9.
    static const std::vector<ScreenShape> shapes{
        {"16:9", {1920, 1080}}, {"4:3", {1440, 1080}}, {"19.5:9", {2340, 1080}}};
    return shapes;
}

std::vector<std::string> unlocalizedTexts(Runtime& rt, const std::filesystem::path& stringsFolder) {
    std::vector<std::pair<std::string, StringTable>> tables;
    std::vector<std::string> out;
    for (const std::string& language : Localization::languages()) {
        // Trouble met while reading a table becomes a finding of its own. A table that could not
        // be read is left out below, so it does not also produce a missing key for every text.
        std::vector<std::string> problems;
        auto table = StringTable::read(stringsFolder / (lower(language) + ".json"), language, problems);
        for (auto& p : problems) out.push_back(p);
        if (table) tables.emplace_back(language, std::move(*table));
    }
    for (const UiText* t : allTexts(rt)) {
        const std::string where = t->gameObject().path();
        if (t->localizedKey().empty()) {
            if (hasLetters(t->text())) out.push_back(where + ": \"" + t->text() + "\" has no string key");
            continue;
        }
        // One finding per table that lacks the key, so a key unknown everywhere is reported once
        // for each table read.
        for (auto& [language, table] : tables)
            if (!table.find(t->localizedKey()))
                out.push_back(where + ": key \"" + t->localizedKey() + "\" is missing from the " + language + " table");
    }
    return out;
}

float contrastRatio(Color a, Color b) {
    float la = luminance(a), lb = luminance(b);
    // The larger luminance goes on top, so argument order does not matter. The 0.05 keeps the
    // divisor above zero and sets the upper end: 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::vector<std::string> lowContrastTexts(Runtime& rt, float least) {
    std::vector<std::string> out;
    for (const UiText* t : allTexts(rt)) {
        if (!t->enabled() || t->color.a <= 0) continue;
        Color back;
        if (!backgroundOf(t->gameObject(), back)) continue;
        // Faded text is judged as it appears. White at alpha 0.5 on black becomes mid grey, about
        // 5.3:1 instead of 21:1.
        Color ink = over(t->color, back);
        float ratio = contrastRatio(ink, back);
        if (ratio < least) {
            std::ostringstream s;
            s.precision(2);
            s << t->gameObject().path() << ": text contrast " << std::fixed << ratio << ":1 against its background";
            out.push_back(s.str());
        }
    }
    return out;
}

std::vector<std::string> lowContrastButtons(Runtime& rt, float least) {
    std::vector<std::string> out;
    for (const auto& o : rt.objects()) {
        // A button without a parent has no panel to be compared with and is skipped.
        if (!o->getComponent<UiSelectable>() || !o->transform().parent()) continue;
        const UiImage* image = o->getComponent<UiImage>();
        Color own, back;
        // The background search starts at the parent, since starting at the button would compare
        // its picture with itself.
        if (!image || !image->enabled() || !solidColour(*image, own) ||
            !backgroundOf(o->transform().parent()->gameObject(), back))
            continue;
        float ratio = contrastRatio(over(own, back), back);
        if (ratio < least) {
            std::ostringstream s;
            s.precision(2);
            s << o->path() << ": button contrast " << std::fixed << ratio << ":1 against the panel behind it";
            out.push_back(s.str());
        }
    }
    return out;
}

std::vector<std::string> layoutProblems(Runtime& rt, const std::filesystem::path& contentRoot) {
    std::vector<std::string> out;
    UiSystem& ui = UiSystem::get();
    // Position in this list is taken as drawing order: a later item lies on top of an earlier one.
    std::vector<UiDrawItem> items = ui.drawList();

    // Usable elements, and what is drawn over them.
    for (size_t i = 0; i < items.size(); ++i) {
        const GameObject& a = *items[i].object;
        // Only the lower element has to be usable. The upper one merely has to catch touches, as a
        // plain picture can block a button as well.
        if (!usable(a)) continue;
        for (size_t j = i + 1; j < items.size(); ++j) {
            const GameObject& b = *items[j].object;
            // Parent and child overlap by design, such as a button and its label.
            if (isAncestor(a, b) || isAncestor(b, a) || !catchesTouches(b)) continue;
            float w, h;
            // An overlap thinner than 2 in either direction is let pass, so a strip of 100 by 1.5
            // along a shared edge is no finding.
            if (overlap(items[i].touchable(), items[j].touchable(), w, h) <= 0 || w < 2 || h < 2) continue;
            const GameObject* modal = modalOf(b);
            if (modal && !isAncestor(*modal, a)) continue;  // a dialogue over the screen, on purpose
            // b's own usable element (its button) decides when b is only its picture
            bool bUsable = usable(b) != nullptr;
            out.push_back(a.path() + " " + describeArea(items[i].touchable()) + (bUsable ? " overlaps " : " lies under ") +
                          b.path() + " " + describeArea(items[j].touchable()));
        }
    }

    // Texts that do not fit.
    const std::string& language = Localization::get().language();
    render::Font* font = fontFor(language, contentRoot);
    if (!font) {
        // Overlaps found so far are still returned; without a font no text can be measured.
        out.push_back("no font for " + language);
        return out;
    }
    for (const UiDrawItem& item : items) {
        for (const UiText* t : item.object->getComponents<UiText>()) {
            if (!t->enabled() || t->text().empty() || t->color.a <= 0) continue;
            float scale = item.canvas ? item.canvas->scaleFactor(ui.screenSize()) : 1.0f;
            // Text is measured at the whole pixel size it has after canvas scaling: size 24 at
            // scale 1.5 is measured at 36.
            int px = render::Font::clampSize(int(std::lround(float(t->fontSize) * scale)));
            render::LineMetrics m = font->lineMetrics(px);
            auto advance = [&](char32_t c) { return font->advance(c, px); };
            std::u32string text = render::decodeUtf8(t->text());
            render::TextBlock block = render::layoutText(text, m, advance, item.pixels);
            // Only the steps between lines use the full line height, and the descender counts as a
            // positive depth. Three lines of height 30 with ascender 22 and descender 6 need 2 *
            // 30 + 22 + 6 = 88.
            float height = m.lineHeight * float(block.lines - 1) + m.ascender + m.descender;
            std::string where = item.object->path() + " (" + language + ", \"" + t->text() + "\")";
            if (height > item.pixels.height + 1) {
                out.push_back(where + ": " + std::to_string(block.lines) + " lines need " +
                              std::to_string(int(height)) + " px, the rectangle is " +
                              std::to_string(int(item.pixels.height)));
                // A text too tall is not checked for cut words as well, so each text yields at
                // most one finding.
                continue;
            }
            // A word wider than the rectangle is cut in two (CJK letters may break anywhere).
            float word = 0;
            // Runs one step past the last character so that the final word is measured too; the
            // size test comes first in the condition below, before text[k] is read.
            for (size_t k = 0; k <= text.size(); ++k) {
                bool end = k == text.size() || text[k] == U' ' || text[k] == U'\n' || breaksAnywhere(text[k]);
                if (!end) {
                    word += advance(text[k]);
                    continue;
                }
                if (word > item.pixels.width + 1) {
                    out.push_back(where + ": a word needs " + std::to_string(int(word)) + " px, the rectangle is " +
                                  std::to_string(int(item.pixels.width)));
                    break;
                }
                word = 0;
            }
        }
    }
    return out;
}

}  // namespace gw::checks
