#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context, vsync where the display
// offers it, and its events as WindowEvents. Opening fails with a reason when there is no
// display to open a window on; the caller then runs without one.
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "render/window_event.h"

namespace gw::render {

struct WindowOptions {
    int width = 1280, height = 720;
    std::string title = "Groundwork";
    // Accept SDL's offscreen video driver (no display at all): screenshots and benchmarks draw
    // there. Without it, a machine without a display is reported as one.
    bool allowOffscreen = false;
    bool vsync = true;
    // After each swap, wait until the frame before it is done, so that at most one frame is in
    // flight. Without vsync (an offscreen display, a renderer slower than the display) nothing
    // else holds the game back, and a software renderer queues frame after frame in memory.
    bool waitForFrame = true;
};

class Window {
public:
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Every event since the last call, in order.
    std::vector<WindowEvent> pollEvents();
    // Shows the frame; then, with waitForFrame, waits until the previous one is done.
    void swap();
    void finish();  // until the GPU has done everything asked of it
    Vec2 drawableSize() const;
    void resize(int width, int height);
    void setScreenSaverAllowed(bool allowed);

    const std::string& videoDriver() const { return driver_; }
    const std::string& glRenderer() const { return renderer_; }
    bool hasVsync() const { return vsync_; }
    bool offscreen() const { return offscreen_; }
    bool hasAccelerometer() const;

private:
    struct Impl;
    Window();
    std::unique_ptr<Impl> impl_;
    std::string driver_, renderer_;
    bool vsync_ = false, offscreen_ = false, waitForFrame_ = true;
};

}  // namespace gw::render
