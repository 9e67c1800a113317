/*
 * Plays one round of the sling game. start() records where each crate stands, and update() then
 * does three jobs per frame: it follows one finger from touch to lift, hands a long enough drag to
 * fling(), and compares the crates with their recorded places to decide the end. shot_ is both the
 * number of stones used and the index of the next one. Once finish() has changed state_, update()
 * and fling() return at once, so a round ends once and stays ended until the scene is loaded
 * again.
 */
#include "minigames/SlingShot.h"

#include <algorithm>

#include "common/PrefKeys.h"
#include "common/support.h"
#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace gw {

void SlingShot::start() {
    placed_.clear();
    // placed_ must stay parallel to crates, because cratesStanding() pairs them by index. An empty
    // reference therefore still gets an entry; its zero position is not used while the reference
    // is empty.
    for (const Ref<GameObject>& crate : crates)
        placed_.push_back(crate ? crate->transform().position() : Vec3{});
    if (!launchPoint) support::missing(*this, "launchPoint", "no stone can be flung");
    if (crates.empty()) support::missing(*this, "crates", "there is nothing to knock down");
    support::setActive(clearedPanel, false);
    support::setActive(failedPanel, false);
    show();
}

// Measures the straight distance from the recorded place, height included. With the default
// knockedDistance of 1, a crate moved 0.6 sideways and 0.6 down is 0.85 away and still stands. A
// crate that is gone or inactive counts as down.
int SlingShot::cratesStanding() const {
    int standing = 0;
    for (size_t i = 0; i < crates.size() && i < placed_.size(); ++i) {
        const GameObject* crate = crates[i].get();
        if (crate && crate->activeInHierarchy() &&
            (crate->transform().position() - placed_[i]).length() < knockedDistance)
            ++standing;
    }
    return standing;
}

void SlingShot::show(int standing) {
    if (UiText* text = stonesText.get()) text->setText(std::to_string(std::max(0, stonesLeft())));
    if (UiText* text = cratesText.get()) text->setText(std::to_string(standing));
}

void SlingShot::show() { show(cratesStanding()); }

bool SlingShot::fling(Vec2 from, Vec2 to) {
    if (finished() || stonesLeft() <= 0 || !launchPoint) return false;
    // Brings the pull to a 1080-line screen, so that the same gesture gives the same speed on any
    // display: 400 pixels on 2160 lines count as 200. The lower bound of 1 keeps the scale above
    // zero for the division below.
    const float scale = std::max(1.0f, UiSystem::get().screenSize().y) / 1080.0f;
    Vec2 pull = (to - from) * (1.0f / scale);
    if (pull.length() < minPull) return false;
    GameObject* stone = stones[shot_].get();
    RigidBody* body = stone ? stone->getComponent<RigidBody>() : nullptr;
    // Counted before the body is checked, so an unusable stone is spent and the next pull tries
    // the one after it. It also makes the number in the log start at one.
    ++shot_;
    if (!body) {
        Log::error(support::where(*this) + "stone " + std::to_string(shot_) + " is missing or has no physics body");
        show();
        return false;
    }
    // Pulled down and to the left, the stone flies ahead and to the right.
    const Transform& at = *launchPoint;
    // At the default 0.09, a pull of 200 down gives 18 m/s and one of 500 gives 45, cut to 38. An
    // upward pull gives no forward speed, and so no loft either.
    float ahead = std::min(maxSpeed, std::max(0.0f, -pull.y) * speedPerPixel);
    // Sideways aim has half the sensitivity and half the limit of the forward speed, at most 19
    // m/s either way by default.
    float across = std::clamp(-pull.x * speedPerPixel * 0.5f, -maxSpeed * 0.5f, maxSpeed * 0.5f);
    Vec3 velocity = at.forward() * ahead + at.right() * across + Vec3::up() * (ahead * loft);
    // Moved to the sling while still inactive, so the stone is not active at its waiting place
    // first.
    stone->transform().setPosition(at.position());
    stone->setActive(true);
    body->setKinematic(false);
    body->setVelocity(velocity);
    sinceLastShot_ = 0;
    show();
    return true;
}

// Reached only from update() while the round is still being played, which is what keeps the bonus
// from being added twice.
void SlingShot::finish(State how) {
    state_ = how;
    support::setActive(hud, false);
    support::setActive(how == State::Cleared ? clearedPanel : failedPanel, true);
    if (how == State::Cleared) {
        // A mini game records no progress; it only adds to the score.
        Prefs::setInt(PrefKeys::Score, Prefs::getInt(PrefKeys::Score) + scoreBonus);
    }
}

void SlingShot::update() {
    if (finished()) return;
    const float scale = std::max(1.0f, UiSystem::get().screenSize().y) / 1080.0f;
    for (const Touch& t : Input::get().frameTouches()) {
        // finger_ is -1 when no pull is under way. While one finger is held, others are ignored,
        // so a second touch cannot move the starting point.
        if (t.phase == TouchPhase::Began && finger_ < 0 && !UiSystem::get().hitTest(t.position).element) {
            finger_ = t.id;
            down_ = t.position;
        } else if (t.id == finger_ && t.phase == TouchPhase::Ended) {
            finger_ = -1;
            // Here the limit is scaled up to real pixels, whereas fling() scales the pull down;
            // both test the same length.
            if ((t.position - down_).length() >= minPull * scale) fling(down_, t.position);
        } else if (t.id == finger_ && t.phase == TouchPhase::Canceled) {
            finger_ = -1;
        }
    }
    sinceLastShot_ += Time::deltaTime();
    // One count serves both the display and the decision, so they agree within a frame.
    const int standing = cratesStanding();
    show(standing);
    // Clearing is tested before failing, so a last crate that falls just as the settle time runs
    // out still wins. Without the check for an empty list, a scene with no crates would be cleared
    // on its first frame.
    if (standing == 0 && !crates.empty())
        finish(State::Cleared);
    else if (stonesLeft() <= 0 && sinceLastShot_ >= settleTime)
        finish(State::Failed);
}

void SlingShot::mainMenu() {
    if (!scenes().loadScene(menuBuildIndex))
        Log::error(support::where(*this) + "build index " + std::to_string(menuBuildIndex) + " could not be loaded");
}

void SlingShot::playAgain() {
    int here = scenes().activeBuildIndex();
    if (!scenes().loadScene(here))
        Log::error(support::where(*this) + "build index " + std::to_string(here) + " could not be loaded again");
}

void SlingShot::describe(Describe<SlingShot>& d) {
    d.field("launchPoint", &SlingShot::launchPoint);
    d.field("stones", &SlingShot::stones);
    d.field("crates", &SlingShot::crates);
    d.field("speedPerPixel", &SlingShot::speedPerPixel);
    d.field("maxSpeed", &SlingShot::maxSpeed);
    d.field("loft", &SlingShot::loft);
    d.field("minPull", &SlingShot::minPull);
    d.field("knockedDistance", &SlingShot::knockedDistance);
    d.field("settleTime", &SlingShot::settleTime);
    d.field("scoreBonus", &SlingShot::scoreBonus);
    d.field("stonesText", &SlingShot::stonesText);
    d.field("cratesText", &SlingShot::cratesText);
    d.field("clearedPanel", &SlingShot::clearedPanel);
    d.field("failedPanel", &SlingShot::failedPanel);
    d.field("hud", &SlingShot::hud);
    d.field("menuBuildIndex", &SlingShot::menuBuildIndex);
    d.method("mainMenu", &SlingShot::mainMenu);
    d.method("playAgain", &SlingShot::playAgain);
}

GW_REGISTER(SlingShot);

}  // namespace gw
