// Where elements lie and which one a touch lands on: drawing order decides, children above their
// parents and later siblings above earlier ones, canvases by sort order.
#include <gtest/gtest.h>

#include "platform/ui/ui_text.h"
#include "ui_fixture.h"

namespace gw {
namespace {

class UiHitTest : public ::testing::Test, public testing::UiFixture {};

TEST_F(UiHitTest, TouchGoesToTheTopmostElement) {
    // Two buttons overlapping in x from -50 to 50; a panel image with a button inside it; a caption
    // on a button; a full-width banner drawn above the right half.
    holdButton("earlier", 1, {-100, 0});
    holdButton("later", 2, {0, 0});
    GameObject* panel = element("panel", nullptr, {0, 200}, {300, 100});
    panel->addComponent<UiImage>();
    holdButton("inPanel", 3, {0, 0}, {50, 50}, &panel->transform());
    UiButton* captioned = holdButton("captioned", 4, {-250, -200});
    GameObject* caption = element("caption", &captioned->transform(), {0, 0}, {100, 40});
    caption->addComponent<UiText>()->setText("Engine ON/OFF");
    holdButton("underBanner", 5, {300, 0});
    GameObject* banner = element("banner", nullptr, {300, 0}, {100, 600});
    banner->addComponent<UiImage>();

    struct Case {
        Vec2 at;
        const char* element;  // null: nothing there
        const char* handler;  // null: caught by something that is no button
    } cases[] = {
        {at(-30, 0), "later", "later"},              // the later sibling lies on top
        {at(-120, 0), "earlier", "earlier"},         // only the earlier one there
        {at(0, 200), "inPanel", "inPanel"},          // a child above its parent
        {at(100, 200), "panel", nullptr},            // the panel's image swallows it
        {at(-250, -200), "captioned", "captioned"},  // the caption lets it through to its button
        {at(300, 0), "banner", nullptr},             // drawn above the button under it
        {at(-380, 280), nullptr, nullptr},           // empty canvas
    };
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.at.x) + ", " + ::testing::PrintToString(c.at.y));
        UiHit hit = UiSystem::get().hitTest(c.at);
        EXPECT_EQ(hit.element ? hit.element->name() : "(none)", c.element ? c.element : "(none)");
        EXPECT_EQ(hit.handler ? hit.handler->gameObject().name() : "(none)", c.handler ? c.handler : "(none)");
    }

    // And a real touch on the overlap presses the top button only.
    input.touchDown(0, at(-30, 0));
    step();
    input.touchUp(0, at(-30, 0));
    step();
    EXPECT_EQ(journal->entries, (std::vector<std::string>{"press 2", "release", "click 2"}));
}

TEST_F(UiHitTest, CanvasesStackBySortOrderThenCreation) {
    holdButton("low", 1, {0, 0});
    GameObject* dialogObject = rt.createObject("Dialog");
    auto* dialog = dialogObject->addComponent<UiCanvas>();
    dialog->referenceResolution = Vec2{800, 600};
    holdButton("dialogButton", 2, {0, 0}, {100, 100}, &dialogObject->transform());
    EXPECT_EQ(UiSystem::get().hitTest(at(0, 0)).handler->gameObject().name(), "dialogButton");
    dialog->sortOrder = -1;
    EXPECT_EQ(UiSystem::get().hitTest(at(0, 0)).handler->gameObject().name(), "low");
    dialogObject->setActive(false);
    dialog->sortOrder = 5;
    EXPECT_EQ(UiSystem::get().hitTest(at(0, 0)).handler->gameObject().name(), "low");

    std::vector<UiDrawItem> list = UiSystem::get().drawList();
    std::vector<std::string> names;
    for (auto& item : list) names.push_back(item.object->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "low"}));
}

TEST_F(UiHitTest, RectanglesFollowAnchorsPivotAndCanvasScale) {
    UiSystem::get().setScreenSize(Vec2{1600, 1200});  // twice the reference: two pixels per unit
    GameObject* bar = element("bar", nullptr, {0, 0}, {0, 40});
    auto* r = bar->getComponent<UiRect>();
    r->anchorMin = Vec2{0, 0};
    r->anchorMax = Vec2{1, 0};  // stretched along the bottom edge
    r->pivot = Vec2{0.5f, 0};
    r->anchoredPosition = Vec3{0, 10, 0};
    GameObject* picture = element("excavatorToMove", &bar->transform(), {-249, 60}, {50, 20});
    auto* pr = picture->getComponent<UiRect>();
    pr->pivot = Vec2{0, 0};

    auto area = UiSystem::get().screenArea(*bar);
    ASSERT_TRUE(area);
    EXPECT_EQ(*area, (UiArea{0, 20, 1600, 80}));
    auto pictureArea = UiSystem::get().screenArea(*picture);
    ASSERT_TRUE(pictureArea);
    // Pivot at its bottom-left corner, anchored at the bar's centre (400, 30) + (-249, 60).
    EXPECT_EQ(*pictureArea, (UiArea{2 * 151, 2 * 90, 100, 40}));
    picture->setActive(false);
    EXPECT_FALSE(UiSystem::get().screenArea(*picture));

    // Matching height only: a wider screen gives more canvas units across.
    canvas->matchWidthOrHeight = 1;
    UiSystem::get().setScreenSize(Vec2{2400, 1200});
    EXPECT_FLOAT_EQ(canvas->scaleFactor(UiSystem::get().screenSize()), 2);
    EXPECT_EQ(canvas->area(UiSystem::get().screenSize()), (UiArea{0, 0, 1200, 600}));
}

}  // namespace
}  // namespace gw
