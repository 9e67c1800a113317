/*
 * Runs the start screen: it shows the loading panel, steps through timed messages and then loads
 * the main menu. start leads to levelActivationProcess, which picks the long or the short routine
 * by a static flag, and both routines end in loadMainMenu. GivePermission goes through the same
 * process again after storing the ad choice. A separate path loads the menu but holds it in
 * asyncLoad until activateLevel releases it, while the timed path keeps its load in mainMenuLoad_.
 */
#include "frontend/startingLevel.h"

#include "common/PrefKeys.h"
#include "common/support.h"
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

// Not stored: every cold start of the app gets the long first run.
bool startingLevel::StartScene1stTimeActivated = true;

namespace {
constexpr float firstRunSeconds = 5;  // the bar's fill on the first run; the texts take 7
constexpr float laterRunSeconds = 3;
// A held load stops at exactly 0.9.
constexpr float heldLoadProgress = 0.9f;
}  // namespace

void startingLevel::start() {
    // Puts the game clock at normal speed before any timed step begins, whatever scale was set
    // earlier.
    Time::setTimeScale(1);
    levelActivationProcess();
}

// Called by start and again by GivePermission, so it first puts all three panels into a known
// state. A repeat call finds the flag cleared and takes the short run.
void startingLevel::levelActivationProcess() {
    setPanel(dataAgreementPanel, "dataAgreementPanel", false);
    setPanel(privacyPanel, "privacyPanel", false);
    setPanel(LoadingPanel, "LoadingPanel", true);
    float duration;
    if (StartScene1stTimeActivated) {
        duration = firstRunSeconds;
        startRoutine("Menu5SecsDelay", Menu5SecsDelay());
    } else {
        duration = laterRunSeconds;
        startRoutine("Menu3SecsDelay", Menu3SecsDelay());
    }
    ActivateLoadingIndications(duration);
    // Cleared only after the choice above has used it. The flag is static, so it stays cleared
    // when the scene is entered again in the same run of the app.
    StartScene1stTimeActivated = false;
}

// A missing text shows nothing for its step; the timing stays.
void startingLevel::showText(const std::vector<std::string>& texts, size_t index) const {
    if (index < texts.size() && loadingText) loadingText->setText(texts[index]);
}

Routine startingLevel::Menu5SecsDelay() {
    // Four texts of one second each and a fifth that stays for three make 7 seconds before the
    // menu's load begins.
    for (size_t i = 0; i < 4; ++i) {
        showText(loadingText5secs, i);
        co_await seconds(1.0f);
    }
    showText(loadingText5secs, 4);
    co_await seconds(3.0f);
    startRoutine("loadMainMenu", loadMainMenu());
}

Routine startingLevel::Menu3SecsDelay() {
    // One text for the whole wait, which is as long as the bar's fill in laterRunSeconds.
    showText(loadingText3secs, 0);
    co_await seconds(3.0f);
    startRoutine("loadMainMenu", loadMainMenu());
}

Routine startingLevel::loadMainMenu() {
    // A repeated levelActivationProcess can leave two delay routines ending here. The first one to
    // arrive stores the load and the second stops. A load that failed to begin leaves the member
    // null, so a later routine may try again.
    if (mainMenuLoad_) co_return;  // another loading routine got there first
    mainMenuLoad_ = scenes().loadSceneAsync(mainMenuNumber);
    if (!mainMenuLoad_) co_return;  // the scene manager has said why
    // This copy shares ownership, so the load stays alive while the coroutine waits, even if the
    // member changes.
    std::shared_ptr<AsyncLoad> load = mainMenuLoad_;
    while (!load->isDone()) co_await nextFrame();
}

// Both movements get the same duration, so the excavator reaches its end position as the bar
// becomes full.
void startingLevel::ActivateLoadingIndications(float tweenDuration) {
    changeImageFillAmount(tweenDuration);
    changeExcavatorPosition(tweenDuration);
}

void startingLevel::changeImageFillAmount(float tweenDuration) {
    if (!progressBar) {
        Log::error(support::where(*this) + "progressBar is not set in the scene");
        return;
    }
    // The tween runs on after this method returns, so the lambda takes its own copy of the
    // reference and tests it at every step; the image may be destroyed before the tween ends.
    Ref<UiImage> bar = progressBar;
    Tween::value(bar.get(), 0, 1, tweenDuration, [bar](float v) {
        if (bar) bar->setFillAmount(v);
    });
}

void startingLevel::changeExcavatorPosition(float tweenDuration) {
    if (!excavatorToMove) {
        Log::error(support::where(*this) + "excavatorToMove is not set in the scene");
        return;
    }
    Tween::anchoredPosition(excavatorToMove.get(), excavatorEndValue, tweenDuration);
}

// ---------------------------------------------------------------- the privacy panel

void startingLevel::activatePrivacyPanel() {
    // The two panels take each other's place. GivePermission brings the loading panel back through
    // levelActivationProcess.
    setPanel(privacyPanel, "privacyPanel", true);
    setPanel(LoadingPanel, "LoadingPanel", false);
}

// Stores the answer as the integer it was given, then restarts the loading process, which also
// hides the privacy panel.
void startingLevel::GivePermission(int toShowPersonalizedAds) {
    Prefs::setInt(PrefKeys::personalizedAds, toShowPersonalizedAds);
    levelActivationProcess();
}

void startingLevel::openPrivacyPolicy() { UrlOpener::get().openUrl(privacyPolicyLink); }

void startingLevel::openTermsOfServices() { UrlOpener::get().openUrl(termsOfServicesLink); }

// ---------------------------------------------------------------- the load that waits for a tap

void startingLevel::loadMainMenuWithTapToContinue() {
    startRoutine("loadMainMenuWithTapToContinue", waitForTapToContinue());
}

Routine startingLevel::waitForTapToContinue() {
    asyncLoad = scenes().loadSceneAsync(mainMenuNumber);
    if (!asyncLoad) co_return;
    // Keeps the finished scene out until activateLevel is called. The loop below therefore keeps
    // running, with progress resting at 0.9, until the tap.
    asyncLoad->setAllowSceneActivation(false);
    std::shared_ptr<AsyncLoad> load = asyncLoad;
    bool prompted = false;
    while (!load->isDone()) {
        // Reaching the held value means that the scene is ready and only the permission is
        // lacking. prompted makes the swap to the tap prompt happen once and not every frame.
        if (!prompted && load->progress() >= heldLoadProgress) {
            prompted = true;
            setPanel(tapToContinue, "tapToContinue", true);
            for (const Ref<GameObject>& part : objectsToDisable)
                if (part) part->setActive(false);
        }
        co_await nextFrame();
    }
}

void startingLevel::activateLevel() {
    Log::info("I am pressed ");
    // Before the waiting load exists there is nothing to release, and a tap does nothing.
    if (asyncLoad) asyncLoad->setAllowSceneActivation(true);
}

// Switches a panel if it is set; otherwise the log names the field, so the gap can be found in the
// scene. The caller continues either way.
void startingLevel::setPanel(const Ref<GameObject>& panel, const char* fieldName, bool on) const {
    if (GameObject* go = panel.get()) {
        go->setActive(on);
        return;
    }
    Log::error(support::where(*this) + fieldName + " is not set in the scene");
}

void startingLevel::describe(Describe<startingLevel>& d) {
    d.field("mainMenuNumber", &startingLevel::mainMenuNumber);
    d.field("loadingText", &startingLevel::loadingText);
    d.field("loadingText5secs", &startingLevel::loadingText5secs);
    d.field("loadingText3secs", &startingLevel::loadingText3secs);
    d.field("progressBar", &startingLevel::progressBar);
    d.field("excavatorToMove", &startingLevel::excavatorToMove);
    d.field("excavatorEndValue", &startingLevel::excavatorEndValue);
    d.field("privacyPanel", &startingLevel::privacyPanel);
    d.field("LoadingPanel", &startingLevel::LoadingPanel);
    d.field("dataAgreementPanel", &startingLevel::dataAgreementPanel);
    d.field("termsOfServicesLink", &startingLevel::termsOfServicesLink);
    d.field("privacyPolicyLink", &startingLevel::privacyPolicyLink);
    d.field("tapToContinue", &startingLevel::tapToContinue);
    d.field("objectsToDisable", &startingLevel::objectsToDisable);
    // StartScene1stTimeActivated and asyncLoad are run-time state, not scene data.

    d.method("activatePrivacyPanel", &startingLevel::activatePrivacyPanel);
    d.method("GivePermission", &startingLevel::GivePermission);
    d.method("openPrivacyPolicy", &startingLevel::openPrivacyPolicy);
    d.method("openTermsOfServices", &startingLevel::openTermsOfServices);
    d.method("activateLevel", &startingLevel::activateLevel);
    d.method("levelActivationProcess", &startingLevel::levelActivationProcess);
    d.method("ActivateLoadingIndications", &startingLevel::ActivateLoadingIndications);
    d.method("changeImageFillAmount", &startingLevel::changeImageFillAmount);
    d.method("changeExcavatorPosition", &startingLevel::changeExcavatorPosition);
    d.method("loadMainMenuWithTapToContinue", &startingLevel::loadMainMenuWithTapToContinue);
}

GW_REGISTER(startingLevel);

}  // namespace gw
