// The parked-traffic distance switch: which cars it shows, when it starts, and whom it measures from.
#include <string>
#include <vector>

#include "world/Load.h"
#include "world/world_fixture.h"

namespace gw::world_test {
namespace {

// Shared scene for the switch tests. Each test builds its cars first, which also creates the Load,
// then usually a machine, and steps game time with frames(count, seconds), so a moment is the sum
// of count times step since the scene was built.
class LoadTest : public WorldTest {
protected:
    // A row of parked cars under one parent, at the given distances along +x from the origin.
    Load* parkedCars(const std::vector<float>& distances, float radius) {
        GameObject* parent = object("ParkedCars");
        for (size_t i = 0; i < distances.size(); ++i) {
            // The index goes into the name and the cars are created in that order, so a test can
            // check both which car sits at a place in AICar and that the order was kept.
            GameObject* car = rt.createObject("Car " + std::to_string(i), &parent->transform());
            car->transform().setPosition({distances[i], 0, 0});
        }
        auto* load = object("Switch")->addComponent<Load>();
        load->AICarPerent = &parent->transform();
        load->distance = radius;
        return load;
    }
    // The "Player" tag is on a part of the machine: its body's object is measured.
    GameObject* machineAt(Vec3 at) {
        GameObject* root = object("Excavator", at);
        auto* body = root->addComponent<RigidBody>();
        // Kinematic and without gravity, the body stays where the test put it while seconds of
        // game time pass; a falling machine would change the measured distances.
        body->setKinematic(true);
        body->setUseGravity(false);
        GameObject* cab = rt.createObject("Cab", &root->transform());
        cab->transform().setLocalPosition({0, 2, 40});  // far off its root: the root counts
        cab->setTag("Player");
        return root;
    }
    // Results come in AICar order, which is the order of the distances given to parkedCars, so
    // entry i answers for distance i. Call it once AICar has been filled.
    std::vector<bool> shown(const Load* load) const {
        std::vector<bool> out;
        for (auto& c : load->AICar) out.push_back(c->activeSelf());
        return out;
    }
};

TEST_F(LoadTest, ACarIsShownExactlyWhileItIsCloserThanTheRadius) {
    // The values sit around the edge: 99.9 is shown, while exactly 100 is hidden because the
    // comparison is strict. Negative places show that distance counts, not the offset along x.
    // Measured from the cab, 40 off to the side, the car at 99.9 would be about 107.6 away and
    // wrongly hidden.
    Load* load = parkedCars({0, 50, 99.9f, 100, 100.1f, 150, -99.9f, -100}, 100);
    machineAt({0, 0, 0});
    frames(1, 0.1f);
    ASSERT_EQ(load->AICar.size(), 8u);
    // With the frame before, 46 steps of 0.1 make 4.6 s: past the first check at 4 s and before
    // the next at 5 s.
    frames(45, 0.1f);
    EXPECT_EQ(shown(load), (std::vector<bool>{true, true, true, false, false, false, true, false}));
}

TEST_F(LoadTest, ItCollectsTheChildrenInOrderAndStartsFourSecondsIn) {
    Load* load = parkedCars({10, 500, 20}, 100);
    machineAt({0, 0, 0});
    frames(1, 0.1f);
    ASSERT_EQ(load->AICar.size(), 3u);
    EXPECT_EQ(load->AICar[0]->name(), "Car 0");
    EXPECT_EQ(load->AICar[2]->name(), "Car 2");
    // The steps stop 0.1 s on either side of each whole second, so rounding in the summed frame
    // times can't move an event across an expectation.
    frames(28, 0.1f);  // 2.9 s
    EXPECT_FALSE(load->target);
    frames(2, 0.1f);  // 3.1 s: the target is found
    EXPECT_EQ(load->target.get(), &rt.find("Excavator")->transform());
    EXPECT_TRUE(load->AICar[1]->activeSelf()) << "the first check is a second later";
    frames(8, 0.1f);  // 3.9 s
    EXPECT_TRUE(load->AICar[1]->activeSelf());
    frames(2, 0.1f);  // 4.1 s
    EXPECT_FALSE(load->AICar[1]->activeSelf());
    EXPECT_TRUE(load->AICar[0]->activeSelf());
}

TEST_F(LoadTest, OnceASecondTheCarsFollowTheMachinesMoves) {
    Load* load = parkedCars({0, 200, 400}, 60);
    GameObject* root = machineAt({0, 0, 0});
    // 4.2 s in, the first check has run. The later steps reach 4.7 s, before the second check,
    // then 5.3 s and 6.3 s, each just past another one.
    frames(42, 0.1f);
    EXPECT_EQ(shown(load), (std::vector<bool>{true, false, false}));
    root->transform().setPosition({190, 0, 0});
    frames(5, 0.1f);
    EXPECT_EQ(shown(load), (std::vector<bool>{true, false, false})) << "not before the next check";
    frames(6, 0.1f);
    EXPECT_EQ(shown(load), (std::vector<bool>{false, true, false}));
    // Straight above Car 2 at 59.9, just inside the radius of 60; Car 1 is now 200 away along x
    // and has to go.
    root->transform().setPosition({400, 59.9f, 0});
    frames(10, 0.1f);
    EXPECT_EQ(shown(load), (std::vector<bool>{false, false, true}));
}

TEST_F(LoadTest, ItMeasuresFromTheFirstMachineOnlyAndKeepsTheCarsWithoutOne) {
    Load* load = parkedCars({0, 300}, 50);
    GameObject* first = machineAt({0, 0, 0});
    frames(45, 0.1f);
    ASSERT_EQ(shown(load), (std::vector<bool>{true, false}));
    // A hand-over: the tag moves to a machine by the far car; the switch still follows the first.
    first->transform().find("Cab")->gameObject().setTag("Untagged");
    GameObject* second = object("Crane", {300, 0, 0});
    second->setTag("Player");
    // Two seconds cover two checks. Had the switch looked for the tag again, it would measure from
    // the crane, show Car 1 at distance 0 and hide Car 0.
    frames(20, 0.1f);
    EXPECT_EQ(shown(load), (std::vector<bool>{true, false}));
    // The first machine gone, the cars stay as they were last set.
    destroy(first);
    // Two more checks fall due with the target destroyed; they may neither change a car nor log an
    // error.
    frames(20, 0.1f);
    EXPECT_EQ(shown(load), (std::vector<bool>{true, false}));
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(LoadTest, TheTargetIsTheMachinesBodyNotTheGroupItStandsIn) {
    struct Case {
        const char* what;
        bool bodyOnMachine, tagOnPart;
        const char* measured;
    };
    const Case cases[] = {
        {"tagged machine with a body", true, false, "Vehicles/Truck"},
        {"tagged part of a machine with a body", true, true, "Vehicles/Truck"},
        {"tagged machine without a body", false, false, "Vehicles/Truck"},
        {"tagged part, no body anywhere", false, true, "Vehicles/Truck/Boom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load* load = parkedCars({0}, 10);
        // With a radius of 10, measuring from the group would hide the car. From the truck it is 3
        // away and from the boom 5 (3 along x, 4 along z), so it stays shown in each case.
        GameObject* group = object("Vehicles", {-500, 0, 0});  // the group stands far off
        GameObject* truck = rt.createObject("Truck", &group->transform());
        // setPosition takes a world place, so the truck stands at x = 3 although its parent is at
        // -500.
        truck->transform().setPosition({3, 0, 0});
        if (c.bodyOnMachine) truck->addComponent<RigidBody>()->setKinematic(true);
        GameObject* boom = rt.createObject("Boom", &truck->transform());
        boom->transform().setLocalPosition({0, 0, 4});
        (c.tagOnPart ? boom : truck)->setTag("Player");
        frames(45, 0.1f);
        ASSERT_TRUE(load->target);
        EXPECT_EQ(load->target->gameObject().path(), c.measured);
        EXPECT_TRUE(load->AICar[0]->activeSelf());
        // The next case uses the same names and tag, so this one's objects must go first, or a
        // lookup could find an old truck. The cars' parent is looked up by name because parkedCars
        // returns just the switch.
        for (GameObject* o : {group, &load->gameObject(), rt.find("ParkedCars")}) destroy(o);
        frames(1);
    }
}

TEST_F(LoadTest, WithoutAPlayerAtThreeSecondsTheCarsAreLeftAsTheyAre) {
    Load* load = parkedCars({0, 300}, 50);
    frames(31, 0.1f);
    EXPECT_TRUE(Log::has("Load on \"Switch\": no object tagged \"Player\"; the cars are left as they are"));
    machineAt({300, 0, 0});  // too late: it looked once
    frames(50, 0.1f);
    EXPECT_FALSE(load->target);
    // Had a check run with the late machine at 300, Car 0 would be hidden, being 300 away with a
    // radius of 50.
    EXPECT_EQ(shown(load), (std::vector<bool>{true, true}));
    // No repeating check may be left pending when the search found nothing.
    EXPECT_FALSE(load->isInvoking());
}

TEST_F(LoadTest, WithoutAParentThereIsNothingToSwitch) {
    // Added directly rather than through parkedCars, so AICarPerent stays unset.
    auto* load = object("Switch")->addComponent<Load>();
    machineAt({0, 0, 0});
    frames(60, 0.1f);
    EXPECT_TRUE(load->AICar.empty());
    EXPECT_TRUE(Log::has("Load on \"Switch\": AICarPerent is not set; there are no cars to switch"));
    // Six seconds go past the times of the search and of the first checks, yet the message comes
    // once.
    EXPECT_EQ(Log::errorCount(), 1);
}

}  // namespace
}  // namespace gw::world_test
