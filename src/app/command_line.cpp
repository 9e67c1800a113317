/*
 * Turns the words after the program's name into a subcommand call or a printed answer, and a
 * subcommand's flags into its argument struct. runGroundwork() chooses by the first word. The
 * three read functions declare their options, let Reading run CLI11 over the arguments, and then
 * check values and combinations themselves, so flag values stay text until that point. An empty
 * result means the command may run; a number is the exit code, with the message already printed.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/commands.h"

namespace gw::app {

namespace {

// The usage text, the one source of it: `groundwork --help` prints it whole, `groundwork play
// --help` (or `groundwork help play`) one section. README.md and docs/ quote it; a test checks
// that they still do.
constexpr const char* playSynopsis =
    "usage: groundwork play [--headless] [--window WxH] [--scene N] [--seconds S] [--frames N]\n"
    "                       [--data-dir DIR] [--screenshot FILE [--at SECONDS]] [--lighting Q]\n"
    "                       [--render-scale S]\n";
// play is the command when none is named.
constexpr const char* defaultSynopsis =
    "usage: groundwork [play] [--headless] [--window WxH] [--scene N] [--seconds S] [--frames N]\n"
    "                         [--data-dir DIR] [--screenshot FILE [--at SECONDS]] [--lighting Q]\n"
    "                         [--render-scale S]\n";
constexpr const char* simSynopsis = "usage: groundwork sim SCRIPT [--data-dir DIR] [--verbose]\n";
constexpr const char* validateSynopsis = "usage: groundwork validate [PATH]\n";

// The limits quoted here are also written in the checks and the error texts of
// readPlayArguments(); change them together.
constexpr const char* playHelp =
    "The game from build index 0, in a window; without a display it says so and runs headless.\n"
    "  --headless         the same loop without a window or sound\n"
    "  --window WxH       the window's size in pixels, 64 to 16384 each way (1280x720)\n"
    "  --scene N          start from build index N\n"
    "  --seconds S        stop after S seconds\n"
    "  --frames N         stop after N frames\n"
    "  --data-dir DIR     the player's data folder (preferences, analytics logs)\n"
    "  --screenshot FILE  write the window's picture to FILE (a PNG) and exit; needs no display\n"
    "  --at SECONDS       when to take it, in seconds of play (0, the first frame, unless given)\n"
    "  --lighting Q       per-pixel, per-vertex or auto (auto: per vertex on a slow software renderer)\n"
    "  --render-scale S   the 3D scene's size against the window, 0.25 to 1, or auto (auto: smaller on a\n"
    "                     slow software renderer); the UI is drawn at the window's size\n"
    "Exit code: 0 done, 1 the game could not start or the screenshot was not written.\n";
constexpr const char* simHelp =
    "Runs the scenario script SCRIPT headless: one line per failure, then \"N passed, N failed\".\n"
    "  --data-dir DIR     use this data folder and keep it (else a fresh one, removed at the end)\n"
    "  --verbose          the engine log on stderr too\n"
    "Exit code: 0 every expectation held, 1 anything failed, 2 a script that cannot be read.\n";
constexpr const char* validateHelp =
    "Checks the scene, prefab and build-list files at PATH (a file or a folder; the content folder\n"
    "unless given) and prints every problem.\n"
    "Exit code: 0 no problem, 1 problems found.\n";
constexpr const char* commonHelp =
    "Every flag takes its value as --flag VALUE or --flag=VALUE; a bad command line is exit code 2.\n";

std::string withoutUsagePrefix(const char* synopsis) {
    // "usage: groundwork sim ..." -> "       groundwork sim ...", to stand under the first.
    std::string s = synopsis;
    // "usage:" is six characters, so six spaces keep the columns aligned. A synopsis passed in
    // must begin with that word.
    s.replace(0, 6, "      ");
    return s;
}

void print(FILE* to, const std::string& text) {
    std::fputs(text.c_str(), to);
    // Flushed at once, so that text sent to stdout and stderr keeps its order when both end up in
    // the same place.
    std::fflush(to);
}

// One flag taking a value, read as text by CLI11 and then checked here, so that a missing or
// malformed value is reported in the game's own words.
struct ValueFlag {
    const char* name;
    const char* expects;  // "a whole number of frames", ...
    // CLI11 writes here through a reference taken in Reading::parse(), so the struct must stay
    // where it is until parsing is over.
    std::string text;
    // Owned by the CLI::App and valid only as long as it lives; null until Reading::parse()
    // registers the flag. Its count() tells whether the flag was given.
    CLI::Option* option = nullptr;
};

// One subcommand reading its arguments with CLI11, and saying what is wrong with them.
class Reading {
public:
    Reading(const char* command, const char* synopsis) : command_(command), synopsis_(synopsis) {}

    // Nothing when the arguments were read; else the exit code (the help, or an error, printed).
    std::optional<int> parse(CLI::App& app, const std::vector<std::string>& args, std::vector<ValueFlag*> flags) {
        app.set_help_flag("-h,--help");
        app.allow_extras();  // reported below in our words
        for (ValueFlag* f : flags) {
            // A value is optional to CLI11, so that a flag given none reaches the check below.
            f->option = app.add_option(f->name, f->text)->expected(0, 1);
            // A repeated flag is no error, the last one counts: --scene 1 --scene 2 gives 2.
            f->option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        }
        // CLI11 takes a vector of arguments back to front, so "--scene 3" has to be handed over as
        // "3", "--scene".
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        try {
            app.parse(reversed);
        } catch (const CLI::CallForHelp&) {
            // CallForHelp is itself a ParseError, so this handler must stand before the general
            // one, or --help would end with exit code 2.
            print(stdout, usageText(command_));
            return 0;
        } catch (const CLI::ParseError& e) {
            return error(e.what());
        }
        // Stray words and unknown flags both end up in remaining(); only the first is named. They
        // are reported before any flag that lacks its value.
        if (std::vector<std::string> extra = app.remaining(); !extra.empty())
            return error("unexpected argument \"" + extra.front() + "\"");
        for (ValueFlag* f : flags)
            if (f->option->count() > 0 && f->text.empty())
                return error(std::string(f->name) + " takes " + f->expects + "; none was given");
        return std::nullopt;
    }

    // Returns the exit code for a bad command line, so that a caller can print and leave in one
    // statement.
    int error(const std::string& why) const {
        print(stderr, std::string(command_) + ": " + why + "\n" + synopsis_ + "(groundwork " + command_ +
                          " --help tells more)\n");
        return 2;
    }
    // For a value that was given but cannot be used, for example: --scene takes a build index, not
    // "x".
    int malformed(const ValueFlag& f) const {
        return error(std::string(f.name) + " takes " + f.expects + ", not \"" + f.text + "\"");
    }

private:
    const char* command_;
    const char* synopsis_;
};

template <class T>
std::optional<T> wholeNumber(const std::string& text) {
    T v{};
    const char* b = text.data();
    const char* e = b + text.size();
    // A minus sign is let through for signed types, so callers that need a lower bound check it
    // themselves.
    if (b == e || *b == '+') return std::nullopt;
    auto [p, ec] = std::from_chars(b, e, v);
    // The whole text must be used up: "12px" stops at the p and is refused. So is a number too
    // large for T, such as 99999999999 for a 32-bit int.
    if (ec != std::errc() || p != e) return std::nullopt;
    return v;
}

// Plain decimal notation only: no "inf", "nan" or hex.
std::optional<double> seconds(const std::string& text) {
    // The first character decides: signs and words are out, while ".5" is in. The general format
    // also reads an exponent, so "1e3" is 1000.
    if (text.empty() || !((text[0] >= '0' && text[0] <= '9') || text[0] == '.')) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // "0x10" reads as 0 and stops at the x, short of the end, so it is refused; "1e999" fails as
    // out of range.
    if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

// An unknown name is not an error here but gives the whole help, as the empty one does;
// runGroundwork() checks the topic before calling.
std::string usageText(std::string_view command) {
    if (command == "play") return std::string(playSynopsis) + "\n" + playHelp + "\n" + commonHelp;
    if (command == "sim") return std::string(simSynopsis) + "\n" + simHelp + "\n" + commonHelp;
    if (command == "validate") return std::string(validateSynopsis) + "\n" + validateHelp + "\n" + commonHelp;
    // The usage lines must stay together, with the first blank line right after them: synopsis()
    // cuts the text there.
    return std::string(defaultSynopsis) + withoutUsagePrefix(simSynopsis) + withoutUsagePrefix(validateSynopsis) +
           "       groundwork help [COMMAND] | --help | -h\n"
           "       groundwork --version\n"
           "\n"
           "play (the command when none is named)\n" +
           playHelp + "\nsim\n" + simHelp + "\nvalidate\n" + validateHelp + "\n" + commonHelp;
}

namespace {

// The usage lines alone, for a command line that went wrong.
std::string synopsis() {
    std::string text = usageText();
    // The cut falls at the first blank line; the + 1 keeps the newline that ends the last usage
    // line.
    return text.substr(0, text.find("\n\n") + 1) + "(groundwork --help tells more)\n";
}

}  // namespace

std::string versionText() { return std::string("groundwork ") + GW_VERSION + "\n"; }

// Fields whose flags are absent keep the value they had in out. After an error out may be partly
// filled, so it is to be used only when the result is empty.
std::optional<int> readPlayArguments(const std::vector<std::string>& args, PlayArguments& out) {
    Reading reading("play", playSynopsis);
    CLI::App app("", "groundwork play");
    app.add_flag("--headless", out.headless);
    ValueFlag window{"--window", "a size like 1280x720 (64 to 16384 pixels each way)", {}};
    ValueFlag scene{"--scene", "a build index", {}};
    ValueFlag secs{"--seconds", "a number of seconds", {}};
    ValueFlag frames{"--frames", "a whole number of frames", {}};
    ValueFlag data{"--data-dir", "a folder", {}};
    ValueFlag shot{"--screenshot", "a file name", {}};
    ValueFlag at{"--at", "a number of seconds", {}};
    ValueFlag lighting{"--lighting", "per-pixel, per-vertex or auto", {}};
    ValueFlag renderScale{"--render-scale", "a number from 0.25 to 1 or auto", {}};
    if (auto done =
            reading.parse(app, args, {&window, &scene, &secs, &frames, &data, &shot, &at, &lighting, &renderScale}))
        return done;

    if (window.option->count()) {
        // For "1280x720" the x is at 4, giving "1280" and "720". Without an x both halves are
        // empty optionals; in "1280x720x2" the second half is "720x2", which wholeNumber()
        // refuses.
        size_t x = window.text.find('x');
        auto w = x == std::string::npos ? std::nullopt : wholeNumber<int>(window.text.substr(0, x));
        auto h = x == std::string::npos ? std::nullopt : wholeNumber<int>(window.text.substr(x + 1));
        if (!w || !h || *w < 64 || *h < 64 || *w > 16384 || *h > 16384) return reading.malformed(window);
        out.windowWidth = *w;
        out.windowHeight = *h;
    }
    if (scene.option->count()) {
        auto n = wholeNumber<int>(scene.text);
        // Only the sign is checked; whether a scene with that index exists is not known here.
        if (!n || *n < 0) return reading.malformed(scene);
        out.scene = *n;
    }
    if (secs.option->count()) {
        // The condition tests whether a number was read, not its value, so 0 seconds is accepted.
        if (!(out.seconds = seconds(secs.text))) return reading.malformed(secs);
    }
    if (frames.option->count()) {
        out.frames = wholeNumber<long long>(frames.text);
        if (!out.frames || *out.frames < 0) return reading.malformed(frames);
    }
    if (data.option->count()) out.dataDirectory = data.text;
    if (shot.option->count()) out.screenshot = shot.text;
    if (at.option->count()) {
        if (!(out.screenshotAt = seconds(at.text))) return reading.malformed(at);
    }

    if (lighting.option->count()) {
        // The parser in render decides what is valid, so the wording in the ValueFlag above has to
        // agree with it.
        auto quality = render::parseLightingQuality(lighting.text);
        if (!quality) return reading.malformed(lighting);
        out.lighting = *quality;
    }
    if (renderScale.option->count()) {
        auto scale = render::parseRenderScale(renderScale.text);
        if (!scale) return reading.malformed(renderScale);
        out.renderScale = *scale;
    }

    // Combinations are checked after all flags are read, so their order on the command line makes
    // no difference.
    if (out.screenshotAt && !out.screenshot)
        return reading.error("--at says when to take the --screenshot; there is none");
    if (out.headless && out.screenshot)
        return reading.error("--screenshot needs the window, which --headless leaves out");
    // Width and height are set together, so testing one is enough.
    if (out.headless && out.windowWidth) return reading.error("--window sizes the window, which --headless leaves out");
    // The field has a default, so its value cannot show whether the flag was given; count() can.
    // Even --headless --lighting auto is refused.
    if (out.headless && lighting.option->count())
        return reading.error("--lighting is how the window draws, which --headless leaves out");
    if (out.headless && renderScale.option->count())
        return reading.error("--render-scale is how the window draws, which --headless leaves out");
    return std::nullopt;
}

std::optional<int> readSimArguments(const std::vector<std::string>& args, SimArguments& out) {
    Reading reading("sim", simSynopsis);
    CLI::App app("", "groundwork sim");
    app.add_flag("--verbose", out.verbose);
    // A name without dashes makes this a positional argument. It is not marked as required, so
    // that a missing script reaches the check below; a second word is reported as unexpected.
    app.add_option("script", out.script);
    ValueFlag data{"--data-dir", "a folder", {}};
    if (auto done = reading.parse(app, args, {&data})) return done;
    if (out.script.empty()) return reading.error("which script? none was given");
    if (data.option->count()) out.dataDirectory = data.text;
    return std::nullopt;
}

std::optional<int> readValidateArguments(const std::vector<std::string>& args, ValidateArguments& out) {
    Reading reading("validate", validateSynopsis);
    CLI::App app("", "groundwork validate");
    std::string path;
    CLI::Option* given = app.add_option("path", path);
    if (auto done = reading.parse(app, args, {})) return done;
    // Left unset when no path is given, so that the caller can tell this apart from a path and use
    // its default.
    if (given->count()) out.path = path;
    return std::nullopt;
}

int runGroundwork(const std::vector<std::string>& args) {
    if (args.empty()) return runPlay(args);
    const std::string& first = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (first == "--version") {
        if (!rest.empty()) {
            print(stderr, "groundwork: --version takes no arguments\n");
            return 2;
        }
        print(stdout, versionText());
        return 0;
    }
    if (first == "-h" || first == "--help" || first == "help") {
        std::string topic = rest.empty() ? "" : rest[0];
        // "--help play" works like "help play". More than one topic, or an unknown one, is a bad
        // command line.
        if (rest.size() > 1 || (!topic.empty() && topic != "play" && topic != "sim" && topic != "validate")) {
            print(stderr, "groundwork: help takes one of play, sim, validate\n" + synopsis());
            return 2;
        }
        print(stdout, usageText(topic));
        return 0;
    }
    if (first == "play") return runPlay(rest);
    if (first == "sim") return runSim(rest);
    if (first == "validate") return runValidate(rest);
    // rfind with position 0 is a test for a leading dash. It must come after the --version and
    // help checks, which would otherwise go to play, and it passes args whole because the first
    // word is already a flag.
    if (first.rfind("-", 0) == 0) return runPlay(args);  // `groundwork --headless`: play's flags
    print(stderr, "groundwork: unknown command \"" + first + "\"\n" + synopsis());
    return 2;
}

}  // namespace gw::app
