// Which lighting the client draws with: per vertex on a software renderer with few threads to draw
// with, per pixel elsewhere, unless a player asks for one.
#include "render/lighting_quality.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace gw::render {
namespace {

// One row: the renderer's description, the number of threads it draws with and the lighting that
// should follow from the two.
struct AutomaticCase {
    const char* renderer;
    int threads;
    LightingQuality expected;
};

TEST(LightingQuality, AutomaticIsPerVertexOnlyOnASoftwareRendererWithFewThreads) {
    // For llvmpipe the rows place the change between 4 threads, still per vertex, and 8, per
    // pixel. Softpipe stays per vertex even with 16, and the hardware renderers are per pixel even
    // with 1 or 2, so the thread count matters for llvmpipe alone here.
    const AutomaticCase cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5 (Core Profile) Mesa 22.3.6", 2, LightingQuality::PerVertex},
        {"llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5 (Core Profile) Mesa 22.3.6", 0, LightingQuality::PerVertex},
        {"llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5 (Core Profile) Mesa 22.3.6", 4, LightingQuality::PerVertex},
        {"llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5 (Core Profile) Mesa 22.3.6", 8, LightingQuality::PerPixel},
        {"llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5 (Core Profile) Mesa 22.3.6", 15, LightingQuality::PerPixel},
        {"softpipe, OpenGL 3.3 (Core Profile) Mesa 22.3.6", 16, LightingQuality::PerVertex},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2), OpenGL 4.6", 2, LightingQuality::PerPixel},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2, OpenGL 3.3.0 NVIDIA 525.147.05", 1, LightingQuality::PerPixel},
    };
    for (const AutomaticCase& c : cases)
        EXPECT_EQ(automaticLighting(c.renderer, c.threads), c.expected) << c.renderer << " on " << c.threads;
}

// Keeps the two environment variables these tests change and puts them back afterwards, because
// they belong to the whole process and would carry over into later tests.
class LightingChoice : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty string here means the variable was not set, and TearDown then unsets it.
        if (const char* v = std::getenv("GROUNDWORK_LIGHTING")) saved = v;
        if (const char* v = std::getenv("LP_NUM_THREADS")) savedThreads = v;
        // Two threads make the automatic choice for llvmpipe per vertex, whatever number of cores
        // the machine has.
        setenv("LP_NUM_THREADS", "2", 1);
    }
    void TearDown() override {
        saved.empty() ? unsetenv("GROUNDWORK_LIGHTING") : setenv("GROUNDWORK_LIGHTING", saved.c_str(), 1);
        savedThreads.empty() ? unsetenv("LP_NUM_THREADS") : setenv("LP_NUM_THREADS", savedThreads.c_str(), 1);
    }
    std::string saved, savedThreads;
    const char* llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
};

// Each forced value is the opposite of what the automatic choice would give for that renderer, so
// a pass can't come from the variable being ignored. In the `PerPixel` call the variable still
// says per-vertex, which shows the option winning.
TEST_F(LightingChoice, TheVariableForcesEitherAndTheOptionWinsOverIt) {
    std::string note;
    unsetenv("GROUNDWORK_LIGHTING");
    EXPECT_EQ(chooseLighting(LightingQuality::Automatic, llvmpipe, note), LightingQuality::PerVertex);
    setenv("GROUNDWORK_LIGHTING", "per-pixel", 1);
    EXPECT_EQ(chooseLighting(LightingQuality::Automatic, llvmpipe, note), LightingQuality::PerPixel);
    setenv("GROUNDWORK_LIGHTING", "per-vertex", 1);
    EXPECT_EQ(chooseLighting(LightingQuality::Automatic, "AMD Radeon RX 580", note), LightingQuality::PerVertex);
    EXPECT_EQ(chooseLighting(LightingQuality::PerPixel, llvmpipe, note), LightingQuality::PerPixel);
    setenv("GROUNDWORK_LIGHTING", "auto", 1);
    EXPECT_EQ(chooseLighting(LightingQuality::Automatic, llvmpipe, note), LightingQuality::PerVertex);
    EXPECT_EQ(note, "");
}

TEST_F(LightingChoice, AnUnknownValueIsReportedAndLeftAutomatic) {
    // The bad value must not stop the choice: the result is the automatic one, and `note` names
    // the variable and quotes the value.
    setenv("GROUNDWORK_LIGHTING", "gouraud", 1);
    std::string note;
    EXPECT_EQ(chooseLighting(LightingQuality::Automatic, llvmpipe, note), LightingQuality::PerVertex);
    EXPECT_NE(note.find("GROUNDWORK_LIGHTING is \"gouraud\""), std::string::npos) << note;
}

TEST(LightingQuality, NamesReadBack) {
    for (LightingQuality q : {LightingQuality::PerPixel, LightingQuality::PerVertex, LightingQuality::Automatic})
        EXPECT_EQ(parseLightingQuality(lightingQualityName(q)), q);
    // Names are matched exactly, capitals included, and an empty name is no name at all.
    EXPECT_EQ(parseLightingQuality("Per-Pixel"), std::nullopt);
    EXPECT_EQ(parseLightingQuality(""), std::nullopt);
}

}  // namespace
}  // namespace gw::render
