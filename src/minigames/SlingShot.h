#pragma once
// The sling: the player pulls back with a finger anywhere off the buttons and lets go; the next
// stone flies from the sling the opposite way, the harder the longer the pull. A crate counts as
// knocked down once it has fallen or been pushed off its place; all of them down clears the game
// (adding to the score, recording nothing), and the last stone come to rest with any crate still
// standing fails it.
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class Transform;
class UiText;

class SlingShot : public Script {
public:
    Ref<Transform> launchPoint;               // stones leave here, along its forward axis
    std::vector<Ref<GameObject>> stones;      // waiting inactive, each with a physics body
    std::vector<Ref<GameObject>> crates;      // the tower, each with a physics body
    float speedPerPixel = 0.09f;              // metres per second per pixel of pull (at 1080 lines)
    float maxSpeed = 38;                      // metres per second
    float loft = 0.3f;                        // upward share of the forward speed
    float minPull = 40;                       // pixels (at 1080 lines); a shorter pull is no shot
    float knockedDistance = 1.0f;             // metres a crate must move to count as down
    float settleTime = 4;                     // seconds after the last stone before the game is lost
    int scoreBonus = 100;                     // added to "Score" when cleared
    Ref<UiText> stonesText;                   // stones left
    Ref<UiText> cratesText;                   // crates still up
    Ref<GameObject> clearedPanel;
    Ref<GameObject> failedPanel;
    Ref<GameObject> hud;                      // hidden when the game ends
    int menuBuildIndex = 82;

    int stonesLeft() const { return int(stones.size()) - int(shot_); }
    int cratesStanding() const;
    bool finished() const { return state_ != State::Playing; }
    bool cleared() const { return state_ == State::Cleared; }

    void start() override;
    void update() override;
    // A pull from one screen point to another (pixels): the shot it makes; false when none.
    bool fling(Vec2 from, Vec2 to);
    // The cleared and failed panels' buttons.
    void mainMenu();
    void playAgain();

    static void describe(Describe<SlingShot>& d);

private:
    enum class State { Playing, Cleared, Failed };
    void show();
    void show(int cratesStanding);
    void finish(State how);
    std::vector<Vec3> placed_;  // where each crate stood
    size_t shot_ = 0;
    float sinceLastShot_ = 0;
    State state_ = State::Playing;
    int finger_ = -1;
    Vec2 down_;
};

}  // namespace gw
