// The wrecking ball on its real prefab against the old station: the crane put in place, the smash
// button pressed through the UI's hit test, four hits, each bringing the next stage of damage and a
// heap of debris four seconds in, the button back after seven and a half, and after the fourth the
// station in pieces and the level cleared three and a half seconds on.
#include "kinematic_cranes_fixture.h"
#include "levelcontrol/GameControllerScript.h"
#include "operations/craneDemolishing.h"
#include "platform/cutscene/cutscene_player.h"
#include "platform/physics/rigid_body.h"
#include "platform/render_data/material_library.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace gw::machines_test {
namespace {

// Takes craneDemolishing through a whole demolition in a scene built from JSON and checks what the
// player would see. SetUp joins the crane prefab, the station and the script by their ids, then
// finds the parts by path. A test calls setCraneForDemolishing, waits, and taps the button, whose
// onClick starts the hit. Time is stepped to just before and just after the main changes, so a
// wrong delay fails on one side or the other. Stage and debris indices follow the hits remaining,
// from 4 for the whole building down to 0. The last test drops the fixture and runs the script
// with almost nothing set.
class Demolition : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        MaterialLibrary::reset();
        // The crane starts at x 3, z -16, turned by 20 degrees, while CraneSpot is at x 0, z -10,
        // so a crane that never moved fails the placement test. The Setting and Final cutscenes
        // have a duration but no tracks, and do not play on awake: finding one playing means that
        // the script started it. Ready starts inactive for the same reason. The refs go by id, so
        // an id renamed here must be renamed in them too.
        build(R"({"name": "site", "objects": [
          {"name": "Ground", "position": [0, -0.5, 0],
           "components": [{"type": "BoxCollider", "fields": {"size": [300, 1, 300]}}]},
          {"name": "GameController", "components": [{"type": "GameControllerScript"}]},
          {"prefab": "prefabs/wrecking_crane.json", "id": "wrecker", "position": [3, 1.45, -16], "rotation": [0, 20, 0],
           "overrides": [{"object": "#controls", "active": true}, {"object": "#wrecking", "active": true},
                         {"object": "#smashButton", "component": "UiButton", "fields": {"onClick": [
                           {"target": {"ref": "demolition"}, "component": "craneDemolishing", "method": "startDemolishing"},
                           {"target": {"ref": "wrecker/blinkingImage"}, "component": "GameObject", "method": "SetActive", "argument": false}]}}]},
          {"name": "CraneSpot", "id": "spot", "position": [0, 1.2, -10]},
          {"prefab": "prefabs/old_station.json", "id": "station"},
          {"name": "Setting", "id": "setting", "components": [{"type": "CutscenePlayer", "fields": {"playOnAwake": false,
             "timeline": {"name": "setting", "duration": 1, "tracks": []}}}]},
          {"name": "Final", "id": "final", "components": [{"type": "CutscenePlayer", "fields": {"playOnAwake": false,
             "timeline": {"name": "final", "duration": 3, "tracks": []}}}]},
          {"name": "Ready", "id": "ready", "active": false},
          {"name": "Demolition", "id": "demolition", "components": [{"type": "craneDemolishing", "fields": {
             "demolishingBall": {"ref": "wrecker/ball"}, "isBallKinematicToReset": true,
             "demolishingCrane": {"ref": "wrecker"}, "craneFinalLocationTransform": {"ref": "spot"},
             "initialCraneSettingCutscene": {"ref": "setting", "component": "CutscenePlayer"},
             "wallHitCutscene": {"ref": "wrecker/wallHit", "component": "CutscenePlayer"},
             "finalCutscene": {"ref": "final", "component": "CutscenePlayer"},
             "eventToCall": [{"target": {"ref": "ready"}, "component": "GameObject", "method": "SetActive", "argument": true}],
             "smashButton": {"ref": "wrecker/smashButton", "component": "UiButton"},
             "hitRemainingText": {"ref": "wrecker/damageText", "component": "UiText"},
             "blinkingImage": {"ref": "wrecker/blinkingImage"},
             "fillImage": {"ref": "wrecker/damageFill", "component": "UiImage"},
             "HouseAnim": {"ref": "station", "component": "TweenAnimation"},
             "DestructMeshes": [{"ref": "station/stage0"}, {"ref": "station/stage1"}, {"ref": "station/stage2"},
                                {"ref": "station/stage3"}, {"ref": "station/stage4"}],
             "debris": [{"ref": "station/debris0"}, {"ref": "station/debris1"}, {"ref": "station/debris2"},
                        {"ref": "station/debris3"}]}}]}]})");
        demolition = anyAt(rt, "Demolition")->getComponent<craneDemolishing>();
        ball = anyAt(rt, "WreckingCrane/Ball")->getComponent<RigidBody>();
        smash = anyAt(rt, "WreckingCrane/Controls/Wrecking/Smash")->getComponent<UiButton>();
        game = anyAt(rt, "GameController")->getComponent<GameControllerScript>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // null pointer.
        ASSERT_TRUE(demolition && ball && smash && game);
        seconds(1);
        game->currentState = GameState::isGamePlay;  // the level is being played
    }

    GameObject* button(const std::string& name) const override {
        return name == "Smash" ? anyAt(rt, "WreckingCrane/Controls/Wrecking/Smash") : nullptr;
    }
    // Sends a full click whether or not the button is interactable, which lets the tests show that
    // a tap during a hit, or after the last one, changes nothing.
    void tap() {
        press("Smash");
        release();
    }
    // Gives the index of the active stage, or -1 if none is. The loop runs through all five
    // instead of stopping at the first: with stages 3 and 4 both active, shown is already 3 when i
    // reaches 4, and the check inside fails.
    int stageShown() const {
        int shown = -1;
        for (int i = 0; i <= 4; ++i)
            if (anyAt(rt, "OldStation/Stage" + std::to_string(i))->activeSelf()) {
                EXPECT_EQ(shown, -1) << "two stages at once";
                shown = i;
            }
        return shown;
    }
    std::string damageText() const {
        return anyAt(rt, "WreckingCrane/Controls/Wrecking/Damage/Text")->getComponent<UiText>()->text();
    }
    UiImage* fill() const { return anyAt(rt, "WreckingCrane/Controls/Wrecking/Damage/Fill")->getComponent<UiImage>(); }

    craneDemolishing* demolition = nullptr;
    RigidBody* ball = nullptr;
    UiButton* smash = nullptr;
    GameControllerScript* game = nullptr;
};

TEST_F(Demolition, SettingTheCranePutsItInPlaceFreesTheBallAndRaisesTheEvent) {
    ASSERT_TRUE(ball->isKinematic());
    demolition->setCraneForDemolishing();
    steps(1);
    Vec3 at = anyAt(rt, "WreckingCrane")->transform().position();
    EXPECT_NEAR(at.x, 0, 0.05f);
    EXPECT_NEAR(at.z, -10, 0.05f);
    // deltaAngle takes the short way round, so a heading of 359.9 counts as 0.1 off and not as
    // 359.9.
    EXPECT_NEAR(math::deltaAngle(0, anyAt(rt, "WreckingCrane")->transform().eulerAngles().y), 0, 0.5f);
    EXPECT_FALSE(ball->isKinematic());
    EXPECT_TRUE(anyAt(rt, "Setting")->getComponent<CutscenePlayer>()->isPlaying());
    EXPECT_TRUE(anyAt(rt, "Ready")->activeSelf());
    // Time for the freed ball to stop swinging after the crane has jumped to its new place.
    seconds(3);
    EXPECT_LT(ball->velocity().length(), 0.5f) << "the ball hangs still on its cable";
    // The distance to the boom tip shows that the cable still holds the ball; a ball that had come
    // loose could lie just as still on the ground.
    EXPECT_LT(
        (ball->transform().position() - anyAt(rt, "WreckingCrane/Upper/Boom/Tip")->transform().position()).length(),
        9.1f);
}

// One row of the hit table. number counts from 1 and remaining is 4 - number; the rest is what the
// damage display must show once that hit has landed.
struct Hit {
    int number;
    int remaining;
    const char* text;
    Color colour;
    float fill;
};
// GoogleTest finds this by argument-dependent lookup and prints "hit 2" for a failing case instead
// of the bytes of the struct.
void PrintTo(const Hit& h, std::ostream* os) { *os << "hit " << h.number; }

// WithParamInterface is mixed in because Demolition is already a test fixture; TestWithParam would
// bring in a second testing::Test base.
class DemolitionHits : public Demolition, public ::testing::WithParamInterface<Hit> {};

TEST_P(DemolitionHits, EachHitShowsTheNextStageAndADebrisHeapFourSecondsIn) {
    demolition->setCraneForDemolishing();
    seconds(2);
    // Plays the earlier hits to their end, 7.6 s each, so that the button is back before the next
    // tap. For hit 3 that is two rounds, 15.2 s, leaving two hits to go.
    for (int n = 1; n < GetParam().number; ++n) {
        tap();
        seconds(7.6f);
    }
    const int r = GetParam().remaining;
    tap();
    EXPECT_FALSE(smash->interactable());
    EXPECT_FALSE(ball->isKinematic());
    EXPECT_TRUE(anyAt(rt, "WreckingCrane/WallHit")->getComponent<CutscenePlayer>()->isPlaying());
    seconds(3.9f);
    // The old stage is still up at 3.9 s: for hit 1, r is 3 and stage 4 is the one showing.
    EXPECT_EQ(stageShown(), r + 1) << "not yet";
    EXPECT_FALSE(anyAt(rt, "OldStation/Debris" + std::to_string(r))->activeSelf());
    tap();  // pressed again during the hit: nothing
    seconds(0.2f);
    EXPECT_EQ(stageShown(), r);
    EXPECT_EQ(demolition->hitRemaining, r);
    EXPECT_TRUE(anyAt(rt, "OldStation/Debris" + std::to_string(r))->activeSelf());
    EXPECT_EQ(damageText(), GetParam().text);
    EXPECT_EQ(fill()->color, GetParam().colour);
    EXPECT_FLOAT_EQ(fill()->fillAmount(), GetParam().fill);
    EXPECT_TRUE(anyAt(rt, "OldStation")->getComponent<TweenAnimation>()->isPlaying()) << "the station shakes";
    seconds(3.4f);
    // 3.9 + 0.2 + 3.4 makes 7.5 s since the first tap. Had the tap at 3.9 s begun a hit of its
    // own, it would still be running now.
    EXPECT_TRUE(ball->isKinematic()) << "the hit is over";
    // After the fourth hit the button and the blinking image stay off although canHit is true
    // again, so canHit alone does not tell whether anything is left to hit.
    EXPECT_EQ(smash->interactable(), r != 0);
    EXPECT_EQ(anyAt(rt, "WreckingCrane/Controls/Wrecking/Blink")->activeSelf(), r != 0);
    EXPECT_TRUE(demolition->canHit);
}

// The last row ends on 5% and a fill of 0.05, not on zero, so the display cannot be worked out as
// remaining / 4 for that hit.
INSTANTIATE_TEST_SUITE_P(FourHits, DemolitionHits,
                         ::testing::Values(Hit{1, 3, "75%", {0, 1, 0, 1}, 0.75f},
                                           Hit{2, 2, "50%", {1, 0.92156863f, 0.015686275f, 1}, 0.5f},
                                           Hit{3, 1, "25%", {1, 0, 0, 1}, 0.25f}, Hit{4, 0, "5%", {0, 0, 0, 1}, 0.05f}),
                         [](const auto& info) { return "Hit" + std::to_string(info.param.number); });

TEST_F(Demolition, AfterTheFourthHitTheStationLiesInPiecesAndTheLevelIsCleared) {
    demolition->setCraneForDemolishing();
    seconds(2);
    std::vector<GameObject*> pieces;
    // The pieces and their built positions are taken while Stage0 is still hidden, before anything
    // can move them.
    for (Transform* t : anyAt(rt, "OldStation/Stage0")->transform().children()) pieces.push_back(&t->gameObject());
    ASSERT_GE(pieces.size(), 10u);
    std::vector<Vec3> built;
    for (GameObject* p : pieces) built.push_back(p->transform().position());
    for (int n = 0; n < 3; ++n) {
        tap();
        seconds(7.6f);
    }
    tap();
    seconds(4.1f);
    EXPECT_EQ(stageShown(), 0);
    EXPECT_TRUE(anyAt(rt, "Final")->getComponent<CutscenePlayer>()->isPlaying());
    EXPECT_NE(game->currentState, GameState::isLevelClear);
    // 4.1 + 3.0 is 7.1 s after the fourth tap, 3.1 s after its debris; the next 0.6 s carries the
    // clock past the 7.5 s at which the level clears.
    seconds(3.0f);
    EXPECT_NE(game->currentState, GameState::isLevelClear) << "3.5 s after the last debris, not before";
    seconds(0.6f);
    EXPECT_EQ(game->currentState, GameState::isLevelClear);
    int moved = 0;
    float top = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        Vec3 now = pieces[i]->transform().position();
        if ((now - built[i]).length() > 0.3f) ++moved;
        top = std::max(top, now.y);
        // The top of the Ground box is at y 0 (centre -0.5, height 1), so this allows a piece's
        // origin to dip by a tenth.
        EXPECT_GT(now.y, -0.1f) << pieces[i]->name() << " sank into the ground";
    }
    EXPECT_GE(moved, int(pieces.size()) / 3) << "the pieces fall apart";
    EXPECT_LT(top, 2.5f) << "nothing of it stands up";
    seconds(3);
    EXPECT_FALSE(smash->interactable()) << "nothing left to hit";
    EXPECT_FALSE(anyAt(rt, "WreckingCrane/Controls/Wrecking/Blink")->activeSelf());
    tap();
    // Five seconds would be enough for a hit to land and take the count to -1.
    seconds(5);
    EXPECT_EQ(demolition->hitRemaining, 0);
}

// A demolition the scene left short: more hits than the display counts, no heaps, no stages.
TEST(DemolitionData, MissingHeapsAndStagesAreReportedAndTheHitsGoOn) {
    // Without a fixture, the log and the static events are cleared by hand, so that messages and
    // listeners from earlier tests do not count here.
    Log::clear();
    ClassEventBase::resetAll();
    Runtime rt;
    rt.setActiveScene(rt.createScene("short.json"));
    auto* text = rt.createObject("Text")->addComponent<UiText>();
    text->setText("100%");
    auto* demolition = rt.createObject("Demolition")->addComponent<craneDemolishing>();
    demolition->hitRemaining = 6;
    demolition->hitRemainingText = text;
    demolition->startDemolishing();
    // Whole frames of one fixed step each, about eight seconds in all, which outlasts the 7.5 s of
    // a hit.
    rt.runFrames(int(8 / Time::fixedDeltaTime), Time::fixedDeltaTime);
    EXPECT_EQ(demolition->hitRemaining, 5);
    EXPECT_TRUE(demolition->canHit);
    EXPECT_EQ(text->text(), "100%") << "no text for hits beyond the display's four";
    // The lookups use the count after the hit has been taken off: 6 became 5, so heap 5 and stage
    // 5 are reported.
    EXPECT_TRUE(Log::contains("craneDemolishing on \"Demolition\": no debris for 5 hits remaining (0 heaps)"));
    EXPECT_TRUE(Log::contains("craneDemolishing on \"Demolition\": no building stage 5 (0 stages)"));
    EXPECT_TRUE(Log::contains("craneDemolishing on \"Demolition\": demolishingBall (with a RigidBody) is not set"));

    demolition->hitRemaining = 0;  // knocked down: a call from anywhere starts no hit
    demolition->startDemolishing();
    EXPECT_TRUE(demolition->canHit);
    rt.runFrames(int(8 / Time::fixedDeltaTime), Time::fixedDeltaTime);
    EXPECT_EQ(demolition->hitRemaining, 0);
}

}  // namespace
}  // namespace gw::machines_test
