// Scenario words for the audio (docs/ui-and-input.md): the listener's volume. Sources are checked
// through their fields (`expect field PATH AudioSource isPlaying == true`).
#include <string>

#include "app/sim_registry.h"
#include "platform/audio/audio.h"
#include "platform/value.h"

namespace gw::sim {
namespace {

std::string usage(const char* form) { return std::string("usage: ") + form; }

// Handles the condition form, such as `listener volume ~= 0.5`. The words are checked from left to
// right, so the first wrong one decides the message.
Outcome listener(Context& ctx, const Args& a) {
    if (a.size() != 3 || a[0] != "volume") return Outcome::unevaluated(usage("listener volume OP N"));
    if (!isCompareOp(a[1])) return Outcome::unevaluated("unknown comparison \"" + a[1] + "\" (use == != < <= > >= ~=)");
    auto expected = parseNumber(a[2]);
    if (!expected) return Outcome::unevaluated("expected a number, not \"" + a[2] + "\"");
    float seen = Audio::get().listenerVolume();
    std::string error;
    Outcome o;
    o.holds = compare(Value(seen), a[1], Value(*expected), error);
    o.seen = show(Value(seen));
    // An error from compare overrides whatever holds was set to: the condition then counts as
    // unevaluated, not as false.
    if (!error.empty()) return Outcome::unevaluated(error);
    return o;
}

// The command form takes no operator: `listener volume 0.5` sets the volume that the condition of
// the same name reads.
Result listenerCommand(Context& ctx, const Args& a) {
    if (a.size() != 2 || a[0] != "volume") return Result::failure(usage("listener volume N"));
    auto v = parseNumber(a[1]);
    if (!v) return Result::failure("expected a number, not \"" + a[1] + "\"");
    Audio::get().setListenerVolume(*v);
    return Result::success();
}

// Initialising this constant registers both words, so linking the file in is enough. Conditions
// and commands are registered separately and can share a name.
[[maybe_unused]] const bool registered = [] {
    registerCondition("listener", listener);
    registerCommand("listener", listenerCommand);
    return true;
}();

}  // namespace
}  // namespace gw::sim
