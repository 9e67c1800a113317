// The animation controller on small rigs built in code: a cab door, an excavator arm driven by a
// speed parameter, windscreen wipers, a character's charge-fitting move, and broken data.
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/describe.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {
namespace {

// Builds small animation controllers in code and steps them with fixed frame lengths, then
// compares the current state, the pose and the parameters with values worked out by hand. The
// helper functions assemble keys, tracks, clips, parameters and transitions; Cab and Boom turn
// them into rigs that several tests or steps share. Parameters are set before the layers that
// refer to them. The frame that takes a transition leaves the new state at time 0, so the expected
// poses count from the frame after it.
Keyframe key(float t, Vec3 v) {
    Keyframe k;
    k.time = t;
    k.value = v;
    return k;
}
// A key for an Active track. It carries no position, and the value switches at the key's time
// instead of blending.
Keyframe flag(float t, bool on) {
    Keyframe k;
    k.time = t;
    k.active = on;
    return k;
}
// The path is looked up below the animator's object; an empty path means that object itself.
AnimationTrack track(std::string path, AnimatedProperty p, std::vector<Keyframe> keys) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = p;
    t.keys = std::move(keys);
    return t;
}
// The length is left unset, and a clip then ends at its last key. Tests set it by hand when a clip
// has no tracks or has to run on beyond its last key.
AnimationClip clip(std::string name, std::vector<AnimationTrack> tracks, bool loop = false) {
    AnimationClip c;
    c.name = std::move(name);
    c.tracks = std::move(tracks);
    c.loop = loop;
    return c;
}
AnimatorParameter param(std::string name, AnimatorParameterType type, float value = 0) {
    return {std::move(name), type, value};
}
// Exit time stays off unless the caller switches it on. With no conditions either, the transition
// could never be taken and the animator reports it.
AnimatorTransition transition(std::string from, std::string to, std::vector<AnimatorCondition> conditions) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    return t;
}
AnimatorCondition when(std::string p, ConditionMode m, float threshold = 0) { return {std::move(p), m, threshold}; }

float yawOf(GameObject* go) {
    // The door turns about y only; read the angle back through the rotation.
    Vec3 fwd = go->transform().localRotation() * Vec3::forward();
    // A turn by an angle a about y takes forward to (sin a, 0, cos a), so atan2 of x and z gives a
    // back. For 90 degrees the vector is (1, 0, 0).
    return std::atan2(fwd.x, fwd.z) * math::rad2Deg;
}

class AnimatorTest : public ::testing::Test {
protected:
    // The log is shared by the whole process; clearing it keeps lines from an earlier test out of
    // this one's checks.
    void SetUp() override { Log::clear(); }
    Runtime rt;
};

// A cab whose door opens while "DoorOpen" is set and closes when it is cleared.
struct Cab {
    GameObject* cab;
    GameObject* door;
    Animator* anim;
    explicit Cab(Runtime& rt) {
        cab = rt.createObject("Cab");
        door = rt.createObject("Door", &cab->transform());
        anim = cab->addComponent<Animator>();
        AnimatorLayer base;
        base.name = "Base";
        // The layer names no default state, so it starts in the first one, Closed. Opening and
        // Closing each take one second for 90 degrees, which is 9 degrees per frame of 0.1 s.
        base.states = {
            clip("Closed", {track("Door", AnimatedProperty::LocalEulerAngles, {key(0, {0, 0, 0})})}),
            clip("Opening",
                 {track("Door", AnimatedProperty::LocalEulerAngles, {key(0, {0, 0, 0}), key(1, {0, 90, 0})})}),
            clip("Closing",
                 {track("Door", AnimatedProperty::LocalEulerAngles, {key(0, {0, 90, 0}), key(1, {0, 0, 0})})})};
        // Nothing leads back to Closed. A door that has shut stays in Closing, held at its last
        // key, until the parameter is set again.
        base.transitions = {transition("Closed", "Opening", {when("DoorOpen", ConditionMode::True)}),
                            transition("Opening", "Closing", {when("DoorOpen", ConditionMode::False)}),
                            transition("Closing", "Opening", {when("DoorOpen", ConditionMode::True)})};
        anim->setParameters({param("DoorOpen", AnimatorParameterType::Bool)});
        anim->setLayers({base});
    }
};

TEST_F(AnimatorTest, BoolParameterOpensTheDoorAndKeysBlendOverTime) {
    Cab c(rt);
    // Enters the default state before the parameter changes, so that the next frame has a
    // transition to take.
    rt.frame(0.1f);
    EXPECT_EQ(c.anim->currentState(), "Closed");
    c.anim->setBool("DoorOpen", true);
    EXPECT_TRUE(c.anim->getBool("DoorOpen"));
    rt.frame(0.1f);  // the transition is taken; the new state starts at 0
    EXPECT_EQ(c.anim->currentState(), "Opening");
    // Five frames make 0.5 s, half of the clip, and therefore 45 of the 90 degrees.
    rt.runFrames(5, 0.1f);
    EXPECT_NEAR(yawOf(c.door), 45, 0.05);
    EXPECT_NEAR(c.anim->normalizedTime(), 0.5f, 1e-4);
    // The total would be 1.5 s, but a state that does not loop stops at its length, so
    // normalizedTime() stays at 1.
    rt.runFrames(10, 0.1f);  // holds at its end
    EXPECT_NEAR(yawOf(c.door), 90, 0.05);
    EXPECT_FLOAT_EQ(c.anim->normalizedTime(), 1.0f);

    c.anim->setBool("DoorOpen", false);
    rt.runFrames(4, 0.1f);  // one frame to switch, three to close a little
    EXPECT_EQ(c.anim->currentState(), "Closing");
    // Three frames of closing take 27 degrees off the 90 at which Closing starts.
    EXPECT_NEAR(yawOf(c.door), 63, 0.05);
}

TEST_F(AnimatorTest, PlayStartsAStateByNameFromANormalizedTime) {
    Cab c(rt);
    // With the transitions in place, Opening would be left at once for Closing, because DoorOpen
    // is false here.
    AnimatorLayer free = c.anim->layers()[0];
    free.transitions.clear();  // nothing but play() changes the state here
    c.anim->setLayers({free});
    rt.frame(0.1f);
    // play() takes effect straight away, without a frame in between. The next frame moves the
    // state on from 0.5 to 0.6, which is 54 degrees.
    c.anim->play("Opening", 0, 0.5f);
    EXPECT_TRUE(c.anim->isInState("Opening"));
    EXPECT_NEAR(c.anim->normalizedTime(), 0.5f, 1e-6);
    rt.frame(0.1f);
    EXPECT_NEAR(yawOf(c.door), 54, 0.05);
    // Layer -1 finds the state in whichever layer has it.
    c.anim->play("Closed");
    rt.frame(0.1f);
    EXPECT_NEAR(yawOf(c.door), 0, 0.05);
}

// The excavator's boom: one state whose speed is a float parameter; events at both ends report
// where the boom is through an int parameter.
struct Boom {
    GameObject* body;
    GameObject* arm;
    Animator* anim;
    explicit Boom(Runtime& rt) {
        body = rt.createObject("Excavator");
        arm = rt.createObject("BigArm", &body->transform());
        anim = body->addComponent<Animator>();
        AnimationClip lift =
            clip("BigOpen", {track("BigArm", AnimatedProperty::LocalPosition, {key(0, {0, 0, 0}), key(2, {0, 2, 0})})});
        // The parameter scales how fast the state's time runs: 0 holds it and a negative value
        // runs it backwards.
        lift.speedParameter = "BigArmSpeed";
        // Each event holds a time, a message, a parameter and a value. The message is empty here,
        // so reaching an end just writes 0 or 2 to BigArmPosition.
        lift.events = {{0, "", "BigArmPosition", 0}, {2, "", "BigArmPosition", 2}};
        AnimatorLayer base;
        base.states = {lift};
        anim->setParameters(
            {param("BigArmSpeed", AnimatorParameterType::Float), param("BigArmPosition", AnimatorParameterType::Int)});
        anim->setLayers({base});
    }
};

TEST_F(AnimatorTest, SpeedParameterRunsAStateBothWaysAndEventsMarkItsEnds) {
    Boom b(rt);
    // Neither event writes 1, so a 1 that is still there later shows that no event has fired since
    // it was set. The same marker is used again below.
    b.anim->setInteger("BigArmPosition", 1);
    rt.frame(0.1f);  // speed 0: the start event fires on entry and nothing moves
    EXPECT_EQ(b.anim->getInteger("BigArmPosition"), 0);
    EXPECT_FLOAT_EQ(b.arm->transform().localPosition().y, 0);

    b.anim->setInteger("BigArmPosition", 1);
    b.anim->setFloat("BigArmSpeed", 1);
    // One second at speed 1 lifts the arm by 1. The marker must survive, because moving off time 0
    // does not fire the start event a second time.
    rt.runFrames(10, 0.1f);
    EXPECT_NEAR(b.arm->transform().localPosition().y, 1, 1e-4);
    EXPECT_EQ(b.anim->getInteger("BigArmPosition"), 1);
    rt.runFrames(15, 0.1f);  // past the end: held there, the end event fired once
    EXPECT_NEAR(b.arm->transform().localPosition().y, 2, 1e-4);
    EXPECT_EQ(b.anim->getInteger("BigArmPosition"), 2);

    // Halfway back, then up again from where it is: no jump.
    b.anim->setInteger("BigArmPosition", 1);
    b.anim->setFloat("BigArmSpeed", -1);
    // Half a second backwards from the held end gives 1.5. Time must not have piled up beyond the
    // end at 2 s, or the arm would lag before coming down.
    rt.runFrames(5, 0.1f);
    EXPECT_NEAR(b.arm->transform().localPosition().y, 1.5f, 1e-4);
    b.anim->setFloat("BigArmSpeed", 1);
    // Continues from 1.5 to 1.7. The marker is still 1, since turning round between the ends
    // passes neither event.
    rt.runFrames(2, 0.1f);
    EXPECT_NEAR(b.arm->transform().localPosition().y, 1.7f, 1e-4);
    EXPECT_EQ(b.anim->getInteger("BigArmPosition"), 1);

    b.anim->setFloat("BigArmSpeed", -1);
    // Three seconds back from 1.7 is more than enough. The arm stops at 0, and arriving there
    // fires the start event, which writes 0.
    rt.runFrames(30, 0.1f);
    EXPECT_NEAR(b.arm->transform().localPosition().y, 0, 1e-4);
    EXPECT_EQ(b.anim->getInteger("BigArmPosition"), 0);
}

TEST_F(AnimatorTest, LoopingWipersRepeatWhileTheirBoolIsSet) {
    GameObject* wiper = rt.createObject("Wiper");
    GameObject* blade = rt.createObject("Blade", &wiper->transform());
    auto* anim = wiper->addComponent<Animator>();
    AnimatorLayer base;
    // Wipe loops over one second, out to x = 1 at 0.5 s and back again. Idle has no tracks and so
    // writes nothing to the blade.
    base.states = {clip("Idle", {}), clip("Wipe",
                                          {track("Blade", AnimatedProperty::LocalPosition,
                                                 {key(0, {0, 0, 0}), key(0.5f, {1, 0, 0}), key(1, {0, 0, 0})})},
                                          true)};
    base.transitions = {transition("Idle", "Wipe", {when("ON", ConditionMode::True)}),
                        transition("Wipe", "Idle", {when("ON", ConditionMode::False)})};
    anim->setParameters({param("ON", AnimatorParameterType::Bool)});
    anim->setLayers({base});

    rt.frame(0.05f);
    anim->setBool("ON", true);
    rt.frame(0.05f);
    ASSERT_EQ(anim->currentState(), "Wipe");
    rt.runFrames(5, 0.05f);  // 0.25 s in
    float quarter = blade->transform().localPosition().x;
    EXPECT_NEAR(quarter, 0.5f, 1e-4);
    // Twenty frames make exactly one pass, so the blade is back at the same place while
    // normalizedTime() has grown from 0.25 to 1.25.
    rt.runFrames(20, 0.05f);  // one whole sweep later
    EXPECT_NEAR(blade->transform().localPosition().x, quarter, 1e-4);
    EXPECT_NEAR(anim->normalizedTime(), 1.25f, 1e-4);  // keeps counting in a loop

    anim->setBool("ON", false);
    rt.frame(0.05f);
    EXPECT_EQ(anim->currentState(), "Idle");
    // Read after the switch to Idle, so that the comparison covers just the frames spent in the
    // state without tracks.
    float parked = blade->transform().localPosition().x;
    rt.runFrames(5, 0.05f);  // a state without tracks leaves the blade where it was
    EXPECT_FLOAT_EQ(blade->transform().localPosition().x, parked);
}

TEST_F(AnimatorTest, TriggerIsUsedOnceAndExitTimeLeadsOnActiveKeysJump) {
    GameObject* character = rt.createObject("Worker");
    GameObject* charge = rt.createObject("Charge", &character->transform());
    auto* anim = character->addComponent<Animator>();
    AnimatorLayer base;
    AnimationClip fitting =
        clip("fitBombf", {track("Charge", AnimatedProperty::Active, {flag(0, false), flag(0.5f, true)})});
    // The last key is at 0.5 s; the explicit length keeps the state running to 1 s, so the charge
    // stays visible for a while before the exit.
    fitting.length = 1;
    base.states = {clip("Idle", {}), fitting};
    AnimatorTransition back = transition("fitBombf", "Idle", {});
    // This transition has no conditions, so the exit time alone makes it happen, at the end of the
    // clip.
    back.hasExitTime = true;
    // "any" matches whichever state is current. The trigger therefore has to be used up when it is
    // taken, or the move would start again as soon as it returned to Idle.
    base.transitions = {transition("any", "fitBombf", {when("fit", ConditionMode::True)}), back};
    anim->setParameters({param("fit", AnimatorParameterType::Trigger)});
    anim->setLayers({base});

    rt.frame(0.1f);
    anim->setTrigger("fit");
    rt.frame(0.1f);
    EXPECT_EQ(anim->currentState(), "fitBombf");
    EXPECT_FALSE(charge->activeSelf());
    // Reaches 0.4 s, just short of the key. A blended value could already have changed; an Active
    // key must not.
    rt.runFrames(4, 0.1f);
    EXPECT_FALSE(charge->activeSelf());
    // Now at 0.6 s, past the key at 0.5 s, so the charge appears.
    rt.runFrames(2, 0.1f);
    EXPECT_TRUE(charge->activeSelf());
    // Reaches 1.1 s, past the length of 1 s, and the exit transition is taken.
    rt.runFrames(5, 0.1f);
    EXPECT_EQ(anim->currentState(), "Idle");  // the trigger was used up: no second fitting
    rt.runFrames(5, 0.1f);
    EXPECT_EQ(anim->currentState(), "Idle");
}

TEST_F(AnimatorTest, AStateThatHandsOverAtItsEndShowsItsLastPoseFirst) {
    GameObject* arrow = rt.createObject("Arrow");
    auto* anim = arrow->addComponent<Animator>();
    AnimatorLayer base;
    base.states = {
        clip("Bounce", {track("", AnimatedProperty::LocalPosition, {key(0, {0, 0, 0}), key(0.5f, {0, 1, 0})})}),
        clip("Rest", {})};
    AnimatorTransition done = transition("Bounce", "Rest", {});
    done.hasExitTime = true;
    base.transitions = {done};
    anim->setLayers({base});
    // Runs 0.7 s through a clip of 0.5 s. The final key has to be applied before the handover,
    // because Rest has no tracks and would leave the arrow wherever Bounce last put it.
    rt.runFrames(7, 0.1f);
    EXPECT_EQ(anim->currentState(), "Rest");
    EXPECT_FLOAT_EQ(arrow->transform().localPosition().y, 1);
}

class Listener : public Script {
public:
    int ends = 0;
    void activateAnimationEndEvent() { ++ends; }
    static void describe(Describe<Listener>& d) {
        // Events call a script's method by its name, so the method must be described here and the
        // class registered below.
        d.method("activateAnimationEndEvent", &Listener::activateAnimationEndEvent);
    }
};
GW_REGISTER(Listener);

TEST_F(AnimatorTest, EventMessagesReachTheObjectsScriptsOncePerPass) {
    GameObject* pump = rt.createObject("Pump");
    auto* listener = pump->addComponent<Listener>();
    auto* anim = pump->addComponent<Animator>();
    AnimationClip pour = clip("Pour", {}, true);
    // Without tracks there is no last key to give the clip a length, so it is set here.
    pour.length = 1;
    pour.events = {{0.5f, "activateAnimationEndEvent", "", 0}};
    AnimatorLayer base;
    base.states = {pour};
    anim->setLayers({base});
    rt.runFrames(22, 0.1f);  // 2.2 s: past 0.5 and 1.5
    EXPECT_EQ(listener->ends, 2);
}

// A script that swaps its animator's controller from inside one of the animator's own events.
class Rewirer : public Script {
public:
    int calls = 0;
    // Runs while the animator is still working through the events of its current step. The
    // replacement must not disturb that step; it takes over afterwards.
    void rewire() {
        ++calls;
        auto* anim = getComponent<Animator>();
        AnimatorLayer other;
        AnimationClip still;
        still.name = "Still";
        other.states = {still};
        anim->setLayers({other});
    }
    static void describe(Describe<Rewirer>& d) { d.method("rewire", &Rewirer::rewire); }
};
GW_REGISTER(Rewirer);

TEST_F(AnimatorTest, ControllerReplacedFromItsOwnEventTakesOverAfterTheStep) {
    GameObject* go = rt.createObject("Rig");
    auto* rewirer = go->addComponent<Rewirer>();
    auto* anim = go->addComponent<Animator>();
    AnimationClip run = clip("Run", {}, true);
    run.length = 1;
    // Both times fall within the same frame. The second event must still arrive although the first
    // has already asked for other layers, hence two calls.
    run.events = {{0.25f, "rewire", "", 0}, {0.3f, "rewire", "", 0}};
    AnimatorLayer base;
    base.states = {run};
    anim->setLayers({base});
    rt.runFrames(4, 0.1f);  // one frame passes both events
    EXPECT_EQ(rewirer->calls, 2);
    EXPECT_EQ(anim->currentState(), "Still");
    // A further second would pass both events again if Run were still playing; Still has none.
    rt.runFrames(10, 0.1f);
    EXPECT_EQ(rewirer->calls, 2);
}

TEST_F(AnimatorTest, SwitchedOffItFreezesSwitchedOnItStartsOverUnlessToldToKeep) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keepStateOnDisable" : "reset");
        Cab c(rt);
        c.anim->keepStateOnDisable = keep;
        rt.frame(0.1f);
        c.anim->setBool("DoorOpen", true);
        // One frame takes the transition and three open the door to 27 degrees, a pose that
        // neither the start nor the end of the clip would give.
        rt.runFrames(4, 0.1f);
        float before = yawOf(c.door);
        c.anim->setEnabled(false);
        rt.runFrames(5, 0.1f);
        EXPECT_FLOAT_EQ(yawOf(c.door), before);
        // The checks follow without a frame, so the reset happens on enabling. It clears the
        // parameters as well as the state: DoorOpen is false again unless the state is kept.
        c.anim->setEnabled(true);
        EXPECT_EQ(c.anim->currentState(), keep ? "Opening" : "Closed");
        EXPECT_EQ(c.anim->getBool("DoorOpen"), keep);
    }
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedOnceAndChangeNothing) {
    Cab c(rt);
    rt.frame(0.1f);
    // The same misspelling is used twice on purpose: the count below expects a single line for it.
    c.anim->setBool("DoorOpne", true);
    c.anim->setBool("DoorOpne", true);
    EXPECT_FALSE(c.anim->getBool("DoorOpne"));
    // The parameter exists but is a bool. The call is refused, not converted, so DoorOpen stays
    // false and the door stays closed.
    c.anim->setInteger("DoorOpen", 3);
    c.anim->play("Opne");
    c.anim->play("Opening", 4);
    rt.frame(0.1f);
    EXPECT_EQ(c.anim->currentState(), "Closed");
    EXPECT_FALSE(c.anim->getBool("DoorOpen"));

    int misspelt = 0;
    // Adds one for each line with the text. Log::contains could not tell one report from two.
    for (auto& l : Log::lines()) misspelt += l.text.find("no parameter \"DoorOpne\"") != std::string::npos;
    EXPECT_EQ(misspelt, 1);
    EXPECT_TRUE(Log::contains("Animator on \"Cab\": setInteger(\"DoorOpen\"): the parameter is of type bool, not int"));
    EXPECT_TRUE(Log::contains("play: no state \"Opne\""));
    EXPECT_TRUE(Log::contains("no layer 4"));
}

TEST_F(AnimatorTest, BrokenControllerDataIsReportedAndTheSoundPartsStillRun) {
    struct Case {
        const char* what;
        // Changes copies of a working cab's layer and parameters, so each case differs from a
        // sound controller by one mistake.
        std::function<void(AnimatorLayer&, std::vector<AnimatorParameter>&)> spoil;
        const char* logged;
    };
    std::vector<Case> cases = {
        {"track to a missing object",
         [](AnimatorLayer& l, auto&) {
             // Positions in the reports count from 0: Opening is state 1 and already has track 0,
             // so this one is track 1.
             l.states[1].tracks.push_back(track("Hinge", AnimatedProperty::LocalScale, {key(0, {})}));
         },
         "state 1 \"Opening\": track 1: no object \"Hinge\" below \"Cab\""},
        {"transition to a missing state",
         [](AnimatorLayer& l, auto&) {
             // The cab has transitions 0 to 2, so the added one is number 3. It shares its start
             // and condition with the sound transition to Opening, which must still be taken.
             l.transitions.push_back(transition("Closed", "Ghost", {when("DoorOpen", ConditionMode::True)}));
         },
         "transition 3 (Closed -> Ghost): no state \"Ghost\""},
        {"condition on a missing parameter",
         [](AnimatorLayer& l, auto&) {
             l.transitions.push_back(transition("Closed", "Closing", {when("Slam", ConditionMode::True)}));
         },
         "condition 0: no parameter \"Slam\""},
        {"mode that does not fit the type",
         [](AnimatorLayer& l, auto&) {
             // Greater compares numbers, whereas DoorOpen is a bool. The parameter exists, so the
             // mode is what gets reported.
             l.transitions.push_back(transition("Closed", "Closing", {when("DoorOpen", ConditionMode::Greater, 1)}));
         },
         "mode \"greater\" does not test a parameter of type bool"},
        {"transition that can never be told when",
         [](AnimatorLayer& l, auto&) { l.transitions.push_back(transition("Closed", "Closing", {})); },
         "has neither conditions nor an exit time"},
        {"missing default state", [](AnimatorLayer& l, auto&) { l.defaultState = "Ajar"; },
         "no default state \"Ajar\""},
        {"parameter declared twice",
         [](AnimatorLayer&, auto& p) { p.push_back(param("DoorOpen", AnimatorParameterType::Int)); },
         "parameter 1 \"DoorOpen\": is declared twice"},
        {"speed parameter that is not a float",
         [](AnimatorLayer& l, auto&) { l.states[1].speedParameter = "DoorOpen"; },
         "speed parameter \"DoorOpen\" is not a float parameter"},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.what);
        Log::clear();
        // The cab is built after the log is cleared and shares the runtime with those of earlier
        // cases; its animator has its own parameters, so the cases do not affect each other.
        Cab c(rt);
        AnimatorLayer layer = c.anim->layers()[0];
        auto params = c.anim->parameters();
        k.spoil(layer, params);
        c.anim->setParameters(params);
        c.anim->setLayers({layer});
        rt.frame(0.1f);
        EXPECT_TRUE(Log::contains(k.logged)) << (Log::lines().empty() ? "nothing logged" : Log::lines().back().text);
        c.anim->setBool("DoorOpen", true);
        // One frame for the transition and 1.1 s of opening, enough for the full 90 degrees. In
        // the case with the double declaration this also shows that the first one, the bool, stays
        // in force.
        rt.runFrames(12, 0.1f);
        // That mistake concerns the speed of Opening itself, so in this case the report is checked
        // but not how far the door gets.
        if (std::string(k.what) != "speed parameter that is not a float") {
            EXPECT_NEAR(yawOf(c.door), 90, 0.05);
        }
    }
}

}  // namespace
}  // namespace gw
