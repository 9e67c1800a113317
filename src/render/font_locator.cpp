/*
 * Chooses the font file, and the fallbacks, that the texts are drawn with. fontNeedOf turns a
 * language's string table into a set of characters, and findFont tries the override file, then
 * fontconfig through FontCatalog, then the file names in the search folders. Each step that fails
 * adds its reason to a prefix, so the final note tells the whole story. The first search folder
 * has a double role: it is searched by name and is also the one added to fontconfig, so its place
 * in the list matters.
 */
#include "render/font_locator.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "platform/localization/string_table.h"
#include "render/text_layout.h"

#if GW_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace gw::render {

namespace fs = std::filesystem;

namespace {

// File names of fonts that cover all the game's scripts, best first.
constexpr const char* fullCoverage[] = {"wqy-microhei.ttc", "wqy-zenhei.ttc", "NotoSansCJK-Regular.ttc",
                                        "NotoSansCJKsc-Regular.otf", "DroidSansFallbackFull.ttf"};
// Latin and Cyrillic only: the Asian languages then show as boxes.
constexpr const char* partialCoverage[] = {"DejaVuSans.ttf", "LiberationSans-Regular.ttf", "FreeSans.ttf"};

// The game's languages by fontconfig's (RFC 3066) codes.
struct LanguageCode {
    const char* name;
    const char* code;
};
// Names are compared exactly, capitals included; a name that isn't here gets no code, and its
// table is then not read.
constexpr LanguageCode languageCodes[] = {{"English", "en"},    {"Spanish", "es"}, {"Japanese", "ja"},
                                          {"French", "fr"},     {"Italian", "it"}, {"German", "de"},
                                          {"Chinese", "zh-cn"}, {"Korean", "ko"},  {"Russian", "ru"}};

bool isFontFile(const fs::path& p) {
    std::string ext = p.extension().string();
    // Lower-cased so that "A.TTF" counts too. The unsigned char matters: tolower is undefined for
    // negative values other than EOF.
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
        // With the error code nothing is thrown by the walk: an error ends this folder's search
        // and keeps the files found so far.
        for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec) && isFontFile(it->path())) here.push_back(it->path());
        // Directory order is unspecified, so each folder is sorted by itself. The folders keep
        // their own order, which puts an earlier folder's files first.
        std::sort(here.begin(), here.end());
        out.insert(out.end(), here.begin(), here.end());
    }
    return out;
}

// The search by file name, as the game did it before it asked fontconfig.
FontChoice findByName(const FontSearch& search, const std::string& prefix) {
    FontChoice choice;
    std::vector<fs::path> files = fontFiles(search.folders);
    // The first file of exactly this name, so an earlier folder wins over a later one.
    auto named = [&](const char* name) -> const fs::path* {
        for (const fs::path& f : files)
            if (f.filename() == name) return &f;
        return nullptr;
    };
    // The list of names is the outer loop, so a better font in the last folder beats a lesser one
    // in the first.
    for (const char* name : fullCoverage)
        if (const fs::path* f = named(name)) {
            choice.file = *f;
            choice.coversTexts = true;
            choice.note = prefix + "using " + f->string();
            return choice;
        }
    for (const char* name : partialCoverage)
        if (const fs::path* f = named(name)) {
            // coversTexts stays false here, which makes the caller log the note as a warning.
            choice.file = *f;
            choice.note = prefix +
                          "no font covering Chinese, Japanese and Korean was found (install fonts-wqy-microhei); "
                          "using " +
                          f->string() + ", which shows those letters as boxes";
            return choice;
        }
    // Last resort: the first font file in folder order, whatever it contains.
    if (!files.empty()) {
        choice.file = files.front();
        choice.note = prefix + "none of the expected fonts was found (install fonts-wqy-microhei); using " +
                      files.front().string() + ", which may lack letters";
        return choice;
    }
    // The file stays empty, which is how the caller learns that there is no font.
    std::string where;
    for (const fs::path& f : search.folders) where += (where.empty() ? "" : ", ") + f.string();
    choice.note = prefix + "no font file in " + where + " (install fonts-wqy-microhei); texts are not drawn";
    return choice;
}

#if GW_HAVE_FONTCONFIG
// The machine's fonts as fontconfig knows them, with the content folder's fonts added (the first
// folder searched): fonts shipped with the game count as installed.
class FontCatalog {
public:
    // Loads a configuration of its own, which this object must destroy; it may be null, and find
    // checks for that.
    explicit FontCatalog(const FontSearch& search) : config_(FcInitLoadConfigAndFonts()) {
        std::error_code ec;
        if (config_ && !search.folders.empty() && fs::is_directory(search.folders.front(), ec))
            FcConfigAppFontAddDir(config_, reinterpret_cast<const FcChar8*>(search.folders.front().c_str()));
    }
    ~FontCatalog() {
        if (config_) FcConfigDestroy(config_);
    }
    // A copy would destroy the same configuration twice.
    FontCatalog(const FontCatalog&) = delete;
    FontCatalog& operator=(const FontCatalog&) = delete;

    // The best scalable font for the language that has every character needed; nothing when none
    // has them all (`missing` then says how close fontconfig came).
    std::optional<FontFile> find(const FontNeed& need, std::string& missing) const {
        if (!config_) {
            missing = "fontconfig could not start";
            return std::nullopt;
        }
        FcCharSet* needed = FcCharSetCreate();
        for (char32_t c : need.characters) FcCharSetAddChar(needed, FcChar32(c));
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        // Without a language the pattern leaves it open, and the characters alone decide.
        if (!need.language.empty()) {
            FcLangSet* languages = FcLangSetCreate();
            FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>(need.language.c_str()));
            FcPatternAddLangSet(pattern, FC_LANG, languages);
            FcLangSetDestroy(languages);
        }
        // For fontconfig the character set is a preference, not a condition, so each candidate is
        // still checked in the loop below.
        FcPatternAddCharSet(pattern, FC_CHARSET, needed);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // Both substitutions have to be made before sorting: they apply the configuration's rules
        // and fill in the defaults that matching relies on.
        FcConfigSubstitute(config_, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // FcFalse keeps the list untrimmed. Trimming drops fonts that add no characters to those
        // before them: after one font with Latin and one with kana, a third with both would
        // vanish, though it alone covers the need.
        FcFontSet* sorted = FcFontSort(config_, pattern, FcFalse, nullptr, &result);

        std::optional<FontFile> found;
        // One more than can be lacking, so that even a font with none of the characters can be
        // named as the closest: with 3 needed it starts at 4, and 3 is still fewer.
        FcChar32 fewestMissing = FcChar32(need.characters.size()) + 1;
        std::string closest;
        for (int i = 0; sorted && i < sorted->nfont && !found; ++i) {
            FcPattern* font = sorted->fonts[i];
            FcChar8* file = nullptr;
            FcBool scalable = FcFalse;
            FcCharSet* has = nullptr;
            int index = 0;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
            if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) continue;
            if (!isFontFile(reinterpret_cast<const char*>(file))) continue;  // the kinds FreeType draws scaled
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch) continue;
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            // Counts the needed characters this font lacks: with 98 needed and 96 of them present
            // it is 2. The list is sorted best first, so the first font with 0 is taken and ends
            // the loop.
            FcChar32 lacking = FcCharSetSubtractCount(needed, has);
            if (lacking == 0) {
                // The file name belongs to the font set, so it is copied before the set is
                // destroyed.
                found = FontFile{fs::path(reinterpret_cast<const char*>(file)), index};
            } else if (lacking < fewestMissing) {
                // Only a strictly smaller count replaces the closest, so on a tie the better
                // ranked font stays.
                fewestMissing = lacking;
                closest = reinterpret_cast<const char*>(file);
            }
        }
        if (!found)
            missing = closest.empty() ? "fontconfig knows no font for them"
                                      : "the closest font fontconfig knows, " + closest + ", lacks " +
                                            std::to_string(fewestMissing) + " of the characters";
        if (sorted) FcFontSetDestroy(sorted);
        FcPatternDestroy(pattern);
        FcCharSetDestroy(needed);
        return found;
    }

private:
    FcConfig* config_;
};
#endif

}  // namespace

FontSearch defaultFontSearch(const fs::path& contentRoot) {
    FontSearch s;
    // A variable that is set but empty counts as not set.
    if (const char* f = std::getenv("GROUNDWORK_FONT"); f && *f) s.overrideFile = f;
    // Must stay first: FontCatalog adds only the front folder to fontconfig.
    s.folders.push_back(contentRoot / "fonts");
    s.folders.push_back("/usr/share/fonts");
    s.folders.push_back("/usr/local/share/fonts");
    if (const char* home = std::getenv("HOME"); home && *home)
        s.folders.push_back(fs::path(home) / ".local/share/fonts");
    s.systemFonts = true;
    return s;
}

FontNeed fontNeedOf(std::string_view language, const fs::path& stringTable) {
    FontNeed need;
    for (const LanguageCode& l : languageCodes)
        if (language == l.name) need.language = l.code;
    // The set drops duplicates and sorts, so the same texts give the same need whatever the order
    // of the keys.
    std::set<char32_t> seen;
    // 0x20 to 0x7E, the 95 printable ASCII characters, space included.
    for (char32_t c = 0x20; c < 0x7F; ++c) seen.insert(c);
    std::vector<std::string> problems;
    if (!need.language.empty())
        if (auto table = StringTable::read(stringTable, language, problems))
            for (const std::string& key : table->keys())
                for (char32_t c : decodeUtf8(*table->find(key)))
                    if (c >= 0x20) seen.insert(c);  // line breaks and tabs need no glyph
    need.characters.assign(seen.begin(), seen.end());
    return need;
}

FontChoice findFont(const FontSearch& search, const FontNeed& need, const std::vector<FontNeed>& alsoDraw) {
    std::string prefix;
    if (!search.overrideFile.empty()) {
        std::error_code ec;
        if (fs::is_regular_file(search.overrideFile, ec)) {
            FontChoice choice;
            choice.file = search.overrideFile;
            choice.coversTexts = true;  // the player chose it; trust it
            choice.note = "the font set by GROUNDWORK_FONT";
            return choice;
        }
        // An override that isn't a regular file doesn't stop the search; the complaint goes in
        // front of whatever note follows.
        prefix = "GROUNDWORK_FONT names " + search.overrideFile.string() + ", which is not a font file; ";
    }
#if GW_HAVE_FONTCONFIG
    // With no characters needed there is nothing to check coverage against, so the search goes by
    // name.
    if (search.systemFonts && !need.characters.empty()) {
        FontCatalog catalog(search);
        std::string missing;
        if (auto found = catalog.find(need, missing)) {
            FontChoice choice;
            choice.file = found->file;
            choice.faceIndex = found->faceIndex;
            choice.coversTexts = true;
            choice.note = prefix + "using " + found->file.string() + " for the texts in \"" + need.language + "\"";
            // Each other need is matched as a whole: one that no single font covers adds no
            // fallback, and its reason is dropped.
            for (const FontNeed& other : alsoDraw) {
                std::string ignored;
                auto extra = catalog.find(other, ignored);
                // The main font may already cover this need. File and face are compared together,
                // since one collection holds several faces.
                if (!extra || (extra->file == choice.file && extra->faceIndex == choice.faceIndex)) continue;
                bool known = false;
                // Several languages often get the same font; two needs that end at the same file
                // and face add one fallback.
                for (const FontFile& f : choice.fallbacks)
                    known = known || (f.file == extra->file && f.faceIndex == extra->faceIndex);
                if (!known) choice.fallbacks.push_back(*extra);
            }
            return choice;
        }
        prefix +=
            "no font covering every character of the texts in \"" + need.language + "\" was found (" + missing + "); ";
        FontChoice byName = findByName(search, prefix);
        byName.coversTexts = false;  // whatever its name promises, fontconfig says it lacks letters
        return byName;
    }
#endif
    return findByName(search, prefix);
}

}  // namespace gw::render
