#include "render/font_locator.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace gw::render {

namespace fs = std::filesystem;

namespace {

// File names of fonts that cover all the game's scripts, best first.
constexpr const char* fullCoverage[] = {"wqy-microhei.ttc", "wqy-zenhei.ttc", "NotoSansCJK-Regular.ttc",
                                        "NotoSansCJKsc-Regular.otf", "DroidSansFallbackFull.ttf"};
// Latin and Cyrillic only: the Asian languages then show as boxes.
constexpr const char* partialCoverage[] = {"DejaVuSans.ttf", "LiberationSans-Regular.ttf", "FreeSans.ttf"};

bool isFontFile(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".ttf" || ext == ".ttc" || ext == ".otf";
}

// Every font file under the folders, in a stable order.
std::vector<fs::path> fontFiles(const std::vector<fs::path>& folders) {
    std::vector<fs::path> out;
    for (const fs::path& folder : folders) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) continue;
        std::vector<fs::path> here;
        for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec) && isFontFile(it->path())) here.push_back(it->path());
        std::sort(here.begin(), here.end());
        out.insert(out.end(), here.begin(), here.end());
    }
    return out;
}

}  // namespace

FontSearch defaultFontSearch(const fs::path& contentRoot) {
    FontSearch s;
    if (const char* f = std::getenv("GROUNDWORK_FONT"); f && *f) s.overrideFile = f;
    s.folders.push_back(contentRoot / "fonts");
    s.folders.push_back("/usr/share/fonts");
    s.folders.push_back("/usr/local/share/fonts");
    if (const char* home = std::getenv("HOME"); home && *home)
        s.folders.push_back(fs::path(home) / ".local/share/fonts");
    return s;
}

FontChoice findFont(const FontSearch& search) {
    FontChoice choice;
    std::string prefix;
    if (!search.overrideFile.empty()) {
        std::error_code ec;
        if (fs::is_regular_file(search.overrideFile, ec)) {
            choice.file = search.overrideFile;
            choice.coversAllScripts = true;  // the player chose it; trust it
            choice.note = "the font set by GROUNDWORK_FONT";
            return choice;
        }
        prefix = "GROUNDWORK_FONT names " + search.overrideFile.string() + ", which is not a font file; ";
    }
    std::vector<fs::path> files = fontFiles(search.folders);
    auto named = [&](const char* name) -> const fs::path* {
        for (const fs::path& f : files)
            if (f.filename() == name) return &f;
        return nullptr;
    };
    for (const char* name : fullCoverage)
        if (const fs::path* f = named(name)) {
            choice.file = *f;
            choice.coversAllScripts = true;
            choice.note = prefix + "using " + f->string();
            return choice;
        }
    for (const char* name : partialCoverage)
        if (const fs::path* f = named(name)) {
            choice.file = *f;
            choice.note = prefix +
                          "no font covering Chinese, Japanese and Korean was found (install fonts-wqy-microhei); "
                          "using " +
                          f->string() + ", which shows those letters as boxes";
            return choice;
        }
    if (!files.empty()) {
        choice.file = files.front();
        choice.note = prefix + "none of the expected fonts was found (install fonts-wqy-microhei); using " +
                      files.front().string() + ", which may lack letters";
        return choice;
    }
    std::string where;
    for (const fs::path& f : search.folders) where += (where.empty() ? "" : ", ") + f.string();
    choice.note = prefix + "no font file in " + where + " (install fonts-wqy-microhei); texts are not drawn";
    return choice;
}

}  // namespace gw::render
