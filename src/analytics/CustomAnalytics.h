#pragma once
// The game's analytics events, and the play-time timer. The event operations are static so that
// any script can report without holding a reference; each sends to the progression service first,
// then to the primary one. The newest CustomAnalytics wins: it replaces the one registered before
// it and restarts the timer from zero.
#include <string>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace gw {

class CustomAnalytics : public Script {
public:
    static bool initiatedOnce;  // the progression service has been started in this run
    float elapsedTime = 0;      // whole seconds counted by the play-time timer
    bool isTracking = false;
    static Ref<CustomAnalytics> instance;

    static CustomAnalytics* Instance() { return instance.get(); }

    static void LevelIsStarted(const std::string& modeName, const std::string& LevelNumber);
    static void LevelIsCompleted(const std::string& modeName, const std::string& LevelNumber);
    static void LevelIsFailed(const std::string& modeName, const std::string& LevelNumber);
    static void MainMenuStarted();
    static void MainMenuCompleted();
    static void logAdEvent(const std::string& adType);

    void StartTracking();
    void StopTracking();

    void awake() override;
    void start() override;

    static void describe(Describe<CustomAnalytics>& d);

private:
    Routine playTimeTimer();
};

}  // namespace gw
