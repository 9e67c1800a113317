/*
 * Stamps each accepted event with the runtime's clock, keeps the latest ones in memory and appends
 * each to a file as one line of JSON. record() drives both: it counts the event, has append()
 * write it, then stores it. A file that can't be written costs only the line, since the copy in
 * memory is kept either way.
 */
#include "platform/services/analytics_journal.h"

#include <charconv>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {
namespace {

// Without a precision, to_chars gives the fewest digits that read back as the same double,
// whatever the locale: 3.0 becomes "3" and 0.1 stays "0.1".
std::string shortest(double v) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(v);
}

std::string utcNow() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return buffer;
}

}  // namespace

std::string AnalyticsParameter::valueText() const {
    if (isNumber()) return shortest(number());
    return nlohmann::json(text()).dump();  // quoted and escaped
}

std::string AnalyticsEvent::describe() const {
    std::string out = name + "(";
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (i) out += ", ";
        out += parameters[i].name + "=" + parameters[i].valueText();
    }
    return out + ")";
}

AnalyticsJournal::AnalyticsJournal(std::string serviceName, std::string fileName)
    : service_(std::move(serviceName)), fileName_(std::move(fileName)) {}

std::filesystem::path AnalyticsJournal::filePath() const { return dataDirectory() / fileName_; }

int AnalyticsJournal::count(std::string_view name) const {
    int n = 0;
    for (auto& e : events_)
        if (e.name == name) ++n;
    return n;
}

// Without a current runtime the event keeps the frame and time it came with.
void AnalyticsJournal::record(AnalyticsEvent event) {
    if (Runtime* rt = Runtime::current()) {
        event.frame = rt->clock().frameCount;
        event.time = rt->clock().unscaledTime;
    }
    // Counted before append(), which writes this count as "seq": the first event gets 1, and
    // numbering starts at 1 again after clear().
    ++recorded_;
    append(event);
    // The oldest quarter goes at once, so that trimming costs little per event.
    if (events_.size() >= maximumKept) events_.erase(events_.begin(), events_.begin() + long(maximumKept / 4));
    // When 1024 events are held, the trim removes 256 and this push leaves 769, so a full journal
    // is trimmed once every 256 events. The move must come after append(), which still reads the
    // event.
    events_.push_back(std::move(event));
}

void AnalyticsJournal::append(const AnalyticsEvent& event) {
    nlohmann::json parameters = nlohmann::json::array();
    for (auto& p : event.parameters) {
        nlohmann::json value = p.isNumber() ? nlohmann::json(p.number()) : nlohmann::json(p.text());
        parameters.push_back({{"name", p.name}, {"value", value}});
    }
    nlohmann::json line = {{"service", service_},     {"seq", recorded_}, {"frame", event.frame},
                           {"time", event.time},      {"utc", utcNow()},       {"event", event.name},
                           {"parameters", parameters}};
    // Names and texts come from game code and may hold anything; the writer must not throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    auto path = filePath();
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out) out << text << '\n';
    // Closing flushes the buffer, so a write that fails only now, as on a full disk, is caught by
    // the test below.
    out.close();
    if (!out) {
        // Logged once per file: the events stay in memory and the game goes on.
        if (failedPath_ != path)
            Log::error("analytics (" + service_ + "): cannot write " + path.string() +
                       "; events are kept in memory only");
        failedPath_ = path;
        return;
    }
    // A successful write forgets the failure, so a later one on the same path is logged again.
    failedPath_.clear();
}

}  // namespace gw
