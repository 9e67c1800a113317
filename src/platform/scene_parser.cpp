/*
 * Parses scene, prefab and build-list JSON into plans, reporting each problem with its file and
 * JSON path. Objects go into a flat SceneFragment in which parents, references and ids are
 * indices; prefab instances are copied in from cached templates with their indices shifted.
 * References are resolved after a file's whole tree is known, and prefabs named by reference
 * fields are read after that. Parsing goes on after most errors to collect more of them, and the
 * number of problems before and after decides whether a result is given out. Templates, assets and
 * the inclusion stack are shared by the files one parser handles.
 */
#include "platform/scene_parser.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "platform/content_path.h"
#include "platform/game_object.h"
#include "platform/json_describe.h"
#include "platform/json_text.h"
#include "platform/transform.h"
#include "platform/type_info.h"

namespace gw {

namespace fs = std::filesystem;
// Ordered, so that problems come out in the order they stand in the file.
using Json = nlohmann::ordered_json;

// Where an unresolved reference was written and what it must point at.
struct PlanRefSite {
    // As written in the file, before it is looked up. The site keeps its own copies because the
    // lookup happens after the JSON has been walked, and it is dropped from the value once the
    // target is found.
    std::string id;
    std::string file;
    std::string jsonPath;
    const TypeInfo* named = nullptr;   // {"ref": ..., "component": "Type"}
    const TypeInfo* wanted = nullptr;  // the component type the field holds, if it holds one
};

namespace {

// Deep enough for any real scene; shallow enough that walking it never threatens the stack.
constexpr int maxObjectDepth = 256;
// Levels start at 0 for a field's own value and rise by one inside a list or record, so level 64
// is accepted and 65 is refused.
constexpr int maxValueDepth = 64;
constexpr int maxLayer = 31;
// Objects one scene or prefab may expand to, its prefab instances counted in full. Shipped levels
// hold a few thousand; prefabs nested in prefabs grow geometrically, and past this a file is
// refused instead of filling memory.
constexpr size_t maxSceneObjects = 100000;

// String fields that name a file in a folder of the content folder (content_path.h): the names
// must stay inside it, as prefab paths must.
struct NamedFileField {
    // Compared in two ways by checkNamedFile(): a record must have exactly this name, while a
    // component may also derive from the type of this name.
    const char* owner;  // a component type (derived types included) or a record
    const char* field;
    const char* what;
    const char* folder;
    const char* extension;
};
constexpr NamedFileField namedFileFields[] = {
    {"UiImage", "sprite", "sprite", "sprites", ".png"},
    {"AudioClip", "name", "sound clip", "sounds", ".wav"},
};

// A JSON-pointer path kept as a chain on the stack and spelled out only when a problem needs it.
// A link points at its parent, so each link must be a named local or live in the same expression.
struct Path {
    // Null marks the top of the document. str() stops there without writing anything for it, so a
    // problem with the whole file has an empty path.
    const Path* up = nullptr;
    std::string_view key;
    // Zero or more for a list element; -1 means that key holds an object member's name.
    long index = -1;

    // Both the parent pointer and the key are borrowed. Passing p / "a" / i straight into a call
    // is fine, since the temporaries last until the call returns, but storing that result would
    // leave it pointing at a dead middle link.
    Path operator/(std::string_view k) const { return Path{this, k, -1}; }
    Path operator/(size_t i) const { return Path{this, {}, long(i)}; }
    // The chain runs from the leaf up, so it is collected first and then written backwards. Member
    // names are escaped as JSON Pointer asks: a field "a/b" in object 3 comes out as
    // "/objects/3/a~1b", and a '~' becomes "~0".
    std::string str() const {
        std::vector<const Path*> chain;
        for (const Path* p = this; p->up; p = p->up) chain.push_back(p);
        std::string out;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            out += '/';
            if ((*it)->index >= 0) {
                out += std::to_string((*it)->index);
                continue;
            }
            for (char c : (*it)->key) {
                if (c == '~')
                    out += "~0";
                else if (c == '/')
                    out += "~1";
                else
                    out += c;
            }
        }
        return out;
    }
};

// Returns null for a missing key, and also when j is not an object, since find() then gives end().
// The pointer goes into j and lives no longer than j does.
const Json* member(const Json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Counts down in the destructor so that early returns and exceptions in parseObject() leave the
// depth as it was.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

// Built once, for references that are not described by a component's field: the target of an
// action and an object passed as its argument.
const FieldType& gameObjectRefType() {
    static const FieldType t = [] {
        FieldType f(FieldType::Kind::Ref);
        f.refIndex = typeid(GameObject);
        return f;
    }();
    return t;
}

// The first component of the object that is (or derives from) the type.
int componentIndex(const PlanObject& o, const TypeInfo* type) {
    // An exact type wins over a derived one, even when the derived one stands earlier. For
    // components [Derived, Base], asking for Base gives 1, and asking for it on [Derived] alone
    // gives 0.
    for (size_t i = 0; i < o.components.size(); ++i)
        if (o.components[i].type == type) return int(i);
    for (size_t i = 0; i < o.components.size(); ++i)
        if (o.components[i].type->isA(type)) return int(i);
    return -1;
}

// Targets inside a prefab count from the prefab's first object. Copied to base 10, a target of 2
// must become 12. Asset targets index another list and stay as they are, as do references without
// a target. Lists, records and actions are followed through their items.
void offsetReferences(PlanValue& v, int base) {
    if (v.kind == PlanValue::Kind::Object && v.target >= 0) v.target += base;
    for (auto& item : v.items) offsetReferences(item, base);
}

}  // namespace

// Folders and other things that are not regular files are refused before opening. Binary mode
// keeps the bytes as they are, and text is left untouched on failure.
bool readTextFile(const fs::path& file, std::string& text) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = std::move(s).str();
    return true;
}

struct SceneParser::Impl {
    // The state for one file being parsed. Indices in the fragment count from this file's first
    // object, which is why copying it elsewhere needs them shifted.
    struct FileCtx {
        std::string file;
        SceneFragment fragment;
        bool tooMany = false;  // past maxSceneObjects: said once, at the object that went past it
    };
    struct Template {
        // The display name, used in messages about the prefab; the cache key is the canonical
        // path.
        std::string file;
        std::shared_ptr<const SceneFragment> fragment;  // null when the prefab has problems
    };
    struct Asset {
        fs::path path;
        std::string siteFile, sitePath;  // the first reference to it, for problems found later
        std::shared_ptr<const SceneFragment> fragment;
        // Set before the file is read, so finishAssets() takes each asset up once per session,
        // whether or not it turned out usable.
        bool loaded = false;
    };
    struct AssetCheck {
        // The demand that an asset's root has some component type. It is kept for later because
        // the asset has not been read when the reference to it is parsed.
        int asset;
        const TypeInfo* wanted;
        std::string file, path;
    };

    // The root as given is used to build paths; the canonical one is used to test whether a
    // resolved path still lies inside.
    fs::path root, canonicalRoot;
    // The caller's vector, which must outlive the parser. It may already hold problems from
    // earlier files, so success is judged by its growth, not by its being empty.
    std::vector<SceneProblem>& problems;
    // Prefabs with errors are kept too, with a null fragment, so that a broken file is parsed and
    // its own problems are listed once.
    std::unordered_map<std::string, Template> templates;         // by canonical path
    // A stack of the prefab files being read at the moment, outermost first. loadTemplate()
    // searches it to find cycles.
    std::vector<std::pair<std::string, std::string>> including;  // canonical path, display name
    // Maps a canonical path to its place in assets. That list grows over the whole session, and
    // asset references store their index into it, so entries must not be removed or reordered.
    std::unordered_map<std::string, int> assetIndex;
    std::vector<Asset> assets;
    std::vector<AssetCheck> assetChecks;
    // Object nesting at this moment. It carries on into prefab files read from inside an instance,
    // so a chain of files cannot get around the limit by starting from zero.
    int depth = 0;

    Impl(fs::path contentRoot, std::vector<SceneProblem>& out) : root(std::move(contentRoot)), problems(out) {
        std::error_code ec;
        canonicalRoot = fs::weakly_canonical(root.empty() ? fs::path(".") : root, ec);
        if (ec) canonicalRoot = fs::absolute(root, ec);
    }

    void report(const std::string& file, const Path& p, std::string reason) {
        problems.push_back({file, p.str(), std::move(reason)});
    }
    void report(const std::string& file, std::string path, std::string reason) {
        problems.push_back({file, std::move(path), std::move(reason)});
    }

    // With the root /game/content, the file /game/content/scenes/yard.json is shown as
    // "scenes/yard.json". A file outside the root, or one whose path cannot be resolved, is shown
    // as it was given.
    std::string displayName(const fs::path& file) const {
        std::error_code ec;
        fs::path full = fs::weakly_canonical(file, ec);
        if (!ec) {
            fs::path rel = full.lexically_relative(canonicalRoot);
            if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
        }
        return file.generic_string();
    }

    // ------------------------------------------------------------ JSON text

    bool parseJson(const std::string& text, const std::string& file, Json& out) {
        try {
            out = Json::parse(text);
            return true;
        } catch (const std::exception& e) {
            // Syntax errors and numbers out of range (1e400) alike: the line and column say where.
            std::string why = jsonSyntaxError(text);
            report(file, std::string(), why.empty() ? std::string("malformed JSON: ") + e.what() : why);
        }
        return false;
    }

    void checkKeys(const Json& j, std::initializer_list<std::string_view> allowed, const Path& p,
                   const std::string& file, const char* what) {
        // j must be an object, because key() throws on other kinds. An unknown key is a problem,
        // not ignored, so a misspelt optional key does not silently leave its default in place.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (std::find(allowed.begin(), allowed.end(), k) == allowed.end())
                report(file, p / k, "unknown key " + inQuotes(k) + " in " + what);
        }
    }

    // ------------------------------------------------------------ plain values

    bool readInt(const Json& j, const Path& p, const std::string& file, int& out) {
        // Unsigned comes first because is_number_integer() is true for unsigned numbers as well,
        // and reading a very large one as signed would wrap it. 3000000000 ends up at the range
        // message at the bottom.
        if (j.is_number_unsigned()) {
            auto u = j.get<std::uint64_t>();
            if (u <= std::uint64_t(INT_MAX)) {
                out = int(u);
                return true;
            }
        } else if (j.is_number_integer()) {
            auto i = j.get<std::int64_t>();
            if (i >= INT_MIN && i <= INT_MAX) {
                out = int(i);
                return true;
            }
        } else if (j.is_number_float()) {
            double d = j.get<double>();
            // A whole number written as a float is accepted: 2.0 gives 2. Both 2.5 and 1e10 fail
            // this test and are reported as not being an int.
            if (d == std::floor(d) && d >= double(INT_MIN) && d <= double(INT_MAX)) {
                out = int(d);
                return true;
            }
            report(file, p, "expected an int, got " + describeJson(j));
            return false;
        } else {
            report(file, p, "expected an int, got " + describeJson(j));
            return false;
        }
        report(file, p, "the number " + j.dump() + " is out of range for an int");
        return false;
    }

    bool readFloat(const Json& j, const Path& p, const std::string& file, float& out) {
        if (!j.is_number()) {
            report(file, p, "expected a number, got " + describeJson(j));
            return false;
        }
        double d = j.get<double>();
        // The range is tested while the value is still a double, since converting one too large
        // for a float is undefined. 1e39 fits a double but is refused here. The negated comparison
        // would catch a NaN too.
        if (!(std::fabs(d) <= double(FLT_MAX))) {
            report(file, p, "the number " + j.dump() + " is out of range");
            return false;
        }
        out = float(d);
        return true;
    }

    // [x, y, z], or [r, g, b] / [r, g, b, a] when four are allowed.
    bool readNumbers(const Json& j, const Path& p, const std::string& file, const std::string& expected,
                     size_t minCount, size_t maxCount, float* out) {
        // out must have room for maxCount floats. When the list is shorter, the floats past its
        // end keep what the caller put there.
        if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
            report(file, p, "expected " + expected + ", got " + describeJson(j));
            return false;
        }
        bool ok = true;
        // readFloat() stands before ok so that it still runs after a failure; the other way round,
        // the elements after the first bad one would go unreported.
        for (size_t i = 0; i < j.size(); ++i) ok = readFloat(j[i], p / i, file, out[i]) && ok;
        return ok;
    }

    bool readVec3(const Json& j, const Path& p, const std::string& file, Vec3& out) {
        float v[3] = {0, 0, 0};
        if (!readNumbers(j, p, file, "[x, y, z]", 3, 3, v)) return false;
        out = Vec3{v[0], v[1], v[2]};
        return true;
    }

    // ------------------------------------------------------------ field values

    std::optional<PlanValue> fail(const std::string& file, const Path& p, const FieldType& t, const Json& j) {
        report(file, p, "expected " + t.describe() + ", got " + describeJson(j));
        return std::nullopt;
    }

    std::optional<PlanValue> parseValue(const Json& j, const FieldType& t, const Path& p, const std::string& file,
                                        int level) {
        // Limits the recursion through lists and records, whose types may contain themselves.
        if (level > maxValueDepth) {
            report(file, p, "values nested deeper than " + std::to_string(maxValueDepth) + " levels");
            return std::nullopt;
        }
        PlanValue out;
        using K = FieldType::Kind;
        switch (t.kind) {
            case K::Bool:
                if (!j.is_boolean()) return fail(file, p, t, j);
                out.plain = Value(j.get<bool>());
                return out;
            case K::Int: {
                int i = 0;
                if (!readInt(j, p, file, i)) return std::nullopt;
                out.plain = Value(i);
                return out;
            }
            case K::Float: {
                float f = 0;
                if (!readFloat(j, p, file, f)) return std::nullopt;
                out.plain = Value(f);
                return out;
            }
            case K::String:
                if (!j.is_string()) return fail(file, p, t, j);
                // A string with a fixed set of choices is refused here, with the choices described
                // by the type, instead of failing later when the field is set.
                if (!t.choices.empty() &&
                    std::find(t.choices.begin(), t.choices.end(), j.get<std::string>()) == t.choices.end()) {
                    report(file, p, "expected " + t.describe() + ", got \"" + j.get<std::string>() + "\"");
                    return std::nullopt;
                }
                out.plain = Value(j.get<std::string>());
                return out;
            case K::Vec3:
            case K::Quat: {  // a rotation is written as Euler degrees, which the field turns into a Quat
                float v[3] = {0, 0, 0};
                if (!readNumbers(j, p, file, t.describe(), 3, 3, v)) return std::nullopt;
                out.plain = Value(Vec3{v[0], v[1], v[2]});
                return out;
            }
            case K::Color: {
                // Alpha starts at 1, so [1, 0, 0] gives an opaque red.
                float v[4] = {0, 0, 0, 1};
                if (!readNumbers(j, p, file, "colour [r, g, b] or [r, g, b, a]", 3, 4, v)) return std::nullopt;
                out.plain = Value(Color{v[0], v[1], v[2], v[3]});
                return out;
            }
            case K::Ref:
                return parseRef(j, t, p, file);
            case K::List: {
                if (!t.element || !j.is_array()) return fail(file, p, t, j);
                out.kind = PlanValue::Kind::List;
                out.items.reserve(j.size());
                bool ok = true;
                // A bad item does not end the loop, so the rest are checked as well. The list as a
                // whole is then refused, since leaving an item out would shift the ones after it.
                for (size_t i = 0; i < j.size(); ++i) {
                    auto item = parseValue(j[i], *t.element, p / i, file, level + 1);
                    if (item)
                        out.items.push_back(std::move(*item));
                    else
                        ok = false;
                }
                if (!ok) return std::nullopt;
                return out;
            }
            case K::Record: {
                if (!t.record || !j.is_object()) return fail(file, p, t, j);
                out.kind = PlanValue::Kind::Map;
                bool ok = true;
                // keys and items run in parallel and are filled together below. Members missing
                // from the JSON are left out of the map, not filled with a default here.
                for (auto it = j.begin(); it != j.end(); ++it) {
                    const FieldInfo* f = t.record->findField(it.key());
                    if (!f) {
                        report(file, p / it.key(), "unknown field " + inQuotes(it.key()) + " of " + t.record->name);
                        ok = false;
                        continue;
                    }
                    auto item = parseValue(*it, f->type, p / it.key(), file, level + 1);
                    // The name check looks at the JSON text and runs after the value has the right
                    // type, so a wrong type is reported once, as a type problem.
                    if (!item || !checkNamedFile(nullptr, t.record, it.key(), *it, p / it.key(), file)) {
                        ok = false;
                        continue;
                    }
                    out.keys.push_back(it.key());
                    out.items.push_back(std::move(*item));
                }
                if (!ok) return std::nullopt;
                return out;
            }
            case K::SceneEvent:
                return parseEvent(j, p, file);
        }
        return fail(file, p, t, j);
    }

    // null, {"ref": "id"}, {"ref": "id", "component": "Type"} or {"prefab": "prefabs/x.json"}.
    std::optional<PlanValue> parseRef(const Json& j, const FieldType& t, const Path& p, const std::string& file,
                                      const TypeInfo* mustHave = nullptr) {
        PlanValue out;
        // A null reference is a valid value: the default PlanValue, with no site, so resolve()
        // passes over it.
        if (j.is_null()) return out;
        const std::type_index objectType = typeid(GameObject), transformType = typeid(Transform);
        // The component type the field holds; null for objects, transforms and untyped components.
        const TypeInfo* wanted = nullptr;
        // Objects and transforms need no check because each object has a Transform. For other
        // types find() may give null, which then means that any component will do.
        if (t.refIndex != objectType && t.refIndex != transformType) wanted = TypeRegistry::find(t.refIndex);
        // An object holding both "prefab" and "ref" goes to the branch below, where "prefab" is
        // reported as an unknown key.
        if (j.is_object() && member(j, "prefab") && !member(j, "ref")) {
            checkKeys(j, {"prefab"}, p, file, "a prefab reference");
            Path pp = p / "prefab";
            const Json& pj = j["prefab"];
            if (!pj.is_string()) {
                report(file, pp, "expected a prefab path, got " + describeJson(pj));
                return std::nullopt;
            }
            auto path = resolvePrefab(pj.get<std::string>(), pp, file);
            if (!path) return std::nullopt;
            out.kind = PlanValue::Kind::Asset;
            // Just registers the path. Reading the prefab here would recurse for one that refers
            // to itself.
            out.target = assetFor(*path, file, pp.str());
            if (wanted) assetChecks.push_back({out.target, wanted, file, pp.str()});
            return out;
        }
        if (!j.is_object() || !member(j, "ref")) {
            report(file, p, "expected " + t.describe() + " ({\"ref\": \"id\"}), got " + describeJson(j));
            return std::nullopt;
        }
        checkKeys(j, {"ref", "component"}, p, file, "a reference");
        bool ok = true;
        const Json& id = j["ref"];
        // Problems with the id and with the component are both collected before giving up.
        if (!id.is_string() || id.get_ref<const std::string&>().empty()) {
            report(file, p / "ref", "expected an object id, got " + describeJson(id));
            ok = false;
        }
        const TypeInfo* named = nullptr;
        if (const Json* c = member(j, "component")) {
            if (!c->is_string()) {
                report(file, p / "component", "expected a component type name, got " + describeJson(*c));
                ok = false;
            } else if (!(named = TypeRegistry::find(c->get_ref<const std::string&>()))) {
                report(file, p / "component", "unknown component type " + inQuotes(c->get_ref<const std::string&>()));
                // The named type must be the field's type or derive from it, or the field could
                // not hold the component that is found.
                ok = false;
            } else if (wanted && !named->isA(wanted)) {
                report(file, p / "component", named->name + " is not a " + wanted->name);
                ok = false;
            }
        }
        if (!ok) return std::nullopt;
        // The id may belong to an object further down the file, so it is only noted here, and
        // resolveReferences() looks it up after the tree is complete.
        auto site = std::make_shared<PlanRefSite>();
        site->id = id.get<std::string>();
        site->file = file;
        site->jsonPath = p.str();
        site->named = named;
        // An explicit component name decides alone. Without one, an action's component type takes
        // precedence over the field's type, so that a target lacking the component is refused at
        // load time, not when the event is raised.
        site->wanted = named ? nullptr : (mustHave ? mustHave : wanted);
        out.kind = PlanValue::Kind::Object;
        out.site = std::move(site);
        return out;
    }

    // A list of {"target": REF, "component": "Type" | "GameObject", "method": "name", "argument": VALUE}.
    std::optional<PlanValue> parseEvent(const Json& j, const Path& p, const std::string& file) {
        if (!j.is_array()) {
            report(file, p, "expected a scene event (a list of actions), got " + describeJson(j));
            return std::nullopt;
        }
        PlanValue out;
        out.kind = PlanValue::Kind::List;
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            Path ap = p / i;
            // An action that fails makes the whole event fail, but the ones after it are still
            // parsed for their problems.
            auto action = parseAction(j[i], ap, file);
            if (action)
                out.items.push_back(std::move(*action));
            else
                ok = false;
        }
        if (!ok) return std::nullopt;
        return out;
    }

    std::optional<PlanValue> parseAction(const Json& j, const Path& p, const std::string& file) {
        if (!j.is_object()) {
            report(file, p, "expected an action {\"target\", \"component\", \"method\"}, got " + describeJson(j));
            return std::nullopt;
        }
        checkKeys(j, {"target", "component", "method", "argument"}, p, file, "an action");
        const Json* target = member(j, "target");
        const Json* component = member(j, "component");
        const Json* method = member(j, "method");
        const Json* argument = member(j, "argument");
        bool ok = true;
        const std::pair<const char*, const Json*> required[] = {
            {"target", target}, {"component", component}, {"method", method}};
        // Names each missing key before returning, so an empty action {} gives three problems at
        // once. Past this point the three pointers are not null.
        for (auto& [key, value] : required)
            if (!value) {
                report(file, p, std::string("the action has no ") + inQuotes(key));
                ok = false;
            }
        if (!ok) return std::nullopt;
        if (!component->is_string()) {
            report(file, p / "component",
                   "expected a component type name or \"GameObject\", got " + describeJson(*component));
            return std::nullopt;
        }
        if (!method->is_string()) {
            report(file, p / "method", "expected a method name, got " + describeJson(*method));
            return std::nullopt;
        }
        const std::string& typeName = component->get_ref<const std::string&>();
        const std::string& methodName = method->get_ref<const std::string&>();
        const TypeInfo* type = nullptr;
        MethodInfo::Arg arg = MethodInfo::Arg::None;
        // The object itself has no entry to look a method up in here, so its one method and the
        // bool it takes are written out. type stays null, which leaves the target without a
        // required component.
        if (typeName == "GameObject") {
            if (methodName != "SetActive") {
                report(file, p / "method", "GameObject has only the method \"SetActive\" (with a bool)");
                ok = false;
            }
            arg = MethodInfo::Arg::Bool;
        } else if (!(type = TypeRegistry::find(typeName))) {
            report(file, p / "component", "unknown component type " + inQuotes(typeName));
            ok = false;
        } else if (const MethodInfo* m = type->findMethod(methodName)) {
            arg = m->arg;
        } else {
            report(file, p / "method", typeName + " has no method " + inQuotes(methodName));
            ok = false;
        }
        // Parsed even when the method was wrong, so that a bad target is reported in the same run.
        auto targetValue = parseRef(*target, gameObjectRefType(), p / "target", file, type);
        if (!targetValue) ok = false;
        std::optional<PlanValue> argumentValue;
        // The expected argument kind is known only if the type and the method were found; checking
        // it otherwise would add misleading problems.
        if (ok) {
            argumentValue = parseArgument(argument, arg, typeName, methodName, p, file);
            if (!argumentValue) ok = false;
        }
        if (!ok) return std::nullopt;
        PlanValue out;
        out.kind = PlanValue::Kind::Map;
        // The order of the keys must match the order in which the items are added below.
        out.keys = {"target", "component", "method"};
        out.items.push_back(std::move(*targetValue));
        out.items.emplace_back().plain = Value(typeName);
        out.items.emplace_back().plain = Value(methodName);
        // A null argument is left out of the map, the same as one that was not written.
        if (argument && !argument->is_null()) {
            out.keys.push_back("argument");
            out.items.push_back(std::move(*argumentValue));
        }
        return out;
    }

    std::optional<PlanValue> parseArgument(const Json* a, MethodInfo::Arg arg, const std::string& type,
                                           const std::string& method, const Path& actionPath, const std::string& file) {
        Path p = actionPath / "argument";
        std::string who = type + "." + method;
        PlanValue out;
        using A = MethodInfo::Arg;
        if (arg == A::None) {
            // Writing "argument": null is allowed for a method without an argument; any other
            // value is refused.
            if (a && !a->is_null()) {
                report(file, p, who + " takes no argument");
                return std::nullopt;
            }
            return out;
        }
        const char* takes = arg == A::Bool     ? "a bool"
                            : arg == A::Int    ? "an int"
                            : arg == A::Float  ? "a number"
                            : arg == A::String ? "a string"
                                               : "an object reference";
        // There is no "argument" in the file to point at, so the problem is placed on the action.
        // An explicit null goes on to the checks below, where it is accepted for an object
        // reference alone.
        if (!a) {
            report(file, actionPath, who + " takes " + takes + " as its \"argument\"");
            return std::nullopt;
        }
        auto wrong = [&]() -> std::optional<PlanValue> {
            report(file, p, who + " takes " + takes + ", got " + describeJson(*a));
            return std::nullopt;
        };
        switch (arg) {
            case A::None:
                break;
            case A::Bool:
                if (!a->is_boolean()) return wrong();
                out.plain = Value(a->get<bool>());
                return out;
            case A::Int: {
                // Tested first so that a value of the wrong kind is reported with the method's
                // name. readInt() then handles fractions and range.
                if (!a->is_number()) return wrong();
                int i = 0;
                if (!readInt(*a, p, file, i)) return std::nullopt;
                out.plain = Value(i);
                return out;
            }
            case A::Float: {
                if (!a->is_number()) return wrong();
                float f = 0;
                if (!readFloat(*a, p, file, f)) return std::nullopt;
                out.plain = Value(f);
                return out;
            }
            case A::String:
                if (!a->is_string()) return wrong();
                out.plain = Value(a->get<std::string>());
                return out;
            case A::Object:
                if (a->is_null()) return out;
                return parseRef(*a, gameObjectRefType(), p, file);
        }
        return out;
    }

    // ------------------------------------------------------------ prefab files

    std::optional<fs::path> resolvePrefab(const std::string& s, const Path& p, const std::string& file) {
        // A zero character would end the path early in the system calls, so the file opened would
        // not be the one named in the messages.
        if (s.empty() || s.find('\0') != std::string::npos) {
            report(file, p, "expected a prefab path, got " + inQuotes(s));
            return std::nullopt;
        }
        fs::path rel(s);
        auto leaves = [&] {
            report(file, p, "prefab path " + inQuotes(s) + " leaves the content folder");
            return std::nullopt;
        };
        // Joining an absolute path to the root would throw the root away, so such paths are turned
        // down before the join.
        if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return leaves();
        std::error_code ec;
        // Resolves ".." and symbolic links, so the test below works on the real place.
        // "prefabs/../../x.json" is refused, and so is a link in the content folder that points
        // out of it, while "scenes/../prefabs/a.json" passes.
        fs::path full = fs::weakly_canonical(root / rel, ec);
        if (ec) {
            report(file, p, "prefab " + inQuotes(s) + " not found (" + ec.message() + ")");
            return std::nullopt;
        }
        fs::path inside = full.lexically_relative(canonicalRoot);
        if (inside.empty() || *inside.begin() == "..") return leaves();
        if (!fs::is_regular_file(full, ec)) {
            report(file, p, "prefab " + inQuotes(s) + " not found");
            return std::nullopt;
        }
        return full;
    }

    // A sprite or clip name written into a field of `owner`: false, reported, when it would leave
    // its folder.
    bool checkNamedFile(const TypeInfo* owner, const RecordInfo* record, const std::string& field, const Json& j,
                        const Path& p, const std::string& file) {
        // Wrong types are reported by parseValue(), and an empty string names no file, so neither
        // is a problem here.
        if (!j.is_string() || j.get_ref<const std::string&>().empty()) return true;
        for (const NamedFileField& n : namedFileFields) {
            if (field != n.field) continue;
            // Callers pass either a record or a component type, with null for the other. find()
            // may give null when the type in the table is not registered, and the row then does
            // not apply.
            bool applies = record ? record->name == n.owner : false;
            if (owner && !applies)
                if (const TypeInfo* base = TypeRegistry::find(std::string_view(n.owner))) applies = owner->isA(base);
            if (!applies) continue;
            const std::string& name = j.get_ref<const std::string&>();
            std::string why;
            // This settles whether the name stays inside its folder, with the reason left in why.
            if (!contentFile(root / n.folder, name, n.extension, why)) {
                report(file, p,
                       std::string(n.what) + " " + inQuotes(name) + " leaves the content folder's " + n.folder + "/ (" +
                           why + ")");
                return false;
            }
        }
        return true;
    }

    int assetFor(const fs::path& canonical, const std::string& file, std::string path) {
        // emplace() leaves an existing entry alone, so a second reference to the same file gets
        // the first one's index. A new entry gets the size before the push, which is the place it
        // is about to take. The first reference's site is the one kept for later messages.
        auto [it, added] = assetIndex.emplace(canonical.string(), int(assets.size()));
        if (added) assets.push_back(Asset{canonical, file, std::move(path), nullptr, false});
        return it->second;
    }

    // The checked prefab, from the session's cache; null when it cannot be used (the reason is
    // reported at the site that asked for it).
    const Template* loadTemplate(const fs::path& canonical, const std::string& siteFile, const std::string& sitePath) {
        std::string key = canonical.string();
        // A file still being read is not in the cache yet, so without this search a cycle would
        // recurse without end. If a.json includes b.json and b.json includes a.json, the message
        // reads "a.json -> b.json -> a.json".
        for (size_t i = 0; i < including.size(); ++i)
            if (including[i].first == key) {
                std::string chain;
                for (size_t k = i; k < including.size(); ++k) chain += including[k].second + " -> ";
                report(siteFile, sitePath, "prefab cycle: " + chain + including[i].second);
                return nullptr;
            }
        std::string display = displayName(canonical);
        // A cached broken prefab is not parsed again, but each place that uses it gets its own
        // problem, so the file using it is refused too.
        if (auto it = templates.find(key); it != templates.end()) {
            if (!it->second.fragment) report(siteFile, sitePath, "prefab " + inQuotes(display) + " has errors");
            return &it->second;
        }
        Template t;
        t.file = display;
        std::string text;
        if (!readTextFile(canonical, text)) {
            report(siteFile, sitePath, "prefab " + inQuotes(display) + " cannot be read");
            return nullptr;
        }
        // Must stay on the stack for the whole parse and come off before the next prefab is looked
        // at; left there, a later use of this file would look like a cycle.
        including.emplace_back(key, display);
        Json j;
        if (parseJson(text, display, j)) t.fragment = parsePrefabJson(j, display);
        including.pop_back();
        if (!t.fragment) report(siteFile, sitePath, "prefab " + inQuotes(display) + " has errors");
        // Stored even without a fragment. Callers keep the pointer while they load further
        // prefabs, which is sound because unordered_map does not move its elements when it grows.
        return &(templates[key] = std::move(t));
    }

    std::shared_ptr<const SceneFragment> parsePrefabJson(const Json& j, const std::string& file) {
        // Any problem added after this point, including those of prefabs nested inside, makes the
        // result null. Problems already there from other files do not count.
        size_t before = problems.size();
        Path top;
        if (!j.is_object()) {
            report(file, top, "expected a prefab {\"prefab\": true, \"root\": {...}}, got " + describeJson(j));
            return nullptr;
        }
        checkKeys(j, {"prefab", "root"}, top, file, "a prefab file");
        const Json* flag = member(j, "prefab");
        if (!flag || !flag->is_boolean() || !flag->get<bool>())
            report(file, top / "prefab", "a prefab file starts with \"prefab\": true");
        FileCtx ctx{file, {}, false};
        if (const Json* r = member(j, "root")) {
            // A prefab's root has no parent, marked by -1. parseInstance() puts the real parent in
            // its place when it copies the root.
            ctx.fragment.height = parseObject(*r, top / "root", -1, ctx);
        } else {
            report(file, top, "a prefab file needs a \"root\" object");
        }
        // Runs once the whole tree is in place, so that an id may be used before the object that
        // carries it.
        resolveReferences(ctx);
        // Callers rely on a fragment having at least one object, the root, at index 0.
        if (problems.size() != before || ctx.fragment.objects.empty()) return nullptr;
        return std::make_shared<const SceneFragment>(std::move(ctx.fragment));
    }

    // Prefabs named by reference fields are read after the file that names them, so that a
    // prefab may hold a reference to itself (a spawner that spawns its own kind).
    void finishAssets() {
        // Counted by index with the size read again each time, because reading one prefab can
        // register more assets, which this loop then reaches as well.
        for (size_t i = 0; i < assets.size(); ++i) {
            if (assets[i].loaded) continue;
            assets[i].loaded = true;
            // Copies, not references: loadTemplate() may add to assets, and the growing vector
            // would move the element they belong to.
            fs::path path = assets[i].path;
            std::string siteFile = assets[i].siteFile, sitePath = assets[i].sitePath;
            const Template* t = loadTemplate(path, siteFile, sitePath);
            assets[i].fragment = t ? t->fragment : nullptr;
        }
        // The root is the object a component reference to a prefab stands for, so only its
        // components count. Broken prefabs are skipped, having been reported when they were read.
        for (auto& c : assetChecks) {
            auto& fragment = assets[size_t(c.asset)].fragment;
            if (fragment && componentIndex(fragment->objects.front(), c.wanted) < 0)
                report(c.file, c.path,
                       "prefab " + inQuotes(displayName(assets[size_t(c.asset)].path)) + " has no " + c.wanted->name +
                           " on its root");
        }
        assetChecks.clear();
    }

    // ------------------------------------------------------------ objects

    bool readId(const Json& j, const Path& p, FileCtx& f, int index, std::string& id) {
        const Json* idJson = member(j, "id");
        // An id is optional, so its absence returns false without a problem.
        if (!idJson) return false;
        Path ip = p / "id";
        if (!idJson->is_string() || idJson->get_ref<const std::string&>().empty()) {
            report(f.file, ip, "expected an id string, got " + describeJson(*idJson));
            return false;
        }
        id = idJson->get<std::string>();
        // Both characters have a meaning elsewhere: '/' joins an instance's id to an inner one,
        // and '#' starts an id in an override's object path. Keeping '/' out also means a written
        // id cannot equal a joined one.
        if (id.find('/') != std::string::npos || id[0] == '#') {
            report(f.file, ip, "id " + inQuotes(id) + " may not contain '/' or start with '#'");
            return false;
        }
        // The index may be that of an object not added yet, as for a prefab instance. It is the
        // caller's duty to put the object there.
        auto [it, added] = f.fragment.ids.emplace(id, index);
        if (!added) {
            report(f.file, ip,
                   "duplicate id " + inQuotes(id) + " (already used by \"" +
                       f.fragment.objects[size_t(it->second)].name + "\")");
            return false;
        }
        return true;
    }

    // name, active, tag, layer and the local pose, on a plain object or a prefab instance's root.
    void readCommon(const Json& j, const Path& p, FileCtx& f, int index) {
        auto obj = [&]() -> PlanObject& { return f.fragment.objects[size_t(index)]; };
        // Only keys found in the JSON are applied, and a wrong value changes nothing. For an
        // instance the prefab's settings therefore show through wherever the instance says
        // nothing.
        if (const Json* n = member(j, "name")) {
            if (n->is_string())
                obj().name = n->get<std::string>();
            else
                report(f.file, p / "name", "expected a name string, got " + describeJson(*n));
        }
        if (const Json* a = member(j, "active")) {
            if (a->is_boolean())
                obj().active = a->get<bool>();
            else
                report(f.file, p / "active", "expected a bool, got " + describeJson(*a));
        }
        if (const Json* t = member(j, "tag")) {
            if (t->is_string() && !t->get_ref<const std::string&>().empty())
                obj().tag = t->get<std::string>();
            else
                report(f.file, p / "tag", "expected a tag string, got " + describeJson(*t));
        }
        if (const Json* l = member(j, "layer")) {
            Path lp = p / "layer";
            int layer = 0;
            if (readInt(*l, lp, f.file, layer)) {
                if (layer < 0 || layer > maxLayer)
                    report(f.file, lp, "layer " + std::to_string(layer) + " is outside 0.." + std::to_string(maxLayer));
                else
                    obj().layer = layer;
            }
        }
        Vec3 v;
        // Written as Euler degrees for the rotation, which is turned into a quaternion here,
        // unlike rotation fields of components, which stay a Vec3 in the plan.
        if (const Json* pos = member(j, "position"))
            if (readVec3(*pos, p / "position", f.file, v)) obj().position = v;
        if (const Json* rot = member(j, "rotation"))
            if (readVec3(*rot, p / "rotation", f.file, v)) obj().rotation = Quat::euler(v);
        if (const Json* s = member(j, "scale"))
            if (readVec3(*s, p / "scale", f.file, v)) obj().scale = v;
    }

    std::optional<PlanComponent> parseComponent(const Json& j, const Path& p, FileCtx& f) {
        if (!j.is_object()) {
            report(f.file, p, "expected a component {\"type\": ..., \"fields\": {...}}, got " + describeJson(j));
            return std::nullopt;
        }
        checkKeys(j, {"type", "enabled", "fields"}, p, f.file, "a component");
        PlanComponent c;
        const Json* type = member(j, "type");
        if (!type) {
            report(f.file, p, "the component has no \"type\"");
            return std::nullopt;
        }
        Path tp = p / "type";
        if (!type->is_string()) {
            report(f.file, tp, "expected a component type name, got " + describeJson(*type));
            return std::nullopt;
        }
        const std::string& name = type->get_ref<const std::string&>();
        c.type = TypeRegistry::find(name);
        if (!c.type) {
            report(f.file, tp, "unknown component type " + inQuotes(name));
            return std::nullopt;
        }
        // A second Transform would compete with the one the object already has, so the message
        // points to the keys that set it.
        if (c.type == TypeRegistry::of<Transform>()) {
            report(f.file, tp, "every object has a Transform; set \"position\", \"rotation\" and \"scale\" instead");
            return std::nullopt;
        }
        // Without a factory there is nothing to create the component with. Caught here, it is a
        // problem with a path and not a failure while building.
        if (!c.type->factory) {
            report(f.file, tp, "component type " + inQuotes(name) + " cannot be created (it is abstract)");
            return std::nullopt;
        }
        if (const Json* e = member(j, "enabled")) {
            if (e->is_boolean())
                c.enabled = e->get<bool>();
            else
                report(f.file, p / "enabled", "expected a bool, got " + describeJson(*e));
        }
        // Kept even when some fields are wrong, so that the references in the others are still
        // checked; the file is refused either way.
        if (const Json* fields = member(j, "fields")) parseFields(*fields, p / "fields", c, f);
        return c;
    }

    // Field values replace ones already there (a prefab's, when these are overrides).
    bool parseFields(const Json& j, const Path& p, PlanComponent& c, FileCtx& f) {
        if (!j.is_object()) {
            report(f.file, p, "expected the fields as an object {\"name\": value}, got " + describeJson(j));
            return false;
        }
        bool ok = true;
        // A bad field does not stop the others. References in the good ones are kept in the
        // component and resolved later, so their problems come out in the same run.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            Path fp = p / key;
            const FieldInfo* field = c.type->findField(key);
            if (!field) {
                report(f.file, fp, "unknown field " + inQuotes(key) + " of " + c.type->name);
                ok = false;
                continue;
            }
            auto value = parseValue(*it, field->type, fp, f.file, 0);
            if (!value || !checkNamedFile(c.type, nullptr, key, *it, fp, f.file)) {
                ok = false;
                continue;
            }
            // Replaces in place, so the field order stays as it was. A prefab with speed 5 and an
            // override of 8 ends with one speed entry, 8; a field the prefab did not set is added
            // at the end.
            auto same = std::find_if(c.fields.begin(), c.fields.end(), [&](auto& e) { return e.first == field; });
            if (same != c.fields.end())
                same->second = std::move(*value);
            else
                c.fields.emplace_back(field, std::move(*value));
        }
        return ok;
    }

    void parseComponents(const Json& j, const Path& p, FileCtx& f, int index) {
        if (!j.is_array()) {
            report(f.file, p, "expected a list of components, got " + describeJson(j));
            return;
        }
        // A refused component is left out, but its problem already keeps the whole file from being
        // used. On a prefab instance these are added after the prefab's own components.
        for (size_t i = 0; i < j.size(); ++i)
            if (auto c = parseComponent(j[i], p / i, f))
                f.fragment.objects[size_t(index)].components.push_back(std::move(*c));
    }

    // Returns the height of what was added below `parent` (0 for a leaf), -1 if nothing was.
    int parseChildren(const Json& j, const Path& p, FileCtx& f, int parent) {
        if (!j.is_array()) {
            report(f.file, p, "expected a list of objects, got " + describeJson(j));
            return 0;
        }
        int height = 0;
        // parseObject() gives -1 when it added nothing, which becomes 0 here. Two children with
        // heights 0 and 2 give max(1, 3), so 3.
        for (size_t i = 0; i < j.size(); ++i) height = std::max(height, parseObject(j[i], p / i, parent, f) + 1);
        return height;
    }

    int parseObject(const Json& j, const Path& p, int parent, FileCtx& f) {
        if (!j.is_object()) {
            report(f.file, p, "expected an object, got " + describeJson(j));
            return -1;
        }
        // Counts this object before the test, so an object at the top of a scene has depth 1 and
        // the deepest one allowed has depth 256.
        DepthGuard guard(depth);
        if (depth > maxObjectDepth) {
            report(f.file, p, "objects nested deeper than " + std::to_string(maxObjectDepth) + " levels");
            return -1;
        }
        if (member(j, "prefab")) return parseInstance(j, p, parent, f);
        if (!roomFor(1, p, f, nullptr)) return -1;
        checkKeys(j,
                  {"name", "id", "active", "tag", "layer", "position", "rotation", "scale", "components", "children"},
                  p, f.file, "an object");
        // Objects are appended before their children, so a parent's index is smaller than its
        // children's. findInInstance() depends on this order.
        int index = int(f.fragment.objects.size());
        // Later steps use the index, not a reference to this object, because adding children can
        // move the vector's storage.
        f.fragment.objects.emplace_back().parent = parent;
        if (!member(j, "name")) report(f.file, p, "the object has no \"name\"");
        readCommon(j, p, f, index);
        std::string id;
        if (readId(j, p, f, index, id)) f.fragment.objects[size_t(index)].fileId = id;
        if (const Json* c = member(j, "components")) parseComponents(*c, p / "components", f, index);
        int height = 0;
        if (const Json* c = member(j, "children")) height = parseChildren(*c, p / "children", f, index);
        return height;
    }

    bool roomFor(size_t more, const Path& p, FileCtx& f, const Template* through) {
        // Tested before anything is added: with 99990 objects in place, a prefab of 10 still fits
        // and one of 11 does not.
        if (f.fragment.objects.size() + more <= maxSceneObjects) return true;
        if (!f.tooMany) {
            std::string how = through ? "prefab " + inQuotes(through->file) + " adds " + std::to_string(more) +
                                            " here to the " + std::to_string(f.fragment.objects.size()) + " before it"
                                      : std::to_string(f.fragment.objects.size()) + " objects before this one";
            report(f.file, p,
                   "the file expands to more than " + std::to_string(maxSceneObjects) + " objects (" + how + ")");
        }
        // Set after the first report, so a file far over the limit does not add the same problem
        // for each object that follows.
        f.tooMany = true;
        return false;
    }

    // {"prefab": "prefabs/x.json", ...}: the prefab's objects copied in, then the instance's own
    // settings and overrides on top. Inner ids become "instanceId/innerId".
    int parseInstance(const Json& j, const Path& p, int parent, FileCtx& f) {
        checkKeys(j,
                  {"prefab", "name", "id", "active", "tag", "layer", "position", "rotation", "scale", "overrides",
                   "components", "children"},
                  p, f.file, "a prefab instance");
        Path pp = p / "prefab";
        // The key is known to exist, because parseObject() tests for it before calling; operator[]
        // on a const value needs that.
        const Json& pj = j["prefab"];
        if (!pj.is_string()) {
            report(f.file, pp, "expected a prefab path, got " + describeJson(pj));
            return -1;
        }
        auto path = resolvePrefab(pj.get<std::string>(), pp, f.file);
        if (!path) return -1;
        const Template* t = loadTemplate(*path, f.file, pp.str());
        if (!t || !t->fragment) return -1;
        const SceneFragment& tf = *t->fragment;
        // depth already counts the instance's root, and height is the number of levels below it.
        // At depth 250 a prefab of height 6 just fits and one of height 7 is refused. Copying
        // involves no recursion, so this is where the limit is applied.
        if (depth + tf.height > maxObjectDepth) {
            report(f.file, p,
                   "objects nested deeper than " + std::to_string(maxObjectDepth) + " levels (through prefab " +
                       inQuotes(t->file) + ")");
            return -1;
        }
        if (!roomFor(tf.objects.size(), p, f, t)) return -1;
        // Index of the instance's root once copied. Adding base to a prefab index gives the index
        // in this file, which is used for parents, references, ids and overrides below.
        int base = int(f.fragment.objects.size());
        std::string instanceId;
        bool hasId = readId(j, p, f, base, instanceId);
        for (size_t i = 0; i < tf.objects.size(); ++i) {
            PlanObject o = tf.objects[i];
            // The prefab's root hangs below the place the instance stands at; the others keep
            // their parent, shifted. At base 10, an object whose parent was 0 in the prefab gets
            // parent 10.
            o.parent = i == 0 ? parent : o.parent + base;
            // Ids inside an instance without one of its own stay private to the prefab.
            if (!hasId)
                o.fileId.clear();
            else if (i == 0)
                o.fileId = instanceId;
            else if (!o.fileId.empty())
                o.fileId = instanceId + "/" + o.fileId;
            // The prefab's own references were resolved against its own ids, so shifting is enough
            // and they need no second lookup here.
            for (auto& c : o.components)
                for (auto& field : c.fields) offsetReferences(field.second, base);
            f.fragment.objects.push_back(std::move(o));
        }
        if (hasId)
            for (auto& [inner, index] : tf.ids) f.fragment.ids.emplace(instanceId + "/" + inner, base + index);
        // The order from here on matters: settings go over the copied root, overrides change what
        // the prefab brought, and added components and children come last. Overrides therefore
        // cannot reach anything the instance adds itself.
        readCommon(j, p, f, base);
        if (const Json* o = member(j, "overrides")) {
            Path op = p / "overrides";
            if (!o->is_array())
                report(f.file, op, "expected a list of overrides, got " + describeJson(*o));
            else
                for (size_t i = 0; i < o->size(); ++i)
                    applyOverride((*o)[i], op / i, base, int(tf.objects.size()), *t, f);
        }
        if (const Json* c = member(j, "components")) parseComponents(*c, p / "components", f, base);
        // Starts from the prefab's own height, since children added here hang below the root and
        // may reach less deep than it does.
        int height = tf.height;
        if (const Json* c = member(j, "children"))
            height = std::max(height, parseChildren(*c, p / "children", f, base));
        return height;
    }

    // An object inside an instance: "" is its root, "Arm/Bucket" goes down by names, "#id" by the
    // prefab's own ids. `copy` holds the instance's objects from `base` on.
    static int findInInstance(const std::string& path, int base, int count, const Template& t,
                              const SceneFragment& copy) {
        if (path.empty()) return base;
        if (path[0] == '#') {
            // Looked up in the prefab's table, which also works when the instance has no id and
            // its objects have lost theirs.
            auto it = t.fragment->ids.find(path.substr(1));
            return it == t.fragment->ids.end() ? -1 : base + it->second;
        }
        int at = base;
        size_t start = 0;
        while (true) {
            size_t slash = path.find('/', start);
            std::string_view part(path.data() + start, (slash == std::string::npos ? path.size() : slash) - start);
            int next = -1;
            // Looks for direct children of the current object and takes the first with that name.
            // Starting after the object is enough because children follow their parents, and base
            // + count ends the search at the prefab's last object. For "Arm/Bucket", the first
            // round finds Arm below the root and the second finds Bucket below Arm.
            for (int k = at + 1; k < base + count && next < 0; ++k)
                if (copy.objects[size_t(k)].parent == at && copy.objects[size_t(k)].name == part) next = k;
            if (next < 0) return -1;
            at = next;
            if (slash == std::string::npos) return at;
            start = slash + 1;
        }
    }

    void applyOverride(const Json& j, const Path& p, int base, int count, const Template& t, FileCtx& f) {
        if (!j.is_object()) {
            report(f.file, p, "expected an override {\"object\", \"component\", \"fields\"}, got " + describeJson(j));
            return;
        }
        checkKeys(j, {"object", "active", "component", "enabled", "fields"}, p, f.file, "an override");
        // Without "object" the override applies to the instance's root.
        int target = base;
        if (const Json* o = member(j, "object")) {
            Path objectPath = p / "object";
            if (!o->is_string()) {
                report(f.file, objectPath, "expected an object path inside the prefab, got " + describeJson(*o));
                return;
            }
            target = findInInstance(o->get<std::string>(), base, count, t, f.fragment);
            if (target < 0) {
                report(f.file, objectPath,
                       "prefab " + inQuotes(t.file) + " has no object " + inQuotes(o->get<std::string>()));
                return;
            }
        }
        // "active" belongs to the object, so it may stand with or without a component.
        if (const Json* a = member(j, "active")) {
            if (a->is_boolean())
                f.fragment.objects[size_t(target)].active = a->get<bool>();
            else
                report(f.file, p / "active", "expected a bool, got " + describeJson(*a));
        }
        const Json* component = member(j, "component");
        const Json* enabled = member(j, "enabled");
        const Json* fields = member(j, "fields");
        if (!component) {
            if (enabled || fields)
                report(f.file, p, "\"enabled\" and \"fields\" need the \"component\" they belong to");
            return;
        }
        Path cp = p / "component";
        if (!component->is_string()) {
            report(f.file, cp, "expected a component type name, got " + describeJson(*component));
            return;
        }
        const TypeInfo* type = TypeRegistry::find(component->get_ref<const std::string&>());
        if (!type) {
            report(f.file, cp, "unknown component type " + inQuotes(component->get_ref<const std::string&>()));
            return;
        }
        // The references to the object and its component stay valid because nothing below adds
        // objects or components, just field values.
        PlanObject& o = f.fragment.objects[size_t(target)];
        int index = componentIndex(o, type);
        if (index < 0) {
            report(f.file, cp, inQuotes(o.name) + " in prefab " + inQuotes(t.file) + " has no " + type->name);
            return;
        }
        PlanComponent& c = o.components[size_t(index)];
        if (enabled) {
            if (enabled->is_boolean())
                c.enabled = enabled->get<bool>();
            else
                report(f.file, p / "enabled", "expected a bool, got " + describeJson(*enabled));
        }
        // References written in an override belong to the file holding the instance. They are
        // looked up among that file's ids, so an inner object must be named in the joined form.
        if (fields) parseFields(*fields, p / "fields", c, f);
    }

    // ------------------------------------------------------------ references

    void resolveReferences(FileCtx& f) {
        // Walks the copied prefab objects as well, since overrides may have put new references
        // into them.
        for (auto& o : f.fragment.objects)
            for (auto& c : o.components)
                for (auto& field : c.fields) resolve(field.second, f);
    }

    void resolve(PlanValue& v, FileCtx& f) {
        for (auto& item : v.items) resolve(item, f);
        // A reference without a site was null or has been resolved already, perhaps within a
        // prefab. Looking it up again would use the wrong file's ids.
        if (v.kind != PlanValue::Kind::Object || !v.site) return;
        const PlanRefSite& s = *v.site;
        auto it = f.fragment.ids.find(s.id);
        if (it == f.fragment.ids.end()) {
            // Reported where the reference was written, which is why the site carries its own file
            // and path.
            report(s.file, s.jsonPath, "no object with id " + inQuotes(s.id) + " in " + f.file);
            return;
        }
        const PlanObject& target = f.fragment.objects[size_t(it->second)];
        v.target = it->second;
        if (const TypeInfo* needed = s.named ? s.named : s.wanted) {
            // Stores which component on the target is meant, by the exact-then-derived rule.
            // Without a needed type the component index is left alone.
            v.component = componentIndex(target, needed);
            if (v.component < 0) {
                report(s.file, s.jsonPath, inQuotes(s.id) + " has no " + needed->name);
                return;
            }
        }
        // Marks the value as done, so that copies of it in later instances are shifted and not
        // resolved again.
        v.site.reset();
    }
};

SceneParser::SceneParser(fs::path contentRoot, std::vector<SceneProblem>& problems)
    : impl_(std::make_unique<Impl>(std::move(contentRoot), problems)) {}

SceneParser::~SceneParser() = default;

std::string SceneParser::displayName(const fs::path& file) const { return impl_->displayName(file); }

std::shared_ptr<const ScenePlan> SceneParser::parseScene(const std::string& text, const std::string& file) {
    Impl& m = *impl_;
    // Problems from earlier files may already be in the vector; this scene is refused only for
    // what is added from here on.
    size_t before = m.problems.size();
    try {
        Json j;
        if (!m.parseJson(text, file, j)) return nullptr;
        Path top;
        if (!j.is_object()) {
            m.report(file, top, "expected a scene {\"name\": ..., \"objects\": [...]}, got " + describeJson(j));
            return nullptr;
        }
        // Caught early, so that a prefab loaded as a scene gives one clear message and not a list
        // of unknown and missing keys.
        if (member(j, "prefab")) {
            m.report(file, top, "this is a prefab file; a scene has \"name\" and \"objects\"");
            return nullptr;
        }
        m.checkKeys(j, {"name", "objects"}, top, file, "a scene file");
        const Json* name = member(j, "name");
        if (!name)
            m.report(file, top, "the scene has no \"name\"");
        else if (!name->is_string())
            m.report(file, top / "name", "expected a name string, got " + describeJson(*name));
        Impl::FileCtx ctx{file, {}, false};
        if (const Json* objects = member(j, "objects")) {
            // Top-level objects have no parent, hence -1.
            ctx.fragment.height = m.parseChildren(*objects, top / "objects", ctx, -1);
        } else {
            m.report(file, top, "the scene has no \"objects\"");
        }
        m.resolveReferences(ctx);
        // Comes after the references because assets are registered while the objects are parsed,
        // and a prefab that refers to itself is read from the outside here.
        m.finishAssets();
        for (auto& a : m.assets)
            if (!a.fragment && m.problems.size() == before)  // broken, and reported earlier in this session
                m.report(a.siteFile, a.sitePath, "prefab " + inQuotes(m.displayName(a.path)) + " has errors");
        if (m.problems.size() != before) return nullptr;
        auto plan = std::make_shared<ScenePlan>();
        plan->file = file;
        plan->scene = std::move(ctx.fragment);
        // The whole session's list is copied, in order, because asset references hold indices into
        // it. None of the fragments is null here: a null one has led to a problem and a return
        // above.
        for (auto& a : m.assets) plan->assets.push_back(a.fragment);
        return plan;
    } catch (const std::exception& e) {
        // Nothing above should throw on any input; if something does, the file is still refused
        // with a reason instead of taking the game down.
        m.report(file, std::string(), std::string("cannot be read: ") + e.what());
        return nullptr;
    }
}

void SceneParser::checkFile(const fs::path& path) {
    Impl& m = *impl_;
    std::string file = m.displayName(path);
    std::string text, why;
    if (!readContentText(path, text, why)) {
        m.report(file, std::string(), why);
        return;
    }
    try {
        Json j;
        if (!m.parseJson(text, file, j)) return;
        if (!j.is_object() || !member(j, "prefab")) {
            // Hands over the text, which is parsed a second time; the first parse was needed to
            // see which kind of file this is.
            parseScene(text, file);
            return;
        }
        std::error_code ec;
        fs::path canonical = fs::weakly_canonical(path, ec);
        if (ec) canonical = path;
        std::string key = canonical.string();
        // The same key as in loadTemplate(), so a prefab reached first through a scene is not
        // checked and reported twice.
        if (m.templates.count(key)) return;  // already checked through a scene that uses it
        Impl::Template t;
        t.file = file;
        // Put on the stack as loadTemplate() does, so that a prefab which includes itself through
        // others is found as a cycle.
        m.including.emplace_back(key, file);
        t.fragment = m.parsePrefabJson(j, file);
        m.including.pop_back();
        // Stored before the assets are finished, so a reference from this prefab to itself finds
        // the cached result and does not read the file again.
        m.templates[key] = std::move(t);
        m.finishAssets();
    } catch (const std::exception& e) {
        m.report(file, std::string(), std::string("cannot be read: ") + e.what());
    }
}

std::optional<std::vector<BuildEntry>> SceneParser::parseBuildList(const std::string& text, const std::string& file) {
    Impl& m = *impl_;
    try {
        Json j;
        if (!m.parseJson(text, file, j)) return std::nullopt;
        Path top;
        // When the list itself is unusable the result is empty. Faults in single entries are
        // reported and those entries left out, so a list can come back together with problems.
        const Json* scenes = j.is_object() ? member(j, "scenes") : nullptr;
        if (!scenes || !scenes->is_array()) {
            m.report(file, top, "expected a build list {\"scenes\": [{\"index\", \"name\", \"file\"}, ...]}");
            return std::nullopt;
        }
        m.checkKeys(j, {"scenes"}, top, file, "the build list");
        Path sp = top / "scenes";
        std::vector<BuildEntry> out;
        for (size_t i = 0; i < scenes->size(); ++i) {
            Path ep = sp / i;
            const Json& e = (*scenes)[i];
            if (!e.is_object()) {
                m.report(file, ep, "expected a scene entry {\"index\", \"name\", \"file\"}, got " + describeJson(e));
                continue;
            }
            m.checkKeys(e, {"index", "name", "file"}, ep, file, "a scene entry");
            BuildEntry entry;
            bool ok = true;
            const Json* index = member(e, "index");
            const Json* name = member(e, "name");
            const Json* path = member(e, "file");
            if (!index || !name || !path) {
                m.report(file, ep, "a scene entry needs \"index\", \"name\" and \"file\"");
                continue;
            }
            // Kept as named locals because they are used in several reports below, and each link
            // points back at ep.
            Path ip = ep / "index", np = ep / "name", fp = ep / "file";
            if (!m.readInt(*index, ip, file, entry.index))
                ok = false;
            else if (entry.index < 0) {
                m.report(file, ip, "a build index is 0 or more");
                ok = false;
            }
            if (!name->is_string() || name->get_ref<const std::string&>().empty()) {
                m.report(file, np, "expected a scene name, got " + describeJson(*name));
                ok = false;
            } else {
                entry.name = name->get<std::string>();
            }
            if (!path->is_string()) {
                m.report(file, fp, "expected a scene file path, got " + describeJson(*path));
                ok = false;
            } else {
                entry.file = path->get<std::string>();
                fs::path rel(entry.file);
                std::error_code ec;
                fs::path full = fs::weakly_canonical(m.root / rel, ec);
                // An error while resolving gives an empty path, which the test below turns into a
                // refusal.
                fs::path inside = ec ? fs::path() : full.lexically_relative(m.canonicalRoot);
                // The same rule as for prefab paths: the resolved file must lie inside the
                // canonical root. The entry keeps the path as written, since the manager joins it
                // to the content root itself.
                if (entry.file.empty() || rel.is_absolute() || rel.has_root_name() || inside.empty() ||
                    *inside.begin() == "..") {
                    m.report(file, fp, "scene file " + inQuotes(entry.file) + " leaves the content folder");
                    ok = false;
                } else if (!fs::is_regular_file(full, ec)) {
                    m.report(file, fp, "scene file " + inQuotes(entry.file) + " not found");
                    ok = false;
                }
            }
            if (!ok) continue;
            // Index and name are tested separately, so an entry repeating both gives two problems.
            // Comparison is with the accepted entries, so the first holder of an index or name
            // keeps it.
            for (auto& earlier : out) {
                if (earlier.index == entry.index) {
                    m.report(
                        file, ip,
                        "build index " + std::to_string(entry.index) + " is already used by " + inQuotes(earlier.name));
                    ok = false;
                }
                if (earlier.name == entry.name) {
                    m.report(file, np,
                             "scene name " + inQuotes(entry.name) + " is already used by build index " +
                                 std::to_string(earlier.index));
                    ok = false;
                }
            }
            if (ok) out.push_back(std::move(entry));
        }
        return out;
    } catch (const std::exception& e) {
        m.report(file, std::string(), std::string("cannot be read: ") + e.what());
        return std::nullopt;
    }
}

}  // namespace gw
