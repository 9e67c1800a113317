/*
 * Reports level, menu and ad events to the analytics services and measures play time. awake()
 * makes the newest script the shared instance and retires the older one; start() then initializes
 * the progression service, once per run, and begins the timer. The timer is a routine that adds
 * one second at a time and logs an event at each listed mark, ending itself at the last.
 */
#include "analytics/CustomAnalytics.h"

#include <cmath>

#include "platform/runtime.h"
#include "platform/services/primary_analytics.h"
#include "platform/services/progression_analytics.h"

namespace gw {

bool CustomAnalytics::initiatedOnce = false;
Ref<CustomAnalytics> CustomAnalytics::instance;

namespace {

struct PlayTimeMark {
    float seconds;
    const char* event;
};
constexpr PlayTimeMark playTimeMarks[] = {
    {60, "Session_1_Minutes"},  {120, "Session_2_Minutes"},  {180, "Session_3_Minutes"},  {240, "Session_4_Minutes"},
    {300, "Session_5_Minutes"}, {600, "Session_10_Minutes"}, {900, "Session_15_Minutes"}, {1200, "Session_20_Minutes"},
};
// Must equal the last entry of the table: the timer ends at this value, so a later mark added
// alone would never be reached.
constexpr float lastMark = 1200;

void sendLevelEvent(ProgressionStatus status, const char* primaryName, const std::string& modeName,
                    const std::string& LevelNumber) {
    ProgressionAnalytics& progression = ProgressionAnalytics::get();
    progression.newProgressionEvent(status, modeName, LevelNumber);
    // A failed level sends the progression event alone; LevelIsFailed() also passes a null
    // primaryName, which skips the primary service below.
    if (status != ProgressionStatus::Failed)
        progression.newCustomEvent("UserProgression", {{"mode", modeName}, {"level", LevelNumber}});
    if (primaryName)
        PrimaryAnalytics::get().logEvent(primaryName, {{"mode_name", modeName}, {"level_number", LevelNumber}});
}

}  // namespace

void CustomAnalytics::LevelIsStarted(const std::string& modeName, const std::string& LevelNumber) {
    sendLevelEvent(ProgressionStatus::Started, "level_start", modeName, LevelNumber);
}

void CustomAnalytics::LevelIsCompleted(const std::string& modeName, const std::string& LevelNumber) {
    sendLevelEvent(ProgressionStatus::Completed, "level_complete", modeName, LevelNumber);
}

void CustomAnalytics::LevelIsFailed(const std::string& modeName, const std::string& LevelNumber) {
    sendLevelEvent(ProgressionStatus::Failed, nullptr, modeName, LevelNumber);
}

void CustomAnalytics::MainMenuStarted() {
    ProgressionAnalytics::get().newCustomEvent("MainMenu_Start");
    PrimaryAnalytics::get().logEvent("MainMenu_Start");
}

void CustomAnalytics::MainMenuCompleted() {
    ProgressionAnalytics::get().newCustomEvent("MainMenu_Complete");
    PrimaryAnalytics::get().logEvent("MainMenu_Complete");
}

void CustomAnalytics::logAdEvent(const std::string& adType) { PrimaryAnalytics::get().logEvent(adType); }

void CustomAnalytics::awake() {
    if (CustomAnalytics* older = instance.get(); older && older != this) {
        // Makes this script's start() skip initialize(), since the flag is shared by all
        // instances.
        initiatedOnce = true;
        // The older script's timer must not tick once more before its object goes at the end of
        // the frame.
        older->isTracking = false;
        older->stopAllRoutines();
        destroy(&older->gameObject());
    }
    instance = this;
    dontDestroyOnLoad(&gameObject());
}

void CustomAnalytics::start() {
    if (!initiatedOnce) {
        ProgressionAnalytics::get().initialize();
        initiatedOnce = true;
    }
    StartTracking();
}

void CustomAnalytics::StartTracking() {
    elapsedTime = 0;
    // Set before the routine starts, because playTimeTimer() tests it first and would end without
    // counting.
    isTracking = true;
    // One timer at a time: a second one running beside the first would count every second twice.
    stopRoutine("playTimeTimer");
    startRoutine("playTimeTimer", playTimeTimer());
}

void CustomAnalytics::StopTracking() {
    // The routine is not cancelled here: a wait under way still finishes and adds its second
    // before the loop sees the flag.
    isTracking = false;
    PrimaryAnalytics::get().logEvent("Reached 20 Minutes - Session Time Calculation Stopped");
}

Routine CustomAnalytics::playTimeTimer() {
    while (isTracking) {
        co_await seconds(1.0f);  // game time: pauses and level results do not count
        elapsedTime += 1;
        for (const PlayTimeMark& mark : playTimeMarks) {
            // The count moves in whole seconds, so each mark matches on one tick: at 60 the
            // difference is 0 and Session_1_Minutes is logged, at 61 it is 1 and the mark is
            // passed over.
            if (std::fabs(elapsedTime - mark.seconds) > 0.01f) continue;
            PrimaryAnalytics::get().logEvent(mark.event);
            // Ends the loop at its next test, without the event that StopTracking() logs.
            if (mark.seconds == lastMark) isTracking = false;
        }
    }
}

void CustomAnalytics::describe(Describe<CustomAnalytics>& d) {
    d.field("elapsedTime", &CustomAnalytics::elapsedTime);
    d.field("isTracking", &CustomAnalytics::isTracking);
    d.method("StartTracking", &CustomAnalytics::StartTracking);
    d.method("StopTracking", &CustomAnalytics::StopTracking);
}

GW_REGISTER(CustomAnalytics);

}  // namespace gw
