// Spline paths and the movers that carry traffic cars and props along them.
#include <gtest/gtest.h>

#include "platform/describe.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene_loader.h"
#include "platform/splines/bezier.h"
#include "platform/splines/path_mover.h"
#include "platform/splines/spline_path.h"

namespace gw {
namespace {

// Runs spline paths and movers through a Runtime in fixed time steps and compares positions,
// headings and lengths with values worked out by hand. The fixture's helpers each create an object
// with one component and fill in its fields before a frame runs, so the mover finds its path and
// speed on its first update. Counter is registered and describes its method so that a mover's end
// action, which names component and method as text, can reach it and count arrivals.
class Counter : public Script {
public:
    int ends = 0;
    void endReached() { ++ends; }
    static void describe(Describe<Counter>& d) { d.method("endReached", &Counter::endReached); }
};
GW_REGISTER(Counter);

class SplineTest : public ::testing::Test {
protected:
    void SetUp() override { Log::clear(); }
    // The object's name matters: the message about left-over Bézier points quotes "Road".
    SplinePath* path(SplineKind kind, std::vector<Vec3> points, bool closed = false) {
        auto* p = rt.createObject("Road")->addComponent<SplinePath>();
        p->kind = kind;
        p->points = std::move(points);
        p->closed = closed;
        return p;
    }
    // A null path is allowed here; the last test uses that, and expects the name "TrafficCar" in
    // the message.
    PathMover* mover(SplinePath* p, float speed, PathEnd end = PathEnd::Loop) {
        auto* m = rt.createObject("TrafficCar")->addComponent<PathMover>();
        m->path = p;
        m->speed = speed;
        m->endBehaviour = end;
        return m;
    }
    Runtime rt;
};

TEST_F(SplineTest, MoverGoesAtItsSpeedFacingTheWayItGoes) {
    SplinePath* road = path(SplineKind::Linear, {{0, 0, 0}, {100, 0, 0}});
    PathMover* car = mover(road, 10);
    // Ten frames of 0.1 s at speed 10 make 10 units, a tenth of the 100-unit road, hence a
    // progress of 0.1.
    rt.runFrames(10, 0.1f);
    EXPECT_NEAR(car->transform().position().x, 10, 1e-3);
    EXPECT_NEAR(car->transform().forward().x, 1, 1e-5);
    EXPECT_NEAR(car->progress(), 0.1f, 1e-5);
}

TEST_F(SplineTest, CatmullRomPassesThroughItsPointsAndIsMeasuredByDistance) {
    SplinePath* road = path(SplineKind::CatmullRom, {{0, 0, 0}, {10, 0, 5}, {20, 0, 0}, {30, 0, 5}});
    // Four points make three segments, and segment s begins at point s. The end of the last
    // segment is checked separately, since no segment begins there.
    for (int s = 0; s < 3; ++s) EXPECT_LT(Vec3::distance(road->curvePoint(s, 0), road->worldPoints()[size_t(s)]), 1e-5);
    EXPECT_LT(Vec3::distance(road->curvePoint(2, 1), {30, 0, 5}), 1e-5);
    EXPECT_GT(road->length(), Vec3::distance({0, 0, 0}, {30, 0, 5}));

    // Equal times, equal lengths along the curve, wherever it bends.
    PathMover* car = mover(road, 6);
    // Read before the first frame, while the car is still at the origin. That is also the road's
    // first point, so the first step can be measured like the others.
    Vec3 last = car->transform().position();
    // Each frame covers 6 * 0.05 = 0.3 units. Forty frames make 12, well short of a road over 30
    // long, so the car never loops back to the start, which would show as one huge step.
    for (int i = 0; i < 40; ++i) {
        rt.frame(0.05f);
        Vec3 now = car->transform().position();
        EXPECT_NEAR(Vec3::distance(last, now), 0.3f, 0.01f) << "frame " << i;
        last = now;
    }
}

TEST_F(SplineTest, BezierSegmentsFollowTheirHandles) {
    Vec3 a{0, 0, 0}, b{0, 10, 0}, c{10, 10, 0}, d{10, 0, 0};
    SplinePath* arc = path(SplineKind::Bezier, {a, b, c, d});
    // De Casteljau at t = 0.5: the middle of the arch.
    EXPECT_LT(Vec3::distance(arc->curvePoint(0, 0.5f), {5, 7.5f, 0}), 1e-5);
    EXPECT_EQ(arc->segmentCount(), 1);
    // With all four points in one place the length is 0, and asking for distance 3 still has to
    // give that point.
    SplinePath* still = path(SplineKind::Bezier, {a, a, a, a});
    EXPECT_FLOAT_EQ(still->length(), 0);
    EXPECT_EQ(still->pointAtDistance(3), a);

    // One segment takes four points and each further one three more, so the fifth point here
    // completes nothing.
    SplinePath* odd = path(SplineKind::Bezier, {a, b, c, d, {20, 0, 0}});
    EXPECT_EQ(odd->segmentCount(), 1);
    // The result is dropped: the path only has to be measured before the log is read.
    odd->length();
    EXPECT_TRUE(
        Log::contains("SplinePath on \"Road\": an open Bézier path takes 3k + 1 points; the last 1 are left out"));
}

TEST_F(SplineTest, ABezierPathAndTheRopesDrawingPointsAreOneCurve) {
    Vec3 a{0, 0, 0}, b{0, 10, 0}, c{10, 10, 0}, d{10, 0, 0};
    SplinePath* arc = path(SplineKind::Bezier, {a, b, c, d});
    std::vector<Vec3> drawn;
    cubicBezier(a, b, c, d, drawn);
    ASSERT_EQ(drawn.size(), 11u);
    float t = 0;
    // The last point is left out of the loop because t, summed from steps of 0.1f, need not land
    // exactly on 1. It is compared with d itself afterwards.
    for (size_t i = 0; i + 1 < drawn.size(); ++i, t += 0.1f)
        EXPECT_LT(Vec3::distance(drawn[i], arc->curvePoint(0, t)), 1e-5) << "point " << i;
    EXPECT_EQ(drawn.back(), d);
}

TEST_F(SplineTest, AMoverOnADriverObjectMovesTheCarAndStopsWithTheDriver) {
    SplinePath* road = path(SplineKind::Linear, {{0, 0, 0}, {100, 0, 0}});
    GameObject* car = rt.createObject("Car");
    GameObject* driver = rt.createObject("Driver", &car->transform());
    auto* m = driver->addComponent<PathMover>();
    m->path = road;
    m->speed = 10;
    // The mover sits on the child but writes to the parent's transform, so the driver is carried
    // along with the car.
    m->body = &car->transform();
    rt.runFrames(10, 0.1f);
    EXPECT_NEAR(car->transform().position().x, 10, 1e-3);
    // An inactive object's mover gets no updates but keeps its distance. Had the idle second
    // counted, the car would be at 30 and not 20 at the end.
    driver->setActive(false);
    rt.runFrames(10, 0.1f);
    EXPECT_NEAR(car->transform().position().x, 10, 1e-3) << "halted where it stood";
    driver->setActive(true);
    rt.runFrames(10, 0.1f);
    EXPECT_NEAR(car->transform().position().x, 20, 0.2f) << "and on from there";
}

// Along a straight stretch the mover writes only the position; whatever turned the object, or
// what it hangs from, in between is put right on its next move, and a corner still turns it.
TEST_F(SplineTest, AMoverFacesTheWayItGoesWhateverTurnedItOrItsParentAndRoundACorner) {
    SplinePath* road = path(SplineKind::Linear, {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}});
    GameObject* cars = rt.createObject("Cars");
    PathMover* car = mover(road, 10);
    car->transform().setParent(&cars->transform(), true);
    rt.runFrames(3, 0.1f);
    car->transform().setRotation(Quat::euler(0, 40, 0));
    rt.runFrames(1, 0.1f);
    EXPECT_NEAR(car->transform().forward().x, 1, 1e-5) << "turned by a script";
    // This changes the car's world heading without touching its local rotation, so the mover
    // cannot rely on the rotation it wrote last.
    cars->transform().setRotation(Quat::euler(0, -30, 0));
    rt.runFrames(1, 0.1f);
    EXPECT_NEAR(car->transform().forward().x, 1, 1e-5) << "its parent turned";
    // Five frames have already made 5 units. With 100 more the car is at 105: 100 along x to the
    // corner, then 5 along z.
    rt.runFrames(100, 0.1f);  // round the corner, 100 units on
    EXPECT_NEAR(car->transform().forward().z, 1, 1e-5);
    EXPECT_NEAR(car->transform().position().z, 5, 1e-3);
}

TEST_F(SplineTest, PausedIndefinitelyUntilResumedOrForAWhile) {
    SplinePath* road = path(SplineKind::Linear, {{0, 0, 0}, {100, 0, 0}});
    PathMover* car = mover(road, 10);
    rt.runFrames(5, 0.1f);
    car->pause();
    rt.runFrames(100, 0.1f);
    EXPECT_NEAR(car->distance(), 5, 1e-3);
    EXPECT_TRUE(car->isPaused());
    car->resume();
    rt.runFrames(5, 0.1f);
    EXPECT_NEAR(car->distance(), 10, 1e-3);

    // Nineteen frames are 1.9 s, still inside the pause. The bounds after two more allow one to
    // two frames of movement, 1 to 2 units, since summed float steps may end the pause a frame
    // early.
    car->pauseFor(2);
    rt.runFrames(19, 0.1f);
    EXPECT_NEAR(car->distance(), 10, 1e-3);
    rt.runFrames(2, 0.1f);  // the pause ended at 2 s and the car went on within that frame
    EXPECT_FALSE(car->isPaused());
    EXPECT_GT(car->distance(), 10.5f);
    EXPECT_LE(car->distance(), 12.01f);
}

TEST_F(SplineTest, AtTheEndItStopsStartsOverOrTurnsBack) {
    struct Case {
        PathEnd end;
        bool closed;
        float distanceAfter;  // 2.5 s at 10 on a 20-long path
        bool moving;
        int ends;
    };
    // Each case travels 25 units and passes the end once. Loop goes on from the start, 25 - 20 =
    // 5; PingPong comes back, 20 - 5 = 15. Stop halts at 20 on an open path only: a closed one has
    // no end to halt at, so it carries on to 5 yet still reports the arrival.
    for (const Case& k : {Case{PathEnd::Stop, false, 20, false, 1}, Case{PathEnd::Loop, false, 5, true, 1},
                          Case{PathEnd::PingPong, false, 15, true, 1}, Case{PathEnd::Stop, true, 5, true, 1}}) {
        SCOPED_TRACE(std::string(enumName(k.end)) + (k.closed ? " closed" : ""));
        // The closed path has points 10 apart and is 10 out and 10 back, which gives both shapes
        // the same length of 20.
        SplinePath* road = k.closed ? path(SplineKind::Linear, {{0, 0, 0}, {10, 0, 0}}, true)
                                    : path(SplineKind::Linear, {{0, 0, 0}, {20, 0, 0}});
        ASSERT_FLOAT_EQ(road->length(), 20);
        PathMover* car = mover(road, 10, k.end);
        auto* counter = car->gameObject().addComponent<Counter>();
        car->reachedEnd.addAction({&car->gameObject(), "Counter", "endReached", {}});
        rt.runFrames(25, 0.1f);
        EXPECT_NEAR(car->distance(), k.distanceAfter, 1e-3);
        EXPECT_EQ(car->isMoving(), k.moving);
        EXPECT_EQ(counter->ends, k.ends);
        if (k.end == PathEnd::PingPong) {
            EXPECT_EQ(car->direction(), -1);
            // The mover turns round on the way back; it does not drive in reverse.
            EXPECT_NEAR(car->transform().forward().x, -1, 1e-5);
        }
    }
}

TEST_F(SplineTest, WaypointChildrenInASceneFileAndAMoverThatWaitsToBeSent) {
    // The mover refers to the route by its id, and the route takes its points from its child
    // objects, so it is 30 long. The starting distance of 10 puts the bus a third of the way
    // along.
    const char* scene = R"({"name": "Traffic", "objects": [
      {"name": "Route", "id": "route", "components": [{"type": "SplinePath", "fields": {"kind": "linear", "pointsFromChildren": true}}],
       "children": [{"name": "P0", "position": [0, 0, 0]}, {"name": "P1", "position": [0, 0, 30]}]},
      {"name": "Bus", "components": [{"type": "PathMover", "fields": {
        "path": {"ref": "route"}, "speed": 15, "endBehaviour": "stop", "moveOnStart": false, "distance": 10}}]}]})";
    SceneLoader loader(defaultContentRoot());
    std::vector<SceneProblem> problems;
    auto build = loader.readText(scene, "traffic.json", problems);
    // Has to be an ASSERT, as the next statement dereferences the result.
    ASSERT_TRUE(build) << (problems.empty() ? "" : problems.front().toString());
    (*build)(*rt.createScene("Traffic"));
    GameObject* bus = rt.find("Bus");
    auto* m = bus->getComponent<PathMover>();
    rt.runFrames(10, 0.1f);
    EXPECT_NEAR(bus->transform().position().z, 10, 1e-3);  // placed part way along, waiting
    EXPECT_FALSE(m->isMoving());
    m->startMoving();
    rt.runFrames(10, 0.1f);
    EXPECT_NEAR(bus->transform().position().z, 25, 1e-3);
    // Moving a waypoint reshapes the path.
    rt.find("Route/P1")->transform().setPosition({0, 0, 40});
    // From 25 another 15 units lead to 40, the new end. Had the path kept its old length, the bus
    // would have stopped at 30.
    rt.runFrames(10, 0.1f);
    EXPECT_NEAR(bus->transform().position().z, 40, 1e-3);
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(SplineTest, AMoverWithoutAPathSaysSoOnce) {
    mover(nullptr, 5);
    rt.runFrames(5, 0.1f);
    int lines = 0;
    // Each comparison adds 0 or 1, so this counts exact matches; five frames without a path may
    // leave one line, not five.
    for (auto& l : Log::lines()) lines += l.text == "PathMover on \"TrafficCar\" has no path to follow";
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace gw
