#pragma once
// A level's clock (the parking mini games', a timed career level's): while the level is in play it
// counts down from the time limit and shows the time left ("0:42"); at zero the level fails, with
// the reason given in the failed dialogue.
// It stands still before the engine starts, while paused and after the level has ended.
#include <string>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class GameControllerScript;
class UiText;

class MiniGameTimer : public Script {
public:
    float timeLimit = 60;  // seconds of play
    Ref<UiText> timerText;
    Ref<UiText> failureReason;  // the failed dialogue's reason line
    std::string reasonKey = "level_failed.reason_time";
    Ref<GameControllerScript> gameManager;  // found when not set

    float timeLeft() const { return left_ < 0 ? timeLimit : left_; }
    void start() override;
    void update() override;

    // "1:05" for 65 seconds; a started second counts as a whole one.
    static std::string clockText(float seconds);

    static void describe(Describe<MiniGameTimer>& d);

private:
    void show();
    float left_ = -1;
};

}  // namespace gw
