// The end of a level: clear and failure, score and progress, the analytics reports, and the way
// out (main menu, restart, next level) behind the loading screen.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "analytics/CustomAnalytics.h"
#include "common/support.h"
#include "common/PrefKeys.h"
#include "frontend/loadingContainer.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/scene_manager.h"
#include "platform/services/url_opener.h"
#include "platform/time.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

namespace gw {

namespace {

constexpr int mainMenuBuildIndex = 82;
constexpr int craneLessonBuildIndex = 21;  // the level-failed dialogue's third button

// The construction modes in build order; a mode's levels follow the levels of every mode before
// it, so its offset is the sum of the totals before it.
constexpr std::string_view modeTotalKeys[] = {
    PrefKeys::houseConstructionTotalLevels,         PrefKeys::roadConstructionTotalLevels,
    PrefKeys::excavatorConstructionTotalLevels,     PrefKeys::bridgeConstructionTotalLevels,
    PrefKeys::policeStationConstructionTotalLevels,
};

struct ModeRow {
    int gameMode;
    std::string_view clearedKey;
    int buildOrder;  // index into modeTotalKeys
    const char* analyticsCode;
};
constexpr ModeRow modeRows[] = {
    {0, PrefKeys::LevelsCleared, 0, "HC"},
    {2, PrefKeys::LevelsClearedRoad, 1, "RC"},
    {4, PrefKeys::LevelsClearedExcavator, 2, "EC"},
    {5, PrefKeys::LevelsClearedBridge, 3, "BC"},
    {6, PrefKeys::LevelsClearedPoliceStation, 4, "PC"},
};

// Free roam and the mini games have no row: nothing is recorded or reported for them.
const ModeRow* currentModeRow() {
    int mode = Prefs::getInt(PrefKeys::gameMode);
    for (const ModeRow& row : modeRows)
        if (row.gameMode == mode) return &row;
    return nullptr;
}

// Sums in 64 bits: totals are stored values and may hold anything.
int64_t levelNumberOf(const ModeRow& row, int buildIndex) {
    int64_t offset = 0;
    for (int i = 0; i < row.buildOrder; ++i) offset += Prefs::getInt(modeTotalKeys[i]);
    return int64_t(buildIndex) - offset;
}

// "next" on the last level of a construction mode goes on to the first level of the following
// one; that level must record and report under its own mode, not the one the menu chose. A mode
// without levels holds no build index, so the level that follows belongs to the next mode that
// has some.
void followIntoNextMode(int buildIndex) {
    const ModeRow* row = currentModeRow();
    if (!row) return;
    int64_t total = Prefs::getInt(modeTotalKeys[row->buildOrder]);
    if (total <= 0 || levelNumberOf(*row, buildIndex) != total) return;
    for (const ModeRow* next = row + 1; next != std::end(modeRows); ++next)
        if (Prefs::getInt(modeTotalKeys[next->buildOrder]) > 0) {
            Prefs::setInt(PrefKeys::gameMode, next->gameMode);
            return;
        }
}

int32_t clampToInt32(double v) {
    if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

}  // namespace

void GameControllerScript::LevelClear() {
    if (currentState != GameState::isGamePlay) return;
    currentState = GameState::isLevelClear;
    setActive(fadeInOutImage, "fadeInOutImage", true);
    setActive(levelClearDialogue, "levelClearDialogue", true);
    if (AudioSource* music = bgMusic.get()) {
        music->setClip(winningSound);
        music->loop = false;
    }
    soundStatus();
    setAllControls(false);

    // The score, its cash copy and the mode's progress reach the store together or not at all.
    Prefs::Batch results;
    // The score grows with the level's build index; the bonus is floored.
    double score = double(Prefs::getInt(PrefKeys::Score)) + 30.0 * scenes().activeBuildIndex() +
                   std::floor(double(gameScore)) + 30.0;
    Prefs::setInt(PrefKeys::Score, clampToInt32(score));
    Prefs::setInt(PrefKeys::Cash, Prefs::getInt(PrefKeys::Score));

    switchOffMachinePanels();
    updateLevelClearDatabase();
    results.commit();
    Time::setTimeScale(0);
    updateAnalytics(GameState::isLevelClear);
}

void GameControllerScript::updateLevelClearDatabase() {
    const ModeRow* row = currentModeRow();
    if (!row) return;
    int64_t level = levelNumberOf(*row, scenes().activeBuildIndex());
    int64_t total = Prefs::getInt(modeTotalKeys[row->buildOrder]);
    int64_t stored = Prefs::getInt(row->clearedKey);
    // Raised by one, never for a replay of an earlier level. Clearing the mode's last level raises
    // it past the total, to total + 1: the mode is finished and the menu shows all its levels
    // cleared (counting levels reached, the last clear would otherwise never show).
    if (stored < level + 1 && level <= total) Prefs::setInt(row->clearedKey, int32_t(stored + 1));
}

bool GameControllerScript::isCareersLastLevel() const {
    const ModeRow* row = currentModeRow();
    if (!row) return false;
    for (const ModeRow* later = row + 1; later != std::end(modeRows); ++later)
        if (Prefs::getInt(modeTotalKeys[later->buildOrder]) > 0) return false;
    int64_t total = Prefs::getInt(modeTotalKeys[row->buildOrder]);
    return total > 0 && levelNumberOf(*row, scenes().activeBuildIndex()) == total;
}

void GameControllerScript::updateAnalytics(GameState gameState) {
    if (gameState != GameState::isObjective && gameState != GameState::isLevelClear) return;
    const ModeRow* row = currentModeRow();
    if (!row) return;
    std::string level = "Level_" + std::to_string(levelNumberOf(*row, scenes().activeBuildIndex()));
    if (gameState == GameState::isObjective)
        CustomAnalytics::LevelIsStarted(row->analyticsCode, level + "_Started");
    else
        CustomAnalytics::LevelIsCompleted(row->analyticsCode, level + "_Completed");
}

void GameControllerScript::gameOver() {
    if (currentState != GameState::isGamePlay) return;
    currentState = GameState::isGameOver;
    setActive(fadeInOutImage, "fadeInOutImage", true);
    setActive(gameOverDialogue, "gameOverDialogue", true);
    if (AudioSource* music = bgMusic.get()) music->setClip(AudioClip{});
    setAllControls(false);
    switchOffMachinePanels();
    Time::setTimeScale(0);
}

// The container of the machine panels goes off, and with it the panels the level keeps there. A
// machine may carry its panel on itself instead (the excavator's, the dump truck's, the
// wheelbarrow's and the mixer's sit on their prefabs), out of that container's reach: every panel
// of the list goes off as well, so that no machine button is left over a dialogue.
void GameControllerScript::switchOffMachinePanels() const {
    if (GameObject* panel = slot(controllerPanels, 0, "controllerPanels"))
        if (Transform* container = panel->transform().parent()) container->gameObject().setActive(false);
    for (const Ref<GameObject>& panel : controllerPanels)
        if (panel) panel->setActive(false);
}

void GameControllerScript::levelClearMenu(int action) {
    switch (action) {
        case 0:
        case 1:
        case 2:
            Time::setTimeScale(1);
            if (currentState != GameState::isLevelClear) return;
            currentState = GameState::isLoading;
            setActive(loadingScreen, "loadingScreen", true);
            raiseLeaveScene();
            if (action == 0)
                mainMenuLevelNav();
            else if (action == 1)
                restartLevelNav();
            else
                nextLevelNav();
            if (!asyncLoad) stayAfterFailedLoad(GameState::isLevelClear);
            return;
        case 4:
            openLink(socialPageLink, "socialPageLink");
            return;
        case 5:
            openLink(storePageLink, "storePageLink");
            return;
        case 6:
            openLink(shareLink, "shareLink");
            return;
        default:
            return;
    }
}

void GameControllerScript::gameOverMenu(int action) {
    if (action < 0 || action > 2) return;
    Time::setTimeScale(1);
    if (currentState != GameState::isGameOver) return;
    if (action == 2) {
        // Straight to the crane lesson: no loading texts, and the state stays.
        setActive(loadingScreen, "loadingScreen", true);
        raiseLeaveScene();
        requestedBuildIndex_ = craneLessonBuildIndex;
        asyncLoad = scenes().loadSceneAsync(craneLessonBuildIndex);
        if (!asyncLoad) stayAfterFailedLoad(GameState::isGameOver);
        return;
    }
    currentState = GameState::isLoading;
    setActive(loadingScreen, "loadingScreen", true);
    raiseLeaveScene();
    if (action == 0)
        mainMenuLevelNav();
    else
        restartLevelNav();
    if (!asyncLoad) stayAfterFailedLoad(GameState::isGameOver);
}

// A load that cannot happen (no scene at that build index, or a broken one: the scene manager
// has logged why) must not leave the player behind a loading screen for ever. The screen goes
// down again, the dialogue that asked is still up and usable, and the level stays still as it
// was while that dialogue shows.
void GameControllerScript::stayAfterFailedLoad(GameState dialogue) {
    Log::error(support::where(*this) + "build index " +
               std::to_string(requestedBuildIndex_) + " could not be loaded; the dialogue stays");
    setActive(loadingScreen, "loadingScreen", false);
    currentState = dialogue;
    if (dialogue == GameState::isPause) IsAlreadyPaused = true;
    Time::setTimeScale(0);
}

void GameControllerScript::rateUsPanelFunc() {
    Prefs::setInt(PrefKeys::gameRated, 1);
    openLink(ratingPageLink, "ratingPageLink");
}

void GameControllerScript::openLink(const std::string& link, const char* what) const {
    if (link.empty()) {
        Log::error(support::where(*this) + what + " is not set in the scene");
        return;
    }
    UrlOpener::get().openUrl(link);
}

void GameControllerScript::loadLevel(int levelToLoad) {
    requestedBuildIndex_ = levelToLoad;
    asyncLoad = scenes().loadSceneAsync(levelToLoad);
    // Held until the loading texts have run.
    if (asyncLoad) asyncLoad->setAllowSceneActivation(false);
}

// Each of the three starts its texts and indications only for a load that is under way.
void GameControllerScript::mainMenuLevelNav() {
    loadLevel(mainMenuBuildIndex);
    if (!asyncLoad) return;
    startRoutine("mainMenuLevelLoadingText", mainMenuLevelLoadingText());
}

void GameControllerScript::restartLevelNav() {
    loadLevel(scenes().activeBuildIndex());
    if (!asyncLoad) return;
    changeImageFillAmount(3);
    changeExcavatorPosition(3);
    startRoutine("restartLevelLoadingText", restartLevelLoadingText());
}

void GameControllerScript::nextLevelNav() {
    // The next scene in the build, across the end of a mode too.
    loadLevel(scenes().activeBuildIndex() + 1);
    if (!asyncLoad) return;  // and the mode stays as it was
    followIntoNextMode(scenes().activeBuildIndex());
    changeImageFillAmount(3);
    changeExcavatorPosition(3);
    startRoutine("nextLevelLoadingText", nextLevelLoadingText());
}

namespace {

loadingContainer* loadingHolder(const Ref<GameObject>& loadingScreen) {
    GameObject* screen = loadingScreen.get();
    loadingContainer* holder = screen ? screen->getComponent<loadingContainer>() : nullptr;
    if (!holder) Log::error("GameControllerScript: the loading screen has no loadingContainer; no loading texts");
    return holder;
}

void showLoadingText(const Ref<GameObject>& loadingScreen, const char* text) {
    if (loadingContainer* holder = loadingHolder(loadingScreen))
        if (holder->loadingText) holder->loadingText->setText(text);
}

void allowActivation(const std::shared_ptr<AsyncLoad>& load) {
    if (load) load->setAllowSceneActivation(true);
}

}  // namespace

Routine GameControllerScript::mainMenuLevelLoadingText() {
    showLoadingText(loadingScreen, "loading.user_interface");  // "Loading User Interface ... "
    co_await seconds(1.0f);
    allowActivation(asyncLoad);
}

Routine GameControllerScript::restartLevelLoadingText() {
    showLoadingText(loadingScreen, "Reinitiating Environment Data ...");
    co_await seconds(1.0f);
    showLoadingText(loadingScreen, "Restarting Database Connection ... ");
    co_await seconds(1.0f);
    showLoadingText(loadingScreen, "Everything Is Setup ... ");
    co_await seconds(1.0f);
    allowActivation(asyncLoad);
}

Routine GameControllerScript::nextLevelLoadingText() {
    showLoadingText(loadingScreen, "Updating Database ...");
    co_await seconds(1.0f);
    showLoadingText(loadingScreen, "Changing Vehicles ...");
    co_await seconds(1.0f);
    showLoadingText(loadingScreen, "We Are Almost There ...");
    co_await seconds(1.0f);
    allowActivation(asyncLoad);
}

void GameControllerScript::changeImageFillAmount(float tweenDuration) {
    loadingContainer* holder = loadingHolder(loadingScreen);
    if (!holder || !holder->progressBar) return;
    Ref<UiImage> bar = holder->progressBar;
    Tween::value(bar.get(), 0, 1, tweenDuration, [bar](float v) {
        if (bar) bar->setFillAmount(v);
    });
}

void GameControllerScript::changeExcavatorPosition(float tweenDuration) {
    loadingContainer* holder = loadingHolder(loadingScreen);
    if (!holder || !holder->excavatorToMove) return;
    Tween::anchoredPosition(holder->excavatorToMove.get(), holder->excavatorEndValue, tweenDuration);
}

}  // namespace gw
