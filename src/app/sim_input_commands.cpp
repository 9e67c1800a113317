// Scenario words that feed the input snapshot (docs/ui-and-input.md): touches, keys and the
// device's tilt. What they feed shows in the next frame, as a player's input would.
#include <string>

#include "app/sim_registry.h"
#include "platform/input/input.h"
#include "platform/log.h"

namespace gw::sim {
namespace {

std::string usage(const char* form) { return std::string("usage: ") + form; }

std::string knownKeys() {
    std::string s;
    for (auto& n : keyNames()) s += (s.empty() ? "" : ", ") + n;
    return s;
}

// The warning the input logged for an event it refused, as the reason.
std::string refusal(size_t mark, const std::string& fallback) {
    // The scan runs from the newest line back to the mark itself, because i is compared before it
    // is decremented: with a mark of 5 and 7 lines it looks at 6, then 5. Older warnings belong to
    // earlier events and must not be reported.
    for (size_t i = Log::lines().size(); i-- > mark;)
        if (Log::lines()[i].level == LogLevel::Warning) return Log::lines()[i].text;
    return fallback;
}

Result touch(Context& ctx, const Args& a) {
    const char* form = "touch down|move|up X Y [ID]";
    if (a.size() != 3 && a.size() != 4) return Result::failure(usage(form));
    auto x = parseNumber(a[1]), y = parseNumber(a[2]);
    if (!x || !y)
        return Result::failure("touch positions are two numbers of pixels, not \"" + a[1] + " " + a[2] + "\"");
    // Without an ID the finger is 0, the same id that swipes and taps use.
    int id = 0;
    if (a.size() == 4) {
        auto parsed = parseInt(a[3]);
        if (!parsed) return Result::failure("a touch id is a whole number, not \"" + a[3] + "\"");
        id = *parsed;
    }
    Input& in = Input::get();
    // Taken before the event is fed, so that refusal() sees just the lines logged from here on.
    size_t mark = Log::lines().size();
    bool ok = false;
    if (a[0] == "down")
        ok = in.touchDown(id, Vec2{*x, *y});
    else if (a[0] == "move")
        ok = in.touchMove(id, Vec2{*x, *y});
    else if (a[0] == "up")
        ok = in.touchUp(id, Vec2{*x, *y});
    else
        return Result::failure(usage(form));
    if (!ok) return Result::failure(refusal(mark, "the touch was refused"));
    return Result::success();
}

Result key(Context& ctx, const Args& a) {
    // The step word is settled here, so below anything but "down" can be taken as "up".
    if (a.size() != 2 || (a[0] != "down" && a[0] != "up")) return Result::failure(usage("key down|up NAME"));
    auto k = keyFromName(a[1]);
    if (!k) return Result::failure("unknown key \"" + a[1] + "\" (keys: " + knownKeys() + ")");
    Input& in = Input::get();
    size_t mark = Log::lines().size();
    bool ok = a[0] == "down" ? in.keyDown(*k) : in.keyUp(*k);
    if (!ok) return Result::failure(refusal(mark, "the key was refused"));
    return Result::success();
}

// All three numbers must parse before the input is changed, so a bad line leaves the tilt as it
// was.
Result tilt(Context& ctx, const Args& a) {
    if (a.size() != 3) return Result::failure(usage("tilt X Y Z"));
    auto x = parseNumber(a[0]), y = parseNumber(a[1]), z = parseNumber(a[2]);
    if (!x || !y || !z) return Result::failure("a tilt is three numbers (the acceleration in g)");
    Input::get().setAcceleration(Vec3{*x, *y, *z});
    return Result::success();
}

// The initialiser adds the three words to the command table during static initialisation. Nothing
// reads the constant; it only gives the calls a place to run.
[[maybe_unused]] const bool registered = [] {
    registerCommand("touch", touch);
    registerCommand("key", key);
    registerCommand("tilt", tilt);
    return true;
}();

}  // namespace
}  // namespace gw::sim
