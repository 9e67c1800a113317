/*
 * Counts down during play and fails the level once when the time is used up. start loads the limit
 * into left_, update lowers it, and show writes it out.
 */
#include "minigames/MiniGameTimer.h"

#include <cmath>

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/time.h"
#include "platform/ui/ui_text.h"

namespace gw {

std::string MiniGameTimer::clockText(float seconds) {
    // Rounds up, so 41.2 gives "0:42" and "0:00" appears only at zero. The cap keeps the
    // conversion to long in range and shows as "5999:59"; there are no hours, so 3600 is "60:00".
    long whole = seconds > 0 ? long(std::ceil(std::min(seconds, 359999.0f))) : 0;
    std::string s = std::to_string(whole % 60);
    return std::to_string(whole / 60) + ":" + (s.size() < 2 ? "0" + s : s);
}

void MiniGameTimer::start() {
    if (!support::findOne(gameManager)) support::missing(*this, "gameManager", "the clock never runs out");
    left_ = timeLimit;
    show();
}

void MiniGameTimer::show() {
    if (UiText* text = timerText.get()) text->setText(clockText(timeLeft()));
}

void MiniGameTimer::update() {
    GameControllerScript* level = gameManager.get();
    // Once left_ is 0 this returns early, so gameOver is called a single time.
    if (!level || level->currentState != GameState::isGamePlay || left_ <= 0) return;
    // Must not fall below 0: timeLeft takes a negative left_ as not started and would show the
    // full limit.
    left_ = std::max(0.0f, left_ - Time::deltaTime());
    show();
    if (left_ > 0) return;
    if (UiText* reason = failureReason.get()) reason->setText(reasonKey);
    level->gameOver();
}

void MiniGameTimer::describe(Describe<MiniGameTimer>& d) {
    d.field("timeLimit", &MiniGameTimer::timeLimit);
    d.field("timerText", &MiniGameTimer::timerText);
    d.field("failureReason", &MiniGameTimer::failureReason);
    d.field("reasonKey", &MiniGameTimer::reasonKey);
    d.field("gameManager", &MiniGameTimer::gameManager);
}

GW_REGISTER(MiniGameTimer);

}  // namespace gw
