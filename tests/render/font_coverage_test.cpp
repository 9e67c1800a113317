// Every language the game ships gets a font that draws all of its texts: the font the game would
// pick for it, asked of fontconfig by the language's letters, has a glyph for each character of
// that language's string table.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/localization/localization.h"
#include "platform/localization/string_table.h"
#include "platform/scene_loader.h"
#include "render/font.h"
#include "render/font_locator.h"
#include "render/text_layout.h"

namespace gw::render {
namespace {

namespace fs = std::filesystem;

std::string hex(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", unsigned(c));
    return text;
}

TEST(FontCoverage, EachShippedLanguageGetsAFontWithEveryCharacterOfItsTexts) {
    const fs::path content = defaultContentRoot();
    Localization localization;
    localization.setFolder(content / "strings");
    ASSERT_EQ(Localization::languages().size(), 9u);
    for (const std::string& language : Localization::languages()) {
        SCOPED_TRACE(language);
        fs::path table = localization.tableFile(language);
        ASSERT_TRUE(fs::is_regular_file(table)) << table;
        std::vector<std::string> problems;
        std::optional<StringTable> texts = StringTable::read(table, language, problems);
        ASSERT_TRUE(texts) << ::testing::PrintToString(problems);
        ASSERT_GT(texts->size(), 0u);
        FontNeed need = fontNeedOf(language, table);
        EXPECT_FALSE(need.language.empty());
        FontSearch search = defaultFontSearch(content);
        search.overrideFile.clear();  // the machine's fonts, not a player's choice
        FontChoice choice = findFont(search, need);
        ASSERT_FALSE(choice.file.empty()) << choice.note;
        EXPECT_TRUE(choice.coversTexts) << choice.note;
        std::string error;
        auto font = Font::open(choice.file, error, choice.faceIndex);
        ASSERT_TRUE(font) << error;
        std::string lacking;
        for (const std::string& key : texts->keys())
            for (char32_t c : decodeUtf8(*texts->find(key)))
                if (c >= 0x20 && !font->hasGlyph(c) && lacking.find(hex(c)) == std::string::npos)
                    lacking += " " + hex(c) + " (" + key + ")";
        EXPECT_EQ(lacking, "") << choice.file << " lacks these characters of " << table;
    }
}

TEST(FontCoverage, AskingForLettersNoFontHasFallsBackToTheSearchByName) {
    FontSearch search = defaultFontSearch(defaultContentRoot());
    search.overrideFile.clear();
    // Private-use characters: no installed font covers them.
    FontNeed need{"en", U"A\U000F0001\U000F0002"};
    FontChoice choice = findFont(search, need);
    EXPECT_NE(choice.note.find("no font covering every character of the texts in \"en\" was found"), std::string::npos)
        << choice.note;
    EXPECT_FALSE(choice.file.empty()) << choice.note;  // the font found by name, as before
    EXPECT_FALSE(choice.coversTexts) << "said, so that the log warns";
}

TEST(FontCoverage, AnUnknownLanguageAsksForPrintableAsciiAlone) {
    FontNeed need = fontNeedOf("Klingon", "/nonexistent/klingon.json");
    EXPECT_TRUE(need.language.empty());
    EXPECT_EQ(need.characters.size(), 95u);
    EXPECT_EQ(need.characters.front(), U' ');
    EXPECT_EQ(need.characters.back(), U'~');
}

}  // namespace
}  // namespace gw::render
