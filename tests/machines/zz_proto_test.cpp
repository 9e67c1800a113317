/*
 * Puts the excavator prefab through two scripted runs and prints what happens. Nothing is
 * asserted, so the output has to be read by a person. One run sends numbered commands to the
 * operation script and prints the bucket, pile and drop area as it goes; the other holds the
 * throttle and prints speed and positions once a second. Both build the same yard and reach the
 * parts by fixed paths and child positions, which must match the prefab's hierarchy.
 */
#include "machines/excavatorControllerScript.h"
#include "machines/excavatorCrushOperation.h"
#include "objectives/vehiclesFuntionalityControllerScript.h"
#include "machines_fixture.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/car_controller.h"
#include <cstdio>
#include "platform/render_data/renderer.h"

namespace gw::machines_test {
namespace {
// The ground's top lies at height 0: its centre is at -0.5 and it is 1 thick. The pile and the
// area are centred at half their height, so both triggers rest on it. The hub's references use the
// ids and not the names.
const char* yard = R"({"name": "yard", "objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
  {"prefab": "prefabs/physics_excavator.json", "id": "digger", "position": [0, 1.3, 0]},
  {"name": "Pile", "id": "pile", "position": [0, 0.45, 5.8], "components": [
     {"type": "BoxCollider", "fields": {"size": [2.5, 0.9, 2.5], "isTrigger": true}},
     {"type": "excavatorCrushOperation", "fields": {"totalNumberOfCollisionCounts": 2}}]},
  {"name": "Area", "id": "area", "position": [5.6, 0.125, 0], "components": [
     {"type": "BoxCollider", "fields": {"size": [3, 0.25, 3], "isTrigger": true}},
     {"type": "excavatorCrushOperation", "fields": {"totalNumberOfCollisionCounts": 2}}],
   "children": [{"name": "Heap", "id": "heap"}]},
  {"name": "Dust", "id": "dust", "active": false},
  {"name": "Hub", "id": "hub", "components": [{"type": "vehiclesFuntionalityControllerScript", "fields": {
     "excavatorFunctionalityObjects": {"crushPileExcavatorBucket": {"ref": "digger/bucketLoad"},
        "crushPileToInstantiate": {"prefab": "prefabs/crush_pile.json"},
        "crushPileInstantiationPoint": {"ref": "digger/dropPoint"}, "excavatorParticleSystem": {"ref": "dust"}}}}]}
]})";

class Proto : public MachineTest {};

TEST_F(Proto, Dig) {
    build(yard);
    auto* ex = rt.find("Excavator/Operation")->getComponent<excavatorControllerScript>();
    auto* pile = rt.find("Pile")->getComponent<excavatorCrushOperation>();
    auto* area = rt.find("Area")->getComponent<excavatorCrushOperation>();
    // The bucket's first child is taken as its load and the second, in dump, as the drop point, so
    // the order of children in the prefab matters.
    GameObject* load = rt.find("Excavator/Turntable/UpperBody/Boom/Stick/Bucket")->transform().child(0) ? &rt.find("Excavator/Turntable/UpperBody/Boom/Stick/Bucket")->transform().child(0)->gameObject() : nullptr;
    auto dump = [&](const char* what) {
        Transform& b = rt.find("Excavator/Turntable/UpperBody/Boom/Stick/Bucket")->transform();
        Transform& d = b.child(1)->gameObject().transform();
        std::printf("%-10s t=%.2f bucketX=%.1f pos=(%.2f %.2f %.2f) drop=(%.2f %.2f %.2f) pileScoops=%d scale=%.2f full=%d load=%d area=%d shared=%.0f piles=%zu\n", what, Time::time(),
            b.localEulerAngles().x, b.position().x, b.position().y, b.position().z, d.position().x, d.position().y, d.position().z,
            pile->triggerCount, pile->transform().localScale().x, int(excavatorFunctionality::bucketIsFull), int(load->activeSelf()), area->collisionCount, excavatorCrushOperation::pilesCollisionCount,
            rt.findGameObjectsWithTag("excavatorCrushPile").size());
    };
    // Holds one command and prints every quarter second, then releases it and prints once more
    // after 0.3 s. The sample count is cut to a whole number: 2.0 s gives 8 samples, but 0.6 s
    // would give only 2.
    auto hold = [&](int c, float s) { ex->startRotating(c); for (int i=0;i<int(s/0.25f);++i){ seconds(0.25f); dump(("cmd " + std::to_string(c)).c_str()); } ex->stopRotating(); seconds(0.3f); dump("rel"); };
    seconds(1); dump("settled");
    // The pose is not reset between rounds, so each starts where the last ended. Three rounds go
    // one beyond the collision count of 2 set in the yard.
    for (int round = 0; round < 3; ++round) {
      hold(6, 0.5f);
      hold(2, 2.0f);
      hold(5, 1.0f);
      seconds(1.5f); dump("fallen");
      hold(1, 2.0f);
    }
    for (auto& l : Log::lines()) std::printf("LOG %s\n", l.text.c_str());
}
}  // namespace
}  // namespace gw::machines_test
namespace gw::machines_test {
namespace {
TEST_F(Proto, Drive) {
    build(yard);
    auto* car = rt.find("Excavator")->getComponent<CarController>();
    car->startEngine();
    // Six seconds pass between starting the engine and the first throttle, so the printed motion
    // begins from a settled machine.
    seconds(6);
    // Set once and left on, so all eight printed seconds are under full throttle.
    car->gasInput = 1;
    for (int i = 0; i < 8; ++i) {
        seconds(1);
        Transform& b = rt.find("Excavator/Turntable/UpperBody/Boom/Stick/Bucket")->transform();
        std::printf("t=%.1f speed=%.2f dir=%d pos z=%.2f bucket z=%.2f y=%.2f kin=%d track=%.2f\n", Time::time(), car->speed(), car->direction(),
                    car->transform().position().z, b.position().z, b.position().y,
                    int(rt.find("Excavator/Turntable/UpperBody")->getComponent<RigidBody>()->isKinematic()),
                    rt.find("Excavator/Tracks")->getComponent<Renderer>()->material()->mainTextureOffset().y);
    }
}
}
}
