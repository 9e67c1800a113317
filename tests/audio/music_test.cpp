// Music plays on the shipped menu and in a shipped level, the pickup's horn, indicator and light
// buttons are there while it is driven, and the "Sound" setting silences everything the game
// plays (the listener's volume), music and machines alike.
#include <gtest/gtest.h>

#include "common/game_test.h"
#include "frontend/MainMenuScriptv2.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/game_object.h"
#include "platform/localization/localization.h"
#include "platform/prefs.h"
#include "platform/scene_loader.h"
#include "platform/ui/ui_button.h"

namespace gw {
namespace {

class ShippedMusic : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Localization::get().setFolder(defaultContentRoot() / "strings");
        rt.addService(std::make_unique<SceneLoader>(defaultContentRoot())).install(rt.scenes());
    }
    AudioSource* sourceAt(const char* path) {
        GameObject* go = rt.find(path);
        return go ? go->getComponent<AudioSource>() : nullptr;
    }
    void click(const char* path) {
        GameObject* go = nullptr;  // by its whole path: a name may hold a slash ("Engine ON/OFF")
        for (const auto& o : rt.objects())
            if (o->activeInHierarchy() && o->path() == path) go = o.get();
        ASSERT_TRUE(go) << path;
        auto* button = go->getComponent<UiButton>();
        ASSERT_TRUE(button) << path;
        button->click();
        rt.runFrames(2, dt);
    }
    // Road construction, level 1, to the engine start and the music after it.
    void playLevel() {
        ASSERT_TRUE(rt.scenes().loadScene(9));
        runSeconds(0.5f);
        if (GameObject* d = rt.find("Level/Dialogues/ControlDialogue"); d && d->activeInHierarchy())
            click("Level/Dialogues/ControlDialogue/Window/Touch");
        click("Level/HUD/Controls/Engine ON/OFF");
        runSeconds(3);
    }
};

TEST_F(ShippedMusic, TheMenuPlaysItsThemeAndTheSoundSwitchSilencesIt) {
    ASSERT_TRUE(rt.scenes().loadScene(82));
    runSeconds(0.5f);
    AudioSource* music = sourceAt("Music");
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(AudioListener::volume(), 1.0f);  // a new install has sound on
    auto* menu = rt.findObjectOfType<MainMenuScriptv2>();
    ASSERT_TRUE(menu);
    menu->switchSoundStatus();  // the settings screen's sound button
    EXPECT_EQ(Prefs::getInt("Sound"), 0);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
}

TEST_F(ShippedMusic, ALevelPlaysItsMusicWithTheMachineOnlyWhenSoundIsOn) {
    struct Case {
        int sound;
        float volume;
    } cases[] = {{1, 0.5f}, {0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        Prefs::setInt("FirstTime", 1);
        Prefs::setInt("Sound", c.sound);
        playLevel();
        AudioSource* music = sourceAt("Level/Music");
        ASSERT_TRUE(music);
        EXPECT_EQ(music->isPlaying(), c.sound == 1);
        EXPECT_EQ(AudioListener::volume(), c.volume) << "the listener carries every sound the game plays";
    }
}

TEST_F(ShippedMusic, ThePickupsHornIndicatorsAndLightsAreThereWhileItIsDriven) {
    ASSERT_TRUE(rt.scenes().loadScene(1));  // house construction, level 1: the pickup
    runSeconds(0.5f);
    click("Level/Dialogues/ControlDialogue/Window/Touch");
    click("Level/HUD/Controls/Engine ON/OFF");
    runSeconds(1);
    GameObject* panel = rt.find("Pickup/LightControls");
    ASSERT_TRUE(panel) << "shown while the pickup is the player's";
    click("Pickup/LightControls/Horn");
    AudioSource* horn = sourceAt("Pickup/hornSound");
    ASSERT_TRUE(horn);
    EXPECT_TRUE(horn->isPlaying());
    click("Pickup/LightControls/LeftIndicator");
    AudioSource* ticking = sourceAt("Pickup/indicatorSound");
    ASSERT_TRUE(ticking);
    EXPECT_TRUE(ticking->isPlaying());
    click("Pickup/LightControls/Lights");
    EXPECT_TRUE(rt.find("Pickup/FrontLights")) << "the lights came on";
}

}  // namespace
}  // namespace gw
