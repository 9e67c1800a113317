// Class-wide events, scene events configured as data, and messages sent by method name.
#include <gtest/gtest.h>

#include <functional>

#include "platform/class_event.h"
#include "platform/describe.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {
namespace {

// Three ways to make a script act are tested here. A ClassEvent calls the member functions
// subscribed to it; a SceneEvent runs a list of actions, each naming a target, a component, a
// method and an argument; sendMessage calls a method by name on an object's components. The last
// two find script methods by the names given in describe(), so a wrong name or argument type comes
// to light only when the call is made. Receivers add a line to the shared list of what was heard,
// whose order is the order of the calls. That list and the class events outlive a test, so the
// fixtures clear what their tests use.
std::vector<std::string> heard;

// ---------------------------------------------------------------- class-wide events

class ScorePublisher {
public:
    // Static, so there is one subscriber list for the whole program, whichever runtime the
    // subscribers belong to.
    static ClassEvent<int> scored;
    static ClassEvent<int, std::string> named;
    static ClassEvent<> paused;
};
// The lines in the class only declare these members; each needs one definition outside it.
ClassEvent<int> ScorePublisher::scored;
ClassEvent<int, std::string> ScorePublisher::named;
ClassEvent<> ScorePublisher::paused;

class ScoreListener : public Script {
public:
    std::string label;
    std::function<void()> alsoDo;
    // Nothing is registered, because class events call through member pointers and need no names.
    static void describe(Describe<ScoreListener>&) {}
    void onScored(int points) {
        heard.push_back(label + " " + std::to_string(points));
        // Runs while the raise is still going through its subscribers, which lets a test change
        // the list or destroy a subscriber under it.
        if (alsoDo) alsoDo();
    }
    void onScoredAgain(int points) { heard.push_back(label + " again " + std::to_string(points)); }
    void onNamed(int n, std::string who) { heard.push_back(label + " " + who + std::to_string(n)); }
    void onPaused() { heard.push_back(label + " paused"); }
};
GW_REGISTER(ScoreListener);

class ClassEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        heard.clear();
        ClassEventBase::resetAll();
    }
    // Also on the way out: the listeners go with rt after this, and the static events would
    // otherwise keep entries for them into whatever runs next.
    void TearDown() override { ClassEventBase::resetAll(); }
    ScoreListener* listener(std::string label) {
        auto* l = rt.createObject(label)->addComponent<ScoreListener>();
        // createObject has had its use of the label by now, so it can be moved from.
        l->label = std::move(label);
        return l;
    }
    using Heard = std::vector<std::string>;
    Runtime rt;
};

TEST_F(ClassEventTest, SubscribeAndUnsubscribeByPair) {
    ScoreListener* a = listener("a");
    ScoreListener* b = listener("b");
    ScorePublisher::scored.subscribe(a, &ScoreListener::onScored);
    ScorePublisher::scored.subscribe(b, &ScoreListener::onScored);
    // A subscription is an object together with a method, so b may be on the list twice and the
    // count comes to 3.
    ScorePublisher::scored.subscribe(b, &ScoreListener::onScoredAgain);
    ScorePublisher::scored.raise(5);
    EXPECT_EQ(heard, (Heard{"a 5", "b 5", "b again 5"}));
    EXPECT_EQ(ScorePublisher::scored.subscriberCount(), 3u);

    heard.clear();
    ScorePublisher::scored.unsubscribe(b, &ScoreListener::onScoredAgain);  // that pair only
    ScorePublisher::scored.unsubscribe(a, &ScoreListener::onScored);
    ScorePublisher::scored.unsubscribe(a, &ScoreListener::onScored);       // not there: nothing
    ScorePublisher::scored.unsubscribe(a, &ScoreListener::onScoredAgain);  // never was: nothing
    ScorePublisher::scored.raise(6);
    EXPECT_EQ(heard, (Heard{"b 6"}));
    EXPECT_EQ(ScorePublisher::scored.subscriberCount(), 1u);
}

TEST_F(ClassEventTest, ArgumentsOfSeveralKindsAndNone) {
    ScoreListener* a = listener("a");
    ScorePublisher::named.subscribe(a, &ScoreListener::onNamed);
    ScorePublisher::paused.subscribe(a, &ScoreListener::onPaused);
    // The literal becomes the std::string the event declares, so the listener gets a string of its
    // own and not a pointer.
    ScorePublisher::named.raise(3, "crane");
    ScorePublisher::paused.raise();
    EXPECT_EQ(heard, (Heard{"a crane3", "a paused"}));
}

TEST_F(ClassEventTest, RaisingWithNobodyListeningDoesNothing) {
    ScorePublisher::paused.raise();
    ScorePublisher::scored.raise(1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(ScorePublisher::scored.subscriberCount(), 0u);
}

TEST_F(ClassEventTest, ChangesDuringARaiseTakeEffectFromTheNextOne) {
    ScoreListener* a = listener("a");
    ScoreListener* b = listener("b");
    ScoreListener* c = listener("c");
    ScoreListener* late = listener("late");
    ScorePublisher::scored.subscribe(a, &ScoreListener::onScored);
    ScorePublisher::scored.subscribe(b, &ScoreListener::onScored);
    ScorePublisher::scored.subscribe(c, &ScoreListener::onScored);
    // a leaves and brings in a newcomer; b takes c off the list.
    a->alsoDo = [&] {
        ScorePublisher::scored.unsubscribe(a, &ScoreListener::onScored);
        ScorePublisher::scored.subscribe(late, &ScoreListener::onScored);
    };
    b->alsoDo = [&] { ScorePublisher::scored.unsubscribe(c, &ScoreListener::onScored); };
    ScorePublisher::scored.raise(1);
    EXPECT_EQ(heard, (Heard{"a 1", "b 1", "c 1"}));
    heard.clear();
    // By now a and c are off the list and late stands behind b. b's action runs again and removes
    // c a second time, which does nothing.
    ScorePublisher::scored.raise(2);
    EXPECT_EQ(heard, (Heard{"b 2", "late 2"}));
}

TEST_F(ClassEventTest, ADestroyedSubscriberIsSkippedAndDropped) {
    ScoreListener* a = listener("a");
    ScoreListener* b = listener("b");
    ScorePublisher::scored.subscribe(a, &ScoreListener::onScored);
    ScorePublisher::scored.subscribe(b, &ScoreListener::onScored);
    rt.destroy(&a->gameObject());  // left without unsubscribing
    rt.frame(0.01f);
    // a never unsubscribed, so its entry is still on the list when this raise begins. The raise
    // passes over it and drops it, which brings the count from 2 to 1.
    ScorePublisher::scored.raise(1);
    EXPECT_EQ(heard, (Heard{"b 1"}));
    EXPECT_EQ(ScorePublisher::scored.subscriberCount(), 1u);

    // Destroyed outright by an earlier handler of the same raise: skipped, not called.
    ScoreListener* c = listener("c");
    ScorePublisher::scored.subscribe(c, &ScoreListener::onScored);
    // Destruction counts at once, unlike unsubscribing, which lets the running raise call c one
    // last time: there is no object left to call.
    b->alsoDo = [&] { rt.destroyImmediate(&c->gameObject()); };
    heard.clear();
    ScorePublisher::scored.raise(2);
    EXPECT_EQ(heard, (Heard{"b 2"}));
    EXPECT_EQ(ScorePublisher::scored.subscriberCount(), 1u);
}

TEST_F(ClassEventTest, ResetAllEmptiesEveryEvent) {
    ScoreListener* a = listener("a");
    ScorePublisher::scored.subscribe(a, &ScoreListener::onScored);
    ScorePublisher::paused.subscribe(a, &ScoreListener::onPaused);
    // One call on the base class empties events with different argument types, so a test need not
    // name the ones it used.
    ClassEventBase::resetAll();
    EXPECT_EQ(ScorePublisher::scored.subscriberCount(), 0u);
    EXPECT_EQ(ScorePublisher::paused.subscriberCount(), 0u);
    ScorePublisher::scored.raise(1);
    EXPECT_TRUE(heard.empty());
}

// ---------------------------------------------------------------- scene events and messages

class SwitchBoard : public Script {
public:
    // The strings are what actions and messages look up, so renaming the C++ method alone changes
    // nothing for scene data. Between them the methods take no argument, an int, a string, a
    // float, a bool and an object reference.
    static void describe(Describe<SwitchBoard>& d) {
        d.method("turnOn", &SwitchBoard::turnOn);
        d.method("setLevel", &SwitchBoard::setLevel);
        d.method("setName", &SwitchBoard::setName);
        d.method("setSpeed", &SwitchBoard::setSpeed);
        d.method("setFlag", &SwitchBoard::setFlag);
        d.method("point", &SwitchBoard::point);
        d.method("collisionTookPlace", &SwitchBoard::collisionTookPlace);
    }
    std::function<void()> alsoDo;
    void turnOn() { heard.push_back("turnOn"); }
    void setLevel(int level) { heard.push_back("setLevel " + std::to_string(level)); }
    void setName(std::string name) { heard.push_back("setName " + name); }
    // Written as tenths in an int to keep float digits out of the text: 2.5 is heard as 25.
    void setSpeed(float speed) { heard.push_back("setSpeed " + std::to_string(int(speed * 10))); }
    void setFlag(bool flag) { heard.push_back(flag ? "setFlag on" : "setFlag off"); }
    // A null reference is written as "nothing" and not followed.
    void point(GameObject* at) { heard.push_back("point " + (at ? at->name() : std::string("nothing"))); }
    void collisionTookPlace(int n) {
        heard.push_back("board hit " + std::to_string(n));
        if (alsoDo) alsoDo();
    }
};
GW_REGISTER(SwitchBoard);

// Another type with the same message, and one without it.
class HitCounter : public Script {
public:
    int hits = 0;
    // collisionTookPlace has the same name as SwitchBoard's but no common base declares it; only
    // the registered string ties the two together. reset is found on this type alone, which gives
    // a message with a single receiver.
    static void describe(Describe<HitCounter>& d) {
        d.method("collisionTookPlace", &HitCounter::collisionTookPlace);
        d.method("reset", &HitCounter::reset);
    }
    void collisionTookPlace(int n) {
        hits += n;
        heard.push_back("counter hit " + std::to_string(n));
    }
    void reset() { hits = 0; }
};
GW_REGISTER(HitCounter);

// Registered as a type but without methods. It serves as a component the board does not have, and
// as one that a message has to pass by.
class Bystander : public Script {
public:
    static void describe(Describe<Bystander>&) {}
};
GW_REGISTER(Bystander);

class SceneEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        heard.clear();
        Log::clear();
        // The board carries the script that records calls. The lamp has no script and serves as
        // the target for SetActive and as a reference to pass along.
        boardObject = rt.createObject("board");
        board = boardObject->addComponent<SwitchBoard>();
        lamp = rt.createObject("lamp");
    }
    // Without an argument the Value stays null, as for turnOn, which takes none.
    static SceneAction action(GameObject* target, std::string component, std::string method, Value argument = {}) {
        return SceneAction{target, std::move(component), std::move(method), std::move(argument)};
    }
    using Heard = std::vector<std::string>;
    Runtime rt;
    GameObject* boardObject = nullptr;
    SwitchBoard* board = nullptr;
    GameObject* lamp = nullptr;
};

TEST_F(SceneEventTest, ActionsRunInOrderThroughTheReflectionTable) {
    SceneEvent ev;
    ev.addAction(action(boardObject, "SwitchBoard", "setLevel", 3));
    // SetActive leaves no line in heard, so its effect is read from the lamp itself, here and
    // after the second event below.
    ev.addAction(action(lamp, "GameObject", "SetActive", false));
    ev.addAction(action(boardObject, "SwitchBoard", "turnOn"));
    ev.addAction(action(boardObject, "SwitchBoard", "setName", "crane"));
    ev.addAction(action(boardObject, "SwitchBoard", "setSpeed", 2.5f));
    ev.addAction(action(boardObject, "SwitchBoard", "setFlag", true));
    // The reference goes in as an Object pointer and reaches point() as a GameObject.
    ev.addAction(action(boardObject, "SwitchBoard", "point", Value(static_cast<Object*>(lamp))));
    ev.addListener([] { heard.push_back("listener"); });
    ev.invoke();
    EXPECT_EQ(heard,
              (Heard{"setLevel 3", "turnOn", "setName crane", "setSpeed 25", "setFlag on", "point lamp", "listener"}));
    EXPECT_FALSE(lamp->activeSelf());
    EXPECT_EQ(Log::errorCount(), 0);

    SceneEvent on;
    on.addAction(action(lamp, "GameObject", "SetActive", true));
    on.invoke();
    EXPECT_TRUE(lamp->activeSelf());
}

TEST_F(SceneEventTest, ABadActionIsReportedAndTheRestStillRun) {
    GameObject* gone = rt.createObject("gone");
    // Taken while the object still lives, so the second row has a target that existed and went. It
    // must be reported in the same words as one that was never set.
    Ref<GameObject> goneRef(gone);
    rt.destroyImmediate(gone);
    struct Case {
        SceneAction bad;
        const char* error;
    };
    // The rows break the lookup one step at a time: the target, the component, the method name,
    // the argument's type, and last the one call that GameObject itself supports. An unknown type
    // and a type the object lacks give the same kind of message.
    std::vector<Case> cases = {
        {action(nullptr, "SwitchBoard", "turnOn"),
         "scene event action 0 (SwitchBoard.turnOn): the target object is missing or destroyed"},
        {SceneAction{goneRef, "SwitchBoard", "turnOn", {}},
         "scene event action 0 (SwitchBoard.turnOn): the target object is missing or destroyed"},
        {action(boardObject, "NoSuchType", "turnOn"),
         "scene event action 0 (NoSuchType.turnOn): \"board\" has no NoSuchType"},
        {action(boardObject, "Bystander", "turnOn"),
         "scene event action 0 (Bystander.turnOn): \"board\" has no Bystander"},
        {action(boardObject, "SwitchBoard", "nope"),
         "scene event action 0 (SwitchBoard.nope): SwitchBoard has no method \"nope\""},
        {action(boardObject, "SwitchBoard", "setLevel", "three"),
         "scene event action 0 (SwitchBoard.setLevel): method \"setLevel\" of SwitchBoard takes an int, not string"},
        {action(boardObject, "SwitchBoard", "setFlag", 1),
         "scene event action 0 (SwitchBoard.setFlag): method \"setFlag\" of SwitchBoard takes a bool, not int"},
        {action(lamp, "GameObject", "Destroy"),
         "scene event action 0 (GameObject.Destroy): GameObject supports SetActive with a bool"},
        {action(lamp, "GameObject", "SetActive", 0),
         "scene event action 0 (GameObject.SetActive): GameObject supports SetActive with a bool"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.error);
        heard.clear();
        Log::clear();
        SceneEvent ev;
        // The bad action is added first, which is why the messages speak of action 0.
        ev.addAction(c.bad);
        ev.addAction(action(boardObject, "SwitchBoard", "turnOn"));
        ev.invoke();
        EXPECT_TRUE(Log::has(c.error));
        EXPECT_EQ(Log::errorCount(), 1);
        EXPECT_EQ(heard, Heard{"turnOn"});
        // In the last row SetActive gets the int 0. It must not be read as false, so the lamp
        // stays on.
        EXPECT_TRUE(lamp->activeSelf());
    }
}

TEST_F(SceneEventTest, AnEventReadFromDataRunsTheSame) {
    // The shape a scene file's event takes once read: a list of records.
    auto record = [&](Object* target, const char* component, const char* method, Value argument) {
        ValueMap m{{"target", Value(target)}, {"component", Value(component)}, {"method", Value(method)}};
        // An action without an argument has no such key at all, instead of one holding null.
        if (!argument.isNull()) m.emplace_back("argument", argument);
        return Value(m);
    };
    Value data(ValueList{record(boardObject, "SwitchBoard", "setLevel", 7),
                         record(&lamp->transform(), "GameObject", "SetActive", false)});
    SceneEvent ev;
    std::string error;
    // An ASSERT, because nothing below means anything if the event was not read.
    ASSERT_TRUE(FieldCodec<SceneEvent>::set(ev, data, error)) << error;
    ev.invoke();
    EXPECT_EQ(heard, Heard{"setLevel 7"});
    EXPECT_FALSE(lamp->activeSelf());  // a reference to a transform means its object

    // And back out again, as cloning and `sim` read it.
    Value out = FieldCodec<SceneEvent>::get(ev);
    // The lines below index into the list, so the test has to stop here if the size is wrong.
    ASSERT_EQ(out.asList().size(), 2u);
    EXPECT_EQ(out.asList()[0].find("method")->asString(), "setLevel");
    EXPECT_EQ(out.asList()[0].find("target")->asObject(), boardObject);
    EXPECT_EQ(out.asList()[1].find("argument")->asBool(), false);

    struct Bad {
        Value data;
        const char* error;
    };
    // The bad shapes go from the outside in: the whole is no list, an entry is no record, a record
    // has a target but neither component nor method.
    for (auto& b :
         std::vector<Bad>{{Value(3), "expected list of actions, got int"},
                          {Value(ValueList{Value(1)}), "action 0: expected a record with target, component and method"},
                          {Value(ValueList{Value(ValueMap{{"target", Value(boardObject)}})}),
                           "action 0: needs \"target\" (a reference), \"component\" and \"method\" (strings)"}}) {
        // Starts with one action already in it, so a failed set that had emptied or partly filled
        // the event would show in the count.
        SceneEvent kept;
        kept.addAction(action(boardObject, "SwitchBoard", "turnOn"));
        EXPECT_FALSE(FieldCodec<SceneEvent>::set(kept, b.data, error));
        EXPECT_EQ(error, b.error);
        EXPECT_EQ(kept.actions.size(), 1u);  // left as it was
    }
}

TEST_F(SceneEventTest, MessagesReachEveryComponentWithTheMethod) {
    auto* counter = boardObject->addComponent<HitCounter>();
    boardObject->addComponent<Bystander>();
    // The result is the number of components that have the method: the board and the counter make
    // 2, and the Bystander is passed by.
    EXPECT_EQ(rt.sendMessage(boardObject, "collisionTookPlace", 1), 2);
    EXPECT_EQ(heard, (Heard{"board hit 1", "counter hit 1"}));
    EXPECT_EQ(counter->hits, 1);
    // The free function is given no runtime and still reaches the object. Only HitCounter has
    // reset, hence 1.
    EXPECT_EQ(sendMessage(boardObject, "reset"), 1);
    EXPECT_EQ(counter->hits, 0);
    EXPECT_EQ(rt.sendMessage(boardObject, "nobodyHasThis"), 0);
    // A null target counts as no receivers. Like a name nobody has, it leaves no error in the log.
    EXPECT_EQ(rt.sendMessage(nullptr, "collisionTookPlace", 1), 0);
    EXPECT_EQ(Log::errorCount(), 0);

    // A receiver that cannot take the argument says so.
    heard.clear();
    // Still 2, since a component counts as soon as it has the method, even if the argument does
    // not fit. Neither method ran, so heard stays empty.
    EXPECT_EQ(rt.sendMessage(boardObject, "collisionTookPlace", "hard"), 2);
    EXPECT_TRUE(Log::has("sendMessage: method \"collisionTookPlace\" of SwitchBoard takes an int, not string"));
    EXPECT_TRUE(heard.empty());
}

TEST_F(SceneEventTest, AReceiverMayDestroyAnotherOutright) {
    GameObject* pair = rt.createObject("pair");
    auto* first = pair->addComponent<SwitchBoard>();
    pair->addComponent<HitCounter>();
    GameObject* victim = rt.createObject("victim");
    first->alsoDo = [&] { rt.destroyImmediate(pair); };
    // The board was added first and is called first. Its action takes the whole object away, so
    // the counter is neither called nor counted.
    EXPECT_EQ(rt.sendMessage(pair, "collisionTookPlace", 2), 1);  // the second went with its object
    EXPECT_EQ(heard, Heard{"board hit 2"});
    // An object outside the destroyed one has to come through untouched.
    EXPECT_EQ(rt.find("victim"), victim);
}

}  // namespace
}  // namespace gw
