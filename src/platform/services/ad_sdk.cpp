/*
 * Simulates an ad SDK in process: requests are queued as timed steps, and their results come back
 * as events when beginFrame runs those steps. An AdChannel keeps the loading and ready state of
 * its ad units, while AdSdk holds what the channels share: the step queue, the single ad on
 * screen, the simulation settings and the journal. The normal order is setSdkKey, initializeSdk,
 * loadAd, showAd, then display and finishShowing from the queue. Until initialisation has
 * finished, loads and shows are refused.
 */
#include "platform/services/ad_sdk.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/services/service_access.h"

namespace gw {

const char* adFormatName(AdFormat format) { return format == AdFormat::Rewarded ? "REWARDED" : "APPOPEN"; }

// ---------------------------------------------------------------- one format

AdChannel::AdChannel(AdSdk& sdk, AdFormat format) : sdk_(sdk), format_(format) {}

const char* AdChannel::channelName() const { return format_ == AdFormat::Rewarded ? "rewarded" : "app-open"; }

AdInfo AdChannel::infoFor(const std::string& adUnitId, const std::string& placement) const {
    const AdSimulation& s = sdk_.simulation_;
    return AdInfo{adUnitId, adFormatName(format_), s.networkName, placement, s.revenue};
}

bool AdChannel::isAdReady(const std::string& adUnitId) const {
    if (!sdk_.initialized_) return false;
    auto it = units_.find(adUnitId);
    return it != units_.end() && it->second.ready;
}

void AdChannel::loadAd(const std::string& adUnitId) {
    sdk_.note(channelName(), "load", adUnitId);
    if (sdk_.refuseUnstarted("load", *this, adUnitId)) return;
    if (adUnitId.empty()) {
        Log::error(std::string("ad SDK: load of a ") + channelName() + " ad without an ad unit id; ignored");
        return;
    }
    Unit& unit = units_[adUnitId];
    if (unit.loading || unit.ready) return;  // answered by the load already made
    unit.loading = true;
    // The id is captured by copy, because the caller's string may be gone when the step runs.
    sdk_.schedule(sdk_.simulation_.loadSeconds, [this, adUnitId] { finishLoad(adUnitId); });
}

// Clears loading before any event, so a failure handler may call loadAd again at once. Forced
// failures are used up before fill is looked at: with failNextLoads 2 and no fill, two loads end
// in loadFailure and the third in noFill.
void AdChannel::finishLoad(const std::string& adUnitId) {
    Unit& unit = units_[adUnitId];
    unit.loading = false;
    AdSimulation& s = sdk_.simulation_;
    std::optional<AdError> error;
    if (s.failNextLoads > 0) {
        --s.failNextLoads;
        error = AdError{AdError::loadFailure, "simulated load failure"};
    } else if (!s.fill) {
        error = AdError{AdError::noFill, "No Fill"};
    }
    if (error) {
        sdk_.note(channelName(), "load-failed", adUnitId);
        adLoadFailed.raise(adUnitId, *error);
        return;
    }
    // Set before adLoaded is raised, so its handler can show the ad straight away.
    unit.ready = true;
    sdk_.note(channelName(), "loaded", adUnitId);
    adLoaded.raise(adUnitId, infoFor(adUnitId, {}));
}

void AdChannel::showAd(const std::string& adUnitId, const std::string& placement, const std::string& customData) {
    sdk_.note(channelName(), "show", adUnitId);
    if (sdk_.refuseUnstarted("show", *this, adUnitId)) return;
    AdInfo info = infoFor(adUnitId, placement);
    auto it = units_.find(adUnitId);
    std::optional<AdError> error;
    // A busy screen is tested before readiness, and a show refused for it leaves the unit's loaded
    // ad unspent.
    if (sdk_.showing_)
        error = AdError{AdError::adAlreadyShowing, "another ad is showing"};
    else if (it == units_.end() || !it->second.ready)
        error = AdError{AdError::notReady, "no ad is ready for this unit"};
    if (error) {
        // Raised like every other answer: later, on the main thread.
        sdk_.schedule(0, [this, adUnitId, e = *error, info] {
            sdk_.note(channelName(), "display-failed", adUnitId);
            adDisplayFailed.raise(adUnitId, e, info);
        });
        return;
    }
    it->second.ready = false;  // a shown ad is spent, whatever happens next
    // Claimed now although display runs later, so a second show in the same frame is refused.
    sdk_.showing_ = AdSdk::Showing{this, adUnitId, info};
    sdk_.schedule(0, [this] { sdk_.display(); });
}

// ---------------------------------------------------------------- the SDK

AdSdk::AdSdk() = default;

AdSdk& AdSdk::get() { return serviceOrDetached<AdSdk>(); }

// Unscaled time, so slowing or pausing game time does not hold ads up. Without a runtime the clock
// stays at 0: steps with no delay still come due, longer ones do not.
double AdSdk::now() const {
    Runtime* rt = Runtime::current();
    return rt ? rt->clock().unscaledTime : 0.0;
}

void AdSdk::note(const char* channel, const char* what, const std::string& adUnitId) {
    journal_.push_back(AdSdkRecord{channel, what, adUnitId});
}

// An empty channel counts records from all channels; what must match exactly.
int AdSdk::count(std::string_view channel, std::string_view what) const {
    return int(std::count_if(journal_.begin(), journal_.end(), [&](const AdSdkRecord& r) {
        return (channel.empty() || r.channel == channel) && r.what == what;
    }));
}

// A negative delay counts as 0. The sequence number keeps steps due at the same time in the order
// they were queued.
void AdSdk::schedule(float delaySeconds, std::function<void()> run) {
    steps_.push_back(Step{now() + std::max(0.0f, delaySeconds), nextSeq_++, std::move(run)});
}

bool AdSdk::refuseUnstarted(const char* operation, const AdChannel& channel, const std::string& adUnitId) {
    if (initialized_) return false;
    // Said once: an offline start leaves the SDK unstarted for the whole run, and the game keeps
    // asking on every resume.
    if (!warnedUnstarted_)
        Log::warning(std::string("ad SDK: ") + operation + " of " + channel.channelName() + " unit \"" + adUnitId +
                     "\" before the SDK is initialised; ignored (and so are later calls until it is)");
    warnedUnstarted_ = true;
    return true;
}

void AdSdk::setSdkKey(std::string key) {
    if (initializing_ || initialized_) {
        Log::warning("ad SDK: the SDK key is set after initialise; the new key is not used");
        return;
    }
    sdkKey_ = std::move(key);
}

void AdSdk::initializeSdk() {
    note("sdk", "initialize", {});
    if (initializing_ || initialized_) {
        Log::warning("ad SDK: initialise called again; ignored");
        return;
    }
    // Returns before initializing_ is set, so a later call can still start the SDK once a key is
    // given.
    if (sdkKey_.empty()) {
        Log::error("ad SDK: initialise without an SDK key; the SDK stays unstarted");
        return;
    }
    initializing_ = true;
    schedule(simulation_.initSeconds, [this] {
        // Both flags change before the event, so a sdkInitialized handler can already load ads.
        initializing_ = false;
        initialized_ = true;
        Log::info("ad SDK: initialised");
        note("sdk", "initialized", {});
        sdkInitialized.raise(SdkConfiguration{true});
    });
}

void AdSdk::display() {
    if (!showing_) return;
    Showing& s = *showing_;
    AdChannel& channel = *s.channel;
    // Unit and info are copied because showing_ may be cleared before the events that use them are
    // raised.
    std::string unit = s.adUnitId;
    AdInfo info = s.info;
    // Revenue and network are read again here, so settings changed since showAd count, and they
    // are stored back for the closing events.
    info.revenue = simulation_.revenue;
    info.networkName = simulation_.networkName;
    s.info = info;
    if (simulation_.failNextDisplays > 0) {
        --simulation_.failNextDisplays;
        showing_.reset();
        note(channel.channelName(), "display-failed", unit);
        channel.adDisplayFailed.raise(unit, AdError{AdError::displayFailure, "simulated display failure"}, info);
        return;
    }
    note(channel.channelName(), "displayed", unit);
    channel.adDisplayed.raise(unit, info);
    if (info.revenue > 0) {
        note(channel.channelName(), "revenue-paid", unit);
        channel.adRevenuePaid.raise(unit, info);
    }
    if (simulation_.clickThrough) {
        note(channel.channelName(), "clicked", unit);
        channel.adClicked.raise(unit, info);
    }
    // A negative watchSeconds leaves the ad up until closeShowingAd. The closing flag is tested
    // because a handler above may have asked for the close already, and a second finishShowing
    // must not be queued.
    if (simulation_.watchSeconds >= 0 && showing_ && !showing_->closing) {
        showing_->closing = true;
        schedule(simulation_.watchSeconds, [this] { finishShowing(); });
    }
}

void AdSdk::closeShowingAd() {
    if (!showing_) {
        Log::warning("ad SDK: close asked while no ad is showing; ignored");
        return;
    }
    if (showing_->closing) return;  // already on its way out
    showing_->closing = true;
    // If the ad has yet to be displayed, its display step was queued earlier and so still runs
    // first.
    schedule(0, [this] { finishShowing(); });
}

// The reward comes before hidden. showing_ is still set while the reward is raised, so a show from
// that handler is answered with adAlreadyShowing.
void AdSdk::finishShowing() {
    if (!showing_) return;
    Showing s = std::move(*showing_);
    AdChannel& channel = *s.channel;
    if (channel.format() == AdFormat::Rewarded && simulation_.grantReward) {
        note(channel.channelName(), "reward", s.adUnitId);
        channel.adReceivedReward.raise(s.adUnitId, AdReward{simulation_.rewardLabel, simulation_.rewardAmount}, s.info);
    }
    showing_.reset();  // off the screen before hidden is raised, so its handler may show again
    note(channel.channelName(), "hidden", s.adUnitId);
    channel.adHidden.raise(s.adUnitId, s.info);
}

void AdSdk::beginFrame() {
    // Only answers queued before this frame started; those queued by handlers wait for the next.
    double t = now() + 1e-9;
    // Due steps are moved out before any runs, because a step may call schedule, which would
    // change steps_ during the walk.
    std::vector<Step> due;
    for (auto it = steps_.begin(); it != steps_.end();) {
        if (it->due <= t) {
            due.push_back(std::move(*it));
            it = steps_.erase(it);
        } else {
            ++it;
        }
    }
    // Runs by due time, then by sequence: steps (1.0, 5), (1.0, 3) and (0.5, 9) run as 9, 3, 5.
    std::stable_sort(due.begin(), due.end(),
                     [](const Step& a, const Step& b) { return a.due < b.due || (a.due == b.due && a.seq < b.seq); });
    for (auto& step : due) step.run();
}

}  // namespace gw
