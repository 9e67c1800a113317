#pragma once
// Which font file the UI texts use. The game's texts come in nine languages, so the font must
// cover Latin, Cyrillic, Japanese, Chinese and Korean; WenQuanYi Micro Hei (Debian's
// fonts-wqy-microhei) does. Looked for, in order: $GROUNDWORK_FONT, the content folder's fonts/,
// then the system font folders, preferring the fonts known to cover every script.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gw::render {

struct FontSearch {
    std::filesystem::path overrideFile;          // $GROUNDWORK_FONT; must exist when given
    std::vector<std::filesystem::path> folders;  // searched through, in order
};

// The search as the game does it: the variable, <contentRoot>/fonts, /usr/share/fonts,
// /usr/local/share/fonts, ~/.local/share/fonts.
FontSearch defaultFontSearch(const std::filesystem::path& contentRoot);

struct FontChoice {
    std::filesystem::path file;  // empty: no font at all
    bool coversAllScripts = false;
    std::string note;  // why this one (or what was wrong), for the log
};

FontChoice findFont(const FontSearch& search);

}  // namespace gw::render
