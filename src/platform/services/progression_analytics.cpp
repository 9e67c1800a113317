/*
 * Turns progression and custom events into AnalyticsEvent records and hands them to a journal.
 * Both kinds are built by their own method and meet in accept, which passes them on once
 * initialize has run and until then drops and counts them. initialize therefore has to come before
 * the first event, while setKeys matters to it only for the wording of its log line.
 */
#include "platform/services/progression_analytics.h"

#include "platform/log.h"
#include "platform/services/service_access.h"

namespace gw {

const char* progressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Started:
            return "started";
        case ProgressionStatus::Completed:
            return "completed";
        case ProgressionStatus::Failed:
            return "failed";
    }
    // Reached only by a number cast to the enum without being one of its values;
    // newProgressionEvent turns those away before it asks for a name.
    return "unknown";
}

ProgressionAnalytics::ProgressionAnalytics() : journal_("progression", "analytics-progression.jsonl") {}

ProgressionAnalytics& ProgressionAnalytics::get() { return serviceOrDetached<ProgressionAnalytics>(); }

void ProgressionAnalytics::setKeys(std::string gameKey, std::string secretKey) {
    gameKey_ = std::move(gameKey);
    secretKey_ = std::move(secretKey);
}

void ProgressionAnalytics::initialize() {
    if (initialized_) {
        Log::warning("analytics (progression): already initialised; the second call is ignored");
        return;
    }
    initialized_ = true;
    // Events are written locally on this build, so missing keys are no reason to refuse.
    Log::info(hasKeys() ? "analytics (progression): initialised"
                        : "analytics (progression): initialised without account keys; recording locally");
}

void ProgressionAnalytics::newProgressionEvent(ProgressionStatus status, std::string_view mode,
                                               std::string_view level) {
    // An enum class can hold a number that has no enumerator, so the range is checked on the
    // integer. A status of 3 is logged, counted as dropped and never reaches accept, whether or
    // not the service is initialised.
    int s = int(status);
    if (s < 0 || s > 2) {
        Log::error("analytics (progression): progression status " + std::to_string(s) +
                   " is not one of 0, 1, 2; dropped");
        ++dropped_;
        return;
    }
    accept(AnalyticsEvent{std::string("progression:") + progressionStatusName(status),
                          {{"mode", std::string(mode)}, {"level", std::string(level)}}});
}

void ProgressionAnalytics::newCustomEvent(std::string_view name) { newCustomEvent(name, {}); }

void ProgressionAnalytics::newCustomEvent(std::string_view name, const Fields& fields) {
    if (name.empty()) {
        Log::error("analytics (progression): a custom event without a name; dropped");
        ++dropped_;
        return;
    }
    AnalyticsEvent event{std::string(name), {}};
    // Fields are appended in the caller's order and keys are not compared, so a key given twice is
    // appended twice.
    for (auto& [key, value] : fields) event.parameters.emplace_back(key, value);
    accept(std::move(event));
}

void ProgressionAnalytics::accept(AnalyticsEvent event) {
    if (!initialized_) {
        // One warning stands for all early events, but each of them is counted: three events
        // before initialize give one log line and add 3 to dropped_. None is kept for later.
        if (!warnedUninitialised_)
            Log::warning("analytics (progression): event \"" + event.name +
                         "\" before initialise; dropped (and so are later ones until it is initialised)");
        warnedUninitialised_ = true;
        ++dropped_;
        return;
    }
    journal_.record(std::move(event));
}

}  // namespace gw
