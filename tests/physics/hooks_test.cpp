// Trigger and contact hooks: what each side hears, when, and in which order.
#include <algorithm>
#include <cmath>

#include "physics_fixture.h"

namespace gw::physics_test {
namespace {

using Hooks = PhysicsTest;

std::vector<std::string> entriesOf(const std::string& label) {
    std::vector<std::string> out;
    for (auto& e : journal())
        if (e.rfind(label + ":", 0) == 0) out.push_back(e);
    return out;
}

TEST_F(Hooks, BodyPassingThroughATriggerEntersStaysOnceAStepAndExits) {
    GameObject* zone = box("zone", {0, 0, 0}, {2, 2, 2});
    zone->getComponent<Collider>()->setTrigger(true);
    record(zone, "zone");
    GameObject* probe = ball("probe", {-5, 0, 0});
    record(probe, "probe");
    RigidBody* rb = probe->addComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->setVelocity({10, 0, 0});
    seconds(1.2f);

    std::vector<std::string> heard = entriesOf("zone");
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard.front(), "zone:triggerEnter probe");
    EXPECT_EQ(heard.back(), "zone:triggerExit probe");
    for (size_t i = 1; i + 1 < heard.size(); ++i) EXPECT_EQ(heard[i], "zone:triggerStay probe");
    // Overlapping for 3 m at 10 m/s: fifteen steps, the first of them the enter.
    EXPECT_NEAR(double(heard.size() - 2), 14.0, 1.0);
    // The probe hears the same about the zone.
    EXPECT_EQ(count("probe:triggerEnter zone"), 1);
    EXPECT_EQ(count("probe:triggerExit zone"), 1);
    EXPECT_EQ(count("probe:triggerStay zone"), count("zone:triggerStay probe"));
}

enum class Leave { Deactivate, Destroy, DisableCollider, DisableZone };

TEST_F(Hooks, ExitComesAtOnceWhenTheOtherSideGoesAway) {
    const struct {
        Leave how;
        const char* expected;  // who hears the exit
    } cases[] = {{Leave::Deactivate, "zone:triggerExit probe"},
                 {Leave::Destroy, "zone:triggerExit probe"},
                 {Leave::DisableCollider, "zone:triggerExit probe"},
                 {Leave::DisableZone, "probe:triggerExit zone"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.expected);
        journal().clear();
        GameObject* zone = box("zone", {0, 0, 0}, {2, 2, 2});
        zone->getComponent<Collider>()->setTrigger(true);
        record(zone, "zone");
        GameObject* probe = ball("probe", {0, 0, 0});
        record(probe, "probe");
        probe->addComponent<RigidBody>()->setKinematic(true);
        Ref<GameObject> probeRef = probe;  // the destroyed one is gone after its frame
        steps(3);
        ASSERT_EQ(count("zone:triggerEnter probe"), 1);
        ASSERT_EQ(count("zone:triggerStay probe"), 2);
        switch (c.how) {
            case Leave::Deactivate:
                probe->setActive(false);
                break;
            case Leave::Destroy:
                destroy(probe);
                break;
            case Leave::DisableCollider:
                probe->getComponent<Collider>()->setEnabled(false);
                break;
            case Leave::DisableZone:
                zone->getComponent<Collider>()->setEnabled(false);
                break;
        }
        steps(1);  // a destroyed object goes at the end of this frame
        int stays = count("zone:triggerStay probe");
        EXPECT_EQ(count(c.expected), 1);
        steps(5);
        EXPECT_EQ(count(c.expected), 1);
        EXPECT_LE(count("zone:triggerStay probe"), stays);
        EXPECT_EQ(count("zone:triggerStay probe"), stays) << "no stay after the exit";
        destroy(zone);
        if (GameObject* left = probeRef.get()) destroy(left);
        steps(1);
    }
}

// A level being unloaded takes its triggers and what is in them at once: its own scripts hear no
// exits from the teardown (the objects they would report to may be gone already), while a trigger
// of a scene that stays still hears the probe leave.
TEST_F(Hooks, UnloadingASceneTellsOnlyTheScenesThatStay) {
    Scene* town = rt.activeScene();
    Scene* level = rt.createScene("Level");
    rt.setActiveScene(level);
    GameObject* probe = ball("probe", {0, 0, 0});  // first: it goes before the zone does
    probe->addComponent<RigidBody>()->setKinematic(true);
    GameObject* levelZone = box("levelZone", {0, 0, 0}, {4, 4, 4});
    levelZone->getComponent<Collider>()->setTrigger(true);
    record(levelZone, "levelZone");
    rt.setActiveScene(town);
    GameObject* townZone = box("townZone", {0, 0, 0}, {4, 4, 4});
    townZone->getComponent<Collider>()->setTrigger(true);
    record(townZone, "townZone");
    steps(2);
    ASSERT_EQ(count("levelZone:triggerEnter probe"), 1);
    ASSERT_EQ(count("townZone:triggerEnter probe"), 1);

    rt.unloadScene(level);
    steps(1);
    EXPECT_EQ(count("levelZone:triggerExit probe"), 0);
    EXPECT_EQ(count("townZone:triggerExit probe"), 1);
}

TEST_F(Hooks, ContactBeginsStaysAndEnds) {
    GameObject* floor = ground();
    HookRecorder* floorEars = record(floor, "ground");
    RigidBody* crate = dynamicBox("crate", {0, 2, 0});
    HookRecorder* crateEars = record(&crate->gameObject(), "crate");
    seconds(1.5f);
    EXPECT_EQ(count("crate:collisionEnter ground"), 1);
    EXPECT_EQ(count("ground:collisionEnter crate"), 1);
    EXPECT_GE(count("crate:collisionStay ground"), 30);
    EXPECT_EQ(count("crate:collisionExit ground"), 0);

    // What the crate was told when it landed: the ground, from below, coming up at it.
    const Collision& landed = crateEars->lastCollision;
    EXPECT_EQ(landed.gameObject, floor);
    EXPECT_EQ(landed.rigidBody, nullptr);
    ASSERT_FALSE(landed.contacts.empty());
    for (const ContactPoint& p : landed.contacts) {
        EXPECT_NEAR(p.normal.y, 1, 1e-3);
        EXPECT_NEAR(p.point.y, 0, 0.1);  // it may sink in a little in the step it lands
    }
    for (const ContactPoint& p : crateEars->lastStay.contacts) EXPECT_NEAR(p.point.y, 0, 0.01);
    EXPECT_EQ(crateEars->lastStay.contacts.size(), 4u);  // resting on its four bottom corners
    EXPECT_GT(landed.relativeVelocity.y, 4);             // it fell 1.5 m
    EXPECT_GT(landed.impulse.y, 0);
    // The ground sees it the other way round.
    EXPECT_EQ(floorEars->lastCollision.rigidBody, crate);
    EXPECT_LT(floorEars->lastCollision.contacts.front().normal.y, -0.99);
    EXPECT_LT(floorEars->lastCollision.relativeVelocity.y, -4);

    crate->setVelocity({0, 8, 0});
    seconds(0.3f);
    EXPECT_EQ(count("crate:collisionExit ground"), 1);
    EXPECT_EQ(count("ground:collisionExit crate"), 1);
    int stays = count("crate:collisionStay ground");
    seconds(0.2f);
    EXPECT_EQ(count("crate:collisionStay ground"), stays);
}

TEST_F(Hooks, ChildColliderHooksAlsoReachTheBodysObject) {
    GameObject* zone = box("zone", {0, 0, 0}, {2, 2, 2});
    zone->getComponent<Collider>()->setTrigger(true);
    RigidBody* truck = dynamicBox("truck", {0, 0, -8});
    truck->setUseGravity(false);
    record(&truck->gameObject(), "truck");
    GameObject* bed = box("bed", {0, 0, -5});  // 3 m ahead of the truck
    bed->transform().setParent(&truck->transform());
    record(bed, "bed");
    truck->setVelocity({0, 0, 6});
    seconds(0.8f);  // the bed is in, the truck's own box not yet
    std::vector<std::string> first(journal().begin(), journal().begin() + std::min<size_t>(2, journal().size()));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], "bed:triggerEnter zone");
    EXPECT_EQ(first[1], "truck:triggerEnter zone");
    EXPECT_EQ(count("truck:triggerEnter zone"), 1);
}

TEST_F(Hooks, HooksGoInTheDocumentedOrder) {
    // Two zones side by side; a probe leaves the first and enters the second in the same step.
    GameObject* a = box("A", {0, 0, 0}, {1, 1, 1});
    GameObject* b = box("B", {1.4f, 0, 0}, {1, 1, 1});
    for (GameObject* z : {a, b}) z->getComponent<Collider>()->setTrigger(true);
    record(a, "A");
    record(b, "B");
    GameObject* probe = box("probe", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    record(probe, "probe");
    probe->addComponent<RigidBody>()->setKinematic(true);
    steps(2);
    journal().clear();
    probe->transform().setPosition({1.4f, 0, 0});
    steps(1);
    std::vector<std::string> expected{"A:triggerExit probe", "probe:triggerExit A", "B:triggerEnter probe",
                                      "probe:triggerEnter B"};
    EXPECT_EQ(journal(), expected);

    // Both at once: pairs in the order their colliders joined, the first collider's side first.
    journal().clear();
    probe->getComponent<BoxCollider>()->setSize({3, 0.2f, 0.2f});
    probe->transform().setPosition({0.7f, 0, 0});
    steps(1);
    std::vector<std::string> both{"A:triggerEnter probe", "probe:triggerEnter A", "B:triggerStay probe",
                                  "probe:triggerStay B"};
    EXPECT_EQ(journal(), both);
}

TEST_F(Hooks, TriggersBetweenTwoStaticCollidersReportNothing) {
    GameObject* zone = box("zone", {0, 0, 0}, {2, 2, 2});
    zone->getComponent<Collider>()->setTrigger(true);
    record(zone, "zone");
    box("wall", {0, 0, 0}, {1, 1, 1});
    steps(5);
    EXPECT_TRUE(journal().empty());
}

struct IgnoreCase {
    const char* name;
    bool compound;  // the falling collider sits on a child of its body
};

TEST_F(Hooks, IgnoredPairsPassThroughEachOtherAndReportNothing) {
    for (IgnoreCase c : {IgnoreCase{"one collider", false}, IgnoreCase{"compound child", true}}) {
        SCOPED_TRACE(c.name);
        journal().clear();
        GameObject* floor = ground({10, 1, 10});
        record(floor, "ground");
        RigidBody* crate = nullptr;
        Collider* falling = nullptr;
        if (c.compound) {
            crate = rt.createObject("crate")->addComponent<RigidBody>();
            crate->transform().setPosition({0, 2, 0});
            GameObject* part = box("part", {0, 2, 0.5f});
            part->transform().setParent(&crate->transform());
            falling = part->getComponent<Collider>();
        } else {
            crate = dynamicBox("crate", {0, 2, 0});
            falling = crate->getComponent<Collider>();
        }
        Collider* floorCollider = floor->getComponent<Collider>();
        ignoreCollision(*falling, *floorCollider);
        EXPECT_TRUE(world.isIgnoringCollision(*floorCollider, *falling));
        seconds(1.5f);
        EXPECT_LT(crate->transform().position().y, -2);
        EXPECT_EQ(count("ground:collisionEnter crate"), 0);
        EXPECT_EQ(count("ground:collisionEnter part"), 0);

        // Undone, the pair meets again.
        ignoreCollision(*falling, *floorCollider, false);
        crate->transform().setPosition({0, 2, 0});
        crate->setVelocity(Vec3::zero());
        seconds(1.5f);
        EXPECT_GT(crate->transform().position().y, 0.3f);
        EXPECT_EQ(count(c.compound ? "ground:collisionEnter part" : "ground:collisionEnter crate"), 1);
        destroy(floor);
        destroy(&crate->gameObject());
        steps(1);
    }
}

TEST_F(Hooks, AHandlerThatDestroysTheOtherSideIsSafe) {
    class Eater : public Script {
    public:
        void onTriggerEnter(Collider& other) override { other.gameObject().setActive(false); }
    };
    GameObject* zone = box("zone", {0, 0, 0}, {4, 4, 4});
    zone->getComponent<Collider>()->setTrigger(true);
    zone->addComponent<Eater>();
    record(zone, "zone");
    GameObject* probe = ball("probe", {0, 0, 0});
    record(probe, "probe");
    probe->addComponent<RigidBody>()->setUseGravity(false);
    steps(3);
    EXPECT_FALSE(probe->activeSelf());
    EXPECT_EQ(count("zone:triggerEnter probe"), 1);
    EXPECT_EQ(count("zone:triggerExit probe"), 1);
    EXPECT_EQ(count("zone:triggerStay probe"), 0);
}

// Whether anyone listens to a pair is kept from step to step; scripts that come or go later are
// heard (or fall silent) from the next step on, whichever object of the pair they are on.
TEST_F(Hooks, ScriptsThatComeOrGoLaterAreHeardFromTheNextStep) {
    enum class Change { AddToZone, AddToBodysObject, AddThenRemove, AddAfterItJoinsABody };
    const struct {
        Change change;
        const char* label;
        int staysAfter;  // stays heard in the three steps after the change
    } cases[] = {{Change::AddToZone, "zone", 3},
                 {Change::AddToBodysObject, "carrier", 3},
                 {Change::AddThenRemove, "zone", 0},
                 {Change::AddAfterItJoinsABody, "carrier", 3}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        journal().clear();
        Runtime local;
        PhysicsWorld& w = PhysicsWorld::of(local);
        GameObject* zone = local.createObject("zone");
        zone->addComponent<BoxCollider>()->setSize({4, 4, 4});
        zone->getComponent<Collider>()->setTrigger(true);
        // The probe's collider sits on a child of the body's object.
        GameObject* carrier = local.createObject("carrier");
        GameObject* probe = local.createObject("probe", &carrier->transform());
        probe->addComponent<SphereCollider>()->setRadius(0.5f);
        if (c.change != Change::AddAfterItJoinsABody) carrier->addComponent<RigidBody>()->setKinematic(true);
        local.runFrames(3, Time::fixedDeltaTime);
        EXPECT_TRUE(journal().empty());
        HookRecorder* ears = nullptr;
        auto listen = [&](GameObject* go) {
            ears = go->addComponent<HookRecorder>();
            ears->label = c.label;
        };
        switch (c.change) {
            case Change::AddToZone:
                listen(zone);
                break;
            case Change::AddToBodysObject:
                listen(carrier);
                break;
            case Change::AddThenRemove:
                listen(zone);
                local.destroy(ears);
                break;
            case Change::AddAfterItJoinsABody:
                listen(carrier);  // nothing to hear yet: the carrier has no body, the probe stands alone
                local.runFrames(1, Time::fixedDeltaTime);
                carrier->addComponent<RigidBody>()->setKinematic(true);
                local.runFrames(1, Time::fixedDeltaTime);  // it enters, now on the carrier's body
                journal().clear();
                break;
        }
        local.runFrames(3, Time::fixedDeltaTime);
        std::string stay = std::string(c.label) + (c.change == Change::AddToZone || c.change == Change::AddThenRemove
                                                       ? ":triggerStay probe"
                                                       : ":triggerStay zone");
        EXPECT_EQ(count(stay), c.staysAfter);
        EXPECT_EQ(int(journal().size()), c.staysAfter) << "an enter or exit where the pair only went on";
        EXPECT_EQ(w.stepCount(), c.change == Change::AddAfterItJoinsABody ? 8 : 6);
    }
}

// Boxes that fall asleep on the ground: their pairs go on without being looked at, until one side
// moves, and whoever starts listening hears them as before.
TEST_F(Hooks, PairsOfSleepingBodiesGoOnUntilSomethingMoves) {
    enum class Then { Listen, MoveTheGround, MoveTheBox };
    const struct {
        Then then;
        const char* name;
        bool stillTouching;
    } cases[] = {{Then::Listen, "a listener joins while it sleeps", true},
                 {Then::MoveTheGround, "the ground is moved out from under it", false},
                 {Then::MoveTheBox, "the box is lifted off by a script", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        Runtime local;
        PhysicsWorld& w = PhysicsWorld::of(local);
        GameObject* floor = local.createObject("ground");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->setSize({20, 1, 20});
        GameObject* crate = local.createObject("crate");
        crate->transform().setPosition({0, 0.5f, 0});
        crate->addComponent<BoxCollider>();
        RigidBody* rb = crate->addComponent<RigidBody>();
        local.runFrames(200, Time::fixedDeltaTime);
        ASSERT_TRUE(rb->isSleeping());
        switch (c.then) {
            case Then::Listen:
                break;
            case Then::MoveTheGround:
                floor->transform().setPosition({0, -0.5f, 100});
                break;
            case Then::MoveTheBox:
                crate->transform().setPosition({0, 50, 0});
                break;
        }
        local.runFrames(2, Time::fixedDeltaTime);
        auto* ears = crate->addComponent<HookRecorder>();
        ears->label = "crate";
        local.runFrames(3, Time::fixedDeltaTime);
        EXPECT_EQ(count("crate:collisionStay ground"), c.stillTouching ? 3 : 0);
        EXPECT_EQ(count("crate:collisionEnter ground"), 0);
        if (c.stillTouching) {
            EXPECT_EQ(ears->lastStay.contacts.size(), 4u);  // its four bottom corners
        }
        EXPECT_EQ(rb->isSleeping(), c.then != Then::MoveTheBox);
        EXPECT_EQ(w.bodyCount(), 1);
    }
}

// Whether a side listens is kept while the pair rests: a listener that leaves falls silent at
// once, and one that comes to either side hears the pair go on with the points it rests on.
TEST_F(Hooks, ListenersLeavingAndComingWhileAPairRestsAreHeardRight) {
    GameObject* floor = ground({20, 1, 20});
    RigidBody* rb = dynamicBox("crate", {0, 0.5f, 0});
    HookRecorder* first = record(&rb->gameObject(), "crate");
    for (int i = 0; i < 400 && !rb->isSleeping(); ++i) steps(1);
    ASSERT_TRUE(rb->isSleeping());
    journal().clear();
    steps(3);
    EXPECT_EQ(count("crate:collisionStay ground"), 3);
    EXPECT_EQ(first->lastStay.contacts.size(), 4u);
    rt.destroy(first);
    steps(1);  // gone at the end of that frame
    journal().clear();
    steps(3);
    EXPECT_TRUE(journal().empty()) << "nobody listens";
    HookRecorder* second = record(floor, "ground");
    steps(3);
    EXPECT_EQ(count("ground:collisionStay crate"), 3);
    EXPECT_EQ(int(journal().size()), 3) << "no enter or exit: the pair only went on";
    ASSERT_EQ(second->lastStay.contacts.size(), 4u);
    for (const ContactPoint& p : second->lastStay.contacts) {
        EXPECT_NEAR(p.point.y, 0, 0.02f);
        EXPECT_LT(p.normal.y, -0.99f) << "from the crate towards the ground";
    }
    EXPECT_TRUE(rb->isSleeping());
}

// Two sleeping towers of boxes, every box listening: asleep, each pair is heard every step with the
// points it rests on. A shot knocks the top box off one tower: the boxes it wakes hear the break-up
// and the landing where it happens, while the other tower sleeps on and is heard as before.
TEST_F(Hooks, ASleepingPileWokenByAHitIsHeardAgainWhereItNowTouches) {
    ground();
    auto tower = [&](const std::string& name, float z) {
        std::vector<HookRecorder*> ears;
        for (int i = 0; i < 3; ++i) {
            std::string label = name + std::to_string(i + 1);
            RigidBody* rb = dynamicBox(label, {0, 0.5f + float(i), z});
            ears.push_back(record(&rb->gameObject(), label));
        }
        return ears;
    };
    std::vector<HookRecorder*> a = tower("a", 0), b = tower("b", 20);
    auto asleep = [](const std::vector<HookRecorder*>& ears) {
        for (HookRecorder* e : ears)
            if (!e->gameObject().getComponent<RigidBody>()->isSleeping()) return false;
        return true;
    };
    for (int i = 0; i < 600 && !(asleep(a) && asleep(b)); ++i) steps(1);
    ASSERT_TRUE(asleep(a) && asleep(b));

    // Rests on the box below it (or the ground) at the height of the face between them.
    auto restsAt = [](const HookRecorder* e, const char* below, float z, float y) {
        const Collision& c = e->lastStay;
        if (!c.gameObject || c.gameObject->name() != below || c.contacts.size() < 3) return false;
        for (const ContactPoint& p : c.contacts)
            if (std::abs(p.point.y - y) > 0.05f || std::abs(p.point.z - z) > 0.55f || p.normal.y < 0.9f) return false;
        return true;
    };
    journal().clear();
    steps(5);
    for (const char* label : {"a", "b"})
        for (int i = 1; i <= 3; ++i) {
            std::string self = label + std::to_string(i), below = i == 1 ? "ground" : label + std::to_string(i - 1);
            EXPECT_EQ(count(self + ":collisionStay " + below), 5) << self;
            if (i > 1) {
                EXPECT_EQ(count(below + ":collisionStay " + self), 5) << self;
            }
        }
    EXPECT_TRUE(restsAt(b[2], "b2", 20, 2)) << "b3 rests on b2";
    EXPECT_EQ(int(journal().size()), 2 * 5 * 5) << "only stays while they sleep";

    GameObject* shot = ball("shot", {-6, 2.6f, 0}, 0.35f);
    record(shot, "shot");
    RigidBody* flying = shot->addComponent<RigidBody>();
    flying->setMass(5);
    flying->setUseGravity(false);
    flying->setVelocity({12, 0, 0});
    journal().clear();
    seconds(4);
    int stepsTaken = int(4 / Time::fixedDeltaTime + 0.5f);
    EXPECT_EQ(count("a3:collisionEnter shot"), 1);
    EXPECT_EQ(count("shot:collisionEnter a3"), 1);
    // It may tumble and bounce: every exit after the first answers an enter, and it ends on the ground.
    EXPECT_GE(count("a3:collisionExit a2"), 1);
    EXPECT_EQ(count("a3:collisionEnter a2"), count("a3:collisionExit a2") - 1);
    EXPECT_EQ(count("a2:collisionExit a3"), count("a3:collisionExit a2"));
    EXPECT_GE(count("a3:collisionEnter ground"), 1);
    EXPECT_EQ(count("a3:collisionEnter ground"), count("a3:collisionExit ground") + 1);
    Vec3 fallen = a[2]->transform().position();
    EXPECT_GT(fallen.x, 1.0f) << "knocked off its tower";
    // The other tower slept through it all, heard every step, its points where they were.
    EXPECT_EQ(count("b3:collisionStay b2"), stepsTaken);
    EXPECT_EQ(count("b2:collisionExit b3") + count("b3:collisionExit b2"), 0);
    EXPECT_TRUE(asleep(b));
    EXPECT_TRUE(restsAt(b[2], "b2", 20, 2)) << "b3 still rests on b2";

    // Where the fallen box lies now, once the shot has flown on: on the ground, at its new place.
    journal().clear();
    steps(1);
    ASSERT_EQ(count("a3:collisionStay ground"), 1);
    EXPECT_EQ(count("a3:collisionStay shot"), 0);
    EXPECT_EQ(count("a3:collisionStay a2"), 0);
    fallen = a[2]->transform().position();
    const Collision& landed = a[2]->lastStay;
    ASSERT_FALSE(landed.contacts.empty());
    for (const ContactPoint& p : landed.contacts) {
        EXPECT_NEAR(p.point.y, 0, 0.05f);
        EXPECT_LT((Vec3{p.point.x, 0, p.point.z} - Vec3{fallen.x, 0, fallen.z}).length(), 0.9f);
    }
}

// A kinematic body that stands still is passed over by the step; what it stands in must still be
// heard: a zone switched on round it, and one it stood in all along.
TEST_F(Hooks, AKinematicBodyStandingStillHearsAZoneSwitchedOnRoundItAndStaysInOne) {
    GameObject* old = box("old", {0, 0, 0}, {3, 3, 3});
    old->getComponent<Collider>()->setTrigger(true);
    GameObject* probe = ball("probe", {0, 0, 0});
    record(probe, "probe");
    probe->addComponent<RigidBody>()->setKinematic(true);
    steps(10);
    EXPECT_EQ(count("probe:triggerEnter old"), 1);
    GameObject* fresh = box("fresh", {0, 0, 0}, {2, 2, 2});
    fresh->getComponent<Collider>()->setTrigger(true);
    steps(5);
    EXPECT_EQ(count("probe:triggerEnter fresh"), 1);
    EXPECT_EQ(count("probe:triggerStay fresh"), 4);
    EXPECT_EQ(count("probe:triggerStay old"), 14);
    probe->transform().setPosition({10, 0, 0});
    steps(1);
    EXPECT_EQ(count("probe:triggerExit fresh"), 1);
    EXPECT_EQ(count("probe:triggerExit old"), 1);
}

}  // namespace
}  // namespace gw::physics_test
