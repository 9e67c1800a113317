// How large the client draws the 3D scene: within a budget of pixels on a software renderer with few
// threads, whole elsewhere, unless a player asks for a scale.
#include "render/render_scale.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace gw::render {
namespace {

// A software renderer's name as GL reports it. The tests that use it expect a scale that depends
// on the thread count, unlike the graphics cards' names in the table below.
constexpr const char* llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5 (Core Profile) Mesa 22.3.6";

struct AutomaticCase {
    const char* renderer;
    int threads;
    int width, height;
    float expected;  // the factor at that window size
};

// The expected factors follow from 115200 pixels a thread, the factor being the square root of
// budget over window pixels since it scales both sides. Two threads give 230400, a quarter of
// 1280x720, hence 0.5; four give half of it, hence 0.7071. Zero threads count as one, and softpipe
// gets one thread's budget even with 16. With 15 llvmpipe threads no budget applies, or 3840x2160
// would come out below 1.
TEST(RenderScale, AutomaticDrawsASmallerSceneOnlyOnASoftwareRendererWithFewThreads) {
    const AutomaticCase cases[] = {
        {llvmpipe, 2, 1280, 720, 0.5f},
        {llvmpipe, 2, 640, 360, 1},  // already within the budget
        {llvmpipe, 2, 320, 180, 1},
        {llvmpipe, 2, 1920, 1080, 1.0f / 3},
        {llvmpipe, 4, 1280, 720, 0.70710678f},
        {llvmpipe, 1, 1280, 720, 0.35355339f},
        {llvmpipe, 0, 1280, 720, 0.35355339f},  // on the calling thread alone
        {llvmpipe, 2, 16384, 16384, RenderScale::smallest},
        {llvmpipe, 8, 1280, 720, 1},
        {llvmpipe, 15, 3840, 2160, 1},
        {"softpipe, OpenGL 3.3 (Core Profile) Mesa 22.3.6", 16, 1280, 720, 0.35355339f},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2), OpenGL 4.6", 2, 1920, 1080, 1},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2, OpenGL 3.3.0 NVIDIA 525.147.05", 1, 3840, 2160, 1},
    };
    for (const AutomaticCase& c : cases) {
        RenderScale s = automaticRenderScale(c.renderer, c.threads);
        // The choice is already resolved here: what comes back is a concrete factor and budget,
        // even where the scene is drawn whole.
        EXPECT_FALSE(s.automatic);
        EXPECT_NEAR(s.at(c.width, c.height), c.expected, 1e-4f)
            << c.renderer << " on " << c.threads << " at " << c.width << "x" << c.height;
    }
}

TEST(RenderScale, AFixedFactorHoldsAtEverySizeAndABudgetOnlyEverShrinksIt) {
    // A pixelBudget of 0 means no limit, so the factor holds even at 16384x16384.
    RenderScale half{.automatic = false, .factor = 0.5f, .pixelBudget = 0};
    EXPECT_FLOAT_EQ(half.at(64, 64), 0.5f);
    EXPECT_FLOAT_EQ(half.at(16384, 16384), 0.5f);
    RenderScale budgeted{.automatic = false, .factor = 0.75f, .pixelBudget = 640 * 360};
    EXPECT_FLOAT_EQ(budgeted.at(640, 360), 0.75f);
    // The smaller of the two limits wins; they are not multiplied. The budget allows sqrt(230400 /
    // 921600) = 0.5 here, below the factor of 0.75, while at 640x360 it allows 1 and the factor
    // decides.
    EXPECT_FLOAT_EQ(budgeted.at(1280, 720), 0.5f);
    // Out of range as built in code: kept within what the renderer takes.
    EXPECT_FLOAT_EQ((RenderScale{.automatic = false, .factor = 3, .pixelBudget = 0}.at(100, 100)), 1);
    EXPECT_FLOAT_EQ((RenderScale{.automatic = false, .factor = 0, .pixelBudget = 0}.at(100, 100)), 0.25f);
}

TEST(RenderScale, ReadsAutoAndFactorsFromAQuarterToOne) {
    struct Case {
        const char* text;
        bool valid;
        bool automatic;
        float factor;
    } cases[] = {
        {"auto", true, true, 1},      {"1", true, false, 1},       {"0.5", true, false, 0.5f},
        {"0.25", true, false, 0.25f}, {".75", true, false, 0.75f}, {"0.2", false, false, 0},
        {"1.5", false, false, 0},     {"0", false, false, 0},      {"-0.5", false, false, 0},
        {"half", false, false, 0},    {"0.5x", false, false, 0},   {"", false, false, 0},
        {"nan", false, false, 0},     {"Auto", false, false, 0},   {"50%", false, false, 0},
    };
    // For rejected texts only valid is compared, so their other columns are filler.
    for (const Case& c : cases) {
        auto s = parseRenderScale(c.text);
        ASSERT_EQ(s.has_value(), c.valid) << c.text;
        if (!s) continue;
        EXPECT_EQ(s->automatic, c.automatic) << c.text;
        if (!c.automatic) {
            EXPECT_FLOAT_EQ(s->factor, c.factor) << c.text;
        }
        // The name written for a scale must parse back to an equal one, for auto as well as for
        // factors.
        EXPECT_EQ(parseRenderScale(renderScaleName(*s)), s) << c.text << " reads back";
    }
}

// Keeps the process's environment as it was round each test, and pins the thread count to 2 so
// that the automatic factor at 1280x720 is 0.5 on whatever machine runs it.
class RenderScaleChoice : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("GROUNDWORK_RENDER_SCALE")) saved = v;
        if (const char* v = std::getenv("LP_NUM_THREADS")) savedThreads = v;
        setenv("LP_NUM_THREADS", "2", 1);
    }
    void TearDown() override {
        // An empty saved value stands for a variable that was not set, so it is removed again
        // rather than set to nothing.
        saved.empty() ? unsetenv("GROUNDWORK_RENDER_SCALE") : setenv("GROUNDWORK_RENDER_SCALE", saved.c_str(), 1);
        savedThreads.empty() ? unsetenv("LP_NUM_THREADS") : setenv("LP_NUM_THREADS", savedThreads.c_str(), 1);
    }
    std::string saved, savedThreads;
};

TEST_F(RenderScaleChoice, TheVariableForcesAScaleAndTheOptionWinsOverIt) {
    std::string note;
    RenderScale automatic;
    // SetUp leaves this variable alone, so one set in the shell would otherwise decide the first
    // check.
    unsetenv("GROUNDWORK_RENDER_SCALE");
    EXPECT_FLOAT_EQ(chooseRenderScale(automatic, llvmpipe, note).at(1280, 720), 0.5f);
    setenv("GROUNDWORK_RENDER_SCALE", "1", 1);
    EXPECT_FLOAT_EQ(chooseRenderScale(automatic, llvmpipe, note).at(1280, 720), 1);
    setenv("GROUNDWORK_RENDER_SCALE", "0.75", 1);
    EXPECT_FLOAT_EQ(chooseRenderScale(automatic, "AMD Radeon RX 580", note).at(1920, 1080), 0.75f);
    // The variable still says 0.75 here, so getting 0.25 shows that the option wins.
    RenderScale asked{.automatic = false, .factor = 0.25f, .pixelBudget = 0};
    EXPECT_FLOAT_EQ(chooseRenderScale(asked, llvmpipe, note).at(1280, 720), 0.25f);
    setenv("GROUNDWORK_RENDER_SCALE", "auto", 1);
    EXPECT_FLOAT_EQ(chooseRenderScale(automatic, llvmpipe, note).at(1280, 720), 0.5f);
    EXPECT_EQ(note, "");
}

TEST_F(RenderScaleChoice, AnUnknownValueIsReportedAndLeftAutomatic) {
    setenv("GROUNDWORK_RENDER_SCALE", "2", 1);
    std::string note;
    // The value 2 is above the range and is dropped, not clamped to 1: the result is the automatic
    // 0.5 for two threads.
    EXPECT_FLOAT_EQ(chooseRenderScale(RenderScale{}, llvmpipe, note).at(1280, 720), 0.5f);
    EXPECT_NE(note.find("GROUNDWORK_RENDER_SCALE is \"2\""), std::string::npos) << note;
}

}  // namespace
}  // namespace gw::render
