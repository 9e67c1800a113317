/*
 * Keeps the process-wide table of materials and fills it from JSON text. Lookups first make sure
 * that the current content file has been read, then search the shared materials and after them the
 * live instances. Loading and checking both run through readEntries(), which parses each entry
 * into a scratch material and copies it into the table only when it is sound and a table was
 * given. The codec at the end turns material references into names and back by way of find().
 */
#include "platform/render_data/material_library.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/content_path.h"
#include "platform/field_codec.h"
#include "platform/json_describe.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene_loader.h"

namespace gw {

namespace {

using Json = nlohmann::json;

// Shared materials are owned by the table. Instances are held weakly, so they die with their last
// owner. The counts only go up until a reset, so a number is not given out again after its
// instance has died.
struct Library {
    std::map<std::string, MaterialPtr, std::less<>> shared;
    std::map<std::string, std::weak_ptr<Material>, std::less<>> instances;
    std::map<std::string, int, std::less<>> instanceCounts;
    std::filesystem::path contentRead;  // the content file last read; another content folder reads its own
};

// A function-local static is built on the first call, so the table is ready even when another
// static initializer asks for it.
Library& library() {
    static Library l;
    return l;
}

// Compares the path with the one last read, so repeated lookups cost no file access. Materials
// read from an earlier content folder stay in the table, and going back to that folder reads its
// file again, because only the latest path is remembered.
void readContentOnce() {
    Library& l = library();
    std::filesystem::path file = MaterialLibrary::contentFile();
    if (file == l.contentRead) return;
    // Noted before the read, so a missing or broken file is tried once and not again on each
    // lookup.
    l.contentRead = file;
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) return;
    std::vector<std::string> problems;
    MaterialLibrary::loadFile(file, problems);
    for (auto& p : problems) Log::error(p);
}

// Reads one entry into a scratch material; the library takes it only when the whole entry is sound.
class EntryReader {
public:
    EntryReader(const std::string& file, std::vector<std::string>& problems, const std::filesystem::path* textures)
        : file_(file), problems_(problems), textures_(textures) {}

    // A texture name stays inside the content folder's textures/ (links followed when the
    // folder is known).
    bool textureName(const Json& j, const std::string& path, std::string& out) {
        // `out` is written only on success, so a rejected name leaves the caller's value alone.
        if (!j.is_string()) return problem(path, "expected a texture name, got " + describeJson(j));
        std::string name = j.get<std::string>(), why;
        if (!name.empty()) {
            // With a textures folder the name is resolved as a .png inside it; without one only
            // the form of the name is checked. An empty name skips both, since it means no
            // texture.
            bool inside = textures_ ? bool(contentFile(*textures_, name, ".png", why)) : isContentName(name, why);
            if (!inside)
                return problem(path, "texture \"" + name + "\" leaves the content folder's textures/ (" + why + ")");
        }
        out = std::move(name);
        return true;
    }

    // Returns false in every case, so that a caller can report and fail in one statement. ok_
    // never goes back to true, which makes one problem enough to reject the entry.
    bool problem(const std::string& path, const std::string& why) {
        problems_.push_back(file_ + ": " + path + ": " + why);
        ok_ = false;
        return false;
    }

    // `out` needs room for maxCount floats. Elements beyond the array's length keep what the
    // caller put there, and a failure part way leaves the earlier ones written, which is why the
    // callers pass a local buffer and copy it out on success.
    bool numbers(const Json& j, const std::string& path, size_t minCount, size_t maxCount, float* out) {
        if (!j.is_array() || j.size() < minCount || j.size() > maxCount)
            return problem(path, "expected " + std::to_string(minCount) +
                                     (minCount == maxCount ? "" : " or " + std::to_string(maxCount)) +
                                     " numbers, got " + describeJson(j));
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number())
                return problem(path + "/" + std::to_string(i), "expected a number, got " + describeJson(j[i]));
            out[i] = j[i].get<float>();
        }
        return true;
    }
    bool vec2(const Json& j, const std::string& path, Vec2& out) {
        float v[2] = {0, 0};
        if (!numbers(j, path, 2, 2, v)) return false;
        out = {v[0], v[1]};
        return true;
    }
    bool color(const Json& j, const std::string& path, Color& out) {
        // The last value is the default alpha: [1, 0.5, 0] reads as (1, 0.5, 0, 1).
        float v[4] = {0, 0, 0, 1};
        if (!numbers(j, path, 3, 4, v)) return false;
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    bool textureSlot(const Json& j, const std::string& path, TextureSlot& slot) {
        if (!j.is_object())
            return problem(path, "expected {\"texture\", \"offset\", \"scale\"}, got " + describeJson(j));
        // The loop carries on after a bad key, so all problems of the slot are reported in one
        // pass. Keys that are absent leave the slot's defaults.
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string p = path + "/" + it.key();
            if (it.key() == "texture") {
                textureName(*it, p, slot.texture);
            } else if (it.key() == "offset") {
                vec2(*it, p, slot.offset);
            } else if (it.key() == "scale") {
                vec2(*it, p, slot.scale);
            } else {
                problem(p, "unknown key \"" + it.key() + "\" (texture, offset or scale)");
            }
        }
        // This is the state of the whole entry, so a problem found earlier elsewhere also makes a
        // sound slot return false. Nothing is lost by that, as the scratch material is then
        // dropped anyway.
        return ok_;
    }

    // Returns the entry's name and fills `m`; ok() says whether it was sound.
    std::string read(const Json& j, const std::string& path, Material& m) {
        // A non-object has no keys to walk, so this is the one problem that ends the reading
        // early. The others are noted and the remaining keys are still checked.
        if (!j.is_object()) {
            problem(path, "expected a material {\"name\": ...}, got " + describeJson(j));
            return {};
        }
        std::string name;
        auto nameIt = j.find("name");
        if (nameIt == j.end() || !nameIt->is_string() || nameIt->get<std::string>().empty())
            problem(path + "/name", "every material needs a \"name\" (a non-empty string)");
        else
            name = nameIt->get<std::string>();
        // The JSON library walks an object's keys in sorted order, whatever their order in the
        // file. "color" therefore comes before "colors" and "mainTexture" before "textures", so a
        // "_Color" or "_MainTex" given in the later group overrides the short form.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            std::string p = path + "/" + key;
            if (key == "name") continue;
            if (key == "color") {
                Color c;
                if (color(*it, p, c)) m.setColor(c);
            } else if (key == "mainTexture") {
                std::string texture;
                if (textureName(*it, p, texture)) m.setMainTexture(texture);
            } else if (key == "mainTextureOffset") {
                Vec2 v;
                if (vec2(*it, p, v)) m.setMainTextureOffset(v);
            } else if (key == "mainTextureScale") {
                Vec2 v;
                if (vec2(*it, p, v)) m.setMainTextureScale(v);
            } else if (key == "floats") {
                if (!it->is_object()) {
                    problem(p, "expected {\"_Property\": number, ...}, got " + describeJson(*it));
                    continue;
                }
                for (auto f = it->begin(); f != it->end(); ++f) {
                    if (!f->is_number())
                        problem(p + "/" + f.key(), "expected a number, got " + describeJson(*f));
                    else
                        m.setFloat(f.key(), f->get<float>());
                }
            } else if (key == "colors") {
                if (!it->is_object()) {
                    problem(p, "expected {\"_Property\": [r, g, b, a], ...}, got " + describeJson(*it));
                    continue;
                }
                for (auto c = it->begin(); c != it->end(); ++c) {
                    Color col;
                    if (color(*c, p + "/" + c.key(), col)) m.setColor(c.key(), col);
                }
            } else if (key == "textures") {
                if (!it->is_object()) {
                    problem(p, "expected {\"_Property\": {\"texture\", \"offset\", \"scale\"}, ...}, got " +
                                   describeJson(*it));
                    continue;
                }
                for (auto t = it->begin(); t != it->end(); ++t) {
                    // A fresh slot for each property, and all three parts are set below. A
                    // "_MainTex" here thus replaces an earlier mainTextureOffset too, with (0, 0)
                    // when it names no offset.
                    TextureSlot slot;
                    if (textureSlot(*t, p + "/" + t.key(), slot)) {
                        m.setTexture(t.key(), slot.texture);
                        m.setTextureOffset(t.key(), slot.offset);
                        m.setTextureScale(t.key(), slot.scale);
                    }
                }
            } else {
                problem(p, "unknown key \"" + key +
                               "\" (name, color, mainTexture, mainTextureOffset, mainTextureScale, floats, colors or "
                               "textures)");
            }
        }
        return name;
    }
    bool ok() const { return ok_; }

private:
    // The file name and the problem list are references, so both must outlive the reader.
    const std::string& file_;
    std::vector<std::string>& problems_;
    // Null when the textures folder is not known; textureName() then checks the name alone.
    const std::filesystem::path* textures_;
    bool ok_ = true;
};

}  // namespace

// Shared materials win over an instance of the same name. An instance entry whose material has
// died is removed when it is met, and the lookup gives null.
MaterialPtr MaterialLibrary::find(std::string_view name) {
    readContentOnce();
    Library& l = library();
    if (auto it = l.shared.find(name); it != l.shared.end()) return it->second;
    if (auto it = l.instances.find(name); it != l.instances.end()) {
        if (MaterialPtr m = it->second.lock()) return m;
        l.instances.erase(it);
    }
    return nullptr;
}

MaterialPtr MaterialLibrary::define(const std::string& name) {
    readContentOnce();
    Library& l = library();
    // try_emplace() puts in a null pointer only when the name is new, and the next line fills it
    // at once. An existing material is returned with its properties untouched.
    auto [it, added] = l.shared.try_emplace(name);
    if (added) it->second = std::make_shared<Material>(name);
    return it->second;
}

// Copies of "outline" are named "outline (Instance)", then "outline (Instance 2)". Copying the
// first of these counts under its own name and gives "outline (Instance) (Instance)".
MaterialPtr MaterialLibrary::instantiate(const Material& source) {
    Library& l = library();
    int n = ++l.instanceCounts[source.name()];
    std::string name = source.name() + (n == 1 ? " (Instance)" : " (Instance " + std::to_string(n) + ")");
    auto m = std::make_shared<Material>(name, source);
    // A copy of an instance keeps the original library name as its source, so sourceName() leads
    // to the library material however long the chain of copies is.
    m->sourceName_ = source.isInstance() ? source.sourceName() : source.name();
    // Drop the entries of instances that have gone, so the table does not grow without end.
    std::erase_if(l.instances, [](const auto& e) { return e.second.expired(); });
    // Only a weak reference is kept here; the returned pointer is what holds the instance alive,
    // so the caller has to store it.
    l.instances[name] = m;
    return m;
}

bool MaterialLibrary::loadFile(const std::filesystem::path& file, std::vector<std::string>& problems) {
    std::string text, why;
    if (!readContentText(file, text, why)) {
        problems.push_back(file.string() + ": " + why);
        return false;
    }
    return loadText(text, file.string(), problems);
}

namespace {

// Reads the file's entries; each sound one goes to `into` (nothing is kept when it is null).
bool readEntries(const std::string& text, const std::string& fileName, std::vector<std::string>& problems,
                 const std::filesystem::path* textures, Library* into) {
    // With exceptions switched off, bad syntax yields a discarded value instead of a throw, which
    // the next test catches.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        problems.push_back(fileName + ": " + jsonSyntaxError(text));
        return false;
    }
    // JSON of the wrong shape is reported but still returns true, because false is kept for text
    // that is not JSON. Callers have to look at `problems` to learn whether everything was
    // accepted.
    if (!root.is_object() || !root.contains("materials") || !root["materials"].is_array()) {
        problems.push_back(fileName + ": /: expected {\"materials\": [ ... ]}");
        return true;
    }
    // Unknown keys beside "materials" are reported without stopping the list from being read.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "materials")
            problems.push_back(fileName + ": /" + it.key() + ": unknown key (only \"materials\")");
    const Json& list = root["materials"];
    std::map<std::string, size_t> seen;
    for (size_t i = 0; i < list.size(); ++i) {
        std::string path = "/materials/" + std::to_string(i);
        // Each entry gets a new scratch material and a new reader, so neither properties nor the
        // failed state carry over from the entry before.
        Material scratch("");
        EntryReader reader(fileName, problems, textures);
        std::string name = reader.read(list[i], path, scratch);
        if (!reader.ok()) continue;
        // The first sound entry keeps the name. If entries 0 and 2 are both "outline", entry 2 is
        // reported as already defined at /materials/0 and skipped. A broken entry never gets this
        // far, so it does not claim its name.
        if (auto [at, fresh] = seen.emplace(name, i); !fresh) {
            problems.push_back(fileName + ": " + path + "/name: \"" + name + "\" is already defined at /materials/" +
                               std::to_string(at->second));
            continue;
        }
        // Comes after the duplicate test, so a check without a table reports repeated names as
        // well.
        if (!into) continue;
        // Refresh in place: renderers that hold the material see the new properties.
        auto [entry, added] = into->shared.try_emplace(name);
        if (added) entry->second = std::make_shared<Material>(name);
        // The copy replaces all properties, so one that was dropped from the file also disappears
        // from the live material.
        entry->second->copyPropertiesFrom(scratch);
    }
    return true;
}

}  // namespace

// No textures folder is passed, so loading checks only the form of texture names. Files are not
// looked up until checkFile() is used.
bool MaterialLibrary::loadText(const std::string& text, const std::string& fileName,
                               std::vector<std::string>& problems) {
    return readEntries(text, fileName, problems, nullptr, &library());
}

// `fileName` is used only in the messages; the file is read from `file`.
void MaterialLibrary::checkFile(const std::filesystem::path& file, const std::string& fileName,
                                std::vector<std::string>& problems) {
    std::string text, why;
    if (!readContentText(file, text, why)) {
        problems.push_back(fileName + ": " + why);
        return;
    }
    std::filesystem::path textures = file.parent_path() / "textures";
    readEntries(text, fileName, problems, &textures, nullptr);
}

// The sorted order comes from the map's keys. Instances are left out.
std::vector<std::string> MaterialLibrary::names() {
    readContentOnce();
    std::vector<std::string> out;
    for (auto& [name, m] : library().shared) out.push_back(name);
    return out;
}

// Materials that are still held elsewhere live on but can no longer be found by name. Clearing
// contentRead is what makes the next lookup read the file again, and the instance numbers start
// over.
void MaterialLibrary::reset() { library() = Library{}; }

// The current runtime's folder comes first and the default one is used when that is empty. With
// neither, the result is an empty path, which readContentOnce() takes as nothing to read.
std::filesystem::path MaterialLibrary::contentFile() {
    std::filesystem::path root;
    if (Runtime* rt = Runtime::current()) root = rt->scenes().contentRoot();
    if (root.empty()) root = defaultContentRoot();
    return root.empty() ? root : root / "materials.json";
}

// The field type "material": its name in scene files and `sim`.
Value FieldCodec<MaterialPtr>::get(const MaterialPtr& m) { return m ? Value(m->name()) : Value(); }

// Null and the empty string both clear the reference. A value of another kind or an unknown name
// fails with a message in `e` and leaves `m` as it was.
bool FieldCodec<MaterialPtr>::set(MaterialPtr& m, const Value& in, std::string& e) {
    if (in.isNull() || (in.kind() == Value::Kind::String && in.asString().empty())) {
        m = nullptr;
        return true;
    }
    if (in.kind() != Value::Kind::String) return detail::mismatch(e, "material name", in);
    // find() also knows live instances, so a name written by get() leads back to the same instance
    // while something still holds it.
    MaterialPtr found = MaterialLibrary::find(in.asString());
    if (!found) {
        e = "no material named \"" + in.asString() + "\" (the library has " +
            std::to_string(MaterialLibrary::names().size()) + "; see " +
            MaterialLibrary::contentFile().filename().string() + ")";
        return false;
    }
    m = std::move(found);
    return true;
}

}  // namespace gw
