#pragma once
// The boot scene: a loading panel with a filling bar, a small excavator driving along it and a few
// loading texts, then the main menu. The first boot of a process takes longer (five texts over 7
// seconds, the bar full at 5); a later return to the boot scene shows one text over 3 seconds. The
// scene's privacy panel takes the personalised-ads choice and opens the privacy policy and the
// terms of service.
#include <memory>
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace gw {

class AsyncLoad;
class UiImage;
class UiRect;
class UiText;

class startingLevel : public Script {
public:
    int mainMenuNumber = 0;  // build index of the main menu
    Ref<UiText> loadingText;
    std::vector<std::string> loadingText5secs;  // the first run's texts, in order
    std::vector<std::string> loadingText3secs;  // entry 0: the text of later runs
    Ref<UiImage> progressBar;                   // filled image; its fill runs 0 .. 1
    Ref<UiRect> excavatorToMove;
    Vec3 excavatorEndValue;  // anchored position the picture drives to
    Ref<GameObject> privacyPanel;
    Ref<GameObject> LoadingPanel;
    Ref<GameObject> dataAgreementPanel;  // only ever hidden
    std::string termsOfServicesLink, privacyPolicyLink;
    Ref<GameObject> tapToContinue;                  // the prompt of the load that waits for a tap
    std::vector<Ref<GameObject>> objectsToDisable;  // loading-panel parts hidden under the prompt
    static bool StartScene1stTimeActivated;         // true until the first activation process of this run
    std::shared_ptr<AsyncLoad> asyncLoad;           // the load that waits for a tap

    void start() override;

    // --- the privacy panel's buttons ---
    void activatePrivacyPanel();
    void GivePermission(int toShowPersonalizedAds);
    void openPrivacyPolicy();
    void openTermsOfServices();
    void activateLevel();

    void levelActivationProcess();
    void ActivateLoadingIndications(float tweenDuration);
    void changeImageFillAmount(float tweenDuration);
    void changeExcavatorPosition(float tweenDuration);
    // Starts the main menu's load that waits for a tap on the prompt (no button of the boot scene
    // uses it at present).
    void loadMainMenuWithTapToContinue();

    static void describe(Describe<startingLevel>& d);

private:
    Routine Menu5SecsDelay();
    Routine Menu3SecsDelay();
    Routine loadMainMenu();
    Routine waitForTapToContinue();

    void showText(const std::vector<std::string>& texts, size_t index) const;
    void setPanel(const Ref<GameObject>& panel, const char* fieldName, bool on) const;

    // Two loading routines may run at once (a consent given while the first still counts down):
    // the first to reach its load loads the menu, the other then has nothing to do.
    std::shared_ptr<AsyncLoad> mainMenuLoad_;
};

}  // namespace gw
