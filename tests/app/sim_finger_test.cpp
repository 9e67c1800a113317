// `press`, `click` and `hold` put their finger on the button's centre through the UI's hit test:
// whatever is drawn over that point and takes touches (a dialogue, a loading screen) gets the
// touch instead, and the line fails naming it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "sim_fixture.h"

namespace gw::sim::testing {
namespace {

class Finger : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        rt.setActiveScene(rt.createScene("Hud", 1));
        UiSystem::get().setScreenSize(Vec2{800, 600});
        canvas = rt.createObject("Canvas");
        canvas->addComponent<UiCanvas>()->referenceResolution = Vec2{800, 600};
        engine = element("Engine", &canvas->transform(), Vec2{200, -200}, Vec2{120, 80});
        engine->addComponent<UiImage>();
        button = engine->addComponent<UiButton>();
        element("Label", &engine->transform(), Vec2{0, 0}, Vec2{100, 40})->addComponent<UiText>()->raycastTarget = true;
        // A dialogue over the whole screen, drawn after the button; off until a test wants it.
        dialogue = element("Dialogue", &canvas->transform(), Vec2{0, 0}, Vec2{800, 600});
        dialogueImage = dialogue->addComponent<UiImage>();
        dialogue->setActive(false);
        rt.frame(1 / 60.f);
    }
    GameObject* element(const std::string& name, Transform* parent, Vec2 centre, Vec2 size) {
        GameObject* go = rt.createObject(name, parent);
        auto* r = go->addComponent<UiRect>();
        r->anchoredPosition = Vec3{centre.x, centre.y, 0};
        r->size = size;
        return go;
    }
    GameObject *canvas = nullptr, *engine = nullptr, *dialogue = nullptr;
    UiButton* button = nullptr;
    UiImage* dialogueImage = nullptr;
};

const std::vector<std::string> fingerWords{"press Canvas/Engine", "click Canvas/Engine", "hold Canvas/Engine 0.1"};

TEST_F(Finger, AnUncoveredButtonIsPressedAlsoThroughItsOwnLabel) {
    Report r =
        run("press Canvas/Engine\nexpect field Canvas/Engine UiButton isHeld == true\nrelease Canvas/Engine\n"
            "click Canvas/Engine\nhold Canvas/Engine 0.1\n");
    EXPECT_EQ(failures(r), std::vector<std::string>{});
    EXPECT_EQ(r.passed, 1);
}

TEST_F(Finger, ACoveredButtonIsAFailedLineNamingTheCoverAndIsNotPressed) {
    dialogue->setActive(true);
    for (const std::string& word : fingerWords) {
        SCOPED_TRACE(word);
        Report r = run(word + "\n");
        ASSERT_EQ(failures(r).size(), 1u);
        EXPECT_NE(failures(r)[0].find("\"Canvas/Engine\" is covered at its centre (600, 100) by \"Canvas/Dialogue\""),
                  std::string::npos)
            << failures(r)[0];
        EXPECT_FALSE(button->isHeld());
    }
}

TEST_F(Finger, ACoverThatTakesNoTouchesLetsTheFingerThrough) {
    dialogue->setActive(true);
    dialogueImage->raycastTarget = false;
    Report r = run("press Canvas/Engine\nexpect field Canvas/Engine UiButton isHeld == true\n");
    EXPECT_EQ(failures(r), std::vector<std::string>{});
}

TEST_F(Finger, ACoverBesideTheCentreDoesNotCount) {
    // A panel over the button's left edge only: the centre is still the button's.
    GameObject* strip = element("Strip", &canvas->transform(), Vec2{150, -200}, Vec2{20, 80});
    strip->addComponent<UiImage>();
    Report r = run("press Canvas/Engine\nexpect field Canvas/Engine UiButton isHeld == true\n");
    EXPECT_EQ(failures(r), std::vector<std::string>{});
}

// A press that brings a dialogue up over its own button: the finger lifts over the dialogue, so
// the button lets go without a click, as on a phone.
TEST_F(Finger, AClickWhosePressCoversTheButtonLetsGoWithoutAClick) {
    int presses = 0, releases = 0, clicks = 0;
    button->onPress.addListener([&] {
        ++presses;
        dialogue->setActive(true);
    });
    button->onRelease.addListener([&] { ++releases; });
    button->onClick.addListener([&] { ++clicks; });
    Report r = run("click Canvas/Engine\n");
    EXPECT_EQ(failures(r), std::vector<std::string>{});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isHeld());

    dialogue->setActive(false);
    button->onPress.removeAllListeners();
    Report again = run("click Canvas/Engine\n");
    EXPECT_EQ(failures(again), std::vector<std::string>{});
    EXPECT_EQ(clicks, 1) << "uncovered, the same click counts";
}

TEST_F(Finger, AButtonOnNoCanvasCannotBeReached) {
    GameObject* loose = rt.createObject("Loose");
    loose->addComponent<UiRect>();
    loose->addComponent<UiButton>();
    for (const char* word : {"press Loose", "click Loose", "hold Loose 0.1"}) {
        SCOPED_TRACE(word);
        Report r = run(std::string(word) + "\n");
        ASSERT_EQ(failures(r).size(), 1u);
        EXPECT_NE(failures(r)[0].find("\"Loose\" is not drawn"), std::string::npos) << failures(r)[0];
    }
}

TEST_F(Finger, ASwitchedOffButtonIsReachedAndDoesNothing) {
    button->setInteractable(false);
    Report r = run("click Canvas/Engine\nexpect field Canvas/Engine UiButton isHeld == false\n");
    EXPECT_EQ(failures(r), std::vector<std::string>{});
    EXPECT_TRUE(Log::contains("it is not interactable"));
}

}  // namespace
}  // namespace gw::sim::testing
