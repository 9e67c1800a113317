#include "render/render_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "render/lighting_quality.h"

namespace gw::render {

namespace {

// Road level 1 at 640 x 360 (230,400 pixels) takes about 15 ms a frame on llvmpipe with two threads,
// against 38 to 51 ms at 1280 x 720: half of that picture for each thread keeps 60 frames a second.
constexpr long long pixelsPerThread = 640LL * 360 / 2;
// More threads than this count no further: the renderer that has them draws per pixel and whole.
constexpr int threadsCounted = 4;

// Where per-pixel lighting cannot keep up, neither can the whole picture.
bool slowSoftwareRenderer(std::string_view glRenderer, int drawingThreads) {
    return automaticLighting(glRenderer, drawingThreads) == LightingQuality::PerVertex;
}

}  // namespace

float RenderScale::at(int width, int height) const {
    float f = std::clamp(factor, smallest, 1.0f);
    double pixels = double(std::max(width, 1)) * double(std::max(height, 1));
    if (pixelBudget > 0 && pixels * f * f > double(pixelBudget)) f = float(std::sqrt(double(pixelBudget) / pixels));
    return std::clamp(f, smallest, 1.0f);
}

std::optional<RenderScale> parseRenderScale(std::string_view text) {
    if (text == "auto") return RenderScale{};
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (!(v >= RenderScale::smallest && v <= 1.0f)) return std::nullopt;
    return RenderScale{.automatic = false, .factor = v, .pixelBudget = 0};
}

std::string renderScaleName(const RenderScale& scale) {
    if (scale.automatic) return "auto";
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(scale.factor));
    std::string name = text;
    if (scale.pixelBudget > 0) name += " within " + std::to_string(scale.pixelBudget) + " pixels";
    return name;
}

RenderScale automaticRenderScale(std::string_view glRenderer, int drawingThreads) {
    RenderScale whole{.automatic = false, .factor = 1, .pixelBudget = 0};
    if (!slowSoftwareRenderer(glRenderer, drawingThreads)) return whole;
    // softpipe draws on one thread whatever it is told; 0 threads is llvmpipe on the calling one.
    int threads =
        glRenderer.find("softpipe") != std::string_view::npos ? 1 : std::clamp(drawingThreads, 1, threadsCounted);
    whole.pixelBudget = pixelsPerThread * threads;
    return whole;
}

RenderScale chooseRenderScale(RenderScale asked, std::string_view glRenderer, std::string& note) {
    if (asked.automatic)
        if (const char* v = std::getenv("GROUNDWORK_RENDER_SCALE"); v && *v) {
            if (auto s = parseRenderScale(v))
                asked = *s;
            else
                note = std::string("GROUNDWORK_RENDER_SCALE is \"") + v +
                       "\", which is neither auto nor a number from 0.25 to 1; the render scale is chosen "
                       "automatically";
        }
    if (!asked.automatic) return asked;
    return automaticRenderScale(glRenderer, softwareDrawingThreads());
}

}  // namespace gw::render
