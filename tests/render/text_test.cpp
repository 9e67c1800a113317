// Texts: UTF-8 decoding, line breaking and centring, the font looked for on the machine and its
// glyphs in the atlas.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "offscreen.h"
#include "render/font.h"
#include "render/font_locator.h"
#include "render/text_layout.h"

namespace gw::render {
namespace {

namespace fs = std::filesystem;

TEST(Utf8, DecodesEveryScriptAndReplacesBrokenBytes) {
    struct Case {
        std::string text;
        std::u32string expected;
    } cases[] = {
        {"Play", U"Play"},
        {"Играть", U"Играть"},
        {"設定", U"設定"},
        {"시작", U"시작"},
        {"a\xF0\x9F\x9A\x9C"
         "b",
         U"a\U0001F69Cb"},  // a tractor, four bytes
        {"a\xFF"
         "b",
         U"a\uFFFDb"},  // no such lead byte
        {"a\xE8\xA8"
         "b",
         U"a\uFFFDb"},                // cut short
        {"\xC0\x80", U"\uFFFD"},      // an overlong zero
        {"\xED\xA0\x80", U"\uFFFD"},  // a surrogate
        {"end\xE8", U"end\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.text), c.expected) << c.text;
}

// Every letter 10 pixels wide, lines 20 apart.
const LineMetrics metrics{14, 4, 20};
float tenEach(char32_t) { return 10; }

std::vector<std::u32string> lines(const TextBlock& b) {
    std::vector<std::u32string> out;
    float baseline = 1e9f;
    for (const PlacedGlyph& g : b.glyphs) {
        if (g.baseline != baseline) out.emplace_back();
        baseline = g.baseline;
        out.back().push_back(g.codepoint);
    }
    return out;
}

TEST(TextLayout, BreaksLinesToFitTheWidth) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::u32string> expected;
    } cases[] = {
        {"start the engine", 200, {U"start the engine"}},
        {"start the engine", 100, {U"start the", U"engine"}},
        {"start the engine", 60, {U"start", U"the", U"engine"}},
        {"excavator", 50, {U"excav", U"ator"}},    // a word longer than the line is cut
        {"上に上げる", 30, {U"上に上", U"げる"}},  // no spaces: between any two letters
        {"one\ntwo", 200, {U"one", U"two"}},
        {"wide   ", 40, {U"wide"}},  // trailing spaces take no room
    };
    for (const Case& c : cases) {
        std::u32string text = decodeUtf8(c.text);
        TextBlock b = layoutText(text, metrics, tenEach, {0, 0, c.width, 100});
        EXPECT_EQ(lines(b), c.expected) << c.text << " in " << c.width;
        EXPECT_EQ(b.lines, int(c.expected.size())) << c.text;
        EXPECT_LE(b.width, std::max(c.width, 10.0f)) << c.text;
    }
}

TEST(TextLayout, CentresTheBlockBothWays) {
    std::u32string text = U"ab\nabcd";
    TextBlock b = layoutText(text, metrics, tenEach, {100, 50, 200, 100});
    ASSERT_EQ(b.glyphs.size(), 6u);
    // Lines 20 and 40 wide, each centred on x = 200.
    EXPECT_FLOAT_EQ(b.glyphs[0].x, 190);
    EXPECT_FLOAT_EQ(b.glyphs[2].x, 180);
    // Two lines: 20 + 14 + 4 = 38 high, centred on y = 100: the top at 119, first baseline 105.
    EXPECT_FLOAT_EQ(b.glyphs[0].baseline, 105);
    EXPECT_FLOAT_EQ(b.glyphs[2].baseline, 85);
    EXPECT_FLOAT_EQ(b.width, 40);
}

class FontSearchTest : public ::testing::Test {
protected:
    void SetUp() override { root = testing::makeTempFolder(); }
    void TearDown() override { fs::remove_all(root); }
    fs::path put(const std::string& relative) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << "font";
        return root / relative;
    }
    fs::path root;
};

TEST_F(FontSearchTest, PrefersAFontThatCoversEveryScriptOfTheGame) {
    put("a/DejaVuSans.ttf");
    fs::path wqy = put("b/wqy/wqy-microhei.ttc");
    FontChoice c = findFont({{}, {root / "a", root / "b"}});
    EXPECT_EQ(c.file, wqy);
    EXPECT_TRUE(c.coversTexts);
}

TEST_F(FontSearchTest, FallsBackClearlyAndSaysWhatIsMissing) {
    fs::path dejavu = put("a/DejaVuSans.ttf");
    FontChoice partial = findFont({{}, {root / "a"}});
    EXPECT_EQ(partial.file, dejavu);
    EXPECT_FALSE(partial.coversTexts);
    EXPECT_NE(partial.note.find("fonts-wqy-microhei"), std::string::npos) << partial.note;

    FontChoice none = findFont({{}, {root / "empty", root / "missing"}});
    EXPECT_TRUE(none.file.empty());
    EXPECT_NE(none.note.find("texts are not drawn"), std::string::npos) << none.note;

    // A font named by the variable that is not there is reported, and the search goes on.
    FontChoice wrong = findFont({root / "nope.ttf", {root / "a"}});
    EXPECT_EQ(wrong.file, dejavu);
    EXPECT_NE(wrong.note.find("GROUNDWORK_FONT names " + (root / "nope.ttf").string()), std::string::npos);
    FontChoice chosen = findFont({dejavu, {}});
    EXPECT_EQ(chosen.file, dejavu);
}

TEST_F(FontSearchTest, AFileThatIsNoFontIsRefusedWithItsName) {
    std::string error;
    EXPECT_EQ(Font::open(put("broken.ttf"), error), nullptr);
    EXPECT_NE(error.find("broken.ttf"), std::string::npos) << error;
}

TEST(Font, TheInstalledFontDrawsLatinCyrillicJapaneseChineseAndKorean) {
    FontChoice choice = findFont(defaultFontSearch("/nonexistent"));
    if (!choice.coversTexts) GTEST_SKIP() << choice.note;
    std::string error;
    auto font = Font::open(choice.file, error);
    ASSERT_TRUE(font) << error;
    for (char32_t c : {U'A', U'Ж', U'設', U'出', U'시'}) {
        const GlyphImage* g = font->glyph(c, 32);
        ASSERT_NE(g, nullptr);
        EXPECT_GT(g->width, 5) << uint32_t(c);
        EXPECT_GT(g->advance, 10) << uint32_t(c);
        // The bitmap is in the atlas: some of its pixels are inked.
        int inked = 0;
        for (int y = 0; y < g->height; ++y)
            for (int x = 0; x < g->width; ++x)
                inked += font->atlas()[size_t(g->atlasY + y) * Font::atlasSize + size_t(g->atlasX + x)] > 128;
        EXPECT_GT(inked, 10) << uint32_t(c);
    }
    LineMetrics m = font->lineMetrics(32);
    EXPECT_GT(m.lineHeight, 30);
    EXPECT_GT(m.ascender, m.descender);
}

TEST(Font, AFullAtlasStartsAfresh) {
    FontChoice choice = findFont(defaultFontSearch("/nonexistent"));
    if (choice.file.empty()) GTEST_SKIP() << choice.note;
    std::string error;
    auto font = Font::open(choice.file, error);
    ASSERT_TRUE(font) << error;
    uint64_t generation = font->atlasGeneration();
    // Large CJK glyphs until the atlas cannot take another.
    for (char32_t c = 0x4E00; c < 0x4E00 + 2000 && font->atlasGeneration() == generation; ++c)
        ASSERT_NE(font->glyph(c, 120), nullptr);
    EXPECT_GT(font->atlasGeneration(), generation);
    EXPECT_NE(font->glyph(U'A', 40), nullptr);  // and goes on drawing
}

}  // namespace
}  // namespace gw::render
