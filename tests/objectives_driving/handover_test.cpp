// The hand-over trigger on a whole level: it hands over only if the machine is still inside three
// seconds after an entry.
#include "driving_fixture.h"
#include "levelcontrol/level_fixture.h"
#include "objectives/changePlayerObjectiveCompleted.h"

namespace gw::testing {
namespace {

// Checks when a trigger gate passes control from vehicle 7 to vehicle 8. The fixture hangs a
// tagged detector box under vehicle 7 and builds the gate and an inactive next objective. The
// tests then move vehicle 7 with in() and out(), which set a position that the gate notices only
// once steps() or seconds() runs frames. The result is read from vehicle 8's tag through
// handedOver(), which keeps working after the gate object is gone.
class HandOver : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        loadToPlay(5, LevelSpec{});  // vehicles 7, then 8
        GameObject* detector = rt.createObject("detector", &lv.vehicle(7)->transform());
        detector->setTag("playerCollider");
        detector->addComponent<BoxCollider>()->setSize({2, 1, 4});
        next = rt.createObject("NextObjective");
        next->setActive(false);
        gate = rt.createObject("HandOverGate");
        gate->transform().setPosition(gateAt);
        auto* box = gate->addComponent<BoxCollider>();
        box->setSize({6, 4, 8});
        box->setTrigger(true);
        // Counted just before the component is added, so a later difference of one is the
        // trigger's own subscription and not one made while the level loaded.
        subscribersBefore = GameControllerScript::engineHasStartedPublisher.subscriberCount();
        trigger = gate->addComponent<changePlayerObjectiveCompleted>();
        trigger->nextObjective = next;
        steps(1);
    }
    void steps(int n) { rt.runFrames(n, Time::fixedDeltaTime); }
    // Rounds to the nearest whole step, since int() alone would cut a quotient such as 144.99 down
    // to 144. With 0.02 s steps, 2.9 s is 145 steps.
    void seconds(float s) { steps(int(s / Time::fixedDeltaTime + 0.5f)); }
    void in() { lv.vehicle(7)->transform().setPosition(gateAt); }
    void out() { lv.vehicle(7)->transform().setPosition({70, 0, 0}); }
    bool handedOver() const { return lv.vehicle(8)->compareTag("Player"); }

    const Vec3 gateAt{100, 0, 0};
    GameObject *gate = nullptr, *next = nullptr;
    changePlayerObjectiveCompleted* trigger = nullptr;
    size_t subscribersBefore = 0;
};

TEST_F(HandOver, OnCreationItSubscribesToTheEngineStartAndFindsTheController) {
    EXPECT_EQ(GameControllerScript::engineHasStartedPublisher.subscriberCount(), subscribersBefore + 1);
    EXPECT_EQ(trigger->gameController.get(), lv.game);
}

TEST_F(HandOver, AMachineStillInsideThreeSecondsAfterEnteringHandsOver) {
    in();
    // Together with the 0.2 s below this brackets the three seconds: nothing at 2.9 s, done by 3.1
    // s.
    seconds(2.9f);
    EXPECT_TRUE(trigger->inPlace);
    EXPECT_FALSE(handedOver());
    seconds(0.2f);
    EXPECT_TRUE(handedOver());
    EXPECT_EQ(lv.game->controllerCounter, 1);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_FALSE(rt.find("HandOverGate")) << "the trigger goes once it has handed over";
}

struct Crossing {
    const char* what;
    float leaveAt, returnAt;  // seconds after the first entry; < 0: never
    float handedOverAt;       // < 0: not within 8 s
};

class HandOverCrossings : public HandOver, public ::testing::WithParamInterface<Crossing> {};

TEST_P(HandOverCrossings, LeavingInTimeHandsOverNothingAndANewEntryIsANewAttempt) {
    const Crossing& c = GetParam();
    in();
    float t = 0, seen = -1;
    bool returned = false;
    while (t < 8 && seen < 0) {
        // Runs on every pass from leaveAt until the return, which just sets the same place again.
        // On the pass of the return, in() overrides it before a step is run.
        if (t >= c.leaveAt && !returned) out();
        if (c.returnAt >= 0 && t >= c.returnAt && !returned) {
            in();
            returned = true;
        }
        steps(1);
        t += Time::fixedDeltaTime;
        if (handedOver()) seen = t;
    }
    if (c.handedOverAt < 0) {
        EXPECT_LT(seen, 0);
        EXPECT_FALSE(next->activeSelf());
        EXPECT_TRUE(rt.find("HandOverGate"));
    } else {
        // With an entry at 4 s the three seconds end at 7 s, and the tolerance is four steps of
        // 0.02 s.
        EXPECT_NEAR(seen, c.handedOverAt, 0.08f);  // within a few physics steps
    }
}

INSTANTIATE_TEST_SUITE_P(Crossings, HandOverCrossings,
                         ::testing::Values(Crossing{"left for good", 1, -1, -1},
                                           Crossing{"back after the first attempt", 1, 4, 7},
                                           // Back before the first attempt runs: it finds the machine inside (nothing
                                           // was called off), so the hand-over comes 1 s after the return.
                                           Crossing{"back before the first attempt", 1, 2, 3}),
                         [](const ::testing::TestParamInfo<Crossing>& info) {
                             // Test names may not hold spaces, so "left for good" becomes
                             // "left_for_good".
                             std::string n = info.param.what;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

}  // namespace
}  // namespace gw::testing
