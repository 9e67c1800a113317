// The renderer, drawn offscreen and read back: what each camera clears to and shows (its inset,
// its target texture), materials (colour, alpha, a scrolling texture, the outline highlight),
// effects, lines, layers, the UI's fills and texts, large captures and the captures the game
// asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "offscreen.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/render_data/camera.h"
#include "platform/render_data/light.h"
#include "platform/render_data/line_renderer.h"
#include "platform/render_data/material_library.h"
#include "platform/render_data/particle_effect.h"
#include "platform/render_data/renderer.h"
#include "platform/runtime.h"
#include "platform/scene_loader.h"
#include "platform/services/screen_capture.h"
#include "platform/transform.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "render/frame_renderer.h"
#include "render/graphical_client.h"
#include "render/png_file.h"
#include "render/screenshot_writer.h"
#include "render/texture_library.h"
#include "screenshot_check.h"

namespace gw::render::testing {
namespace {

namespace fs = std::filesystem;

constexpr Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, black{0, 0, 0, 1}, white{1, 1, 1, 1};

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        useOffscreenDisplay();
        Log::clear();
        MaterialLibrary::reset();
        std::string error;
        client =
            GraphicalClient::open(rt, {.width = 160, .height = 120, .allowOffscreen = true, .audio = false}, error);
        ASSERT_TRUE(client) << error;
    }
    void TearDown() override {
        client.reset();
        MaterialLibrary::reset();
    }

    ImageRgba frame() {
        rt.frame(1.0f / 60.0f);
        std::string error;
        ImageRgba shot = client->capture(error);
        EXPECT_FALSE(shot.empty()) << error;
        return shot;
    }
    Color centre(const ImageRgba& shot) { return shot.atFromBottom(shot.width / 2, shot.height / 2); }

    // A camera five metres behind the origin, looking at it.
    Camera* camera(ClearFlags clear = ClearFlags::SolidColor, Color background = black) {
        GameObject* go = rt.createObject("Camera");
        go->transform().setPosition({0, 0, -5});
        auto* c = go->addComponent<Camera>();
        c->clearFlags = clear;
        c->backgroundColor = background;
        return c;
    }
    MaterialPtr material(Color color) {
        MaterialPtr m = MaterialLibrary::define("m" + std::to_string(++materials));
        m->setColor(color);
        return m;
    }
    Renderer* box(Vec3 at, Vec3 size, MaterialPtr m, MeshShape shape = MeshShape::Box) {
        GameObject* go = rt.createObject("Box");
        go->transform().setPosition(at);
        auto* r = go->addComponent<Renderer>();
        r->mesh = shape;
        r->size = size;
        r->setSharedMaterial(std::move(m));
        return r;
    }
    // A canvas of the screen's own size (one canvas unit is one pixel).
    GameObject* canvas() {
        GameObject* go = rt.createObject("Canvas");
        auto* c = go->addComponent<UiCanvas>();
        c->referenceResolution = {160, 120};
        return go;
    }
    GameObject* element(GameObject* parent, Vec2 position, Vec2 size) {
        GameObject* go = rt.createObject("Element", &parent->transform());
        auto* r = go->addComponent<UiRect>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->pivot = {0, 0};
        r->anchoredPosition = {position.x, position.y, 0};
        r->size = size;
        return go;
    }
    static int count(const ImageRgba& shot, Color c, float tolerance = 0.1f) {
        int n = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) n += colorDistance(shot.at(x, y), c) < tolerance;
        return n;
    }

    Runtime rt;
    std::unique_ptr<GraphicalClient> client;
    int materials = 0;
};

TEST_F(RendererTest, CamerasClearTheWayTheySay) {
    ImageRgba none = frame();
    EXPECT_LT(colorDistance(centre(none), {0.05f, 0.05f, 0.06f, 1}), 0.02f);  // no camera: a dark screen

    Camera* c = camera(ClearFlags::SolidColor, {0.2f, 0.4f, 0.6f, 1});
    ImageRgba solid = frame();
    EXPECT_EQ(count(solid, {0.2f, 0.4f, 0.6f, 1}, 0.02f), 160 * 120);

    c->clearFlags = ClearFlags::Skybox;
    ImageRgba sky = frame();
    Color top = sky.atFromBottom(80, 115), horizon = sky.atFromBottom(80, 60), below = sky.atFromBottom(80, 5);
    EXPECT_GT(top.b, top.r);                          // blue overhead
    EXPECT_GT(horizon.r + horizon.g, top.r + top.g);  // paler at the horizon
    EXPECT_GT(below.r, below.b);                      // the ground's brown under it
}

TEST_F(RendererTest, ABoxShowsItsMaterialColourLitAndShadedByTheSun) {
    camera();
    box({0, 0, 0}, {2, 2, 2}, material(red));
    ImageRgba shot = frame();
    Color c = centre(shot);
    EXPECT_TRUE(sameHue(c, red)) << toString(c);
    EXPECT_GT(c.r, 0.3f);
    EXPECT_LT(colorDistance(shot.atFromBottom(2, 2), black), 0.01f);  // round it, the background
}

// Lamps, in both lightings: each part is lit by the lamps whose range reaches it, however many
// other lamps stand nearer the camera.
class LampTest : public RendererTest, public ::testing::WithParamInterface<LightingQuality> {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        client->renderer().setLighting(GetParam());
        // A sun too faint to matter, so that what lights the parts is the lamps (and the sky's ambient).
        GameObject* sun = rt.createObject("Sun");
        sun->addComponent<Light>()->intensity = 0.001f;
    }
    void lamp(Vec3 at, float range) {
        GameObject* go = rt.createObject("Lamp");
        go->transform().setPosition(at);
        auto* l = go->addComponent<Light>();
        l->kind = LightKind::Point;
        l->color = white;
        l->intensity = 1.5f;
        l->range = range;
    }
    Color seen(const ImageRgba& shot, const Camera& c, Vec3 world) {
        Vec3 p = c.worldToScreenPoint(world, Vec2{float(shot.width), float(shot.height)});
        return shot.atFromBottom(int(p.x), int(p.y));
    }
};

TEST_P(LampTest, APartIsLitByTheLampThatReachesItNotByTheLampsNearestTheCamera) {
    Camera* c = camera();
    Color grey{0.5f, 0.5f, 0.5f, 1};
    box({-1.2f, 0, 0}, {1.5f, 1.5f, 1.5f}, material(grey));
    box({1.2f, 0, 0}, {1.5f, 1.5f, 1.5f}, material(grey));
    lamp({-1.2f, 0, -1.8f}, 3);                                            // before the left box
    for (float x : {-0.3f, -0.1f, 0.1f, 0.3f}) lamp({x, 0, -4.5f}, 0.3f);  // by the camera, reaching nothing
    ImageRgba shot = frame();
    Color lit = seen(shot, *c, {-1.2f, 0, -0.75f}), unlit = seen(shot, *c, {1.2f, 0, -0.75f});
    EXPECT_GT(lit.r, unlit.r + 0.2f) << toString(lit) << " beside " << toString(unlit);
    EXPECT_GT(unlit.r, 0.05f) << toString(unlit);  // the other box, in the sky's light alone
}

TEST_P(LampTest, ALampsPoolOfLightShowsOnALargeGroundUnderIt) {
    Camera* c = camera();
    c->transform().setPosition({0, 4, -7});
    c->transform().lookAt({0, -1, 0});
    box({0, -1.5f, 0}, {200, 1, 200}, material({0.5f, 0.5f, 0.5f, 1}));  // its corners far beyond the lamp
    lamp({0, 0.5f, 0}, 4);
    ImageRgba shot = frame();
    Color under = seen(shot, *c, {0, -1, 0}), beside = seen(shot, *c, {5, -1, 0});
    EXPECT_GT(under.r, beside.r + 0.2f) << toString(under) << " beside " << toString(beside);
}

INSTANTIATE_TEST_SUITE_P(BothLightings, LampTest,
                         ::testing::Values(LightingQuality::PerPixel, LightingQuality::PerVertex),
                         [](const ::testing::TestParamInfo<LightingQuality>& info) {
                             return info.param == LightingQuality::PerPixel ? "PerPixel" : "PerVertex";
                         });

TEST_F(RendererTest, EveryPrimitiveShapeIsDrawnWhereItStands) {
    camera();
    const MeshShape shapes[] = {MeshShape::Box, MeshShape::Cylinder, MeshShape::Sphere, MeshShape::Capsule};
    for (MeshShape shape : shapes) {
        Renderer* r = box({0, 0, 0}, {1.5f, 1.5f, 1.5f}, material(green), shape);
        ImageRgba shot = frame();
        EXPECT_TRUE(sameHue(centre(shot), green)) << int(shape) << " " << toString(centre(shot));
        rt.destroyImmediate(&r->gameObject());
    }
    // A plane lies flat: seen from above, it fills the view below the camera.
    GameObject* top = rt.createObject("Top");
    top->transform().setPosition({0, 5, 0});
    top->transform().setEulerAngles({90, 0, 0});
    top->addComponent<Camera>()->clearFlags = ClearFlags::SolidColor;
    top->getComponent<Camera>()->depth = 1;
    box({0, 0, 0}, {20, 0, 20}, material(blue), MeshShape::Plane);
    EXPECT_TRUE(sameHue(centre(frame()), blue));
}

TEST_F(RendererTest, OnlyTheOutsideOfAShapeIsDrawn) {
    // From inside a box or a ball, their walls face away: nothing shows. A box mirrored by a
    // negative scale still shows its outside.
    camera();
    for (MeshShape shape : {MeshShape::Box, MeshShape::Sphere}) {
        Renderer* r = box({0, 0, -5}, {4, 4, 4}, material(red), shape);
        EXPECT_EQ(count(frame(), black, 0.01f), 160 * 120) << int(shape);
        rt.destroyImmediate(&r->gameObject());
    }
    Renderer* mirrored = box({0, 0, 0}, {2, 2, 2}, material(red));
    mirrored->transform().setLocalScale({-1, 1, 1});
    Color c = centre(frame());
    EXPECT_TRUE(sameHue(c, red)) << toString(c);
    EXPECT_GT(c.r, 0.3f);  // its front, lit, not the dark inside of its back
}

TEST_F(RendererTest, TransparentMaterialsLetWhatIsBehindShowThrough) {
    camera(ClearFlags::SolidColor, green);
    box({0, 0, 0}, {3, 3, 0.1f}, material({1, 0, 0, 0.5f}));
    Color c = centre(frame());
    EXPECT_GT(c.g, 0.4f) << toString(c);
    EXPECT_GT(c.r, 0.15f) << toString(c);
    EXPECT_LT(c.b, 0.05f) << toString(c);
}

TEST_F(RendererTest, AFadeMaterialShowsMoreOfItselfAsItsRevealOffsetRunsDownToZero) {
    camera(ClearFlags::SolidColor, green);
    MaterialPtr fade = material(red);
    box({0, 0, 0}, {3, 3, 0.1f}, fade);
    fade->setTextureOffset("_Alpha", {0.45f, 0});
    EXPECT_LT(colorDistance(centre(frame()), green), 0.05f) << "nothing shows yet";
    fade->setTextureOffset("_Alpha", {0.225f, 0});
    Color half = centre(frame());
    EXPECT_GT(half.r, 0.15f) << toString(half);
    EXPECT_GT(half.g, 0.15f) << toString(half);
    fade->setTextureOffset("_Alpha", {0, 0});
    EXPECT_LT(centre(frame()).g, 0.05f) << "all of it";
    fade->setTextureOffset("_Alpha", {-0.3f, 0});
    EXPECT_LT(centre(frame()).g, 0.05f) << "past 0 (a roller's fade) it stays whole";
}

TEST_F(RendererTest, TheOutlineHighlightRingsThePartBeingOperated) {
    constexpr Color outline{1, 0, 1, 1};
    camera();
    MaterialPtr m = material({0.5f, 0.5f, 0.5f, 1});
    m->setColor("_OutlineColor", outline);
    box({0, 0, 0}, {1.5f, 1.5f, 1.5f}, m);
    EXPECT_EQ(count(frame(), outline), 0);

    m->setFloat("_Outline", 0.02f);
    ImageRgba lit = frame();
    int ring = count(lit, outline);
    EXPECT_GT(ring, 40);  // a few pixels wide all round the silhouette
    EXPECT_LT(ring, 2000);
    EXPECT_FALSE(sameHue(centre(lit), outline));  // round the part, not over it
}

TEST_F(RendererTest, MovingTheMainTextureOffsetScrollsTheTexture) {
    camera();
    MaterialPtr track = material(white);
    track->setMainTexture("track_tread");
    box({0, 0, 0}, {6, 6, 0.1f}, track);
    auto column = [&] {
        ImageRgba shot = frame();
        std::vector<float> out;
        for (int y = 20; y < 100; ++y) out.push_back(shot.atFromBottom(80, y).r);
        return out;
    };
    auto differs = [](const std::vector<float>& a, const std::vector<float>& b) {
        float most = 0;
        for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::fabs(a[i] - b[i]));
        return most;
    };
    std::vector<float> still = column();
    track->setMainTextureOffset({0, 0.06f});
    EXPECT_GT(differs(still, column()), 0.3f);  // the treads moved
    track->setMainTextureOffset({0, 1});
    EXPECT_LT(differs(still, column()), 0.03f);  // a whole turn: the same picture
}

TEST_F(RendererTest, AnInsetCameraDrawsInItsCornerOverTheMainView) {
    camera(ClearFlags::SolidColor, blue);
    Camera* minimap = camera(ClearFlags::SolidColor, green);
    minimap->depth = 1;
    minimap->viewport = {0.75f, 0.75f, 0.25f, 0.25f};
    ImageRgba shot = frame();
    EXPECT_LT(colorDistance(shot.atFromBottom(150, 110), green), 0.01f);
    EXPECT_LT(colorDistance(shot.atFromBottom(115, 110), blue), 0.01f);
    EXPECT_LT(colorDistance(shot.atFromBottom(10, 10), blue), 0.01f);
}

TEST_F(RendererTest, ACameraWithATargetTextureShowsOnTheImageOfThatName) {
    camera(ClearFlags::SolidColor, blue);
    Camera* fork = camera(ClearFlags::SolidColor, {1, 1, 0, 1});
    fork->targetTexture = "forkView";
    GameObject* screen = element(canvas(), {0, 0}, {80, 120});
    screen->addComponent<UiImage>()->sprite = "forkView";
    ImageRgba shot = frame();
    EXPECT_LT(colorDistance(shot.atFromBottom(40, 60), {1, 1, 0, 1}), 0.02f);
    EXPECT_LT(colorDistance(shot.atFromBottom(120, 60), blue), 0.02f);  // not on the screen itself
}

TEST_F(RendererTest, PlayingEffectsDrawParticlesAndStoppedOnesDoNot) {
    camera();
    GameObject* go = rt.createObject("Dust");
    go->transform().setPosition({0, -0.5f, 0});
    auto* dust = go->addComponent<ParticleEffect>();
    dust->color = white;
    dust->burst = 30;
    dust->size = 0.6f;
    rt.runFrames(10);
    ImageRgba playing = frame();
    EXPECT_GT(160 * 120 - count(playing, black, 0.02f), 100);
    dust->stop();
    EXPECT_EQ(count(frame(), black, 0.02f), 160 * 120);
}

TEST_F(RendererTest, LinesAreDrawnAsStripsOfTheirWidth) {
    camera();
    auto* line = rt.createObject("Rope")->addComponent<LineRenderer>();
    line->positions = {{-2, 0, 0}, {2, 0, 0}};
    line->width = 0.2f;
    line->color = red;
    ImageRgba shot = frame();
    EXPECT_LT(colorDistance(centre(shot), red), 0.02f);
    EXPECT_LT(colorDistance(shot.atFromBottom(80, 90), black), 0.02f);
}

TEST_F(RendererTest, ACameraLeavesOutTheLayersItsMaskLeavesOut) {
    Camera* c = camera();
    Renderer* r = box({0, 0, 0}, {2, 2, 2}, material(red));
    r->gameObject().setLayer(8);
    EXPECT_TRUE(sameHue(centre(frame()), red));
    c->cullingMask = ~(1 << 8);
    EXPECT_LT(colorDistance(centre(frame()), black), 0.01f);
}

TEST_F(RendererTest, FilledImagesShowTheirShareOfThemselves) {
    camera();
    GameObject* bar = element(canvas(), {0, 40}, {160, 40});
    auto* image = bar->addComponent<UiImage>();
    image->color = green;
    image->imageType = ImageType::Filled;
    image->setFillAmount(0.5f);
    ImageRgba half = frame();
    EXPECT_LT(colorDistance(half.atFromBottom(40, 60), green), 0.01f);
    EXPECT_LT(colorDistance(half.atFromBottom(120, 60), black), 0.01f);
    image->fillOrigin = 1;  // from the right
    ImageRgba fromRight = frame();
    EXPECT_LT(colorDistance(fromRight.atFromBottom(40, 60), black), 0.01f);
    EXPECT_LT(colorDistance(fromRight.atFromBottom(120, 60), green), 0.01f);
}

TEST_F(RendererTest, TextsAreDrawnInsideTheirRectangles) {
    if (!client->renderer().hasFont()) GTEST_SKIP() << "no font installed";
    camera();
    GameObject* label = element(canvas(), {0, 30}, {80, 60});
    auto* text = label->addComponent<UiText>();
    text->setText("Hi");
    text->color = white;
    text->fontSize = 30;
    ImageRgba shot = frame();
    int inside = 0, outside = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            if (colorDistance(shot.atFromBottom(x, y), black) > 0.3f)
                (x < 80 && y >= 30 && y < 90 ? inside : outside)++;
    EXPECT_GT(inside, 30);
    EXPECT_EQ(outside, 0);
}

TEST_F(RendererTest, ALargeCaptureDrawsTheSameSceneBigger) {
    camera(ClearFlags::SolidColor, blue);
    box({0, 0, 0}, {2, 2, 2}, material(red));
    element(canvas(), {0, 0}, {40, 30})->addComponent<UiImage>()->color = green;
    rt.frame(1.0f / 60.0f);
    std::string error;
    ScreenshotWriter writer(client->renderer());
    ImageRgba small = writer.capture(1, error);
    ImageRgba big = writer.capture(2, error);
    ASSERT_EQ(big.width, 320) << error;
    ASSERT_EQ(big.height, 240);
    for (auto [x, y] : {std::pair{80, 60}, {20, 15}, {150, 110}})
        EXPECT_LT(colorDistance(small.atFromBottom(x, y), big.atFromBottom(2 * x, 2 * y)), 0.05f) << x << "," << y;
}

TEST_F(RendererTest, CapturesTheGameAsksForAreWrittenFromTheFrameJustDrawn) {
    fs::path folder = makeTempFolder();
    camera(ClearFlags::SolidColor, red);
    ScreenCapture& capture = ScreenCapture::get();
    capture.setFolder(folder);
    ASSERT_TRUE(capture.captureScreenshot("shots/first.png"));
    rt.frame(1.0f / 60.0f);
    ASSERT_EQ(capture.requests().back().outcome, CaptureRequest::Outcome::Written);
    ImageRgba read;
    std::string error;
    ASSERT_TRUE(readPng(folder / "shots/first.png", read, error)) << error;
    EXPECT_EQ(read.width, 160);
    EXPECT_EQ(read.height, 120);
    EXPECT_LT(colorDistance(read.at(5, 5), red), 0.01f);
    fs::remove_all(folder);
}

TEST_F(RendererTest, ResizingTheWindowResizesTheUiScreenAndTheCapture) {
    camera();
    client->resize(200, 100);
    client->pumpEvents(0);
    EXPECT_EQ(UiSystem::get().screenSize(), (Vec2{200, 100}));
    ImageRgba shot = frame();
    EXPECT_EQ(shot.width, 200);
    EXPECT_EQ(shot.height, 100);
}

// Drawn at half the window's size, the scene is stretched over the whole window (its edges soften)
// while the UI stays pixel for pixel where it is at full size; a resize and a large capture follow.
TEST_F(RendererTest, ASmallerSceneIsStretchedUnderAUiDrawnAtTheWindowsSize) {
    camera(ClearFlags::SolidColor, black);
    box({0, 0, 0}, {2, 2, 2}, material(red));
    // Three pixels wide, at an odd column: at half size it could not be drawn this sharp.
    GameObject* stripe = element(canvas(), {41, 10}, {3, 100});
    stripe->addComponent<UiImage>()->color = green;
    ImageRgba whole = frame();
    Color face = centre(whole);
    auto softened = [&](const ImageRgba& shot) {  // pixels between the face and the background
        int n = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 60; x < shot.width; ++x)
                n += colorDistance(shot.at(x, y), face) > 0.1f && colorDistance(shot.at(x, y), black) > 0.1f;
        return n;
    };
    EXPECT_LT(softened(whole), 8);

    client->renderer().setRenderScale({.automatic = false, .factor = 0.5f, .pixelBudget = 0});
    int sw, sh;
    client->renderer().sceneSize(160, 120, sw, sh);
    EXPECT_EQ(sw, 80);
    EXPECT_EQ(sh, 60);
    ImageRgba half = frame();
    ASSERT_EQ(half.width, 160);
    ASSERT_EQ(half.height, 120);
    EXPECT_LT(colorDistance(centre(half), face), 0.05f) << toString(centre(half));
    EXPECT_GT(softened(half), 40);
    for (int x = 38; x < 48; ++x) {
        bool onStripe = x >= 41 && x < 44;
        EXPECT_EQ(colorDistance(half.atFromBottom(x, 60), green) < 0.01f, onStripe) << "column " << x;
        EXPECT_LT(colorDistance(half.atFromBottom(x, 60), whole.atFromBottom(x, 60)), 0.01f) << "column " << x;
    }

    // A window too large for the budget draws the scene within it; a picture twice the window's
    // size shows the same scene, the UI at its size.
    client->renderer().setRenderScale({.automatic = false, .factor = 1, .pixelBudget = 100 * 50});
    client->resize(200, 100);
    client->pumpEvents(0);
    client->renderer().sceneSize(200, 100, sw, sh);
    EXPECT_EQ(sw, 100);
    EXPECT_EQ(sh, 50);
    rt.frame(1.0f / 60.0f);
    std::string error;
    ScreenshotWriter writer(client->renderer());
    ImageRgba big = writer.capture(2, error);
    ASSERT_EQ(big.width, 400) << error;
    EXPECT_LT(colorDistance(big.atFromBottom(200, 100), face), 0.05f) << toString(big.atFromBottom(200, 100));
}

// Pictures from the content folder: sprites/NAME.png for UI images, textures/NAME.png for materials.
class RendererWithContentTest : public RendererTest {
protected:
    void SetUp() override {
        root = makeTempFolder();
        fs::create_directories(root / "sprites");
        fs::create_directories(root / "textures");
        // Red over blue: which way up it lands shows.
        ImageRgba picture(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) picture.set(x, y, y < 4 ? red : blue);
        std::string error;
        ASSERT_TRUE(writePng(root / "sprites/flag.png", picture, error)) << error;
        ASSERT_TRUE(writePng(root / "textures/flag.png", picture, error)) << error;
        std::ofstream(root / "sprites/broken.png") << "not a picture";
        rt.addService(std::make_unique<SceneLoader>(root));
        RendererTest::SetUp();
    }
    void TearDown() override {
        RendererTest::TearDown();
        fs::remove_all(root);
    }
    fs::path root;
};

TEST_F(RendererWithContentTest, ASpritesPictureShowsTheRightWayUp) {
    camera();
    GameObject* image = element(canvas(), {40, 20}, {80, 80});
    image->addComponent<UiImage>()->sprite = "flag";
    ImageRgba shot = frame();
    EXPECT_LT(colorDistance(shot.atFromBottom(80, 80), red), 0.05f);  // the picture's top at the top
    EXPECT_LT(colorDistance(shot.atFromBottom(80, 40), blue), 0.05f);
}

TEST_F(RendererWithContentTest, AMaterialsTextureFileIsDrawnOnItsSurface) {
    camera();
    MaterialPtr m = material(white);
    m->setMainTexture("flag");
    box({0, 0, 0}, {3, 3, 0.1f}, m);  // its front face: texture v runs up the face
    ImageRgba shot = frame();
    Color top = shot.atFromBottom(80, 75), bottom = shot.atFromBottom(80, 45);
    EXPECT_TRUE(sameHue(top, red) || sameHue(top, blue)) << toString(top);
    EXPECT_TRUE(sameHue(bottom, red) || sameHue(bottom, blue)) << toString(bottom);
    EXPECT_FALSE(sameHue(top, bottom)) << toString(top) << " " << toString(bottom);
}

// A dialogue's dimming over the whole screen: drawn into the scene's smaller picture when the scene
// is drawn smaller, it must dim the scene, the shapes and the pictures under it just as blending it
// over the window does, and nothing drawn after it; a dimming that leaves part of the screen open
// dims only what it covers.
TEST_F(RendererWithContentTest, ADimmingOverTheWholeScreenDimsWhatIsUnderItAtEveryRenderScale) {
    camera(ClearFlags::SolidColor, blue);
    box({0, 0, 0}, {2, 2, 2}, material(red));
    GameObject* ui = canvas();
    element(ui, {4, 4}, {20, 20})->addComponent<UiImage>()->color = green;
    element(ui, {130, 4}, {24, 24})->addComponent<UiImage>()->sprite = "flag";
    GameObject* dimming = element(ui, {0, 0}, {160, 120});
    auto* veil = dimming->addComponent<UiImage>();
    veil->color = Color{0, 0, 0, 0.5f};
    element(ui, {4, 96}, {20, 20})->addComponent<UiImage>()->color = white;
    struct Spot {
        const char* what;
        int x, y;
        bool underIt;
    };
    const Spot spots[] = {{"the scene's background", 40, 100, true}, {"the box", 80, 60, true},
                          {"a shape", 14, 14, true},                 {"a picture", 142, 22, true},
                          {"a shape drawn after it", 14, 106, false}};

    veil->setEnabled(false);
    ImageRgba bright = frame();
    veil->setEnabled(true);
    for (float factor : {1.0f, 0.5f}) {
        client->renderer().setRenderScale({.automatic = false, .factor = factor, .pixelBudget = 0});
        ImageRgba dimmed = frame();
        for (const Spot& s : spots) {
            Color b = bright.atFromBottom(s.x, s.y), d = dimmed.atFromBottom(s.x, s.y);
            Color expected = s.underIt ? Color{b.r * 0.5f, b.g * 0.5f, b.b * 0.5f, 1} : b;
            EXPECT_LT(colorDistance(d, expected), 0.03f)
                << s.what << " at scale " << factor << ": " << toString(d) << " for " << toString(expected);
        }
    }

    // Three quarters of the screen: what it leaves open stays bright.
    dimming->getComponent<UiRect>()->size = {160, 90};
    ImageRgba part = frame();
    EXPECT_LT(colorDistance(part.atFromBottom(14, 106), bright.atFromBottom(14, 106)), 0.03f);
    EXPECT_LT(colorDistance(part.atFromBottom(40, 100), bright.atFromBottom(40, 100)), 0.03f);
    Color box = bright.atFromBottom(80, 60);
    EXPECT_LT(colorDistance(part.atFromBottom(80, 60), Color{box.r * 0.5f, box.g * 0.5f, box.b * 0.5f, 1}), 0.03f);
}

TEST_F(RendererWithContentTest, ABrokenPictureIsReportedAndTheShapeStandsIn) {
    camera();
    GameObject* image = element(canvas(), {40, 20}, {80, 80});
    auto* img = image->addComponent<UiImage>();
    img->sprite = "broken";
    img->color = green;
    ImageRgba shot = frame();
    EXPECT_TRUE(Log::contains("broken.png: not a readable PNG"));
    EXPECT_LT(colorDistance(shot.atFromBottom(80, 60), green), 0.02f);
}

// A sprite or texture name leads into sprites/ or textures/ and nowhere else: a picture outside the
// content folder, named by absolute path, by going up or through a link, is never opened.
TEST_F(RendererWithContentTest, PicturesNamedOutsideTheirFolderAreNeverOpened) {
    fs::path outside = makeTempFolder();
    ImageRgba picture(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) picture.set(x, y, red);
    std::string error;
    ASSERT_TRUE(writePng(outside / "secret.png", picture, error)) << error;
    fs::create_symlink(outside / "secret.png", root / "sprites/link.png");
    fs::create_symlink(outside / "secret.png", root / "textures/link.png");
    fs::path up = fs::relative(outside, root / "sprites") / "secret";
    camera();
    for (const std::string& name : {(outside / "secret").string(), up.string(), std::string("link")}) {
        SCOPED_TRACE(name);
        Log::clear();
        GameObject* image = element(canvas(), {40, 20}, {80, 80});
        auto* img = image->addComponent<UiImage>();
        img->sprite = name;
        img->color = green;
        ImageRgba shot = frame();
        EXPECT_LT(colorDistance(shot.atFromBottom(80, 60), green), 0.02f);  // the shape, not the secret
        EXPECT_TRUE(Log::contains("render: the picture \"" + name + "\" is not looked for")) << name;
        rt.destroyImmediate(image);
    }
    TextureLibrary textures(root);
    for (const std::string& name : {(outside / "secret").string(), std::string("link")}) {
        Log::clear();
        const Texture& t = textures.materialTexture(name);
        EXPECT_NE(t.width(), 8) << name;  // a stand-in pattern, not the 8-pixel picture
        EXPECT_TRUE(Log::contains("names stay inside textures/)")) << name;
    }
    fs::remove_all(outside);
}

}  // namespace
}  // namespace gw::render::testing
