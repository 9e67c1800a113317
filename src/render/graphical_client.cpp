/*
 * Builds the window, renderer, input and optional sound as one unit and hooks them into the
 * runtime as systems, a capture writer and an audio backend. The window comes first, because the
 * renderer needs its GL context, and the destructor unhooks everything before the objects go.
 * Drawable sizes pass through takeSize() to the renderer and the UI, at opening as well as on
 * later resizes. In each turn of the loop pumpEvents() feeds the input, the runtime's frame draws
 * through the registered renderer, and present() swaps.
 */
#include "render/graphical_client.h"

#include <cstdlib>
#include <string_view>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene_loader.h"
#include "platform/services/application.h"
#include "platform/services/screen_capture.h"
#include "platform/ui/ui_system.h"
#include "render/audio_device.h"
#include "render/audio_output.h"
#include "render/frame_renderer.h"
#include "render/input_translator.h"
#include "render/keyboard_driving.h"
#include "render/png_file.h"
#include "render/screenshot_writer.h"
#include "render/window.h"

namespace gw::render {

namespace {

// "the window's size", or "640 x 360 (0.5)" when the scene is drawn smaller.
std::string sceneScaleText(const FrameRenderer& renderer, Vec2 window) {
    int w = int(window.x), h = int(window.y), sw, sh;
    renderer.sceneSize(w, h, sw, sh);
    if (sw == w && sh == h) return "the window's size";
    return std::to_string(sw) + " x " + std::to_string(sh) + " (" + renderScaleName(renderer.renderScale()) + ")";
}

}  // namespace

// Both failing returns come before anything is registered with the runtime. The half-built client
// is then destroyed with some members still null, which is why the destructor tests each one.
std::unique_ptr<GraphicalClient> GraphicalClient::open(Runtime& rt, const ClientOptions& options, std::string& error) {
    auto client = std::unique_ptr<GraphicalClient>(new GraphicalClient());
    client->runtime_ = &rt;
    WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.allowOffscreen = options.allowOffscreen;
    wo.vsync = options.vsync;
    const char* frameWait = std::getenv("GROUNDWORK_FRAME_WAIT");
    // The variable can only turn the wait off, and only with exactly "off"; it cannot turn on what
    // the options have switched off.
    wo.waitForFrame = options.waitForFrame && !(frameWait && std::string_view(frameWait) == "off");
    client->window_ = Window::open(wo, error);
    if (!client->window_) return nullptr;

    SceneLoader* loader = rt.service<SceneLoader>();
    std::filesystem::path content = loader ? loader->contentRoot() : defaultContentRoot();
    client->renderer_ = FrameRenderer::create(content, error);
    if (!client->renderer_) return nullptr;
    std::string note;
    client->renderer_->setLighting(chooseLighting(options.lighting, client->window_->glRenderer(), note));
    if (!note.empty()) Log::warning("render: " + note);
    // Emptied so that a warning about the lighting is not logged a second time as one about the
    // render scale.
    note.clear();
    client->renderer_->setRenderScale(chooseRenderScale(options.renderScale, client->window_->glRenderer(), note));
    if (!note.empty()) Log::warning("render: " + note);

    // The input service and the UI exist before the first frame, so that the first events land.
    Input::get();
    UiSystem::get();
    // Gives the renderer and the UI a size before any frame runs, without depending on a Resized
    // event arriving first.
    client->takeSize(client->window_->drawableSize());
    rt.addSystem(client->renderer_.get());
    client->input_ = std::make_unique<InputTranslator>();
    client->driving_ = std::make_unique<KeyboardDriving>();
    rt.addSystem(client->driving_.get());

    // Captures the game asks for are written from what the renderer drew.
    ScreenCapture* capture = rt.service<ScreenCapture>();
    // A capture service already on the runtime is kept, and only its writer is replaced.
    if (!capture) capture = &rt.addService(std::make_unique<ScreenCapture>());
    capture->setWriter(std::make_unique<ScreenshotWriter>(*client->renderer_));

    if (options.audio) {
        std::string why;
        client->audio_ = AudioDevice::open(content / "sounds", why);
        if (client->audio_) {
            // The backend is built on the device's mixer and bank, so it must be taken out before
            // audio_ is destroyed.
            Audio::get().setBackend(std::make_unique<AudioOutput>(client->audio_->mixer(), client->audio_->bank()));
        } else {
            Log::warning("audio: " + why + "; the game runs silent");
        }
    }

    Window& w = *client->window_;
    Vec2 size = w.drawableSize();
    client->description_ =
        std::to_string(int(size.x)) + " x " + std::to_string(int(size.y)) + " on the \"" + w.videoDriver() +
        "\" display, " + w.glRenderer() + (w.hasVsync() ? ", vsync" : ", no vsync") +
        (wo.waitForFrame ? "" : ", frames not waited for") + ", " + lightingQualityName(client->renderer_->lighting()) +
        " lighting, the scene drawn at " + sceneScaleText(*client->renderer_, size) +
        (client->audio_ ? ", sound through \"" + client->audio_->driver() + "\"" : ", no sound");
    return client;
}

// Needs the runtime alive, since it undoes there what open() set up. The services are looked up
// again rather than remembered, so one that has gone by now is skipped.
GraphicalClient::~GraphicalClient() {
    if (!runtime_) return;
    // The backend goes before the device it plays through; without a device, whatever backend the
    // service has is left alone.
    if (Audio* a = runtime_->service<Audio>(); a && audio_) a->setBackend(nullptr);
    audio_.reset();
    if (ScreenCapture* c = runtime_->service<ScreenCapture>(); c && renderer_) c->setWriter(nullptr);
    // The runtime was given plain pointers to these systems, so they are removed while the objects
    // still exist.
    if (driving_) runtime_->removeSystem(driving_.get());
    if (renderer_) runtime_->removeSystem(renderer_.get());
    // The GL objects go while their context still lives.
    renderer_.reset();
}

void GraphicalClient::takeSize(Vec2 drawable) {
    // A size with no area, such as 0 x 0, is ignored here, and the renderer keeps its last usable
    // one.
    if (drawable.x <= 0 || drawable.y <= 0) return;
    renderer_->setScreenSize(int(drawable.x), int(drawable.y));
    UiSystem::get().setScreenSize(drawable);
}

// The translator's update() runs after the whole batch of events, so an arrow key pressed in it
// already moves the tilt for the coming frame. Resizes are caught here because the translator
// passes them to the UI alone.
bool GraphicalClient::pumpEvents(float dt) {
    for (const WindowEvent& e : window_->pollEvents()) {
        if (e.kind == WindowEvent::Kind::Resized) takeSize(e.size);
        input_->handle(e);
    }
    input_->update(dt);
    // Read again on every call, so a change the game makes to keepScreenOn takes effect at the
    // next pump.
    window_->setScreenSaverAllowed(!Application::get().keepScreenOn());
    return !input_->closed();
}

void GraphicalClient::present() { window_->swap(); }

void GraphicalClient::finishDrawing() { window_->finish(); }

bool GraphicalClient::inBackground() const { return Application::get().isPaused(); }

// Only draws: present() still has to follow for the picture to be shown.
void GraphicalClient::redraw() { renderer_->drawFrame(0, renderer_->width(), renderer_->height(), 1); }

ImageRgba GraphicalClient::capture(std::string& error) { return ScreenshotWriter(*renderer_).capture(1, error); }

bool GraphicalClient::writeScreenshot(const std::filesystem::path& file, std::string& error) {
    return ScreenshotWriter(*renderer_).writePng(file, 1, error);
}

bool GraphicalClient::onDisplay() const { return !window_->offscreen(); }

Vec2 GraphicalClient::size() const { return window_->drawableSize(); }

void GraphicalClient::resize(int width, int height) {
    // The size is read back from the window, because the drawable's pixels can differ from the
    // size asked for, as on a high-density display.
    window_->resize(width, height);
    takeSize(window_->drawableSize());
}

}  // namespace gw::render
