// Object paths: ids, names from a scene root, names holding '/', ambiguity, inactive objects,
// survivors, and objects on their way out.
#include <gtest/gtest.h>

#include "app/sim_paths.h"
#include "sim_fixture.h"

namespace gw::sim::testing {
namespace {

// Checks how resolvePath turns a text path into one GameObject, or into null with an error that
// says why. SetUp builds a small tree over two scenes with the awkward cases in it: a name holding
// a slash, an inactive parent, the same root name in both scenes and an object kept across loads.
// Tables of paths run against that tree, and the last test sends bad paths through a script to see
// them come back as report lines.
class Paths : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        Scene* level = rt.createScene("Level", 5);
        Scene* environment = rt.createScene("Environment", 6);
        rt.setActiveScene(level);
        site = rt.createObject("Site", level);
        crane = rt.createObject("Crane", &site->transform());
        hook = rt.createObject("Hook", &crane->transform());
        hook->setFileId("crane1/hook");  // an object of a prefab instance
        slashed = rt.createObject("Road/North", level);
        slashed->setFileId("north");
        hidden = rt.createObject("Hidden", &site->transform());
        hidden->setActive(false);
        hiddenChild = rt.createObject("Lamp", &hidden->transform());
        lights = rt.createObject("Lights", environment);
        // Same path in two scenes.
        rt.createObject("Sky", level);
        rt.createObject("Sky", environment);
        keeper = rt.createObject("Keeper", level);
        rt.dontDestroyOnLoad(keeper);
        rt.frame(1 / 60.f);
    }

public:  // named by the case table below
    // A test body is a class derived from Paths, and C++ refuses &Paths::site there for a
    // protected member, so these must be public.
    GameObject *site, *crane, *hook, *slashed, *hidden, *hiddenChild, *lights, *keeper;
};

// The expected object is given as a member, not a pointer value; this->* reads it from the fixture
// when the case is checked.
struct Found {
    const char* path;
    GameObject* Paths::*expected;
};

TEST_F(Paths, ResolveToTheOneObjectNamed) {
    const Found cases[] = {
        {"Site", &Paths::site},
        {"Site/Crane", &Paths::crane},
        {"Site/Crane/Hook", &Paths::hook},
        {"#crane1/hook", &Paths::hook},
        {"#north", &Paths::slashed},
        {"Site/Hidden/Lamp", &Paths::hiddenChild},  // inactive objects are reachable
        {"Lights", &Paths::lights},                 // any loaded scene
        {"Keeper", &Paths::keeper},                 // the survivors' scene
    };
    for (const Found& c : cases) {
        std::string error;
        EXPECT_EQ(resolvePath(rt, c.path, error), this->*c.expected) << c.path << ": " << error;
        EXPECT_EQ(error, "") << c.path;
    }
}

// A failed walk reports the part that did resolve: Site/Crane/Hook/Chain gets three names deep, so
// the message blames Site/Crane/Hook. Road/North is cut at its slash and fails at the root "Road",
// which is why that object is reached by #north instead.
TEST_F(Paths, MissingMalformedAndAmbiguousPathsSayWhy) {
    struct Case {
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {"Road/North", "no object at path \"Road/North\" (no scene root named \"Road\")"},
        {"Site/Boom", "no object at path \"Site/Boom\" (Site has no child named \"Boom\")"},
        {"Site/Crane/Hook/Chain",
         "no object at path \"Site/Crane/Hook/Chain\" (Site/Crane/Hook has no child named \"Chain\")"},
        {"#hook", "no object with id #hook"},
        {"#", "empty object id \"#\""},
        {"", "empty object path"},
        {"/Site", "object path \"/Site\" has an empty name (a leading, trailing or double '/')"},
        {"Site/", "object path \"Site/\" has an empty name (a leading, trailing or double '/')"},
        {"Sky", "object path \"Sky\" is ambiguous: 2 objects match (Sky in Level, Sky in Environment)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(resolvePath(rt, c.path, error), nullptr) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
}

TEST_F(Paths, AmbiguousIdsNameEveryMatch) {
    // Created last but listed first in the error: matches come in tree order, with Site's children
    // ahead of the later root Road/North.
    rt.createObject("Other", &site->transform())->setFileId("north");
    std::string error;
    EXPECT_EQ(resolvePath(rt, "#north", error), nullptr);
    EXPECT_EQ(error,
              "object path \"#north\" is ambiguous: 2 objects match (Site/Other (#north) in Level, "
              "Road/North (#north) in Level)");
}

TEST_F(Paths, AnObjectWhoseDestructionIsPendingIsAlreadyGone) {
    // Hook goes with its parent, so both its path and its id must fail at once, before the frame
    // that completes the destruction.
    rt.destroy(crane);
    std::string error;
    EXPECT_EQ(resolvePath(rt, "Site/Crane/Hook", error), nullptr);
    EXPECT_EQ(resolvePath(rt, "#crane1/hook", error), nullptr);
    rt.frame(1 / 60.f);
    EXPECT_EQ(resolvePath(rt, "Site/Crane", error), nullptr);
    EXPECT_EQ(resolvePath(rt, "Site", error), site);
}

TEST_F(Paths, ScriptsReportBadPathsAsFailedLinesNotCrashes) {
    Report r =
        run("set Sky Transform localPosition [1, 2, 3]\n"
            "call Site/Nope SimProbe bump\n"
            "set #north Transform localPosition [0, 1, 0]\n"
            "expect field #north Transform localPosition == [0, 1, 0]\n");
    // Only the expect line counts as passed; the set that worked adds nothing, and the two
    // failures do not stop the later lines.
    EXPECT_EQ(r.passed, 1);
    EXPECT_EQ(r.failed, 2);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0],
              "t.sim:1: set Sky Transform localPosition [1, 2, 3] \u2014 object path \"Sky\" is ambiguous: 2 "
              "objects match (Sky in Level, Sky in Environment)");
    EXPECT_EQ(r.lines[1],
              "t.sim:2: call Site/Nope SimProbe bump \u2014 no object at path \"Site/Nope\" (Site has no child "
              "named \"Nope\")");
    EXPECT_EQ(slashed->transform().localPosition(), (Vec3{0, 1, 0}));
}

}  // namespace
}  // namespace gw::sim::testing
