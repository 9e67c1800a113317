// Scene and prefab files: what a broken file reports, and what a sound one builds.
#include "platform/scene_loader.h"

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "app/commands.h"
#include "platform/describe.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/type_info.h"

namespace gw {
namespace {

namespace fs = std::filesystem;

// Feeds scene, prefab and build list files, sound and broken, to the scene loader and checks the
// problems it reports or the objects it builds. Reading comes first and yields a builder only when
// there are no problems; calling the builder with a scene then creates the objects. The probe
// scripts offer fields and methods of many kinds for files to set, and write to this shared list
// as they wake. Some tests use the fixture folder, others write a temporary content folder, and
// several go through the scene manager or the validate command.
std::vector<std::string> journal;

// Park is the probe's default, so reading Reverse back shows that the file's value was applied.
enum class LoaderGear { Park, Drive, Reverse };

// A plain record rather than a component. The probe holds one by itself and a list of them, and
// the record carries a reference of its own, so references must be resolved inside records and
// inside lists of records too.
struct LoaderStop {
    std::string label;
    float wait = 0;
    Ref<GameObject> marker;
    static void describe(RecordDescribe<LoaderStop>& d) {
        // Messages about the record's fields use this name, as in "unknown field "colour" of
        // LoaderStop".
        d.name("LoaderStop");
        d.field("label", &LoaderStop::label);
        d.field("wait", &LoaderStop::wait);
        d.field("marker", &LoaderStop::marker);
    }
};

// Target of references and of scene events. It has one method without an argument and one for each
// kind of argument an event can pass: string, int, float, bool and object. Only hits and label are
// described as fields, so the other values can be changed from a file only through an event.
class LoaderPeer : public Script {
public:
    int hits = 0;
    int count = 0;
    float size = 0;
    bool lit = false;
    std::string label;
    Ref<GameObject> picked;
    static void describe(Describe<LoaderPeer>& d) {
        d.field("hits", &LoaderPeer::hits);
        d.field("label", &LoaderPeer::label);
        d.method("ping", &LoaderPeer::ping);
        d.method("setLabel", &LoaderPeer::setLabel);
        d.method("setCount", &LoaderPeer::setCount);
        d.method("setSize", &LoaderPeer::setSize);
        d.method("setLit", &LoaderPeer::setLit);
        d.method("pick", &LoaderPeer::pick);
    }
    void ping() { ++hits; }
    void setLabel(std::string s) { label = std::move(s); }
    void setCount(int c) { count = c; }
    void setSize(float s) { size = s; }
    void setLit(bool on) { lit = on; }
    void pick(GameObject* go) { picked = go; }
    void awake() override { journal.push_back(gameObject().name() + ".peer.awake"); }
    void onEnable() override { journal.push_back(gameObject().name() + ".peer.onEnable"); }
};
GW_REGISTER(LoaderPeer);

// Every kind of field a scene file can set.
class LoaderProbe : public Script {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    double weight = 0;
    std::string label;
    Vec3 offset;
    Quat turn;
    Color tint;
    LoaderGear gear = LoaderGear::Park;
    Ref<GameObject> target;
    Ref<Transform> anchor;
    Ref<LoaderPeer> peer;
    std::vector<float> weights;
    std::vector<Ref<GameObject>> stops;
    LoaderStop stop;
    std::vector<LoaderStop> route;
    SceneEvent onDone;
    Ref<GameObject> spawn;
    static void describe(Describe<LoaderProbe>& d) {
        d.field("flag", &LoaderProbe::flag);
        d.field("count", &LoaderProbe::count);
        d.field("speed", &LoaderProbe::speed);
        d.field("weight", &LoaderProbe::weight);
        d.field("label", &LoaderProbe::label);
        d.field("offset", &LoaderProbe::offset);
        d.field("turn", &LoaderProbe::turn);
        d.field("tint", &LoaderProbe::tint);
        d.field("gear", &LoaderProbe::gear);
        d.field("target", &LoaderProbe::target);
        d.field("anchor", &LoaderProbe::anchor);
        d.field("peer", &LoaderProbe::peer);
        d.field("weights", &LoaderProbe::weights);
        d.field("stops", &LoaderProbe::stops);
        d.field("stop", &LoaderProbe::stop);
        d.field("route", &LoaderProbe::route);
        d.field("onDone", &LoaderProbe::onDone);
        d.field("spawn", &LoaderProbe::spawn);
    }
    // What the probe can see when it wakes: its references and how many probes exist by then.
    void awake() override {
        // Counts the probes that exist at this moment. If objects woke while the scene was still
        // being built, early ones would record a smaller number than later ones.
        size_t probes = runtime().findObjectsOfType<LoaderProbe>(true).size();
        // Gives for example "Site.probe.awake target=Gate probes=5", or "target=-" when the
        // reference is unset.
        journal.push_back(gameObject().name() + ".probe.awake target=" + (target ? target->name() : "-") +
                          " probes=" + std::to_string(probes));
    }
    void onEnable() override { journal.push_back(gameObject().name() + ".probe.onEnable"); }
};
GW_REGISTER(LoaderProbe);

// Has a pure virtual method, so it cannot be created. It is registered all the same, so that the
// loader has to tell an abstract type from an unknown one.
class LoaderAbstract : public Script {
public:
    virtual void mustOverride() = 0;
    static void describe(Describe<LoaderAbstract>&) {}
};
GW_REGISTER(LoaderAbstract);

// Acts as the content folder of the fixture's loader: prefab paths in its files, such as
// "prefabs/crate.json", start from here. GW_SOURCE_DIR has to be defined by the build.
const fs::path fixtures = fs::path(GW_SOURCE_DIR) / "tests/fixtures/scenes";

// Searches by the id given in the file, not by name. Objects inside a prefab instance have the
// instance's id in front, as in "left/lid" or, two prefabs deep, "truck/cargo/lid". Prefab assets
// live in the same object list and are passed over, so that a match is always an object of a
// scene. Returns null when there is none.
GameObject* byFileId(Runtime& rt, std::string_view id) {
    for (auto& o : rt.objects())
        if (!o->isAsset() && o->fileId() == id) return o.get();
    return nullptr;
}

// A content folder that lasts as long as the value. Hand it on by reference: a copy would delete
// the folder from its own destructor while the first is still in use.
struct TempFolder {
    fs::path path;
    TempFolder() {
        // The process id keeps test processes running side by side apart, and the counter keeps
        // folders within one process apart.
        path = fs::temp_directory_path() /
               ("gw_scene_loader_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
        fs::create_directories(path);
    }
    ~TempFolder() {
        // With an error code remove_all does not throw on a file system error, which in a
        // destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    static int& counter() {
        static int n = 0;
        return n;
    }
    // Replaces a file that exists and creates the folders above it. The stream is a temporary that
    // closes at the end of the statement, so the text is on disk before a loader reads it.
    void write(const std::string& relative, const std::string& text) const {
        fs::create_directories((path / relative).parent_path());
        std::ofstream(path / relative) << text;
    }
};

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        Log::clear();
    }
    // Reads the text and, when it is sound, builds it into a scene of its own as the manager would.
    Scene* load(const std::string& text, std::vector<SceneProblem>& problems) {
        // An empty result means the text had problems. No scene is created then, and the caller
        // finds the reasons in the list it passed.
        auto builder = loader.readText(text, "test.json", problems);
        if (!builder) return nullptr;
        Scene* scene = rt.createScene("test");
        rt.setActiveScene(scene);
        (*builder)(*scene);
        return scene;
    }
    // For files that are expected to be sound: each problem becomes a test failure with its own
    // text, and null tells the caller to stop.
    Scene* loadFile(const std::string& relative) {
        std::vector<SceneProblem> problems;
        auto builder = loader.read(fixtures / relative, problems);
        for (auto& p : problems) ADD_FAILURE() << p.toString();
        if (!builder) return nullptr;
        Scene* scene = rt.createScene(relative);
        rt.setActiveScene(scene);
        (*builder)(*scene);
        return scene;
    }
    Runtime rt;
    // Declared after the runtime, so it is destroyed before it.
    SceneLoader loader{fixtures};
};

// ---------------------------------------------------------------- broken files

// One object carrying a probe with the given fields, beside an object without components and
// one with a peer, so that references have somewhere to go.
std::string probeScene(const std::string& fields) {
    // The fields are spliced in as JSON text, braces included. The probe must stay component 0 of
    // object 0, because the expected paths are built on fieldsPath, which names that place.
    return R"({"name": "s", "objects": [
        {"name": "a", "id": "a", "components": [{"type": "LoaderProbe", "fields": )" +
           fields + R"(}]},
        {"name": "bare", "id": "bare"},
        {"name": "post", "id": "post", "components": [{"type": "LoaderPeer"}]}]})";
}

// Opens the given number of objects, each inside the "children" of the one before, then closes
// them all. Two levels give {"name": "n", "children": [{"name": "n", "children": []}]}. Loops are
// used so that building 100000 levels needs no deep recursion here.
std::string deepScene(int levels) {
    std::string s = R"({"name": "deep", "objects": [)";
    for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s + "]}";
}

// Path of the object at the given depth, counting the outermost as 1: deepPath(3) is
// "/objects/0/children/0/children/0". deepPath(257) therefore names the first object beyond the
// limit of 256.
std::string deepPath(int levels) {
    std::string p = "/objects/0";
    for (int i = 1; i < levels; ++i) p += "/children/0";
    return p;
}

// One faulty text and one problem it must produce. File and path must match exactly, while the
// reason only has to contain the fragment, so the rest of a message can be reworded freely.
struct BrokenCase {
    const char* what;
    std::string text;
    std::string file;  // where the problem is reported
    std::string path;
    std::string reason;  // a fragment of the reason
};

const std::string fieldsPath = "/objects/0/components/0/fields";

// Goes from the text as a whole to single objects, components, fields, references, events, prefabs
// and overrides, and ends with extreme nesting. Positions are counted from 1: in the malformed
// text the fourth line has four blanks before the brace, which puts the stray closing brace at
// column 14. A text may appear twice when it gives two problems; the prefab cycle is reported both
// in the prefab that closes it and at the scene's instance.
std::vector<BrokenCase> brokenCases() {
    return {
        {"malformed JSON", "{\n  \"name\": \"s\",\n  \"objects\": [\n    {\"name\": }\n  ]\n}", "test.json", "",
         "malformed JSON at line 4, column 14"},
        {"not a scene", "[1, 2]", "test.json", "", "expected a scene"},
        {"a prefab read as a scene", R"({"prefab": true, "root": {"name": "x"}})", "test.json", "",
         "this is a prefab file"},
        {"no objects", R"({"name": "s"})", "test.json", "", "the scene has no \"objects\""},
        {"object without a name", R"({"name": "s", "objects": [{"id": "x"}]})", "test.json", "/objects/0",
         "has no \"name\""},
        {"misspelt key", R"({"name": "s", "objects": [{"name": "x", "positon": [0, 0, 0]}]})", "test.json",
         "/objects/0/positon", "unknown key \"positon\""},
        {"short position", R"({"name": "s", "objects": [{"name": "x", "position": [0, 1]}]})", "test.json",
         "/objects/0/position", "expected [x, y, z], got an array of 2"},
        {"layer out of range", R"({"name": "s", "objects": [{"name": "x", "layer": 40}]})", "test.json",
         "/objects/0/layer", "outside 0..31"},
        {"unknown component type", R"({"name": "s", "objects": [{"name": "x", "components": [{"type": "Nope"}]}]})",
         "test.json", "/objects/0/components/0/type", "unknown component type \"Nope\""},
        {"abstract component type",
         R"({"name": "s", "objects": [{"name": "x", "components": [{"type": "LoaderAbstract"}]}]})", "test.json",
         "/objects/0/components/0/type", "abstract"},
        {"transform as a component",
         R"({"name": "s", "objects": [{"name": "x", "components": [{"type": "Transform"}]}]})", "test.json",
         "/objects/0/components/0/type", "every object has a Transform"},
        {"unknown field", probeScene(R"({"sped": 1})"), "test.json", fieldsPath + "/sped",
         "unknown field \"sped\" of LoaderProbe"},
        {"string for an int", probeScene(R"({"count": "seven"})"), "test.json", fieldsPath + "/count",
         "expected an int, got a string"},
        {"fraction for an int", probeScene(R"({"count": 1.5})"), "test.json", fieldsPath + "/count",
         "expected an int, got the number 1.5"},
        {"int out of range", probeScene(R"({"count": 3000000000})"), "test.json", fieldsPath + "/count",
         "out of range for an int"},
        {"number for a bool", probeScene(R"({"flag": 1})"), "test.json", fieldsPath + "/flag",
         "expected bool, got the number 1"},
        {"vector element", probeScene(R"({"offset": [1, "up", 0]})"), "test.json", fieldsPath + "/offset/1",
         "expected a number, got a string"},
        {"colour of two", probeScene(R"({"tint": [1, 0]})"), "test.json", fieldsPath + "/tint",
         "expected colour [r, g, b] or [r, g, b, a]"},
        {"list element", probeScene(R"({"weights": [1, true]})"), "test.json", fieldsPath + "/weights/1",
         "expected a number, got a bool"},
        {"id for a reference", probeScene(R"({"target": "bare"})"), "test.json", fieldsPath + "/target",
         "expected reference to GameObject ({\"ref\": \"id\"}), got a string"},
        {"reference to a missing id", probeScene(R"({"target": {"ref": "ghost"}})"), "test.json",
         fieldsPath + "/target", "no object with id \"ghost\""},
        {"missing id inside a list", probeScene(R"({"stops": [{"ref": "a"}, {"ref": "ghost"}]})"), "test.json",
         fieldsPath + "/stops/1", "no object with id \"ghost\""},
        {"referenced object lacks the component", probeScene(R"({"peer": {"ref": "bare"}})"), "test.json",
         fieldsPath + "/peer", "\"bare\" has no LoaderPeer"},
        {"named component of the wrong type", probeScene(R"({"peer": {"ref": "a", "component": "LoaderProbe"}})"),
         "test.json", fieldsPath + "/peer/component", "LoaderProbe is not a LoaderPeer"},
        {"record with an unknown field", probeScene(R"({"stop": {"label": "x", "colour": 1}})"), "test.json",
         fieldsPath + "/stop/colour", "unknown field \"colour\" of LoaderStop"},
        {"record field of the wrong type", probeScene(R"({"route": [{"wait": "long"}]})"), "test.json",
         fieldsPath + "/route/0/wait", "expected a number, got a string"},
        {"event with an unknown method",
         probeScene(R"({"onDone": [{"target": {"ref": "post"}, "component": "LoaderPeer", "method": "pong"}]})"),
         "test.json", fieldsPath + "/onDone/0/method", "LoaderPeer has no method \"pong\""},
        {"event with an unknown component type",
         probeScene(R"({"onDone": [{"target": {"ref": "post"}, "component": "Peer", "method": "ping"}]})"), "test.json",
         fieldsPath + "/onDone/0/component", "unknown component type \"Peer\""},
        {"event argument of the wrong kind",
         probeScene(
             R"({"onDone": [{"target": {"ref": "post"}, "component": "LoaderPeer", "method": "setCount", "argument": "x"}]})"),
         "test.json", fieldsPath + "/onDone/0/argument", "LoaderPeer.setCount takes an int, got a string"},
        {"event argument missing",
         probeScene(R"({"onDone": [{"target": {"ref": "post"}, "component": "LoaderPeer", "method": "setLit"}]})"),
         "test.json", fieldsPath + "/onDone/0", "LoaderPeer.setLit takes a bool"},
        {"event argument for a method without one",
         probeScene(
             R"({"onDone": [{"target": {"ref": "post"}, "component": "LoaderPeer", "method": "ping", "argument": 1}]})"),
         "test.json", fieldsPath + "/onDone/0/argument", "takes no argument"},
        {"event target without the component",
         probeScene(R"({"onDone": [{"target": {"ref": "bare"}, "component": "LoaderPeer", "method": "ping"}]})"),
         "test.json", fieldsPath + "/onDone/0/target", "\"bare\" has no LoaderPeer"},
        {"event switching an object with a number",
         probeScene(
             R"({"onDone": [{"target": {"ref": "bare"}, "component": "GameObject", "method": "SetActive", "argument": 0}]})"),
         "test.json", fieldsPath + "/onDone/0/argument", "GameObject.SetActive takes a bool"},
        {"event action without a target", probeScene(R"({"onDone": [{"component": "LoaderPeer", "method": "ping"}]})"),
         "test.json", fieldsPath + "/onDone/0", "the action has no \"target\""},
        {"duplicate ids", R"({"name": "s", "objects": [{"name": "x", "id": "a"}, {"name": "y", "id": "a"}]})",
         "test.json", "/objects/1/id", "duplicate id \"a\""},
        {"instance id clashing with an object's",
         R"({"name": "s", "objects": [{"name": "x", "id": "c"}, {"prefab": "prefabs/crate.json", "id": "c"}]})",
         "test.json", "/objects/1/id", "duplicate id \"c\""},
        {"missing prefab", R"({"name": "s", "objects": [{"prefab": "prefabs/nothing.json"}]})", "test.json",
         "/objects/0/prefab", "prefab \"prefabs/nothing.json\" not found"},
        {"prefab path climbing out",
         R"({"name": "s", "objects": [{"prefab": "../../../content/prefabs/example_prop.json"}]})", "test.json",
         "/objects/0/prefab", "leaves the content folder"},
        {"absolute prefab path", R"({"name": "s", "objects": [{"prefab": "/etc/hostname"}]})", "test.json",
         "/objects/0/prefab", "leaves the content folder"},
        {"prefab cycle", R"({"name": "s", "objects": [{"prefab": "prefabs/cycle_a.json"}]})", "prefabs/cycle_b.json",
         "/root/children/0/prefab",
         "prefab cycle: prefabs/cycle_a.json -> prefabs/cycle_b.json -> prefabs/cycle_a.json"},
        {"the instance of a cyclic prefab", R"({"name": "s", "objects": [{"prefab": "prefabs/cycle_a.json"}]})",
         "test.json", "/objects/0/prefab", "prefab \"prefabs/cycle_a.json\" has errors"},
        {"problem inside a prefab", R"({"name": "s", "objects": [{"prefab": "prefabs/broken.json"}]})",
         "prefabs/broken.json", "/root/components/0/type", "unknown component type \"NoSuchThing\""},
        {"override of a missing object",
         R"({"name": "s", "objects": [{"prefab": "prefabs/crate.json", "overrides": [{"object": "Lid/Knob", "active": false}]}]})",
         "test.json", "/objects/0/overrides/0/object", "prefab \"prefabs/crate.json\" has no object \"Lid/Knob\""},
        {"override of a missing component",
         R"({"name": "s", "objects": [{"prefab": "prefabs/crate.json", "overrides": [{"component": "LoaderProbe", "fields": {"count": 1}}]}]})",
         "test.json", "/objects/0/overrides/0/component",
         "\"Crate\" in prefab \"prefabs/crate.json\" has no LoaderProbe"},
        {"override with a bad value",
         R"({"name": "s", "objects": [{"prefab": "prefabs/crate.json", "overrides": [{"object": "Lid", "component": "LoaderProbe", "fields": {"count": "x"}}]}]})",
         "test.json", "/objects/0/overrides/0/fields/count", "expected an int"},
        {"reference to an id private to an instance",
         R"({"name": "s", "objects": [{"prefab": "prefabs/crate.json"}, {"name": "x", "components": [{"type": "LoaderProbe", "fields": {"target": {"ref": "lid"}}}]}]})",
         "test.json", "/objects/1/components/0/fields/target", "no object with id \"lid\""},
        {"prefab asset without the component", probeScene(R"({"peer": {"prefab": "prefabs/truck.json"}})"), "test.json",
         fieldsPath + "/peer/prefab", "prefab \"prefabs/truck.json\" has no LoaderPeer on its root"},
        {"missing prefab asset", probeScene(R"({"spawn": {"prefab": "prefabs/nothing.json"}})"), "test.json",
         fieldsPath + "/spawn/prefab", "not found"},
        {"objects nested too deeply", deepScene(100000), "test.json", deepPath(257), "nested deeper than 256 levels"},
        {"arrays nested deep in a value",
         probeScene("{\"weights\": " + std::string(100000, '[') + std::string(100000, ']') + "}"), "test.json",
         fieldsPath + "/weights/0", "expected a number, got an array of 1"},
    };
}

// Reading alone creates no objects, since that is left to the builder, which a broken file does
// not yield. The runtime must therefore still be empty after all the cases.
TEST_F(SceneLoaderTest, BrokenFilesReportWhereAndWhyAndBuildNothing) {
    for (const BrokenCase& c : brokenCases()) {
        SCOPED_TRACE(c.what);
        std::vector<SceneProblem> problems;
        auto builder = loader.readText(c.text, "test.json", problems);
        EXPECT_FALSE(builder.has_value());
        bool found = false;
        // Looks through all the problems, because one fault can be reported at several places and
        // a case names just one of them.
        for (auto& p : problems)
            if (p.file == c.file && p.jsonPath == c.path && p.reason.find(c.reason) != std::string::npos) found = true;
        // Collected for the failure message, which then shows what was reported instead.
        std::string all;
        for (auto& p : problems) all += "\n  " + p.toString();
        EXPECT_TRUE(found) << "expected " << c.file << ": " << c.path << ": ..." << c.reason << "..., got" << all;
    }
    EXPECT_TRUE(rt.objects().empty());
}

// The order is not simply that of the file. Problems within objects come first, and the unresolved
// reference of the first object comes last, after those of the second: a reference may point to an
// object further down, so it can be judged only when all the ids are known.
TEST_F(SceneLoaderTest, EveryProblemInAFileIsReportedInOrder) {
    std::string text = R"({"name": "s", "objects": [
        {"name": "a", "id": "a", "components": [
            {"type": "Nope"},
            {"type": "LoaderProbe", "fields": {"count": "x", "target": {"ref": "ghost"}}}]},
        {"name": "b", "id": "a", "layer": -1}]})";
    std::vector<SceneProblem> problems;
    EXPECT_FALSE(loader.readText(text, "many.json", problems));
    std::vector<std::string> got;
    for (auto& p : problems) got.push_back(p.toString());
    std::vector<std::string> expected{
        "many.json: /objects/0/components/0/type: unknown component type \"Nope\"",
        "many.json: /objects/0/components/1/fields/count: expected an int, got a string",
        "many.json: /objects/1/layer: layer -1 is outside 0..31",
        "many.json: /objects/1/id: duplicate id \"a\" (already used by \"a\")",
        "many.json: /objects/0/components/1/fields/target: no object with id \"ghost\" in many.json",
    };
    EXPECT_EQ(got, expected);
}

TEST_F(SceneLoaderTest, PathsEscapeSlashesInKeys) {
    std::vector<SceneProblem> problems;
    loader.readText(probeScene(R"({"a/b~c": 1})"), "t.json", problems);
    // Stops the test if the count is off, since the next check reads the first element.
    ASSERT_EQ(problems.size(), 1u);
    // Paths follow the JSON Pointer rules, where "~" is written "~0" and "/" is written "~1".
    // Without this the key "a/b~c" would read as two steps, "a" and "b~c".
    EXPECT_EQ(problems[0].jsonPath, fieldsPath + "/a~1b~0c");
}

// The prefab's path looks harmless as text, with neither ".." nor a leading slash. Only following
// the link shows that it ends outside, so the check must be made on the resolved path.
TEST_F(SceneLoaderTest, PrefabReachedThroughASymlinkOutsideTheContentFolderIsRefused) {
    TempFolder outside, content;
    outside.write("secret.json", R"({"prefab": true, "root": {"name": "Secret"}})");
    // The link needs its folder to exist; unlike write, create_symlink does not make it.
    fs::create_directories(content.path / "prefabs");
    fs::create_symlink(outside.path / "secret.json", content.path / "prefabs/secret.json");
    SceneLoader local(content.path);
    std::vector<SceneProblem> problems;
    EXPECT_FALSE(
        local.readText(R"({"name": "s", "objects": [{"prefab": "prefabs/secret.json"}]})", "s.json", problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].jsonPath, "/objects/0/prefab");
    EXPECT_NE(problems[0].reason.find("leaves the content folder"), std::string::npos) << problems[0].reason;
}

TEST_F(SceneLoaderTest, MissingSceneFileIsAProblemNotACrash) {
    std::vector<SceneProblem> problems;
    EXPECT_FALSE(loader.read(fixtures / "scenes/none.json", problems));
    ASSERT_EQ(problems.size(), 1u);
    // Problems name the file relative to the content folder, not by the full path that was passed
    // in.
    EXPECT_EQ(problems[0].file, "scenes/none.json");
}

// ---------------------------------------------------------------- sound files

TEST_F(SceneLoaderTest, BuildsObjectsPosesAndEveryKindOfField) {
    ASSERT_NE(loadFile("scenes/yard.json"), nullptr);
    GameObject* site = byFileId(rt, "site");
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->name(), "Site");
    EXPECT_EQ(site->tag(), "Respawn");
    EXPECT_EQ(site->layer(), 3);
    EXPECT_EQ(site->transform().localPosition(), (Vec3{1, 2, 3}));
    // Angles are worked back from a stored rotation, so they are compared with a tolerance;
    // position and scale are compared exactly.
    EXPECT_NEAR(site->transform().localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(site->transform().localScale(), (Vec3{2, 2, 2}));
    GameObject* post = byFileId(rt, "post");
    GameObject* gate = byFileId(rt, "gate");
    ASSERT_TRUE(post && gate);
    EXPECT_EQ(post->transform().parent(), &site->transform());
    EXPECT_EQ(byFileId(rt, "hinge")->transform().parent(), &gate->transform());

    auto* probe = site->getComponent<LoaderProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->count, 7);
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_DOUBLE_EQ(probe->weight, 1000.25);
    EXPECT_EQ(probe->label, "main");
    EXPECT_EQ(probe->offset, (Vec3{1, 0, -1}));
    EXPECT_NEAR(probe->turn.eulerAngles().y, 45, 1e-3);
    EXPECT_EQ(probe->tint, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(probe->gear, LoaderGear::Reverse);
    EXPECT_EQ(probe->target.get(), gate);
    // The file refers to objects, and the type of the field decides what is stored: the object
    // itself for target, its Transform for anchor, its LoaderPeer for peer.
    EXPECT_EQ(probe->anchor.get(), &post->transform());
    EXPECT_EQ(probe->peer.get(), post->getComponent<LoaderPeer>());
    EXPECT_EQ(probe->weights, (std::vector<float>{0.5f, 1, 2}));
    ASSERT_EQ(probe->stops.size(), 3u);
    EXPECT_EQ(probe->stops[0].get(), gate);
    // An empty entry keeps its place in the list, so the stops after it do not move up.
    EXPECT_EQ(probe->stops[1].get(), nullptr);
    // An object of the scene can refer to a part inside a prefab instance by writing the
    // instance's id, a slash and the part's id.
    EXPECT_EQ(probe->stops[2].get(), byFileId(rt, "left/lid"));
    EXPECT_EQ(probe->stop.label, "first");
    EXPECT_FLOAT_EQ(probe->stop.wait, 1.5f);
    EXPECT_EQ(probe->stop.marker.get(), post);
    ASSERT_EQ(probe->route.size(), 2u);
    EXPECT_EQ(probe->route[0].label, "a");
    EXPECT_EQ(probe->route[1].marker.get(), byFileId(rt, "truck/cargo"));
    EXPECT_EQ(probe->onDone.actions.size(), 3u);

    // find passes over inactive objects, so the shed has to be looked up in the full object list
    // below.
    GameObject* shed = rt.find("Shed");
    EXPECT_EQ(shed, nullptr);  // inactive
    for (auto& o : rt.objects())
        if (o->name() == "Shed") {
            // The object is switched off and, separately, so is its component, so both states must
            // have come from the file.
            EXPECT_FALSE(o->activeSelf());
            EXPECT_FALSE(o->getComponent<LoaderPeer>()->enabled());
        }
}

// The event has three actions, and each leaves a trace of its own: a hit, a label and the gate
// switched off. The error count shows that none of them failed along the way.
TEST_F(SceneLoaderTest, SceneEventInvokeReachesTheConfiguredMethods) {
    ASSERT_NE(loadFile("scenes/yard.json"), nullptr);
    auto* probe = byFileId(rt, "site")->getComponent<LoaderProbe>();
    auto* peer = byFileId(rt, "post")->getComponent<LoaderPeer>();
    GameObject* gate = byFileId(rt, "gate");
    ASSERT_TRUE(gate->activeSelf());
    probe->onDone.invoke();
    EXPECT_EQ(peer->hits, 1);
    EXPECT_EQ(peer->label, "done");
    EXPECT_FALSE(gate->activeSelf());
    EXPECT_EQ(Log::errorCount(), 0);
}

// The JSON value is converted to the type the method takes. The last action passes a reference,
// which has to arrive as a pointer to the object "bare".
TEST_F(SceneLoaderTest, EventArgumentsOfEveryKindArrive) {
    std::vector<SceneProblem> problems;
    ASSERT_NE(load(probeScene(R"({"onDone": [
        {"target": {"ref": "post"}, "component": "LoaderPeer", "method": "setCount", "argument": 4},
        {"target": {"ref": "post"}, "component": "LoaderPeer", "method": "setSize", "argument": 0.25},
        {"target": {"ref": "post"}, "component": "LoaderPeer", "method": "setLit", "argument": true},
        {"target": {"ref": "post"}, "component": "LoaderPeer", "method": "pick", "argument": {"ref": "bare"}}]})"),
                   problems),
              nullptr);
    // Reports any problems one by one.
    for (auto& p : problems) ADD_FAILURE() << p.toString();
    byFileId(rt, "a")->getComponent<LoaderProbe>()->onDone.invoke();
    auto* peer = byFileId(rt, "post")->getComponent<LoaderPeer>();
    EXPECT_EQ(peer->count, 4);
    EXPECT_FLOAT_EQ(peer->size, 0.25f);
    EXPECT_TRUE(peer->lit);
    EXPECT_EQ(peer->picked.get(), byFileId(rt, "bare"));
}

// The truck prefab holds a crate prefab under the id "cargo", and the scene holds the truck, so
// overrides can come from two levels. The one further out acts on what the inner one has made: the
// lid's label is set by the truck, its count by the scene.
TEST_F(SceneLoaderTest, PrefabInstancesTakeOverridesAndNestedPrefabs) {
    ASSERT_NE(loadFile("scenes/yard.json"), nullptr);
    GameObject* truck = byFileId(rt, "truck");
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->name(), "Truck");
    EXPECT_EQ(truck->tag(), "Player");
    EXPECT_EQ(truck->transform().localPosition(), (Vec3{0, 0, 10}));
    // The prefab's own children, then the one the instance adds.
    ASSERT_EQ(truck->transform().childCount(), 3);
    EXPECT_EQ(truck->transform().child(0)->gameObject().name(), "Cab");
    EXPECT_FALSE(truck->transform().child(0)->gameObject().activeSelf());
    // The cargo sits between the cab and the trailer, which shows that children added by an
    // instance go after the prefab's own.
    EXPECT_EQ(truck->transform().child(2)->gameObject().name(), "Trailer");

    GameObject* cargo = byFileId(rt, "truck/cargo");
    GameObject* cargoLid = byFileId(rt, "truck/cargo/lid");
    ASSERT_TRUE(cargo && cargoLid);
    EXPECT_EQ(cargo->name(), "Cargo");
    EXPECT_EQ(cargo->transform().parent(), &truck->transform());
    EXPECT_EQ(cargo->transform().localPosition(), (Vec3{0, 1, -2}));
    auto* lid = cargoLid->getComponent<LoaderProbe>();
    EXPECT_EQ(lid->label, "cargo lid");                  // the truck prefab's override of the crate
    EXPECT_EQ(lid->count, 3);                            // the scene's override, two prefabs deep
    EXPECT_EQ(lid->target.get(), byFileId(rt, "site"));  // pointing out of the instance
    // The crate's lid refers to the crate's root. Nested in the truck, that root is the cargo
    // object, so the reference must lead there.
    EXPECT_EQ(lid->peer.get(), cargo->getComponent<LoaderPeer>());

    auto* truckProbe = truck->getComponent<LoaderProbe>();
    // The truck prefab refers into the crate nested in it, and the ids are resolved within this
    // one instance of the truck.
    EXPECT_EQ(truckProbe->peer.get(), cargo->getComponent<LoaderPeer>());
    EXPECT_EQ(truckProbe->target.get(), cargoLid);
}

TEST_F(SceneLoaderTest, TwoInstancesOfOnePrefabAreIndependent) {
    ASSERT_NE(loadFile("scenes/yard.json"), nullptr);
    GameObject* left = byFileId(rt, "left");
    GameObject* right = byFileId(rt, "right");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->name(), "Left Crate");
    EXPECT_EQ(right->name(), "Right Crate");
    auto* leftLid = byFileId(rt, "left/lid")->getComponent<LoaderProbe>();
    auto* rightLid = byFileId(rt, "right/lid")->getComponent<LoaderProbe>();
    // The labels tell the instances apart: the left lid keeps the prefab's own value, while the
    // right one takes an override that must not leak into the other.
    ASSERT_NE(leftLid, rightLid);
    EXPECT_EQ(leftLid->label, "lid");
    EXPECT_EQ(rightLid->label, "right lid");
    // References inside each instance stay inside it.
    EXPECT_EQ(leftLid->target.get(), left);
    EXPECT_EQ(rightLid->target.get(), right);
    EXPECT_EQ(leftLid->peer.get(), left->getComponent<LoaderPeer>());
    // Changes a value after loading to show that the two crates share no component.
    left->getComponent<LoaderPeer>()->hits = 5;
    EXPECT_EQ(right->getComponent<LoaderPeer>()->hits, 0);
}

TEST_F(SceneLoaderTest, PrefabAssetIsHeldInactiveAndCanBeInstantiated) {
    ASSERT_NE(loadFile("scenes/yard.json"), nullptr);
    // Gives the scene's scripts a frame in which to wake, so the asset's not having woken below is
    // a real result.
    rt.frame(1.0f / 60);
    GameObject* pile = byFileId(rt, "site")->getComponent<LoaderProbe>()->spawn.get();
    ASSERT_NE(pile, nullptr);
    EXPECT_TRUE(pile->isAsset());
    EXPECT_FALSE(pile->activeInHierarchy());
    EXPECT_FALSE(pile->getComponent<LoaderPeer>()->hasAwoken());
    GameObject* top = &pile->transform().child(0)->gameObject();
    // References inside the asset point at the asset's own objects, not at an instance in the
    // scene.
    EXPECT_EQ(top->getComponent<LoaderProbe>()->target.get(), pile);

    GameObject* copy = rt.instantiate(pile, Vec3{3, 0, 0}, Quat::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isAsset());
    EXPECT_TRUE(copy->activeInHierarchy());
    // No frame has run since the copy was made, so instantiate itself wakes the copy's scripts.
    EXPECT_TRUE(copy->getComponent<LoaderPeer>()->hasAwoken());
    // The reference is carried over to the copy; had it been copied as it was, it would still lead
    // to the asset.
    EXPECT_EQ(copy->transform().child(0)->gameObject().getComponent<LoaderProbe>()->target.get(), copy);
}

// Holding a prefab as a value is different from placing an instance of it. An instance of itself
// among its own children would expand without end and is refused as a cycle, whereas a held asset
// is built once and can simply refer to itself.
TEST_F(SceneLoaderTest, APrefabMayHoldItselfAsAnAsset) {
    TempFolder content;
    content.write("prefabs/spawner.json", R"({"prefab": true, "root": {"name": "Spawner", "components": [
        {"type": "LoaderProbe", "fields": {"spawn": {"prefab": "prefabs/spawner.json"}}}]}})");
    SceneLoader local(content.path);
    std::vector<SceneProblem> problems;
    auto builder = local.readText(R"({"name": "s", "objects": [{"prefab": "prefabs/spawner.json", "id": "s"}]})",
                                  "s.json", problems);
    for (auto& p : problems) ADD_FAILURE() << p.toString();
    ASSERT_TRUE(builder);
    Scene* scene = rt.createScene("s");
    (*builder)(*scene);
    GameObject* asset = byFileId(rt, "s")->getComponent<LoaderProbe>()->spawn.get();
    ASSERT_NE(asset, nullptr);
    EXPECT_TRUE(asset->isAsset());
    // The asset's field leads back to the same asset, so no second one is made for the inner
    // reference.
    EXPECT_EQ(asset->getComponent<LoaderProbe>()->spawn.get(), asset);
    // In a copy, the reference to itself points at the copy, like every reference inside a clone.
    GameObject* copy = rt.instantiate(asset);
    EXPECT_EQ(copy->getComponent<LoaderProbe>()->spawn.get(), copy);
}

// The builder keeps what it has read and can be called repeatedly. Each call must make its own
// objects and its own prefab assets, with references that stay within that call's results.
TEST_F(SceneLoaderTest, AFileCanBeBuiltTwiceIntoFreshObjects) {
    std::vector<SceneProblem> problems;
    auto builder = loader.read(fixtures / "scenes/yard.json", problems);
    ASSERT_TRUE(builder);
    Scene* first = rt.createScene("first");
    (*builder)(*first);
    size_t once = rt.objects().size();
    Scene* second = rt.createScene("second");
    (*builder)(*second);
    // The object list also holds the prefab assets, so an exact doubling means they too were built
    // again.
    EXPECT_EQ(rt.objects().size(), 2 * once);
    ASSERT_EQ(first->roots().size(), second->roots().size());
    for (size_t i = 0; i < first->roots().size(); ++i) EXPECT_NE(first->roots()[i], second->roots()[i]);
    auto* a = first->roots()[0]->getComponent<LoaderProbe>();
    auto* b = second->roots()[0]->getComponent<LoaderProbe>();
    EXPECT_EQ(a->target->scene(), first);
    EXPECT_EQ(b->target->scene(), second);
    // Each scene has an asset of its own, which lets the assets of one be dropped without touching
    // the other.
    EXPECT_NE(a->spawn.get(), b->spawn.get());
}

// Build indices may have gaps: the fixture's list has only 0 and 82.
TEST_F(SceneLoaderTest, ThroughTheSceneManagerHooksComeAfterEverythingExists) {
    loader.install(rt.scenes());
    ASSERT_NE(rt.scenes().entry(0), nullptr);
    ASSERT_NE(rt.scenes().entry(82), nullptr);
    EXPECT_EQ(rt.scenes().entry(82)->name, "Depot");
    ASSERT_TRUE(rt.scenes().loadScene(0));
    // loadScene only accepts the request. The scene is built and its scripts wake in the next
    // frame, so nothing has been written yet.
    EXPECT_TRUE(journal.empty());
    rt.frame(1.0f / 60);
    EXPECT_EQ(rt.scenes().activeBuildIndex(), 0);
    EXPECT_EQ(rt.scenes().activeSceneName(), "Yard");

    // Taken after the load, this is the full number of probes; each waking probe must already have
    // seen the same number.
    size_t probes = rt.findObjectsOfType<LoaderProbe>(true).size();
    EXPECT_EQ(probes, 5u);  // the site, the truck and three crate lids; the prefab asset is not in the scene
    std::vector<std::string> awakes;
    for (auto& line : journal)
        if (line.find(".probe.awake") != std::string::npos) awakes.push_back(line);
    ASSERT_FALSE(awakes.empty());
    // Every probe wakes with its references set and every other probe already built.
    EXPECT_EQ(awakes[0], "Site.probe.awake target=Gate probes=" + std::to_string(probes));
    for (auto& line : awakes) EXPECT_NE(line.find("probes=" + std::to_string(probes)), std::string::npos) << line;
    // Each component: awake, then onEnable; the switched-off shed wakes nothing.
    auto at = [&](const std::string& s) { return std::find(journal.begin(), journal.end(), s) - journal.begin(); };
    EXPECT_LT(at("Post.peer.awake"), at("Post.peer.onEnable"));
    // A search that finds nothing gives the length of the list, so equality here means that the
    // entry is absent.
    EXPECT_EQ(at("Shed.peer.awake"), long(journal.size()));
    EXPECT_EQ(at("Pile.peer.awake"), long(journal.size()));

    // A second load replaces the scene with fresh objects.
    GameObject* oldSite = byFileId(rt, "site");
    ASSERT_TRUE(rt.scenes().loadScene("Yard"));
    rt.frame(1.0f / 60);
    EXPECT_NE(byFileId(rt, "site"), nullptr);
    // The old object may be gone by now, so its pointer is only compared and never followed.
    EXPECT_NE(byFileId(rt, "site"), oldSite);
}

// The prefab assets a scene's references are built from go with the scene, or with the last
// object it left behind to survive the loads: loading a scene again and again keeps one set.
TEST_F(SceneLoaderTest, PrefabAssetsGoWithTheirScene) {
    loader.install(rt.scenes());
    ASSERT_TRUE(rt.scenes().loadScene(0));
    rt.frame(1.0f / 60);
    // Taken after one load as the measure for all that follow; repeated loads must come back to
    // exactly these numbers.
    size_t assets = rt.assetCount();
    size_t objects = rt.objects().size();
    ASSERT_GT(assets, 0u);  // the yard's spawner names a prefab
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(rt.scenes().loadScene(0));
        rt.frame(1.0f / 60);
    }
    EXPECT_EQ(rt.assetCount(), assets);
    EXPECT_EQ(rt.objects().size(), objects);

    // An object of the scene kept across loads may hold its assets: they stay while it does.
    GameObject* keeper = rt.createObject("Keeper", rt.activeScene());
    rt.dontDestroyOnLoad(keeper);
    ASSERT_TRUE(rt.scenes().loadScene(0));
    rt.frame(1.0f / 60);
    // One set belongs to the scene just loaded, the other is still held for the keeper, which came
    // from the scene before.
    EXPECT_EQ(rt.assetCount(), 2 * assets);
    rt.destroy(keeper);
    rt.frame(1.0f / 60);
    // With the keeper gone, one more load must leave a single set again, that of the new scene.
    ASSERT_TRUE(rt.scenes().loadScene(0));
    rt.frame(1.0f / 60);
    EXPECT_EQ(rt.assetCount(), assets);
}

// A content folder without its build list is said to be one, naming the file, before anything
// asks for a build index that cannot be there.
TEST_F(SceneLoaderTest, AMissingBuildListIsNamedWhenTheLoaderIsInstalled) {
    // Holds a good scene but no build.json, so the message can only be about the list.
    TempFolder content;
    content.write("scenes/good.json", R"({"name": "Good", "objects": [{"name": "Thing"}]})");
    SceneLoader local(content.path);
    local.install(rt.scenes());
    EXPECT_TRUE(Log::has((content.path / "build.json").string() +
                         ": no such file; no scene has a build index (scenes load by file only)"));
    // No entry can be looked up by index, and asking for one gives null rather than failing.
    EXPECT_EQ(rt.scenes().entry(0), nullptr);
}

TEST_F(SceneLoaderTest, ABrokenSceneInTheBuildListIsLoggedAndNothingChanges) {
    TempFolder content;
    content.write("build.json", R"({"scenes": [{"index": 0, "name": "Bad", "file": "scenes/bad.json"}]})");
    content.write("scenes/bad.json",
                  R"({"name": "Bad", "objects": [{"name": "x", "components": [{"type": "Nope"}]}]})");
    SceneLoader local(content.path);
    local.install(rt.scenes());
    // The file is read and refused within this call, so false comes back at once. The frame after
    // it shows that nothing was left waiting to be built.
    EXPECT_FALSE(rt.scenes().loadScene(0));
    rt.frame(1.0f / 60);
    EXPECT_TRUE(rt.objects().empty());
    EXPECT_TRUE(Log::has("scenes/bad.json: /objects/0/components/0/type: unknown component type \"Nope\""));
}

// Prefabs of eight instances of the one below, nine deep, would make 16.8 million objects: the file
// that goes past the limit is refused at the instance that does it, and memory stays small.
TEST_F(SceneLoaderTest, PrefabsNestedGeometricallyStopAtTheObjectLimit) {
    TempFolder content;
    content.write("prefabs/p0.json", R"({"prefab": true, "root": {"name": "Leaf"}})");
    for (int level = 1; level <= 8; ++level) {
        std::string children;
        // Writes eight instances of the level below, with a comma before each one but the first.
        for (int i = 0; i < 8; ++i)
            children += std::string(i ? ", " : "") + R"({"prefab": "prefabs/p)" + std::to_string(level - 1) + R"(.json"})";
        content.write("prefabs/p" + std::to_string(level) + ".json",
                      R"({"prefab": true, "root": {"name": "Level", "children": [)" + children + "]}}");
    }
    content.write("scenes/huge.json", R"({"name": "Huge", "objects": [{"prefab": "prefabs/p8.json"}]})");
    SceneLoader local(content.path);
    std::vector<SceneProblem> problems;
    // The scene asks for p8, but the limit is met on the way down, in p6, and reading fails before
    // any object is built.
    EXPECT_FALSE(local.read(content.path / "scenes/huge.json", problems));
    // p6 is the first to pass it: 1 + 2 x 37449 objects, and a third p5 adds 37449 more.
    bool named = false;
    for (auto& p : problems)
        if (p.toString() == "prefabs/p6.json: /root/children/2: the file expands to more than 100000 objects "
                            "(prefab \"prefabs/p5.json\" adds 37449 here to the 74899 before it)")
            named = true;
    EXPECT_TRUE(named) << (problems.empty() ? "no problem" : problems.front().toString());
    int limits = 0;
    // Adds one for each problem that speaks of the limit, so that a message repeated in p7, p8 or
    // the scene would be noticed.
    for (auto& p : problems) limits += p.reason.find("expands to more than") != std::string::npos ? 1 : 0;
    EXPECT_EQ(limits, 1);  // said where it happens; the files above only say their prefab has errors
}

// Names in content files may hold anything: control characters never reach the log or the
// problem lines raw (no terminal escape codes, no line that passes for two).
TEST_F(SceneLoaderTest, ControlCharactersInNamesAreEscapedInProblemsAndTheLog) {
    std::vector<SceneProblem> problems;
    EXPECT_EQ(load(R"({"name": "s", "objects": [{"name": "\u001b]0;owned\u0007\u001b[2J", "id": "a"},
                                                 {"name": "b", "id": "a"}]})",
                   problems),
              nullptr);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].toString(),
              "test.json: /objects/1/id: duplicate id \"a\" (already used by \"\\x1b]0;owned\\x07\\x1b[2J\")");

    // Has an escape sequence and a line break, followed by text that would look like an error line
    // of its own if it were logged as it stands.
    GameObject* go = rt.createObject("Crane\x1b[31m\nerror: fake");
    // Scheduling an unknown method logs an error that includes the object's name, which brings the
    // name into the log.
    go->addComponent<LoaderPeer>()->invoke("noSuchMethod", 0);
    bool seen = false;
    for (auto& line : Log::lines()) {
        // The cast matters for bytes above 0x7f, as in UTF-8 text: where char is signed they are
        // negative and would wrongly count as control characters.
        for (char c : line.text) EXPECT_GE(static_cast<unsigned char>(c), 0x20u) << line.text;
        if (line.text.find("Crane\\x1b[31m\\x0aerror: fake") != std::string::npos) seen = true;
    }
    EXPECT_TRUE(seen);
}

// ---------------------------------------------------------------- the build list

TEST_F(SceneLoaderTest, BuildListProblems) {
    struct Case {
        const char* what;
        std::string text;
        std::string path;
        std::string reason;
        // The number shows how far a fault reaches: a bad entry is dropped alone and the good one
        // beside it stays, while malformed text leaves nothing.
        size_t kept;  // entries that survive
    };
    std::vector<Case> cases{
        {"malformed", "{\"scenes\": [", "", "malformed JSON at line 1", 0},
        {"duplicate index",
         R"({"scenes": [{"index": 0, "name": "A", "file": "scenes/a.json"}, {"index": 0, "name": "B", "file": "scenes/b.json"}]})",
         "/scenes/1/index", "build index 0 is already used by \"A\"", 1},
        {"duplicate name",
         R"({"scenes": [{"index": 0, "name": "A", "file": "scenes/a.json"}, {"index": 82, "name": "A", "file": "scenes/b.json"}]})",
         "/scenes/1/name", "scene name \"A\" is already used by build index 0", 1},
        {"missing file", R"({"scenes": [{"index": 3, "name": "C", "file": "scenes/c.json"}]})", "/scenes/0/file",
         "scene file \"scenes/c.json\" not found", 0},
        {"file outside", R"({"scenes": [{"index": 3, "name": "C", "file": "../c.json"}]})", "/scenes/0/file",
         "leaves the content folder", 0},
        {"negative index", R"({"scenes": [{"index": -1, "name": "A", "file": "scenes/a.json"}]})", "/scenes/0/index",
         "0 or more", 0},
        {"missing name", R"({"scenes": [{"index": 1, "file": "scenes/a.json"}]})", "/scenes/0",
         "needs \"index\", \"name\" and \"file\"", 0},
    };
    // Two real scene files, so that the cases about indices and names do not also fail for a
    // missing file. Each case writes its own build.json over the last one.
    TempFolder content;
    content.write("scenes/a.json", R"({"name": "A", "objects": []})");
    content.write("scenes/b.json", R"({"name": "B", "objects": []})");
    SceneLoader local(content.path);
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        content.write("build.json", c.text);
        std::vector<SceneProblem> problems;
        auto list = local.readBuildList(content.path / "build.json", problems);
        // Exactly one problem for each case: a faulty entry must not set off further messages.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].file, "build.json");
        EXPECT_EQ(problems[0].jsonPath, c.path);
        EXPECT_NE(problems[0].reason.find(c.reason), std::string::npos) << problems[0].reason;
        // A list that could not be read at all counts as no entries.
        EXPECT_EQ(list ? list->size() : 0, c.kept);
    }
}

// The position in the list and the build index are different things: the second entry has index
// 82, and the numbers between are neither filled in nor reported.
TEST_F(SceneLoaderTest, BuildListAllowsHolesInTheIndices) {
    std::vector<SceneProblem> problems;
    auto list = loader.readBuildList(fixtures / "build.json", problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].index, 82);
    EXPECT_EQ((*list)[1].file, "scenes/depot.json");
}

// ---------------------------------------------------------------- validate

TEST_F(SceneLoaderTest, ValidateNamesTheBadFileAndFailsOnlyThen) {
    TempFolder content;
    content.write("build.json", R"({"scenes": [{"index": 0, "name": "Good", "file": "scenes/good.json"}]})");
    content.write("scenes/good.json", R"({"name": "Good", "objects": [{"prefab": "prefabs/thing.json"}]})");
    content.write("prefabs/thing.json", R"({"prefab": true, "root": {"name": "Thing"}})");
    // Not named in the build list, yet it must be checked: validate goes through the folder and
    // not just through the listed scenes.
    content.write("scenes/bad.json",
                  R"({"name": "Bad", "objects": [{"name": "x", "components": [{"type": "Nope"}]}]})");
    content.write("strings/english.json", R"({"language": "English", "strings": {"menu.play": "Play"}})");

    // Output is captured because the command prints its findings. Each capture has to be ended by
    // reading it before the next begins.
    testing::internal::CaptureStdout();
    int status = app::runValidate({content.path.string()});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("scenes/bad.json: /objects/0/components/0/type: unknown component type \"Nope\"\n"),
              std::string::npos)
        << out;
    // Files in order are not mentioned at all, only counted in the closing line.
    EXPECT_EQ(out.find("good.json"), std::string::npos) << out;
    EXPECT_EQ(out.find("strings"), std::string::npos) << out;
    // A clash another test of this binary registers on purpose is reported too.
    const size_t clashes = TypeRegistry::duplicateNames().size();
    auto problemsLine = [&](int files, size_t count) {
        return std::to_string(files) + " files checked, " + std::to_string(count) + (count == 1 ? " problem\n" : " problems\n");
    };
    // The five files are the build list, two scenes, the prefab and the string table. The bad
    // component is one problem, and any registered type clashes are added to it.
    EXPECT_NE(out.find(problemsLine(5, 1 + clashes)), std::string::npos) << out;

    // Without the bad scene four files remain, and the status goes back to 0 unless type clashes
    // alone keep it at 1.
    fs::remove(content.path / "scenes/bad.json");
    testing::internal::CaptureStdout();
    status = app::runValidate({content.path.string()});
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, clashes ? 1 : 0) << out;
    EXPECT_NE(out.find(problemsLine(4, clashes)), std::string::npos) << out;
}

// Every kind of content file is checked, and each fault is named plainly with its file and, for
// JSON, the line and column: a missing build list, a folder where a file should be, broken string
// tables and materials, numbers out of range, names that would leave the content folder.
TEST_F(SceneLoaderTest, ValidateChecksAllContentAndSaysWhereEachFaultIs) {
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> spoil;
        const char* line;  // the start of the problem line validate prints
    };
    // Makes a scene with one image whose sprite has the given name. The name goes in unescaped, so
    // it must not contain quotes or backslashes.
    auto sprite = [](const std::string& name) {
        return R"({"name": "Good", "objects": [{"name": "Sign", "components": [{"type": "UiImage", "fields": {"sprite": ")" +
               name + R"("}}]}]})";
    };
    // Columns point at the start of the offending piece. In the string table's second line the
    // stray brace is the 19th character, and in the scene with the huge layer the number starts at
    // the 37th. 1e400 is beyond what a double can hold, so it already fails as JSON, before the
    // layer's range is looked at.
    const Case cases[] = {
        {"no build list", [](auto& c) { fs::remove(c.path / "build.json"); },
         "build.json: no such file: the build list says which scene each build index loads"},
        {"a folder for the build list",
         [](auto& c) {
             // The file has to go first, as a folder cannot be created where a file of that name
             // exists.
             fs::remove(c.path / "build.json");
             fs::create_directories(c.path / "build.json");
         },
         "build.json: is a folder, not a file"},
        {"a folder for a scene", [](auto& c) { fs::create_directories(c.path / "scenes/extra.json"); },
         "scenes/extra.json: is a folder, not a file"},
        {"a folder for a string table",
         [](auto& c) {
             fs::remove(c.path / "strings/english.json");
             fs::create_directories(c.path / "strings/english.json");
         },
         "strings/english.json: is a folder, not a file"},
        {"a broken string table",
         [](auto& c) { c.write("strings/english.json", "{\"language\": \"English\",\n \"strings\": {\"a\": }}"); },
         "strings/english.json: malformed JSON at line 2, column 19: syntax error while parsing value - unexpected '}'"},
        {"a string table of another language",
         [](auto& c) { c.write("strings/english.json", R"({"language": "French", "strings": {}})"); },
         "strings/english.json: /language: the table is for \"French\", not \"English\""},
        {"a broken material library", [](auto& c) { c.write("materials.json", "{\"materials\": [\n  {\"name\": x}]}"); },
         "materials.json: malformed JSON at line 2, column 12: "},
        {"a number out of range",
         [](auto& c) { c.write("scenes/good.json", "{\"name\": \"Good\",\n \"objects\": [{\"name\": \"x\", \"layer\": 1e400}]}"); },
         "scenes/good.json: malformed JSON at line 2, column 37: number overflow parsing '1e400'"},
        {"a material texture by absolute path",
         [](auto& c) { c.write("materials.json", R"({"materials": [{"name": "m", "mainTexture": "/etc/passwd"}]})"); },
         "materials.json: /materials/0/mainTexture: texture \"/etc/passwd\" leaves the content folder's textures/ (an "
         "absolute path)"},
        {"a material texture slot going up",
         [](auto& c) {
             c.write("materials.json",
                     R"({"materials": [{"name": "m", "textures": {"_Alpha": {"texture": "../../../etc/passwd"}}}]})");
         },
         "materials.json: /materials/0/textures/_Alpha/texture: texture \"../../../etc/passwd\" leaves the content "
         "folder's textures/ (a \"..\" in the name)"},
        {"a sprite by absolute path", [&](auto& c) { c.write("scenes/good.json", sprite("/etc/passwd")); },
         "scenes/good.json: /objects/0/components/0/fields/sprite: sprite \"/etc/passwd\" leaves the content folder's "
         "sprites/ (an absolute path)"},
        {"a sprite through a link out",
         [&](auto& c) {
             fs::create_directories(c.path / "sprites");
             // The sprite's name "evil" is an ordinary one; only the link behind it leads out of
             // the folder.
             fs::create_symlink("/etc/passwd", c.path / "sprites/evil.png");
             c.write("scenes/good.json", sprite("evil"));
         },
         "scenes/good.json: /objects/0/components/0/fields/sprite: sprite \"evil\" leaves the content folder's sprites/ "
         "(a link out of the folder)"},
        {"a sound clip going up",
         [](auto& c) {
             c.write("scenes/good.json", R"({"name": "Good", "objects": [{"name": "Sounds", "components": [
                 {"type": "AudioClipLibrary", "fields": {"clips": [{"name": "../../etc/shadow", "length": 1}]}}]}]})");
         },
         "scenes/good.json: /objects/0/components/0/fields/clips/0/name: sound clip \"../../etc/shadow\" leaves the "
         "content folder's sounds/ (a \"..\" in the name)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that one case's damage cannot reach the next.
        TempFolder content;
        content.write("build.json", R"({"scenes": [{"index": 0, "name": "Good", "file": "scenes/good.json"}]})");
        content.write("scenes/good.json", R"({"name": "Good", "objects": [{"name": "Thing"}]})");
        content.write("strings/english.json", R"({"language": "English", "strings": {"menu.play": "Play"}})");
        content.write("materials.json", R"({"materials": [{"name": "steel", "mainTexture": "steel"}]})");
        c.spoil(content);
        testing::internal::CaptureStdout();
        int status = app::runValidate({content.path.string()});
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 1) << out;
        // The text must begin a line, either the first of the output or one after a line break.
        // Found in the middle of another message, it would not count.
        EXPECT_TRUE(out.rfind(c.line, 0) == 0 || out.find(std::string("\n") + c.line) != std::string::npos) << out;
        size_t count = 1 + TypeRegistry::duplicateNames().size();  // a clash another test registers on purpose
        EXPECT_NE(out.find(", " + std::to_string(count) + (count == 1 ? " problem\n" : " problems\n")), std::string::npos)
            << out;
    }
}

// The fault itself belongs to the prefab and is reported there once, although two scenes read it.
// Each scene adds a problem at its own instance, which tells where the broken prefab is used.
TEST_F(SceneLoaderTest, ValidateReportsABrokenPrefabOnceHoweverOftenItIsUsed) {
    TempFolder content;
    content.write("prefabs/bad.json", R"({"prefab": true, "root": {"name": "B", "layer": 99}})");
    content.write("scenes/one.json", R"({"name": "One", "objects": [{"prefab": "prefabs/bad.json"}]})");
    content.write("scenes/two.json", R"({"name": "Two", "objects": [{"prefab": "prefabs/bad.json"}]})");
    SceneLoader local(content.path);
    int files = 0;
    auto problems = local.validate(content.path, files);
    EXPECT_EQ(files, 3);
    // Counted by file and by path, so that the two sorts of problem are told apart.
    int inPrefab = 0, atSites = 0;
    for (auto& p : problems) {
        if (p.file == "prefabs/bad.json") ++inPrefab;
        if (p.jsonPath == "/objects/0/prefab") ++atSites;
    }
    EXPECT_EQ(inPrefab, 1);
    EXPECT_EQ(atSites, 2);
}

// A word a field does not know ("cylindre" for a mesh) is caught by validate, not only when the
// scene is built, with the words it does know.
TEST_F(SceneLoaderTest, ValidateNamesAnUnknownWordOfANamedField) {
    TempFolder content;
    content.write("scenes/yard.json", R"({"name": "Yard", "objects": [{"name": "Post", "components": [
        {"type": "Renderer", "fields": {"mesh": "cylindre"}}]}]})");
    // An empty list is valid, so the misspelt mesh is the only problem there can be.
    content.write("build.json", R"({"scenes": []})");
    SceneLoader local(content.path);
    int files = 0;
    auto problems = local.validate(content.path, files);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, "scenes/yard.json");
    EXPECT_EQ(problems[0].jsonPath, "/objects/0/components/0/fields/mesh");
    // The message has to give both the accepted words and the one that was written, so the mistake
    // can be put right from the message alone.
    EXPECT_NE(problems[0].reason.find("one of \"box\""), std::string::npos) << problems[0].toString();
    EXPECT_NE(problems[0].reason.find("\"cylinder\""), std::string::npos) << problems[0].toString();
    EXPECT_NE(problems[0].reason.find("cylindre"), std::string::npos) << problems[0].toString();
}

TEST_F(SceneLoaderTest, ValidateOneFileAndAMissingPath) {
    auto problems = loader.validate(fixtures / "scenes/yard.json");
    // The message after the check is evaluated only when the check fails, so the first element is
    // not read from an empty list.
    EXPECT_TRUE(problems.empty()) << problems[0].toString();
    // A prefab can be validated by itself, without a scene that uses it, and its cycle is still
    // found.
    problems = loader.validate(fixtures / "prefabs/cycle_a.json");
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].reason.find("prefab cycle"), std::string::npos) << problems[0].toString();
    problems = loader.validate(fixtures / "nowhere");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].reason, "no such file or folder");
}

TEST_F(SceneLoaderTest, DefaultContentRootFollowsTheEnvironment) {
    const char* saved = std::getenv("GROUNDWORK_CONTENT");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    std::string keep = saved ? saved : "";
    setenv("GROUNDWORK_CONTENT", "/somewhere/content", 1);
    // A check that lets the test go on after a failure, so the variable below is put back in
    // either case.
    EXPECT_EQ(defaultContentRoot(), fs::path("/somewhere/content"));
    // A variable that was not set must be removed again, not left empty, since the two can be told
    // apart and later tests run in the same process.
    if (saved)
        setenv("GROUNDWORK_CONTENT", keep.c_str(), 1);
    else
        unsetenv("GROUNDWORK_CONTENT");
}

}  // namespace
}  // namespace gw
