// Checkpoint routes: the route with its progress display, the chain with the direction arrow, and
// the single pickup gate.
#include "objectives/Checkpoint.h"
#include "driving_fixture.h"
#include "objectives/checkPointTrigger.h"
#include "objectives/checkPointsManager.h"
#include "objectives/checkpoints.h"
#include "platform/audio/audio_source.h"
#include "platform/type_info.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace gw::driving_test {
namespace {

// Scene for the route tests: four gates as children of the object that carries the script, with
// each of its outputs wired to an object the tests can read. The fields are filled before the
// single step at the end, so the script's first frame already sees them. The bay and the notice
// begin switched off, so finding either one on later means the route did it.
class Route : public DrivingTest {
protected:
    void SetUp() override {
        DrivingTest::SetUp();
        GameObject* go = rt.createObject("Route");
        for (int i = 0; i < 4; ++i) gates.push_back(rt.createObject("gate" + std::to_string(i), &go->transform()));
        parking = rt.createObject("ParkingBay");
        parking->setActive(false);
        notice = rt.createObject("ExtraTime");
        notice->setActive(false);
        text = rt.createObject("Percent")->addComponent<UiText>();
        bar = rt.createObject("Bar")->addComponent<UiImage>();
        bar->setFillAmount(0);
        sound = go->addComponent<AudioSource>();
        sound->setClip(AudioClip{"checkpoint", 1});
        route = go->addComponent<Checkpoint>();
        route->parkingSpot = parking;
        route->percentageText = text;
        route->distanceBar = bar;
        // The bar shows the percentage times this factor, so 25 percent gives a fill of 0.25 and
        // 100 percent a full bar.
        route->fillValue = 0.01f;
        route->extraTimeText = notice;
        route->checkPointSound = sound;
        steps(1);
    }
    std::vector<GameObject*> gates;
    GameObject *parking = nullptr, *notice = nullptr;
    UiText* text = nullptr;
    UiImage* bar = nullptr;
    AudioSource* sound = nullptr;
    Checkpoint* route = nullptr;
};

TEST_F(Route, WhenFirstEnabledOnlyTheFirstCheckpointIsOn) {
    EXPECT_EQ(route->totalChild, 4);
    EXPECT_EQ(route->CPArray.size(), 4u);
    EXPECT_EQ(route->CPIndex, 0);
    EXPECT_EQ(route->CP_Parent.get(), &route->gameObject());
    std::vector<bool> on;
    for (auto* g : gates) on.push_back(g->activeSelf());
    EXPECT_EQ(on, (std::vector<bool>{true, false, false, false}));
}

TEST_F(Route, EachPassRemovesTheCheckpointShowsTheNextAndTheProgress) {
    // The share is gates passed over the four at the start: 1 / 4 is 25, 2 / 4 is 50, 3 / 4 is 75.
    // The fourth pass is left to the next test because it also opens the bay.
    const int percents[] = {25, 50, 75};
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        // Silenced before each pass, so that a playing sound can only come from the call that
        // follows.
        sound->stop();
        route->ChangeCheckpoint();
        EXPECT_TRUE(sound->isPlaying());
        EXPECT_EQ(route->CPIndex, pass + 1);
        // Despite its name, this value rises with the passes: 1 after the first gate and 3 after
        // the third.
        EXPECT_EQ(route->remainingChild, float(pass + 1));
        EXPECT_EQ(route->percentage, percents[pass]);
        EXPECT_EQ(text->text(), std::to_string(percents[pass]) + "%");
        EXPECT_NEAR(bar->fillAmount(), 0.01f * float(percents[pass]), 1e-5f);
        EXPECT_TRUE(gates[size_t(pass + 1)]->activeSelf());
        EXPECT_FALSE(parking->activeSelf());
        EXPECT_TRUE(notice->activeSelf());
        // The passed gate is still in the scene until the frame ends, so its absence can be
        // checked only after a step.
        steps(1);
        EXPECT_FALSE(rt.find("Route/gate" + std::to_string(pass))) << "removed at the end of the frame";
        // With the step above this makes 1.46 s since the pass, just short of 1.5 s. The next 0.1
        // s brings it to 1.56 s, past the limit.
        seconds(1.44f);
        EXPECT_TRUE(notice->activeSelf());
        seconds(0.1f);
        EXPECT_FALSE(notice->activeSelf()) << "the notice shows for 1.5 s after each pass";
    }
}

TEST_F(Route, PassingTheLastShowsFullProgressAndTheBayAndLaterCallsChangeNothing) {
    // No frame runs between these four calls, so the removed gates are still children of the route
    // throughout. The result of 100 percent therefore has to come from counting passes, not from
    // the number of children still present.
    for (int pass = 0; pass < 4; ++pass) route->ChangeCheckpoint();
    EXPECT_EQ(route->CPIndex, 4);
    EXPECT_EQ(route->percentage, 100);
    EXPECT_EQ(text->text(), "100%");
    EXPECT_NEAR(bar->fillAmount(), 1, 1e-5f);
    EXPECT_TRUE(parking->activeSelf());
    seconds(2);
    EXPECT_EQ(route->transform().childCount(), 0);
    EXPECT_FALSE(notice->activeSelf());

    // Each output is put into a state that a fifth pass would change, so the checks below would
    // notice any effect of the extra calls.
    sound->stop();
    parking->setActive(false);
    text->setText("unchanged");
    route->ChangeCheckpoint();
    route->ChangeCheckpoint();
    EXPECT_EQ(route->CPIndex, 4);
    EXPECT_EQ(route->percentage, 100);
    EXPECT_EQ(text->text(), "unchanged");
    EXPECT_FALSE(parking->activeSelf());
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_FALSE(sound->isPlaying());
}

// This route has no text, bar, notice or sound assigned, so the test also covers a pass with those
// references left null. One gate of one is 100 percent on the first call, with no next gate to
// switch on.
TEST_F(Route, ARouteOfOneGoesStraightToTheBay) {
    GameObject* go = rt.createObject("Short");
    rt.createObject("only", &go->transform());
    auto* shortRoute = go->addComponent<Checkpoint>();
    shortRoute->parkingSpot = parking;
    steps(1);
    shortRoute->ChangeCheckpoint();
    EXPECT_EQ(shortRoute->percentage, 100);
    EXPECT_TRUE(parking->activeSelf());
}

// The scene's direction arrow, when the game's own is not linked in.
class ArrowStandIn : public Script {
public:
    Ref<Transform> target;
    static void describe(Describe<ArrowStandIn>& d) { d.field("target", &ArrowStandIn::target); }
};

void ensureArrowType() {
    if (!TypeRegistry::find("lookAtArrow")) registerType<ArrowStandIn>("lookAtArrow");
}

Transform* arrowTarget(Component* arrow) {
    Value v = arrow->typeInfo()->findField("target")->get(arrow);
    auto* go = dynamic_cast<GameObject*>(v.asObject());
    if (go) return &go->transform();
    return dynamic_cast<Transform*>(v.asObject());
}

// Scene for the chain tests: three trigger zones under one manager, an arrow found through its
// type, and a truck tagged "Player" that starts 20 units away from the line of zones. The arrow is
// created before the manager, and no test assigns it to the manager.
class Chain : public DrivingTest {
protected:
    void SetUp() override {
        DrivingTest::SetUp();
        ensureArrowType();
        arrow = rt.createObject("Arrow")->addComponent("lookAtArrow");
        GameObject* go = rt.createObject("Chain");
        for (int i = 0; i < 3; ++i) {
            // Zones stand at x = 0, 30 and 60 and are 4 wide, so the truck's 1-unit collider can
            // touch only one at a time.
            GameObject* cp = zone("cp" + std::to_string(i), {float(i) * 30, 0, 0});
            cp->transform().setParent(&go->transform());
            cp->addComponent<checkPointTrigger>();
            cp->setActive(i == 0);  // as the scene leaves them
            cps.push_back(cp);
        }
        manager = go->addComponent<checkPointsManager>();
        manager->checkPointsParent = &go->transform();
        truck = vehicle("Truck", {0, 0, -20}, "Player");
        steps(1);
    }
    // Puts the truck in the middle of zone i, so i = 2 means x = 60. The checks after it expect
    // two frames to be enough for the crossing to be reported and the passed zone to be gone.
    void pass(int i) {
        place(truck, {float(i) * 30, 0, 0});
        steps(2);
    }
    Component* arrow = nullptr;
    std::vector<GameObject*> cps;
    checkPointsManager* manager = nullptr;
    GameObject* truck = nullptr;
};

TEST_F(Chain, WhenFirstEnabledTheArrowPointsAtTheFirstAndNothingIsSwitched) {
    EXPECT_EQ(manager->totalCheckpoints, 3);
    EXPECT_EQ(manager->counter, 0);
    EXPECT_EQ(manager->arrow.get(), arrow);
    EXPECT_EQ(arrowTarget(arrow), &cps[0]->transform());
    EXPECT_TRUE(cps[0]->activeSelf());
    EXPECT_FALSE(cps[1]->activeSelf());
    EXPECT_FALSE(cps[2]->activeSelf());
}

TEST_F(Chain, EachPassCountsSwitchesTheNextOnAndTurnsTheArrow) {
    pass(0);
    EXPECT_EQ(manager->counter, 1);
    EXPECT_TRUE(cps[1]->activeSelf());
    EXPECT_EQ(arrowTarget(arrow), &cps[1]->transform());
    EXPECT_FALSE(rt.find("Chain/cp0"));
    pass(1);
    EXPECT_EQ(manager->counter, 2);
    EXPECT_EQ(arrowTarget(arrow), &cps[2]->transform());
}

// The third pass brings the counter to 3, equal to the total, with no fourth zone to switch on or
// point at. The direct calls use indexes on both sides of the valid range 0 to 2, and neither may
// log an error.
TEST_F(Chain, APassBeyondTheLastIndexOnlyCounts) {
    pass(0);
    pass(1);
    pass(2);
    EXPECT_EQ(manager->counter, 3);
    EXPECT_FALSE(rt.find("Chain/cp2"));
    manager->changeCheckPoint(7);
    manager->changeCheckPoint(-1);
    EXPECT_EQ(Log::errorCount(), 0);
}

// The truck already has one tagged collider on a child, and this adds a second, so two tagged
// colliders reach the zone together. The counter must read 1, not 2.
TEST_F(Chain, AMachineWithTwoCollidersPassesOnce) {
    GameObject* second = rt.createObject("cab", &truck->transform());
    second->setTag("Player");
    second->addComponent<BoxCollider>();
    truck->setTag("Player");
    // Lets the new collider join the scene while the truck is still away from the zones.
    steps(1);
    pass(0);
    EXPECT_EQ(manager->counter, 1);
}

// The intruder carries "playerCollider", the tag other triggers in these tests respond to, so the
// test shows that this chain wants exactly "Player".
TEST_F(Chain, OnlyThePlayerCounts) {
    GameObject* traffic = vehicle("Traffic", {0, 0, -20}, "playerCollider");
    steps(1);
    place(traffic, {0, 0, 0});
    steps(2);
    EXPECT_EQ(manager->counter, 0);
    EXPECT_TRUE(rt.find("Chain/cp0"));
}

TEST_F(DrivingTest, APickupGatePlaysItsSoundAndGoesWhenThePlayerDrivesThrough) {
    GameObject* gate = zone("Coin", {0, 0, 0});
    // The sound source sits on its own object, so it can still be heard after the gate is removed.
    GameObject* speaker = rt.createObject("Speaker");
    auto* aud = speaker->addComponent<AudioSource>();
    aud->setClip(AudioClip{"coin", 1});
    gate->addComponent<checkpoints>()->aud = aud;
    // This gate has no sound assigned. It must still disappear, and without logging an error.
    GameObject* silent = zone("SilentCoin", {10, 0, 0});
    silent->addComponent<checkpoints>();
    GameObject* truck = vehicle("Truck", outside, "Player");
    steps(1);
    place(truck, {0, 0, 0});
    steps(2);
    EXPECT_TRUE(aud->isPlaying());
    EXPECT_FALSE(rt.find("Coin"));
    place(truck, {10, 0, 0});
    steps(2);
    EXPECT_FALSE(rt.find("SilentCoin"));
    EXPECT_EQ(Log::errorCount(), 0);
}

}  // namespace
}  // namespace gw::driving_test
