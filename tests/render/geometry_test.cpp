// What the renderer builds before anything reaches the GPU: the primitive meshes, the UI's shapes
// and fills, the stand-in textures and the particles of an effect.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render_data/particle_effect.h"
#include "render/mesh_builder.h"
#include "render/particle_layout.h"
#include "render/procedural_texture.h"
#include "render/ui_shapes.h"

namespace gw::render {
namespace {

TEST(MeshBuilder, EveryPrimitiveFitsTheUnitCubeAndWindsOutwards) {
    for (MeshShape shape :
         {MeshShape::Box, MeshShape::Cylinder, MeshShape::Sphere, MeshShape::Plane, MeshShape::Capsule}) {
        MeshData m = buildMesh(shape, 0.25f);
        ASSERT_FALSE(m.indices.empty()) << int(shape);
        ASSERT_EQ(m.indices.size() % 3, 0u);
        Vec3 lo{1, 1, 1}, hi{-1, -1, -1};
        for (const MeshVertex& v : m.vertices) {
            lo = Vec3::min(lo, v.position);
            hi = Vec3::max(hi, v.position);
            EXPECT_NEAR(v.normal.length(), 1, 1e-3) << int(shape);
        }
        EXPECT_NEAR(hi.x, 0.5f, 1e-3) << int(shape);
        EXPECT_NEAR(lo.x, -0.5f, 1e-3) << int(shape);
        EXPECT_NEAR(hi.z, 0.5f, 1e-3) << int(shape);
        if (shape != MeshShape::Plane) {
            EXPECT_NEAR(hi.y, 0.5f, 1e-3) << int(shape);
            EXPECT_NEAR(lo.y, -0.5f, 1e-3) << int(shape);
        }
        // Each triangle turns round its own normals: the renderer culls the far side by it.
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                             &c = m.vertices[m.indices[i + 2]];
            Vec3 face = Vec3::cross(b.position - a.position, c.position - a.position);
            ASSERT_GT(face.length(), 1e-7f) << int(shape) << " triangle " << i / 3 << " has no area";
            EXPECT_GT(Vec3::dot(face, a.normal + b.normal + c.normal), 0) << int(shape) << " triangle " << i / 3;
        }
    }
}

TEST(MeshBuilder, CapsuleEndsStayRoundAtTheRenderersSize) {
    EXPECT_FLOAT_EQ(capsuleCapFor({1, 2, 1}), 0.25f);  // radius 0.5 of a height of 2
    EXPECT_FLOAT_EQ(capsuleCapFor({0.6f, 1.8f, 0.6f}), 0.175f);
    EXPECT_FLOAT_EQ(capsuleCapFor({2, 1, 2}), 0.5f);  // wider than tall: a ball
    MeshData m = buildMesh(MeshShape::Capsule, 0.25f);
    // The straight middle runs from -0.25 to 0.25: there the radius is the full 0.5.
    for (const MeshVertex& v : m.vertices) {
        if (std::fabs(v.position.y) < 0.249f) {
            EXPECT_NEAR(std::hypot(v.position.x, v.position.z), 0.5f, 1e-3);
        }
    }
}

TEST(SpriteLook, TheNameChoosesTheShapeAndTheColour) {
    struct Case {
        const char* sprite;
        SpriteShape shape;
        Color base;
    } cases[] = {
        {"", SpriteShape::Rect, {1, 1, 1, 1}},
        {"button_blue", SpriteShape::RoundedRect, {0.2f, 0.45f, 0.9f, 1}},
        {"btnRed", SpriteShape::RoundedRect, {0.86f, 0.2f, 0.18f, 1}},
        {"arrow_left", SpriteShape::TriangleLeft, {1, 1, 1, 1}},
        {"nextButton", SpriteShape::TriangleRight, {1, 1, 1, 1}},
        {"BoomUp", SpriteShape::TriangleUp, {1, 1, 1, 1}},
        {"close", SpriteShape::Cross, {1, 1, 1, 1}},
        {"steering_wheel", SpriteShape::Circle, {1, 1, 1, 1}},
        {"frame_ring_yellow", SpriteShape::Ring, {0.98f, 0.82f, 0.15f, 1}},
        {"stars_yellow", SpriteShape::Stars, {0.98f, 0.82f, 0.15f, 1}},
        {"star", SpriteShape::Star, {1, 1, 1, 1}},
        {"loading_bar_fill", SpriteShape::Rect, {1, 1, 1, 1}},
        {"shredded", SpriteShape::RoundedRect, {1, 1, 1, 1}},  // "red" inside a word is no colour
    };
    for (const Case& c : cases) {
        SpriteLook look = spriteLook(c.sprite);
        EXPECT_EQ(look.shape, c.shape) << c.sprite;
        EXPECT_EQ(look.base, c.base) << c.sprite;
    }
}

TEST(UiShapes, FillsCoverTheirShareOfTheImage) {
    const UiArea area{10, 20, 200, 100};
    const float whole = 200 * 100;
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Vec2 inside, outside;  // a point the fill covers and one it leaves
    } cases[] = {
        {FillMethod::Horizontal, 0, 0.3f, {20, 70}, {100, 70}},
        {FillMethod::Horizontal, 1, 0.3f, {200, 70}, {100, 70}},
        {FillMethod::Vertical, 0, 0.25f, {110, 25}, {110, 100}},
        {FillMethod::Vertical, 1, 0.25f, {110, 115}, {110, 30}},
        {FillMethod::Radial360, 0, 0.25f, {50, 30}, {170, 30}},    // from the bottom, clockwise: the bottom-left
        {FillMethod::Radial360, 0, 0.75f, {170, 110}, {170, 30}},  // round to the top-right, the bottom-right left out
        {FillMethod::Radial90, 0, 0.5f, {20, 110}, {200, 30}},    // from the bottom-left corner, up its left edge first
        {FillMethod::Radial180, 0, 0.5f, {20, 100}, {200, 100}},  // from the bottom edge, the left half
    };
    for (const Case& c : cases) {
        std::vector<UiVertex> t;
        appendShape(t, SpriteShape::Rect, area, {1, 1, 1, 1}, {ImageType::Filled, c.method, c.origin, c.amount});
        EXPECT_NEAR(coveredArea(t) / whole, c.amount, 0.01f) << int(c.method) << " from " << c.origin;
        auto covers = [&](Vec2 p) {
            for (size_t i = 0; i + 2 < t.size(); i += 3) {
                Vec2 a = t[i].position, b = t[i + 1].position, d = t[i + 2].position;
                float s1 = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
                float s2 = (d.x - b.x) * (p.y - b.y) - (d.y - b.y) * (p.x - b.x);
                float s3 = (a.x - d.x) * (p.y - d.y) - (a.y - d.y) * (p.x - d.x);
                if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) return true;
            }
            return false;
        };
        EXPECT_TRUE(covers(c.inside)) << int(c.method) << " from " << c.origin;
        EXPECT_FALSE(covers(c.outside)) << int(c.method) << " from " << c.origin;
    }
    // Empty and full.
    std::vector<UiVertex> none, all;
    appendShape(none, SpriteShape::Rect, area, {1, 1, 1, 1}, {ImageType::Filled, FillMethod::Radial360, 0, 0});
    appendShape(all, SpriteShape::Circle, area, {1, 1, 1, 1}, {ImageType::Filled, FillMethod::Radial360, 0, 1});
    EXPECT_TRUE(none.empty());
    EXPECT_NEAR(coveredArea(all), 3.14159f * 100 * 50, 0.01f * whole);
    // A simple image ignores its fill amount.
    std::vector<UiVertex> simple;
    appendShape(simple, SpriteShape::Rect, area, {1, 1, 1, 1}, {ImageType::Simple, FillMethod::Horizontal, 0, 0.2f});
    EXPECT_NEAR(coveredArea(simple), whole, 1);
}

// A highlight ring drawn over a button must leave the button's face (its number, its name) visible.
TEST(UiShapes, ARingCoversOnlyABandAtItsEdge) {
    const UiArea area{0, 0, 160, 160};
    std::vector<UiVertex> t;
    appendShape(t, SpriteShape::Ring, area, {1, 1, 1, 1}, {});
    float band = coveredArea(t) / (3.14159f * 80 * 80);
    EXPECT_GT(band, 0.1f);
    EXPECT_LT(band, 0.3f);
    for (const UiVertex& v : t) EXPECT_GT(std::hypot(v.position.x - 80, v.position.y - 80), 80 - 12.0f);
}

TEST(UiShapes, StarsSitSideBySideAndAFillShowsTheFirstOnes) {
    const UiArea area{0, 0, 300, 100};
    std::vector<UiVertex> all, first;
    appendShape(all, SpriteShape::Stars, area, {1, 1, 1, 1}, {});
    appendShape(first, SpriteShape::Stars, area, {1, 1, 1, 1}, {ImageType::Filled, FillMethod::Horizontal, 0, 1.0f / 3});
    // A five-pointed star with inner radius 0.4 covers about 0.37 of its circle.
    float oneStar = 0.5f * 5 * 2 * 48 * 48 * 0.4f * std::sin(3.14159f / 5);
    EXPECT_NEAR(coveredArea(all), 3 * oneStar, 0.02f * oneStar);
    EXPECT_NEAR(coveredArea(first), oneStar, 0.02f * oneStar);
}

// The mixer's drum speed has no art: the bare slider must still show where its value stands.
TEST(UiShapes, ABareSliderShowsItsValueFromItsStart) {
    const UiArea area{0, 0, 400, 40};
    auto greenCovers = [](const std::vector<UiVertex>& t, Vec2 p) {
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            if (t[i].color.g < 0.6f || t[i].color.r > 0.5f) continue;  // the fill's green only
            Vec2 a = t[i].position, b = t[i + 1].position, d = t[i + 2].position;
            float s1 = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            float s2 = (d.x - b.x) * (p.y - b.y) - (d.y - b.y) * (p.x - b.x);
            float s3 = (a.x - d.x) * (p.y - d.y) - (a.y - d.y) * (p.x - d.x);
            if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) return true;
        }
        return false;
    };
    struct Case {
        SliderDirection direction;
        Vec2 filled, empty;
    } cases[] = {
        {SliderDirection::LeftToRight, {100, 20}, {300, 20}},
        {SliderDirection::RightToLeft, {300, 20}, {100, 20}},
    };
    for (const Case& c : cases) {
        std::vector<UiVertex> t;
        appendSlider(t, area, 0.5f, c.direction);
        EXPECT_TRUE(greenCovers(t, c.filled)) << int(c.direction);
        EXPECT_FALSE(greenCovers(t, c.empty)) << int(c.direction);
    }
    std::vector<UiVertex> none;
    appendSlider(none, area, 0, SliderDirection::LeftToRight);
    EXPECT_FALSE(greenCovers(none, {100, 20}));
}

TEST(UiShapes, AScrollbarHandleCoversTheShareInViewWhereTheValuePutsIt) {
    const UiArea track{0, 0, 400, 20};
    auto span = [](const std::vector<UiVertex>& t) {
        float lo = 1e9f, hi = -1e9f;
        for (const UiVertex& v : t) lo = std::min(lo, v.position.x), hi = std::max(hi, v.position.x);
        return std::pair{lo, hi};
    };
    struct Case {
        float value;
        ScrollbarDirection direction;
        float from, to;
    } cases[] = {
        {0, ScrollbarDirection::LeftToRight, 0, 100},   {1, ScrollbarDirection::LeftToRight, 300, 400},
        {0.5f, ScrollbarDirection::LeftToRight, 150, 250}, {0, ScrollbarDirection::RightToLeft, 300, 400},
    };
    for (const Case& c : cases) {
        std::vector<UiVertex> t;
        appendScrollbarHandle(t, track, c.value, 0.25f, c.direction);
        ASSERT_FALSE(t.empty());
        auto [lo, hi] = span(t);
        EXPECT_NEAR(lo, c.from, 1) << c.value;
        EXPECT_NEAR(hi, c.to, 1) << c.value;
    }
    std::vector<UiVertex> all;
    appendScrollbarHandle(all, track, 0, 1, ScrollbarDirection::LeftToRight);
    EXPECT_TRUE(all.empty()) << "nothing to scroll, no handle";
}

TEST(UiShapes, TextureCoordinatesSpanTheImagesRectangle) {
    std::vector<UiVertex> t;
    appendShape(t, SpriteShape::Rect, {0, 0, 50, 20}, {1, 1, 1, 1},
                {ImageType::Filled, FillMethod::Horizontal, 0, 0.5f});
    for (const UiVertex& v : t) {
        EXPECT_NEAR(v.uv.x, v.position.x / 50,
                    1e-5);  // a cut fill shows its part of the picture, not all of it squeezed
        EXPECT_NEAR(v.uv.y, v.position.y / 20, 1e-5);
    }
}

TEST(ProceduralTexture, NamesChoosePatternsThatShowTheirOffset) {
    EXPECT_EQ(patternFor("track_tread"), TexturePattern::Treads);
    EXPECT_EQ(patternFor("excavatorTracks"), TexturePattern::Treads);
    EXPECT_EQ(patternFor("ground_dirt"), TexturePattern::Noise);
    EXPECT_EQ(patternFor("excavator_body"), TexturePattern::Checker);
    // Treads change along v, so a scrolling offset moves them past.
    ImageRgba treads = makePatternTexture(TexturePattern::Treads, 64);
    bool varies = false;
    for (int y = 1; y < 64; ++y) varies = varies || treads.at(10, y).r != treads.at(10, 0).r;
    EXPECT_TRUE(varies);
}

ParticleRun dust(float elapsed) {
    ParticleRun r;
    r.kind = EffectKind::Dust;
    r.rate = 10;
    r.burst = 5;
    r.size = 0.5f;
    r.lifetime = 2;
    r.speed = 1;
    r.duration = 3;
    r.loop = false;
    r.elapsed = elapsed;
    r.origin = {1, 2, 3};
    return r;
}

TEST(ParticleLayout, AnEffectsParticlesAreBornAtItsRateAndLiveTheirLifetime) {
    struct Case {
        float elapsed;
        size_t alive;
    } cases[] = {
        {0, 5 + 1},                   // the burst and the first of the stream
        {0.55f, 5 + 6},               // born at 0, 0.1, ... 0.5
        {1.95f, 5 + 20}, {2.5f, 20},  // the burst has died; born 0.6 .. 2.5
        {4.5f, 4},                    // emission stopped at 3 s: born 2.6 .. 2.9 still live
        {5.1f, 0},       {-1, 0},     // not playing
    };
    for (const Case& c : cases) EXPECT_EQ(layoutParticles(dust(c.elapsed)).size(), c.alive) << c.elapsed;

    ParticleRun looping = dust(100);
    looping.loop = true;
    EXPECT_EQ(layoutParticles(looping).size(), 20u);  // the stream goes on, the burst is long gone
    EXPECT_EQ(layoutParticles(looping, 7).size(), 7u);
}

TEST(ParticleLayout, ParticlesStartAtTheEffectMoveOutAndFade) {
    std::vector<Particle> young = layoutParticles(dust(0.01f));
    std::vector<Particle> older = layoutParticles(dust(1.0f));
    ASSERT_FALSE(young.empty());
    ASSERT_FALSE(older.empty());
    // The same burst particle, later: farther out, larger, fainter.
    EXPECT_LT(Vec3::distance(young[0].position, {1, 2, 3}), 0.05f);
    EXPECT_GT(Vec3::distance(older[0].position, {1, 2, 3}), Vec3::distance(young[0].position, {1, 2, 3}));
    EXPECT_GT(older[0].size, young[0].size);
    EXPECT_LT(older[0].color.a, young[0].color.a);
    EXPECT_EQ(layoutParticles(dust(1.0f))[3].position, older[3].position);  // the same each time it is asked
    // Dust rises, pouring concrete falls.
    for (const Particle& p : older) EXPECT_GE(p.position.y, 2 - 1e-4f);
    ParticleRun pour = dust(1.0f);
    pour.kind = EffectKind::Pouring;
    std::vector<Particle> poured = layoutParticles(pour);
    for (const Particle& p : poured) EXPECT_LE(p.position.y, 2 + 1e-4f);
    EXPECT_LT(poured[0].position.y, 0);  // a second of falling
}

}  // namespace
}  // namespace gw::render
