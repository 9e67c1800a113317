#pragma once
// How large the 3D scene is drawn against the window. The scene can be drawn into a smaller picture
// and stretched over the window, with the UI drawn on top at the window's own size: its texts stay
// sharp and a touch lands where it always did. On a software renderer the cost of a frame is mostly
// in the pixels shaded, so a quarter of the pixels is most of the way to 60 frames a second. Left
// automatic, the client keeps the scene within a number of pixels for each thread the software
// renderer draws with (where per-vertex lighting is picked too, lighting_quality.h), and draws it
// whole elsewhere.
#include <optional>
#include <string>
#include <string_view>

namespace gw::render {

struct RenderScale {
    static constexpr float smallest = 0.25f;

    bool automatic = true;  // as asked: the client resolves it (chooseRenderScale)
    // Of the window's width and height, smallest to 1.
    float factor = 1;
    // Above 0: at most this many pixels in the scene's picture; the factor shrinks to keep within it
    // as the window grows.
    long long pixelBudget = 0;

    // The factor used for a window of this size.
    float at(int width, int height) const;
    bool operator==(const RenderScale&) const = default;
};

// "auto", or a number from 0.25 to 1 ("0.5": half the width and height); nothing for any other text.
std::optional<RenderScale> parseRenderScale(std::string_view text);
// "auto", or the factor as it would be written ("0.5"); an automatic one once resolved says its budget.
std::string renderScaleName(const RenderScale& scale);

// What automatic comes to for this GL_RENDERER string and this number of threads the renderer draws
// with (see softwareDrawingThreads in lighting_quality.h).
RenderScale automaticRenderScale(std::string_view glRenderer, int drawingThreads);

// The scale asked for (a client option, else $GROUNDWORK_RENDER_SCALE), resolved for this renderer.
// An unknown $GROUNDWORK_RENDER_SCALE is reported in `note` and left automatic.
RenderScale chooseRenderScale(RenderScale asked, std::string_view glRenderer, std::string& note);

}  // namespace gw::render
