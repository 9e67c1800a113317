/*
 * Checks the data folder on a worker thread and records events once the default app has been
 * taken. request() files the handler under a ticket in pending_, which only the main thread uses,
 * and queues the work for workerLoop() under mutex_. The worker queues its status under the same
 * ticket, and beginFrame() matches the two and calls the handler on the main thread. Logging is
 * separate: logEvent() tests whether the app exists, not what the check answered.
 */
#include "platform/services/primary_analytics.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>

#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/services/service_access.h"

namespace gw {
namespace {

// Indexed by the numeric value of DependencyStatus, so the order must follow the enum.
constexpr const char* statusNames[] = {
    "Available",           "UnavailableDisabled",   "UnavailableInvalid",
    "UnavailableMissing",  "UnavailablePermission", "UnavailableUpdateRequired",
    "UnavailableUpdating", "UnavailableOther",
};

}  // namespace

const char* dependencyStatusName(DependencyStatus status) {
    int i = int(status);
    return i >= 0 && i < int(std::size(statusNames)) ? statusNames[i] : "Unknown";
}

std::optional<DependencyStatus> parseDependencyStatus(std::string_view text) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Only a text that is a number to its last character is taken as one: "4" gives
    // UnavailablePermission, "8" gives nothing, and "4x" goes on to the name comparison.
    if (ec == std::errc() && end == text.data() + text.size()) {
        if (n >= 0 && n < int(std::size(statusNames))) return DependencyStatus(n);
        return std::nullopt;
    }
    for (int i = 0; i < int(std::size(statusNames)); ++i)
        if (text == statusNames[i]) return DependencyStatus(i);
    return std::nullopt;
}

PrimaryAnalytics::PrimaryAnalytics() : journal_("primary", "analytics-primary.jsonl") {}

// The flag is set under the mutex so that the worker can't miss it between testing its condition
// and going to sleep. Joining here keeps the members alive until the worker has left; requests
// still queued are not answered.
PrimaryAnalytics::~PrimaryAnalytics() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

PrimaryAnalytics& PrimaryAnalytics::get() { return serviceOrDetached<PrimaryAnalytics>(); }

void PrimaryAnalytics::checkAndFixDependencies(DependencyHandler onAnswer) {
    request(Pending{std::move(onAnswer), nullptr, false});
}

void PrimaryAnalytics::checkAndFixDependencies(const Object& owner, DependencyHandler onAnswer) {
    request(Pending{std::move(onAnswer), owner.lifeCell(), true});
}

void PrimaryAnalytics::request(Pending pending) {
    unsigned long ticket = nextTicket_++;
    // The folder is resolved here, on the main thread: resolving may log, and the log is not
    // for the worker to touch.
    Request r{ticket, dataDirectory(), statusOverride_, checkDelay_};
    pending_.emplace_back(ticket, std::move(pending));
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(r));
    }
    // The thread starts with the first request, so a service that is never asked has none. It
    // tests the queue before sleeping, so a request queued before it ran is still found.
    if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
    wake_.notify_one();
}

void PrimaryAnalytics::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
        if (stopping_) return;
        Request r = std::move(requests_.front());
        requests_.pop_front();
        if (r.delay > 0) {
            auto until = std::chrono::steady_clock::now() + std::chrono::duration<float>(r.delay);
            // The wait releases the mutex, so more requests can be queued during the delay. It
            // returns true only when stopping, which lets shutdown cut a long delay short.
            if (wake_.wait_until(lock, until, [this] { return stopping_; })) return;
        }
        // Unlocked while looking at the folder, so a slow file system doesn't hold up a main
        // thread that needs the mutex.
        lock.unlock();
        DependencyStatus status = r.forced ? *r.forced : check(r.folder);
        lock.lock();
        answers_.emplace_back(r.ticket, status);
        ++checked_;
        answered_.notify_all();
    }
}

DependencyStatus PrimaryAnalytics::check(const std::filesystem::path& folder) {
    // Creating a file in a folder takes both write and search permission on it.
    if (::access(folder.c_str(), W_OK | X_OK) == 0) return DependencyStatus::Available;
    switch (errno) {
        case ENOENT:
        case ENOTDIR:
            return DependencyStatus::UnavailableMissing;
        case EACCES:
        case EPERM:
        case EROFS:
            return DependencyStatus::UnavailablePermission;
        default:
            return DependencyStatus::UnavailableOther;
    }
}

int PrimaryAnalytics::answersWaiting() const {
    std::lock_guard lock(mutex_);
    return int(answers_.size());
}

std::thread::id PrimaryAnalytics::workerThreadId() const { return worker_.get_id(); }

void PrimaryAnalytics::beginFrame() {
    std::vector<std::pair<unsigned long, DependencyStatus>> arrived;
    {
        std::unique_lock lock(mutex_);
        // Tickets count from 0, so nextTicket_ equals the number of requests made: after three,
        // this waits until checked_ is 3, through any configured delay.
        if (answerByNextFrame_) answered_.wait(lock, [this] { return stopping_ || checked_ >= nextTicket_; });
        // Taking the answers out lets the handlers run without the mutex; a handler may therefore
        // ask for another check, whose answer waits for a later frame.
        arrived.swap(answers_);
    }
    for (auto& [arrivedTicket, status] : arrived) {
        unsigned long ticket = arrivedTicket;  // a plain copy: lambdas may not capture bindings everywhere
        auto it = std::find_if(pending_.begin(), pending_.end(), [&](auto& p) { return p.first == ticket; });
        if (it == pending_.end()) continue;
        // Moved out and erased before the call, because a handler that asks again adds to
        // pending_, which could invalidate the iterator.
        Pending p = std::move(it->second);
        pending_.erase(it);
        if (p.hasOwner && (!p.owner || !*p.owner)) continue;  // the asker is gone
        if (p.handler) p.handler(status);
    }
}

AnalyticsApp& PrimaryAnalytics::defaultApp() {
    if (!app_) {
        app_ = std::make_unique<AnalyticsApp>();
        app_->options = options_;
        Log::info("analytics (primary): started");
    }
    return *app_;
}

void PrimaryAnalytics::setAppOptions(AnalyticsAppOptions options) {
    options_ = std::move(options);
    // Options set before the start wait in options_ for defaultApp(); once started, the running
    // app is updated too.
    if (app_) app_->options = options_;
}

void PrimaryAnalytics::setCollectionEnabled(bool enabled) { collection_ = enabled; }

void PrimaryAnalytics::logEvent(std::string_view name) { logEvent(name, {}); }

void PrimaryAnalytics::logEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) {
    if (name.empty()) {
        Log::error("analytics (primary): an event without a name; dropped");
        ++dropped_;
        return;
    }
    if (!isStarted()) {
        // Expected when the dependency check failed; said once so that the log stays readable.
        if (!warnedUnstarted_)
            Log::warning("analytics (primary): event \"" + std::string(name) +
                         "\" before the service was started; dropped (and so are later ones until it starts)");
        warnedUnstarted_ = true;
        ++dropped_;
        return;
    }
    // Tested last, so an event sent before the start gets the warning above even when collection
    // is off; one dropped here is counted silently.
    if (!collection_) {
        ++dropped_;
        return;
    }
    journal_.record(AnalyticsEvent{std::string(name), std::move(parameters)});
}

}  // namespace gw
