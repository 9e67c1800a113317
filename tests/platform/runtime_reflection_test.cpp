// The reflection table: fields and methods by name, inherited from a registered base, argument
// and value kinds checked with a message, and components created by type name.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/describe.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {
namespace first {
// Reads, writes and calls script members by name through the type table and checks both the
// results and the wording of refusals. MachineBase and Loader between them offer the kinds of
// field and method under test, and the fixture puts a Loader on an object and looks up its
// TypeInfo. Values go in through set and call and are compared with what get or the plain C++
// members show afterwards. Further tests create components from a type name, check how Value
// compares and prints, and register two types under one name.
class Clash : public Script {
public:
    static void describe(Describe<Clash>&) {}
};
}  // namespace first
namespace second {
// A separate C++ type with the same short name as the one in the other namespace, so the two can
// compete for one registered name.
class Clash : public Script {
public:
    static void describe(Describe<Clash>&) {}
};
}  // namespace second

namespace {

// The registered parent: Loader inherits its fields and refuel through the table, and replaces
// honk with its own. The two counters show which function a call by name ended up in.
class MachineBase : public Script {
public:
    int fuel = 10;
    std::string model = "base";
    int refuels = 0, honks = 0;
    static void describe(Describe<MachineBase>& d) {
        d.field("fuel", &MachineBase::fuel);
        d.field("model", &MachineBase::model);
        d.method("refuel", &MachineBase::refuel);
        d.method("honk", &MachineBase::honk);
    }
    void refuel() { ++refuels; }
    void honk() { ++honks; }
};
GW_REGISTER(MachineBase);

// Holds a field for each kind of value the tests convert: number, bool, vector, rotation, colour,
// object reference, list and enum. The last... members are plain records of what the take methods
// received, and are not in the table.
class Loader : public MachineBase {
public:
    enum class Mode { Dig, Drive };
    float speed = 1.5f;  // metres a second
    bool engineOn = false;
    Vec3 offset;
    Quat tilt;
    Color paint;
    Ref<GameObject> bucket;
    std::vector<int> gears;
    Mode mode = Mode::Dig;

    int lastInt = 0, loudHonks = 0, plainCalls = 0;
    float lastFloat = 0;
    bool lastBool = false;
    std::string lastString;
    GameObject* lastObject = nullptr;

    static void describe(Describe<Loader>& d) {
        // Links this entry to the parent's, which makes fuel, model and refuel reachable from
        // Loader. C++ inheritance alone would not add them to the table.
        d.base<MachineBase>();
        d.field("speed", &Loader::speed);
        d.field("engineOn", &Loader::engineOn);
        d.field("offset", &Loader::offset);
        d.field("tilt", &Loader::tilt);
        d.field("paint", &Loader::paint);
        d.field("bucket", &Loader::bucket);
        d.field("gears", &Loader::gears);
        d.field("mode", &Loader::mode);
        // Nothing is stored under this name: reading and writing go through the two accessors,
        // which convert to and from speed, with 3.6 km/h to 1 m/s.
        d.property("speedKmh", &Loader::speedKmh, &Loader::setSpeedKmh);
        d.method("takeInt", &Loader::takeInt);
        d.method("takeFloat", &Loader::takeFloat);
        d.method("takeBool", &Loader::takeBool);
        d.method("takeString", &Loader::takeString);
        d.method("takeObject", &Loader::takeObject);
        d.method("plain", &Loader::plain);
        // The name used for lookup is the string, not the function's own name, so honkLoudly
        // answers to "honk".
        d.method("honk", &Loader::honkLoudly);  // hides the base's
    }
    float speedKmh() const { return speed * 3.6f; }
    void setSpeedKmh(float kmh) { speed = kmh / 3.6f; }
    void takeInt(int v) { lastInt = v; }
    void takeFloat(float v) { lastFloat = v; }
    void takeBool(bool v) { lastBool = v; }
    void takeString(const std::string& v) { lastString = v; }
    void takeObject(GameObject* v) { lastObject = v; }
    void plain() { ++plainCalls; }
    void honkLoudly() { ++loudHonks; }
};
GW_REGISTER(Loader);

// Registered although it has a pure virtual method, so it can be found by name but not created.
class AbstractPart : public Script {
public:
    virtual void wear() = 0;
    static void describe(Describe<AbstractPart>&) {}
};
GW_REGISTER(AbstractPart);

class ReflectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        go = rt.createObject("loader");
        loader = go->addComponent<Loader>();
        // The tests go through this entry, and most would follow a null pointer if the lookup
        // failed, so the fixture stops here with an assertion.
        info = TypeRegistry::find("Loader");
        ASSERT_NE(info, nullptr);
    }
    // Returns false for an unknown field and leaves error untouched; otherwise error receives the
    // reason, or the still empty text on success.
    bool set(const char* field, const Value& v, std::string* error = nullptr) {
        const FieldInfo* f = info->findField(field);
        if (!f) return false;
        std::string e;
        bool ok = f->set(loader, v, e);
        if (error) *error = e;
        return ok;
    }
    // Has no check for a missing field, so pass only names that are registered for Loader or its
    // base.
    Value get(const char* field) { return info->findField(field)->get(loader); }
    // Unlike set, this does not use info: the registry is given the object and finds the method
    // from that object's type.
    bool call(const char* method, const Value& v, std::string* error = nullptr) {
        std::string e;
        bool ok = TypeRegistry::call(*loader, method, v, e);
        if (error) *error = e;
        return ok;
    }
    Runtime rt;
    GameObject* go = nullptr;
    Loader* loader = nullptr;
    const TypeInfo* info = nullptr;
};

TEST_F(ReflectionTest, FieldsReadAndWrittenByName) {
    GameObject* bucket = rt.createObject("bucket");
    struct Case {
        const char* field;
        Value in, out;
    };
    // The rows run in order on one loader, so the last write to a field is what remains: fuel goes
    // to 42 and then 3, which is checked again after the loop. The rows with a Transform show that
    // a component is accepted for an object reference and comes back as the object it sits on.
    std::vector<Case> cases = {
        {"fuel", 42, 42},   // inherited from the base
        {"fuel", 3.0f, 3},  // a whole number written as a float is an int
        {"model", "loader 950", "loader 950"},
        {"speed", 2.5f, 2.5f},
        {"speed", 4, 4.0f},  // an int is a number too
        {"engineOn", true, true},
        {"offset", Vec3{1, 2, 3}, Vec3{1, 2, 3}},
        {"paint", Color{1, 0, 0, 1}, Color{1, 0, 0, 1}},
        {"gears", Value(ValueList{1, 2, 3}), Value(ValueList{1, 2, 3})},
        {"mode", 1, 1},
        {"bucket", Value(static_cast<Object*>(bucket)), Value(static_cast<Object*>(bucket))},
        {"bucket", Value(static_cast<Object*>(&bucket->transform())), Value(static_cast<Object*>(bucket))},
        {"bucket", Value(), Value()},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.in.toString());
        std::string error;
        EXPECT_TRUE(set(c.field, c.in, &error)) << error;
        EXPECT_EQ(get(c.field), c.out) << get(c.field).toString();
    }
    // A property goes through its accessors.
    EXPECT_TRUE(set("speedKmh", 36));
    // Writing 36 km/h stores 36 / 3.6 = 10 m/s in speed, and reading the property turns it back
    // into 36. The tolerances allow for float rounding in both directions.
    EXPECT_NEAR(loader->speed, 10, 1e-5f);
    EXPECT_NEAR(get("speedKmh").asFloat(), 36, 1e-4f);
    // The enum was written as the plain number 1, which is Drive, the second enumerator after Dig
    // at 0.
    EXPECT_EQ(loader->mode, Loader::Mode::Drive);
    EXPECT_EQ(loader->fuel, 3);
    // A rotation is written and read as Euler degrees.
    EXPECT_TRUE(set("tilt", Vec3{0, 90, 0}));
    EXPECT_NEAR(get("tilt").asVec3().y, 90, 1e-3f);
}

TEST_F(ReflectionTest, WrongValueKindsAreRefusedWithAReason) {
    struct Case {
        const char* field;
        Value in;
        const char* error;
    };
    // Conversion goes only where nothing is lost: 3.0 was a fine int in the test above, 2.5 is
    // not, and bool and numbers do not stand in for each other. List errors name the element
    // counted from 0, so the "x" in {1, "x"} is element 1.
    std::vector<Case> cases = {
        {"fuel", "ten", "expected int, got string"},
        {"fuel", 2.5f, "expected int, got float"},
        {"speed", true, "expected number, got bool"},
        {"engineOn", 1, "expected bool, got int"},
        {"model", 5, "expected string, got int"},
        {"offset", 1, "expected vector [x, y, z], got int"},
        {"bucket", 5, "expected reference to GameObject, got int"},
        {"gears", Value(ValueList{1, "x"}), "element 1: expected int, got string"},
        {"gears", 1, "expected list, got int"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.field);
        // Matters most for the list with one good and one bad element: the good one must not have
        // been written when the other is refused.
        Value before = get(c.field);
        std::string error;
        EXPECT_FALSE(set(c.field, c.in, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(get(c.field), before);  // left as it was
    }
    EXPECT_EQ(info->findField("noSuchField"), nullptr);
}

// The description tells what a field accepts, so a list names its element type and a reference its
// target. A rotation is held as a Quat but described in the form used to exchange it, three Euler
// angles.
TEST_F(ReflectionTest, FieldTypesDescribeThemselves) {
    struct Case {
        const char* field;
        const char* description;
    };
    for (auto& c : std::vector<Case>{{"fuel", "int"},
                                     {"speed", "number"},
                                     {"engineOn", "bool"},
                                     {"model", "string"},
                                     {"bucket", "reference to GameObject"},
                                     {"gears", "list of int"},
                                     {"tilt", "rotation [x, y, z] (Euler degrees)"}})
        EXPECT_EQ(info->findField(c.field)->type.describe(), c.description) << c.field;
}

TEST_F(ReflectionTest, ADerivedTypeInheritsItsBase) {
    const TypeInfo* base = TypeRegistry::find("MachineBase");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(info->base(), base);
    EXPECT_TRUE(info->isA(base));
    // The relation runs one way: a Loader is a MachineBase, but not the reverse.
    EXPECT_FALSE(base->isA(info));
    std::vector<std::string> names;
    for (const FieldInfo* f : info->allFields()) names.push_back(f->name);
    // Stops the test before the three lookups by index below could run past the end.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "fuel");  // base first
    EXPECT_EQ(names[1], "model");
    EXPECT_EQ(names[2], "speed");
    // A lookup climbs from the derived type to its base and does not go down again, so the base
    // knows nothing of fields added by Loader.
    EXPECT_EQ(base->findField("speed"), nullptr);
    // By the base's name, a derived component is found.
    EXPECT_EQ(go->getComponent("MachineBase"), loader);
    EXPECT_EQ(go->getComponent("Loader"), loader);
    EXPECT_TRUE(info->script);
}

TEST_F(ReflectionTest, MethodsCalledByNameWithTheirArgument) {
    GameObject* other = rt.createObject("other");
    std::string error;
    // Each call goes through the table, and the checks below read the C++ members directly, so a
    // value lost or altered on the way would show.
    EXPECT_TRUE(call("takeInt", 7));
    EXPECT_TRUE(call("takeFloat", 2.5f));
    EXPECT_TRUE(call("takeBool", true));
    EXPECT_TRUE(call("takeString", "hello"));
    EXPECT_TRUE(call("takeObject", Value(static_cast<Object*>(other))));
    EXPECT_EQ(loader->lastInt, 7);
    EXPECT_FLOAT_EQ(loader->lastFloat, 2.5f);
    EXPECT_TRUE(loader->lastBool);
    EXPECT_EQ(loader->lastString, "hello");
    EXPECT_EQ(loader->lastObject, other);
    // A component stands for its object; nothing is nothing.
    EXPECT_TRUE(call("takeObject", Value(static_cast<Object*>(&other->transform()))));
    EXPECT_EQ(loader->lastObject, other);
    EXPECT_TRUE(call("takeObject", Value()));
    EXPECT_EQ(loader->lastObject, nullptr);
    EXPECT_TRUE(call("takeFloat", 3));  // an int is a number
    EXPECT_FLOAT_EQ(loader->lastFloat, 3);
    EXPECT_TRUE(call("plain", Value()));
    EXPECT_TRUE(call("plain", 5));  // an argument for a method without one is ignored
    EXPECT_EQ(loader->plainCalls, 2);
    // Inherited, and hidden by the derived type's own of the same name.
    EXPECT_TRUE(call("refuel", Value()));
    EXPECT_TRUE(call("honk", Value()));
    // refuel has no entry of its own in Loader and is found in the base. honk has one in both, and
    // the derived one wins, so loudHonks is 1 and honks stays 0.
    EXPECT_EQ(loader->refuels, 1);
    EXPECT_EQ(loader->loudHonks, 1);
    EXPECT_EQ(loader->honks, 0);
}

TEST_F(ReflectionTest, WrongArgumentsAreRefusedWithAMessage) {
    struct Case {
        const char* method;
        Value argument;
        const char* error;
    };
    // The message names the method, the object's type, the kind it takes and the kind it was
    // given. Text is not parsed into a number, 7.5 is not cut down to an int, and an object's name
    // does not stand for the object.
    std::vector<Case> cases = {
        {"takeInt", "7", "method \"takeInt\" of Loader takes an int, not string"},
        {"takeInt", 7.5f, "method \"takeInt\" of Loader takes an int, not float"},
        {"takeFloat", "x", "method \"takeFloat\" of Loader takes a number, not string"},
        {"takeBool", 1, "method \"takeBool\" of Loader takes a bool, not int"},
        {"takeString", 3, "method \"takeString\" of Loader takes a string, not int"},
        {"takeObject", "other", "method \"takeObject\" of Loader takes an object, not string"},
        {"noSuchMethod", Value(), "Loader has no method \"noSuchMethod\""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.method);
        std::string error;
        EXPECT_FALSE(call(c.method, c.argument, &error));
        EXPECT_EQ(error, c.error);
    }
    // A refused call must not reach the method at all, so the members still have their initial
    // values.
    EXPECT_EQ(loader->lastInt, 0);
    EXPECT_EQ(loader->lastString, "");
}

TEST_F(ReflectionTest, ComponentsByTypeName) {
    // The object already carries a Loader, which is a MachineBase too; typeName shows that a new
    // component of exactly the named type was made. It is awake at once because the object is
    // active and no batch is open.
    Component* c = go->addComponent("MachineBase");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->typeName(), "MachineBase");
    EXPECT_TRUE(c->hasAwoken());

    // An unknown name and an abstract type both give null instead of a component, and the log
    // carries the reason, with the object's name in the first case.
    EXPECT_EQ(go->addComponent("NoSuchType"), nullptr);
    EXPECT_TRUE(Log::has("unknown component type \"NoSuchType\" added to \"loader\""));
    EXPECT_EQ(go->addComponent("AbstractPart"), nullptr);
    EXPECT_TRUE(Log::has("component type \"AbstractPart\" cannot be created (it is abstract)"));
    EXPECT_EQ(TypeRegistry::find("NoSuchType"), nullptr);
    EXPECT_EQ(TypeRegistry::of<Loader>(), info);
    EXPECT_EQ(TypeRegistry::of<Transform>()->name, "Transform");
}

TEST_F(ReflectionTest, TheTransformDescribesItself) {
    const TypeInfo* t = TypeRegistry::of<Transform>();
    ASSERT_NE(t, nullptr);
    std::string error;
    ASSERT_TRUE(t->findField("localPosition")->set(&go->transform(), Vec3{1, 2, 3}, error)) << error;
    ASSERT_TRUE(t->findField("localEulerAngles")->set(&go->transform(), Vec3{0, 90, 0}, error)) << error;
    EXPECT_EQ(go->transform().localPosition(), (Vec3{1, 2, 3}));
    // A turn of 90 degrees about y brings the forward direction onto +x.
    EXPECT_NEAR(go->transform().forward().x, 1, 1e-5f);
    // The object has no parent, so its world position equals the local one written above.
    EXPECT_EQ(t->findField("position")->get(&go->transform()), Value(Vec3{1, 2, 3}));
}

TEST_F(ReflectionTest, ValuesCompareAndPrint) {
    GameObject* other = rt.createObject("other");
    Value ref(static_cast<Object*>(other));
    // An int and a float are equal when their numbers are, 3 and 3.0, but a bool is not a number
    // here, so 1 and true differ even though asInt turns true into 1.
    EXPECT_EQ(Value(3), Value(3.0f));  // numbers by value
    EXPECT_FALSE(Value(3) == Value(3.5f));
    EXPECT_FALSE(Value(1) == Value(true));
    EXPECT_EQ(ref.asObject(), other);
    EXPECT_FALSE(ref == Value());
    // The Value notices that its target is gone and gives null instead of the old address. The raw
    // pointer other must not be followed from here on.
    rt.destroyImmediate(other);
    EXPECT_EQ(ref.asObject(), nullptr);
    EXPECT_TRUE(ref == Value());  // a destroyed target reads as nothing
    // asInt cuts off the fraction and does not round. This is the direct reading of a Value;
    // writing a fractional float to an int field is refused.
    EXPECT_EQ(Value(2.9f).asInt(), 2);
    EXPECT_EQ(Value(true).asInt(), 1);
    Value record(ValueMap{{"a", 1}, {"b", ValueList{Value(true), Value("x")}}});
    EXPECT_EQ(record.toString(), "{a: 1, b: [true, \"x\"]}");
    // find returns a pointer into the map, or null when the key is absent, so check it before use
    // wherever the key is not certain.
    EXPECT_EQ(record.find("a")->asInt(), 1);
    EXPECT_EQ(record.find("z"), nullptr);
    EXPECT_EQ(Value(0.5f).toString(), "0.5");
}

}  // namespace
}  // namespace gw

namespace gw {
namespace {

// The second type loses the contest for the name but still gets an entry of its own, reachable by
// C++ type through of. Only the lookup by name is settled in favour of the first.
TEST(TypeNames, ASecondTypeUnderATakenNameIsReportedAndTheFirstKeepsIt) {
    // Held as a reference and compared by address afterwards, so the first entry must stay where
    // it is when the second is registered.
    const TypeInfo& kept = registerType<first::Clash>("ClashingScript");
    registerType<second::Clash>("ClashingScript");
    EXPECT_EQ(TypeRegistry::find("ClashingScript"), &kept);
    EXPECT_EQ(TypeRegistry::of<first::Clash>(), &kept);
    ASSERT_NE(TypeRegistry::of<second::Clash>(), nullptr);
    EXPECT_NE(TypeRegistry::of<second::Clash>(), &kept);
    auto names = TypeRegistry::duplicateNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "ClashingScript"), names.end());
}

}  // namespace
}  // namespace gw
