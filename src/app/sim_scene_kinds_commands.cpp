// Scenario words for what the reflected fields cannot reach (docs/scene-kinds.md): an animator's
// parameters, and the properties of a material.
//
//   animator PATH NAME VALUE             sets a parameter (a trigger takes `set` or `reset`)
//   expect animator PATH NAME OP VALUE   reads one (a trigger reads true while it is set)
//   material TARGET PROPERTY [KEY] VALUE
//   expect material TARGET PROPERTY [KEY] OP VALUE
//
// A material TARGET is a "quoted" library or instance name, or an object path, meaning the first
// material of the object's renderer. PROPERTY is float (KEY needed), color, texture, offset or
// scale; KEY defaults to "_Color" for colours and "_MainTex" for textures.
#include <string>

#include "app/sim_registry.h"
#include "platform/animation/animator.h"
#include "platform/game_object.h"
#include "platform/render_data/material_library.h"
#include "platform/render_data/renderer.h"
#include "platform/value.h"

namespace gw::sim {
namespace {

std::string usage(const char* form) { return std::string("usage: ") + form; }

// Returns null with the reason in error, either from resolve() or set here. The command and the
// condition share it and differ only in how they wrap that reason.
Animator* animatorAt(Context& ctx, const Word& path, std::string& error) {
    GameObject* go = ctx.resolve(path, error);
    if (!go) return nullptr;
    auto* a = go->getComponent<Animator>();
    if (!a) error = "\"" + go->path() + "\" has no Animator";
    return a;
}

Result animatorCommand(Context& ctx, const Args& a) {
    // The command word is already removed, so the three words are PATH, NAME and VALUE.
    if (a.size() != 3) return Result::failure(usage("animator PATH NAME VALUE"));
    std::string error;
    Animator* anim = animatorAt(ctx, a[0], error);
    if (!anim) return Result::failure(error);
    AnimatorParameterType type;
    // The parameter's declared type, not the look of the word, picks the parser below. type has no
    // value until parameterType() returns true.
    if (!anim->parameterType(a[1], type)) return Result::failure("the animator has no parameter \"" + a[1] + "\"");
    const Word& v = a[2];
    switch (type) {
        case AnimatorParameterType::Bool: {
            // Quoted words are refused here and in the cases below: "true" in quotes is text, not
            // a bool.
            auto b = v.quoted ? std::nullopt : parseBool(v);
            if (!b) return Result::failure("\"" + a[1] + "\" is a bool: true or false, not \"" + v + "\"");
            anim->setBool(a[1], *b);
            break;
        }
        case AnimatorParameterType::Int: {
            auto i = v.quoted ? std::nullopt : parseInt(v);
            if (!i) return Result::failure("\"" + a[1] + "\" is an int, not \"" + v + "\"");
            anim->setInteger(a[1], *i);
            break;
        }
        case AnimatorParameterType::Float: {
            auto f = v.quoted ? std::nullopt : parseNumber(v);
            if (!f) return Result::failure("\"" + a[1] + "\" is a float, not \"" + v + "\"");
            anim->setFloat(a[1], *f);
            break;
        }
        case AnimatorParameterType::Trigger:
            if (v == "set" && !v.quoted)
                anim->setTrigger(a[1]);
            else if (v == "reset" && !v.quoted)
                anim->resetTrigger(a[1]);
            else
                return Result::failure("\"" + a[1] + "\" is a trigger: set or reset, not \"" + v + "\"");
            break;
    }
    return Result::success();
}

// Input that cannot be used gives an unevaluated outcome with a reason rather than a comparison
// that came out false, so a misspelt parameter is not mistaken for a wrong value.
Outcome animatorCondition(Context& ctx, const Args& a) {
    if (a.size() != 4) return Outcome::unevaluated(usage("animator PATH NAME OP VALUE"));
    std::string error;
    Animator* anim = animatorAt(ctx, a[0], error);
    if (!anim) return Outcome::unevaluated(error);
    AnimatorParameterType type;
    if (!anim->parameterType(a[1], type)) return Outcome::unevaluated("the animator has no parameter \"" + a[1] + "\"");
    Value seen;
    switch (type) {
        case AnimatorParameterType::Bool:
            seen = Value(anim->getBool(a[1]));
            break;
        case AnimatorParameterType::Int:
            seen = Value(anim->getInteger(a[1]));
            break;
        case AnimatorParameterType::Float:
            seen = Value(anim->getFloat(a[1]));
            break;
        case AnimatorParameterType::Trigger:
            // A trigger is read as a bool, so a script compares it with true or false, not with
            // the words set and reset that the command takes.
            seen = Value(anim->isTriggerSet(a[1]));
            break;
    }
    return compareAgainst(ctx, seen, a[2], a[3]);
}

MaterialPtr materialAt(Context& ctx, const Word& target, std::string& error) {
    // The quotes choose the route: a quoted target is looked up by name in the library, a bare one
    // is resolved as an object path. Null comes back with error filled in.
    if (target.quoted) {
        MaterialPtr m = MaterialLibrary::find(target);
        if (!m) error = "no material named \"" + target + "\"";
        return m;
    }
    GameObject* go = ctx.resolve(target, error);
    if (!go) return nullptr;
    auto* r = go->getComponent<Renderer>();
    if (!r) {
        error = "\"" + go->path() + "\" has no Renderer";
        return nullptr;
    }
    MaterialPtr m = r->sharedMaterial();
    if (!m) error = "the Renderer of \"" + go->path() + "\" has no material";
    return m;
}

// The switches over this have no default. A new value needs a case in readProperty() and
// materialCommand(), a word in propertyOf() and a mention in knownProperties.
enum class Prop { Float, Color, Texture, Offset, Scale };

// Leaves p untouched when it returns false, so callers must not read it then.
bool propertyOf(const Word& w, Prop& p) {
    if (w.quoted) return false;
    if (w == "float")
        p = Prop::Float;
    else if (w == "color")
        p = Prop::Color;
    else if (w == "texture")
        p = Prop::Texture;
    else if (w == "offset")
        p = Prop::Offset;
    else if (w == "scale")
        p = Prop::Scale;
    else
        return false;
    return true;
}

const char* knownProperties = "float KEY, color [KEY], texture [KEY], offset [KEY] or scale [KEY]";

// Built as a list because parseAt() also turns a written [x, y] into a list; only three numbers
// make a vector.
Value pair(Vec2 v) { return Value(ValueList{Value(v.x), Value(v.y)}); }

Value readProperty(const Material& m, Prop p, const std::string& key) {
    switch (p) {
        case Prop::Float:
            return Value(m.getFloat(key));
        case Prop::Color: {
            Color c = m.color(key);
            // Alpha is included, so a color reads as a list of four numbers, the kind of value a
            // written [r, g, b, a] parses to.
            return Value(ValueList{Value(c.r), Value(c.g), Value(c.b), Value(c.a)});
        }
        case Prop::Texture:
            return Value(m.texture(key));
        case Prop::Offset:
            return pair(m.textureOffset(key));
        case Prop::Scale:
            return pair(m.textureScale(key));
    }
    // None of the five Prop values gets here; it gives the function a result on the remaining
    // path.
    return {};
}

// Copies between lo and hi numbers into out, which needs room for hi floats. Slots past the end of
// a shorter list keep what the caller put there. A false return can come after some slots were
// written, so out is not to be used then.
bool numbers(const Value& v, size_t lo, size_t hi, float* out) {
    // parseAt() turns three numbers into a Vec3, so the color [1, 0.5, 0] arrives as a vector and
    // not as a list. With lo and hi both 2 this branch is passed over and the list check below
    // refuses the vector.
    if (v.kind() == Value::Kind::Vec3 && lo <= 3 && hi >= 3) {
        Vec3 x = v.asVec3();
        out[0] = x.x, out[1] = x.y, out[2] = x.z;
        return true;
    }
    if (v.kind() != Value::Kind::List || v.asList().size() < lo || v.asList().size() > hi) return false;
    for (size_t i = 0; i < v.asList().size(); ++i) {
        if (!v.asList()[i].isNumber()) return false;
        out[i] = v.asList()[i].asFloat();
    }
    return true;
}

// The words after TARGET: PROPERTY, an optional KEY, then `rest` words (1 for a value, 2 for OP VALUE).
bool splitProperty(const Args& a, size_t rest, Prop& p, std::string& key, std::string& error) {
    if (a.size() < 2 || !propertyOf(a[1], p)) {
        error = std::string("a material property is ") + knownProperties;
        return false;
    }
    // The word count alone decides whether KEY is there. For the command rest is 1: TARGET color
    // VALUE is 3 words and has no key, TARGET float KEY VALUE is 4 and has one. For the condition
    // rest is 2, so the counts are 4 and 5.
    bool keyed = a.size() == 3 + rest;
    if (!keyed && a.size() != 2 + rest) {
        error = "wrong number of words";
        return false;
    }
    if (p == Prop::Float && !keyed) {
        error = "float needs the property's name (\"_Outline\")";
        return false;
    }
    // Offset and scale belong to a texture, so they share its default key.
    key = keyed ? std::string(a[2]) : (p == Prop::Color ? Material::colorProperty : Material::mainTextureProperty);
    return true;
}

Result materialCommand(Context& ctx, const Args& a) {
    const char* form = "material TARGET PROPERTY [KEY] VALUE";
    std::string error;
    Prop p;
    std::string key;
    // The form of the line is checked before the target is looked up, so a malformed line is
    // reported as such even when its target does not exist either.
    if (!splitProperty(a, 1, p, key, error)) return Result::failure(usage(form) + " (" + error + ")");
    MaterialPtr m = materialAt(ctx, a[0], error);
    if (!m) return Result::failure(error);
    // The value is the last word with or without a KEY. Passing the Word itself keeps the quoted
    // flag, which makes a quoted texture name a string.
    auto value = ctx.parseValue(a.back(), error);
    if (!value) return Result::failure(error);
    // The last slot is the default alpha. [1, 0, 0] fills the first three and leaves 1, giving (1,
    // 0, 0, 1), while [1, 0, 0, 0.5] overwrites it.
    float n[4] = {0, 0, 0, 1};
    switch (p) {
        case Prop::Float:
            if (!value->isNumber()) return Result::failure("a float property takes a number, not " + show(*value));
            m->setFloat(key, value->asFloat());
            break;
        case Prop::Color:
            if (value->kind() == Value::Kind::Color) {
                m->setColor(key, value->asColor());
                break;
            }
            if (!numbers(*value, 3, 4, n))
                return Result::failure("a colour is [r, g, b] or [r, g, b, a], not " + show(*value));
            m->setColor(key, {n[0], n[1], n[2], n[3]});
            break;
        case Prop::Texture:
            if (value->kind() != Value::Kind::String)
                return Result::failure("a texture is a \"name\", not " + show(*value));
            m->setTexture(key, value->asString());
            break;
        case Prop::Offset:
        case Prop::Scale:
            if (!numbers(*value, 2, 2, n)) return Result::failure("an offset or scale is [x, y], not " + show(*value));
            p == Prop::Offset ? m->setTextureOffset(key, {n[0], n[1]}) : m->setTextureScale(key, {n[0], n[1]});
            break;
    }
    return Result::success();
}

Outcome materialCondition(Context& ctx, const Args& a) {
    const char* form = "material TARGET PROPERTY [KEY] OP VALUE";
    std::string error;
    Prop p;
    std::string key;
    if (!splitProperty(a, 2, p, key, error)) return Outcome::unevaluated(usage(form) + " (" + error + ")");
    MaterialPtr m = materialAt(ctx, a[0], error);
    if (!m) return Outcome::unevaluated(error);
    // Checked first so that a misspelt name is reported instead of comparing whatever getFloat()
    // gives for a key the material lacks. The other properties have no such check.
    if (p == Prop::Float && !m->hasFloat(key))
        return Outcome::unevaluated("material \"" + m->name() + "\" has no number property \"" + key + "\"");
    // Counting from the end finds OP in both forms: index 2 of 4 words without a KEY, index 3 of 5
    // with one.
    return compareAgainst(ctx, readProperty(*m, p, key), a[a.size() - 2], a.back());
}

// The lambda runs when this namespace-scope constant is initialised, so linking the file in is
// enough to add the words and nothing has to call it. Each word is registered twice, as a command
// that writes and as a condition that reads.
[[maybe_unused]] const bool registered = [] {
    registerCommand("animator", animatorCommand);
    registerCondition("animator", animatorCondition);
    registerCommand("material", materialCommand);
    registerCondition("material", materialCondition);
    return true;
}();

}  // namespace
}  // namespace gw::sim
