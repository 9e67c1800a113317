/*
 * Runs app-open and rewarded ads as a chain of SDK events. start() subscribes and initializes the
 * SDK; the app-open side reacts to the initialized event, and the rewarded side is set up a moment
 * later through a scheduled call. From then on the rewarded handlers keep the cycle going: a
 * failed load schedules another, while a closed, failed or rewarded showing requests the next
 * video. Other scripts take part through the preference store, which update() polls for requests
 * and the reward handler writes results to. The frame, start and resume callbacks act only on the
 * manager held in _instance.
 */
#include "ads/AdsCallerManager.h"

#include <algorithm>
#include <cmath>

#include "common/PrefKeys.h"
#include "common/support.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/primary_analytics.h"
#include "platform/services/reachability.h"

namespace gw {

// Shared by all managers; isRegistered compares against it to tell the acting one from duplicates.
Ref<AdsCallerManager> AdsCallerManager::_instance;

namespace {
// The mediation platform named in every revenue event.
constexpr const char* adPlatformName = "AdMediationSdk";
// Time between starting the SDK and setting up rewarded videos.
constexpr float requestAdsDelaySeconds = 0.2f;
constexpr int longestRetryExponent = 6;  // retries wait at most 2^6 = 64 seconds
}  // namespace

// Searches the loaded objects only while nothing is registered. Without a current runtime there is
// nothing to search, and the answer is null.
AdsCallerManager* AdsCallerManager::Instance() {
    if (AdsCallerManager* registered = _instance.get()) return registered;
    if (!Runtime::current()) return nullptr;
    AdsCallerManager* found = findObjectOfType<AdsCallerManager>();
    if (found) {
        _instance = found;
        dontDestroyOnLoad(&found->gameObject());
    }
    return found;
}

// The first manager to wake registers itself. If Instance() has already registered this one,
// neither branch applies and it simply carries on.
void AdsCallerManager::awake() {
    if (!_instance) {
        _instance = this;
        dontDestroyOnLoad(&gameObject());
    } else if (!isRegistered()) {
        Log::info(support::where(*this) + "a manager is already running; removing this one");
        destroy(&gameObject());
    }
    // Clears the mark of an earlier reward, so that a script polling it does not take an old one
    // for new. RewardedAdCompleted is left as it stands.
    Prefs::setInt(PrefKeys::RewardWacthed, 0);
}

void AdsCallerManager::start() {
    // A duplicate lives on until the end of its first frame; it must not start the SDK meanwhile.
    if (!isRegistered()) return;
    if (!Reachability::get().isReachable()) {
        Log::info("AdsCallerManager: no internet connection; the ad SDK is not started in this run");
        return;
    }
    startSdk();
}

void AdsCallerManager::startSdk() {
    AdSdk& sdk = AdSdk::get();
    // Subscribed before initializeSdk, because the notification is sent once and could otherwise
    // be missed.
    sdk.sdkInitialized.subscribe(this, &AdsCallerManager::OnSdkInitializedAppOpen);
    if (SdkKey.empty()) Log::error(support::where(*this) + "SdkKey is not set in the scene");
    sdk.setSdkKey(SdkKey);
    sdk.initializeSdk();
    // The call is scheduled by name, so the string must match the one registered in describe.
    invoke("RequestAdsWithDelay", requestAdsDelaySeconds);
}

// Sets up rewarded videos on either of two paths: at once if the SDK is already initialized, or
// from OnSdkInitializedRewarded when it needs longer than the delay. Subscribing before the check
// leaves no gap between the two.
void AdsCallerManager::RequestAdsWithDelay() {
    AdSdk& sdk = AdSdk::get();
    sdk.sdkInitialized.subscribe(this, &AdsCallerManager::OnSdkInitializedRewarded);
    // The notification comes once: an SDK quicker than the delay has sent it already.
    if (sdk.isInitialized()) InitializeRewardedAds();
}

void AdsCallerManager::OnSdkInitializedAppOpen(const SdkConfiguration&) {
    // The hidden handler is in place before the first ad can be shown, so closing that ad already
    // loads its successor.
    AdSdk::get().appOpen.adHidden.subscribe(this, &AdsCallerManager::OnAppOpenHiddenEvent);
    ShowAppOpenAdIfReady();
}

void AdsCallerManager::OnSdkInitializedRewarded(const SdkConfiguration&) { InitializeRewardedAds(); }

// Polls the request flag each frame and clears it right after the attempt, whether or not a video
// was shown, so one written 1 leads to one attempt.
void AdsCallerManager::update() {
    if (!isRegistered()) return;
    if (Prefs::getInt(PrefKeys::RewardAdCallDB) == 1) {
        RewardedAdShowMultiple();
        Prefs::setInt(PrefKeys::RewardAdCallDB, 0);
    }
}

void AdsCallerManager::onApplicationPause(bool paused) {
    // A pause callback with false means the app has come back to the foreground.
    if (!paused && isRegistered()) ShowAppOpenAdIfReady();
}

// ---------------------------------------------------------------- app-open ads

void AdsCallerManager::ShowAppOpenAdIfReady() {
    // An ad that is not ready is only requested, not shown when it arrives; the next return to the
    // foreground is the next chance to show it.
    AdChannel& appOpen = AdSdk::get().appOpen;
    if (appOpen.isAdReady(AppOpenUnitId))
        appOpen.showAd(AppOpenUnitId);
    else
        appOpen.loadAd(AppOpenUnitId);
}

// Each showing uses up the loaded ad, so the next one is fetched as soon as this one closes.
void AdsCallerManager::OnAppOpenHiddenEvent(const std::string&, const AdInfo&) {
    AdSdk::get().appOpen.loadAd(AppOpenUnitId);
}

// ---------------------------------------------------------------- rewarded videos

void AdsCallerManager::InitializeRewardedAds() {
    AdChannel& rewarded = AdSdk::get().rewarded;
    // This method runs again whenever a video is requested and none is ready. Without the flag the
    // handlers would be subscribed repeatedly, and a single failed load would then count several
    // times and schedule several retries.
    if (!rewardedHandlersSubscribed_) {
        rewardedHandlersSubscribed_ = true;
        rewarded.adLoaded.subscribe(this, &AdsCallerManager::OnRewardedAdLoadedEvent);
        rewarded.adLoadFailed.subscribe(this, &AdsCallerManager::OnRewardedAdLoadFailedEvent);
        rewarded.adDisplayFailed.subscribe(this, &AdsCallerManager::OnRewardedAdDisplayFailedEvent);
        rewarded.adDisplayed.subscribe(this, &AdsCallerManager::OnRewardedAdDisplayedEvent);
        rewarded.adClicked.subscribe(this, &AdsCallerManager::OnRewardedAdClickedEvent);
        rewarded.adHidden.subscribe(this, &AdsCallerManager::OnRewardedAdHiddenEvent);
        rewarded.adReceivedReward.subscribe(this, &AdsCallerManager::OnRewardedAdReceivedRewardEvent);
        rewarded.adRevenuePaid.subscribe(this, &AdsCallerManager::OnRewardedAdRevenuePaidEvent);
    }
    // Comes after the subscriptions, so that the outcome of this load reaches the handlers.
    rewarded.loadAd(RewardedAdUnitId);
}

// Besides the direct calls from the handlers, this is the target of the retry that
// OnRewardedAdLoadFailedEvent schedules by name.
void AdsCallerManager::LoadRewardedAd() { AdSdk::get().rewarded.loadAd(RewardedAdUnitId); }

// A request that finds no ready video is not remembered: the player has to ask again.
void AdsCallerManager::RewardedAdShowMultiple() {
    AdChannel& rewarded = AdSdk::get().rewarded;
    if (rewarded.isAdReady(RewardedAdUnitId))
        rewarded.showAd(RewardedAdUnitId);
    else
        InitializeRewardedAds();
}

// A good load ends the row of failures, so the next failure waits 2 seconds again.
void AdsCallerManager::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) { rewardedRetryAttempt = 0; }

// The wait doubles with each failure in a row: the first gives 2 s, the second 4 s, the sixth 64
// s. From there the exponent stays capped at 6 while the counter keeps rising.
void AdsCallerManager::OnRewardedAdLoadFailedEvent(const std::string&, const AdError& error) {
    ++rewardedRetryAttempt;
    double retryDelay = std::pow(2.0, double(std::min(longestRetryExponent, rewardedRetryAttempt)));
    Log::info("AdsCallerManager: rewarded ad load failed (" + std::to_string(error.code) + " " + error.message +
              "); retrying in " + std::to_string(int(retryDelay)) + " s");
    invoke("LoadRewardedAd", float(retryDelay));
}

// Loads again without a delay; the growing wait applies to failed loads only.
void AdsCallerManager::OnRewardedAdDisplayFailedEvent(const std::string&, const AdError&, const AdInfo&) {
    LoadRewardedAd();
}

void AdsCallerManager::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo&) {}

void AdsCallerManager::OnRewardedAdClickedEvent(const std::string&, const AdInfo&) {}

void AdsCallerManager::OnRewardedAdHiddenEvent(const std::string&, const AdInfo&) { LoadRewardedAd(); }

// The inner block closes the batch before the next video is requested, so both flags are written
// as one unit first.
void AdsCallerManager::OnRewardedAdReceivedRewardEvent(const std::string&, const AdReward&, const AdInfo&) {
    {
        Prefs::Batch reward;  // the reward and its completion flag are polled as one message
        Prefs::setInt(PrefKeys::RewardWacthed, 1);
        Prefs::setInt(PrefKeys::RewardedAdCompleted, 1);
    }
    LoadRewardedAd();
}

// Passes the revenue on as the SDK reports it, without conversion; the currency label is fixed.
void AdsCallerManager::OnRewardedAdRevenuePaidEvent(const std::string&, const AdInfo& adInfo) {
    PrimaryAnalytics::get().logEvent("ad_impression", {{"ad_platform", adPlatformName},
                                                       {"ad_source", adInfo.networkName},
                                                       {"ad_unit_name", adInfo.adUnitIdentifier},
                                                       {"ad_format", adInfo.adFormat},
                                                       {"value", adInfo.revenue},
                                                       {"currency", "USD"}});
}

// These strings are what scenes and scheduled calls use. Renaming "LoadRewardedAd" or
// "RequestAdsWithDelay" here means changing the matching invoke calls too.
void AdsCallerManager::describe(Describe<AdsCallerManager>& d) {
    d.field("SdkKey", &AdsCallerManager::SdkKey);
    d.field("RewardedAdUnitId", &AdsCallerManager::RewardedAdUnitId);
    d.field("AppOpenUnitId", &AdsCallerManager::AppOpenUnitId);
    d.field("rewardedRetryAttempt", &AdsCallerManager::rewardedRetryAttempt);

    d.method("LoadRewardedAd", &AdsCallerManager::LoadRewardedAd);
    d.method("RequestAdsWithDelay", &AdsCallerManager::RequestAdsWithDelay);
    d.method("InitializeRewardedAds", &AdsCallerManager::InitializeRewardedAds);
    d.method("RewardedAdShowMultiple", &AdsCallerManager::RewardedAdShowMultiple);
    d.method("ShowAppOpenAdIfReady", &AdsCallerManager::ShowAppOpenAdIfReady);
}

GW_REGISTER(AdsCallerManager);

}  // namespace gw
