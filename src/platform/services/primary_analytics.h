#pragma once
// The primary analytics service: named events with ordered string or number parameters.
//
// It starts the way a hosted service does: the game asks it to check (and fix) its dependencies,
// the check runs on the service's own worker thread (the only thread the game has besides the
// main one) and its answer is queued and handed to the caller on the main thread, in the next
// frame that runs after it arrived. Only once the game has taken the default app is the service
// started; events that come earlier, or while collection is switched off, are dropped.
//
// On this build the dependency the check looks at is the data folder the events are written to:
// available when it can be created and written, otherwise a permission or other failure.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/runtime.h"
#include "platform/services/analytics_journal.h"

namespace gw {

class Object;

// The answer of the dependency check; 0 is the only good one.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdateRequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};
const char* dependencyStatusName(DependencyStatus status);
// Accepts the number or the name ("Available", "UnavailablePermission", ...).
std::optional<DependencyStatus> parseDependencyStatus(std::string_view text);

// The account the service reports to. Lives in platform configuration, never in a record or a
// log line.
struct AnalyticsAppOptions {
    std::string appId;
    std::string apiKey;
    std::string projectId;
};

struct AnalyticsApp {
    std::string name = "[DEFAULT]";
    AnalyticsAppOptions options;
};

class PrimaryAnalytics : public FrameSystem {
public:
    using DependencyHandler = std::function<void(DependencyStatus)>;

    PrimaryAnalytics();
    ~PrimaryAnalytics() override;

    // The current runtime's service, or a detached one (see service_access.h).
    static PrimaryAnalytics& get();

    // Asks for the check; onAnswer runs later on the main thread, never inside this call. With an
    // owner, the answer is dropped if the owner has been destroyed by the time it arrives.
    void checkAndFixDependencies(DependencyHandler onAnswer);
    void checkAndFixDependencies(const Object& owner, DependencyHandler onAnswer);

    // Taking the default app starts the service.
    AnalyticsApp& defaultApp();
    bool isStarted() const { return app_ != nullptr; }
    void setCollectionEnabled(bool enabled);
    bool collectionEnabled() const { return collection_; }

    void logEvent(std::string_view name);
    void logEvent(std::string_view name, std::vector<AnalyticsParameter> parameters);

    const std::vector<AnalyticsEvent>& events() const { return journal_.events(); }
    const AnalyticsJournal& journal() const { return journal_; }
    AnalyticsJournal& journal() { return journal_; }
    int droppedEvents() const { return dropped_; }

    // --- settings ---
    void setAppOptions(AnalyticsAppOptions options);
    // Makes the check answer this status instead of looking at the data folder; nullopt: look.
    void setDependencyStatusOverride(std::optional<DependencyStatus> status) { statusOverride_ = status; }
    // How long the worker takes over a check, in real seconds.
    void setDependencyCheckDelay(float seconds) { checkDelay_ = seconds; }
    // Scenario runs must play the same frames every time: with this on, each frame first waits
    // for the worker to answer every check asked before it, so an answer always arrives in the
    // frame after its question, however busy the machine. The game leaves it off.
    void setAnswerByNextFrame(bool on) { answerByNextFrame_ = on; }

    // --- for tests ---
    int answersWaiting() const;  // answered by the worker, not yet handed over
    int checksRequested() const { return int(nextTicket_); }
    std::thread::id workerThreadId() const;

    void beginFrame() override;

private:
    struct Request {
        unsigned long ticket;
        std::filesystem::path folder;
        std::optional<DependencyStatus> forced;
        float delay;
    };
    struct Pending {
        DependencyHandler handler;
        std::shared_ptr<Object*> owner;  // null: no owner to outlive
        bool hasOwner = false;
    };
    void request(Pending pending);
    void workerLoop();
    static DependencyStatus check(const std::filesystem::path& folder);

    AnalyticsJournal journal_;
    std::unique_ptr<AnalyticsApp> app_;
    AnalyticsAppOptions options_;
    bool collection_ = true;
    int dropped_ = 0;
    bool warnedUnstarted_ = false;
    std::optional<DependencyStatus> statusOverride_;
    float checkDelay_ = 0;
    bool answerByNextFrame_ = false;

    // Main-thread side of the check.
    unsigned long nextTicket_ = 0;
    std::vector<std::pair<unsigned long, Pending>> pending_;

    // Shared with the worker; everything below is guarded by mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable answered_;
    std::deque<Request> requests_;
    std::vector<std::pair<unsigned long, DependencyStatus>> answers_;
    unsigned long checked_ = 0;  // requests the worker has answered
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace gw
