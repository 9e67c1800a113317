// Scenario words for the engine services (docs/services.md): analytics records, opened links,
// network reachability, app pause and resume, the ad SDK simulator's controls, the device
// profile and screen captures.
//
// The words talk to the same service objects game code reaches through T::get(), so that a
// script sees exactly what the game did.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/sim_registry.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/application.h"
#include "platform/services/device_profile.h"
#include "platform/services/primary_analytics.h"
#include "platform/services/progression_analytics.h"
#include "platform/services/reachability.h"
#include "platform/services/screen_capture.h"
#include "platform/services/url_opener.h"
#include "platform/value.h"

namespace gw::sim {
namespace {

std::string usage(const char* form) { return std::string("usage: ") + form; }

// Lists at most the last limit items, since the latest records are the ones a scenario is usually
// asking about. With ten items and the default limit of 8, from is 2, so the text starts with "...
// " and then gives items 2 to 9. An empty list reads "none", so a report has words in it even when
// nothing was recorded.
std::string joined(const std::vector<std::string>& items, size_t limit = 8) {
    if (items.empty()) return "none";
    std::string out;
    // The sizes are unsigned, so the subtraction is made only when it cannot wrap below zero.
    size_t from = items.size() > limit ? items.size() - limit : 0;
    if (from) out = "... ";
    for (size_t i = from; i < items.size(); ++i) out += (i > from ? ", " : "") + items[i];
    return out;
}

// Accepts exactly the two words; anything else gives nullopt, which lets the caller word its own
// message for the setting concerned.
std::optional<bool> onOff(const Word& w) {
    if (w == "on") return true;
    if (w == "off") return false;
    return std::nullopt;
}

// Shared by every "count ... OP N" form. Both words are checked before comparing, so a script
// mistake comes back as unevaluated rather than as a condition that is merely false. With seen 3,
// op ">=" and n "2" the outcome holds and its seen text is "3".
Outcome countOutcome(int seen, const Word& op, const Word& n) {
    if (!isCompareOp(op)) return Outcome::unevaluated("unknown comparison \"" + op + "\" (use == != < <= > >= ~=)");
    auto expected = parseInt(n);
    if (!expected) return Outcome::unevaluated("expected a whole number, not \"" + n + "\"");
    std::string error;
    Outcome o;
    o.holds = compare(Value(seen), op, Value(*expected), error);
    o.seen = std::to_string(seen);
    // compare() reports trouble through error, so whatever was put in o is dropped when the text
    // is not empty.
    if (!error.empty()) return Outcome::unevaluated(error);
    return o;
}

// ---------------------------------------------------------------- analytics

const AnalyticsJournal* journalOf(const std::string& service, std::string& error) {
    if (service == "primary") return &PrimaryAnalytics::get().journal();
    if (service == "progression") return &ProgressionAnalytics::get().journal();
    // The error text is set on this path alone; callers test the pointer for null first and then
    // pass the text on.
    error = "unknown analytics service \"" + service + "\" (primary or progression)";
    return nullptr;
}

// The recorded type of the parameter decides how the script's text is read: a text parameter needs
// the exact same characters, while a number is compared by value, so "5" and "5.0" both match a
// recorded 5.
bool parameterMatches(const AnalyticsParameter& p, const std::string& name, const std::string& value) {
    if (p.name != name) return false;
    if (!p.isNumber()) return p.text() == value;
    auto expected = parseNumber(value);
    // The tolerance is relative for large values and absolute for small ones: expecting 2000000
    // allows a difference of 2, while expecting 0.5 allows 0.000001, because the scale does not
    // drop below 1. A wanted value that is not a number fails against a numeric parameter.
    return expected && std::fabs(p.number() - *expected) <= 1e-6 * std::max(1.0, std::fabs(double(*expected)));
}

// analytics SERVICE EVENT [NAME=VALUE ...] [...]
// analytics count SERVICE EVENT OP N
Outcome analyticsCondition(Context&, const Args& a) {
    // An unquoted count selects the counting form; in quotes it is read as a service name like any
    // other first word.
    if (!a.empty() && a[0] == "count" && !a[0].quoted) {
        if (a.size() != 5) return Outcome::unevaluated(usage("analytics count SERVICE EVENT OP N"));
        std::string error;
        const AnalyticsJournal* journal = journalOf(a[1], error);
        if (!journal) return Outcome::unevaluated(error);
        return countOutcome(journal->count(a[2]), a[3], a[4]);
    }
    if (a.size() < 2) return Outcome::unevaluated(usage("analytics SERVICE EVENT [NAME=VALUE ...] [...]"));
    std::string error;
    const AnalyticsJournal* journal = journalOf(a[0], error);
    if (!journal) return Outcome::unevaluated(error);

    // A vector and not a map, because the order matters: each pair is later compared with the
    // event's parameter at the same position.
    std::vector<std::pair<std::string, std::string>> wanted;
    bool more = false;  // a trailing "..." lets the event carry further parameters
    for (size_t i = 2; i < a.size(); ++i) {
        // The dots have this meaning only as the last word and without quotes. Anywhere else they
        // reach the NAME=VALUE check below and are refused for having no equals sign.
        if (a[i] == "..." && !a[i].quoted && i + 1 == a.size()) {
            more = true;
            break;
        }
        // The first equals sign splits the word, so "link=a=b" gives the name "link" and the value
        // "a=b". A value may be empty, but a name may not, hence the test for position 0.
        size_t eq = a[i].find('=');
        if (eq == std::string::npos || eq == 0)
            return Outcome::unevaluated("expected NAME=VALUE, not \"" + a[i] + "\" (quote the whole word for spaces)");
        wanted.emplace_back(a[i].substr(0, eq), a[i].substr(eq + 1));
    }

    // Collects events with the right name but the wrong parameters, so that a failed condition can
    // show how they differ.
    std::vector<std::string> sameName;
    for (auto& e : journal->events()) {
        if (e.name != a[1]) continue;
        sameName.push_back(e.describe());
        // Without the dots the number of parameters must be equal; with them the wanted pairs are
        // a prefix. Two wanted pairs against an event with three parameters pass here only with
        // the dots. The first test also keeps the indexing below inside e.parameters.
        if (e.parameters.size() < wanted.size() || (!more && e.parameters.size() != wanted.size())) continue;
        bool all = true;
        for (size_t i = 0; i < wanted.size() && all; ++i)
            all = parameterMatches(e.parameters[i], wanted[i].first, wanted[i].second);
        // The earliest matching event in the journal settles the condition, and its description
        // becomes the seen text.
        if (all) return {true, e.describe(), {}};
    }
    // No event matched. The report prefers events of the same name, then falls back to the names
    // of everything recorded, which helps to spot a misspelt event; joined() cuts either list to
    // the last eight.
    Outcome o;
    if (!sameName.empty()) {
        o.seen = joined(sameName);
    } else {
        std::vector<std::string> names;
        for (auto& e : journal->events()) names.push_back(e.name);
        o.seen = "no \"" + a[1] + "\" event; recorded: " + joined(names);
    }
    return o;
}

// analytics dependency-status STATUS|auto
Result analyticsCommand(Context&, const Args& a) {
    if (a.size() == 2 && a[0] == "dependency-status") {
        // Clearing the override is done by passing nullopt, so auto has to be caught before the
        // word reaches parseDependencyStatus.
        if (a[1] == "auto") {
            PrimaryAnalytics::get().setDependencyStatusOverride(std::nullopt);
            return Result::success();
        }
        auto status = parseDependencyStatus(a[1]);
        if (!status) return Result::failure("unknown dependency status \"" + a[1] + "\" (0..7, a name, or auto)");
        PrimaryAnalytics::get().setDependencyStatusOverride(*status);
        return Result::success();
    }
    return Result::failure(usage("analytics dependency-status STATUS|auto"));
}

// ---------------------------------------------------------------- links, network, application

Outcome urlCondition(Context&, const Args& a) {
    // The seen text lists the last eight opened links whether or not the condition holds.
    if (a.size() != 1) return Outcome::unevaluated(usage("url \"LINK\""));
    auto& opener = UrlOpener::get();
    return {opener.wasOpened(a[0]), joined(opener.openedLinks()), {}};
}

Result netCommand(Context&, const Args& a) {
    // A wrong number of words and an unknown word both end as nullopt, so one test below covers
    // them with the usage line.
    auto r = a.size() == 1 ? parseReachability(a[0]) : std::nullopt;
    if (!r) return Result::failure(usage("net online|offline|carrier"));
    Reachability::get().setReachability(*r);
    return Result::success();
}

Outcome netCondition(Context&, const Args& a) {
    auto r = a.size() == 1 ? parseReachability(a[0]) : std::nullopt;
    if (!r) return Outcome::unevaluated(usage("net online|offline|carrier"));
    // Read once, so that the verdict and the name in the report describe the same state.
    auto seen = Reachability::get().reachability();
    return {seen == *r, reachabilityName(seen), {}};
}

Result appCommand(Context&, const Args& a) {
    if (a.size() == 1 && a[0] == "pause") {
        Application::get().pause();
        return Result::success();
    }
    if (a.size() == 1 && a[0] == "resume") {
        Application::get().resume();
        return Result::success();
    }
    return Result::failure(usage("app pause|resume"));
}

Outcome appCondition(Context&, const Args& a) {
    auto& app = Application::get();
    // Gives the flag both as the verdict and as the text of the report, so a failed condition
    // shows "false" as what was seen.
    auto flag = [](bool v) { return Outcome{v, v ? "true" : "false", {}}; };
    if (a.size() == 1 && a[0] == "paused") return flag(app.isPaused());
    if (a.size() == 1 && a[0] == "quit-requested") return flag(app.quitRequested());
    if (a.size() == 1 && a[0] == "keep-screen-on") return flag(app.keepScreenOn());
    return Outcome::unevaluated(usage("app paused|quit-requested|keep-screen-on"));
}

// ---------------------------------------------------------------- the ad SDK simulator

Result adsCommand(Context&, const Args& a) {
    AdSdk& sdk = AdSdk::get();
    // A reference, so the assignments below change the SDK's own simulation settings and not a
    // copy.
    AdSimulation& s = sdk.simulation();
    // One text serves both the bare "ads" and the fall-through at the end, where a known word with
    // the wrong number of arguments lands too.
    const char* form =
        "ads fill on|off | fail-load N | fail-display [N] | reward on|off | revenue USD | click on|off | "
        "watch SECONDS|manual | close | delay init|load SECONDS | network NAME";
    if (a.empty()) return Result::failure(usage(form));
    const Word& what = a[0];
    // The three switches share one parser, and the conditional expression below picks the field to
    // assign: "ads click off" sets clickThrough to false.
    if ((what == "fill" || what == "reward" || what == "click") && a.size() == 2) {
        auto on = onOff(a[1]);
        if (!on) return Result::failure("ads " + what + ": expected on or off, not \"" + a[1] + "\"");
        (what == "fill" ? s.fill : what == "reward" ? s.grantReward : s.clickThrough) = *on;
        return Result::success();
    }
    if ((what == "fail-load" && a.size() == 2) || (what == "fail-display" && a.size() <= 2)) {
        // A bare fail-display means one failure, whereas fail-load must name its count; without
        // one it fails the test above and gets the usage line.
        auto n = a.size() == 2 ? parseInt(a[1]) : std::optional<int>(1);
        if (!n || *n < 0) return Result::failure("ads " + what + ": expected a count of 0 or more");
        (what == "fail-load" ? s.failNextLoads : s.failNextDisplays) = *n;
        return Result::success();
    }
    if (what == "revenue" && a.size() == 2) {
        auto usd = parseNumber(a[1]);
        if (!usd) return Result::failure("ads revenue: expected a number of dollars, not \"" + a[1] + "\"");
        s.revenue = *usd;
        return Result::success();
    }
    if (what == "watch" && a.size() == 2) {
        // Manual is stored as -1. A script cannot reach that value by number, since negative
        // seconds are refused below, so the two meanings stay apart.
        if (a[1] == "manual") {
            s.watchSeconds = -1;
            return Result::success();
        }
        auto seconds = parseNumber(a[1]);
        if (!seconds || *seconds < 0) return Result::failure("ads watch: expected seconds (0 or more) or manual");
        s.watchSeconds = *seconds;
        return Result::success();
    }
    if (what == "close" && a.size() == 1) {
        // Closing with no ad on screen is reported as a failure, so a scenario that expected an ad
        // stops here instead of going on quietly.
        if (!sdk.isShowingAd()) return Result::failure("ads close: no ad is showing");
        sdk.closeShowingAd();
        return Result::success();
    }
    // The stage is tested together with the shape of the command, so the choice below needs to
    // tell only init from load.
    if (what == "delay" && a.size() == 3 && (a[1] == "init" || a[1] == "load")) {
        auto seconds = parseNumber(a[2]);
        if (!seconds || *seconds < 0) return Result::failure("ads delay: expected seconds, 0 or more");
        (a[1] == "init" ? s.initSeconds : s.loadSeconds) = *seconds;
        return Result::success();
    }
    if (what == "network" && a.size() == 2) {
        s.networkName = a[1];
        return Result::success();
    }
    return Result::failure(usage(form));
}

// The pointers lead to channels inside the AdSdk object and are borrowed; the caller must not
// delete them.
std::optional<AdChannel*> channelOf(const Word& w) {
    if (w == "rewarded") return &AdSdk::get().rewarded;
    if (w == "app-open") return &AdSdk::get().appOpen;
    return std::nullopt;
}

// ads initialized | ads showing | ads ready CHANNEL UNIT | ads count CHANNEL WHAT OP N
Outcome adsCondition(Context&, const Args& a) {
    AdSdk& sdk = AdSdk::get();
    auto flag = [](bool v) { return Outcome{v, v ? "true" : "false", {}}; };
    if (a.size() == 1 && a[0] == "initialized") return flag(sdk.isInitialized());
    if (a.size() == 1 && a[0] == "showing") return flag(sdk.isShowingAd());
    if (a.size() == 3 && a[0] == "ready") {
        auto channel = channelOf(a[1]);
        if (!channel) return Outcome::unevaluated("unknown ad channel \"" + a[1] + "\" (rewarded or app-open)");
        return flag((*channel)->isAdReady(a[2]));
    }
    if (a.size() == 5 && a[0] == "count") {
        // The names that may be counted. A misspelt one is reported as unevaluated instead of
        // being counted, since a count of something that does not exist could make "== 0" look
        // fulfilled.
        static const char* known[] = {"initialize", "initialized",  "load",      "show",
                                      "loaded",     "load-failed",  "displayed", "display-failed",
                                      "clicked",    "revenue-paid", "reward",    "hidden"};
        if (std::find(std::begin(known), std::end(known), a[2]) == std::end(known))
            return Outcome::unevaluated("unknown ad SDK call or event \"" + a[2] + "\"");
        // Besides the two channels, counting accepts sdk and any, which is why this test does not
        // go through channelOf().
        if (a[1] != "rewarded" && a[1] != "app-open" && a[1] != "sdk" && a[1] != "any")
            return Outcome::unevaluated("unknown ad channel \"" + a[1] + "\" (rewarded, app-open, sdk or any)");
        // The word any belongs to the script language and is translated here; the other channel
        // names go to count() as written.
        return countOutcome(sdk.count(a[1] == "any" ? "" : a[1], a[2]), a[3], a[4]);
    }
    return Outcome::unevaluated(usage("ads initialized | showing | ready CHANNEL UNIT | count CHANNEL WHAT OP N"));
}

// ---------------------------------------------------------------- device and captures

Result deviceCommand(Context&, const Args& a) {
    DeviceProfile& d = DeviceProfile::get();
    const char* form =
        "device android on|off | os \"TEXT\" | memory MB | package NAME installed|missing | "
        "bridge-error \"MESSAGE\"|none";
    if (a.size() == 2 && a[0] == "android") {
        auto on = onOff(a[1]);
        if (!on) return Result::failure("device android: expected on or off");
        d.setAndroidBridge(*on);
        return Result::success();
    }
    if (a.size() == 2 && a[0] == "os") {
        d.setOperatingSystem(a[1]);
        return Result::success();
    }
    if (a.size() == 2 && a[0] == "memory") {
        auto mb = parseInt(a[1]);
        if (!mb || *mb < 0) return Result::failure("device memory: expected megabytes, 0 or more");
        d.setSystemMemoryMB(*mb);
        return Result::success();
    }
    // The last word is checked here, so a misspelt state gets the usage line instead of being
    // taken for missing.
    if (a.size() == 3 && a[0] == "package" && (a[2] == "installed" || a[2] == "missing")) {
        d.setPackageInstalled(a[1], a[2] == "installed");
        return Result::success();
    }
    if (a.size() == 2 && a[0] == "bridge-error") {
        // Without quotes, none clears the message; in quotes it is set as the literal text.
        d.setBridgeError(a[1] == "none" && !a[1].quoted ? std::string() : std::string(a[1]));
        return Result::success();
    }
    return Result::failure(usage(form));
}

// screenshot "NAME" | screenshot count OP N
Outcome screenshotCondition(Context&, const Args& a) {
    auto& requests = ScreenCapture::get().requests();
    // The counting form needs three words, so a single word count is still looked up as a file
    // name.
    if (a.size() == 3 && a[0] == "count" && !a[0].quoted) return countOutcome(int(requests.size()), a[1], a[2]);
    if (a.size() != 1) return Outcome::unevaluated(usage("screenshot \"NAME\"  or  screenshot count OP N"));
    // The loop runs to the end even after a match, because the report lists the captures in either
    // case.
    std::vector<std::string> names;
    bool found = false;
    for (auto& r : requests) {
        names.push_back(r.fileName);
        found = found || r.fileName == a[0];
    }
    return {found, joined(names), {}};
}

// Initializing this constant runs the registrations. Commands and conditions are registered
// separately, so one word such as "net" can act in one place and be tested in another. Here url
// and screenshot are conditions only, and device is a command only.
const bool registered = [] {
    registerCondition("analytics", analyticsCondition);
    registerCommand("analytics", analyticsCommand);
    registerCondition("url", urlCondition);
    registerCommand("net", netCommand);
    registerCondition("net", netCondition);
    registerCommand("app", appCommand);
    registerCondition("app", appCondition);
    registerCommand("ads", adsCommand);
    registerCondition("ads", adsCondition);
    registerCommand("device", deviceCommand);
    registerCondition("screenshot", screenshotCondition);
    return true;
}();

}  // namespace
}  // namespace gw::sim
