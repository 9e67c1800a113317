// The task hub's dump-truck cycle, driven by the truck's own bed buttons: the dump releases the
// bed's pieces one by one, switches the objectives and frees the truck; the down button stops a
// dump half-way and leaves the truck frozen.
#include "hub_fixture.h"
#include "machines/dumpTruckControllerScript.h"

namespace gw::hub_test {
namespace {

// Runs the dump from the truck's bed commands through to the hub's release of pieces, change of
// objectives and freeing of the truck. rotateUp() and rotateDown() reach the hub as the values 1
// and 2, and the hub then works through timed stages, which the tests follow by stepping between
// deadlines. SetUp reports the truck inside the dumping area before any command is given. A frozen
// truck shows as a kinematic body with the driving controls hidden.
class DumpCycle : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        loadHubLevel({6, 7});
        // The platform is assigned before creation ends, so the truck's script is not left to
        // start without it.
        rt.beginCreation();
        truck = rt.createObject("Operation", &lv.vehicle(6)->transform())->addComponent<dumpTruckControllerScript>();
        truck->truckPlatform = rt.createObject("TruckBed", &lv.vehicle(6)->transform());
        rt.endCreation();
        // Starts from a free body, so a kinematic one later on is the work of the dump.
        bodyOf(6)->setKinematic(false);
        hub->dumperTruckFuntionalityObjects.makeCrushPileOnGroundParentNull = true;
        hub->dumperTruckFuntionalityObjects.updateInfoPanel = true;
        area(6, 1);
        ASSERT_TRUE(drivingControls()->activeSelf());
    }
    // A piece counts as released once it has a rigid body. Pieces released twice still count once.
    int released() const {
        int n = 0;
        for (GameObject* p : pieces) n += p->getComponent<RigidBody>() ? 1 : 0;
        return n;
    }
    bool objectivesSwitched() const { return stages[0]->activeSelf() && !markers[0]->activeSelf(); }
    dumpTruckControllerScript* truck = nullptr;
};

TEST_F(DumpCycle, BedUpDumpsThePiecesSwitchesTheObjectivesAndFreesTheTruck) {
    for (GameObject* b : truckButtons) EXPECT_TRUE(b->activeSelf()) << "shown inside the dumping area";
    truck->rotateUp();
    EXPECT_EQ(hub->dumperTruckFuntionalityObjects.dumperTruckButtonPressedValue, 1);
    EXPECT_TRUE(bodyOf(6)->isKinematic());
    EXPECT_FLOAT_EQ(lv.car(6)->speed(), 0);
    EXPECT_FALSE(drivingControls()->activeSelf());
    EXPECT_TRUE(truckDust->activeSelf());
    EXPECT_EQ(released(), 1) << "the first piece at once";
    EXPECT_EQ(pieces[0]->transform().parent(), nullptr) << "and detached from the bed";
    EXPECT_NE(pieces[1]->transform().parent(), nullptr);
    // Pieces go at 0, 0.1 and 0.2 s, so all three are out by 0.25 s.
    seconds(0.25f);
    EXPECT_EQ(released(), 3) << "one every 0.1 s";

    seconds(1.85f);  // 2.1 s in
    EXPECT_FALSE(objectivesSwitched());
    seconds(0.4f);  // 2 s after the last piece, 0.1 s after its release
    EXPECT_FALSE(truckDust->activeSelf());
    EXPECT_TRUE(objectivesSwitched());
    EXPECT_TRUE(stages[1]->activeSelf()) << "every stage object at once";
    EXPECT_TRUE(panelPoppedIn());
    EXPECT_TRUE(bodyOf(6)->isKinematic());

    // This wait and the next bracket the release of the truck, at roughly 4.3 and 4.7 s after the
    // command.
    seconds(1.8f);
    EXPECT_TRUE(bodyOf(6)->isKinematic()) << "2 s more before the truck is let go";
    seconds(0.4f);
    EXPECT_FALSE(bodyOf(6)->isKinematic());
    EXPECT_TRUE(drivingControls()->activeSelf());

    // The heap in the bed tilts with the bed command, and back with the down command.
    float tipped = Quat::angle(heap->transform().localRotation(), Quat::euler(-138, 0, -180));
    // The rest pose at -90 and the tipped pose at -138 are 48 degrees apart, so any smaller angle
    // means the heap has moved towards the tipped one.
    EXPECT_LT(tipped, 48) << "eased towards the tipped pose";
    // The dump has already finished, so this only lowers the bed and has nothing left to stop.
    truck->rotateDown();
    EXPECT_EQ(hub->dumperTruckFuntionalityObjects.dumperTruckButtonPressedValue, 2);
    runSeconds(10);
    EXPECT_LT(Quat::angle(heap->transform().localRotation(), Quat::euler(-90, 0, -180)), tipped);
}

TEST_F(DumpCycle, BedDownStopsTheDumpHalfWayAndTheTruckStaysFrozen) {
    truck->rotateUp();
    // Falls between the second piece at 0.1 s and the third at 0.2 s.
    seconds(0.15f);
    ASSERT_EQ(released(), 2);
    truck->rotateDown();
    // Longer than the 4.5 s in which a full dump ends, so a dump that was only delayed would show
    // up here.
    seconds(6);
    EXPECT_EQ(released(), 2) << "what was released stays released, the rest stays in";
    EXPECT_FALSE(objectivesSwitched());
    EXPECT_TRUE(bodyOf(6)->isKinematic());
    EXPECT_FALSE(drivingControls()->activeSelf());
    EXPECT_TRUE(truckDust->activeSelf()) << "the dust of the stopped dump stays too";

    // Up again: the dump starts over from the first piece, and only a full dump lets go.
    truck->rotateUp();
    seconds(4.5f);
    EXPECT_EQ(released(), 3);
    EXPECT_TRUE(objectivesSwitched());
    EXPECT_FALSE(bodyOf(6)->isKinematic());
    EXPECT_TRUE(drivingControls()->activeSelf());
}

TEST_F(DumpCycle, TheButtonBoundDumpIsNotStoppedByTheBed) {
    // Starts the dump on the hub directly, without a bed command. The rotateDown() below comes
    // after the first piece, yet all three are released.
    hub->dumperTruckStartOperation();
    EXPECT_TRUE(bodyOf(6)->isKinematic());
    EXPECT_FALSE(drivingControls()->activeSelf());
    seconds(0.05f);
    truck->rotateDown();
    seconds(4.5f);
    EXPECT_EQ(released(), 3);
    EXPECT_TRUE(objectivesSwitched());
    EXPECT_FALSE(bodyOf(6)->isKinematic());
}

TEST_F(DumpCycle, ATruckSetNotToInformTheHubDumpsNothing) {
    // The bed command then never reaches the hub, so the truck is not even frozen.
    truck->shouldCallVehicleFunctionalityScript = false;
    truck->rotateUp();
    seconds(5);
    EXPECT_EQ(released(), 0);
    EXPECT_FALSE(bodyOf(6)->isKinematic());
    EXPECT_FALSE(objectivesSwitched());
}

TEST_F(DumpCycle, WithoutThePanelFlagTheDumpLeavesThePanelAlone) {
    // Undoes two flags that SetUp switched on. The objectives must still change, as they depend on
    // neither.
    hub->dumperTruckFuntionalityObjects.updateInfoPanel = false;
    hub->dumperTruckFuntionalityObjects.makeCrushPileOnGroundParentNull = false;
    truck->rotateUp();
    seconds(4.5f);
    EXPECT_TRUE(objectivesSwitched());
    EXPECT_FALSE(panelPoppedIn());
    for (GameObject* p : pieces) EXPECT_NE(p->transform().parent(), nullptr) << "pieces keep their parent";
}

}  // namespace
}  // namespace gw::hub_test
