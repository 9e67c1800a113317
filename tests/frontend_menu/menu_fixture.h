/*
 * Builds the main menu as a scene inside a test and gives the test direct pointers to its parts.
 * `buildMenu` creates the screens through the current runtime, fills a `Menu` with what it made,
 * then hands the same objects to the script's fields, so the test and the script look at one set
 * of objects. `MenuTest` registers that as the scene at `mainMenuIndex`. `openMenu` stores the
 * spec first and loads second, because the scene callback reads `spec` and writes `m` when it
 * runs. Pointers in `m` are null until then.
 */
#pragma once
// A main menu built in code with everything the menu script reaches for: the ten screens, the
// settings indicators, the loading screen with its loadingContainer, the six mode buttons with
// their progress texts, five level screens whose buttons each carry a level entry, the highlight
// and the list scrollbars. The menu stands at build index 82; level scenes are listed on demand
// and leave a marker object behind, so a test sees which scene a choice loaded.
#include <gtest/gtest.h>

#include "common/game_test.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analytics/CustomAnalytics.h"
#include "frontend/MainMenuScriptv2.h"
#include "frontend/loadingContainer.h"
#include "frontend/modeContainer.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/class_event.h"
#include "platform/data_dir.h"
#include "platform/localization/localization_switch.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/services/application.h"
#include "platform/services/primary_analytics.h"
#include "platform/services/progression_analytics.h"
#include "platform/services/url_opener.h"
#include "platform/time.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_scrollbar.h"
#include "platform/ui/ui_text.h"

namespace gw::testing {

constexpr int mainMenuIndex = 82;
// The picture is placed at the rest position and the container is told the end position. They
// differ only in x, so the full way is 549 units to the right, from -249 to 300.
constexpr Vec3 excavatorRest{-249, 60, 0};
constexpr Vec3 excavatorEnd{300, 60, 0};

// The first five counts size a level screen and also become the script's total for that mode.
// `slide` and `puzzle` become totals only, as no screen is built for them.
struct MenuSpec {
    int house = 12, road = 10, excavator = 8, bridge = 14, police = 6, slide = 5, puzzle = 9;
    // Numbers handed to the script for the modes without a level screen. A test that expects one
    // of them to load has to list it first, for example `listLevel(70)` for free roam.
    int freeRoam = 70, slideParking = 71, sling = 72, puzzleParking = 73;
    int freeRoamMachines = 10;
    // The texts go to the loading container, while `textCounter` goes to the menu script, so one
    // setting is split over two components.
    std::vector<std::string> levelTexts{"Loading Level Data ...", "Loading Machines ...", "Almost There ..."};
    int textCounter = 0;
};

// The two texts are the ones the button's `modeContainer` points at, so whatever is written
// through the container can be read here.
struct ModeButton {
    GameObject* button = nullptr;
    UiText* percentage = nullptr;
    UiText* count = nullptr;
};

// `buttons` and `entries` run in parallel: level 3 has its button at `buttons[2]` and its entry at
// `entries[2]`.
struct LevelScreen {
    GameObject* screen = nullptr;
    std::vector<GameObject*> buttons;  // level n at n - 1
    std::vector<GameObject*> entries;  // each a child of its button
    UiScrollbar* scrollbar = nullptr;
};

// These are plain pointers and keep nothing alive. Each is good only as long as the object it
// names still exists in the runtime.
struct Menu {
    MainMenuScriptv2* menu = nullptr;
    AudioSource* audio = nullptr;
    GameObject *title = nullptr, *settings = nullptr, *modes = nullptr, *miniGames = nullptr, *loading = nullptr;
    LevelScreen house, road, excavator, bridge, police;
    GameObject *soundOn = nullptr, *soundOff = nullptr, *personalizedAdsOff = nullptr;
    loadingContainer* container = nullptr;
    UiRect* excavatorPicture = nullptr;
    ModeButton bridgeMode, houseMode, roadMode, policeMode, excavatorMode, freeRoamMode;
    GameObject* highlight = nullptr;

    // All ten screens in a fixed order with the loading screen last, so a test can go through them
    // and compare which are active. The highlight and the settings indicators are left out, as
    // they are no screens.
    std::vector<GameObject*> screens() const {
        return {title,       settings,         modes,         miniGames,     house.screen,
                road.screen, excavator.screen, bridge.screen, police.screen, loading};
    }
};

// Needs a current runtime. The object is switched off before it is returned, so components a
// caller adds to an inactive child join an object that is already inactive.
inline GameObject* menuChild(GameObject* parent, std::string name, bool active = true) {
    GameObject* go = Runtime::current()->createObject(std::move(name), &parent->transform());
    go->setActive(active);
    return go;
}

inline ModeButton makeModeButton(GameObject* parent, const std::string& name) {
    ModeButton b;
    b.button = menuChild(parent, name);
    auto* c = b.button->addComponent<modeContainer>();
    b.percentage = menuChild(b.button, "percentage")->addComponent<UiText>();
    b.count = menuChild(b.button, "count")->addComponent<UiText>();
    c->progressPercentage = b.percentage;
    c->progressLevelCount = b.count;
    return b;
}

// The screen starts inactive, but its list, buttons and entries are active in themselves, so
// switching on the screen is enough to show them. With `levels` at 0 both vectors stay empty and
// the scrollbar is still made.
inline LevelScreen makeLevelScreen(GameObject* canvas, const std::string& name, int levels) {
    LevelScreen s;
    s.screen = menuChild(canvas, name, false);
    GameObject* list = menuChild(s.screen, "list");
    // Names count from 1 while the vectors count from 0: with 12 levels the last button is
    // "level12" at index 11.
    for (int n = 1; n <= levels; ++n) {
        GameObject* button = menuChild(list, "level" + std::to_string(n));
        s.buttons.push_back(button);
        s.entries.push_back(menuChild(button, "lock"));
    }
    s.scrollbar = menuChild(s.screen, "scrollbar")->addComponent<UiScrollbar>();
    return s;
}

// Keeps the order, so index n - 1 still stands for level n in the script's lists.
inline std::vector<Ref<GameObject>> refsOf(const std::vector<GameObject*>& objects) {
    return {objects.begin(), objects.end()};
}

inline void buildMenu(const MenuSpec& spec, Menu& m) {
    // Drops the pointers of an earlier build, so a second load of the menu does not mix old
    // objects with new ones.
    m = Menu{};
    Runtime& rt = *Runtime::current();
    GameObject* canvas = rt.createObject("Canvas");
    // The title is the only one of the ten screens that starts active.
    m.title = menuChild(canvas, "Title");
    m.settings = menuChild(canvas, "Settings", false);
    // All three indicators start active in themselves, so one that is found switched off later was
    // switched off after the build.
    m.soundOn = menuChild(m.settings, "soundOn");
    m.soundOff = menuChild(m.settings, "soundOff");
    m.personalizedAdsOff = menuChild(m.settings, "personalizedAdsOff");
    m.modes = menuChild(canvas, "Modes", false);
    m.bridgeMode = makeModeButton(m.modes, "bridge");
    m.houseMode = makeModeButton(m.modes, "house");
    m.roadMode = makeModeButton(m.modes, "road");
    m.policeMode = makeModeButton(m.modes, "police");
    m.excavatorMode = makeModeButton(m.modes, "excavator");
    m.freeRoamMode = makeModeButton(m.modes, "freeRoam");
    m.miniGames = menuChild(canvas, "MiniGames", false);
    m.house = makeLevelScreen(canvas, "HouseLevels", spec.house);
    m.road = makeLevelScreen(canvas, "RoadLevels", spec.road);
    m.excavator = makeLevelScreen(canvas, "ExcavatorLevels", spec.excavator);
    m.bridge = makeLevelScreen(canvas, "BridgeLevels", spec.bridge);
    m.police = makeLevelScreen(canvas, "PoliceLevels", spec.police);
    m.highlight = menuChild(canvas, "highlight");
    // Starts away from the origin, so a move to local zero can be told from no move at all.
    m.highlight->transform().setLocalPosition(Vec3{5, 5, 0});

    m.loading = menuChild(canvas, "Loading", false);
    m.container = m.loading->addComponent<loadingContainer>();
    m.container->loadingText = menuChild(m.loading, "text")->addComponent<UiText>();
    auto* bar = menuChild(m.loading, "bar")->addComponent<UiImage>();
    bar->imageType = ImageType::Filled;
    m.container->progressBar = bar;
    m.excavatorPicture = menuChild(m.loading, "excavator")->addComponent<UiRect>();
    m.excavatorPicture->anchoredPosition = excavatorRest;
    m.container->excavatorToMove = m.excavatorPicture;
    m.container->excavatorEndValue = excavatorEnd;
    m.container->levelTransitionLoadingText = spec.levelTexts;

    // The controller is a root object of its own beside the canvas, so switching screens on and
    // off does not switch off the script.
    GameObject* controller = rt.createObject("MainMenu");
    m.audio = controller->addComponent<AudioSource>();
    auto* language = controller->addComponent<LocalizationSwitch>();
    // Added after the audio source and the language switch, which are therefore already on the
    // object. The fields are filled in only once `addComponent` has returned, so code that runs
    // during the adding would find them unset.
    MainMenuScriptv2* s = controller->addComponent<MainMenuScriptv2>();
    m.menu = s;
    s->click = AudioClip{"click", 0.25f};
    s->mainMenuScreenCanvas = m.title;
    s->settingsScreenCanvas = m.settings;
    s->modeScreenCanvas = m.modes;
    s->miniGamesScreenCanvas = m.miniGames;
    s->levelScreenHouseCanvas = m.house.screen;
    s->levelScreenRoadCanvas = m.road.screen;
    s->levelScreenExcavatorCanvas = m.excavator.screen;
    s->levelScreenBridgeCanvas = m.bridge.screen;
    s->levelScreenPoliceStationCanvas = m.police.screen;
    s->loadingScrenCanvas = m.loading;
    s->soundOn = m.soundOn;
    s->soundOff = m.soundOff;
    s->personalizedAdsOff = m.personalizedAdsOff;
    s->localizationSwitch = language;
    // These totals come from the same numbers that sized the screens, so each agrees with the
    // length of its lock list: `house` at 12 gives 12 entries and a total of 12. Change both
    // together.
    s->houseConstructionTotalLevels = spec.house;
    s->roadConstructionTotalLevels = spec.road;
    s->bridgeConstructionTotalLevels = spec.bridge;
    s->excavatorConstructionTotalLevels = spec.excavator;
    s->policeStationConstructionTotalLevels = spec.police;
    s->slideParkingTotalLevels = spec.slide;
    s->puzzleParkingTotalLevels = spec.puzzle;
    s->freeRoamLevelNum = spec.freeRoam;
    s->freeRoamMachinesTotal = spec.freeRoamMachines;
    s->slideParkingModeNumber = spec.slideParking;
    s->slingModeNumber = spec.sling;
    s->puzzleParkingModeNumber = spec.puzzleParking;
    s->bridgeMode = m.bridgeMode.button;
    s->houseMode = m.houseMode.button;
    s->roadMode = m.roadMode.button;
    s->policeStationMode = m.policeMode.button;
    s->excavatorMode = m.excavatorMode.button;
    s->freeRoamMode = m.freeRoamMode.button;
    // The lists take the entries, not the buttons. The button of a level is the parent of its
    // entry.
    s->houseLevelsLocks = refsOf(m.house.entries);
    s->roadLevelsLocks = refsOf(m.road.entries);
    s->excavatorLevelsLocks = refsOf(m.excavator.entries);
    s->bridgeLevelsLocks = refsOf(m.bridge.entries);
    s->policeStationLevelsLocks = refsOf(m.police.entries);
    s->levelHighlighter = &m.highlight->transform();
    s->bridgeLevelsSlider = m.bridge.scrollbar;
    s->houseLevelsSlider = m.house.scrollbar;
    s->roadLevelsSlider = m.road.scrollbar;
    s->excavatorLevelsSlider = m.excavator.scrollbar;
    s->policeLevelsSlider = m.police.scrollbar;
    s->moreAppsLink = "https://example.com/more-apps";
    s->shareLink = "https://example.com/share?game=groundwork";
    s->levelTransitionTextCounter = spec.textCounter;
}

class MenuTest : public GameTest {
protected:
    void SetUp() override {
        // The base has to be set up first, since the lines after it use `rt`.
        GameTest::SetUp();
        // The runtime takes over the service and returns a reference to it. The fixture keeps only
        // the address, so these pointers must not be used after the runtime is gone.
        primary = &rt.addService(std::make_unique<PrimaryAnalytics>());
        progression = &rt.addService(std::make_unique<ProgressionAnalytics>());
        links = &rt.addService(std::make_unique<UrlOpener>());
        app = &rt.addService(std::make_unique<Application>());
        // Both analytics services are made ready here, before any menu exists, so the script meets
        // them already set up.
        primary->defaultApp();
        progression->initialize();
        // The callback captures the fixture, not a copy of the spec, so each load builds from the
        // spec stored at that time and overwrites `m`.
        rt.scenes().registerScene(mainMenuIndex, "MainMenu", [this](Scene&) { buildMenu(spec, m); });
    }

    // Loads the menu; after this frame it has started.
    void openMenu(MenuSpec s = {}) {
        spec = std::move(s);
        rt.scenes().loadScene(mainMenuIndex);
        rt.frame(dt);
    }
    // A level scene at the index that leaves a marker named after it.
    void listLevel(int buildIndex) {
        // `buildIndex` is captured by value because the callback outlives this call. Index 70
        // gives the scene "Level70" and the object "LevelMarker70".
        rt.scenes().registerScene(buildIndex, "Level" + std::to_string(buildIndex), [buildIndex](Scene&) {
            Runtime::current()->createObject("LevelMarker" + std::to_string(buildIndex));
        });
    }
    // Only valid once the menu is open: before that `m.container` is null.
    std::string loadingText() const { return m.container->loadingText->text(); }
    int activeIndex() { return rt.scenes().activeBuildIndex(); }

    PrimaryAnalytics* primary = nullptr;
    ProgressionAnalytics* progression = nullptr;
    UrlOpener* links = nullptr;
    Application* app = nullptr;
    MenuSpec spec;
    Menu m;
};

}  // namespace gw::testing
