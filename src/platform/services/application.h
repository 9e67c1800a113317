#pragma once
// The application as the operating system sees it: sent to the background and brought back
// (every enabled script hears onApplicationPause), asked to quit, and told whether the screen may
// dim. The main loop reads quitRequested(); the graphical client reads keepScreenOn().
namespace gw {

class Runtime;

class Application {
public:
    // The current runtime's service, or a detached one (see service_access.h).
    static Application& get();

    // Background and foreground. Each change is passed to the current runtime once; asking for
    // the state the application is already in changes nothing.
    void pause();
    void resume();
    void setPaused(bool paused);
    bool isPaused() const;

    void quit();
    bool quitRequested() const { return quitRequested_; }

    // True: the screen must never dim or sleep while the game runs.
    void setKeepScreenOn(bool on) { keepScreenOn_ = on; }
    bool keepScreenOn() const { return keepScreenOn_; }

private:
    bool paused_ = false;
    bool quitRequested_ = false;
    bool keepScreenOn_ = false;
};

}  // namespace gw
