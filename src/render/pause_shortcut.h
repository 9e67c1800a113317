#pragma once
// Escape (a phone's back button) as the player's shortcut for the on-screen pause controls: it
// clicks the visible button that resumes the game when the pause dialogue is open (the one bound
// to pauseElements with 2), otherwise the visible button that opens it (bound to pauseGame). It
// acts only through buttons the player could press, so it can do nothing the game's own rules
// would not allow at that moment.
namespace gw::render {

class PauseShortcut {
public:
    static constexpr const char* pauseMethod = "pauseGame";
    static constexpr const char* dialogueMethod = "pauseElements";
    static constexpr int resumeAction = 2;

    // False when neither button is on screen (nothing happens then).
    static bool trigger();
};

}  // namespace gw::render
