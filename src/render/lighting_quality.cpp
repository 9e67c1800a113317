#include "render/lighting_quality.h"

#include <cstdlib>
#include <thread>

namespace gw::render {

namespace {

// Mesa's llvmpipe draws a level at 1280 x 720 per pixel in about 7 ms on 15 threads and 48 ms on
// two; up to this many threads per vertex is the one that keeps 60 frames a second.
constexpr int fewThreads = 4;

}  // namespace

std::optional<LightingQuality> parseLightingQuality(std::string_view text) {
    if (text == "per-pixel") return LightingQuality::PerPixel;
    if (text == "per-vertex") return LightingQuality::PerVertex;
    if (text == "auto") return LightingQuality::Automatic;
    return std::nullopt;
}

const char* lightingQualityName(LightingQuality quality) {
    switch (quality) {
        case LightingQuality::PerPixel:
            return "per-pixel";
        case LightingQuality::PerVertex:
            return "per-vertex";
        case LightingQuality::Automatic:
            break;
    }
    return "auto";
}

LightingQuality automaticLighting(std::string_view glRenderer, int drawingThreads) {
    // softpipe draws on one thread whatever it is told.
    if (glRenderer.find("softpipe") != std::string_view::npos) return LightingQuality::PerVertex;
    if (glRenderer.find("llvmpipe") != std::string_view::npos && drawingThreads <= fewThreads)
        return LightingQuality::PerVertex;
    return LightingQuality::PerPixel;
}

int softwareDrawingThreads() {
    if (const char* n = std::getenv("LP_NUM_THREADS"); n && *n) {
        char* end = nullptr;
        long v = std::strtol(n, &end, 10);
        if (end && *end == '\0' && v >= 0) return int(v);  // 0: it draws on the calling thread alone
    }
    return int(std::thread::hardware_concurrency());
}

LightingQuality chooseLighting(LightingQuality asked, std::string_view glRenderer, std::string& note) {
    if (asked == LightingQuality::Automatic)
        if (const char* v = std::getenv("GROUNDWORK_LIGHTING"); v && *v) {
            if (auto q = parseLightingQuality(v))
                asked = *q;
            else
                note = std::string("GROUNDWORK_LIGHTING is \"") + v +
                       "\", which is none of per-pixel, per-vertex and auto; the lighting is chosen automatically";
        }
    if (asked != LightingQuality::Automatic) return asked;
    return automaticLighting(glRenderer, softwareDrawingThreads());
}

}  // namespace gw::render
