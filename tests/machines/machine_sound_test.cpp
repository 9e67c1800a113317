// Machines sound like machines, on their real prefabs: the engine runs with the engine and rises
// in pitch with the speed, the hydraulics whine while an arm or a bed moves and stop after, and a
// tipped load is heard.
#include <gtest/gtest.h>

#include "excavator_prefab.h"
#include "machines/MachineSound.h"
#include "machines/dumpTruckControllerScript.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/ui_button.h"

namespace gw::machines_test {
namespace {

// Passes a missing object on as null, so the ASSERT in the caller reports it instead of the test
// crashing here.
AudioSource* source(GameObject* go) { return go ? go->getComponent<AudioSource>() : nullptr; }

class ExcavatorSound : public ExcavatorPrefabTest {
protected:
    // Engine and hydraulics each have a source on a child of Sounds, while single sounds such as a
    // tipped load play from the source on Sounds itself. The tests can therefore tell them apart
    // by object.
    void SetUp() override {
        ExcavatorPrefabTest::SetUp();
        sound = find("Excavator/Sounds")->getComponent<MachineSound>();
        engine = source(find("Excavator/Sounds/EngineSound"));
        hydraulics = source(find("Excavator/Sounds/HydraulicSound"));
        ASSERT_TRUE(sound && engine && hydraulics);
        seconds(1);  // the arm has settled after the start
    }
    MachineSound* sound = nullptr;
    AudioSource *engine = nullptr, *hydraulics = nullptr;
};

TEST_F(ExcavatorSound, TheEngineRunsWithTheEngineAndItsPitchFollowsTheSpeed) {
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_TRUE(engine->loop);
    EXPECT_NEAR(engine->pitch, sound->idlePitch, 0.05f);  // standing
    car->setInputs(1, 0, 0);
    seconds(4);
    float speed = car->speed();
    ASSERT_GT(speed, 3) << "the excavator drives off";
    // The pitch should rise in a straight line from idle to full speed. With an idle pitch of 1
    // and a full one of 2, a quarter of the top speed would give 1.25.
    float expected = sound->idlePitch + (sound->fullSpeedPitch - sound->idlePitch) * speed / car->maxSpeed();
    EXPECT_NEAR(engine->pitch, expected, 0.05f);
    // Guards the comparison above, whose tolerance could also be met by a pitch that hardly moved.
    EXPECT_GT(engine->pitch, sound->idlePitch + 0.1f);
    car->setInputs(0, 1, 0);
    seconds(4);
    EXPECT_LT(engine->pitch, expected) << "slowing down, the engine falls";
    car->killEngine();
    seconds(0.1f);
    EXPECT_FALSE(engine->isPlaying());
}

TEST_F(ExcavatorSound, TheHydraulicsPlayWhileTheArmMovesAndStopAfter) {
    EXPECT_FALSE(hydraulics->isPlaying()) << "nothing moves yet";
    // Each control is tried from silence: the round before it ends by waiting and checking that
    // the hydraulics have stopped.
    for (const char* control : {"BoomUp", "StickIn", "BucketDig", "BodyLeft"}) {
        SCOPED_TRACE(control);
        press(control);
        seconds(0.6f);
        EXPECT_TRUE(hydraulics->isPlaying());
        EXPECT_GT(hydraulics->pitch, sound->hydraulicPitchLow);
        release();
        seconds(1.5f);
        EXPECT_FALSE(hydraulics->isPlaying()) << "the arm stopped, so do the hydraulics";
    }
}

TEST_F(ExcavatorSound, TippingTheBucketIsHeard) {
    AudioSource* oneShots = source(find("Excavator/Sounds"));
    ASSERT_TRUE(oneShots);
    EXPECT_FALSE(oneShots->isPlaying());
    press("BucketDump");
    // Looked at one frame after the touch, with the button still down, since a single sound may be
    // over soon.
    EXPECT_TRUE(oneShots->isPlaying());
    release();
}

// The overrides switch on the control panel and the bed-up button, so the button is active when
// the test presses it.
const char* truckYard = R"({"name": "yard", "objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]},
  {"prefab": "prefabs/dump_truck.json", "id": "truck", "position": [0, 1.5, 0],
   "overrides": [{"object": "#controls", "active": true}, {"object": "#bedUp", "active": true}]}
]})";

class TruckSound : public MachineTest {};

TEST_F(TruckSound, TheBedsHydraulicsPlayWhileItRisesAndTheLoadIsHeardGoing) {
    build(truckYard);
    seconds(1);
    AudioSource* hydraulics = source(find("DumpTruck/Sounds/HydraulicSound"));
    AudioSource* oneShots = source(find("DumpTruck/Sounds"));
    UiButton* up = find("DumpTruck/Controls/BedUp")->getComponent<UiButton>();
    ASSERT_TRUE(hydraulics && oneShots && up);
    EXPECT_FALSE(hydraulics->isPlaying());
    // Pressed on the button itself, without a finger or a frame in between, so the sliding load
    // has to be heard from within the press.
    up->press();
    EXPECT_TRUE(oneShots->isPlaying()) << "the load slides out";
    seconds(0.5f);
    EXPECT_TRUE(hydraulics->isPlaying()) << "the bed rises";
    up->release();
    seconds(8);  // the bed reaches its tipped pose and stops
    EXPECT_FALSE(hydraulics->isPlaying());
}

}  // namespace
}  // namespace gw::machines_test
