// The scenario language's own conditions, for `expect`, `until` and `not`
// (docs/scenario-language.md).
#include <cstdio>

#include "app/sim_fields.h"
#include "app/sim_paths.h"
#include "app/sim_registry.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/value.h"

namespace gw::sim {
namespace {

std::string usage(const char* form) { return std::string("usage: ") + form; }

// Compares a state with the word true or false. If the object is inactive, `active PATH false`
// gives seen == expected, so the outcome holds while its seen text is "false". A quoted "true" is
// text and is refused.
Outcome flag(bool seen, const Word& expectedWord) {
    auto expected = expectedWord.quoted ? std::nullopt : parseBool(expectedWord);
    if (!expected) return Outcome::unevaluated("expected true or false, not \"" + expectedWord + "\"");
    return {seen == *expected, seen ? "true" : "false", {}};
}

// The operator and value are left to compareAgainst; only the path and the field are resolved
// here, and either can leave the condition unevaluated.
Outcome field(Context& ctx, const Args& a) {
    if (a.size() != 5) return Outcome::unevaluated(usage("field PATH TYPE FIELD OP VALUE"));
    std::string error;
    GameObject* go = ctx.resolve(a[0], error);
    if (!go) return Outcome::unevaluated(error);
    auto seen = readField(*go, a[1], a[2], error);
    if (!seen) return Outcome::unevaluated(error);
    return compareAgainst(ctx, *seen, a[3], a[4]);
}

Outcome pref(Context& ctx, const Args& a) {
    // Has to come first: the comparison form also has three words and would take `exists` for an
    // operator.
    if (a.size() == 3 && a[1] == "exists" && !a[1].quoted) return flag(Prefs::hasKey(a[0]), a[2]);
    if (a.size() != 3) return Outcome::unevaluated(usage("pref KEY OP VALUE  or  pref KEY exists true|false"));
    // A missing key is compared with the value getInt gives for it, and its absence shows only in
    // the seen text. Use the `exists` form where the difference matters.
    Outcome o = compareAgainst(ctx, Value(int(Prefs::getInt(a[0]))), a[1], a[2]);
    if (!Prefs::hasKey(a[0])) o.seen += " (absent)";
    return o;
}

Outcome active(Context& ctx, const Args& a) {
    if (a.size() != 2) return Outcome::unevaluated(usage("active PATH true|false"));
    std::string error;
    GameObject* go = ctx.resolve(a[0], error);
    if (!go) return Outcome::unevaluated(error);
    // Looks at the whole chain of parents: an object that is switched on under an inactive parent
    // counts as false.
    return flag(go->activeInHierarchy(), a[1]);
}

Outcome exists(Context& ctx, const Args& a) {
    if (a.size() != 2) return Outcome::unevaluated(usage("exists PATH true|false"));
    std::string error;
    // A missing object is the answer here; a malformed or ambiguous path is still an error.
    if (!checkPathSyntax(a[0], error)) return Outcome::unevaluated(error);
    // No match gives false and one match gives true. Two or more leave the condition unevaluated,
    // even when the expected word is false.
    std::vector<GameObject*> found = matchPath(ctx.runtime(), a[0], error);
    if (found.size() > 1) {
        resolvePath(ctx.runtime(), a[0], error);  // the ambiguity, worded once
        return Outcome::unevaluated(error);
    }
    return flag(!found.empty(), a[1]);
}

Outcome scene(Context& ctx, const Args& a) {
    if (a.size() != 2) return Outcome::unevaluated(usage("scene OP INDEX-or-NAME"));
    SceneManager& scenes = ctx.runtime().scenes();
    // The form of the word picks what is compared: `scene == 2` tests the build index, `scene ==
    // "2"` tests the name.
    auto index = a[1].quoted ? std::nullopt : parseInt(a[1]);
    Word expected = index ? a[1] : Word(a[1], true);  // a bare name is a name, not an object path
    Value seen = index ? Value(scenes.activeBuildIndex()) : Value(scenes.activeSceneName());
    Outcome o = compareAgainst(ctx, seen, a[0], expected);
    if (index) o.seen = "build index " + o.seen + " (\"" + scenes.activeSceneName() + "\")";
    return o;
}

Outcome timescale(Context& ctx, const Args& a) {
    if (a.size() != 2) return Outcome::unevaluated(usage("timescale OP X"));
    return compareAgainst(ctx, Value(ctx.runtime().clock().timeScale), a[0], a[1]);
}

// Seconds since the game started: game time (scaled), or with `real`, the real time of the frames.
Outcome time(Context& ctx, const Args& a) {
    // The optional word shifts the operands by one: in `time real >= 5` the operator is a[1] and
    // the number a[2], without `real` they are a[0] and a[1].
    bool real = !a.empty() && a[0] == "real" && !a[0].quoted;
    if (a.size() != (real ? 3u : 2u)) return Outcome::unevaluated(usage("time [real] OP SECONDS"));
    const Clock& clock = ctx.runtime().clock();
    return compareAgainst(ctx, Value(float(real ? clock.unscaledTime : clock.time)), a[real ? 1 : 0], a[real ? 2 : 1]);
}

Outcome log(Context& ctx, const Args& a) {
    // With two words the text may be anywhere in a line; with one it must equal the whole line.
    // `log "contains"` has one word, so it searches for a line that is exactly that.
    bool contains = a.size() == 2 && a[0] == "contains" && !a[0].quoted;
    if (a.size() != 1 && !contains) return Outcome::unevaluated(usage("log \"TEXT\"  or  log contains \"TEXT\""));
    const std::string& text = a.back();
    const auto& lines = Log::lines();
    for (size_t i = ctx.logStart(); i < lines.size(); ++i)
        if (contains ? lines[i].text.find(text) != std::string::npos : lines[i].text == text) return {true, "", ""};
    Outcome o;
    o.seen = std::string("no log line ") + (contains ? "containing" : "equal to") + " \"" + text + "\"";
    // This test also guarantees that there is a last line to quote, since back() needs a non-empty
    // list.
    if (lines.size() > ctx.logStart())
        o.seen += " (last: \"" + lines.back().text + "\")";
    else
        o.seen += " (nothing logged)";
    return o;
}

Outcome negated(Context& ctx, const Args& a) {
    if (a.empty()) return Outcome::unevaluated(usage("not CONDITION"));
    Outcome o = ctx.evaluate(a);
    // An error is passed on and not inverted, so `not` around a mistyped path does not come out as
    // true. The seen text stays that of the inner condition.
    if (o.error.empty()) o.holds = !o.holds;
    return o;
}

// The function is called negated, but scenarios write `not`, which is a reserved word in C++.
[[maybe_unused]] const bool registered = [] {
    registerCondition("field", field);
    registerCondition("pref", pref);
    registerCondition("active", active);
    registerCondition("exists", exists);
    registerCondition("scene", scene);
    registerCondition("timescale", timescale);
    registerCondition("time", time);
    registerCondition("log", log);
    registerCondition("not", negated);
    return true;
}();

}  // namespace
}  // namespace gw::sim
