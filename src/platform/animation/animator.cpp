/*
 * Runs a state machine per layer, in which each state is a clip and transitions between states
 * test shared parameters. The declared data in parameters_ and layers_ is checked and resolved by
 * prepare into params_ and runs_, where names have become indices; this happens lazily, through
 * ensureReady, after a setter has marked the data as changed. Each frame animate steps the layers
 * in order: time advances, passed events fire, the pose is applied, and then at most one
 * transition is taken. Setters called during that step are held back until it ends, because the
 * step keeps references into the data.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {

void AnimatorParameter::describe(RecordDescribe<AnimatorParameter>& d) {
    d.name("AnimatorParameter");
    d.field("name", &AnimatorParameter::name);
    d.field("type", &AnimatorParameter::type);
    d.field("value", &AnimatorParameter::value);
}

// The threshold matters only to the comparing modes; True and False ignore it.
void AnimatorCondition::describe(RecordDescribe<AnimatorCondition>& d) {
    d.name("AnimatorCondition");
    d.field("parameter", &AnimatorCondition::parameter);
    d.field("mode", &AnimatorCondition::mode);
    d.field("threshold", &AnimatorCondition::threshold);
}

// `from` and `to` are state names here; prepareTransition turns them into indices within the
// layer.
void AnimatorTransition::describe(RecordDescribe<AnimatorTransition>& d) {
    d.name("AnimatorTransition");
    d.field("from", &AnimatorTransition::from);
    d.field("to", &AnimatorTransition::to);
    d.field("conditions", &AnimatorTransition::conditions);
    d.field("hasExitTime", &AnimatorTransition::hasExitTime);
    d.field("exitTime", &AnimatorTransition::exitTime);
    d.field("offset", &AnimatorTransition::offset);
}

void AnimatorLayer::describe(RecordDescribe<AnimatorLayer>& d) {
    d.name("AnimatorLayer");
    d.field("name", &AnimatorLayer::name);
    d.field("defaultState", &AnimatorLayer::defaultState);
    d.field("states", &AnimatorLayer::states);
    d.field("transitions", &AnimatorLayer::transitions);
}

std::string Animator::who() const { return "Animator on \"" + gameObject().path() + "\""; }

void Animator::reportOnce(const std::string& key, const std::string& text) const {
    // insert reports whether the key is new, so a problem met every frame is logged once. prepare
    // empties the set, after which the same problem may be logged again.
    if (reported_.insert(key).second) Log::error(who() + ": " + text);
}

void Animator::invalidate() {
    // A scene file may set the states before the declarations; what was played survives.
    if (ready_) {
        // This must run before the setter replaces the data, since currentState and normalizedTime
        // read the old layers. If a second setter follows before the next prepare, ready_ is
        // already false and the first snapshot is kept.
        carried_.clear();
        for (size_t l = 0; l < runs_.size(); ++l) carried_.emplace_back(currentState(int(l)), normalizedTime(int(l)));
    }
    ready_ = false;
}

void Animator::setParameters(std::vector<AnimatorParameter> parameters) {
    // stepLayer holds references to clips and runs, so new data waits until animate has finished.
    // Of several calls within one step, the last wins.
    if (stepping_) {
        pendingParameters_ = std::move(parameters);
        return;
    }
    invalidate();
    parameters_ = std::move(parameters);
}

void Animator::setLayers(std::vector<AnimatorLayer> layers) {
    if (stepping_) {
        pendingLayers_ = std::move(layers);
        return;
    }
    invalidate();
    layers_ = std::move(layers);
}

void Animator::ensureReady() {
    if (!ready_) prepare();
}

// With duplicate names the first state is returned; -1 means there is none.
int Animator::findState(const AnimatorLayer& layer, std::string_view name) const {
    for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return int(i);
    return -1;
}

void Animator::prepare() {
    // Set before the work, not after it: hasParameter, used while checking the states, calls
    // ensureReady and would otherwise start prepare again without end.
    ready_ = true;
    reported_.clear();
    // Parameters come first, because the states and transitions below are checked against params_.
    prepareParameters();
    runs_.assign(layers_.size(), LayerRun{});
    for (size_t l = 0; l < layers_.size(); ++l) {
        AnimatorLayer& layer = layers_[l];
        LayerRun& run = runs_[l];
        std::string lw = "layer " + std::to_string(l) + " \"" + layer.name + "\": ";
        prepareStates(layer, run, lw);
        for (size_t t = 0; t < layer.transitions.size(); ++t) {
            const AnimatorTransition& tr = layer.transitions[t];
            std::string tw = lw + "transition " + std::to_string(t) + " (" + tr.from + " -> " + tr.to + "): ";
            // Only transitions that passed every check are kept, so the step can use their indices
            // without testing them.
            if (auto out = prepareTransition(layer, tr, tw)) run.transitions.push_back(std::move(*out));
        }
        if (!layer.defaultState.empty() && findState(layer, layer.defaultState) < 0)
            reportOnce("prep:" + lw + "default",
                       lw + "no default state \"" + layer.defaultState + "\"; the first state is used");
    }
    // Parameters return to their declared values on every prepare; only the played states are
    // carried over, in the loop below.
    resetToDefaults();
    // Matched by layer index and state name. A layer that was at 0.4 of "Open" goes on at 0.4 of
    // the new "Open", whatever its new duration; if that state is gone, the default one stays.
    for (size_t l = 0; l < carried_.size() && l < layers_.size(); ++l) {
        int st = findState(layers_[l], carried_[l].first);
        if (st >= 0) enter(runs_[l], st, carried_[l].second);
    }
    carried_.clear();
}

void Animator::prepareParameters() {
    params_.clear();
    for (size_t i = 0; i < parameters_.size(); ++i) {
        const AnimatorParameter& p = parameters_[i];
        std::string where = "parameter " + std::to_string(i) + " \"" + p.name + "\": ";
        if (p.name.empty()) {
            reportOnce("prep:p" + std::to_string(i), "parameter " + std::to_string(i) + " has no name");
            continue;
        }
        if (std::any_of(params_.begin(), params_.end(), [&](const Param& q) { return q.name == p.name; })) {
            reportOnce("prep:p" + std::to_string(i), where + "is declared twice; the first counts");
            continue;
        }
        // Skipped declarations leave no gap, so an index into params_ may differ from the one into
        // parameters_. The 0 is a placeholder until resetToDefaults fills in the declared value.
        params_.push_back({p.name, p.type, 0});
    }
}

void Animator::prepareStates(AnimatorLayer& layer, LayerRun& run, const std::string& lw) {
    for (size_t s = 0; s < layer.states.size(); ++s) {
        AnimationClip& clip = layer.states[s];
        // Sampling does a binary search over the keys, so they are put in time order here, in the
        // layer's own data. The stable sort keeps keys with equal times in their given order,
        // which decides the value at a jump.
        for (auto& track : clip.tracks)
            std::stable_sort(track.keys.begin(), track.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
        std::string sw = lw + "state " + std::to_string(s) + " \"" + clip.name + "\": ";
        // findState gives the first state with the name, so any other index means this one is a
        // later duplicate.
        if (findState(layer, clip.name) != int(s))
            reportOnce("prep:" + sw, sw + "another state of the layer has the same name; plays go to the first");
        if (!clip.speedParameter.empty()) {
            const Param* p = nullptr;
            for (auto& q : params_)
                if (q.name == clip.speedParameter) p = &q;
            if (!p || p->type != AnimatorParameterType::Float)
                reportOnce("prep:" + sw + "speed", sw + "speed parameter \"" + clip.speedParameter +
                                                       "\" is not a float parameter of this animator");
        }
        for (size_t e = 0; e < clip.events.size(); ++e) {
            const std::string& pn = clip.events[e].parameter;
            if (!pn.empty() && !hasParameter(pn))
                reportOnce("prep:" + sw + "e" + std::to_string(e),
                           sw + "event " + std::to_string(e) + " sets an unknown parameter \"" + pn + "\"");
        }
        ClipBinding binding;
        binding.bind(clip, transform(), [&](const std::string& p) { reportOnce("prep:" + sw + p, sw + p); });
        // Pushed for every state, even when some of its tracks found no object, because stepLayer
        // picks the binding by state index.
        run.bindings.push_back(std::move(binding));
    }
}

std::optional<Animator::Transition> Animator::prepareTransition(const AnimatorLayer& layer,
                                                                const AnimatorTransition& tr,
                                                                const std::string& tw) const {
    Transition out;
    out.hasExitTime = tr.hasExitTime;
    out.exitTime = tr.exitTime;
    out.offset = tr.offset;
    // Checking goes on after a failure, so that all the problems of a transition are reported in
    // one go.
    bool ok = true;
    // "any" is a reserved word here: a state of that name cannot be singled out as a source.
    // stepLayer takes a negative `from` as any state.
    if (tr.from != "any" && (out.from = findState(layer, tr.from)) < 0) {
        reportOnce("prep:" + tw, tw + "no state \"" + tr.from + "\" (or \"any\")");
        ok = false;
    }
    if ((out.to = findState(layer, tr.to)) < 0) {
        reportOnce("prep:" + tw + "to", tw + "no state \"" + tr.to + "\"");
        ok = false;
    }
    // conditionsHold is true for an empty list, so such a transition would be taken on the first
    // step of its source state.
    if (tr.conditions.empty() && !tr.hasExitTime) {
        reportOnce("prep:" + tw + "c", tw + "has neither conditions nor an exit time");
        ok = false;
    }
    for (size_t c = 0; c < tr.conditions.size(); ++c) {
        const AnimatorCondition& cond = tr.conditions[c];
        std::string cw = tw + "condition " + std::to_string(c) + ": ";
        int index = -1;
        for (size_t i = 0; i < params_.size(); ++i)
            if (params_[i].name == cond.parameter) index = int(i);
        if (index < 0) {
            reportOnce("prep:" + cw, cw + "no parameter \"" + cond.parameter + "\"");
            ok = false;
            continue;
        }
        AnimatorParameterType type = params_[size_t(index)].type;
        bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        bool flagMode = cond.mode == ConditionMode::True || cond.mode == ConditionMode::False;
        // Bools and triggers accept only True and False, ints only the four comparisons, and
        // floats only Greater and Less, since Equals and NotEqual compare whole numbers in
        // conditionsHold.
        bool fits = flag ? flagMode
                         : (type == AnimatorParameterType::Int
                                ? !flagMode
                                : cond.mode == ConditionMode::Greater || cond.mode == ConditionMode::Less);
        if (!fits) {
            reportOnce("prep:" + cw + "m",
                       cw + "mode \"" + enumName(cond.mode) + "\" does not test a parameter of type " + enumName(type));
            ok = false;
            continue;
        }
        out.conditions.push_back({index, cond.mode, cond.threshold});
    }
    if (!ok) return std::nullopt;
    return out;
}

void Animator::resetToDefaults() {
    for (size_t i = 0; i < params_.size(); ++i) {
        Param& p = params_[i];
        float v = 0;
        // Stops at the first declaration of the name, the same one prepareParameters kept.
        for (auto& decl : parameters_)
            if (decl.name == p.name) {
                v = decl.value;
                break;
            }
        // All types share one float, so the declared value is brought into the form its type uses:
        // 3 becomes 1 for a bool, and 2.7 becomes 2 for an int.
        if (p.type == AnimatorParameterType::Bool || p.type == AnimatorParameterType::Trigger)
            v = v != 0 ? 1.0f : 0.0f;
        else if (p.type == AnimatorParameterType::Int)
            v = std::trunc(v);
        p.value = v;
    }
    for (size_t l = 0; l < layers_.size(); ++l) {
        const AnimatorLayer& layer = layers_[l];
        // An unknown default state was reported when the data was checked; the first state stands in.
        int s = layer.defaultState.empty() ? -1 : findState(layer, layer.defaultState);
        // A layer without states keeps -1, which stepLayer skips.
        if (s < 0 && !layer.states.empty()) s = 0;
        enter(runs_[l], s, 0);
    }
}

// Puts a layer at a point of a state given as a fraction of its clip: 0.25 of a 2 second clip is
// 0.5 seconds. It moves no objects; the pose follows when a binding is applied. The time of a
// looping clip is not clamped, so 2.5 starts in the middle of its third repeat.
void Animator::enter(LayerRun& run, int state, float normalizedTime) {
    run.state = state;
    // Makes the next step include events lying exactly at the starting time, which would otherwise
    // count as already passed.
    run.justEntered = true;
    run.time = 0;
    if (state < 0) return;
    // The layer's index is worked out from the address of `run`, so `run` must be an element of
    // runs_, not a copy.
    const AnimationClip& clip = layers_[size_t(&run - runs_.data())].states[size_t(state)];
    run.time = normalizedTime * clip.duration();
    if (!clip.loop) run.time = math::clamp(run.time, 0.0f, clip.duration());
}

void Animator::awake() { ensureReady(); }

void Animator::onEnable() {
    ensureReady();
    // The first enable skips the reset, so a play or a parameter set before it survives. Later
    // enables start afresh unless keepStateOnDisable is set.
    if (enabledBefore_ && !keepStateOnDisable) resetToDefaults();
    enabledBefore_ = true;
    AnimationSystem::of(runtime()).add(this);
}

void Animator::onDisable() {
    // Looks the service up instead of calling of(), which would install the system just to leave
    // it.
    if (auto* s = runtime().service<AnimationSystem>()) s->remove(this);
}

// ---------------------------------------------------------------- parameters

Animator::Param* Animator::findParam(std::string_view name, AnimatorParameterType wanted, const char* call) {
    return const_cast<Param*>(std::as_const(*this).findParam(name, wanted, call));
}

const Animator::Param* Animator::findParam(std::string_view name, AnimatorParameterType wanted,
                                           const char* call) const {
    // Preparing is put off until first use, and a read may be that first use, hence the cast.
    const_cast<Animator*>(this)->ensureReady();
    for (const Param& p : params_)
        if (p.name == name) {
            if (p.type != wanted) {
                // The key holds the call's name, so a wrong type is reported once for each kind of
                // call. An unknown name, below, is reported once whatever the call.
                reportOnce(std::string("type:") + call + ":" + std::string(name),
                           std::string(call) + "(\"" + std::string(name) + "\"): the parameter is of type " +
                               enumName(p.type) + ", not " + enumName(wanted));
                return nullptr;
            }
            return &p;
        }
    reportOnce(std::string("param:") + std::string(name),
               std::string(call) + ": no parameter \"" + std::string(name) + "\"");
    return nullptr;
}

bool Animator::hasParameter(std::string_view name) const {
    const_cast<Animator*>(this)->ensureReady();
    return std::any_of(params_.begin(), params_.end(), [&](const Param& p) { return p.name == name; });
}

bool Animator::parameterType(std::string_view name, AnimatorParameterType& type) const {
    const_cast<Animator*>(this)->ensureReady();
    for (const Param& p : params_)
        if (p.name == name) {
            type = p.type;
            return true;
        }
    return false;
}

void Animator::setBool(std::string_view name, bool value) {
    if (Param* p = findParam(name, AnimatorParameterType::Bool, "setBool")) p->value = value ? 1.0f : 0.0f;
}
bool Animator::getBool(std::string_view name) const {
    const Param* p = findParam(name, AnimatorParameterType::Bool, "getBool");
    return p && p->value != 0;
}
void Animator::setInteger(std::string_view name, int value) {
    if (Param* p = findParam(name, AnimatorParameterType::Int, "setInteger")) p->value = float(value);
}
int Animator::getInteger(std::string_view name) const {
    const Param* p = findParam(name, AnimatorParameterType::Int, "getInteger");
    return p ? int(p->value) : 0;
}
void Animator::setFloat(std::string_view name, float value) {
    if (Param* p = findParam(name, AnimatorParameterType::Float, "setFloat")) p->value = value;
}
float Animator::getFloat(std::string_view name) const {
    const Param* p = findParam(name, AnimatorParameterType::Float, "getFloat");
    return p ? p->value : 0;
}
void Animator::setTrigger(std::string_view name) {
    // The trigger stays set across frames until a transition testing it is taken or something
    // clears it.
    if (Param* p = findParam(name, AnimatorParameterType::Trigger, "setTrigger")) p->value = 1;
}
void Animator::resetTrigger(std::string_view name) {
    if (Param* p = findParam(name, AnimatorParameterType::Trigger, "resetTrigger")) p->value = 0;
}

bool Animator::isTriggerSet(std::string_view name) const {
    const Param* p = findParam(name, AnimatorParameterType::Trigger, "isTriggerSet");
    return p && p->value != 0;
}

// Used by events, which carry just a float: the value is converted to the parameter's type instead
// of being refused. 2.7 sets an int to 2 and a bool to true, and 0 clears a trigger.
void Animator::setParameterValue(std::string_view name, float value) {
    ensureReady();
    for (Param& p : params_)
        if (p.name == name) {
            switch (p.type) {
                case AnimatorParameterType::Bool:
                case AnimatorParameterType::Trigger:
                    p.value = value != 0 ? 1.0f : 0.0f;
                    break;
                case AnimatorParameterType::Int:
                    p.value = std::trunc(value);
                    break;
                case AnimatorParameterType::Float:
                    p.value = value;
                    break;
            }
            return;
        }
    reportOnce(std::string("param:") + std::string(name),
               "an event sets an unknown parameter \"" + std::string(name) + "\"");
}

// ---------------------------------------------------------------- states

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    ensureReady();
    // Layer -1 stands for any layer: the first one that has the state plays it and the others are
    // left as they are.
    if (layer >= int(layers_.size()) || layer < -1) {
        Log::error(who() + ": play(\"" + std::string(state) + "\"): no layer " + std::to_string(layer) + " (it has " +
                   std::to_string(layers_.size()) + ")");
        return;
    }
    for (size_t l = 0; l < layers_.size(); ++l) {
        if (layer >= 0 && int(l) != layer) continue;
        int s = findState(layers_[l], state);
        if (s >= 0) {
            enter(runs_[l], s, normalizedTime);
            return;
        }
    }
    Log::error(who() + ": play: no state \"" + std::string(state) + "\"" +
               (layer >= 0 ? " in layer " + std::to_string(layer) : std::string()));
}

std::string Animator::currentState(int layer) const {
    const_cast<Animator*>(this)->ensureReady();
    // The empty name stands both for a layer out of range and for one without states.
    if (layer < 0 || layer >= int(runs_.size()) || runs_[size_t(layer)].state < 0) return {};
    return layers_[size_t(layer)].states[size_t(runs_[size_t(layer)].state)].name;
}

float Animator::normalizedTime(int layer) const {
    const_cast<Animator*>(this)->ensureReady();
    if (layer < 0 || layer >= int(runs_.size()) || runs_[size_t(layer)].state < 0) return 0;
    const LayerRun& run = runs_[size_t(layer)];
    float d = layers_[size_t(layer)].states[size_t(run.state)].duration();
    // A looping state's time is not wrapped, so 5 seconds into a 2 second clip gives 2.5. A clip
    // without length counts as finished.
    return d > 0 ? run.time / d : 1.0f;
}

bool Animator::isInState(std::string_view state, int layer) const {
    // The second test is needed because currentState returns an empty name when nothing plays,
    // which would match an empty argument.
    return currentState(layer) == state && !state.empty();
}

void Animator::setLayer0Time(float t) {
    // Enters the current state again at the new time, and does nothing when layer 0 has no state.
    std::string s = currentState(0);
    if (!s.empty()) play(s, 0, t);
}

// ---------------------------------------------------------------- the step

float Animator::stateSpeed(const AnimationClip& clip) const {
    // The factors multiply: a clip speed of 2, an animator speed of 0.5 and a parameter at -1 give
    // -1, which is backwards. A speed parameter that is missing or not a float changes nothing.
    float s = clip.speed * speed;
    if (!clip.speedParameter.empty())
        for (const Param& p : params_)
            if (p.name == clip.speedParameter && p.type == AnimatorParameterType::Float) s *= p.value;
    return s;
}

bool Animator::conditionsHold(const Transition& t) const {
    // All conditions must hold. An empty list holds too, which is how a transition with only an
    // exit time gets through.
    for (const Condition& c : t.conditions) {
        float v = params_[size_t(c.param)].value;
        bool holds = false;
        switch (c.mode) {
            case ConditionMode::True:
                holds = v != 0;
                break;
            case ConditionMode::False:
                holds = v == 0;
                break;
            case ConditionMode::Greater:
                holds = v > c.threshold;
                break;
            case ConditionMode::Less:
                holds = v < c.threshold;
                break;
            case ConditionMode::Equals:
                // Both sides are cut to whole numbers, so a threshold of 2.7 equals an int
                // parameter of 2.
                holds = int(v) == int(c.threshold);
                break;
            case ConditionMode::NotEqual:
                holds = int(v) != int(c.threshold);
                break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::fireEvent(const AnimationEventMarker& e) {
    // The parameter is set before the message is sent, so the scripts called already see its new
    // value.
    if (!e.parameter.empty()) setParameterValue(e.parameter, e.value);
    if (!e.message.empty() && runtime().sendMessage(&gameObject(), e.message) == 0)
        reportOnce("msg:" + e.message, "animation event: no script on the object has a method \"" + e.message + "\"");
}

void Animator::stepLayer(size_t l, float dt) {
    LayerRun& run = runs_[l];
    if (run.state < 0) return;
    // A copy, because an event can change run.state through play; comparing the two later shows
    // whether that happened.
    const int state = run.state;
    const AnimationClip& clip = layers_[l].states[size_t(state)];
    float d = clip.duration();
    float from = run.time;
    float to = from + dt * stateSpeed(clip);
    // Once the clip is held at an end, `from` and `to` are equal and its events do not fire again.
    if (!clip.loop) to = math::clamp(to, 0.0f, d);
    // Time and flag are stored before the events fire. Written afterwards, they would overwrite
    // what enter set when an event's message plays another state.
    run.time = to;
    bool includeFrom = run.justEntered;
    run.justEntered = false;
    forEachEventPassed(clip, from, to, includeFrom, [&](const AnimationEventMarker& e) {
        // An event's message may have played another state: the rest of this one is void then.
        if (runs_.size() > l && runs_[l].state == state) fireEvent(e);
    });
    if (runs_[l].state != state) return;  // an event played another state

    // The state shows where it got to, even if it hands over this same frame.
    run.bindings[size_t(state)].apply(clip, clipTime(clip, run.time));

    // Not wrapped for a looping clip, so an exit time of 1.5 is reached halfway through the second
    // repeat.
    float normalized = d > 0 ? run.time / d : 1.0f;
    for (const Transition& t : run.transitions) {
        if (t.from >= 0 && t.from != state) continue;
        // Without this, a transition from any state would restart its own target every frame while
        // its conditions hold.
        if (t.from < 0 && t.to == state) continue;
        if (t.hasExitTime && normalized < t.exitTime) continue;
        if (!conditionsHold(t)) continue;
        // Triggers are used up only when the transition is taken. Parameters are shared by the
        // layers, so a layer stepped later in this frame no longer sees them set.
        for (const Condition& c : t.conditions)
            if (params_[size_t(c.param)].type == AnimatorParameterType::Trigger) params_[size_t(c.param)].value = 0;
        enter(run, t.to, t.offset);
        const AnimationClip& next = layers_[l].states[size_t(run.state)];
        // Shows the new state's starting pose in this same frame. Its events wait for the next
        // step, where justEntered includes one at the very start.
        run.bindings[size_t(run.state)].apply(next, clipTime(next, run.time));
        // The first match in list order wins, and a layer changes state this way at most once per
        // step.
        break;
    }
}

void Animator::animate(float dt) {
    ensureReady();
    stepping_ = true;
    for (size_t l = 0; l < runs_.size(); ++l) {
        if (!isActiveAndEnabled()) break;  // an event switched the animator or its object off
        stepLayer(l, dt);
    }
    // Must be cleared before the setters below, which would otherwise put the data aside again.
    stepping_ = false;
    if (pendingParameters_) {
        // Both setters may run here; the snapshot taken by the first invalidate serves both, and
        // prepare runs once, at the next use.
        auto p = std::move(*pendingParameters_);
        pendingParameters_.reset();
        setParameters(std::move(p));
    }
    if (pendingLayers_) {
        auto l = std::move(*pendingLayers_);
        pendingLayers_.reset();
        setLayers(std::move(l));
    }
}

void Animator::describe(Describe<Animator>& d) {
    // Bound through the setters, not as plain fields, so that a change makes the animator prepare
    // its data again.
    d.property("parameters", &Animator::parameters, &Animator::setParameters);
    d.property("layers", &Animator::layers, &Animator::setLayers);
    d.field("speed", &Animator::speed);
    d.field("keepStateOnDisable", &Animator::keepStateOnDisable);
    // The first layer's state and its normalized time; setting either plays.
    d.property("state", &Animator::layer0State, &Animator::setLayer0State);
    d.property("normalizedTime", &Animator::layer0Time, &Animator::setLayer0Time);
    d.method("play", &Animator::playOnLayer0);
    d.method("setTrigger", &Animator::setTriggerByName);
    d.method("resetTrigger", &Animator::resetTriggerByName);
}
GW_REGISTER(Animator);

}  // namespace gw
