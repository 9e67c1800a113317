// The kinematic excavator's pick and drop zones on its real prefab: the bucket is brought into a
// zone with the buttons, and the zone curls or tips it for three seconds, moves the load in or
// out half-way and counts what it should.
#include <gtest/gtest.h>

#include <string>

#include "operations/excavatorDrop.h"
#include "operations/excavatorDropV2.h"
#include "operations/excavatorPickUp.h"
#include "operations/excavatorPickUpV2.h"
#include "operations/excavatorPileDrop.h"
#include "operations/excavatorPilePick.h"
#include "operations/kinematic_excavator_prefab.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/render_data/line_renderer.h"
#include "platform/ui/ui_image.h"
#include "world/LineRendererArrow.h"

namespace gw::machines_test {
namespace {

// Brings the real bucket into a zone with the buttons, then steps time to just before and just
// after the moments the zone acts, about 1.5 s and 3 s from contact. Zone and controller meet in
// the controller's flags: cupIsFull says whether a pick or a drop may start, startCupRotationUp
// and startCupRotationDown that a zone is turning the bucket, playerNeedsRotation that a button's
// command is running. A drop needs a full cup first, so those tests run a pick before it or set
// the flag by hand. Waits end on a flag, not on a fixed time, so the timings that follow count
// from the contact.
class KinematicExcavatorZones : public KinematicExcavatorTest {
protected:
    void SetUp() override {
        KinematicExcavatorTest::SetUp();
        load = ofBucket("BucketLoad");
        heap = ofBucket("BucketHeap");
    }
    // A pick zone under the bucket, met by holding Boom down; the boom then goes back up clear.
    excavatorPickUp* loaded() {
        // The place is taken from where the bucket is now, so the boom must still be raised when
        // this is called.
        auto* pick = zone<excavatorPickUp>("Pick", belowBucket());
        pick->_controller = ctl;
        pick->excavatorCupObject = load;
        // An EXPECT, because gtest's fatal assertions cannot be used in a function that returns a
        // value; if the bucket misses, the rest still runs.
        EXPECT_TRUE(holdUntil(
            "BoomDown", [&] { return ctl->cupIsFull; }, 3));
        // Outlasts the three-second curl, during which a press of BoomUp would be ignored.
        seconds(3.1f);
        hold("BoomUp", 2);
        return pick;
    }
    // The pick-up and drop zones show and hide load, the pile zones heap; each test gives its zone
    // the one it needs.
    GameObject *load = nullptr, *heap = nullptr;
};

// Counted from the contact, the checks fall at 1.4 s (nothing shown yet), 1.6 s (load shown, zone
// hidden) and 3.1 s (curl over).
TEST_F(KinematicExcavatorZones, APickZoneCurlsTheBucketForThreeSecondsAndShowsTheLoadHalfWay) {
    auto* pick = zone<excavatorPickUp>("Pick", belowBucket());
    pick->_controller = ctl;
    pick->excavatorCupObject = load;
    int picked = 0;
    pick->onPickup.addListener([&] { ++picked; });
    press("BoomDown");
    // One step at a time, so the loop ends on the very step of the contact; the cap of 150 keeps a
    // miss from looping for ever.
    for (int i = 0; i < 150 && !ctl->cupIsFull; ++i) steps(1);
    ASSERT_TRUE(ctl->cupIsFull) << "the bucket never met the zone";
    EXPECT_TRUE(ctl->startCupRotationUp);
    float bucketWas = angleAbout(bucket, 0);
    Quat boomWas = boom->transform().localRotation();
    seconds(1.4f);
    EXPECT_FALSE(load->activeSelf());
    EXPECT_NE(boom->transform().localRotation(), boomWas) << "the held boom button still runs until the pick";
    // 1.4 + 0.2 = 1.6 s, just past the half-way mark.
    seconds(0.2f);
    EXPECT_TRUE(load->activeSelf());
    EXPECT_FALSE(pick->gameObject().activeSelf()) << "the zone goes with its load";
    EXPECT_EQ(picked, 1);
    EXPECT_FALSE(ctl->playerNeedsRotation);
    seconds(1.5f);
    EXPECT_FALSE(ctl->startCupRotationUp) << "the three-second call comes though the zone is hidden";
    // BucketDig turns at -20 degrees a second, so three seconds give -60; the tolerance allows for
    // a few steps more or less.
    EXPECT_NEAR(angleAbout(bucket, 0) - bucketWas, -60.0f, 1.5f) << "curled at the bucket's speed";
    Quat boom0 = boom->transform().localRotation();
    // The pick cleared playerNeedsRotation, and only a new press sets the boom going again, so the
    // boom must rest here although the button was never let go.
    seconds(0.5f);
    EXPECT_EQ(boom->transform().localRotation(), boom0) << "the finger still down does nothing";
    release();
    hold("BoomUp", 0.5f);  // pressed again, it works
    EXPECT_NE(boom->transform().localRotation(), boom0);
}

// The press moves the outline but not the command: canvasButtonValue stays at 4, BoomDown, while
// the list of outlined parts goes to 8, StickIn.
TEST_F(KinematicExcavatorZones, PressesWhileAZoneDrivesTheBucketAreIgnoredButTheHighlightMoves) {
    auto* pick = zone<excavatorPickUp>("Pick", belowBucket());
    pick->_controller = ctl;
    pick->excavatorCupObject = load;
    ASSERT_TRUE(holdUntil(
        "BoomDown", [&] { return ctl->cupIsFull; }, 3));
    Quat stickWas = stick->transform().localRotation();
    press("StickIn");
    EXPECT_EQ(ctl->canvasButtonValue, 4) << "the press did not take";
    EXPECT_EQ(ctl->materialsChangedList, std::vector<int>{8});
    // One second lies well inside the three-second curl, so the stick is watched while the zone
    // still has the bucket.
    seconds(1);
    release();
    EXPECT_EQ(stick->transform().localRotation(), stickWas);
}

// Both halves rest on cupIsFull: it is false when the bucket meets the drop zone and true when it
// meets the second pick zone.
TEST_F(KinematicExcavatorZones, ALoadedBucketIgnoresPickZonesAndAnEmptyOneDropZones) {
    auto* drop = zone<excavatorDrop>("Drop", belowBucket());
    drop->_controller = ctl;
    drop->totalStones = 3;
    hold("BoomDown", 1.5f);
    seconds(0.5f);
    EXPECT_EQ(drop->count, 0) << "an empty bucket delivers nothing";
    EXPECT_FALSE(ctl->startCupRotationDown);
    hold("BoomUp", 2);
    // Removed at once, because loaded() lowers the bucket through the same place and a drop zone
    // left there could take the load again.
    rt.destroyImmediate(&drop->gameObject());
    loaded();
    auto* second = zone<excavatorPickUp>("SecondPick", belowBucket(2.5f));
    second->_controller = ctl;
    second->excavatorCupObject = load;
    hold("BoomDown", 2);
    // A pick that took would raise startCupRotationUp at the contact and hide its zone half-way;
    // neither may be seen.
    EXPECT_TRUE(second->gameObject().activeSelf()) << "a full bucket takes nothing more";
    EXPECT_FALSE(ctl->startCupRotationUp);
}

// The load glides from 1.5 s to 3 s after the contact, at 10 m/s, so it covers 15 m at most. A
// slot 5 m away is reached after half a second, one 20 m away is missed by 5 m.
struct GlideCase {
    const char* name;
    float slotAway;      // metres from the spawn point
    float expectedAt3s;  // metres it has covered when the bucket stops tipping
};
// gtest finds this by argument-dependent lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const GlideCase& c, std::ostream* os) { *os << c.name; }

// Takes the zone fixture for loaded() and the parameter interface for TEST_P.
class KinematicExcavatorDrop : public KinematicExcavatorZones, public ::testing::WithParamInterface<GlideCase> {};

// The load appears at the spawn point 1.5 s after contact and glides at 10 m/s while the bucket
// still tips: a near slot is reached, a far one is not.
TEST_P(KinematicExcavatorDrop, TheLoadGlidesToItsSlotOnlyWhileTheBucketTips) {
    const GlideCase& c = GetParam();
    // Fills the cup first; with an empty one the drop zone would ignore the bucket.
    loaded();
    Vec3 at = belowBucket();
    auto* drop = zone<excavatorDrop>("Drop", at);
    GameObject* spawn = rt.createObject("Spawn");
    spawn->transform().setPosition(at + Vec3{0, 2, 0});
    GameObject* slot = rt.createObject("Slot", &drop->transform());
    // Level with the spawn point and slotAway metres to its side, so the length of the glide is
    // exactly the case's number.
    slot->transform().setPosition(at + Vec3{0, 2, 0} + Vec3{c.slotAway, 0, 0});
    GameObject* stone = rt.createObject("Stone");
    stone->setActive(false);
    drop->_controller = ctl;
    drop->excavatorCupObject = load;
    drop->stoneToInstantiate = stone;
    drop->pointToInstantiateObject = &spawn->transform();
    drop->totalStones = 2;
    int dropped = 0;
    drop->onDrop.addListener([&] { ++dropped; });
    // The delivery is counted at the contact, well before the load leaves the bucket.
    ASSERT_TRUE(holdUntil(
        "BoomDown", [&] { return drop->count == 1; }, 3));
    EXPECT_FALSE(ctl->cupIsFull);
    EXPECT_TRUE(ctl->startCupRotationDown);
    EXPECT_FALSE(ctl->playerNeedsRotation) << "the held command stops at the contact";
    // 1.45 s and then 1.55 s after the contact: the load must go between the two.
    seconds(1.45f);
    EXPECT_TRUE(load->activeSelf());
    seconds(0.1f);
    EXPECT_FALSE(load->activeSelf());
    EXPECT_EQ(dropped, 1);
    // The slot is child 0, so the copy comes after it as child 1.
    ASSERT_EQ(drop->transform().childCount(), 2u) << "the copy is a child of the zone";
    Transform* copy = drop->transform().child(1);
    copy->gameObject().setActive(true);  // a hidden template makes a hidden copy; show it to follow it
    // Brings the time to 3.15 s after the contact, when the tipping and with it the glide are
    // over.
    seconds(1.6f);
    EXPECT_FALSE(ctl->startCupRotationDown);
    float covered = (copy->position() - spawn->transform().position()).length();
    EXPECT_NEAR(covered, c.expectedAt3s, 0.3f);
    seconds(1);
    EXPECT_NEAR((copy->position() - spawn->transform().position()).length(), c.expectedAt3s, 0.3f)
        << "it stays where it ended";
    EXPECT_TRUE(Log::contains("gameManager is not set")) << "no level here to show it on";
}

// Each case is named after its slot, so a failure reads Near or Far instead of an index.
INSTANTIATE_TEST_SUITE_P(Slots, KinematicExcavatorDrop,
                         ::testing::Values(GlideCase{"Near", 5, 5}, GlideCase{"Far", 20, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stands in for the crane positioning guide a chained zone may start and stop by message.
class CraneGuideStandIn : public Script {
public:
    int started = 0, stopped = 0;
    void StartOperation() { ++started; }
    void StopOperation() { ++stopped; }
    // A message finds its method by name, so both are listed here under the names the zones send.
    static void describe(Describe<CraneGuideStandIn>& d) {
        d.method("StartOperation", &CraneGuideStandIn::StartOperation);
        d.method("StopOperation", &CraneGuideStandIn::StopOperation);
    }
};
GW_REGISTER(CraneGuideStandIn);

// The chain goes from first, opened by hand, through one delivery to next, opened by the drop
// zone. An open zone has its collider enabled, and each opening sends the crane one
// StartOperation.
TEST_F(KinematicExcavatorZones, AChainedDropOpensTheNextPickZoneAfterEachDelivery) {
    auto* first = zone<excavatorPickUpV2>("First", belowBucket());
    // 30 m to the side, out of the bucket's way, so only the drop zone's call can change it.
    auto* next = zone<excavatorPickUpV2>("Next", belowBucket() + Vec3{30, 0, 0});
    GameObject* marker = rt.createObject("NextMarker");
    GameObject* guide = rt.createObject("Guide");
    guide->addComponent<LineRenderer>();
    auto* arrow = guide->addComponent<LineRendererArrow>();
    arrow->hook = &bucket->transform();
    auto* crane = rt.createObject("Crane")->addComponent<CraneGuideStandIn>();
    // Both zones report to the same crane, so started counts the openings of the two together: 1
    // after the first, 2 after the next.
    for (auto* p : {first, next}) {
        p->_controller = ctl;
        p->excavatorCupObject = load;
        p->mobileCranePositioning = &crane->gameObject();
    }
    // Only first is told not to draw; next keeps its default, which the arrow check at the end
    // relies on.
    first->pickUpDraw = false;
    // The marker is created active, so finding it hidden after two steps shows that the waiting
    // zone switched it off.
    next->ActivationObjects = {marker};
    // Called before any frame has run, so the zone is opened ahead of its own start, which must
    // not close it again.
    first->CurrentObjective();  // the scene opens the first on its first frame
    steps(2);
    EXPECT_TRUE(first->getComponent<Collider>()->enabled()) << "opened before it started, it stays open";
    EXPECT_EQ(crane->started, 1);
    EXPECT_FALSE(arrow->isToDraw) << "the first zone draws no guide line";
    EXPECT_FALSE(next->getComponent<Collider>()->enabled());
    EXPECT_FALSE(marker->activeSelf());
    ASSERT_TRUE(holdUntil(
        "BoomDown", [&] { return ctl->cupIsFull; }, 3));
    seconds(3.1f);
    hold("BoomUp", 2);
    auto* drop = zone<excavatorDropV2>("Drop", belowBucket());
    rt.createObject("Slot0", &drop->transform());
    rt.createObject("Slot1", &drop->transform());
    GameObject* stone = rt.createObject("Stone");
    GameObject* spawn = rt.createObject("Spawn");
    drop->_controller = ctl;
    drop->excavatorCupObject = load;
    drop->stoneToInstantiate = stone;
    drop->pointToInstantiateObject = &spawn->transform();
    drop->totalStones = 2;
    // In order of use: first is already spent, so the delivery that brings count to 1 opens the
    // entry after it.
    drop->toPickUp = {first, next};
    ASSERT_TRUE(holdUntil(
        "BoomDown", [&] { return drop->count == 1; }, 3));
    // 2.9 s and then 3.1 s after the contact, one on each side of the end of the tipping.
    seconds(2.9f);
    EXPECT_FALSE(next->getComponent<Collider>()->enabled()) << "opened when the bucket is done";
    seconds(0.2f);
    EXPECT_TRUE(next->getComponent<Collider>()->enabled());
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_EQ(crane->started, 2);
    EXPECT_TRUE(arrow->isToDraw);
    EXPECT_EQ(arrow->objectToPick.get(), &next->transform()) << "the guide line points at the next zone";
}

// A scoop and a delivery in a row: the pick takes sizeToReduce off its own scale, the drop adds
// its own sizeToReduce to the truck's heap.
TEST_F(KinematicExcavatorZones, AHeapShrinksPerScoopAndTheTrucksHeapGrowsPerDelivery) {
    // The pile zones know the bucket by its tag, so the tag must be set before the contact and
    // match tagToDetect.
    ctl->excavatorBucket->setTag("excavatorBucket");
    auto* pick = zone<excavatorPilePick>("Heap", belowBucket());
    pick->transform().setLocalScale({2, 2, 2});
    pick->_controller = ctl;
    pick->excavatorBucketPile = heap;
    // Taken off once per scoop: 2 - 0.4 = 1.6 in x and z, 2 - 0.3 = 1.7 in y.
    pick->sizeToReduce = {0.4f, 0.3f, 0.4f};
    pick->tagToDetect = "excavatorBucket";
    int scoops = 0;
    pick->onPickEvent.addListener([&] { ++scoops; });
    ASSERT_TRUE(holdUntil(
        "BoomDown", [&] { return ctl->cupIsFull; }, 3));
    seconds(1.55f);
    EXPECT_TRUE(heap->activeSelf());
    EXPECT_EQ(pick->transform().localScale(), (Vec3{1.6f, 1.7f, 1.6f}));
    EXPECT_TRUE(pick->gameObject().activeSelf()) << "the heap stays for the next scoop";
    // onPickEvent waits for the end of the curl, unlike excavatorPickUp's onPickup, which comes
    // half-way.
    EXPECT_EQ(scoops, 0);
    seconds(1.5f);
    EXPECT_EQ(scoops, 1);
    hold("BoomUp", 2);

    GameObject* truck = rt.createObject("Truck");
    truck->transform().setPosition(belowBucket() + Vec3{0, 0, 0});
    GameObject* truckHeap = rt.createObject("TruckHeap", &truck->transform());
    GameObject* target = rt.createObject("Target", &truck->transform());
    // The target lies close to where the bucket tips, so the flight is short.
    target->transform().setLocalPosition({0, 0.5f, 0});
    GameObject* flying = rt.createObject("FlyingHeap");
    GameObject* progressImage = rt.createObject("Progress");
    auto* fill = progressImage->addComponent<UiImage>();
    auto* drop = zone<excavatorPileDrop>("Truck bed", belowBucket());
    drop->_controller = ctl;
    drop->tagToDetect = "excavatorBucket";
    drop->excavatorBucketPile = heap;
    drop->dumperTruckBucketPile = &truckHeap->transform();
    drop->sizeToReduce = {0.25f, 0.25f, 0.25f};
    drop->pileToInstantiate = flying;
    drop->pointOfPileInstantiation = &bucket->transform();
    drop->positionInDumperTruck = &target->transform();
    // One delivery out of two fills the bar to 0.5 and leaves onCompleteEvent unraised.
    drop->totalObjects = 2;
    drop->imageToShowProgress = fill;
    int completed = 0;
    drop->onCompleteEvent.addListener([&] { ++completed; });
    truckHeap->transform().setLocalScale({1, 1, 1});
    ASSERT_TRUE(holdUntil(
        "BoomDown", [&] { return !ctl->cupIsFull; }, 3));
    seconds(1.55f);
    EXPECT_FALSE(heap->activeSelf());
    // TruckHeap and Target are the first two children, the flying heap the third.
    ASSERT_EQ(truck->transform().childCount(), 3u) << "the flying heap is a child of the truck";
    seconds(2.1f);  // landed, or its two seconds ran out
    EXPECT_EQ(truck->transform().childCount(), 2u) << "the flying heap is gone";
    EXPECT_EQ(truckHeap->transform().localScale(), (Vec3{1.25f, 1.25f, 1.25f}));
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
    EXPECT_EQ(completed, 0);
}

// A truck too far for the flying heap's two seconds: the flight ends anyway, the heap is gone and
// the truck's heap grows as if it had landed; the last delivery completes.
TEST_F(KinematicExcavatorZones, AHeapThatCannotReachTheTruckInTwoSecondsCountsAllTheSame) {
    ctl->cupIsFull = true;  // as a pile zone leaves it
    heap->setActive(true);
    GameObject* truck = rt.createObject("Truck");
    GameObject* truckHeap = rt.createObject("TruckHeap", &truck->transform());
    GameObject* target = rt.createObject("Target", &truck->transform());
    // 30 m from where the heap sets out, too far to be covered in two seconds.
    target->transform().setPosition(bucket->transform().position() + Vec3{30, 0, 0});
    auto* drop = zone<excavatorPileDrop>("Truck bed", belowBucket());
    drop->_controller = ctl;
    drop->tagToDetect = "excavatorBucket";
    drop->excavatorBucketPile = heap;
    drop->dumperTruckBucketPile = &truckHeap->transform();
    drop->sizeToReduce = {0.5f, 0.5f, 0.5f};
    drop->pileToInstantiate = rt.createObject("FlyingHeap");
    drop->pointOfPileInstantiation = &bucket->transform();
    drop->positionInDumperTruck = &target->transform();
    drop->totalObjects = 1;
    int completed = 0;
    drop->onCompleteEvent.addListener([&] { ++completed; });
    ASSERT_TRUE(holdUntil(
        "BoomDown", [&] { return !ctl->cupIsFull; }, 3));
    seconds(1.6f);
    ASSERT_EQ(truck->transform().childCount(), 3u);
    // A Ref turns false once its object is destroyed, where a plain pointer would dangle.
    Ref<GameObject> flying = &truck->transform().child(2)->gameObject();
    // Counted from the contact this is 3.4 s, 1.9 s into the flight; the next wait takes it to 2.3
    // s, past its end.
    seconds(1.8f);
    EXPECT_TRUE(flying) << "still on its way";
    EXPECT_EQ(completed, 0);
    seconds(0.4f);
    EXPECT_FALSE(flying) << "two seconds on, it is gone";
    // From scale 1, one delivery adds 0.5 on each axis.
    EXPECT_EQ(truckHeap->transform().localScale(), (Vec3{1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(drop->pileCounter, 1);
    EXPECT_EQ(completed, 1);
}

// _controller is left unset on purpose; the bucket still passes through the zone, and the log must
// name the script, the object and the field.
TEST_F(KinematicExcavatorZones, AZoneWithoutItsExcavatorSaysSoAndDoesNothing) {
    auto* pick = zone<excavatorPickUp>("Pick", belowBucket());
    hold("BoomDown", 1.5f);
    EXPECT_TRUE(Log::contains("excavatorPickUp on \"Pick\": _controller is not set"));
    EXPECT_FALSE(ctl->cupIsFull);
    EXPECT_TRUE(pick->gameObject().activeSelf());
}

}  // namespace
}  // namespace gw::machines_test
