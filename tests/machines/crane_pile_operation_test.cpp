// The crane site's set-down place: what a tagged load's arrival switches, in which order, the
// place handing on to the next objective and removing itself, and its scene event raised after
// its delay even then.
#include "machines/cranePileOperation.h"
#include "machines_fixture.h"
#include "platform/physics/chase_camera.h"

namespace gw::machines_test {
namespace {

// One load dropped on one place, with the state expected of each object afterwards.
struct PlaceCase {
    const char* name;
    const char* loadTag;
    // JSON pasted in straight after a comma and before the closing brace, so it must hold at least
    // one field and must not end in a comma.
    const char* fields;  // the place's settings beside its tag
    // The expectations: next, on and listOn mean the object has become active; off, listOff and
    // removed mean it can no longer be found; orbit means the camera is still in the mode it began
    // with.
    bool next, on, off, listOn, listOff, removed, orbit;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class CranePlace : public MachineTest, public ::testing::WithParamInterface<PlaceCase> {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        const PlaceCase& c = GetParam();
        // The trigger sits on SetDown, a child, while the removal is checked on its parent, Place.
        // Targets start in the state opposite to the one a switch gives them, so a switch that did
        // not happen shows.
        build(std::string(R"({"name": "site", "objects": [
          {"name": "Camera", "id": "camera", "components": [{"type": "ChaseCamera", "fields": {"mode": "orbit", "switchCounter": 6}}]},
          {"name": "Next", "id": "next", "active": false},
          {"name": "On", "id": "on", "active": false},
          {"name": "Off", "id": "off"},
          {"name": "ListOn", "id": "listOn", "active": false},
          {"name": "ListOff", "id": "listOff"},
          {"name": "Heard", "id": "heard", "active": false},
          {"name": "Place", "children": [{"name": "SetDown", "position": [0, 0.5, 0], "components": [
             {"type": "BoxCollider", "fields": {"size": [3, 1, 3], "isTrigger": true}},
             {"type": "cranePileOperation", "fields": {"colliderTagName": "craneLoad", )") +
              c.fields + R"(}}]}]},
          {"name": "Load", "tag": ")" +
              c.loadTag + R"(", "position": [0, 3, 0], "components": [
             {"type": "BoxCollider", "fields": {"size": [1, 0.4, 1]}}, {"type": "RigidBody", "fields": {"mass": 50}}]}
        ]})");
    }
};

// Sets each switch but names no next objective, which is why the place is expected to remain in
// this case.
const char* everything = R"("toActivateObject": {"ref": "on"}, "toDeactivateObject": {"ref": "off"},
    "isToActivate": true, "toActivateObjects": [{"ref": "listOn"}], "isToDeactivate": true,
    "toDeactivateObjects": [{"ref": "listOff"}], "isVehicleCameraToActivate": true,
    "vehicleCameraManager": {"ref": "camera", "component": "ChaseCamera"},
    "isEventToCall": true, "eventCallDelay": 1,
    "eventToCall": [{"target": {"ref": "heard"}, "component": "GameObject", "method": "SetActive", "argument": true}])";

TEST_P(CranePlace, ALoadSetDownCompletesItsStep) {
    const PlaceCase& c = GetParam();
    // The load's underside falls from 2.8 m to the trigger's top at 1 m in about 0.6 s. A delay of
    // 1 s puts the event near 1.6 s: after this wait, but well before the second one ends at 2.5
    // s.
    seconds(1.5f);  // fallen into the place
    EXPECT_EQ(find("Camera")->getComponent<ChaseCamera>()->mode() == CameraMode::Orbit, c.orbit);
    EXPECT_EQ(rt.find("Place") == nullptr, c.removed);
    EXPECT_EQ(rt.find("Next") != nullptr, c.next);
    EXPECT_EQ(rt.find("On") != nullptr, c.on);
    EXPECT_EQ(rt.find("Off") == nullptr, c.off);
    EXPECT_EQ(rt.find("ListOn") != nullptr, c.listOn);
    EXPECT_EQ(rt.find("ListOff") == nullptr, c.listOff);
    // The event is due when the settings mention it and the load's tag begins with c, as craneLoad
    // does and Untagged does not.
    bool wanted = std::string(c.fields).find("isEventToCall") != std::string::npos && c.loadTag[0] == 'c';
    EXPECT_EQ(rt.find("Heard") != nullptr, false) << "not before its delay";
    seconds(1);
    EXPECT_EQ(rt.find("Heard") != nullptr, wanted) << "raised a second later";
}

// In the second row the place is gone before its event is due, and the event must still arrive. In
// the third the single object is switched on without a flag, while both lists wait for theirs. The
// last has all settings but the wrong tag, so nothing may change.
INSTANTIATE_TEST_SUITE_P(
    Crane, CranePlace,
    ::testing::Values(
        PlaceCase{"EverythingSwitched", "craneLoad", everything, false, true, true, true, true, false, false},
        PlaceCase{"HandsOnAndRemovesItself", "craneLoad",
                  R"("parkingObjectiveToBeActivated": {"ref": "next"}, "isEventToCall": true, "eventCallDelay": 1,
                     "eventToCall": [{"target": {"ref": "heard"}, "component": "GameObject", "method": "SetActive", "argument": true}])",
                  true, false, false, false, false, true, true},
        PlaceCase{"FlagsOffSwitchNoLists", "craneLoad",
                  R"("toActivateObject": {"ref": "on"}, "toActivateObjects": [{"ref": "listOn"}],
                     "toDeactivateObjects": [{"ref": "listOff"}])",
                  false, true, false, false, false, false, true},
        PlaceCase{"AnotherTagIsPassedOver", "Untagged", everything, false, false, false, false, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gw::machines_test
