// The animated excavator: held buttons drive the animator's parameters, F opens the door, the
// treads scroll while it drives, and its two button groups outline their parts independently.
#include <cmath>

#include "machines/ExcavatorScript.h"
#include "machines_fixture.h"
#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render_data/material_library.h"
#include "platform/render_data/renderer.h"

namespace gw::machines_test {
namespace {

// Builds a small excavator by hand and checks how its script turns button calls, a key and the
// chassis speed into animator parameters, tread offsets and swapped materials. The fixture wires
// the script to its animator, parts and outline material within one creation, then runs a frame so
// that the script has started before a test begins. Tests then start or stop a command, or set the
// input or the velocity, run a frame and read the result from the animator or the materials.
// Material swaps are the exception: they are checked straight after the call, with no frame
// between.
class AnimatedExcavator : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // Done before the first define, so that the materials made below do not carry changes over
        // from an earlier test, such as a swapped texture or a scrolled offset.
        MaterialLibrary::reset();
        outline = MaterialLibrary::define("animOutline");
        // The script is added before its animator, player, outline and part fields are filled in.
        // Keeping the creation open until endCreation means that they are all set when it ends.
        rt.beginCreation();
        GameObject* root = rt.createObject("Excavator");
        root->addComponent<BoxCollider>();
        chassis = root->addComponent<RigidBody>();
        // Without gravity, falling adds nothing to the velocity that the tread test gives the
        // chassis.
        chassis->setUseGravity(false);
        car = root->addComponent<CarController>();
        anim = root->addComponent<Animator>();
        std::vector<AnimatorParameter> params;
        // Positions are whole numbers from 0 to 2: 0 and 2 are the two ends of a part's travel and
        // 1 is anywhere between. The speeds below are floats whose sign gives the direction.
        for (const char* name : {"BigArmPosition", "SmallArmPosition", "ShovelPosition"})
            params.push_back({name, AnimatorParameterType::Int, 0});
        for (const char* name : {"BigArmSpeed", "SmallArmSpeed", "ShovelSpeed", "RotateSpeed"})
            params.push_back({name, AnimatorParameterType::Float, 0});
        params.push_back({"DoorOpen", AnimatorParameterType::Bool, 0});
        anim->setParameters(params);
        AnimatorLayer base;
        base.name = "Base";
        base.defaultState = "Idle";
        // The layer starts in "Idle", so finding it in "BigOpen" after the first frame shows that
        // the script played that state itself.
        for (const char* state : {"Idle", "BigOpen"}) {
            AnimationClip clip;
            clip.name = state;
            clip.length = 1;
            base.states.push_back(clip);
        }
        anim->setLayers({base});
        // Neither tread is handed to the script, so it has to find them itself. The left one lies
        // a level deeper than the right, which makes a search of the direct children alone too
        // shallow.
        GameObject* treadsL = rt.createObject("TreadsL", &rt.createObject("Tracks", &root->transform())->transform());
        treadsL->addComponent<Renderer>()->setSharedMaterial(MaterialLibrary::define("animTread"));
        GameObject* treadsR = rt.createObject("TreadsR", &root->transform());
        treadsR->addComponent<Renderer>()->setSharedMaterial(MaterialLibrary::define("animTread"));
        script = root->addComponent<ExcavatorScript>();
        script->anim = anim;
        script->player = root;
        script->toBeChangeWith = outline;
        const char* names[] = {"Body", "Boom", "Stick", "Bucket"};
        // Pointers to the fixture's own members, so that the loop fills body, boom, stick and
        // bucket in the same order as the names.
        GameObject** slots[] = {&body, &boom, &stick, &bucket};
        for (int i = 0; i < 4; ++i) {
            *slots[i] = rt.createObject(names[i], &root->transform());
            // Each part gets a material of its own, named after it ("Boom" gives "animBoom"), so a
            // test can tell by name whose material was put back.
            MaterialPtr own = MaterialLibrary::define(std::string("anim") + names[i]);
            own->setMainTexture(std::string(names[i]) + "_tex");
            (*slots[i])->addComponent<Renderer>()->setSharedMaterial(own);
        }
        script->excavatorBody = body;
        script->excavatorArm = boom;
        script->excavatorForeArm = stick;
        script->excavatorBucket = bucket;
        rt.endCreation();
        // Lets the script start and run once before the test body.
        frame();
    }
    void frame(int n = 1) { rt.runFrames(n, 1 / 60.f); }
    static std::string materialOf(GameObject* go) { return go->getComponent<Renderer>()->sharedMaterial()->name(); }

    MaterialPtr outline;
    RigidBody* chassis = nullptr;
    CarController* car = nullptr;
    Animator* anim = nullptr;
    ExcavatorScript* script = nullptr;
    GameObject *body = nullptr, *boom = nullptr, *stick = nullptr, *bucket = nullptr;
};

TEST_F(AnimatedExcavator, FirstEnabledItOpensWithTheArmAndTakesItsOwnTreadMaterials) {
    EXPECT_EQ(anim->currentState(), "BigOpen");
    EXPECT_FLOAT_EQ(outline->getFloat("_Outline"), 0.018f);
    ASSERT_TRUE(script->matL && script->matR);
    // Both renderers were given "animTread". The script must end up with two separate copies,
    // while sourceName still tells where a copy came from.
    EXPECT_NE(script->matL, script->matR) << "each tread scrolls on its own copy";
    EXPECT_EQ(script->matL->sourceName(), "animTread");
}

// One held command and what it must do to the animator. The flag picks the start and stop pair
// that is called, since the right and left groups keep separate commands.
struct ArmCase {
    bool right;  // the group
    int command;
    const char* position;
    const char* speed;
    int at;  // the position parameter before
    // 1 or -1 while there is room to move in that direction, 0 when the part is already at that
    // end.
    float wantSpeed;
    // Leaving an end puts the position at 1. Command 3 at 0 gives speed 1 and position 1, while at
    // 2 it gives speed 0 and the position stays 2.
    int wantPosition;
};

TEST_F(AnimatedExcavator, HeldButtonsDriveTheArmsUntilTheAnimationReachesAnEnd) {
    const ArmCase cases[] = {
        {true, 3, "BigArmPosition", "BigArmSpeed", 0, 1, 1},
        {true, 3, "BigArmPosition", "BigArmSpeed", 2, 0, 2},
        {true, 4, "BigArmPosition", "BigArmSpeed", 2, -1, 1},
        {true, 4, "BigArmPosition", "BigArmSpeed", 0, 0, 0},
        {false, 5, "SmallArmPosition", "SmallArmSpeed", 1, 1, 1},
        {false, 6, "SmallArmPosition", "SmallArmSpeed", 0, 0, 0},
        {false, 7, "ShovelPosition", "ShovelSpeed", 0, 1, 1},
        {false, 8, "ShovelPosition", "ShovelSpeed", 2, -1, 1},
        {false, 8, "ShovelPosition", "ShovelSpeed", 0, 0, 0},
    };
    for (const ArmCase& c : cases) {
        SCOPED_TRACE(std::string(c.speed) + " with " + std::to_string(c.command) + " at " + std::to_string(c.at));
        // The clips here have only a name and a length, so the test itself sets the position that
        // an animation would have reached.
        anim->setInteger(c.position, c.at);
        if (c.right)
            script->startRotatingRightSide(c.command);
        else
            script->startRotatingLeftSide(c.command);
        frame();
        EXPECT_FLOAT_EQ(anim->getFloat(c.speed), c.wantSpeed);
        EXPECT_EQ(anim->getInteger(c.position), c.wantPosition);
        if (c.right)
            script->stopRotatingRightSide();
        else
            script->stopRotatingLeftSide();
        frame();
        EXPECT_FLOAT_EQ(anim->getFloat(c.speed), 0) << "released: it stops";
    }
    // Turning the body has no position parameter and so no ends: 1 gives 0.5 and 2 gives -0.5. The
    // second command comes without a stop between and must simply take over.
    script->startRotatingRightSide(1);
    frame();
    EXPECT_FLOAT_EQ(anim->getFloat("RotateSpeed"), 0.5f);
    script->startRotatingRightSide(2);
    frame();
    EXPECT_FLOAT_EQ(anim->getFloat("RotateSpeed"), -0.5f);
    script->stopRotatingRightSide();
    frame();
    EXPECT_FLOAT_EQ(anim->getFloat("RotateSpeed"), 0);
}

TEST_F(AnimatedExcavator, FOpensAndClosesTheDoor) {
    Input::get().keyDown(Key::F);
    frame();
    // The key has to come up before the next keyDown can count as a new press.
    Input::get().keyUp(Key::F);
    frame();
    EXPECT_TRUE(script->opened);
    EXPECT_TRUE(anim->getBool("DoorOpen"));
    Input::get().keyDown(Key::F);
    frame(3);  // held down: one toggle
    EXPECT_FALSE(anim->getBool("DoorOpen"));
}

TEST_F(AnimatedExcavator, TheTreadsScrollOnTheChosenAxesWhileItDrives) {
    // U and V switch scrolling on for the x and the y axis, each without affecting the other.
    struct AxisCase {
        bool u, v;
        bool xMoves, yMoves;
    };
    const AxisCase cases[] = {
        {true, true, true, true}, {true, false, true, false}, {false, true, false, true}, {false, false, false, false}};
    chassis->setVelocity({0, 0, 2});  // 7.2 km/h forwards
    frame();
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(std::string("U ") + (c.u ? "on" : "off") + ", V " + (c.v ? "on" : "off"));
        script->U = c.u;
        script->V = c.v;
        // Starts both treads from zero, so that a switched-off axis has to stay at 0 instead of
        // keeping a value from the previous case.
        script->matL->setMainTextureOffset({0, 0});
        script->matR->setMainTextureOffset({0, 0});
        frame();
        // The offset follows from the total time, not from a sum over frames, so resetting it
        // above does not disturb the next value. At 3 seconds it would be 1.5, wrapped to 0.5.
        float expected = std::fmod(Time::time() * 0.5f, 1.0f);
        Vec2 o = script->matL->mainTextureOffset();
        EXPECT_NEAR(o.x, c.xMoves ? expected : 0, 1e-4);
        EXPECT_NEAR(o.y, c.yMoves ? expected : 0, 1e-4);
        EXPECT_EQ(script->matR->mainTextureOffset(), o);
    }
    script->U = script->V = true;
    chassis->setVelocity({0, 0, -2});
    frame();
    // fmod keeps the sign of its first argument, so backwards the offset runs between 0 and -1: at
    // 3 seconds, -1.5 becomes -0.5.
    EXPECT_NEAR(script->offsetL, std::fmod(Time::time() * -0.5f, 1.0f), 1e-4) << "backwards: the other way";
    chassis->setVelocity({0, 0, -0.5f});  // 1.8 km/h
    frame();
    // Taken after a frame at the slow speed, so both offsets compared belong to the time when the
    // treads should stand still.
    Vec2 held = script->matL->mainTextureOffset();
    frame(5);
    EXPECT_EQ(script->matL->mainTextureOffset(), held) << "too slow to scroll";
}

// Holds both groups at once and releases them one after the other. Each group has to remember its
// own part and material, or the first release would put back the wrong one.
TEST_F(AnimatedExcavator, EachButtonGroupOutlinesAndRestoresItsOwnPart) {
    script->startRotatingRightSide(3);
    script->startRotatingLeftSide(7);
    // Only the start of the name is compared, so a copy of the outline material with a longer name
    // counts as well.
    EXPECT_EQ(materialOf(boom).find("animOutline"), 0u);
    EXPECT_EQ(materialOf(bucket).find("animOutline"), 0u);
    script->stopRotatingRightSide();
    EXPECT_EQ(materialOf(boom), "animBoom") << "its own material, not the other group's part's";
    EXPECT_EQ(materialOf(bucket).find("animOutline"), 0u);
    script->startRotatingRightSide(1);
    // By now the body already wears the outline. If the second start took that for the body's own
    // material, the release would put the outline back instead of "animBody".
    script->startRotatingRightSide(2);  // the same part again while held
    EXPECT_EQ(materialOf(body).find("animOutline"), 0u);
    script->stopRotatingRightSide();
    EXPECT_EQ(materialOf(body), "animBody");
    script->stopRotatingLeftSide();
    EXPECT_EQ(materialOf(bucket), "animBucket");
    EXPECT_EQ(script->canvasButtonValueLeft, 0);
    EXPECT_EQ(script->canvasButtonValueRight, 0);
}

}  // namespace
}  // namespace gw::machines_test
