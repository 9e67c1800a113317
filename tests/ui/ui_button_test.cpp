// Buttons as the machines' control panels and the menus use them: held buttons report their press
// and release, clicks need the finger to lift over the button, unusable buttons report nothing.
#include <gtest/gtest.h>

#include "platform/type_info.h"
#include "ui_fixture.h"

namespace gw {
namespace {

using Entries = std::vector<std::string>;

class UiButtonTest : public ::testing::Test, public testing::UiFixture {};

TEST_F(UiButtonTest, HeldButtonReportsPressThenRelease) {
    holdButton("boomUp", 3, {0, 0});
    input.touchDown(0, at(10, 10));
    step();
    EXPECT_EQ(journal->entries, (Entries{"press 3"}));
    step(30);  // held for half a second: nothing more
    EXPECT_EQ(journal->entries, (Entries{"press 3"}));
    // The finger has drifted to (12, 8), still within the button's 50 units either way, so the
    // lift counts as a click, reported after the release.
    input.touchUp(0, at(12, 8));
    step();
    EXPECT_EQ(journal->entries, (Entries{"press 3", "release", "click 3"}));
}

// The second press and the second release are ignored, since the button is already in that state.
// The first three entries come from the press and release pair, and the last three from click()
// alone, which runs the whole sequence.
TEST_F(UiButtonTest, PressAndReleaseFromCodeReportTheSame) {
    UiButton* b = holdButton("boomUp", 3, {0, 0});
    b->press();
    EXPECT_TRUE(b->isHeld());
    b->press();  // held already
    b->release();
    b->release();  // not held any more
    EXPECT_FALSE(b->isHeld());
    b->click();
    EXPECT_EQ(journal->entries, (Entries{"press 3", "release", "click 3", "press 3", "release", "click 3"}));
}

TEST_F(UiButtonTest, UnusableButtonReportsNothing) {
    struct Case {
        const char* name;
        void (*makeUnusable)(UiButton&);
    } cases[] = {
        {"not interactable", [](UiButton& b) { b.setInteractable(false); }},
        {"switched off", [](UiButton& b) { b.setEnabled(false); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal->entries.clear();
        UiButton* b = holdButton(c.name, 5, {0, 0});
        c.makeUnusable(*b);
        b->press();
        b->release();
        b->click();
        // The same again through a finger, since a touch takes another route to the button than
        // the direct calls.
        input.touchDown(0, at(0, 0));
        step();
        input.touchUp(0, at(0, 0));
        step();
        EXPECT_TRUE(journal->entries.empty());
        EXPECT_FALSE(b->isHeld());
        // The next case puts its button at the same place, so this one is removed first and cannot
        // take its touch.
        rt.destroy(&b->gameObject());
        step();
    }
}

// The button made later lies on top and catches the touch even though it cannot be used. Passing
// it on would write "press 1" from the one below.
TEST_F(UiButtonTest, NonInteractableButtonStillSwallowsTheTouch) {
    holdButton("below", 1, {0, 0});
    UiButton* above = holdButton("above", 2, {0, 0});
    above->setInteractable(false);
    input.touchDown(0, at(0, 0));
    step();
    input.touchUp(0, at(0, 0));
    step();
    EXPECT_TRUE(journal->entries.empty());
}

TEST_F(UiButtonTest, LiftingOutsideReleasesWithoutClick) {
    holdButton("horn", 1, {0, 0});
    input.touchDown(0, at(0, 0));
    step();
    input.touchMove(0, at(300, 0));  // slid off the button: still held
    step();
    EXPECT_EQ(journal->entries, (Entries{"press 1"}));
    input.touchUp(0, at(300, 0));
    step();
    EXPECT_EQ(journal->entries, (Entries{"press 1", "release"}));
}

TEST_F(UiButtonTest, ButtonThatStopsBeingUsableWhileHeldLetsGo) {
    struct Case {
        const char* name;
        void (*takeAway)(UiButton&);
    } cases[] = {
        {"panel switched off", [](UiButton& b) { b.gameObject().transform().parent()->gameObject().setActive(false); }},
        {"made non-interactable", [](UiButton& b) { b.setInteractable(false); }},
        {"component switched off", [](UiButton& b) { b.setEnabled(false); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal->entries.clear();
        GameObject* panel = element(std::string(c.name) + " panel", nullptr, {0, 0}, {400, 400});
        // The button is a child of the panel, so the first case can switch it off through its
        // parent and the final destroy takes both.
        UiButton* b = holdButton("bucket", 7, {0, 0}, {100, 100}, &panel->transform());
        input.touchDown(0, at(0, 0));
        step();
        c.takeAway(*b);
        // Checked before any step: the change itself has to send the release, not the next frame.
        EXPECT_EQ(journal->entries, (Entries{"press 7", "release"}));
        input.touchUp(0, at(0, 0));
        step();
        EXPECT_EQ(journal->entries, (Entries{"press 7", "release"}));  // no click, no second release
        rt.destroy(panel);
        step();
    }
}

TEST_F(UiButtonTest, BindingsSetFromSceneDataCallMethodsWithTheirArguments) {
    GameObject* go = element("pauseResume", nullptr, {0, 0}, {100, 100});
    // Added by type name and kept as a plain Component, so the test reaches the button only
    // through its type information, as scene data does.
    Component* b = go->addComponent("UiButton");
    ASSERT_TRUE(b);
    const FieldInfo* onClick = b->typeInfo()->findField("onClick");
    ASSERT_TRUE(onClick);
    // As the scene loader hands it over: a list of actions.
    auto act = [&](const char* method, Value arg) {
        ValueMap m{{"target", Value(static_cast<Object*>(&journal->gameObject()))},
                   {"component", Value("UiJournal")},
                   {"method", Value(method)}};
        if (!arg.isNull()) m.emplace_back("argument", arg);
        return Value(std::move(m));
    };
    std::string error;
    // The unknown method does not make set() fail. It leaves a line in the log instead, and the
    // action after it still runs, so "changed" follows "click 2".
    ASSERT_TRUE(
        onClick->set(b, Value(ValueList{act("clicked", 2), act("noSuchMethod", {}), act("changed", {})}), error))
        << error;
    std::string callError;
    // Only onClick is bound, so the press and release that click() also goes through leave nothing
    // in the journal.
    ASSERT_TRUE(TypeRegistry::call(*b, "click", {}, callError)) << callError;
    EXPECT_EQ(journal->entries, (Entries{"click 2", "changed"}));
    EXPECT_TRUE(Log::contains("UiJournal has no method \"noSuchMethod\""));
}

TEST_F(UiButtonTest, HeldIsAFieldThatPressesAndReleases) {
    UiButton* b = holdButton("engine", 4, {0, 0});
    const FieldInfo* held = b->typeInfo()->findField("isHeld");
    ASSERT_TRUE(held);
    std::string error;
    // Setting the field goes through press and release, so clearing it also reports a click, just
    // as release() from code does.
    ASSERT_TRUE(held->set(b, Value(true), error));
    EXPECT_EQ(held->get(b), Value(true));
    ASSERT_TRUE(held->set(b, Value(false), error));
    EXPECT_EQ(journal->entries, (Entries{"press 4", "release", "click 4"}));
}

}  // namespace
}  // namespace gw
