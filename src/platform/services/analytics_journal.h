#pragma once
// What an analytics service keeps of every event it accepted: in memory, in order (tests and
// `groundwork sim` read it back), and as one JSON object per line in a file under the data folder.
// A record holds the event's name and parameters and when it came, nothing else: no account key,
// no application or device identifier.
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gw {

// One named parameter; the value is a string or a number.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, double> value;

    AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, int v) : name(std::move(n)), value(double(v)) {}

    bool isNumber() const { return std::holds_alternative<double>(value); }
    const std::string& text() const { return std::get<std::string>(value); }  // strings only
    double number() const { return std::get<double>(value); }                 // numbers only
    std::string valueText() const;  // "HC" quoted for strings, the shortest form for numbers
    bool operator==(const AnalyticsParameter&) const = default;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;
    long long frame = 0;  // the runtime's frame count when it was accepted
    double time = 0;      // unscaled seconds since the runtime started

    std::string describe() const;  // level_start(mode_name="HC", level_number="Level_4_Started")
};

// Memory keeps the latest maximumKept events (a long session sends events for hours); the file
// keeps them all.
class AnalyticsJournal {
public:
    static constexpr size_t maximumKept = 1024;

    // fileName is relative to the data folder, e.g. "analytics-primary.jsonl".
    AnalyticsJournal(std::string serviceName, std::string fileName);

    void record(AnalyticsEvent event);
    // The events kept, oldest first: all of them up to maximumKept, then the latest ones.
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    int count(std::string_view name) const;  // among those kept
    // Every event accepted since the start (or the last clear), kept or not.
    size_t recordedCount() const { return recorded_; }
    // Forgets the events kept in memory; the file keeps its lines.
    void clear() {
        events_.clear();
        recorded_ = 0;
    }

    const std::string& serviceName() const { return service_; }
    // Where the lines go: the data folder as it is resolved right now.
    std::filesystem::path filePath() const;

private:
    void append(const AnalyticsEvent& event);

    std::string service_;
    std::string fileName_;
    std::vector<AnalyticsEvent> events_;
    size_t recorded_ = 0;
    std::filesystem::path failedPath_;  // the last file that could not be written (logged once)
};

}  // namespace gw
