// The dumping area's reports to the task hub, the reverse-parking angle test and the skip.
#include "driving_fixture.h"
#include "objectives/vehicleObjectiveAreaScript.h"
#include "objectives/vehiclesFuntionalityControllerScript.h"
#include "platform/type_info.h"

namespace gw::driving_test {
namespace {

// Stands in for the task hub: keeps every [vehicle code, status] pair it is sent.
class AreaReportRecorder : public Script {
public:
    // In order of arrival, entries and exits alike, until a test clears it.
    std::vector<std::vector<int>> reports;
};

// Runs in every SetUp, but the registry outlives a single test, so from the second test on it
// returns at the check.
void registerRecorder() {
    if (TypeRegistry::of<AreaReportRecorder>()) return;
    // By hand: the report's argument is a pair, which a described method cannot take.
    TypeInfo& info = TypeRegistry::add("AreaReportRecorder", typeid(AreaReportRecorder));
    info.script = true;
    info.factory = [] { return std::unique_ptr<Component>(std::make_unique<AreaReportRecorder>()); };
    MethodInfo m;
    m.name = "vehicleInExpectedArea";
    // Declared as taking no argument, yet the call below still receives the sent value and unpacks
    // the list itself.
    m.arg = MethodInfo::Arg::None;
    m.call = [](Component& c, const Value& v) {
        std::vector<int> pair;
        // A value that is not a list leaves the pair empty. It is still recorded, so a malformed
        // report fails a comparison instead of vanishing.
        if (v.kind() == Value::Kind::List)
            for (auto& x : v.asList()) pair.push_back(x.asInt());
        // The cast holds because this method is registered only on the recorder's own type info.
        static_cast<AreaReportRecorder&>(c).reports.push_back(pair);
    };
    info.methods.push_back(m);
}

class DumpingArea : public DrivingTest {
protected:
    void SetUp() override {
        DrivingTest::SetUp();
        registerRecorder();
        hub = rt.createObject("Hub")->addComponent<AreaReportRecorder>();
        // The area looks along +z; the dump truck (code 6) is expected.
        area = zone("DumpingArea", {0, 0, 0}, {6, 4, 8})->addComponent<vehicleObjectiveAreaScript>();
        // The first number is the vehicle code. The second is the status slot, which the area
        // overwrites: after an entry the list reads {6, 1}.
        area->vehicleNumber = {6, 0};
        area->scriptToInform = &hub->gameObject();
        area->eventToCall = noteEvent(journalObject, "area entered");
        truck = vehicle("Truck", outside);
        // Runs a frame with the truck still outside, so that the first driveIn() is a real
        // crossing into the area.
        steps(1);
    }
    // The heading is set together with the position, because the angle is judged on entry. Turning
    // the truck needs a new driveIn().
    void driveIn(float yaw) {
        place(truck, {0, 0, 0}, yaw);
        steps(1);
    }
    void driveOut() {
        place(truck, outside);
        steps(1);
    }
    using Reports = std::vector<std::vector<int>>;

    AreaReportRecorder* hub = nullptr;
    vehicleObjectiveAreaScript* area = nullptr;
    GameObject* truck = nullptr;
};

TEST_F(DumpingArea, ReverseParkingCountsOnlyAMachineFacingTheAreasWay) {
    area->isReverseParking = true;
    area->isSceneEventToCall = true;
    // The pairs 44 and 45.5, and -44 and -46, close in on the limit from both sides, so a shifted
    // limit or a lost sign shows up.
    const struct {
        float yaw;
        bool counts;
    } cases[] = {{0, true},   {44, true},   {-44, true}, {45.5f, false},
                 {46, false}, {-46, false}, {90, false}, {180, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        // Drops the {6, 0} left by the previous round's driveOut(), so the comparison sees this
        // entry alone.
        hub->reports.clear();
        driveIn(c.yaw);
        EXPECT_EQ(hub->reports, (c.counts ? Reports{{6, 1}} : Reports{}));
        driveOut();
        // Leaving reports 0 whatever the entry did.
        EXPECT_EQ(hub->reports.back(), (std::vector<int>{6, 0}));
    }
    // Reverse parking raises no scene event, not even for a good entry.
    seconds(0.2f);
    // The wait before this gives a late event time to reach the journal, so an empty journal means
    // that none was raised.
    EXPECT_TRUE(journal().empty());
}

TEST_F(DumpingArea, AMachineTurnedAwayCanLeaveAndComeBackStraighter) {
    area->isReverseParking = true;
    driveIn(46);
    EXPECT_TRUE(hub->reports.empty());
    driveOut();
    driveIn(10);
    // The refused entry at 46 degrees adds nothing, its exit adds {6, 0}, and the entry at 10
    // degrees adds {6, 1}.
    EXPECT_EQ(hub->reports, (Reports{{6, 0}, {6, 1}}));
    EXPECT_EQ(area->vehicleNumber, (std::vector<int>{6, 1}));
}

TEST_F(DumpingArea, WithoutReverseParkingEveryEntryReportsAndRaisesTheEvent) {
    area->isSceneEventToCall = true;
    driveIn(170);
    EXPECT_EQ(hub->reports, (Reports{{6, 1}}));
    EXPECT_EQ(journalTexts(), (std::vector<std::string>{"area entered"}));
    driveOut();
    // Switched off between two entries: the second one still reports to the hub, but the journal
    // stays at one event.
    area->isSceneEventToCall = false;
    driveIn(0);
    EXPECT_EQ(hub->reports, (Reports{{6, 1}, {6, 0}, {6, 1}}));
    EXPECT_EQ(journal().size(), 1u);
}

TEST_F(DumpingArea, OnlyTheDetectingColliderCounts) {
    // It carries the tag "Player", which belongs to a vehicle's body and not to the detecting
    // collider.
    GameObject* other = vehicle("Wheelbarrow", outside, "Player");
    steps(1);
    place(other, {0, 0, 0});
    steps(2);
    EXPECT_TRUE(hub->reports.empty());
}

TEST_F(DumpingArea, TheSkipReportsTheMachineInside) {
    // The truck is still outside here, so the report comes from the skip alone and not from a
    // crossing.
    area->forSkipTask();
    EXPECT_EQ(hub->reports, (Reports{{6, 1}}));
}

TEST_F(DumpingArea, AShortVehicleNumberOrNoHubIsAClearErrorNotACrash) {
    area->vehicleNumber = {2};
    area->forSkipTask();
    // The missing status slot does not hold the report back: {2} still goes out as {2, 1}, next to
    // the logged error.
    EXPECT_EQ(hub->reports, (Reports{{2, 1}}));
    EXPECT_TRUE(Log::contains("vehicleNumber has 1 entries, 2 expected"));

    area->scriptToInform = nullptr;
    driveIn(0);
    EXPECT_TRUE(Log::contains("scriptToInform is not set"));

    area->scriptToInform = journalObject;  // nothing there takes the report
    driveOut();
    EXPECT_TRUE(Log::contains("has vehicleInExpectedArea"));
}

TEST_F(DumpingArea, TheTaskHubShowsTheDumpingButtonsWhileTheTruckIsInside) {
    GameObject* up = rt.createObject("BedUp");
    GameObject* down = rt.createObject("BedDown");
    up->setActive(false);
    down->setActive(false);
    auto* realHub = rt.createObject("TaskHub")->addComponent<vehiclesFuntionalityControllerScript>();
    realHub->dumperTruckFuntionalityObjects.dumperTruckControllerButtons = {up, down};
    area->scriptToInform = &realHub->gameObject();
    // Gives the newly made hub a frame before the first report is sent to it.
    steps(1);
    driveIn(0);
    EXPECT_EQ(realHub->collisionStatus, 1);
    EXPECT_TRUE(up->activeSelf());
    EXPECT_TRUE(down->activeSelf());
    driveOut();
    EXPECT_EQ(realHub->collisionStatus, 0);
    EXPECT_FALSE(up->activeSelf());
}

}  // namespace
}  // namespace gw::driving_test
