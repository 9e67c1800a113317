// The trigger-driven feedback: cheering crowds, weather effects, water that fails the level and
// the object that jumps to a marker.
#include <string>
#include <vector>

#include "levelcontrol/level_fixture.h"
#include "platform/audio/audio_source.h"
#include "world/changeLocation.h"
#include "world/cheeringSound.h"
#include "world/cheeringSoundOff.h"
#include "world/effect_activate.h"
#include "world/effect_deactivate.h"
#include "world/waterCollider.h"
#include "world/waterCollision.h"
#include "world/world_fixture.h"

namespace gw::world_test {
namespace {

// Drives the feedback scripts from end to end: a test builds a zone, attaches the script, moves a
// kinematic machine through the box with crossOnce, then reads the audio, active flags, event
// count or log. Each placement runs two physics steps, so an entry and its exit are both seen
// before the checks. ChangeLocationTest builds on this fixture, while the water tests use the
// level fixture because they need a game state that can be failed.
class Triggers : public WorldTest {
protected:
    // Looping keeps the source playing until something stops it, so a false isPlaying cannot come
    // from the clip running out.
    AudioSource* crowd(const std::string& name) {
        auto* s = object(name, {0, 0, 40})->addComponent<AudioSource>();
        s->setClip(AudioClip{"cheer", 30});
        s->loop = true;
        return s;
    }
};

// Each entry flips the state, so the expected result is startsOn for an even number of entries and
// its opposite for an odd one. With {true, 4} the sound goes off, on, off and on again, ending as
// it began.
TEST_F(Triggers, CheeringSoundSwitchesAtEachEntryOfThePlayer) {
    const struct {
        bool startsOn;
        int entries;
        bool playing;
    } cases[] = {
        {false, 0, false}, {false, 1, true}, {false, 2, false}, {false, 3, true},
        {true, 0, true},   {true, 1, false}, {true, 2, true},   {true, 4, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.startsOn) + ", " + std::to_string(c.entries) + " entries");
        AudioSource* sound = crowd("Crowd");
        auto* stand = zone("Stand")->addComponent<cheeringSound>();
        stand->cheering = sound;
        stand->soundactivate = c.startsOn;
        GameObject* truck = machine("Truck", {30, 0, 0});
        // The truck waits at x = 30, well outside the 4-unit zone, so this step shows the starting
        // state before any entry is made.
        steps(1);
        EXPECT_EQ(sound->isPlaying(), c.startsOn) << "at the start";
        for (int i = 0; i < c.entries; ++i) crossOnce(truck);
        EXPECT_EQ(sound->isPlaying(), c.playing);
        EXPECT_EQ(stand->soundactivate, c.playing);
        // The next case builds objects with the same names at the same places, so this case's own
        // are destroyed and a step is run first.
        for (GameObject* o : {&sound->gameObject(), &stand->gameObject(), truck}) destroy(o);
        steps(1);
    }
    // Checked once after the loop: no case may have logged an error, since each stand had its
    // source set.
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(Triggers, OnlyThePlayersTagCountsAndStayingInsideIsOneEntry) {
    AudioSource* sound = crowd("Crowd");
    auto* stand = zone("Stand")->addComponent<cheeringSound>();
    stand->cheering = sound;
    // The lower-case "player" shows that the tag comparison is case-sensitive.
    for (const char* tag : {"playerCollider", "Untagged", "player", "AICar"}) {
        SCOPED_TRACE(tag);
        GameObject* other = machine("Other", {30, 0, 0}, tag);
        crossOnce(other);
        EXPECT_FALSE(stand->soundactivate);
        destroy(other);
        steps(1);
    }
    // Created already overlapping the zone, which must count as one entry. Because every entry
    // flips soundactivate, a second one counted during the stay would turn it back to false.
    machine("Truck", {0, 0, 0});  // drives in and stays
    seconds(2);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(stand->soundactivate);
}

TEST_F(Triggers, CheeringSoundWithoutASourceStillKeepsCount) {
    auto* stand = zone("Stand")->addComponent<cheeringSound>();
    // Starting from true makes the single flip visible as false, even though there is no source to
    // listen to.
    stand->soundactivate = true;
    GameObject* truck = machine("Truck", {30, 0, 0});
    steps(1);
    crossOnce(truck);
    EXPECT_FALSE(stand->soundactivate);
    EXPECT_TRUE(Log::has("cheeringSound on \"Stand\": cheering is not set; the crowd stays silent"));
}

TEST_F(Triggers, CheeringSoundOffSilencesBothCrowdsForThePlayerOnly) {
    AudioSource* left = crowd("Left");
    AudioSource* right = crowd("Right");
    auto* end = zone("End")->addComponent<cheeringSoundOff>();
    end->cube1 = left;
    end->cube2 = right;
    // Both sources are started by hand, because the script under test only silences them and a
    // source that never played would pass the later checks for nothing.
    left->play();
    right->play();
    GameObject* other = machine("Van", {30, 0, 0}, "playerCollider");
    crossOnce(other);
    EXPECT_TRUE(left->isPlaying());
    EXPECT_TRUE(right->isPlaying());
    GameObject* truck = machine("Truck", {30, 0, 0});
    crossOnce(truck);
    EXPECT_FALSE(left->isPlaying());
    EXPECT_FALSE(right->isPlaying());
    // With one crowd unset the other still goes quiet.
    end->cube1 = nullptr;
    // The truck's first crossing stopped this source, so it has to play again for the next check
    // to prove anything.
    right->play();
    crossOnce(truck);
    EXPECT_FALSE(right->isPlaying());
    EXPECT_EQ(Log::errorCount(), 0);
}

// The two zones cover z from -2 to 2 and from 18 to 22. The truck's resting places at z = -20, 10
// and 30 lie outside both, so each crossOnce call enters just the zone it names.
TEST_F(Triggers, WeatherEffectsFollowThePlayersEntries) {
    const struct {
        const char* tag;
        bool switches;
    } cases[] = {{"Player", true}, {"playerCollider", false}, {"Untagged", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.tag);
        GameObject* leaves = object("Leaves");
        // Leaves start hidden and snow starts shown, so that each script has a change to make.
        leaves->setActive(false);
        GameObject* snow = object("Snow");
        auto* autumn = zone("Autumn", {0, 0, 0})->addComponent<effect_activate>();
        autumn->leaves = leaves;
        auto* thaw = zone("Thaw", {0, 0, 20})->addComponent<effect_deactivate>();
        thaw->snow = snow;
        GameObject* truck = machine("Truck", {0, 0, -20}, c.tag);
        steps(1);
        crossOnce(truck, {0, 0, 0}, {0, 0, 10});
        EXPECT_EQ(leaves->activeSelf(), c.switches);
        EXPECT_TRUE(snow->activeSelf());
        crossOnce(truck, {0, 0, 20}, {0, 0, 30});
        EXPECT_EQ(snow->activeSelf(), !c.switches);
        // A second pass changes nothing more: neither script undoes the other.
        crossOnce(truck, {0, 0, 0}, {0, 0, 10});
        EXPECT_EQ(leaves->activeSelf(), c.switches);
        for (GameObject* o : {leaves, snow, &autumn->gameObject(), &thaw->gameObject(), truck}) destroy(o);
        steps(1);
    }
    // The loop destroyed its own zones, so these two can take the same places. Their leaves and
    // snow are left unset to bring out the messages.
    auto* bare = zone("Bare")->addComponent<effect_activate>();
    auto* bare2 = zone("Bare2", {0, 0, 20})->addComponent<effect_deactivate>();
    GameObject* truck = machine("Truck", {0, 0, -20});
    steps(1);
    crossOnce(truck, {0, 0, 0}, {0, 0, 10});
    crossOnce(truck, {0, 0, 20}, {0, 0, 30});
    EXPECT_TRUE(Log::has("effect_activate on \"Bare\": leaves is not set; no effect is shown"));
    EXPECT_TRUE(Log::has("effect_deactivate on \"Bare2\": snow is not set; no effect is hidden"));
    (void)bare, (void)bare2;
}

class ChangeLocationTest : public Triggers {
protected:
    void SetUp() override {
        // The base set-up clears the log and resets the class events, so it runs before the scene
        // is built.
        Triggers::SetUp();
        counterObject = object("Counter");
        counter = counterObject->addComponent<EventCounter>();
        marker = object("Marker", {4, 1, 9});
        // The turn gives the jump a rotation to copy as well as a position.
        marker->transform().setEulerAngles({0, 45, 0});
        load = object("Load", {-3, 0, 0});
    }
    // Only attaches and fills in the script; nothing moves here. Tests that pass onEnable as true
    // give it an inactive holder, so that all fields, including those changed afterwards, are in
    // place before setActive(true) enables it.
    changeLocation* jump(GameObject* on, bool onEnable) {
        auto* c = on->addComponent<changeLocation>();
        c->changeOnEnable = onEnable;
        c->objectToChangePosition = &load->transform();
        c->positionToJump = &marker->transform();
        c->desiredTag = "playerCollider";
        // The target class and method are given as strings, so they must match the names under
        // which EventCounter is registered and described.
        c->taskCompletionEvent.addAction(SceneAction{counterObject, "EventCounter", "count", Value()});
        return c;
    }
    GameObject *counterObject = nullptr, *marker = nullptr, *load = nullptr;
    EventCounter* counter = nullptr;
};

TEST_F(ChangeLocationTest, OnEnableItJumpsRaisesTheEventAndStaysPinned) {
    GameObject* holder = object("Holder");
    holder->setActive(false);
    changeLocation* c = jump(holder, true);
    frames(1);
    EXPECT_EQ(counter->calls, 0);
    holder->setActive(true);
    // No frame runs between enabling and this check, so the jump and its event must happen inside
    // setActive itself.
    EXPECT_EQ(counter->calls, 1);
    EXPECT_TRUE(c->activateUpdate);
    EXPECT_TRUE(near(load->transform().localPosition(), {4, 1, 9}));
    EXPECT_TRUE(same(load->transform().localRotation(), Quat::euler(0, 45, 0)));
    // Pinned: moved away, it is back the next frame; the marker moves, it follows.
    load->transform().setPosition({100, 0, 0});
    // Load and marker are moved apart before a single frame, so one check covers both being pulled
    // back and following the marker.
    marker->transform().setLocalPosition({0, 2, 0});
    frames(1);
    EXPECT_TRUE(near(load->transform().localPosition(), {0, 2, 0}));
    EXPECT_EQ(counter->calls, 1) << "the event is raised by the jump only";
    // Every enable jumps again.
    holder->setActive(false);
    holder->setActive(true);
    EXPECT_EQ(counter->calls, 2);
}

TEST_F(ChangeLocationTest, ByTriggerOnlyTheDesiredTagMakesItJump) {
    GameObject* gate = zone("Gate");
    changeLocation* c = jump(gate, false);
    steps(1);
    EXPECT_EQ(counter->calls, 0) << "enabled without changeOnEnable: no jump";
    // "Player", which the cheering and weather scripts react to, is refused here because
    // desiredTag is "playerCollider".
    for (const char* tag : {"Player", "Untagged"}) {
        GameObject* other = machine("Other", {30, 0, 0}, tag);
        crossOnce(other);
        destroy(other);
        steps(1);
    }
    EXPECT_EQ(counter->calls, 0);
    // A refused entry must not start the pinning either, or the load would be drawn to the marker
    // on later frames.
    EXPECT_FALSE(c->activateUpdate);
    EXPECT_TRUE(near(load->transform().position(), {-3, 0, 0}));
    GameObject* truck = machine("Truck", {30, 0, 0}, "playerCollider");
    crossOnce(truck);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_TRUE(near(load->transform().position(), {4, 1, 9}));
    // With changeOnEnable set, the volume does nothing.
    c->changeOnEnable = true;
    crossOnce(truck);
    EXPECT_EQ(counter->calls, 1);
}

// The load takes the slot's local pose, not its world pose. Both end up under the bed, so equal
// local positions also mean equal world positions; under a different parent the two could differ.
TEST_F(ChangeLocationTest, MadeAChildItTakesTheMarkersLocalPoseUnderItsNewParent) {
    GameObject* truck = object("Truck", {10, 0, 0});
    truck->transform().setEulerAngles({0, 90, 0});
    GameObject* bed = rt.createObject("Bed", &truck->transform());
    GameObject* slot = rt.createObject("Slot", &bed->transform());
    slot->transform().setLocalPosition({0, 1.5f, -2});
    GameObject* holder = object("Holder");
    holder->setActive(false);
    changeLocation* c = jump(holder, true);
    c->positionToJump = &slot->transform();
    c->isToMakeChild = true;
    c->parentObject = bed;
    holder->setActive(true);
    EXPECT_EQ(load->transform().parent(), &bed->transform());
    EXPECT_TRUE(near(load->transform().localPosition(), {0, 1.5f, -2}));
    EXPECT_TRUE(near(load->transform().position(), slot->transform().position()));
    // It rides with the truck.
    truck->transform().setPosition({20, 0, 5});
    frames(1);
    EXPECT_TRUE(near(load->transform().position(), slot->transform().position()));
}

TEST_F(ChangeLocationTest, MissingEndsAreSaidOnceAndTheEventStillComes) {
    GameObject* holder = object("Holder");
    holder->setActive(false);
    changeLocation* c = jump(holder, true);
    c->positionToJump = nullptr;
    c->isToMakeChild = true;
    holder->setActive(true);
    // Several frames give the pinning update repeated chances to report the missing marker. The
    // total of two errors below allows one for the parent and one for the marker.
    frames(5);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_TRUE(Log::has("changeLocation on \"Holder\": parentObject is not set; the object keeps its parent"));
    EXPECT_TRUE(Log::has("changeLocation on \"Holder\": positionToJump is not set; nothing is moved"));
    EXPECT_EQ(Log::errorCount(), 2);
}

// Water on a level: the level controller of tests/levelcontrol, in play, with the driven machine
// given a collider of its own.
class Water : public gw::testing::LevelTest {
protected:
    // Needs a loaded level whose sequence contains vehicle 7. The tag goes on a child that carries
    // the collider, so it can differ from the vehicle root's own "Player" tag.
    GameObject* driven(const std::string& colliderTag) {
        GameObject* v = lv.vehicle(7);
        EXPECT_TRUE(v->compareTag("Player"));
        GameObject* c = Runtime::current()->createObject("Body", &v->transform());
        c->setTag(colliderTag);
        c->addComponent<BoxCollider>()->setSize({2, 1, 4});
        return v;
    }
    // The box reaches 5 units each way in x and z, so a lake at z = 200 spans 195 to 205 and the
    // vehicle is wet only once it is moved there.
    GameObject* lake(Vec3 at) {
        GameObject* w = Runtime::current()->createObject("Lake");
        w->transform().setPosition(at);
        auto* box = w->addComponent<BoxCollider>();
        box->setSize({10, 2, 10});
        box->setTrigger(true);
        return w;
    }
    void steps(int n) { rt.runFrames(n, Time::fixedDeltaTime); }
};

TEST_F(Water, WaterColliderFailsTheLevelForEitherOfThePlayersTags) {
    const struct {
        const char* tag;
        bool fails;
    } cases[] = {{"playerCollider", true}, {"Player", true}, {"Untagged", false}, {"Finish", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.tag);
        loadToPlay(3, gw::testing::LevelSpec{.sequence = {7}});
        // Stops the test if the level is not in play, since the water acts only in that state and
        // the failing cases would then mislead.
        ASSERT_EQ(lv.game->currentState, GameState::isGamePlay);
        GameObject* v = driven(c.tag);
        v->setTag("Untagged");  // only the collider's own tag counts
        auto* water = lake({0, 0, 200})->addComponent<waterCollider>();
        steps(1);
        EXPECT_EQ(water->gameManager.get(), lv.game) << "found when first enabled";
        v->transform().setPosition({0, 0, 200});
        steps(2);
        EXPECT_EQ(lv.game->currentState, c.fails ? GameState::isGameOver : GameState::isGamePlay);
        EXPECT_EQ(lv.gameOverDialogue->activeSelf(), c.fails);
        EXPECT_FLOAT_EQ(Time::timeScale(), c.fails ? 0 : 1);
        // The time scale is static and failing the level sets it to 0, so it is restored before
        // the next case loads and runs its level.
        Time::setTimeScale(1);
    }
}

// Uses a tag that fails the level during play, so the unchanged state can only come from the level
// still waiting for its start.
TEST_F(Water, OutsidePlayTheWaterChangesNothing) {
    loadToWaitForStart(3, gw::testing::LevelSpec{.sequence = {7}});
    ASSERT_EQ(lv.game->currentState, GameState::isWaitForStart);
    GameObject* v = driven("playerCollider");
    lake({0, 0, 200})->addComponent<waterCollider>();
    steps(1);
    v->transform().setPosition({0, 0, 200});
    steps(2);
    EXPECT_EQ(lv.game->currentState, GameState::isWaitForStart);
    EXPECT_FALSE(lv.gameOverDialogue->activeSelf());
}

TEST_F(Water, WaterCollisionLogsAndFailsTheLevelForThePlayerTagOnly) {
    const struct {
        const char* tag;
        bool fails;
    } cases[] = {{"Player", true}, {"playerCollider", false}, {"Untagged", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // Without this, the message logged by the "Player" case would still be found in the two
        // cases that expect none.
        Log::clear();
        loadToPlay(3, gw::testing::LevelSpec{.sequence = {7}});
        // The vehicle root keeps its "Player" tag here, so the "playerCollider" and "Untagged"
        // cases also show that the root's tag does not count.
        GameObject* v = driven(c.tag);
        auto* water = lake({0, 0, 200})->addComponent<waterCollision>();
        // This script is handed its controller, whereas waterCollider finds one by itself when
        // first enabled.
        water->gameManagerScript = lv.game;
        steps(1);
        v->transform().setPosition({0, 0, 200});
        steps(2);
        EXPECT_EQ(Log::has("collision with water"), c.fails);
        EXPECT_EQ(lv.game->currentState, c.fails ? GameState::isGameOver : GameState::isGamePlay);
        Time::setTimeScale(1);
    }
}

// No level is loaded, so a bare kinematic truck stands in for the vehicle. Without gravity it
// stays where it is put: first clear of the water, then in the lake at z = 50, then in the pond at
// z = 100.
TEST_F(Water, WaterWithoutALevelControllerSaysSo) {
    GameObject* v = Runtime::current()->createObject("Truck");
    v->setTag("Player");
    auto* body = v->addComponent<RigidBody>();
    body->setKinematic(true);
    body->setUseGravity(false);
    v->addComponent<BoxCollider>();
    lake({0, 0, 50})->addComponent<waterCollider>();
    GameObject* pond = lake({0, 0, 100});
    pond->setName("Pond");
    pond->addComponent<waterCollision>();
    steps(1);
    // Checked before the truck touches the water: the missing controller is reported when the
    // script starts up, not at the first contact.
    EXPECT_TRUE(
        Log::has("waterCollider on \"Lake\": no GameControllerScript in the scene; the water cannot fail the level"));
    v->transform().setPosition({0, 0, 50});
    steps(2);
    v->transform().setPosition({0, 0, 100});
    steps(2);
    // The contact is logged even though there is no controller to fail the level.
    EXPECT_TRUE(Log::has("collision with water"));
    EXPECT_TRUE(Log::has("waterCollision on \"Pond\": gameManagerScript is not set; the level is not failed"));
}

}  // namespace
}  // namespace gw::world_test
