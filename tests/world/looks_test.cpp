// The scripts that change how things look: the scrolling glow, the tiling, the bobbing markers,
// the UI drawing order and the toggling button.
#include <string>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/render_data/renderer.h"
#include "platform/ui/ui_image.h"
#include "world/ChangeTiling.h"
#include "world/PlayArrowAnimation.h"
#include "world/PlayParkAnimation.h"
#include "world/RotateGlow.h"
#include "world/changeCanvasHirarchy.h"
#include "world/toggle_color.h"
#include "world/world_fixture.h"

namespace gw::world_test {
namespace {

// Fixture for the glow, tiling and canvas tests. Several of them compare a renderer's own material
// with the library's \"glow\" to tell a private copy from the shared original.
class Looks : public WorldTest {
protected:
    // A renderer drawing with the library material "glow" (made here, white, no textures).
    Renderer* glowing(const std::string& name) {
        auto* r = object(name)->addComponent<Renderer>();
        r->setSharedMaterial(MaterialLibrary::define("glow"));
        return r;
    }
};

TEST_F(Looks, RotateGlowScrollsTheTextureByATenthPerSecondOnBothAxes) {
    // The rows cover different spans at different frame rates, so a scroll counted per frame would
    // fail. For example, 75 frames of 1/30 s are 2.5 s and must give an offset of 0.25 on both
    // axes.
    const struct {
        float dt;
        int frames;
        float seconds;
    } cases[] = {{1.0f / 60, 60, 1}, {1.0f / 30, 75, 2.5f}, {0.1f, 5, 0.5f}, {1.0f / 144, 144 * 4, 4}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.dt);
        Renderer* r = glowing("Beacon");
        auto* glow = r->gameObject().addComponent<RotateGlow>();
        frames(c.frames, c.dt);
        ASSERT_TRUE(glow->mat);
        EXPECT_TRUE(near(glow->val, Vec2{0.1f * c.seconds, 0.1f * c.seconds}, 1e-4f));
        // The material must carry the value itself, so this tolerance is much tighter than the one
        // above, which allows for rounding summed over hundreds of frames.
        EXPECT_TRUE(near(glow->mat->mainTextureOffset(), glow->val, 1e-6f));
        destroy(&r->gameObject());
        frames(1);
    }
}

TEST_F(Looks, RotateGlowStartsOverFromRateOneAndOffsetZeroWhateverTheSceneWrote) {
    Renderer* r = glowing("Beacon");
    auto* glow = r->gameObject().addComponent<RotateGlow>();
    // Values written before the first frame stand for what a scene file would set; the start
    // replaces both.
    glow->rate = Vec2{5, -3};
    glow->val = Vec2{0.7f, 0.7f};
    frames(10, 0.1f);
    EXPECT_TRUE(near(glow->rate, Vec2{1, 1}));
    EXPECT_TRUE(near(glow->val, Vec2{0.1f, 0.1f}));
    // Changed after the start, the rate takes effect.
    glow->rate = Vec2{2, 0};
    // One more second at rate (2, 0) adds 2 * 0.1 to x, taking it from 0.1 to 0.3, and leaves y
    // where it was.
    frames(10, 0.1f);
    EXPECT_TRUE(near(glow->val, Vec2{0.3f, 0.1f}));
    Time::setTimeScale(0);
    frames(10, 0.1f);
    EXPECT_TRUE(near(glow->val, Vec2{0.3f, 0.1f})) << "game time stands, so does the glow";
}

TEST_F(Looks, RotateGlowScrollsItsRenderersOwnCopyUnlessTheSceneGaveAMaterial) {
    Renderer* beacon = glowing("Beacon");
    Renderer* other = glowing("OtherBeacon");
    auto* glow = beacon->gameObject().addComponent<RotateGlow>();
    frames(10, 0.1f);
    // Once the copy is made, the renderer's shared material is that copy, so both pointers name
    // the same object and scrolling mat shows on the beacon.
    EXPECT_EQ(glow->mat, beacon->sharedMaterial());
    EXPECT_EQ(glow->mat->name(), "glow (Instance)");
    EXPECT_TRUE(near(MaterialLibrary::find("glow")->mainTextureOffset(), Vec2{0, 0})) << "the library's stays";
    EXPECT_TRUE(near(other->sharedMaterial()->mainTextureOffset(), Vec2{0, 0}));

    // A material named in the scene is scrolled as it is: shared, every renderer with it scrolls.
    GameObject* strip = object("Strip");
    auto* shared = strip->addComponent<RotateGlow>();
    // Set before the first frame, so the start finds a material already there and makes no copy.
    // The strip has no Renderer and needs none for this.
    shared->mat = MaterialLibrary::find("glow");
    frames(10, 0.1f);
    // The other beacon still draws with the library's material, so it moves by one second's
    // scroll, 0.1, without a script of its own.
    EXPECT_TRUE(near(other->sharedMaterial()->mainTextureOffset(), Vec2{0.1f, 0.1f}));
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(Looks, RotateGlowWithoutAnythingToScrollSaysWhere) {
    // Placed under a parent so that the message must give the whole path, not just the object's
    // name.
    GameObject* bare = rt.createObject("Sign", &object("Yard")->transform());
    auto* glow = bare->addComponent<RotateGlow>();
    frames(5, 0.1f);
    EXPECT_TRUE(
        Log::has("RotateGlow on \"Yard/Sign\": mat is not set and the object has no Renderer; nothing scrolls"));
    // Five frames of 0.1 s at a tenth per second give 0.05.
    EXPECT_TRUE(near(glow->val, Vec2{0.05f, 0.05f})) << "the value still runs";
    EXPECT_EQ(Log::errorCount(), 1) << "said once, not every frame";
}

TEST_F(Looks, ChangeTilingSetsTheScaleOfItsOwnCopyWhenFirstEnabled) {
    // Two of the tilings differ between x and y, so swapped axes would show.
    for (Vec2 tiling : {Vec2{1, 8}, Vec2{0.5f, 0.5f}, Vec2{12, 1}}) {
        Renderer* road = glowing("Road");
        auto* change = road->gameObject().addComponent<ChangeTiling>();
        change->changeTilingTo = tiling;
        frames(1);
        EXPECT_TRUE(near(road->sharedMaterial()->mainTextureScale(), tiling));
        EXPECT_TRUE(road->sharedMaterial()->isInstance());
        // Other objects drawing with \"glow\" must keep their scale of 1, so the change may not
        // reach the library's material.
        EXPECT_TRUE(near(MaterialLibrary::find("glow")->mainTextureScale(), Vec2{1, 1}));
        // Only when first enabled: a later value waits for the next scene.
        change->changeTilingTo = Vec2{3, 3};
        // Switching off and on again must not apply the new value: the work belongs to the first
        // enabling, not to each one.
        change->setEnabled(false);
        change->setEnabled(true);
        frames(1);
        EXPECT_TRUE(near(road->sharedMaterial()->mainTextureScale(), tiling));
        destroy(&road->gameObject());
        frames(1);
    }
    object("Fence")->addComponent<ChangeTiling>();
    frames(1);
    EXPECT_TRUE(Log::has("ChangeTiling on \"Fence\": the object has no Renderer; the tiling stays"));
}

// Builds a looping clip that lifts the object's local y from 0 to rise over one second. Halfway
// through, the height is half of rise, which lets a test read the clip's time from the position.
AnimationClip clip(const std::string& name, float rise) {
    AnimationClip c;
    c.name = name;
    c.loop = true;
    AnimationTrack t;
    t.property = AnimatedProperty::LocalPosition;
    t.keys = {{0, {0, 0, 0}, true}, {1, {0, rise, 0}, true}};
    c.tracks = {t};
    return c;
}

template <class Marker>
class MarkerAnimation : public WorldTest {};
using Markers = ::testing::Types<PlayArrowAnimation, PlayParkAnimation>;
// Each test below runs once for each of the two marker scripts, so both are held to the same
// behaviour.
TYPED_TEST_SUITE(MarkerAnimation, Markers);

TYPED_TEST(MarkerAnimation, PlaysUpDownAnimAtAQuarterOfItsSpeedWhenFirstEnabled) {
    // The base class depends on the type parameter, so its members need this-> to be found, and
    // member templates called through dependent objects need the template keyword.
    GameObject* marker = this->object("Marker");
    auto* animation = marker->template addComponent<Animation>();
    // The default clip is another one: the marker's choice wins.
    animation->setClips({clip("Idle", 5), clip("UpDownAnim", 1)});
    // Added after the clips are set, so \"UpDownAnim\" exists by the time the script is first
    // enabled and asks for it.
    marker->template addComponent<TypeParam>();
    this->frames(1, 0.1f);
    EXPECT_EQ(animation->currentClip(), "UpDownAnim");
    EXPECT_FLOAT_EQ(animation->speed("UpDownAnim"), 0.25f);
    EXPECT_FLOAT_EQ(animation->speed("Idle"), 1) << "the other clips keep theirs";
    // Together with the first frame this makes 20 steps of 0.1 s, or 2 s. At a quarter speed the
    // clip stands at 0.5 s. One frame moves it by 0.025, so the tolerance of 0.03 forgives being
    // one frame off.
    this->frames(19, 0.1f);
    // Two seconds of game time are half a second into the clip.
    EXPECT_NEAR(marker->transform().localPosition().y, 0.5f, 0.03f);
    EXPECT_EQ(Log::errorCount(), 0);
}

TYPED_TEST(MarkerAnimation, SaysWhereWhenThereIsNoClipPlayerOrNoClip) {
    GameObject* bare = this->object("Bare");
    bare->template addComponent<TypeParam>();
    GameObject* wrong = this->object("Wrong");
    wrong->template addComponent<Animation>()->setClips({clip("Idle", 1)});
    wrong->template addComponent<TypeParam>();
    this->frames(1);
    // Taken from the component, so the expected message fits whichever script is being tested.
    std::string type = bare->template getComponent<TypeParam>()->typeName();
    EXPECT_TRUE(Log::has(type + " on \"Bare\": the object has no Animation to play \"UpDownAnim\""));
    EXPECT_TRUE(Log::has("Animation on \"Wrong\": no clip \"UpDownAnim\""));
    // One line for each object: the missing player on \"Bare\" and the missing clip on \"Wrong\".
    // Setting the speed of a clip that isn't there must add nothing.
    EXPECT_EQ(Log::errorCount(), 2) << "and no second line for the speed";
}

TEST_F(Looks, ChangeCanvasHirarchyPutsTheElementsInItsOrder) {
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}, {2, 1, 0}};
    for (auto& order : orders) {
        GameObject* canvas = object("Canvas");
        std::vector<GameObject*> made;
        for (const char* n : {"A", "B", "C"}) made.push_back(rt.createObject(n, &canvas->transform()));
        auto* hierarchy = object("Order")->addComponent<changeCanvasHirarchy>();
        // The order lists indices into A, B, C: {2, 0, 1} means C first, then A, then B.
        for (int i : order) hierarchy->canvasElements.push_back(&made[size_t(i)]->transform());
        frames(1);
        for (size_t i = 0; i < order.size(); ++i) {
            // Checked both ways, from the place to the element and from the element to its place.
            EXPECT_EQ(canvas->transform().child(int(i)), &made[size_t(order[i])]->transform()) << i;
            EXPECT_EQ(made[size_t(order[i])]->transform().siblingIndex(), int(i));
        }
        // The canvas takes its children with it; the next order starts with fresh elements in the
        // order A, B, C.
        destroy(canvas);
        destroy(&hierarchy->gameObject());
        frames(1);
    }
}

TEST_F(Looks, ChangeCanvasHirarchyPlacesTheRestPastAHole) {
    GameObject* canvas = object("Canvas");
    GameObject* a = rt.createObject("A", &canvas->transform());
    GameObject* b = rt.createObject("B", &canvas->transform());
    GameObject* c = rt.createObject("C", &canvas->transform());
    auto* hierarchy = object("Order")->addComponent<changeCanvasHirarchy>();
    // The index in the list is the place, even after a hole. From A, B, C, moving C to 0 gives C,
    // A, B, and moving A to 2 gives C, B, A. B ends in the free place 1. Skipping the hole in the
    // count would put A at 1 instead.
    hierarchy->canvasElements = {&c->transform(), nullptr, &a->transform()};
    frames(1);
    EXPECT_EQ(c->transform().siblingIndex(), 0);
    EXPECT_EQ(a->transform().siblingIndex(), 2);
    EXPECT_EQ(b->transform().siblingIndex(), 1);
    EXPECT_TRUE(
        Log::has("changeCanvasHirarchy on \"Order\": canvasElements[1] is not set; that place is left to the others"));
}

// Fixture with one button carrying an image, an animator and the script under test. GoogleTest
// makes a new fixture object for each test, and SetUp fills these pointers again.
class ToggleColor : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        button = object("Horn");
        image = button->addComponent<UiImage>();
        // Grey is neither of the script's two colours, so an image that was left alone can be told
        // from one that was painted.
        image->color = grey;
        animator = button->addComponent<Animator>();
        // The script drives this flag by name, so the animator has to declare it first.
        animator->setParameters({AnimatorParameter{"isChange", AnimatorParameterType::Bool, 0}});
        toggle = button->addComponent<toggle_color>();
        toggle->color1 = red;
        toggle->color2 = green;
        frames(1);
    }
    // Calls the operations by name through the type registry, which also checks that they are
    // registered. A failed ASSERT here leaves this helper alone: the remaining operations are
    // skipped, but the calling test goes on.
    void run(const std::vector<std::string>& operations) {
        for (auto& op : operations) {
            std::string error;
            ASSERT_TRUE(TypeRegistry::call(*toggle, op, Value(), error)) << error;
        }
    }
    static constexpr Color grey{0.5f, 0.5f, 0.5f}, red{1, 0, 0}, green{0, 1, 0};
    GameObject* button = nullptr;
    UiImage* image = nullptr;
    Animator* animator = nullptr;
    toggle_color* toggle = nullptr;
};

TEST_F(ToggleColor, EachOperationFlipsOrClearsItsOwnFlag) {
    // Two independent pairs are tracked. changeColor and the animator's isChange end equal in each
    // row; modifyColor goes with the image's colour. reset_color paints colour 1 even when the
    // flag was already off, so that row ends red, not grey.
    const struct {
        std::vector<std::string> operations;
        bool changeColor, isChange, modifyColor;
        Color color;
    } cases[] = {
        {{}, false, false, false, grey},
        {{"color_change"}, true, true, false, grey},
        {{"color_change", "color_change"}, false, false, false, grey},
        {{"color_change", "color_change", "color_change"}, true, true, false, grey},
        {{"modify_color"}, false, false, true, green},                 // it was off: colour 2
        {{"modify_color", "modify_color"}, false, false, false, red},  // it was on: colour 1
        {{"modify_color", "modify_color", "modify_color"}, false, false, true, green},
        {{"reset_color"}, false, false, false, red},
        {{"modify_color", "reset_color"}, false, false, false, red},
        {{"color_change", "reset_anim"}, false, false, false, grey},
        {{"reset_anim"}, false, false, false, grey},
        {{"color_change", "modify_color", "reset_anim"}, false, false, true, green},  // one reset leaves the other
        {{"color_change", "modify_color", "reset_color"}, true, true, false, red},
    };
    for (auto& c : cases) {
        std::string name;
        for (auto& op : c.operations) name += op + " ";
        SCOPED_TRACE(name);
        // The state is put back by hand, not with the reset operations: those are under test
        // themselves, and reset_color would leave the image red instead of grey.
        toggle->changeColor = false;
        toggle->modifyColor = false;
        animator->setBool("isChange", false);
        image->color = grey;
        run(c.operations);
        EXPECT_EQ(toggle->changeColor, c.changeColor);
        EXPECT_EQ(animator->getBool("isChange"), c.isChange);
        EXPECT_EQ(toggle->modifyColor, c.modifyColor);
        EXPECT_EQ(image->color, c.color);
    }
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(ToggleColor, WithoutAnImageOrAnimatorItSaysWhereAndKeepsTheFlags) {
    GameObject* bare = object("Plain");
    auto* t = bare->addComponent<toggle_color>();
    t->color_change();
    t->modify_color();
    // The flags flip even though there is nothing to show them on, so a missing component costs
    // the effect but not the state.
    EXPECT_TRUE(t->changeColor);
    EXPECT_TRUE(t->modifyColor);
    EXPECT_TRUE(Log::has("toggle_color on \"Plain\": the object has no Animator for \"isChange\""));
    EXPECT_TRUE(Log::has("toggle_color on \"Plain\": the object has no UiImage to colour"));
}

}  // namespace
}  // namespace gw::world_test
