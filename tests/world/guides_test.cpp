// Guide arrows and the guide line: facing a target, easing towards it over the ground, the flat
// arrow that copies a heading, the hook's line, and the arrows a cutscene takes away.
#include <cmath>
#include <string>
#include <vector>

#include "objectives/checkPointsManager.h"
#include "platform/cutscene/cutscene_player.h"
#include "platform/render_data/line_renderer.h"
#include "world/LineRendererArrow.h"
#include "world/TakeRotationFrom.h"
#include "world/lookAtArrow.h"
#include "world/lookAtDest.h"
#include "world/remove_arrowpointers.h"
#include "world/world_fixture.h"

namespace gw::world_test {
namespace {

using Guides = WorldTest;

TEST_F(Guides, LookAtArrowFacesItsTargetEveryFrame) {
    GameObject* arrow = object("Arrow", {0, 3, 0});
    auto* look = arrow->addComponent<lookAtArrow>();
    GameObject* goal = object("Goal");
    look->target = &goal->transform();
    const Vec3 places[] = {{0, 3, 10}, {10, 3, 0}, {-5, 0, -5}, {3, 10, 4}, {0.01f, 3, -50}};
    for (Vec3 at : places) {
        SCOPED_TRACE(toString(at));
        goal->transform().setPosition(at);
        frames(1);
        // The arrow's own position (0, 3, 0) is taken off: for (-5, 0, -5) the way is (-5, -3,
        // -5), so it must pitch as well as turn. One frame has to be enough, as this arrow does
        // not ease.
        EXPECT_LT(angleBetween(arrow->transform().forward(), at - Vec3{0, 3, 0}), 0.05f);
    }
    // Unset, it stays as it is.
    Quat held = arrow->transform().rotation();
    look->target = nullptr;
    goal->transform().setPosition({100, 0, 0});
    frames(3);
    EXPECT_TRUE(same(arrow->transform().rotation(), held, 1e-4f));
    // A target that is destroyed reads as unset.
    look->target = &goal->transform();
    destroy(goal);
    frames(2);
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(Guides, TheCheckpointChainPointsTheArrowThroughItsTargetField) {
    GameObject* arrow = object("Arrow", {0, 3, 0});
    auto* look = arrow->addComponent<lookAtArrow>();
    GameObject* route = object("Route");
    std::vector<GameObject*> gates;
    for (int i = 0; i < 3; ++i) {
        GameObject* g = rt.createObject("cp" + std::to_string(i), &route->transform());
        g->transform().setPosition({float(i) * 20 - 20, 0, 30});
        g->setActive(i == 0);
        gates.push_back(g);
    }
    auto* chain = route->addComponent<checkPointsManager>();
    chain->checkPointsParent = &route->transform();
    // The arrow is not handed to the chain: on this first frame the chain finds it and sets its
    // target.
    frames(1);
    EXPECT_EQ(chain->arrow.get(), look) << "found by its type name";
    ASSERT_EQ(look->target.get(), &gates[0]->transform());
    // A second frame, because the target may have been set after the arrow's turn in the first.
    frames(1);
    EXPECT_LT(angleBetween(arrow->transform().forward(), gates[0]->transform().position() - Vec3{0, 3, 0}), 0.05f);
    // Takes effect at once, before a frame runs. The argument is a zero-based index, so 2 jumps
    // from the first gate to the third.
    chain->changeCheckPoint(2);
    EXPECT_EQ(look->target.get(), &gates[2]->transform());
    frames(1);
    EXPECT_LT(angleBetween(arrow->transform().forward(), gates[2]->transform().position() - Vec3{0, 3, 0}), 0.05f);
    EXPECT_EQ(Log::errorCount(), 0);
}

// The pointer stands at (0, 2, 0) and its target is set already, so a test only moves the goal.
// Goals at height 2 are level with the pointer.
class Dest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        pointer = object("Pointer", {0, 2, 0});
        dest = pointer->addComponent<lookAtDest>();
        goal = object("Goal");
        dest->Target = &goal->transform();
    }
    // Degrees between the pointer's heading over the ground and the way to the goal.
    float offHeading() const {
        Vec3 f = pointer->transform().forward();
        Vec3 to = goal->transform().position() - pointer->transform().position();
        f.y = 0;
        to.y = 0;
        return angleBetween(f, to);
    }
    GameObject *pointer = nullptr, *goal = nullptr;
    lookAtDest* dest = nullptr;
};

// The share of the remaining angle turned in a frame is damping times frame time, held at 1 at
// most. With 6 and 1/60 that is 0.1: 90 degrees becomes 81, then 72.9. With 20 and 0.1 the product
// is 2, cut to 1, so the goal is faced in one frame.
TEST_F(Dest, SmoothTurnsAShareOfFrameTimeTimesDampingOfTheWayEachFrame) {
    EXPECT_TRUE(dest->smooth);
    EXPECT_EQ(dest->damping, 6);
    const struct {
        float damping, dt, share;
    } cases[] = {
        {6, 1.0f / 60, 0.1f}, {3, 1.0f / 30, 0.1f}, {6, 0.1f, 0.6f},
        {1, 0.25f, 0.25f},    {20, 0.1f, 1},  // more than the whole way: it faces the goal
        {0, 0.1f, 0},                         // no damping: it never turns
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.damping) + " at " + std::to_string(c.dt));
        dest->damping = c.damping;
        // Starts each case facing forward again, so the full 90 degrees are left whatever the last
        // case did.
        pointer->transform().setRotation(Quat::identity());
        goal->transform().setPosition({10, 2, 0});  // 90 degrees to the right
        frames(1, c.dt);
        EXPECT_NEAR(offHeading(), 90 * (1 - c.share), 0.05f);
        float before = offHeading();
        frames(1, c.dt);
        EXPECT_NEAR(offHeading(), before * (1 - c.share), 0.05f) << "the same share of what is left";
    }
}

TEST_F(Dest, SmoothIgnoresTheHeightOfTheTarget) {
    // Only the first height needs a turn. The others begin with the pointer already on its
    // heading, and show that height alone does not move it.
    for (float height : {-30.0f, 0.0f, 2.0f, 40.0f}) {
        SCOPED_TRACE(height);
        goal->transform().setPosition({-8, height, 8});
        // Easing only closes in on the goal, so it gets many frames: at a tenth of the rest per
        // frame, 0.9 to the power 120 leaves about three millionths of the angle.
        frames(120);
        EXPECT_LT(offHeading(), 0.05f);
        EXPECT_NEAR(pointer->transform().forward().y, 0, 1e-4f) << "level, whatever the height";
    }
    // Straight above there is no heading: it keeps its own.
    Quat held = pointer->transform().rotation();
    // The pointer stands at (0, 2, 0), so the way over the ground has no length and gives no
    // direction to turn to.
    goal->transform().setPosition({0, 30, 0});
    frames(10);
    EXPECT_TRUE(same(pointer->transform().rotation(), held, 1e-3f));
}

// From (0, 2, 0) the way to the goal is (0, 10, 10), 45 degrees upward, and the pointer takes that
// pitch in a single frame.
TEST_F(Dest, WithoutSmoothingItFacesTheTargetAtOnceHeightAndAll) {
    dest->smooth = false;
    goal->transform().setPosition({0, 12, 10});
    frames(1);
    EXPECT_LT(angleBetween(pointer->transform().forward(), Vec3{0, 10, 10}), 0.05f);
}

TEST_F(Dest, TheFlatArrowCopiesTheHeadingAfterTheTurnAndNothingHappensWithoutATarget) {
    GameObject* flat = object("HudArrow");
    auto* copy = flat->addComponent<TakeRotationFrom>();
    copy->RotationSnatcher = &pointer->transform();
    dest->ArrowFrom = copy;
    dest->smooth = false;
    goal->transform().setPosition({10, 2, 0});
    frames(1);
    // The turn to the right gives a yaw of 90, and the copy is its negative. A copy made before
    // the turn would still read 0.
    EXPECT_NEAR(copy->_targetRotation.z, -90, 1e-2f) << "the heading of this frame's turn";
    EXPECT_TRUE(same(flat->transform().rotation(), Quat::euler(0, 0, -90)));

    dest->Target = nullptr;
    // Cleared so that a copy would show: the pointer still has a yaw of 90, and asking the arrow
    // would bring the -90 back.
    flat->transform().setRotation(Quat::identity());
    copy->_targetRotation = Vec3{};
    Quat held = pointer->transform().rotation();
    frames(5);
    EXPECT_TRUE(same(pointer->transform().rotation(), held, 1e-4f));
    EXPECT_TRUE(same(flat->transform().rotation(), Quat::identity(), 1e-4f)) << "the arrow is not asked either";
    EXPECT_EQ(copy->_targetRotation, Vec3{});
}

// The yaw is read within 0 to 360 before its sign is changed, so a pointer at -90 reads as 270 and
// gives -270, while 450 reads as 90 and gives -90.
TEST_F(Guides, TakeRotationFromTurnsByMinusThePointersLocalYaw) {
    const struct {
        Vec3 pointerEuler;
        float yaw;  // as read, 0..360
    } cases[] = {
        {{0, 0, 0}, 0},     {{0, 90, 0}, 90},         {{0, 270, 0}, 270}, {{0, -90, 0}, 270}, {{0, 450, 0}, 90},
        {{0, 180, 0}, 180}, {{0, 359.5f, 0}, 359.5f}, {{20, 45, 0}, 45},  // pitch and roll are not copied
    };
    GameObject* parent = object("Truck");
    parent->transform().setEulerAngles({0, 60, 0});  // the pointer's parent turns: its local yaw counts
    GameObject* pointer = rt.createObject("Pointer", &parent->transform());
    GameObject* hud = object("Hud");
    // The hud's roll of 15 would show as an offset if the copy set the arrow's local rotation
    // instead of its world rotation.
    hud->transform().setEulerAngles({0, 0, 15});
    GameObject* flat = rt.createObject("Arrow", &hud->transform());
    auto* copy = flat->addComponent<TakeRotationFrom>();
    copy->RotationSnatcher = &pointer->transform();
    for (auto& c : cases) {
        SCOPED_TRACE(toString(c.pointerEuler));
        pointer->transform().setLocalEulerAngles(c.pointerEuler);
        copy->UpdateRotation();
        EXPECT_NEAR(copy->_targetRotation.x, 0, 1e-6f);
        EXPECT_NEAR(copy->_targetRotation.y, 0, 1e-6f);
        EXPECT_NEAR(copy->_targetRotation.z, -c.yaw, 2e-3f);
        // Its world rotation, under a turned parent of its own.
        EXPECT_TRUE(same(flat->transform().rotation(), Quat::euler(0, 0, -c.yaw), 0.01f));
    }
}

TEST_F(Guides, TakeRotationFromWithoutAPointerSaysSoOnce) {
    auto* copy = object("Arrow")->addComponent<TakeRotationFrom>();
    copy->UpdateRotation();
    copy->UpdateRotation();
    EXPECT_TRUE(Log::has("TakeRotationFrom on \"Arrow\": RotationSnatcher is not set; the arrow keeps its rotation"));
    EXPECT_EQ(Log::errorCount(), 1);
}

// The hook hangs under the crane at (0, 8, 2), so moving the crane moves the line's start. The
// LineRenderer is on the same object as the arrow component, which finds it there itself.
class GuideLine : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        crane = object("Crane");
        hook = rt.createObject("Hook", &crane->transform());
        hook->transform().setLocalPosition({0, 8, 2});
        line = crane->addComponent<LineRenderer>();
        arrow = crane->addComponent<LineRendererArrow>();
        arrow->hook = &hook->transform();
        load = object("Load", {5, 0, 12});
    }
    GameObject *crane = nullptr, *hook = nullptr, *load = nullptr;
    LineRenderer* line = nullptr;
    LineRendererArrow* arrow = nullptr;
};

TEST_F(GuideLine, ItHidesASecondAfterTheStartUnlessDrawingHasBegun) {
    frames(1);
    EXPECT_EQ(arrow->cachedLineRenderer.get(), line);
    // Frame 56 is still within the first second; the five frames after it go past the end.
    frames(55);
    EXPECT_TRUE(line->enabled());
    frames(5);
    EXPECT_FALSE(line->enabled());

    // Drawing from before the second is up keeps the line.
    GameObject* other = object("Crane2");
    auto* line2 = other->addComponent<LineRenderer>();
    auto* arrow2 = other->addComponent<LineRendererArrow>();
    arrow2->hook = &other->transform();
    // The second crane's delay counts from its own start. Drawing begins 30 frames in, and 60 more
    // carry it past the moment when the line would have been hidden.
    frames(30);
    arrow2->startDrawing(&load->transform());
    frames(60);
    EXPECT_TRUE(line2->enabled());
}

TEST_F(GuideLine, WhileDrawingItRunsFromTheHookToThePointTakenFromTheTarget) {
    frames(70);
    ASSERT_FALSE(line->enabled());
    arrow->startDrawing(&load->transform());
    EXPECT_TRUE(line->enabled());
    EXPECT_TRUE(arrow->isToDraw);
    EXPECT_EQ(arrow->objectToPick.get(), &load->transform());
    frames(1);
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_TRUE(near(line->position(0), {0, 8, 2}));
    EXPECT_TRUE(near(line->position(1), {5, 0, 12}));
    // The hook moves: the line follows it. The load moves: the end stays where it was given.
    crane->transform().setPosition({-4, 0, 0});
    load->transform().setPosition({50, 0, 50});
    frames(1);
    EXPECT_TRUE(near(line->position(0), {-4, 8, 2}));
    EXPECT_TRUE(near(line->position(1), {5, 0, 12}));
    // Another target: the end goes there.
    GameObject* pallet = object("Pallet", {-10, 1, 3});
    arrow->ChangeTarget(&pallet->transform());
    frames(1);
    EXPECT_EQ(arrow->objectToPick.get(), &pallet->transform());
    EXPECT_TRUE(near(line->position(1), {-10, 1, 3}));
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(GuideLine, StoppingHidesItAFifthOfASecondLaterUnlessDrawingStartsAgain) {
    frames(1);
    arrow->startDrawing(&load->transform());
    // Runs past the first second, so the hiding after the start cannot be mistaken for the one
    // caused by stopDrawing.
    frames(70);
    ASSERT_TRUE(line->enabled());
    arrow->stopDrawing();
    EXPECT_FALSE(arrow->isToDraw);
    // A fifth of a second is 12 frames: after 10 the line still shows, after 13 it is gone.
    frames(10);
    EXPECT_TRUE(line->enabled());
    frames(3);
    EXPECT_FALSE(line->enabled());

    arrow->startDrawing(&load->transform());
    arrow->stopDrawing();
    frames(6);
    arrow->startDrawing(&load->transform());  // back before the fifth is up
    // Long enough for the hide left over from stopDrawing to come due, about 6 frames after the
    // restart. It must no longer count, or it would switch the line off in the middle of drawing.
    frames(30);
    EXPECT_TRUE(line->enabled());
    // Not drawing, the points are left alone.
    arrow->stopDrawing();
    // This is the hook's end of the line. If points were still written, it would move with the
    // crane to (30, 8, 2). Two frames stay within the fifth of a second, so the line has not been
    // hidden yet.
    Vec3 end = line->position(0);
    crane->transform().setPosition({30, 0, 0});
    frames(2);
    EXPECT_TRUE(near(line->position(0), end));
}

TEST_F(GuideLine, ScenesAndScenariosStartItWithAnObject) {
    frames(1);
    std::string error;
    // The method takes a transform, but the call by name hands over a game object, and that
    // object's transform is used.
    ASSERT_TRUE(TypeRegistry::call(*arrow, "startDrawing", Value(static_cast<Object*>(load)), error)) << error;
    EXPECT_EQ(arrow->objectToPick.get(), &load->transform());
    GameObject* pallet = object("Pallet", {1, 1, 1});
    ASSERT_TRUE(TypeRegistry::call(*arrow, "ChangeTarget", Value(static_cast<Object*>(pallet)), error)) << error;
    EXPECT_TRUE(near(arrow->toPoint, {1, 1, 1}));
    ASSERT_TRUE(TypeRegistry::call(*arrow, "stopDrawing", Value(), error)) << error;
    EXPECT_FALSE(arrow->isToDraw);
}

TEST_F(GuideLine, MissingPiecesAreSaidOnce) {
    arrow->hook = nullptr;
    frames(1);
    arrow->startDrawing(&load->transform());
    frames(5);
    EXPECT_TRUE(Log::has("LineRendererArrow on \"Crane\": hook is not set; the line is not drawn"));
    // A call without a target is reported and changes nothing: the load stays the object to pick.
    arrow->startDrawing(nullptr);
    EXPECT_TRUE(Log::has("LineRendererArrow on \"Crane\": startDrawing without a target; nothing is drawn"));
    EXPECT_EQ(arrow->objectToPick.get(), &load->transform());
    object("Bare")->addComponent<LineRendererArrow>();
    frames(1);
    EXPECT_TRUE(Log::has("LineRendererArrow on \"Bare\": the object has no LineRenderer; no guide line is drawn"));
    // One message for each missing piece, though the hook is missed over several frames. The bare
    // object has no hook either, but without a LineRenderer only that is reported.
    EXPECT_EQ(Log::errorCount(), 3);
}

// Control passes through three objects: the signal at 1 second calls RemovePointers on the
// objective by name, that sets removePointers, and the remover reads the flag and hides the
// arrows.
TEST_F(Guides, ACutsceneSignalTakesTheArrowsAway) {
    GameObject* arrows = object("Arrows");
    GameObject* objectiveObject = object("Objective");
    auto* objective = objectiveObject->addComponent<CutsceneObjective>();
    auto* remover = object("Remover")->addComponent<remove_arrowpointers>();
    remover->arrows = arrows;
    remover->aro = objective;

    GameObject* cutsceneObject = object("Cutscene");
    cutsceneObject->setActive(false);  // it would play as it is switched on
    auto* cutscene = cutsceneObject->addComponent<CutscenePlayer>();
    cutscene->playOnAwake = false;
    TimelineTrack cues;
    cues.name = "cues";
    cues.kind = TrackKind::Signal;
    SignalMarker marker;
    marker.time = 1;
    marker.event.addAction(SceneAction{objectiveObject, "CutsceneObjective", "RemovePointers", Value()});
    cues.markers = {marker};
    cutscene->timeline.tracks = {cues};
    cutscene->timeline.duration = 2;
    cutsceneObject->setActive(true);
    frames(30);
    EXPECT_TRUE(arrows->activeSelf());
    cutscene->play();
    // Fifty frames end before the signal at 1 second; the 12 after them go past it and leave the
    // remover time to act.
    frames(50);
    EXPECT_FALSE(objective->removePointers);
    EXPECT_TRUE(arrows->activeSelf());
    frames(12);
    EXPECT_TRUE(objective->removePointers);
    EXPECT_FALSE(arrows->activeSelf());
    // Shown again by something else, they go again the next frame.
    arrows->setActive(true);
    frames(1);
    EXPECT_FALSE(arrows->activeSelf());
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(Guides, RemoveArrowpointersWithoutItsReferencesSaysWhy) {
    object("Remover")->addComponent<remove_arrowpointers>();
    frames(3);
    EXPECT_TRUE(Log::has("remove_arrowpointers on \"Remover\": aro is not set; the arrows are never hidden"));
    EXPECT_TRUE(Log::has("remove_arrowpointers on \"Remover\": arrows is not set; there is nothing to hide"));
    EXPECT_EQ(Log::errorCount(), 2);
}

}  // namespace
}  // namespace gw::world_test
