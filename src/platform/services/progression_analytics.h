#pragma once
// The progression analytics service: progression events (a level started, completed or failed,
// with its mode and level texts) and custom events with string parameters. It has to be
// initialised first; events that come earlier are dropped.
//
// A progression event is recorded under the name "progression:started", "progression:completed"
// or "progression:failed" with the parameters "mode" and "level", in that order.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/analytics_journal.h"

namespace gw {

enum class ProgressionStatus { Started = 0, Completed = 1, Failed = 2 };
const char* progressionStatusName(ProgressionStatus status);  // "started", "completed", "failed"

class ProgressionAnalytics {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;  // sent in this order

    ProgressionAnalytics();

    // The current runtime's service, or a detached one (see service_access.h).
    static ProgressionAnalytics& get();

    // The account keys come from platform configuration; they never reach a record or the log.
    void setKeys(std::string gameKey, std::string secretKey);
    bool hasKeys() const { return !gameKey_.empty() && !secretKey_.empty(); }

    void initialize();
    bool isInitialized() const { return initialized_; }

    void newProgressionEvent(ProgressionStatus status, std::string_view mode, std::string_view level);
    void newCustomEvent(std::string_view name);
    void newCustomEvent(std::string_view name, const Fields& fields);

    const std::vector<AnalyticsEvent>& events() const { return journal_.events(); }
    const AnalyticsJournal& journal() const { return journal_; }
    AnalyticsJournal& journal() { return journal_; }
    int droppedEvents() const { return dropped_; }

private:
    void accept(AnalyticsEvent event);

    AnalyticsJournal journal_;
    std::string gameKey_, secretKey_;
    bool initialized_ = false;
    bool warnedUninitialised_ = false;
    int dropped_ = 0;
};

}  // namespace gw
