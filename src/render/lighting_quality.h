#pragma once
// How the scene's surfaces are lit. Per pixel is the full picture; per vertex works the light out
// at the corners of each triangle and blends it across, which spares the software renderer most of
// its work per pixel (the sun and the sky's light vary little across a part; the horizon's haze
// stays per pixel). Left automatic, the client picks per vertex on a software renderer with few
// threads to draw with, where per pixel cannot keep up with 60 frames a second.
#include <optional>
#include <string>
#include <string_view>

namespace gw::render {

enum class LightingQuality { Automatic, PerPixel, PerVertex };

// "per-pixel", "per-vertex" (and "auto"); nothing for any other text.
std::optional<LightingQuality> parseLightingQuality(std::string_view text);
const char* lightingQualityName(LightingQuality quality);

// What Automatic comes to for this GL_RENDERER string and this number of threads the renderer
// draws with (Mesa's LP_NUM_THREADS, or the machine's cores).
LightingQuality automaticLighting(std::string_view glRenderer, int drawingThreads);

// The threads Mesa's software renderer draws with here: LP_NUM_THREADS when set, otherwise the cores.
int softwareDrawingThreads();

// The quality asked for (a client option, else $GROUNDWORK_LIGHTING), resolved for this renderer.
// An unknown $GROUNDWORK_LIGHTING is reported in `note` and left automatic.
LightingQuality chooseLighting(LightingQuality asked, std::string_view glRenderer, std::string& note);

}  // namespace gw::render
