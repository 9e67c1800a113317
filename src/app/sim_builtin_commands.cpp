// The scenario language's own commands (docs/scenario-language.md): scenes and the build list,
// preferences, time, calls and fields, expectations and printing.
#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/game_setup.h"
#include "app/sim_fields.h"
#include "app/sim_paths.h"
#include "app/sim_registry.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/prefs.h"
#include "platform/runtime.h"

namespace gw::sim {
namespace {

namespace fs = std::filesystem;

std::string usage(const char* form) { return std::string("usage: ") + form; }

// The errors the engine logged since `mark`, as one reason.
std::string errorsSince(size_t mark) {
    // The mark is the number of log lines at an earlier moment, so it is also the index of the
    // first line logged after it. Warnings are skipped, and an empty result means that no error
    // was logged.
    std::string s;
    const auto& lines = Log::lines();
    for (size_t i = mark; i < lines.size(); ++i)
        if (lines[i].level == LogLevel::Error) s += (s.empty() ? "" : "; ") + lines[i].text;
    return s;
}

std::string listScenes(const SceneManager& scenes) {
    std::string s;
    for (auto& e : scenes.buildList()) s += (s.empty() ? "" : ", ") + std::to_string(e.index) + " " + e.name;
    return s.empty() ? "the build list is empty" : "build list: " + s;
}

// A path that cannot be examined counts as no file, because the error code is dropped. Relative
// paths start at the current folder, not at the content root.
bool isFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// ---------------------------------------------------------------- scenes and build list

Result build(Context& ctx, const Args& a) {
    if (a.size() != 1) return Result::failure(usage("build FILE"));
    std::string error;
    if (!app::useBuildList(ctx.runtime(), a[0].text(), error)) return Result::failure(error);
    return Result::success();
}

Result load(Context& ctx, const Args& a) {
    // The word `as` counts only when it is unquoted. `load a.scene as 3` has three words and
    // passes; two words, or a quoted "as", end in the usage message.
    bool asIndex = a.size() == 3 && a[1] == "as" && !a[1].quoted;
    if (a.size() != 1 && !asIndex) return Result::failure(usage("load SCENE  or  load FILE as INDEX"));
    SceneManager& scenes = ctx.runtime().scenes();
    // Taken before the request, so that a refusal is explained by this load's errors and not by
    // older ones.
    size_t mark = Log::lines().size();
    bool requested = false;
    if (asIndex) {
        auto index = parseInt(a[2]);
        if (!index) return Result::failure("\"" + a[2] + "\" is not a build index");
        if (!isFile(a[0])) return Result::failure("no scene file " + a[0]);
        requested = scenes.loadSceneFile(a[0].text(), *index);
    } else if (auto index = a[0].quoted ? std::nullopt : parseInt(a[0])) {
        // An unquoted whole number is an index and nothing else: `load 3` fails if entry 3 is
        // missing, even when a scene or file is called 3. Writing `load "3"` skips this branch and
        // goes on to names and files.
        if (!scenes.entry(*index))
            return Result::failure("no scene at build index " + a[0] + " (" + listScenes(scenes) + ")");
        requested = scenes.loadScene(*index);
    } else if (scenes.entry(std::string_view(a[0]))) {
        // Names in the build list come before files, so a scene there hides a file with the same
        // spelling.
        requested = scenes.loadScene(std::string_view(a[0]));
    } else if (isFile(a[0])) {
        // A file loaded without `as` has no index given for it and is passed -1.
        requested = scenes.loadSceneFile(a[0].text(), -1);
    } else {
        return Result::failure("no scene named \"" + a[0] + "\" and no file " + a[0] + " (" + listScenes(scenes) + ")");
    }
    if (!requested) {
        std::string why = errorsSince(mark);
        return Result::failure(why.empty() ? "the scene was not loaded" : why);
    }
    // The calls above only request the load, which a frame then carries out. Running one here lets
    // the next command find the new scene's objects.
    ctx.runFrames(1);
    return Result::success();
}

// ---------------------------------------------------------------- preferences

Result prefs(Context& ctx, const Args& a) {
    // The word `fresh` is required; a bare `prefs` is refused and clears nothing.
    if (a.size() != 1 || a[0] != "fresh") return Result::failure(usage("prefs fresh"));
    Prefs::current()->clear();
    return Result::success();
}

Result pref(Context& ctx, const Args& a) {
    if (a.size() != 2) return Result::failure(usage("pref KEY VALUE"));
    // A quoted value is text and is refused even if it looks like a number, so `pref coins 5` is
    // stored and `pref coins "5"` is not.
    auto value = a[1].quoted ? std::nullopt : PreferenceStore::parseInt32(a[1]);
    if (!value)
        return Result::failure("\"" + a[1] +
                               "\" is not a 32-bit integer; the preference store holds whole numbers from "
                               "-2147483648 to 2147483647 only");
    Prefs::setInt(a[0], *value);
    return Result::success();
}

// ---------------------------------------------------------------- time

Result frames(Context& ctx, const Args& a) {
    // A wrong word count and an unreadable number both leave n empty, so one message serves for
    // both. Zero is accepted.
    auto n = a.size() == 1 ? parseInt(a[0]) : std::nullopt;
    if (!n || *n < 0) return Result::failure(usage("frames N (a whole number from 0)"));
    ctx.runFrames(*n);
    return Result::success();
}

// Turns seconds into whole frames, rounding to the nearest. With frames of 0.25 s, `run 1.1` gives
// 4.4 and runs 4 frames, so the time that passes can differ from the request by up to half a
// frame.
Result run(Context& ctx, const Args& a) {
    auto s = a.size() == 1 ? parseNumber(a[0]) : std::nullopt;
    if (!s || *s < 0 || *s > maximumWaitSeconds) return Result::failure(usage("run SECONDS (a number from 0 to 86400)"));
    // Bounded above, and so is the frame rate: the count fits an int.
    ctx.runFrames(int(std::lround(double(*s) / double(ctx.frameSeconds()))));
    return Result::success();
}

Result fps(Context& ctx, const Args& a) {
    auto n = a.size() == 1 ? parseNumber(a[0]) : std::nullopt;
    // Zero is excluded because the rate is divided by below. The upper limit also protects `run`:
    // 86400 s at 10000 frames a second is 864,000,000 frames, which still fits an int.
    if (!n || *n <= 0 || *n > 10000) return Result::failure(usage("fps N (frames per second, above 0, at most 10000)"));
    // Stored as the length of a frame: `fps 50` gives 0.02 s. Later `run` and `until` commands
    // work out their frame counts from it.
    ctx.setFrameSeconds(1.0f / *n);
    return Result::success();
}

Result timescale(Context& ctx, const Args& a) {
    auto x = a.size() == 1 ? parseNumber(a[0]) : std::nullopt;
    // The 100 in the message is written out by hand and has to follow Clock::maximumTimeScale if
    // that changes.
    if (!x || *x < 0 || *x > Clock::maximumTimeScale)
        return Result::failure(usage("timescale X (a number from 0 to 100)"));
    ctx.runtime().clock().timeScale = *x;
    return Result::success();
}

// ---------------------------------------------------------------- calls and fields

Result call(Context& ctx, const Args& a) {
    if (a.size() != 3 && a.size() != 4) return Result::failure(usage("call PATH TYPE METHOD [ARG]"));
    std::string error;
    GameObject* go = ctx.resolve(a[0], error);
    if (!go) return Result::failure(error);
    // GameObject is a type word that other commands accept, but it is not a component, so it is
    // answered here before findComponent looks for one.
    if (a[1] == "GameObject")
        return Result::failure("GameObject has no methods to call (set PATH GameObject active ...)");
    Component* c = findComponent(*go, a[1], error);
    if (!c) return Result::failure(error);
    // Without ARG the method is called with a default-constructed Value; whether that suits the
    // method is left to TypeRegistry::call, which reports through error.
    Value argument;
    if (a.size() == 4) {
        auto v = ctx.parseValue(a[3], error);
        if (!v) return Result::failure(error);
        argument = *v;
    }
    if (!TypeRegistry::call(*c, a[2], argument, error)) return Result::failure(error);
    return Result::success();
}

Result set(Context& ctx, const Args& a) {
    if (a.size() != 4) return Result::failure(usage("set PATH TYPE FIELD VALUE"));
    std::string error;
    GameObject* go = ctx.resolve(a[0], error);
    if (!go) return Result::failure(error);
    // The object is resolved before the value is parsed, so when both are wrong the path is what
    // gets reported. Nothing is written until both have succeeded.
    auto v = ctx.parseValue(a[3], error);
    if (!v) return Result::failure(error);
    if (!writeField(*go, a[1], a[2], *v, error)) return Result::failure(error);
    return Result::success();
}

// ---------------------------------------------------------------- expectations

Result expect(Context& ctx, const Args& a) {
    // A condition that cannot be evaluated, for example because its path is wrong, is reported as
    // not met with its error, just like one that is false. It is never taken as held.
    Outcome o = ctx.evaluate(a);
    if (!o.error.empty()) return Result::notMet(o.error);
    if (!o.holds) return Result::notMet("seen " + o.seen);
    return Result::held();
}

Result until(Context& ctx, const Args& a) {
    Args condition = a;
    // The wait in game frames is limited to 10 seconds unless `within` says otherwise.
    float within = 10;
    // Only an unquoted `within` in the second-to-last place is the time limit. `until log "ready"
    // within 5` leaves the condition `log "ready"` and a limit of 5, while a quoted "within"
    // remains part of the condition.
    if (a.size() >= 2 && a[a.size() - 2] == "within" && !a[a.size() - 2].quoted) {
        auto s = parseNumber(a.back());
        if (!s || *s < 0 || *s > maximumWaitSeconds)
            return Result::failure("within takes seconds (0 to 86400), not \"" + a.back() + "\"");
        within = *s;
        condition.resize(a.size() - 2);
    }
    if (condition.empty()) return Result::failure(usage("until CONDITION [within SECONDS]"));
    // A misspelt condition never comes true: say so now rather than after the wait.
    if (condition[0].quoted || !findCondition(condition[0])) return Result::notMet(ctx.evaluate(condition).error);
    // The limit is converted to frames once, with the current frame length. The condition is
    // tested before any frame runs, so one that already holds costs no time; a budget of 4 allows
    // up to 4 frames and 5 tests.
    int budget = framesCovering(within, ctx.frameSeconds());
    Outcome o = ctx.evaluate(condition);
    // Only holds ends the wait early. An error, such as a path that matches no object yet, is
    // tried again after the next frame, and the last one goes into the message.
    for (int i = 0; i < budget && !o.holds; ++i) {
        ctx.runFrames(1);
        o = ctx.evaluate(condition);
    }
    if (o.holds) return Result::held();
    char seconds[32];
    // The %g form prints 10 as "10" and 2.5 as "2.5", where std::to_string would add trailing
    // zeros.
    std::snprintf(seconds, sizeof seconds, "%g", double(within));
    std::string last = o.error.empty() ? "last seen " + o.seen : "last: " + o.error;
    return Result::notMet(std::string("not reached within ") + seconds + " s; " + last);
}

// ---------------------------------------------------------------- printing

void printObject(Context& ctx, GameObject& go, const std::string& label) {
    std::string line = label;
    if (!go.fileId().empty()) line += " #" + go.fileId();
    // Tells an object switched off itself from one that is on but sits under an inactive parent.
    // If both are off, only its own state is mentioned.
    if (!go.activeSelf())
        line += " (inactive)";
    else if (!go.activeInHierarchy())
        line += " (inactive parent)";
    std::string types;
    for (auto& c : go.components())
        if (!c->isDestroyed()) types += (types.empty() ? "" : ", ") + c->typeName();
    ctx.print(line + ": " + types);
}

// Walks depth first, two more spaces for each level. A destroyed object ends its branch, so its
// children are not listed either.
void printTree(Context& ctx, GameObject& go, const std::string& indent) {
    if (go.isDestroyed()) return;
    printObject(ctx, go, indent + go.name());
    for (Transform* child : go.transform().children()) printTree(ctx, child->gameObject(), indent + "  ");
}

Result print(Context& ctx, const Args& a) {
    Runtime& rt = ctx.runtime();
    if (a.empty())
        return Result::failure(usage("print \"TEXT\" | pref KEY | prefs | scene | tree | log | PATH [TYPE [FIELD]]"));
    // Tested before the keywords, so `print "prefs"` prints the word itself. Any words after the
    // first are joined with single spaces, quoted or not.
    if (a[0].quoted) {
        std::string text;
        for (auto& w : a) text += (text.empty() ? "" : " ") + w;
        ctx.print(text);
        return Result::success();
    }
    // Each keyword counts only with its exact number of words. Otherwise it falls through to the
    // path form: `print tree Transform` looks for an object called tree.
    if (a[0] == "pref" && a.size() == 2) {
        // The mark keeps a missing key apart from one that is stored as 0.
        ctx.print("pref " + a[1] + " = " + (Prefs::hasKey(a[1]) ? std::to_string(Prefs::getInt(a[1])) : "0 (absent)"));
        return Result::success();
    }
    if (a[0] == "prefs" && a.size() == 1) {
        auto entries = Prefs::current()->entries();
        if (entries.empty()) ctx.print("prefs: none");
        for (auto& [k, v] : entries) ctx.print("pref " + k + " = " + std::to_string(v));
        return Result::success();
    }
    if (a[0] == "scene" && a.size() == 1) {
        ctx.print("active scene: " + (rt.activeScene() ? "\"" + rt.scenes().activeSceneName() + "\" (build index " +
                                                             std::to_string(rt.scenes().activeBuildIndex()) + ")"
                                                       : std::string("none")));
        for (Scene* s : rt.loadedScenes())
            ctx.print("loaded: \"" + s->name() + "\" (build index " + std::to_string(s->buildIndex()) + ")" +
                      (s->file().empty() ? "" : " from " + s->file()));
        return Result::success();
    }
    if (a[0] == "tree" && a.size() == 1) {
        std::vector<Scene*> scenes = rt.loadedScenes();
        // Objects in the survivors' scene are not reached through the loaded scenes, so it is
        // added to this local list, at the end. It is left out below when it has no roots.
        scenes.push_back(rt.survivorsScene());
        for (Scene* s : scenes) {
            if (s == rt.survivorsScene() && s->roots().empty()) continue;
            ctx.print("scene \"" + s->name() + "\"");
            for (GameObject* root : s->roots()) printTree(ctx, *root, "  ");
        }
        return Result::success();
    }
    if (a[0] == "log" && a.size() == 1) {
        const auto& lines = Log::lines();
        // Starts at the context's own mark, the same one the `log` condition uses, so lines logged
        // before it are not shown.
        for (size_t i = ctx.logStart(); i < lines.size(); ++i)
            ctx.print(std::string("log: ") +
                      (lines[i].level == LogLevel::Error     ? "error: "
                       : lines[i].level == LogLevel::Warning ? "warning: "
                                                             : "") +
                      lines[i].text);
        return Result::success();
    }
    if (a.size() > 3) return Result::failure(usage("print PATH [TYPE [FIELD]]"));
    std::string error;
    GameObject* go = ctx.resolve(a[0], error);
    if (!go) return Result::failure(error);
    if (a.size() == 1) {
        printObject(ctx, *go, go->path());
        return Result::success();
    }
    if (a.size() == 3) {
        auto v = readField(*go, a[1], a[2], error);
        if (!v) return Result::failure(error);
        ctx.print(go->path() + " " + a[1] + " " + a[2] + " = " + show(*v));
        return Result::success();
    }
    if (a[1] == "GameObject") {
        // The result is dereferenced directly, so each name in this list must be one that
        // readField can answer for a GameObject.
        for (const char* f : {"active", "activeInHierarchy", "name", "tag", "layer"})
            ctx.print(go->path() + " GameObject " + f + " = " + show(*readField(*go, "GameObject", f, error)));
        return Result::success();
    }
    Component* c = findComponent(*go, a[1], error);
    if (!c) return Result::failure(error);
    for (const FieldInfo* f : c->typeInfo()->allFields())
        ctx.print(go->path() + " " + a[1] + " " + f->name + " = " + show(f->get(c)));
    return Result::success();
}

// Runs while the program's statics are initialised, so no other code has to name these functions.
// Each word here is what a scenario line starts with.
[[maybe_unused]] const bool registered = [] {
    registerCommand("build", build);
    registerCommand("load", load);
    registerCommand("prefs", prefs);
    registerCommand("pref", pref);
    registerCommand("frames", frames);
    registerCommand("run", run);
    registerCommand("fps", fps);
    registerCommand("timescale", timescale);
    registerCommand("call", call);
    registerCommand("set", set);
    registerCommand("expect", expect);
    registerCommand("until", until);
    registerCommand("print", print);
    return true;
}();

}  // namespace
}  // namespace gw::sim
