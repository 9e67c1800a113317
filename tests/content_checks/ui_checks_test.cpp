// The checks themselves, on small screens built in code: each one finds the fault it is for, and
// lets the right version pass.
#include <gtest/gtest.h>

#include "common/game_test.h"
#include "content_checks/ui_checks.h"
#include "platform/game_object.h"
#include "platform/localization/localization.h"
#include "platform/scene_loader.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace gw::checks {
namespace {

// Gives each test an English UI with one canvas whose reference resolution equals the screen size.
// Tests add elements beneath it and run a check on the whole runtime, so every object they create
// can affect the number of findings.
class UiChecks : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Labels made by button() carry keys instead of literal text, so the tables and the
        // language are set before any label exists. The layout check also picks its font by this
        // language.
        Localization::get().setFolder(defaultContentRoot() / "strings");
        Localization::get().setLanguage("English");
        canvas = rt.createObject("Canvas");
        auto* c = canvas->addComponent<UiCanvas>();
        c->referenceResolution = {1920, 1080};
        UiSystem::get().setScreenSize({1920, 1080});
    }
    // Builds a picture with a button on it and a child text as its label, under the canvas unless
    // a parent is given. Label paths therefore end in the button's name plus "/Label", which the
    // tests search for.
    GameObject* button(const char* name, Vec2 at, Vec2 size, const char* sprite, Color ink, const char* key,
                       GameObject* parent = nullptr) {
        GameObject* b = rt.createObject(name, &(parent ? parent : canvas)->transform());
        auto* r = b->addComponent<UiRect>();
        r->anchoredPosition = {at.x, at.y, 0};
        r->size = size;
        b->addComponent<UiImage>()->sprite = sprite;
        b->addComponent<UiButton>();
        GameObject* label = rt.createObject("Label", &b->transform());
        auto* lr = label->addComponent<UiRect>();
        // Anchors at opposite corners with a size of zero stretch the label over the whole button,
        // so its text is measured against the button's rectangle.
        lr->anchorMin = {0, 0};
        lr->anchorMax = {1, 1};
        lr->size = {0, 0};
        auto* t = label->addComponent<UiText>();
        t->color = ink;
        t->fontSize = 24;
        t->setLocalizedKey(key);
        return b;
    }
    GameObject* canvas = nullptr;
};

TEST_F(UiChecks, ContrastIsMeasuredAgainstTheButtonAsDrawn) {
    EXPECT_NEAR(contrastRatio({0, 0, 0, 1}, {1, 1, 1, 1}), 21.0f, 0.01f);
    EXPECT_NEAR(contrastRatio({0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}), 1.0f, 0.001f);
    button("WhiteOnYellow", {0, 0}, {300, 100}, "button_machine_yellow", {1, 1, 1, 1}, "mode.free_roam");
    button("DarkOnYellow", {0, 200}, {300, 100}, "button_machine_yellow", {0.1f, 0.1f, 0.1f, 1}, "mode.free_roam");
    auto low = lowContrastTexts(rt);
    // Both buttons share one sprite, so only the ink can make the difference; a count of exactly
    // one also proves that the dark label passes.
    ASSERT_EQ(low.size(), 1u);
    EXPECT_NE(low[0].find("WhiteOnYellow/Label"), std::string::npos) << low[0];
}

TEST_F(UiChecks, ABlueButtonOnABlueWindowIsFound) {
    // The window supplies the background. The canvas has no picture, so a button placed directly
    // on it would be skipped instead of compared.
    GameObject* window = rt.createObject("Window", &canvas->transform());
    window->addComponent<UiRect>()->size = {900, 700};
    window->addComponent<UiImage>()->sprite = "panel_background_blue";
    button("CraneLesson", {0, 0}, {260, 90}, "button_blue", {1, 1, 1, 1}, "menu.back", window);
    button("Restart", {0, 200}, {260, 90}, "button_restart_yellow", {0.1f, 0.1f, 0.1f, 1}, "pause.restart", window);
    auto low = lowContrastButtons(rt);
    ASSERT_EQ(low.size(), 1u);
    EXPECT_NE(low[0].find("Window/CraneLesson"), std::string::npos) << low[0];
}

TEST_F(UiChecks, TextsWithoutAKeyInEveryTableAreFound) {
    button("Keyed", {0, 0}, {300, 100}, "button_green", {0, 0, 0, 1}, "menu.play");
    button("NoSuchKey", {0, 200}, {300, 100}, "button_green", {0, 0, 0, 1}, "menu.nothing_like_this");
    GameObject* plain = rt.createObject("Plain", &canvas->transform());
    plain->addComponent<UiText>()->setText("Choose A Mode");
    rt.createObject("Number", &canvas->transform())->addComponent<UiText>()->setText("12 %");
    auto found = unlocalizedTexts(rt, defaultContentRoot() / "strings");
    // Nine tables lack the unknown key and one text has no key: 9 + 1 = 10. "12 %" adds nothing
    // because it has no letters.
    ASSERT_EQ(found.size(), 10u);  // the unknown key, once per table, and the plain text
    // Relies on texts being visited in order of creation, with the plain text made after both
    // buttons.
    EXPECT_NE(found.back().find("\"Choose A Mode\" has no string key"), std::string::npos) << found.back();
}

TEST_F(UiChecks, OverlappingButtonsAreFoundUnlessAModalDialogueCoversThem) {
    // With both rectangles centred on their positions, Bridge spans x -350..-130 and y -205..-35,
    // Back x -370..-230 and y -227..-173. They share 120 by 32, far above the tolerance of 2.
    button("Bridge", {-240, -120}, {220, 170}, "button_blue", {1, 1, 1, 1}, "mode.bridge");
    button("Back", {-300, -200}, {140, 54}, "button_back_blue", {1, 1, 1, 1}, "menu.back");
    auto found = layoutProblems(rt, defaultContentRoot());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("Canvas/Bridge"), std::string::npos);
    EXPECT_NE(found[0].find("overlaps Canvas/Back"), std::string::npos) << found[0];

    // Takes the first overlap away, so that whatever is found next comes from the dialogue.
    rt.find("Canvas/Back")->setActive(false);
    GameObject* dialogue = rt.createObject("Dialogue", &canvas->transform());
    auto* r = dialogue->addComponent<UiRect>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->size = {0, 0};
    dialogue->addComponent<UiImage>()->sprite = "panel_background";
    // Centred on the canvas it spans x -100..100, clear of Bridge, which ends at -130. The single
    // finding below is thus the panel's picture, not this button.
    button("Ok", {0, 0}, {200, 80}, "button_green", {0, 0, 0, 1}, "menu.back", dialogue);
    found = layoutProblems(rt, defaultContentRoot());
    EXPECT_EQ(found.size(), 1u);  // a plain panel over the button is found...
    dialogue->addComponent<UiPanel>()->modal = true;
    found = layoutProblems(rt, defaultContentRoot());
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(found.empty()) << found.front();  // ...a dialogue meant to cover it is not
}

TEST_F(UiChecks, TextThatIsCutOrSpillsOutIsFound) {
    GameObject* row = rt.createObject("Row", &canvas->transform());
    // Nothing here is a button, so only the fit of the text can produce findings. The same row
    // serves all three texts.
    row->addComponent<UiRect>()->size = {440, 60};
    auto* text = row->addComponent<UiText>();
    text->fontSize = 24;
    text->setText("Park the pickup");
    EXPECT_TRUE(layoutProblems(rt, defaultContentRoot()).empty());
    text->setText("Drive the dump truck to the sand area beside the house and tip the sand");
    auto found = layoutProblems(rt, defaultContentRoot());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("lines need"), std::string::npos) << found[0];
    // Without a space the whole string is one word, wider than 440. The height check runs first,
    // so the wrapped pieces must still fit into 60 for the word finding to appear.
    text->setText("Überspringenüberspringenüberspringenüberspringen");
    found = layoutProblems(rt, defaultContentRoot());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("a word needs"), std::string::npos) << found[0];
}

}  // namespace
}  // namespace gw::checks
