#pragma once
// Which font file the UI texts use. The game's texts come in nine languages (Latin, Cyrillic,
// Japanese, Chinese and Korean letters), and the font must have a glyph for every character of
// the current language's texts. Looked for, in order: $GROUNDWORK_FONT; then fontconfig, asked for
// a font of the language (`:lang=ja`) that covers every character of its string table, the
// content folder's fonts/ included; then, when fontconfig finds none or is not there, the font
// folders searched by file name, preferring the fonts known to cover every script
// (WenQuanYi Micro Hei, Debian's fonts-wqy-microhei).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gw::render {

struct FontSearch {
    std::filesystem::path overrideFile;          // $GROUNDWORK_FONT; must exist when given
    std::vector<std::filesystem::path> folders;  // searched through by file name, in order
    bool systemFonts = false;                    // ask fontconfig first (with folders.front() added)
};

// The search as the game does it: the variable, fontconfig, then <contentRoot>/fonts,
// /usr/share/fonts, /usr/local/share/fonts, ~/.local/share/fonts.
FontSearch defaultFontSearch(const std::filesystem::path& contentRoot);

// What a language's texts need of a font.
struct FontNeed {
    std::string language;       // fontconfig's code ("ja", "zh-cn"); empty: any language
    std::u32string characters;  // each once, in order
};

// The need of a language of the game ("Japanese"): every character of its string table, and the
// printable ASCII letters besides (numbers, names and the texts no table holds). An unknown
// language or an unreadable table asks for those alone.
FontNeed fontNeedOf(std::string_view language, const std::filesystem::path& stringTable);

struct FontFile {
    std::filesystem::path file;
    int faceIndex = 0;  // in a font collection
};

struct FontChoice {
    std::filesystem::path file;  // empty: no font at all
    int faceIndex = 0;           // in a font collection
    // For the other texts' letters (alsoDraw's), each file once; the first that has a letter draws it.
    std::vector<FontFile> fallbacks;
    bool coversTexts = false;  // has (or, found by name, is known to have) every character needed
    std::string note;          // why this one (or what was wrong), for the log
};

// With no need given, any font, preferring by name the ones that cover every script. `alsoDraw`
// are other texts on screen (the other languages' names in a language picker): fonts for them
// become the choice's fallbacks.
FontChoice findFont(const FontSearch& search, const FontNeed& need = {}, const std::vector<FontNeed>& alsoDraw = {});

}  // namespace gw::render
