// The parking bays on a whole level: the reverse-parking test, the sign's once-a-second check from
// five seconds in, five seconds parked to clear the level, and the bay with the closing cutscene.
#include <cmath>
#include <cstdlib>

#include "driving_fixture.h"
#include "levelcontrol/level_fixture.h"
#include "machines/LightController.h"
#include "objectives/FinalDestinationCheck.h"
#include "objectives/FinalDestinationhilliBus.h"

namespace gw::testing {
namespace {

// Parks vehicle 7 in a bay and checks what the bay counts, shows and logs, and when the level
// clears. makeBay() builds either kind of bay around the same trigger box, sign and cube, and must
// run before in(), which places the vehicle and its heading. The detector under the vehicle
// carries the tag the bay looks for. Moves take effect only when steps() or seconds() runs frames,
// and the tests choose their waits to fall just before and just after a deadline.
class Bay : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        loadToPlay(5, LevelSpec{});
        GameObject* detector = rt.createObject("detector", &lv.vehicle(7)->transform());
        detector->setTag("playerCollider");
        detector->addComponent<BoxCollider>()->setSize({2, 1, 4});
        lights = lv.vehicle(7)->addComponent<LightController>();
        lights->parkClip = AudioClip{"parked", 1};
    }
    template <class T = FinalDestinationCheck>
    T* makeBay(bool reverse) {
        GameObject* go = rt.createObject("Bay");
        go->transform().setPosition(at);
        auto* box = go->addComponent<BoxCollider>();
        box->setSize({4, 4, 7});
        box->setTrigger(true);
        // The sign and the cube are children of the bay and go away with it, so they must not be
        // read after a bay has removed itself.
        sign = rt.createObject("Sign", &go->transform());
        cube = rt.createObject("Cube", &go->transform());
        T* b = go->addComponent<T>();
        b->desiredTag = "playerCollider";
        b->reverseParking = reverse;
        b->parkingSign = sign;
        // The empty slot is deliberate: each bay built here has to cope with a null entry while it
        // switches its cubes.
        b->upDownCubes = {cube, nullptr};
        steps(1);
        return b;
    }
    void steps(int n) { rt.runFrames(n, Time::fixedDeltaTime); }
    void seconds(float s) { steps(int(s / Time::fixedDeltaTime + 0.5f)); }
    // The bay itself is not rotated, so yaw is directly the angle between the vehicle and the bay.
    void in(float yaw = 0) {
        lv.vehicle(7)->transform().setPosition(at);
        lv.vehicle(7)->transform().setEulerAngles({0, yaw, 0});
    }
    void out() { lv.vehicle(7)->transform().setPosition({70, 0, 0}); }
    // Searches the log from its newest line for one that is a number and nothing else. The result
    // -1 means none was found and cannot be mistaken for an angle, which is logged without its
    // sign.
    static float lastLoggedNumber() {
        // The index is unsigned, so it is tested before it is decreased. The body sees size - 1
        // down to 0, and an empty log skips the loop.
        for (size_t i = Log::lines().size(); i-- > 0;) {
            const std::string& t = Log::lines()[i].text;
            char* end = nullptr;
            float v = std::strtof(t.c_str(), &end);
            // strtof must have used the whole line, so "46" counts and "46 degrees" does not. An
            // empty line would pass the end test too, hence the first check.
            if (!t.empty() && end == t.c_str() + t.size()) return v;
        }
        return -1;
    }
    bool cleared() const { return lv.game->currentState == GameState::isLevelClear; }

    const Vec3 at{100, 0, 0};
    GameObject *sign = nullptr, *cube = nullptr;
    LightController* lights = nullptr;
};

TEST_F(Bay, AVehicleRefusedForItsSideIsToldSoUntilItDrivesOut) {
    auto* bay = makeBay(true);
    GameObject* notice = rt.createObject("WrongSideNotice");
    notice->setActive(false);
    // Set after the bay's first frame, so the bay has to look at this field when the vehicle
    // enters.
    bay->wrongSideNotice = notice;
    in(180);  // nose first
    steps(2);
    EXPECT_FALSE(bay->startTimer);
    EXPECT_TRUE(notice->activeSelf()) << "the player learns why the bay does not count";
    out();
    steps(1);
    EXPECT_FALSE(notice->activeSelf());
    in(0);  // the right way round
    steps(2);
    EXPECT_TRUE(bay->startTimer);
    EXPECT_FALSE(notice->activeSelf());
}

TEST_F(Bay, AReverseBayCountsOnlyAVehicleFacingItsWay) {
    auto* bay = makeBay(true);
    const struct {
        float yaw;
        bool counts;
    } cases[] = {{0, true}, {44, true}, {-44, true}, {46, false}, {-46, false}, {135, false}, {180, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        in(c.yaw);
        steps(2);
        EXPECT_EQ(bay->startTimer, c.counts);
        // A heading of -44 is logged as 44, hence fabs.
        EXPECT_NEAR(lastLoggedNumber(), std::fabs(c.yaw), 1e-3f) << "the angle is logged";
        out();
        steps(1);
        EXPECT_FALSE(bay->startTimer);
        EXPECT_EQ(bay->timer, 0);
    }
}

TEST_F(Bay, TurnedAwayItCanLeaveAndComeBackStraighter) {
    auto* bay = makeBay(true);
    in(46);
    seconds(1);
    EXPECT_FALSE(bay->startTimer);
    out();
    steps(1);
    in(10);
    steps(2);
    EXPECT_TRUE(bay->startTimer);
    // Counted from the second entry. The second spent inside at 46 degrees never started the timer
    // and adds nothing.
    seconds(5);
    EXPECT_TRUE(cleared());
}

TEST_F(Bay, WithoutReverseParkingAnyHeadingCounts) {
    auto* bay = makeBay(false);
    in(180);
    steps(2);
    EXPECT_TRUE(bay->startTimer);
}

TEST_F(Bay, FiveSecondsParkedClearTheLevelAndTheBayGoes) {
    makeBay(true);
    in();
    steps(1);
    // 4.9 s stays just short of the five seconds, and the 0.15 s below goes just past them.
    seconds(4.9f);
    EXPECT_EQ(lv.game->currentState, GameState::isGamePlay);
    seconds(0.15f);
    EXPECT_TRUE(cleared());
    EXPECT_TRUE(Log::has("Next Objective"));
    EXPECT_FALSE(rt.find("Bay"));
    EXPECT_TRUE(lv.levelClearDialogue->activeSelf());
}

TEST_F(Bay, LeavingStartsTheFiveSecondsOver) {
    auto* bay = makeBay(false);
    in();
    seconds(3);
    out();
    steps(1);
    EXPECT_EQ(bay->timer, 0);
    in();
    // Had the first 3 s been kept, the level would have cleared 2 s after the return. At 4.5 s it
    // must still be open, and at 5.1 s it is cleared.
    seconds(4.5f);
    EXPECT_FALSE(cleared());
    seconds(0.6f);
    EXPECT_TRUE(cleared());
}

TEST_F(Bay, DrivingInPlaysTheVehiclesParkSound) {
    makeBay(false);
    in();
    steps(2);
    ASSERT_TRUE(lights->parkSource);
    EXPECT_EQ(lights->parkSource->gameObject().transform().parent(), &lv.vehicle(7)->transform());
    EXPECT_TRUE(lights->parkSource->isPlaying());
}

TEST_F(Bay, TheSignReflectsTheBayOnlyFromFiveSecondsInOnceASecond) {
    auto* bay = makeBay(false);  // the scene left the sign on
    seconds(4.9f);
    EXPECT_TRUE(sign->activeSelf()) << "no check before 5 s";
    seconds(0.15f);
    EXPECT_FALSE(sign->activeSelf());
    EXPECT_TRUE(cube->activeSelf());
    in();  // at 5.05 s
    steps(2);
    // The bay counts the vehicle at once, while its sign waits for the next check.
    ASSERT_TRUE(bay->startTimer);
    // Reaches about 5.9 s, before the check at 6 s. The 0.2 s below goes past it, still far from
    // the five parked seconds that would clear the level.
    seconds(0.8f);
    EXPECT_FALSE(sign->activeSelf()) << "the next check is at 6 s";
    seconds(0.2f);
    EXPECT_TRUE(sign->activeSelf());
    EXPECT_FALSE(cube->activeSelf());
}

TEST_F(Bay, TheCutsceneBayPlacesTheVehiclePlaysAndClearsLaterAndStays) {
    GameObject* finalPose = rt.createObject("FinalPose");
    finalPose->transform().setPosition({200, 0, 50});
    finalPose->transform().setEulerAngles({0, 90, 0});
    auto* bay = makeBay<FinalDestinationhilliBus>(false);
    // The delay between the start of the cutscene and the clearing of the level. Parked at 0 s,
    // the vehicle is moved at 5 s and the level clears at about 7 s.
    bay->invoketym = 2;
    bay->isCutsceneRequired = true;
    bay->cutscene = lv.cutscene;
    bay->truckFinalPosition = &finalPose->transform();
    // The test never sets the player, so the bay must have found vehicle 7 by itself.
    EXPECT_EQ(bay->player.get(), &lv.vehicle(7)->transform());
    in();
    steps(1);
    seconds(5.05f);
    EXPECT_FALSE(bay->startTimer);
    EXPECT_EQ(lv.vehicle(7)->transform().position(), (Vec3{200, 0, 50}));
    EXPECT_NEAR(lv.vehicle(7)->transform().eulerAngles().y, 90, 1e-3f);
    EXPECT_TRUE(lv.cutscene->isPlaying());
    EXPECT_TRUE(Log::has("Next Objective"));
    EXPECT_FALSE(cleared());
    seconds(1.9f);
    EXPECT_FALSE(cleared());
    seconds(0.2f);
    EXPECT_TRUE(cleared());
    // Unlike the plain bay, which is gone once the level clears.
    EXPECT_TRUE(rt.find("Bay"));
}

}  // namespace
}  // namespace gw::testing
