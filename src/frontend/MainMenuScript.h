#pragma once
// The older main menu: a play screen with social, share and more-apps links, a settings screen
// (sound and music), a 15-level house list on three pages, and a loading screen whose bar creeps
// towards full while the chosen scene loads. It also leads to the tutorial (whose load is let
// through after ten seconds at the latest) and to free roam.
//
// It shares the preference store with the current menu and must never spoil what that menu
// shows: it writes no progress key. A fresh install gets the current menu's first-launch values,
// so that the marker it writes ("FirstTime") never stands without them, and its list counts all of
// its levels as reached by itself rather than through the house progress key.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace gw {

class AsyncLoad;
class UiImage;

class MainMenuScript : public Script {
public:
    enum class MainMenuState : int { PlayScreen = 0, SettingsScreen = 1, LevelSelectionScreen = 2, LoadingScreen = 3 };

    // The list's levels, all of them reached.
    static constexpr int levelsInList = 15;
    static constexpr float tutorialActivationSeconds = 10;

    std::vector<Ref<Transform>> starsCanvas;       // per level, a holder of star images
    std::vector<Ref<Transform>> starsCanvasArray;  // work list: the children of one holder
    AudioClip click;
    int soundStatus = 0;  // the sound indicator to show: 1 = sound off
    int musicStatus = 0;
    std::string instagramLink, twitterLink, facebooklink, sharelink, moreappslink;
    MainMenuState currentState = MainMenuState::PlayScreen;
    MainMenuState prevState = MainMenuState::PlayScreen;  // the screen settings was opened from
    Ref<GameObject> playScreenCanvas, settingsScreenCanvas, levelScreenCanvas, loadingScrenCanvas;
    std::vector<Ref<GameObject>> soundOnOff, musicOnOff;  // index 0 and index 1 indicators
    std::vector<Ref<GameObject>> levelObjects;            // one per level, hidden once reached
    std::vector<Ref<GameObject>> levelSelectionCross;     // one per level
    std::vector<Ref<GameObject>> modePanels;              // the level screen's pages
    int selectedLevel = 0;
    int modePanelCounter = 0, modePanelCounterPreValue = 0;
    Ref<GameObject> loadingInfoPanel;  // one hint picture per scene, by build index - 1
    Ref<UiImage> loadingImage;
    Ref<GameObject> loadingPlayButton;
    bool activateOnce = true;  // not read
    int freeRoamLevelNum = 0, tutorialLevelNum = 0;
    std::shared_ptr<AsyncLoad> loadingProgress;
    float counter = 0;  // the load percentage shown

    void start() override;

    // --- buttons ---
    void playScreenOptions(int option);
    void levelScreenOption(int option);
    void selectLevel(int clickedLevel);
    void setting_back();
    void setting_next();
    void switchSoundStatus();
    void switchMusicStatus();
    void starsCalculate();
    void loadingLevelActivation();
    void forceSceneActivation();
    void buttonClick();

    void updateLevels();

    static void describe(Describe<MainMenuScript>& d);

private:
    Routine showProgress();
    void openLink(const std::string& link) const;
    void showSettings();
    void showScreen(const Ref<GameObject>& screen, const char* fieldName, bool on) const;
    void showIndicator(const std::vector<Ref<GameObject>>& indicators, const char* fieldName, int index, bool on) const;
    // Hides `from`, shows the loading screen and starts loading the scene; false (and back on the
    // screen it came from) when there is no such scene.
    bool beginLoading(const Ref<GameObject>& from, const char* fromName, int buildIndex, bool holdActivation);
    void changePage(int newPage);
};

}  // namespace gw
