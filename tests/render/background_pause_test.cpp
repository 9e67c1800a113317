// The window sent to the background in the middle of a level (focus lost, or a phone's home
// button): the level pauses behind its dialogue and is still paused when the window comes back.
#include "levelcontrol/level_fixture.h"
#include "platform/services/application.h"
#include "render/input_translator.h"
#include "render/window_event.h"

namespace gw::testing {
namespace {

class BackgroundPause : public LevelTest {
protected:
    static render::WindowEvent event(render::WindowEvent::Kind kind) {
        render::WindowEvent e;
        e.kind = kind;
        return e;
    }
    render::InputTranslator translator;
};

TEST_F(BackgroundPause, LosingTheWindowsFocusInPlayPausesTheLevelUntilThePlayerResumes) {
    loadToPlay(2, LevelSpec{.sequence = {6}});
    ASSERT_EQ(lv.game->currentState, GameState::isGamePlay);
    translator.handle(event(render::WindowEvent::Kind::FocusLost));
    rt.frame(1 / 60.f);
    EXPECT_TRUE(Application::get().isPaused());
    EXPECT_EQ(lv.game->currentState, GameState::isPause);
    EXPECT_TRUE(lv.pauseDialogue->activeSelf());

    translator.handle(event(render::WindowEvent::Kind::FocusGained));
    for (int i = 0; i < 3; ++i) rt.frame(1 / 60.f);
    EXPECT_FALSE(Application::get().isPaused());
    EXPECT_EQ(lv.game->currentState, GameState::isPause) << "back in front, the level waits for the player";
    EXPECT_TRUE(lv.pauseDialogue->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
}

TEST_F(BackgroundPause, BeforeTheEngineStartsNothingChanges) {
    loadToWaitForStart(2, LevelSpec{.sequence = {6}});
    translator.handle(event(render::WindowEvent::Kind::FocusLost));
    translator.handle(event(render::WindowEvent::Kind::FocusGained));
    rt.frame(1 / 60.f);
    EXPECT_EQ(lv.game->currentState, GameState::isWaitForStart);
    EXPECT_FALSE(lv.pauseDialogue->activeSelf());
}

}  // namespace
}  // namespace gw::testing
