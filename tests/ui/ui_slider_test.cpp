// Sliders, scrollbars and laid-out panels: the mixer pump's swing slider, the level lists and
// their scrollbars.
#include <gtest/gtest.h>

#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_scrollbar.h"
#include "platform/ui/ui_slider.h"
#include "ui_fixture.h"

namespace gw {
namespace {

using Entries = std::vector<std::string>;

class UiSliderTest : public ::testing::Test, public testing::UiFixture {
protected:
    // A slider 400 wide centred on the canvas, from -1 to 1, bound like the mixer pump's.
    UiSlider* swingSlider() {
        GameObject* go = element("movementSlider", nullptr, {0, 0}, {400, 40});
        go->addComponent<UiImage>();
        auto* s = go->addComponent<UiSlider>();
        s->minValue = -1;
        s->maxValue = 1;
        s->onPress.addAction(action("startOperating", 0));
        s->onRelease.addAction(action("stopOperating"));
        s->onValueChanged.addAction(action("changed"));
        return s;
    }
};

TEST_F(UiSliderTest, FingerTakesHoldDragsAndLetsGo) {
    UiSlider* s = swingSlider();
    input.touchDown(0, at(-100, 0));  // a quarter of the way along
    step();
    EXPECT_TRUE(s->isHeld());
    EXPECT_FLOAT_EQ(s->value(), -0.5f);
    input.touchMove(0, at(150, 300));  // dragging off the slider still drags it
    step();
    EXPECT_FLOAT_EQ(s->value(), 0.75f);
    input.touchMove(0, at(900, 0));
    step();
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
    step(5);
    input.touchUp(0, at(900, 0));
    step();
    EXPECT_FALSE(s->isHeld());
    EXPECT_EQ(journal->entries, (Entries{"press 0", "changed", "changed", "changed", "release"}));
}

TEST_F(UiSliderTest, ValueFromCodeIsKeptWithinBoundsAndReportedWhenItChanges) {
    UiSlider* s = swingSlider();
    s->setValue(0);  // already 0: no change
    EXPECT_TRUE(journal->entries.empty());
    s->setValue(5);
    EXPECT_EQ(s->value(), 1.0f);
    s->setValue(7);  // still reads 1: no change
    EXPECT_EQ(journal->entries, (Entries{"changed"}));
    s->setValueWithoutNotify(-0.25f);
    EXPECT_EQ(s->value(), -0.25f);
    EXPECT_EQ(journal->entries.size(), 1u);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.375f);
    s->wholeNumbers = true;
    s->setValue(0.6f);
    EXPECT_EQ(s->value(), 1.0f);

    // A scene may give the value before the bounds.
    auto* late = rt.createObject("rpm")->addComponent<UiSlider>();
    late->setValue(6);
    late->maxValue = 8;
    EXPECT_EQ(late->value(), 6.0f);
}

TEST_F(UiSliderTest, NonInteractableSliderIgnoresTheFinger) {
    UiSlider* s = swingSlider();
    s->setInteractable(false);
    input.touchDown(0, at(100, 0));
    step();
    EXPECT_FALSE(s->isHeld());
    EXPECT_EQ(s->value(), 0.0f);
    EXPECT_TRUE(journal->entries.empty());
}

TEST_F(UiSliderTest, ScrollbarStaysWithinZeroAndOneAndFollowsItsHandle) {
    GameObject* go = element("houseLevelsSlider", nullptr, {0, -250}, {600, 20});
    auto* bar = go->addComponent<UiScrollbar>();
    bar->setSize(0.25f);
    bar->setValue(1.5f);
    EXPECT_EQ(bar->value(), 1.0f);
    bar->setValue(-3);
    EXPECT_EQ(bar->value(), 0.0f);

    // The handle is 150 of the 600; its centre can travel from 75 to 525 along the bar.
    input.touchDown(0, at(-300 + 75 + 225, -250));
    step();
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
    input.touchMove(0, at(-300 + 10, -250));
    step();
    EXPECT_EQ(bar->value(), 0.0f);

    bar->numberOfSteps = 5;
    bar->setValue(0.3f);
    EXPECT_FLOAT_EQ(bar->value(), 0.25f);
}

TEST_F(UiSliderTest, PanelLaysOutChildrenInOrderAndScrolls) {
    GameObject* list = element("levels", nullptr, {0, 0}, {300, 100});
    auto* panel = list->addComponent<UiPanel>();
    panel->layout = PanelLayout::Horizontal;
    panel->spacing = 10;
    panel->padding = 5;
    std::vector<UiButton*> levels;
    for (int i = 1; i <= 6; ++i)
        levels.push_back(holdButton("level" + std::to_string(i), i, {999, 999}, {90, 80}, &list->transform()));
    levels[1]->gameObject().setActive(false);  // a hidden entry takes no room
    GameObject* barObject = element("bar", nullptr, {0, -100}, {300, 20});
    auto* bar = barObject->addComponent<UiScrollbar>();
    panel->scrollbar = bar;

    // The list starts at the panel's left edge (x 250 on screen) plus the padding; content is
    // 5 + 5 x 90 + 4 x 10 + 5 = 500 units against 300 in view.
    auto first = UiSystem::get().screenArea(levels[0]->gameObject());
    auto third = UiSystem::get().screenArea(levels[2]->gameObject());
    ASSERT_TRUE(first && third);
    EXPECT_EQ(first->x, 255);
    EXPECT_EQ(third->x, 255 + 100);
    EXPECT_EQ(first->y, 260);
    EXPECT_FLOAT_EQ(bar->size(), 300.0f / 500);

    bar->setValue(1);  // scrolled to the end: the last entry ends at the panel's right edge less padding
    auto last = UiSystem::get().screenArea(levels[5]->gameObject());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->x + last->width, 550 - 5);

    // A touch lands on whatever the scroll put under it.
    UiHit hit = UiSystem::get().hitTest(Vec2{last->x + 10, 300});
    ASSERT_TRUE(hit.handler);
    EXPECT_EQ(hit.handler->gameObject().name(), "level6");
}

TEST_F(UiSliderTest, WhatTheScrollPutsOutsideThePanelIsNeitherShownNorTouched) {
    GameObject* list = element("levels", nullptr, {0, 0}, {300, 100});  // x 250 to 550 on screen
    auto* panel = list->addComponent<UiPanel>();
    panel->layout = PanelLayout::Horizontal;
    panel->spacing = 10;
    panel->padding = 5;
    std::vector<UiButton*> levels;
    for (int i = 1; i <= 5; ++i)
        levels.push_back(holdButton("level" + std::to_string(i), i, {999, 999}, {90, 80}, &list->transform()));
    auto* bar = element("bar", nullptr, {0, -100}, {300, 20})->addComponent<UiScrollbar>();
    panel->scrollbar = bar;
    // Content: 5 + 5 x 90 + 4 x 10 + 5 = 500 units; at value 0 the third ends at 445, the fourth
    // lies half out (455 to 545 shows, to 550 is padding), the fifth (555 on) wholly out.
    EXPECT_FALSE(UiSystem::get().screenArea(levels[4]->gameObject())) << "scrolled out: not drawn";
    EXPECT_EQ(UiSystem::get().hitTest(Vec2{600, 300}).handler, nullptr) << "where the fifth would lie";
    bar->setValue(0.05f);  // shifted left by 10: the first lies from 245 and shows from 250
    auto first = UiSystem::get().screenArea(levels[0]->gameObject());
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->x, 250, 1e-3);
    EXPECT_NEAR(first->width, 85, 1e-3) << "only its part inside the panel";
    EXPECT_EQ(UiSystem::get().hitTest(Vec2{247, 300}).handler, nullptr) << "on it, but left of the panel";
    UiHit inside = UiSystem::get().hitTest(Vec2{252, 300});
    ASSERT_TRUE(inside.handler);
    EXPECT_EQ(inside.handler->gameObject().name(), "level1");
    // A panel without a scrollbar lets its children stand out of it.
    panel->scrollbar = Ref<UiScrollbar>();
    EXPECT_TRUE(UiSystem::get().screenArea(levels[4]->gameObject()));
}

}  // namespace
}  // namespace gw
