// Scenario words that play a level as a player's fingers would (docs/levels.md): holding a
// machine's button for a while or until something has happened, and swiping across the screen.
//
//   hold PATH SECONDS
//   hold PATH until CONDITION [within SECONDS]
//   swipe X1 Y1 X2 Y2 [times N] [every SECONDS]
//   swipe X1 Y1 X2 Y2 until CONDITION [when CONDITION] [every SECONDS] [within SECONDS]
//   tap PATH
//
// `tap` puts a finger down and lifts it where an object of the world shows on the screen (the
// middle of its box's top), through the camera the player looks through: a tap on a car, not on a
// button.
//
// The buttons are taken and let go exactly as `press` and `release` do (a finger at the button's
// centre, through the UI's hit test), so a button that goes away while held lets go by itself and
// reports no click.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "app/sim_finger.h"
#include "app/sim_registry.h"
#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/render_data/camera.h"
#include "platform/transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_selectable.h"

namespace gw::sim {
namespace {

constexpr float defaultUntilSeconds = 10;
constexpr float defaultSwipeEvery = 0.25f;
constexpr int swipeTouchId = 0;

std::string usage(const char* form) { return std::string("usage: ") + form; }

std::string seconds(float s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(s));
    return text;
}

int framesFor(Context& ctx, float s) {
    return framesCovering(s, ctx.frameSeconds());
}

// The element a finger would take hold of: reachable at its centre, as for `press`.
UiSelectable* reachable(Context& ctx, const Word& path, std::string& error) {
    UiSelectable* s = fingerOn(ctx, path, error);
    if (s && !s->canInteract())
        Log::info("sim: hold \"" + s->gameObject().path() +
                  "\": it is not interactable (or switched off), so nothing happens");
    return s;
}

// Lets go where the finger is, unless the element already let go by itself (switched off while
// held): over it, or over what has come over it meanwhile, which makes no click.
void letGo(const Ref<GameObject>& held) {
    if (GameObject* go = held.get())
        if (UiSelectable* s = go->getComponent<UiSelectable>())
            if (s->isHeld()) s->release(liftsOver(*s));
}

Result hold(Context& ctx, const Args& a) {
    const char* form = "hold PATH SECONDS | hold PATH until CONDITION [within SECONDS]";
    if (a.size() < 2) return Result::failure(usage(form));
    std::string error;
    UiSelectable* s = reachable(ctx, a[0], error);
    if (!s) return Result::failure(error);
    Ref<GameObject> held = &s->gameObject();

    if (a[1] == "until" && !a[1].quoted) {
        Args condition(a.begin() + 2, a.end());
        float within = defaultUntilSeconds;
        if (condition.size() >= 2 && condition[condition.size() - 2] == "within" &&
            !condition[condition.size() - 2].quoted) {
            auto w = parseNumber(condition.back());
            if (!w || *w < 0) return Result::failure("within takes seconds, not \"" + condition.back() + "\"");
            within = *w;
            condition.resize(condition.size() - 2);
        }
        if (condition.empty()) return Result::failure(usage(form));
        // A misspelt condition would hold the button for nothing: say so before pressing.
        if (condition[0].quoted || !findCondition(condition[0])) return Result::notMet(ctx.evaluate(condition).error);
        s->press();
        int budget = framesFor(ctx, within);
        Outcome o = ctx.evaluate(condition);
        for (int i = 0; i < budget && !o.holds; ++i) {
            ctx.runFrames(1);
            o = ctx.evaluate(condition);
        }
        letGo(held);
        if (o.holds) return Result::held();
        std::string last = o.error.empty() ? "last seen " + o.seen : "last: " + o.error;
        return Result::notMet("not reached within " + seconds(within) + " s of holding; " + last);
    }

    if (a.size() != 2) return Result::failure(usage(form));
    auto duration = parseNumber(a[1]);
    if (!duration || *duration < 0) return Result::failure("hold takes seconds (0 or more), not \"" + a[1] + "\"");
    s->press();
    ctx.runFrames(framesFor(ctx, *duration));
    letGo(held);
    return Result::success();
}

// One finger from the first point to the second: down, half-way, up, one frame apart, so that the
// scripts see Began, Moved and Ended in three frames.
bool swipeOnce(Context& ctx, Vec2 from, Vec2 to, std::string& error) {
    Input& in = Input::get();
    size_t mark = Log::lines().size();
    auto refused = [&](const char* step) {
        error = std::string("the touch ") + step + " was refused";
        for (size_t i = Log::lines().size(); i-- > mark;)
            if (Log::lines()[i].level == LogLevel::Warning) {
                error += ": " + Log::lines()[i].text;
                break;
            }
        return false;
    };
    if (!in.touchDown(swipeTouchId, from)) return refused("down");
    ctx.runFrames(1);
    if (!in.touchMove(swipeTouchId, (from + to) * 0.5f)) return refused("move");
    ctx.runFrames(1);
    if (!in.touchUp(swipeTouchId, to)) return refused("up");
    ctx.runFrames(1);
    return true;
}

// The words of a condition that runs up to the next bare keyword of the line.
Args conditionUpTo(const Args& a, size_t& i, std::initializer_list<const char*> keywords) {
    Args words;
    for (; i < a.size(); ++i) {
        bool keyword = false;
        if (!a[i].quoted)
            for (const char* k : keywords)
                if (a[i] == k) keyword = true;
        if (keyword) break;
        words.push_back(a[i]);
    }
    return words;
}

bool knownCondition(const Args& condition) {
    return !condition.empty() && !condition[0].quoted && findCondition(condition[0]);
}

// Swipes, one starting at most every `every` seconds, whenever `when` holds (always, without it),
// until `until` holds: a player who keeps a gauge up until the job is done.
Result swipeUntil(Context& ctx, Vec2 from, Vec2 to, const Args& a, size_t i) {
    const char* form = "swipe X1 Y1 X2 Y2 until CONDITION [when CONDITION] [every SECONDS] [within SECONDS]";
    static const std::initializer_list<const char*> keywords{"when", "every", "within"};
    Args until = conditionUpTo(a, i, keywords), when;
    float every = defaultSwipeEvery, within = defaultUntilSeconds;
    while (i < a.size()) {
        const Word& k = a[i++];
        if (k == "when") {
            when = conditionUpTo(a, i, keywords);
            if (when.empty()) return Result::failure(usage(form));
            continue;
        }
        if (i >= a.size()) return Result::failure(usage(form));
        auto v = parseNumber(a[i++]);
        if (!v || *v < 0) return Result::failure(k + " takes seconds, not \"" + a[i - 1] + "\"");
        (k == "every" ? every : within) = *v;
    }
    if (until.empty()) return Result::failure(usage(form));
    for (const Args* c : {&until, &when})
        if (!c->empty() && !knownCondition(*c)) return Result::notMet(ctx.evaluate(*c).error);

    int budget = framesFor(ctx, within), spacing = std::max(3, framesFor(ctx, every));
    int frames = 0, sinceSwipe = spacing, swipes = 0;
    Outcome done = ctx.evaluate(until);
    while (!done.holds && frames < budget) {
        bool wanted = when.empty() || ctx.evaluate(when).holds;
        if (wanted && sinceSwipe >= spacing) {
            std::string error;
            if (!swipeOnce(ctx, from, to, error))
                return Result::failure("swipe " + std::to_string(swipes + 1) + ": " + error);
            ++swipes;
            frames += 3;
            sinceSwipe = 3;
        } else {
            ctx.runFrames(1);
            ++frames;
            ++sinceSwipe;
        }
        done = ctx.evaluate(until);
    }
    if (done.holds) return Result::held();
    std::string last = done.error.empty() ? "last seen " + done.seen : "last: " + done.error;
    return Result::notMet("not reached within " + seconds(within) + " s (" + std::to_string(swipes) + " swipes); " +
                          last);
}

Result swipe(Context& ctx, const Args& a) {
    const char* form = "swipe X1 Y1 X2 Y2 [times N] [every SECONDS] | swipe X1 Y1 X2 Y2 until CONDITION ...";
    if (a.size() < 4) return Result::failure(usage(form));
    float p[4];
    for (int i = 0; i < 4; ++i) {
        auto v = parseNumber(a[size_t(i)]);
        if (!v) return Result::failure("swipe points are four numbers of pixels, not \"" + a[size_t(i)] + "\"");
        p[i] = *v;
    }
    Vec2 from{p[0], p[1]}, to{p[2], p[3]};
    if (a.size() > 4 && a[4] == "until" && !a[4].quoted) return swipeUntil(ctx, from, to, a, 5);

    int times = 1;
    float every = defaultSwipeEvery;
    for (size_t i = 4; i < a.size(); i += 2) {
        if (i + 1 >= a.size()) return Result::failure(usage(form));
        if (a[i] == "times" && !a[i].quoted) {
            auto n = parseInt(a[i + 1]);
            if (!n || *n < 1)
                return Result::failure("times takes a whole number of 1 or more, not \"" + a[i + 1] + "\"");
            times = *n;
        } else if (a[i] == "every" && !a[i].quoted) {
            auto s = parseNumber(a[i + 1]);
            if (!s || *s < 0) return Result::failure("every takes seconds, not \"" + a[i + 1] + "\"");
            every = *s;
        } else {
            return Result::failure(usage(form));
        }
    }
    int gap = std::max(0, framesFor(ctx, every) - 3);
    for (int n = 0; n < times; ++n) {
        std::string error;
        if (!swipeOnce(ctx, from, to, error))
            return Result::failure("swipe " + std::to_string(n + 1) + " of " + std::to_string(times) + ": " + error);
        ctx.runFrames(gap);
    }
    return Result::success();
}

Result tap(Context& ctx, const Args& a) {
    if (a.size() != 1) return Result::failure(usage("tap PATH"));
    std::string error;
    GameObject* go = ctx.resolve(a[0], error);
    if (!go) return Result::failure(error);
    Camera* camera = Camera::playerView();
    if (!camera) return Result::failure("no camera shows the world, so nothing can be tapped");
    Vec2 screen = UiSystem::get().screenSize();
    // Where a player's eye falls on it: the middle of its box's top, else its origin.
    Vec3 point = go->transform().position();
    if (const BoxCollider* box = go->getComponent<BoxCollider>())
        point = go->transform().transformPoint(box->center() + Vec3{0, box->size().y * 0.5f, 0});
    Vec3 at = camera->worldToScreenPoint(point, screen);
    if (at.z <= 0 || at.x < 0 || at.y < 0 || at.x > screen.x || at.y > screen.y)
        return Result::failure("\"" + go->path() + "\" is not on the screen: a player cannot tap it");
    if (!swipeOnce(ctx, {at.x, at.y}, {at.x, at.y}, error)) return Result::failure("tap: " + error);
    return Result::success();
}

[[maybe_unused]] const bool registered = [] {
    registerCommand("tap", tap);
    registerCommand("hold", hold);
    registerCommand("swipe", swipe);
    return true;
}();

}  // namespace
}  // namespace gw::sim
