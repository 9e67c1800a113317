#pragma once
// The ad mediation SDK, simulated: the operations and events of a real one (an SDK key,
// initialise and its initialised notification, a rewarded and an app-open channel with is-ready,
// load and show, and every event with its ad info), while what the ad network does — fill, load
// and display failures, rewards, revenue, timings — is a setting (AdSimulation) that tests and
// `groundwork sim` change at will.
//
// Like a real SDK's callbacks dispatched to the main thread, nothing is raised inside a call: the
// answer is queued and raised on the main thread at the start of a later frame (beginFrame), when
// its real-time delay has run out. Delays count unscaled time, so ads load and play while the
// game's time scale is 0.
//
// A unit's life: load -> loading -> loaded (ready) or load failed; show a ready ad -> displayed
// (with revenue paid, and clicked if the simulated player taps it) or display failed; once the
// player has watched it: reward received (rewarded only) and hidden. Only one ad shows at a time.
// A load while the unit is loading or already holds a ready ad is answered by that one load.
// Before initialisation the SDK is unstarted: ready is false and load and show do nothing.
//
// The SDK key is kept for the SDK's own use and never logged or recorded.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/class_event.h"
#include "platform/runtime.h"

namespace gw {

enum class AdFormat { Rewarded, AppOpen };
const char* adFormatName(AdFormat format);  // "REWARDED", "APPOPEN"

struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;     // adFormatName()
    std::string networkName;  // the network that filled the ad
    std::string placement;    // as passed to show; empty at load
    double revenue = 0;       // USD for this impression
};

struct AdError {
    int code = 0;
    std::string message;

    static constexpr int noFill = 204;
    static constexpr int loadFailure = -5001;     // a simulated network failure
    static constexpr int displayFailure = -5002;  // a simulated failure to show
    static constexpr int notReady = -24;          // show of a unit without a ready ad
    static constexpr int adAlreadyShowing = -23;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

struct SdkConfiguration {
    bool isSuccessfullyInitialized = false;
};

// What the simulated ad network and player do. Read when each answer is due, so a change also
// applies to a request already in flight.
struct AdSimulation {
    bool fill = true;           // loads find an ad
    int failNextLoads = 0;      // the next N loads fail (with loadFailure) whatever the fill
    int failNextDisplays = 0;   // the next N shows fail to display
    bool grantReward = true;    // a watched rewarded video earns its reward
    double revenue = 0.01;      // USD per impression; 0 or less pays nothing (no revenue event)
    bool clickThrough = false;  // the player taps every ad shown
    float initSeconds = 0.5f;   // from initialise to the initialised notification
    float loadSeconds = 0.1f;   // from a load to its answer
    float watchSeconds = 0;     // from displayed to closed; below 0 the ad stays until closeShowingAd()
    std::string networkName = "SimulatedNetwork";
    std::string rewardLabel = "reward";
    int rewardAmount = 1;
};

// An operation the game called or an event the SDK raised, in order.
struct AdSdkRecord {
    std::string channel;   // "sdk", "rewarded", "app-open"
    std::string what;      // calls: initialize, load, show; events: initialized, loaded, load-failed,
                           // displayed, display-failed, clicked, revenue-paid, reward, hidden
    std::string adUnitId;  // empty for the sdk channel
};

class AdSdk;

// One ad format's operations and events. Every event hands the ad unit id and the ad info; load
// failure hands an error instead, display failure both, reward received the reward and the info.
class AdChannel {
public:
    using InfoEvent = ClassEvent<const std::string&, const AdInfo&>;

    AdChannel(AdSdk& sdk, AdFormat format);

    bool isAdReady(const std::string& adUnitId) const;
    void loadAd(const std::string& adUnitId);
    void showAd(const std::string& adUnitId, const std::string& placement = {}, const std::string& customData = {});

    InfoEvent adLoaded;
    ClassEvent<const std::string&, const AdError&> adLoadFailed;
    InfoEvent adDisplayed;
    ClassEvent<const std::string&, const AdError&, const AdInfo&> adDisplayFailed;
    InfoEvent adClicked;
    InfoEvent adHidden;
    InfoEvent adRevenuePaid;
    ClassEvent<const std::string&, const AdReward&, const AdInfo&> adReceivedReward;  // rewarded only

    AdFormat format() const { return format_; }
    const char* channelName() const;  // "rewarded", "app-open"

private:
    friend class AdSdk;
    struct Unit {
        bool loading = false;
        bool ready = false;
    };
    AdInfo infoFor(const std::string& adUnitId, const std::string& placement) const;
    void finishLoad(const std::string& adUnitId);

    AdSdk& sdk_;
    AdFormat format_;
    std::map<std::string, Unit> units_;
};

class AdSdk : public FrameSystem {
public:
    AdSdk();
    // The current runtime's SDK, or a detached one (see service_access.h).
    static AdSdk& get();

    void setSdkKey(std::string key);
    bool hasSdkKey() const { return !sdkKey_.empty(); }
    void initializeSdk();
    bool isInitialized() const { return initialized_; }
    ClassEvent<const SdkConfiguration&> sdkInitialized;

    AdChannel rewarded{*this, AdFormat::Rewarded};
    AdChannel appOpen{*this, AdFormat::AppOpen};

    // The simulated player closes the ad on screen (when watchSeconds is below 0).
    void closeShowingAd();
    bool isShowingAd() const { return showing_.has_value(); }

    AdSimulation& simulation() { return simulation_; }
    const AdSimulation& simulation() const { return simulation_; }

    const std::vector<AdSdkRecord>& journal() const { return journal_; }
    int count(std::string_view channel, std::string_view what) const;  // channel "" counts every one
    size_t queuedAnswers() const { return steps_.size(); }

    void beginFrame() override;

private:
    friend class AdChannel;
    struct Step {
        double due;
        unsigned long seq;
        std::function<void()> run;
    };
    struct Showing {
        AdChannel* channel;
        std::string adUnitId;
        AdInfo info;
        bool closing = false;
    };
    void schedule(float delaySeconds, std::function<void()> run);
    void note(const char* channel, const char* what, const std::string& adUnitId);
    bool refuseUnstarted(const char* operation, const AdChannel& channel, const std::string& adUnitId);
    void display();
    void finishShowing();
    double now() const;

    std::string sdkKey_;
    bool initializing_ = false, initialized_ = false;
    bool warnedUnstarted_ = false;
    AdSimulation simulation_;
    std::optional<Showing> showing_;
    std::vector<Step> steps_;
    unsigned long nextSeq_ = 0;
    std::vector<AdSdkRecord> journal_;
};

}  // namespace gw
