// The trigger relays: what each crossing schedules, and that nothing takes a scheduled call back.
#include "driving_fixture.h"
#include "objectives/triggerEnterExit.h"
#include "objectives/triggerEnterExitStay.h"

namespace gw::driving_test {
namespace {

// Sends a vehicle through a relay's trigger zone and compares the events it raises with a journal
// of texts and times. relay() builds the zone with both events switched on, and the tests then
// change single flags. A crossing is a place() inside, some steps, and a place() outside. Since
// scheduled calls run later, a test has to keep stepping past the longest delay before it reads
// the journal.
class TriggerRelays : public DrivingTest {
protected:
    // The type parameter lets the stay variant share this set-up, as it has the same enter and
    // exit fields.
    template <class T = triggerEnterExit>
    T* relay(float enterDelay, float exitDelay) {
        GameObject* z = zone("Gate");
        auto* r = z->addComponent<T>();
        r->tagToDetect = "playerCollider";
        r->isCallTriggerEnterEvent = true;
        r->triggerEnterEventDelay = enterDelay;
        r->triggerEnterEvent = noteEvent(journalObject, "enter");
        r->isCallTriggerExitEnter = true;
        r->triggerExitEventDelay = exitDelay;
        r->triggerExitEvent = noteEvent(journalObject, "exit");
        return r;
    }
    // In for a few steps and straight out again; returns the time of the entry.
    float crossQuickly(GameObject* car) {
        place(car, {0, 0, 0});
        steps(1);
        // Read after the step that notices the entry. Three more steps and the one that notices
        // the exit put the exit 4 x 0.02 = 0.08 s later.
        float entered = Time::time();
        steps(3);
        place(car, outside);
        steps(1);
        return entered;
    }
};

TEST_F(TriggerRelays, EnteringAndLeavingQuicklyRunsBothEventsLaterInTheOrderOfTheirDelays) {
    const struct {
        float enterDelay, exitDelay;
        std::vector<std::string> order;
    } cases[] = {
        {0.5f, 0.2f, {"exit", "enter"}},  // left after 0.08 s: the exit's 0.2 s ends first
        {0.1f, 0.6f, {"enter", "exit"}},
        {0.0f, 0.0f, {"enter", "exit"}},  // a delay of 0 runs on the next frame
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.enterDelay) + " / " + std::to_string(c.exitDelay));
        journal().clear();
        relay(c.enterDelay, c.exitDelay);
        GameObject* car = vehicle("Truck", outside);
        steps(1);
        float entered = crossQuickly(car);
        float left = entered + 4 * Time::fixedDeltaTime;
        // The row with no delay is excused, because its calls have already run within the
        // crossing.
        EXPECT_TRUE(journal().empty() || c.enterDelay == 0) << "nothing runs before its delay";
        seconds(1);
        EXPECT_EQ(journalTexts(), c.order);
        for (auto& e : journal()) {
            // In the first row the exit is due 0.08 + 0.2 = 0.28 s after the entry and the enter
            // event at 0.5 s, so the exit is heard first.
            float due = e.text == "enter" ? entered + c.enterDelay : left + c.exitDelay;
            EXPECT_GE(e.time + 1e-4f, due) << e.text;
            // A call may come one step of 0.02 s late, as it runs on a frame. The rest allows for
            // rounding.
            EXPECT_LE(e.time, due + 0.021f) << e.text;
        }
        // A relay left over from this row would also notice the next row's truck and write its
        // events a second time.
        for (auto* r : rt.findObjectsOfType<triggerEnterExit>()) destroy(&r->gameObject());
        destroy(car);
        steps(1);
    }
}

TEST_F(TriggerRelays, EveryCrossingSchedulesItsOwnCallAndLeavingCancelsNone) {
    relay(1.0f, 1.0f);
    GameObject* car = vehicle("Truck", outside);
    steps(1);
    crossQuickly(car);
    crossQuickly(car);  // both crossings within 0.2 s, long before any call is due
    EXPECT_TRUE(journal().empty());
    seconds(1.5f);
    // With equal delays the calls keep the order of the crossings: due 1.0, 1.08, 1.1 and 1.18 s
    // after the first entry.
    EXPECT_EQ(journalTexts(), (std::vector<std::string>{"enter", "exit", "enter", "exit"}));
}

TEST_F(TriggerRelays, LeavingCanRaiseTheEnterEventWhateverTheEnterFlagSays) {
    const struct {
        bool callEnter, callExit, exitSameAsEnter;
        std::vector<std::string> heard;
    } cases[] = {
        {false, false, true, {"enter"}},          // only on the way out
        {true, false, true, {"enter", "enter"}},  // on the way in and again on the way out
        {false, true, false, {"exit"}},
        {false, false, false, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.callEnter << c.callExit << c.exitSameAsEnter);
        journal().clear();
        auto* r = relay(0.1f, 0.1f);
        r->isCallTriggerEnterEvent = c.callEnter;
        r->isCallTriggerExitEnter = c.callExit;
        // This flag raises the enter event on the way out even with both other flags off, as the
        // first row shows.
        r->isExitEventSameAsEnter = c.exitSameAsEnter;
        GameObject* car = vehicle("Truck", outside);
        steps(1);
        place(car, {0, 0, 0});
        // Longer than the 0.1 s delay, so the enter event is heard before the vehicle leaves.
        seconds(0.5f);
        place(car, outside);
        seconds(0.5f);
        EXPECT_EQ(journalTexts(), c.heard);
        destroy(&r->gameObject());
        destroy(car);
        steps(1);
    }
}

TEST_F(TriggerRelays, OnlyTheDetectedTagCounts) {
    // With no delay, a wrongly accepted tag would show up well within the half second below.
    relay(0, 0);
    GameObject* other = vehicle("Traffic", outside, "Untagged");
    GameObject* player = vehicle("Player body", outside, "Player");
    steps(1);
    crossQuickly(other);
    crossQuickly(player);
    seconds(0.5f);
    EXPECT_TRUE(journal().empty());
}

TEST_F(TriggerRelays, TheStayEventIsRaisedOnEveryPhysicsStepInside) {
    // The whole test runs under half a second, so delays of 5 s keep the enter and exit events out
    // of the count.
    auto* r = relay<triggerEnterExitStay>(5, 5);
    r->isCallTriggerStayEvent = true;
    r->triggerStayEvent = noteEvent(journalObject, "stay");
    GameObject* car = vehicle("Truck", outside);
    steps(1);
    place(car, {0, 0, 0});
    steps(1);  // the entry: no stay yet
    EXPECT_TRUE(journal().empty());
    steps(6);
    EXPECT_EQ(journal().size(), 6u);
    place(car, outside);
    steps(5);
    EXPECT_EQ(journal().size(), 6u);

    // Switched off while the relay is in use: the next stay inside must add nothing to the six.
    r->isCallTriggerStayEvent = false;
    place(car, {0, 0, 0});
    steps(5);
    EXPECT_EQ(journal().size(), 6u);
}

}  // namespace
}  // namespace gw::driving_test
