// The scenario words for animator parameters and material properties, and how they refuse what
// they cannot do.
#include <gtest/gtest.h>

#include "app/sim_runner.h"
#include "platform/animation/animator.h"
#include "platform/log.h"
#include "platform/render_data/material_library.h"
#include "platform/render_data/renderer.h"
#include "platform/runtime.h"

namespace gw::sim {
namespace {

// Runs short scenario texts against a runtime and checks what the animator and material words
// change, read back and refuse. Digger carries an Animator with one parameter of each type and a
// Renderer using sim.body; sim.outline sits on no renderer, so only its name reaches it; Bare has
// neither component and serves the refusals. MaterialLibrary is shared by the whole process, so it
// is reset both before and after each test.
class SceneKindWordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        MaterialLibrary::reset();
        GameObject* digger = rt.createObject("Digger");
        anim = digger->addComponent<Animator>();
        AnimationClip idle;
        idle.name = "Idle";
        AnimatorLayer base;
        base.states = {idle};
        anim->setParameters({{"DoorOpen", AnimatorParameterType::Bool, 0},
                             {"BigArmPosition", AnimatorParameterType::Int, 0},
                             {"BigArmSpeed", AnimatorParameterType::Float, 0},
                             {"wave", AnimatorParameterType::Trigger, 0}});
        anim->setLayers({base});
        MaterialPtr outline = MaterialLibrary::define("sim.outline");
        outline->setFloat("_Outline", 0.002f);
        digger->addComponent<Renderer>()->setSharedMaterial(MaterialLibrary::define("sim.body"));
        rt.createObject("Bare");
    }
    void TearDown() override { MaterialLibrary::reset(); }
    Report run(const std::string& text) { return runScenario(rt, text, "kinds.sim"); }

    Runtime rt;
    Animator* anim = nullptr;
};

// The script asks for no frames, so the trigger is still set when it is first read and only the
// reset line clears it. Ten lines give five passes, one for each expect.
TEST_F(SceneKindWordsTest, ParametersAreSetAndReadByTheirOwnTypes) {
    Report r = run(R"(animator Digger DoorOpen true
animator Digger BigArmPosition 2
animator Digger BigArmSpeed -0.5
animator Digger wave set
expect animator Digger DoorOpen == true
expect animator Digger BigArmPosition == 2
expect animator Digger BigArmSpeed ~= -0.5
expect animator Digger wave == true
animator Digger wave reset
expect animator Digger wave == false
)");
    EXPECT_EQ(r.failed, 0) << (r.lines.empty() ? "" : r.lines.front());
    EXPECT_EQ(r.passed, 5);
    // Read from the Animator directly, so a mistake shared by the script's writing and reading
    // words would still show.
    EXPECT_TRUE(anim->getBool("DoorOpen"));
    EXPECT_EQ(anim->getInteger("BigArmPosition"), 2);
}

// An unquoted word is an object path and leads to its renderer's shared material; a quoted word is
// a material's name. Writing through Digger and reading "sim.body" shows that both reach the same
// material. Color, texture and scale are also used here without a property name.
TEST_F(SceneKindWordsTest, MaterialPropertiesByNameOrThroughARenderer) {
    Report r = run(R"(expect material "sim.outline" float "_Outline" ~= 0.002
material "sim.outline" float "_Outline" 0.05
expect material "sim.outline" float "_Outline" ~= 0.05
material Digger color [1, 0, 0, 0.5]
expect material "sim.body" color ~= [1, 0, 0, 0.5]
material Digger offset "_Alpha" [0.45, 0]
expect material Digger offset "_Alpha" ~= [0.45, 0]
material Digger texture "tread"
expect material "sim.body" texture == "tread"
expect material "sim.body" scale ~= [1, 1]
)");
    EXPECT_EQ(r.failed, 0) << (r.lines.empty() ? "" : r.lines.front());
    EXPECT_EQ(r.passed, 6);
    EXPECT_FLOAT_EQ(MaterialLibrary::find("sim.body")->color().a, 0.5f);
}

// Values are not converted to fit: 1 is no bool and 1.5 is not rounded to an int. Reading a
// property that was never set, such as _Width, fails too instead of giving zero.
TEST_F(SceneKindWordsTest, LinesThatCannotBeRunSayWhy) {
    struct Case {
        const char* line;
        const char* why;
    };
    for (const Case& c : {
             Case{"animator Digger Door true", "the animator has no parameter \"Door\""},
             Case{"animator Digger DoorOpen 1", "\"DoorOpen\" is a bool: true or false, not \"1\""},
             Case{"animator Digger BigArmPosition 1.5", "\"BigArmPosition\" is an int"},
             Case{"animator Digger wave true", "\"wave\" is a trigger: set or reset"},
             Case{"animator Bare DoorOpen true", "\"Bare\" has no Animator"},
             Case{"animator Digger DoorOpen", "usage: animator PATH NAME VALUE"},
             Case{"expect animator Digger Door == true", "the animator has no parameter \"Door\""},
             Case{"material \"sim.nothing\" float \"_Outline\" 1", "no material named \"sim.nothing\""},
             Case{"material Bare color [1, 1, 1]", "\"Bare\" has no Renderer"},
             Case{"material Digger float 1", "float needs the property's name"},
             Case{"material Digger glow 1", "a material property is float KEY"},
             Case{"material Digger offset [1, 2, 3]", "an offset or scale is [x, y]"},
             Case{"expect material \"sim.outline\" float \"_Width\" == 1", "has no number property \"_Width\""},
         }) {
        SCOPED_TRACE(c.line);
        Report r = run(c.line);
        EXPECT_EQ(r.failed, 1);
        bool said = false;
        // The reason may stand in any report line, so all are searched for the fragment.
        for (auto& l : r.lines) said = said || l.find(c.why) != std::string::npos;
        // front() on an empty vector is undefined, hence the check before it is used in the
        // message.
        EXPECT_TRUE(said) << (r.lines.empty() ? "nothing written" : r.lines.front());
    }
}

}  // namespace
}  // namespace gw::sim
