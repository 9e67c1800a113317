// Feeds arbitrary bytes to the scene reader and builds whatever it accepts. Nothing may crash,
// hang or overflow the stack. A few component types with every kind of field give the checks
// and the builder something to chew on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene_loader.h"

namespace gw {
namespace {

// Used by `FuzzFields` both as a single field and as a list element, so records are read in both
// places, including an object reference inside a record.
struct FuzzPoint {
    std::string name;
    float weight = 0;
    Ref<GameObject> at;
    static void describe(RecordDescribe<FuzzPoint>& d) {
        d.name("FuzzPoint");
        d.field("name", &FuzzPoint::name);
        d.field("weight", &FuzzPoint::weight);
        d.field("at", &FuzzPoint::at);
    }
};

// Something for events to call: one method without an argument and one for each of int, float,
// string, bool and object.
class FuzzTarget : public Script {
public:
    int hits = 0;
    static void describe(Describe<FuzzTarget>& d) {
        d.field("hits", &FuzzTarget::hits);
        d.method("hit", &FuzzTarget::hit);
        d.method("add", &FuzzTarget::add);
        d.method("scale", &FuzzTarget::scale);
        d.method("say", &FuzzTarget::say);
        d.method("toggle", &FuzzTarget::toggle);
        d.method("follow", &FuzzTarget::follow);
    }
    void hit() { ++hits; }
    void add(int n) { hits += n; }
    // The empty bodies are enough, since what is exercised is turning the argument from the scene
    // text into the parameter's type.
    void scale(float) {}
    void say(std::string) {}
    void toggle(bool) {}
    void follow(GameObject*) {}
};
GW_REGISTER(FuzzTarget);

class FuzzFields : public Script {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Vec3 offset;
    Quat turn;
    Color tint;
    Ref<GameObject> object;
    Ref<Transform> pivot;
    Ref<FuzzTarget> target;
    std::vector<int> numbers;
    std::vector<Ref<GameObject>> objects;
    FuzzPoint point;
    std::vector<FuzzPoint> points;
    SceneEvent onEvent;
    static void describe(Describe<FuzzFields>& d) {
        d.field("flag", &FuzzFields::flag);
        d.field("count", &FuzzFields::count);
        d.field("speed", &FuzzFields::speed);
        d.field("label", &FuzzFields::label);
        d.field("offset", &FuzzFields::offset);
        d.field("turn", &FuzzFields::turn);
        d.field("tint", &FuzzFields::tint);
        d.field("object", &FuzzFields::object);
        d.field("pivot", &FuzzFields::pivot);
        d.field("target", &FuzzFields::target);
        d.field("numbers", &FuzzFields::numbers);
        d.field("objects", &FuzzFields::objects);
        d.field("point", &FuzzFields::point);
        d.field("points", &FuzzFields::points);
        d.field("onEvent", &FuzzFields::onEvent);
    }
    // Runs the calls that the scene text put into the event. Without this they would be read and
    // built but not carried out.
    void start() override { onEvent.invoke(); }
};
GW_REGISTER(FuzzFields);

}  // namespace
}  // namespace gw

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gw;
    // Made once and kept for all inputs, so its setup is not repeated on each run.
    static SceneLoader loader(GW_SOURCE_DIR "/content");
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<SceneProblem> problems;
    // A refused text gives no builder, and then no runtime is made at all.
    if (auto builder = loader.readText(text, "fuzz.json", problems)) {
        // Lives only inside this block, so the objects of one input are gone before the next.
        Runtime rt;
        Scene* scene = rt.createScene("fuzz");
        rt.setActiveScene(scene);
        // The builder runs between these two calls, so the whole scene is in place before the
        // creation is closed.
        rt.beginCreation();
        (*builder)(*scene);
        rt.endCreation();
        // One frame lets the scripts start, which is what fires `onEvent`.
        rt.frame(1.0f / 60);
    }
    // Outside the branch, so problems are formatted for accepted and refused texts alike. The
    // result is dropped, as only the formatting is exercised.
    for (auto& p : problems) (void)p.toString();
    Log::clear();  // the log keeps every line; a long run would otherwise only grow
    return 0;
}
