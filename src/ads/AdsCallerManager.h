#pragma once
// The one place that talks to the ad mediation SDK. It starts the SDK when the device is online,
// shows an app-open ad once the SDK is ready and whenever the app comes back to the foreground,
// keeps a rewarded video loaded (reloading with a growing delay after failures) and shows one
// when any script asks through the preference store: write "RewardAdCallDB" = 1, then poll
// "RewardedAdCompleted". The first manager survives scene loads; later ones remove themselves.
//
// The SDK key and the ad unit ids are the publisher's account data: the scene sets them, the code
// holds none, and none is ever logged.
#include <string>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

struct AdError;
struct AdInfo;
struct AdReward;
struct SdkConfiguration;

class AdsCallerManager : public Script {
public:
    std::string SdkKey;
    std::string RewardedAdUnitId;
    std::string AppOpenUnitId;
    int rewardedRetryAttempt = 0;  // failed rewarded loads in a row since the last good one
    static Ref<AdsCallerManager> _instance;

    // The registered manager; without one, the first manager among the loaded objects is
    // registered and kept across scene loads. Null when the scenes hold none.
    static AdsCallerManager* Instance();

    void awake() override;
    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;

    // Callable by name for scheduled calls.
    void LoadRewardedAd();
    void RequestAdsWithDelay();
    void InitializeRewardedAds();
    void RewardedAdShowMultiple();
    void ShowAppOpenAdIfReady();

    static void describe(Describe<AdsCallerManager>& d);

private:
    bool isRegistered() const { return _instance.get() == this; }
    void startSdk();

    void OnSdkInitializedAppOpen(const SdkConfiguration& configuration);
    void OnSdkInitializedRewarded(const SdkConfiguration& configuration);
    void OnAppOpenHiddenEvent(const std::string& adUnitId, const AdInfo& adInfo);

    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const AdError& error);
    void OnRewardedAdDisplayFailedEvent(const std::string& adUnitId, const AdError& error, const AdInfo& adInfo);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdClickedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdHiddenEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const AdReward& reward, const AdInfo& adInfo);
    void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo);

    bool rewardedHandlersSubscribed_ = false;
};

}  // namespace gw
