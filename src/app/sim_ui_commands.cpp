// Scenario words for the UI and the localization (docs/ui-and-input.md): pressing, releasing and
// clicking buttons (and taking hold of sliders and scrollbars) by object path, where a finger at
// the button's centre would land (sim_finger.h), the screen size touches are measured against, and
// the current language.
#include <string>

#include "app/sim_finger.h"
#include "app/sim_registry.h"
#include "platform/game_object.h"
#include "platform/localization/localization.h"
#include "platform/log.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_selectable.h"
#include "platform/ui/ui_system.h"

namespace gw::sim {
namespace {

std::string usage(const char* form) { return std::string("usage: ") + form; }

// Only leaves a note in the log. The caller still sends the press, so the control itself decides
// what happens, as it would for a real touch.
void noteUnusable(const UiSelectable& s, const char* word) {
    if (!s.canInteract())
        Log::info(std::string("sim: ") + word + " \"" + s.gameObject().path() +
                  "\": it is not interactable (or switched off), so nothing happens");
}

// Sends the press without a release, so a scenario can let other steps run between the two. A path
// on which fingerOn() finds nothing fails with its error text.
Result press(Context& ctx, const Args& a) {
    if (a.size() != 1) return Result::failure(usage("press PATH"));
    std::string error;
    UiSelectable* s = fingerOn(ctx, a[0], error);
    if (!s) return Result::failure(error);
    noteUnusable(*s, "press");
    s->press();
    return Result::success();
}

// Looks the object up by path directly, without the fingerOn() step that press and click go
// through.
Result release(Context& ctx, const Args& a) {
    if (a.size() != 1) return Result::failure(usage("release PATH"));
    std::string error;
    GameObject* go = ctx.resolve(a[0], error);
    if (!go) return Result::failure(error);
    UiSelectable* s = go->getComponent<UiSelectable>();
    if (!s) return Result::failure("\"" + go->path() + "\" has no UiButton, UiSlider or UiScrollbar");
    // A button that was switched off while held has let go already; releasing it again is harmless.
    if (!s->isHeld()) Log::info("sim: release \"" + go->path() + "\": it is not held, so nothing happens");
    // States that the finger lifts over the control, where click works that out with liftsOver().
    s->release(true);
    return Result::success();
}

Result click(Context& ctx, const Args& a) {
    if (a.size() != 1) return Result::failure(usage("click PATH"));
    std::string error;
    UiSelectable* s = fingerOn(ctx, a[0], error);
    if (!s) return Result::failure(error);
    noteUnusable(*s, "click");
    // The order matters: liftsOver() is evaluated after press() has returned, so it takes in
    // whatever the press changed.
    s->press();
    s->release(liftsOver(*s));
    return Result::success();
}

Result screen(Context& ctx, const Args& a) {
    if (a.size() != 2) return Result::failure(usage("screen WIDTH HEIGHT"));
    // Both words are parsed before either is used, so a bad height leaves the old size in place.
    // Zero is refused along with negatives.
    auto w = parseNumber(a[0]), h = parseNumber(a[1]);
    if (!w || !h || *w <= 0 || *h <= 0) return Result::failure("the screen size needs two positive numbers of pixels");
    UiSystem::get().setScreenSize(Vec2{*w, *h});
    return Result::success();
}

Result language(Context& ctx, const Args& a) {
    if (a.size() != 1) return Result::failure(usage("language NAME"));
    // Remembers where the log ends, so that errors logged during setLanguage() can be told from
    // earlier ones. If 40 lines exist now, the search starts at index 40; this relies on lines
    // being added at the end.
    size_t mark = Log::lines().size();
    if (Localization::get().setLanguage(a[0])) return Result::success();
    std::string why;
    for (size_t i = mark; i < Log::lines().size(); ++i)
        if (Log::lines()[i].level == LogLevel::Error) why += (why.empty() ? "" : "; ") + Log::lines()[i].text;
    // Several errors are joined with "; ", and the general wording is used when none was logged.
    return Result::failure(why.empty() ? "the language was not changed" : why);
}

// The name must match exactly, capitals included; the report shows the current language either
// way.
Outcome languageIs(Context& ctx, const Args& a) {
    if (a.size() != 1) return Outcome::unevaluated(usage("language NAME"));
    const std::string& now = Localization::get().language();
    return {now == a[0], now, {}};
}

// Exists for the effect of its initializer, which registers the words; nothing reads the value.
[[maybe_unused]] const bool registered = [] {
    registerCommand("press", press);
    registerCommand("release", release);
    registerCommand("click", click);
    registerCommand("screen", screen);
    registerCommand("language", language);
    registerCondition("language", languageIs);
    return true;
}();

}  // namespace
}  // namespace gw::sim
