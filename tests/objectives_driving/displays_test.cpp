// The two progress displays and the objective markers.
#include "driving_fixture.h"
#include "objectives/ObjectiveProjectorScript.h"
#include "objectives/ProjectorScript.h"
#include "objectives/checkPercentage.h"
#include "objectives/distanceChecker.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace gw::driving_test {
namespace {

using Displays = DrivingTest;

// The counter shows what has been cleared, and rounding works in its favour. With one of eight
// gone, 7 / 8 x 100 is 87.5, cut to 87, so the display reads 13. With seven gone, 12.5 is cut to
// 12 and it reads 88.
TEST_F(Displays, TheClearedShareRisesAsChildrenGo) {
    GameObject* field = rt.createObject("Field");
    std::vector<GameObject*> clods;
    for (int i = 0; i < 8; ++i) clods.push_back(rt.createObject("clod", &field->transform()));
    auto* text = rt.createObject("Percent")->addComponent<UiText>();
    auto* p = rt.createObject("Counter")->addComponent<checkPercentage>();
    p->cultivationObject = &field->transform();
    p->percentageText = text;
    steps(1);
    EXPECT_EQ(p->totalChild, 8);
    EXPECT_EQ(p->percentage, 0);
    EXPECT_EQ(text->text(), "0%");
    const struct {
        int destroyed;  // in all
        int percent;
    } cases[] = {{1, 13}, {3, 38}, {7, 88}, {8, 100}};  // 100 - trunc(remaining / 8 x 100)
    // Carried over from case to case, so the table holds running totals: going from 1 to 3
    // destroys two more clods.
    int gone = 0;
    for (auto& c : cases) {
        while (gone < c.destroyed) destroy(clods[size_t(gone++)]);
        steps(2);
        EXPECT_EQ(p->percentage, c.percent) << c.destroyed;
        EXPECT_EQ(p->remainingChild, float(8 - c.destroyed));
        EXPECT_EQ(text->text(), std::to_string(c.percent) + "%");
    }
}

// No children at the start would mean dividing zero by zero, so this case needs its own answer,
// which is 100.
TEST_F(Displays, AFieldThatStartsEmptyShowsItDone) {
    auto* p = rt.createObject("Counter")->addComponent<checkPercentage>();
    p->cultivationObject = &rt.createObject("Field")->transform();
    steps(2);
    EXPECT_EQ(p->percentage, 100);
}

TEST_F(Displays, TheSafetyGaugeEmptiesWithDistanceFromASecondAfterTheStart) {
    GameObject* machine = rt.createObject("Crane");
    machine->setTag("Player");
    // The two points lie 3 and 4 apart on the axes, so the distance is 5 and the gauge shows 1 - 5
    // x 0.1 = 0.5. Moving the machine to a distance of 2 later gives 0.8.
    machine->transform().setPosition({0, 0, 3});
    GameObject* point = rt.createObject("Load");
    point->transform().setPosition({4, 0, 0});
    auto* gauge = rt.createObject("Gauge")->addComponent<UiImage>();
    auto* d = rt.createObject("Checker")->addComponent<distanceChecker>();
    d->distanceB = point;
    d->safe_L_empty = gauge;
    d->fill_value = 0.1f;
    steps(1);
    seconds(0.9f);
    // At 0.92 s the tagged machine has not been looked up yet, so the gauge is still full. At 1.12
    // s it has been found and measured.
    EXPECT_FALSE(d->player);
    EXPECT_EQ(gauge->fillAmount(), 1);
    seconds(0.2f);
    EXPECT_EQ(d->player.get(), machine);
    EXPECT_NEAR(d->distanceIs, 5, 1e-5f);
    EXPECT_NEAR(gauge->fillAmount(), 0.5f, 1e-5f);
    EXPECT_TRUE(Log::has("5"));
    machine->transform().setPosition({4, 0, 2});
    steps(1);
    EXPECT_NEAR(gauge->fillAmount(), 0.8f, 1e-5f);
}

TEST_F(Displays, TheObjectiveMarkerStandsOverItsObjectiveAtItsOwnHeight) {
    GameObject* objective = rt.createObject("Pile");
    objective->transform().setPosition({12, 3, -7});
    GameObject* marker = rt.createObject("Marker");
    marker->transform().setPosition({0, 40, 0});
    marker->addComponent<ObjectiveProjectorScript>()->objectiveTransform = &objective->transform();
    steps(1);
    // The marker takes x and z from the objective but keeps its own y of 40, not the objective's
    // 3.
    EXPECT_EQ(marker->transform().position(), (Vec3{12, 40, -7}));
}

TEST_F(Displays, TheProjectorFollowsItsTargetFiveTimesASecond) {
    GameObject* truck = rt.createObject("Truck");
    truck->transform().setPosition({5, 1, 5});
    truck->transform().setEulerAngles({0, 30, 0});
    GameObject* marker = rt.createObject("Projector");
    auto* p = marker->addComponent<ProjectorScript>();
    steps(1);
    p->followPlayer(truck);
    EXPECT_EQ(p->targetTransform.get(), &truck->transform());
    // Following takes effect at once, without waiting for the next update: the height is the
    // truck's 1 plus 350, and the yaw is the truck's 30 plus 90.
    EXPECT_EQ(marker->transform().position(), (Vec3{5, 351, 5}));
    EXPECT_NEAR(marker->transform().eulerAngles().y, 120, 1e-3f);

    truck->transform().setPosition({9, 2, -3});
    truck->transform().setEulerAngles({0, 60, 0});
    steps(5);  // 0.1 s: not yet
    EXPECT_EQ(marker->transform().position(), (Vec3{5, 351, 5}));
    // Eleven frames make 0.22 s, just past the 0.2 s interval. The height stays at 351 although
    // the truck rose to 2, so updates move only x and z and the height is fixed when following
    // starts.
    steps(6);
    EXPECT_EQ(marker->transform().position(), (Vec3{9, 351, -3}));
    EXPECT_NEAR(marker->transform().eulerAngles().y, 150, 1e-3f);
}

}  // namespace
}  // namespace gw::driving_test
