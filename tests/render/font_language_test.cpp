// The window's font follows the game's language: each language's texts in a font of its own that
// has their letters, and the other languages' letters (a language picker's names) still drawn.
#include <gtest/gtest.h>

#include "offscreen.h"
#include "platform/localization/localization.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "render/frame_renderer.h"
#include "render/graphical_client.h"

namespace gw::render::testing {
namespace {

TEST(FontLanguage, TheFontFollowsTheLanguageAndKeepsTheOtherScriptsDrawable) {
    useOffscreenDisplay();
    Log::clear();
    Runtime rt;
    std::string error;
    auto client =
        GraphicalClient::open(rt, {.width = 160, .height = 120, .allowOffscreen = true, .audio = false}, error);
    ASSERT_TRUE(client) << error;
    if (!client->renderer().hasFont()) GTEST_SKIP() << "no font installed";
    Localization& localization = Localization::get();
    struct Case {
        const char* language;
        const char32_t* letters;  // of its own texts
    } cases[] = {{"Japanese", U"設定"}, {"Russian", U"Играть"}, {"Korean", U"시작"}, {"English", U"Play"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(localization.setLanguage(c.language));
        rt.frame(1.0f / 60.0f);
        const Font* font = client->renderer().font();
        ASSERT_NE(font, nullptr);
        EXPECT_TRUE(Log::contains(std::string("render: font ") + font->file().string() + " for " + c.language));
        for (const char32_t* p = c.letters; *p; ++p) EXPECT_TRUE(font->hasGlyph(*p)) << uint32_t(*p);
        // Every other script too, from the fallbacks where the language's own font lacks it.
        for (char32_t other : {U'A', U'Ж', U'設', U'出', U'시', U'é', U'ß'})
            EXPECT_TRUE(font->hasGlyph(other)) << uint32_t(other);
    }
    client.reset();
}

}  // namespace
}  // namespace gw::render::testing
