// The menu's mode and level selection: the mode buttons and their progress texts, the level
// screens with their highlight and scrolled list, and the level's load behind the loading screen.
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/CustomAnalytics.h"
#include "common/FreeRoamMachines.h"
#include "common/PrefKeys.h"
#include "frontend/MainMenuScriptv2.h"
#include "frontend/loadingContainer.h"
#include "frontend/modeContainer.h"
#include "platform/localization/localization.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/scene_manager.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_scrollbar.h"
#include "platform/ui/ui_text.h"

namespace gw {

namespace {

// "34" for a whole number, the shortest exact digits otherwise; the words the game's texts have
// always shown for an infinite or undefined percentage (a mode with no levels).
std::string shortestText(float value) {
    // Checked before any comparison, since NaN compares false with everything. 0 of 0 levels
    // divides to NaN and 3 of 0 to infinity, so both can arrive from percentageCalculator.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // no "-0"
    char buffer[32];
    // Without a precision, to_chars writes the fewest digits that read back as the same float, so
    // 34.0f becomes "34" and not "34.000000". It adds no terminator, which is why the string is
    // built from the two pointers. 32 characters hold any float in this form, so the error code is
    // not looked at.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

// ---------------------------------------------------------------- the per-mode totals

void MainMenuScriptv2::initializePerModeMaxLevels() {
    Prefs::Batch totals;  // the level arithmetic reads them together
    // Each call overwrites the stored totals with the members' present values. The menu code in
    // this file calculates with the members themselves, not with these copies.
    Prefs::setInt(PrefKeys::houseConstructionTotalLevels, houseConstructionTotalLevels);
    Prefs::setInt(PrefKeys::roadConstructionTotalLevels, roadConstructionTotalLevels);
    Prefs::setInt(PrefKeys::bridgeConstructionTotalLevels, bridgeConstructionTotalLevels);
    Prefs::setInt(PrefKeys::excavatorConstructionTotalLevels, excavatorConstructionTotalLevels);
    Prefs::setInt(PrefKeys::policeStationConstructionTotalLevels, policeStationConstructionTotalLevels);
    Prefs::setInt(PrefKeys::slideParkingTotalLevels, slideParkingTotalLevels);
    Prefs::setInt(PrefKeys::puzzleParkingTotalLevels, puzzleParkingTotalLevels);
}

// ---------------------------------------------------------------- mode buttons

void MainMenuScriptv2::modeScreenOptions(int option) {
    buttonClick();
    // The mode has to be stored before the transition or selectLevel starts: initializeLevelsPanel
    // and selectLevel take no mode argument and read it back from this key.
    auto chooseMode = [](int mode) { Prefs::setInt(PrefKeys::gameMode, mode); };
    // The option is the button's number and not the mode's: option 1 stores mode 5 and option 2
    // stores mode 0. The stored values must match the cases in selectLevel and
    // initializeLevelsPanel.
    switch (option) {
        case 0:
            startPanelTransition(MainMenuState::MainMenuSelectionScreen);
            break;
        case 1:
            chooseMode(5);
            startPanelTransition(MainMenuState::levelSelectionBridgeScreen);
            break;
        case 2:
            chooseMode(0);
            startPanelTransition(MainMenuState::LevelSelectionHouseScreen);
            break;
        case 3:
            chooseMode(2);
            startPanelTransition(MainMenuState::LevelSelectionRoadScreen);
            break;
        case 4:
            chooseMode(4);
            startPanelTransition(MainMenuState::levelSelectionExcavatorScreen);
            break;
        case 5:
            chooseMode(6);
            startPanelTransition(MainMenuState::levelSelectionPoliceStationScreen);
            break;
        // Options 6 to 9 have no level list, so they go straight to selectLevel. For their modes
        // selectLevel takes the build index from the same member again; the argument only ends up
        // in selectedLevel.
        case 6:
            chooseMode(7);
            selectLevel(slideParkingModeNumber);
            break;
        case 7:
            chooseMode(8);
            selectLevel(slingModeNumber);
            break;
        case 8:
            chooseMode(1);
            selectLevel(freeRoamLevelNum);
            break;
        case 9:
            chooseMode(9);
            selectLevel(puzzleParkingModeNumber);
            break;
        // An unknown option leaves both the stored mode and the screen as they were.
        default:
            break;
    }
}

// Option 1 is the way back to the mode screen; other values do nothing beyond buttonClick.
void MainMenuScriptv2::levelScreenOption(int option) {
    buttonClick();
    if (option == 1) startPanelTransition(MainMenuState::ModeSelectionScreen);
}

// ---------------------------------------------------------------- progress texts

float MainMenuScriptv2::percentageCalculator(int totalLevels, int levelsCleared) {
    // Single precision, in this order: 4 of 12 is 33.333336, so 34.
    float share = float(levelsCleared) / float(totalLevels);
    // Rounding up means that any progress shows: 1 of 200 is 0.5 and becomes 1. A total of 0 is
    // not caught here; the result is then NaN or infinite, and shortestText turns it into a word.
    return std::ceil(share * 100.0f);
}

namespace {
// The word in the current language; the English word where no table has it (content without strings).
std::string progressWord(std::string_view key, const char* english) {
    // A lookup that returns the key itself counts as a missing text.
    std::string word = Localization::get().text(key);
    return word == key ? english : word;
}
}  // namespace

// For modes with numbered levels. The same cleared count feeds the percentage and the "done/total"
// line, so the two always agree. Free roam calls showProgress directly, because it counts machines
// and must handle a total of 0 itself.
void MainMenuScriptv2::displayModeProgress(GameObject* container, int totalLevels, int LevelsCleared) {
    showProgress(container, percentageCalculator(totalLevels, LevelsCleared), LevelsCleared, totalLevels,
                 "progress.levels", "LEVELS");
}

// Writes both lines of one mode button. With 4 of 12 levels and the English words they read
// "PROGRESS   34 %" and "LEVELS   4/12". The percentage is passed in ready-made, so the caller
// decides what a total of 0 shows.
void MainMenuScriptv2::showProgress(GameObject* container, float percentage, int done, int total,
                                    std::string_view countKey, const char* countWord) {
    // A null container and a container without the component both end in the error below, which
    // tells them apart. Only this button stays unwritten; the caller carries on with the others.
    modeContainer* texts = container ? container->getComponent<modeContainer>() : nullptr;
    if (!texts) {
        Log::error("MainMenuScriptv2 on \"" + gameObject().path() + "\": a mode button " +
                   (container ? "(\"" + container->path() + "\") has no modeContainer" : "is not set in the scene"));
        return;
    }
    // Either text may be absent on its own; it is skipped without a log and the other is still
    // written.
    if (texts->progressPercentage)
        texts->progressPercentage->setText(progressWord("progress.progress", "PROGRESS") + "   " +
                                           shortestText(percentage) + " %");
    if (texts->progressLevelCount)
        texts->progressLevelCount->setText(progressWord(countKey, countWord) + "   " + std::to_string(done) + "/" +
                                           std::to_string(total));
}

void MainMenuScriptv2::initializeModeProgression() {
    // The keys store the level reached, one more than the levels cleared: a stored 5 counts as 4.
    // A finished mode of 12 levels stores 13, which gives 12 of 12 and 100 %.
    auto cleared = [](std::string_view key) { return modeContainer::levelsCleared(Prefs::getInt(key)); };
    displayModeProgress(bridgeMode.get(), bridgeConstructionTotalLevels, cleared(PrefKeys::LevelsClearedBridge));
    // The key without a mode in its name belongs to the house mode.
    displayModeProgress(houseMode.get(), houseConstructionTotalLevels, cleared(PrefKeys::LevelsCleared));
    displayModeProgress(roadMode.get(), roadConstructionTotalLevels, cleared(PrefKeys::LevelsClearedRoad));
    displayModeProgress(policeStationMode.get(), policeStationConstructionTotalLevels,
                        cleared(PrefKeys::LevelsClearedPoliceStation));
    displayModeProgress(excavatorMode.get(), excavatorConstructionTotalLevels,
                        cleared(PrefKeys::LevelsClearedExcavator));

    // Free roam has no levels: its progress is the share of its machines tried.
    int machines = freeRoamMachinesTotal;
    // Zero and negative totals are both brought to 0, so the count line never shows a negative
    // total and the test below has one case to catch.
    if (machines < 1) {
        Log::error("MainMenuScriptv2 on \"" + gameObject().path() +
                   "\": freeRoamMachinesTotal is not set in the scene; free roam shows no machines tried");
        machines = 0;
    }
    int tried = freeRoamMachines::triedCount(Prefs::getInt(PrefKeys::FreeRoamMachinesTried), machines);
    // With no machines the division would give NaN, so the percentage is set to 0 here instead.
    showProgress(freeRoamMode.get(), machines > 0 ? percentageCalculator(machines, tried) : 0, tried, machines,
                 "progress.machines", "MACHINES");
}

// ---------------------------------------------------------------- level screens

void MainMenuScriptv2::initializeLevelsPanel() {
    // Gathers what one mode's level screen needs, so the code below is the same for every mode.
    // entries is a reference to this object's own vector, not a copy, so a LevelPanel must not
    // outlive the menu object.
    struct LevelPanel {
        std::string_view progressKey;
        const std::vector<Ref<GameObject>>& entries;
        int total;
        UiScrollbar* scrollbar;
    };
    auto panelOf = [this](int mode) -> std::optional<LevelPanel> {
        switch (mode) {
            case 0:
                return LevelPanel{PrefKeys::LevelsCleared, houseLevelsLocks, houseConstructionTotalLevels,
                                  houseLevelsSlider.get()};
            case 2:
                return LevelPanel{PrefKeys::LevelsClearedRoad, roadLevelsLocks, roadConstructionTotalLevels,
                                  roadLevelsSlider.get()};
            case 4:
                return LevelPanel{PrefKeys::LevelsClearedExcavator, excavatorLevelsLocks,
                                  excavatorConstructionTotalLevels, excavatorLevelsSlider.get()};
            case 5:
                return LevelPanel{PrefKeys::LevelsClearedBridge, bridgeLevelsLocks, bridgeConstructionTotalLevels,
                                  bridgeLevelsSlider.get()};
            case 6:
                return LevelPanel{PrefKeys::LevelsClearedPoliceStation, policeStationLevelsLocks,
                                  policeStationConstructionTotalLevels, policeLevelsSlider.get()};
            default:
                return std::nullopt;  // the mini games and free roam have no level screen
        }
    };
    // The panel follows the stored mode, not the visible screen, so modeScreenOptions must have
    // written gameMode before this runs.
    std::optional<LevelPanel> panel = panelOf(Prefs::getInt(PrefKeys::gameMode));
    if (!panel) return;
    // A finished mode stores total + 1; its highlight stays on the last level.
    int reached = std::min(Prefs::getInt(panel->progressKey), panel->total);
    // A value with no level button leaves the highlight where it is; the list still scrolls.
    if (reached >= 1 && size_t(reached) <= panel->entries.size()) {
        // Levels count from 1 and the entries from 0: with 12 levels and a stored 13, reached is
        // 12 and the entry is number 11. The entry is a child of the level's button, and the
        // highlight belongs on the button, hence the step up to the parent.
        GameObject* entry = panel->entries[size_t(reached - 1)].get();
        Transform* button = entry ? entry->transform().parent() : nullptr;
        if (button)
            levelPanelHighlighter(button);
        else
            Log::error("MainMenuScriptv2 on \"" + gameObject().path() + "\": the entry of level " +
                       std::to_string(reached) + " is not set in the scene or has no button above it");
    }
    playLevelsSliderAnimation(reached, panel->total, panel->scrollbar);
}

// There is one highlight object for all level screens; it is moved from button to button, not
// copied. A null button returns without a log, because the caller shown here has already reported
// it.
void MainMenuScriptv2::levelPanelHighlighter(Transform* levelButton) {
    Transform* highlight = levelHighlighter.get();
    if (!highlight || !levelButton) {
        if (!highlight)
            Log::error("MainMenuScriptv2 on \"" + gameObject().path() + "\": levelHighlighter is not set in the scene");
        return;
    }
    // The parent must change first: the local position is measured from the parent, so zeroing it
    // earlier would centre the highlight on the old button.
    highlight->setParent(levelButton);
    highlight->setLocalPosition(Vec3{0, 0, 0});
}

// Scrolls the level list to the level reached. Value 1 is the end of the list with the last levels
// and 0 the end with the first, so the list starts at the last levels and runs back to the
// player's place.
void MainMenuScriptv2::playLevelsSliderAnimation(int levelsCleared, int totalLevels, UiScrollbar* slider) {
    if (!slider) {
        Log::error("MainMenuScriptv2 on \"" + gameObject().path() + "\": the level list's scrollbar is not set");
        return;
    }
    Tween::scrollbarValue(slider, 1, 0);  // at once
    // Up to level 4 these defaults stand: the list runs its whole length to 0 in one second.
    float target = 0, duration = 1;
    if (levelsCleared > 4) {
        // The two halves cancel out, leaving levelsCleared / totalLevels. Level 6 of 12 gives 3 *
        // (1 / 6) = 0.5. initializeLevelsPanel caps the count at the total, so the total it passes
        // is at least 5 in this branch and the division never meets 0.
        target = float(levelsCleared) * 0.5f * (1.0f / (float(totalLevels) * 0.5f));
        // The way from 1 to the target is 1 - target long, so it takes that many seconds and the
        // average speed is the same for every level. On the last level the distance and the time
        // are both about 0 and the list stays put.
        duration = 1 - target;
    }
    // The delay leaves the list resting at 1 for a moment before it moves. InBack first pulls
    // slightly the other way and then speeds up towards the target.
    Tween::scrollbarValue(slider, target, duration, {.delay = 0.8f, .ease = Ease::InBack});
}

// ---------------------------------------------------------------- choosing and loading a level

void MainMenuScriptv2::selectLevel(int clickedLevel) {
    // Saved before ChangeState, while currentState still names the screen the player chose on. If
    // the menu is already loading, the saved screen is kept; otherwise a failed load would return
    // the player to the loading screen itself.
    if (currentState != MainMenuState::LoadingScreen) screenBeforeLoading_ = currentState;
    ChangeState(MainMenuState::LoadingScreen);
    selectedLevel = clickedLevel;
    // The scenes' build indices follow one another by mode: house from 1, then road, excavator,
    // bridge and police station. Each mode's offset is the sum of the totals before it. With H =
    // 12, road level 3 is build index 15. Changing a total or the scene order without the other
    // sends every later mode to the wrong scenes.
    const int H = houseConstructionTotalLevels, R = roadConstructionTotalLevels, E = excavatorConstructionTotalLevels,
              B = bridgeConstructionTotalLevels;
    int mode = Prefs::getInt(PrefKeys::gameMode);
    bool known = true;
    int buildIndex = 0;
    switch (mode) {
        case 0:
            buildIndex = selectedLevel;
            break;
        case 2:
            buildIndex = selectedLevel + H;
            break;
        case 4:
            buildIndex = selectedLevel + H + R;
            break;
        case 5:
            buildIndex = selectedLevel + H + R + E;
            break;
        case 6:
            buildIndex = selectedLevel + H + R + E + B;
            break;
        // The modes from here on have a single scene each, so selectedLevel plays no part in the
        // index.
        case 1:
            buildIndex = freeRoamLevelNum;
            break;
        case 7:
            buildIndex = slideParkingModeNumber;
            break;
        case 8:
            buildIndex = slingModeNumber;
            break;
        case 9:
            buildIndex = puzzleParkingModeNumber;
            break;
        default:
            known = false;
            break;
    }
    // An unknown mode leaves "LoadLevel" alone: the scene chosen last loads again.
    if (known)
        Prefs::setInt(PrefKeys::LoadLevel, buildIndex);
    else
        Log::warning("MainMenuScriptv2: \"gameMode\" " + std::to_string(mode) +
                     " is no mode; loading the scene last chosen (\"LoadLevel\" " +
                     std::to_string(Prefs::getInt(PrefKeys::LoadLevel)) + ")");
    // loadLevel has no parameter and reads the index back from "LoadLevel", so the write above
    // must come first.
    loadLevel();
}

// Starts the stored scene's load in the background and holds it while the loading texts run. It
// can also be called without selectLevel, in which case it loads whatever index was stored last.
void MainMenuScriptv2::loadLevel() {
    // Does for a direct call what selectLevel does for its own. After selectLevel the state is the
    // loading screen, and the screen saved there must survive.
    if (currentState != MainMenuState::LoadingScreen) screenBeforeLoading_ = currentState;
    int buildIndex = Prefs::getInt(PrefKeys::LoadLevel);
    asyncLoad = scenes().loadSceneAsync(buildIndex);
    if (!asyncLoad) {
        // The scene manager has said why; a loading screen with nothing behind it would hold the
        // player for ever, so the menu goes back to the screen the level was chosen on.
        Log::error("MainMenuScriptv2 on \"" + gameObject().path() + "\": build index " + std::to_string(buildIndex) +
                   " (\"LoadLevel\") could not be loaded; back to the screen it was chosen on");
        setScreen(loadingScrenCanvas, "loadingScrenCanvas", false);
        ChangeState(screenBeforeLoading_);
        return;
    }
    // Must come before the routine starts: without it a quick load could replace the menu before
    // its texts have been shown. levelTransitionLoading lifts the hold.
    asyncLoad->setAllowSceneActivation(false);
    loadingContainer* holder = loadingHolder();
    // Each text stands for one second, so their number is also the length of the wait: 4 texts
    // take 4 seconds. The bar and the excavator get the same number. Without a holder the count is
    // 0, and the routine releases the scene with no wait.
    int texts = holder ? int(holder->levelTransitionLoadingText.size()) : 0;
    changeImageFillAmount(float(texts));
    changeExcavatorPosition(float(texts));
    startRoutine("levelTransitionLoading", levelTransitionLoading(levelTransitionTextCounter, texts));
}

// Shows the loading texts one after another, then lets the loaded scene in. Both arguments are
// copied into the coroutine, so they stay fixed while it is suspended.
Routine MainMenuScriptv2::levelTransitionLoading(int levelTransitionTextCounter, int maxIterations) {
    // A start index above 0 skips texts and shortens the wait: from 1 with 4 texts it lasts 3
    // seconds.
    for (int i = levelTransitionTextCounter; i < maxIterations; ++i) {
        // Fetched again on every pass, because a pointer kept across the one-second wait could
        // have gone stale. If the holder or its text is missing, the second is still waited out,
        // so the timing does not change.
        loadingContainer* holder = loadingHolder();
        if (holder && holder->loadingText && i >= 0 && size_t(i) < holder->levelTransitionLoadingText.size())
            holder->loadingText->setText(holder->levelTransitionLoadingText[size_t(i)]);
        co_await seconds(1.0f);
    }
    if (!asyncLoad) co_return;  // a load that never began has taken the menu back already
    // If the load is not ready yet, the scene appears when it is. The analytics event follows only
    // here, so a load that failed to begin is not counted.
    asyncLoad->setAllowSceneActivation(true);
    CustomAnalytics::MainMenuCompleted();
}

}  // namespace gw
