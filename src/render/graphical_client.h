#pragma once
// The game in a window: the window and its GL context, the renderer drawing every frame, the
// input translator and keyboard driving feeding the game's input, sound through the sound card,
// and screen captures written through the renderer. The main loop owns the frame:
//
//     client->pumpEvents(dt);      // the window's events into the game's input
//     runtime.frame(dt);           // the game, which draws at the end of the frame
//     client->present();           // shows it (waits for the display's refresh with vsync)
//
// While the app is in the background (the window lost its focus) the loop holds the game's
// frames and only redraws now and then; see inBackground().
//
// The client must close before the runtime it was opened on.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/math.h"
#include "render/image_rgba.h"
#include "render/lighting_quality.h"
#include "render/render_scale.h"

namespace gw {
class Runtime;
}

namespace gw::render {

class AudioDevice;
class FrameRenderer;
class InputTranslator;
class KeyboardDriving;
class Window;

struct ClientOptions {
    int width = 1280, height = 720;
    bool allowOffscreen = false;  // see WindowOptions
    bool audio = true;
    bool vsync = true;
    // At most one frame in flight (see WindowOptions::waitForFrame). $GROUNDWORK_FRAME_WAIT=off
    // turns the wait off, to measure what it saves.
    bool waitForFrame = true;
    // Automatic: $GROUNDWORK_LIGHTING when set, else chosen for the renderer (lighting_quality.h).
    LightingQuality lighting = LightingQuality::Automatic;
    // Automatic: $GROUNDWORK_RENDER_SCALE when set, else chosen for the renderer (render_scale.h).
    RenderScale renderScale = {};
};

class GraphicalClient {
public:
    // Null with a reason when no window can be opened (no display, no OpenGL 3.3). No sound card
    // is no failure: the game then runs silent, with a message.
    static std::unique_ptr<GraphicalClient> open(Runtime& runtime, const ClientOptions& options, std::string& error);
    ~GraphicalClient();
    GraphicalClient(const GraphicalClient&) = delete;
    GraphicalClient& operator=(const GraphicalClient&) = delete;

    // The window's events since the last call, into the game's input; dt moves the arrow keys'
    // tilt. False once the window has been closed.
    bool pumpEvents(float dt);
    void present();
    // Waits until everything drawn so far is on the picture (a benchmark times the whole frame).
    void finishDrawing();
    // The app is in the background: the loop should hold the game's frames.
    bool inBackground() const;
    // Draws the scene as it stands, without running a frame.
    void redraw();

    // The frame just drawn (before present()).
    ImageRgba capture(std::string& error);
    bool writeScreenshot(const std::filesystem::path& file, std::string& error);

    Vec2 size() const;
    void resize(int width, int height);
    const std::string& description() const { return description_; }
    Window& window() { return *window_; }
    FrameRenderer& renderer() { return *renderer_; }
    InputTranslator& input() { return *input_; }
    bool hasSound() const { return audio_ != nullptr; }
    // On a real display (not SDL's offscreen one): a person can see it.
    bool onDisplay() const;

private:
    GraphicalClient() = default;
    void takeSize(Vec2 drawable);

    Runtime* runtime_ = nullptr;
    std::unique_ptr<Window> window_;
    std::unique_ptr<FrameRenderer> renderer_;
    std::unique_ptr<InputTranslator> input_;
    std::unique_ptr<KeyboardDriving> driving_;
    std::unique_ptr<AudioDevice> audio_;
    std::string description_;
};

}  // namespace gw::render
