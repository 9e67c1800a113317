/*
 * Opens the SDL window with its GL context, turns SDL's queue into WindowEvents and paces the
 * frames. open() goes through hints, video subsystem, GL attributes, window and context in that
 * order, since each step relies on those before it. When a step fails it returns null with the
 * reason in `error`, and the half-built Window releases what it had through Impl's destructor.
 * Impl carries the state shared between calls: the SDL handles, the table of fingers that
 * pollEvents() keeps, and the fence that one swap() leaves for the next.
 */
#include "render/window.h"

#include <GL/glcorearb.h>
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace gw::render {

namespace {

// Once a window is open, the libraries SDL and the GL driver loaded for it stay loaded until the
// process ends. The driver keeps tables in its own memory that live as long as it does; unloaded
// when the window closes, it would leave them behind with nothing pointing at them (which the leak
// checker of sanitizer builds rightly reports), and a window opened again would load it afresh.
void keepLoadedLibraries() {
    // The names are gathered first and opened after the walk, so that no dlopen runs inside the
    // callback while the loader's list is being walked.
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            // Zero lets the walk go on; anything else would end it at this library.
            return 0;
        },
        &names);
    // RTLD_NOLOAD loads nothing new, it only finds what is already there; RTLD_NODELETE then marks
    // it to stay. The handles are not kept, as nothing closes them.
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

bool isOffscreenDriver(const std::string& name) { return name == "offscreen" || name == "dummy"; }

// Letters and digits are mapped by their distance from the first one, so Key must list A to Z and
// Alpha0 to Alpha9 without gaps and in order: SDLK_c is 2 past SDLK_a and gives Key::A + 2. Keys
// without a counterpart give nothing, and pollEvents() drops them.
std::optional<Key> keyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + int(k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Alpha0) + int(k - SDLK_0));
    switch (k) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_AC_BACK:
            return Key::Escape;  // a phone's back button
        default:
            return std::nullopt;
    }
}

}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_Sensor* accelerometer = nullptr;
    GLsync lastFrame = nullptr;           // set after the last swap; done once the GPU has drawn that frame
    std::map<SDL_FingerID, int> fingers;  // SDL's finger ids to ours (1, 2, ...)
    bool screenSaverAllowed = false;      // SDL holds the screen saver off until told otherwise
    // The order matters: deleting the fence needs the context, the context goes before its window,
    // and the subsystems close once nothing uses them.
    ~Impl() {
        if (accelerometer) SDL_SensorClose(accelerometer);
        if (lastFrame) glDeleteSync(lastFrame);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_SENSOR);
    }
    // Gives the game's number for a finger. With `add` a new finger gets the lowest free number
    // from 1, as 0 is the mouse; without it an unknown finger gives -1.
    int fingerId(SDL_FingerID id, bool add) {
        auto it = fingers.find(id);
        if (it != fingers.end()) return it->second;
        if (!add) return -1;
        int next = 1;
        // The map is sorted by SDL's ids, not by ours, so a pass may have gone by the number it
        // steps up to. With 2 and 1 in map order, the first pass moves `next` from 1 to 2, the
        // second to 3, and the third finds 3 free.
        for (bool taken = true; taken;) {
            taken = false;
            for (auto& [k, v] : fingers)
                if (v == next) taken = true, ++next;
        }
        fingers[id] = next;
        return next;
    }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Window::~Window() = default;

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
    // The game's own signal handling stays in place; SDL's would turn Ctrl+C into a window close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Mouse and fingers are told apart here; SDL must not copy one into the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // By default SDL asks an X11 compositor to step aside for its window; "0" leaves compositing
    // on.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");

    const char* requested = std::getenv("SDL_VIDEODRIVER");
    // A driver named in the environment is a decision: it is not replaced by the offscreen one
    // when it fails, and an offscreen one named there is accepted even without allowOffscreen. An
    // empty variable counts as unset.
    bool chosen = requested && *requested;
    auto window = std::unique_ptr<Window>(new Window());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // Copied before the second attempt, whose own failure would overwrite SDL's error text.
        std::string why = SDL_GetError();
        if (!options.allowOffscreen || chosen) {
            error = "no display could be opened (" + why + ")";
            return nullptr;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = "no display could be opened (" + why + "), and no offscreen one either (" + SDL_GetError() + ")";
            return nullptr;
        }
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    window->driver_ = driver ? driver : "";
    window->offscreen_ = isOffscreenDriver(window->driver_);
    // Initialisation can also succeed on a driver that shows nothing; unless the options or the
    // environment asked for that, it counts as having no display.
    if (window->offscreen_ && !options.allowOffscreen && !chosen) {
        error = "there is no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY leads to one)";
        return nullptr;
    }

    // These must be set before the window is created, because SDL chooses the window's pixel
    // format by them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Impl& im = *window->impl_;
    im.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                 options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!im.window) {
        error = "the window could not be opened on the \"" + window->driver_ + "\" display (" + SDL_GetError() + ")";
        return nullptr;
    }
    im.context = SDL_GL_CreateContext(im.window);
    if (!im.context) {
        error = "OpenGL 3.3 is not available on the \"" + window->driver_ + "\" display (" + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_MakeCurrent(im.window, im.context);
    // Called only now because creating the context is what brings in the GL driver's libraries.
    keepLoadedLibraries();
    bool swapOk = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    // Switched off explicitly, since the driver's default interval may be on.
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    // An offscreen display has no refresh to wait for, so it never counts as vsync even if the
    // interval was accepted.
    window->vsync_ = swapOk && !window->offscreen_;
    window->waitForFrame_ = options.waitForFrame;
    // glGetString may return null, which must not reach std::string; "?" takes its place.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    window->renderer_ = std::string(renderer ? renderer : "?") + ", OpenGL " + (version ? version : "?");

    // A device with an accelerometer tilts for real; elsewhere the arrow keys stand in.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0)
        for (int i = 0; i < SDL_NumSensors(); ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                // A sensor that does not open is passed over for the next one. Having none is no
                // error: the pointer stays null and hasAccelerometer() says so.
                im.accelerometer = SDL_SensorOpen(i);
                if (im.accelerometer) break;
            }
    return window;
}

bool Window::hasAccelerometer() const { return impl_->accelerometer != nullptr; }

// In pixels, which on a high-density display can be more than the window units resize() takes.
Vec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return Vec2{float(w), float(h)};
}

void Window::resize(int width, int height) { SDL_SetWindowSize(impl_->window, width, height); }

void Window::swap() {
    SDL_GL_SwapWindow(impl_->window);
    if (!waitForFrame_) return;
    // The frame just swapped may still be drawing; the one before it must be done before the game
    // goes on, so that at most one frame waits in the driver.
    GLsync previous = impl_->lastFrame;
    // The fence sits behind the commands issued so far and signals once the GPU has finished them.
    // The first swap has no earlier fence and returns at once; the third waits for the second's.
    impl_->lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!previous) return;
    constexpr GLuint64 oneSecond = 1000000000;
    // Ten waits of a second each at the longest, so a stuck driver cannot hold the game for ever.
    for (int tries = 0; tries < 10; ++tries) {
        GLenum r = glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, oneSecond);
        if (r != GL_TIMEOUT_EXPIRED) break;  // done, or the wait failed: nothing more to wait for
    }
    // lastFrame already holds the newer fence, so each one is deleted once: here, or in Impl's
    // destructor for the last.
    glDeleteSync(previous);
}

void Window::finish() { glFinish(); }

void Window::setScreenSaverAllowed(bool allowed) {
    if (allowed == impl_->screenSaverAllowed) return;
    impl_->screenSaverAllowed = allowed;
    allowed ? SDL_EnableScreenSaver() : SDL_DisableScreenSaver();
}

std::vector<WindowEvent> Window::pollEvents() {
    std::vector<WindowEvent> out;
    Vec2 drawable = drawableSize();
    int ww = 1, wh = 1;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    // SDL counts the mouse in window units from the top-left. In a 640x360 window with a 1280x720
    // drawable both factors are 2, so the mouse at (100, 50) becomes (200, 720 - 100) = (200,
    // 620). A window size of zero falls back to a factor of 1.
    float sx = ww > 0 ? drawable.x / float(ww) : 1, sy = wh > 0 ? drawable.y / float(wh) : 1;
    auto mouseAt = [&](int x, int y) { return Vec2{float(x) * sx, drawable.y - float(y) * sy}; };
    // Fingers come as shares of the window from the top-left: (0.25, 0.25) on 1280x720 gives (320,
    // 540).
    auto fingerAt = [&](float x, float y) { return Vec2{x * drawable.x, (1 - y) * drawable.y}; };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        WindowEvent w;
        switch (e.type) {
            case SDL_QUIT:
                w.kind = WindowEvent::Kind::Quit;
                out.push_back(w);
                break;
            case SDL_APP_WILLENTERBACKGROUND:  // a phone's home button or an incoming call
                w.kind = WindowEvent::Kind::FocusLost;
                out.push_back(w);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                w.kind = WindowEvent::Kind::FocusGained;
                out.push_back(w);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    w.kind = WindowEvent::Kind::FocusLost;
                    out.push_back(w);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    w.kind = WindowEvent::Kind::FocusGained;
                    out.push_back(w);
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    w.kind = WindowEvent::Kind::Resized;
                    // Measured again so that later events of the same batch are flipped against
                    // the new height.
                    drawable = drawableSize();
                    w.size = drawable;
                    out.push_back(w);
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    w.kind = WindowEvent::Kind::Quit;
                    out.push_back(w);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                w.kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::PointerDown : WindowEvent::Kind::PointerUp;
                w.pointer = 0;
                w.position = mouseAt(e.button.x, e.button.y);
                out.push_back(w);
                break;
            case SDL_MOUSEMOTION:
                // Movement counts only while the left button is held; hovering is not reported.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
                w.kind = WindowEvent::Kind::PointerMove;
                w.pointer = 0;
                w.position = mouseAt(e.motion.x, e.motion.y);
                out.push_back(w);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Only a touch going down may add a finger; a move or lift of one not in the table
                // is dropped below.
                int id = impl_->fingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id < 0) break;
                w.kind = e.type == SDL_FINGERDOWN ? WindowEvent::Kind::PointerDown
                         : e.type == SDL_FINGERUP ? WindowEvent::Kind::PointerUp
                                                  : WindowEvent::Kind::PointerMove;
                w.pointer = id;
                w.position = fingerAt(e.tfinger.x, e.tfinger.y);
                // The number becomes free again: with fingers 1 and 2 down, lifting 1 lets the
                // next touch be 1 while the other stays 2.
                if (e.type == SDL_FINGERUP) impl_->fingers.erase(e.tfinger.fingerId);
                out.push_back(w);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                std::optional<Key> k = keyOf(e.key.keysym.sym);
                if (!k) break;
                w.kind = e.type == SDL_KEYDOWN ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
                w.key = *k;
                out.push_back(w);
                break;
            }
            case SDL_SENSORUPDATE:
                if (impl_->accelerometer && e.sensor.which == SDL_SensorGetInstanceID(impl_->accelerometer)) {
                    // SDL reports what the device feels (face up: +z); the game reads gravity's pull.
                    w.kind = WindowEvent::Kind::Tilt;
                    // SDL gives m/s², so dividing by standard gravity yields g: lying face up,
                    // about (0, 0, 9.81) becomes (0, 0, -1).
                    w.tilt = Vec3{-e.sensor.data[0], -e.sensor.data[1], -e.sensor.data[2]} / SDL_STANDARD_GRAVITY;
                    out.push_back(w);
                }
                break;
            default:
                break;
        }
    }
    return out;
}

}  // namespace gw::render
