// The scenario language's commands on small scenes: preferences, setting fields and calling
// methods, frames and time, waiting with `until`, loading scenes by index, name and file, and
// printing.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "platform/scene_loader.h"
#include "sim_fixture.h"

namespace gw::sim::testing {
namespace {

// Runs short scripts through the fixture's `run` and checks two things: the report it returns
// (counts of passed and failed lines, plus the printed text) and what the script did to the live
// runtime, the store or the probe. `Commands` starts with a ready scene holding a crane and its
// boom, while `FileScenes` starts with no scene and a loader, so that scripts bring in scenes from
// files. A failure reads "t.sim:LINE: the command — reason", and the totals are the last line of a
// report. Frame counts are compared with a count taken just before the script.
const std::string fixtures = std::string(GW_SOURCE_DIR) + "/tests/fixtures/scenarios";

class Commands : public SimTest {
protected:
    // One frame of 1/60 s passes here, so the probe has had its first frame before a test reads
    // the clock or turns counting on. Tests that count frames therefore measure differences, not
    // absolute frame numbers.
    void SetUp() override {
        SimTest::SetUp();
        rt.setActiveScene(rt.createScene("Works", 1));
        crane = rt.createObject("Crane");
        probe = crane->addComponent<Probe>();
        // The second argument makes the crane the parent, which is why scripts reach this object
        // as Crane/Boom and the tests as child(0).
        rt.createObject("Boom", &crane->transform());
        rt.frame(1 / 60.f);
    }
    // Plain pointers into the scene made by SetUp. A `load` line replaces that scene, so do not
    // use them after a script that loads another one.
    GameObject* crane = nullptr;
    Probe* probe = nullptr;
};

// Runs one `pref` line per value and checks the report, the presence of the key and the number
// read back. A refused value must leave no key behind.
TEST_F(Commands, PrefTakesOnly32BitIntegers) {
    struct Case {
        const char* value;
        bool stored;
        // What getInt gives afterwards. A missing key reads as 0, so a stored "0" and a refused
        // value look alike here, and only the hasKey check tells them apart.
        int32_t expected;
    };
    // Both ends of the range are paired with their neighbour just outside it: 2147483647 is
    // stored, 2147483648 is not. The form counts as well as the value: 1e3 and +3 are whole
    // numbers, yet they are refused.
    const Case cases[] = {{"12", true, 12},
                          {"-2147483648", true, INT32_MIN},
                          {"2147483647", true, INT32_MAX},
                          {"0", true, 0},
                          {"2147483648", false, 0},
                          {"-2147483649", false, 0},
                          {"1.5", false, 0},
                          {"1e3", false, 0},
                          {"+3", false, 0},
                          {"\"3\"", false, 0},
                          {"three", false, 0},
                          {"0x10", false, 0},
                          {"true", false, 0}};
    for (const Case& c : cases) {
        // Without this the key stored by an earlier case, such as "0", would still be there when
        // the next value is refused, and the hasKey check would fail.
        store->clear();
        Report r = run(std::string("pref Level ") + c.value);
        EXPECT_EQ(r.failed, c.stored ? 0 : 1) << c.value;
        EXPECT_EQ(store->hasKey("Level"), c.stored) << c.value;
        EXPECT_EQ(store->getInt("Level"), c.expected) << c.value;
        if (!c.stored) {
            // One failure makes two lines: the failure itself and the totals. The size is asserted
            // first because lines[0] is read next.
            ASSERT_EQ(r.lines.size(), 2u);
            EXPECT_NE(r.lines[0].find(" is not a 32-bit integer"), std::string::npos) << r.lines[0];
        }
    }
}

TEST_F(Commands, PrefsFreshEmptiesTheStoreAndPrefLinesNeedTwoWords) {
    store->setInt("LevelsCleared", 4);
    Report r =
        run("expect pref LevelsCleared == 4\n"
            "prefs fresh\n"
            "expect pref LevelsCleared exists false\n"
            "pref \"first launch\" 1\n"
            "expect pref \"first launch\" == 1\n"
            "pref OnlyKey\n"
            "prefs stale\n");
    EXPECT_EQ(r.passed, 3);
    ASSERT_EQ(failures(r).size(), 2u);
    EXPECT_EQ(failures(r)[0], "t.sim:6: pref OnlyKey \u2014 usage: pref KEY VALUE");
    EXPECT_EQ(failures(r)[1], "t.sim:7: prefs stale \u2014 usage: prefs fresh");
    // The one entry left is "first launch", whose quotes make two words a single key.
    // LevelsCleared went with `prefs fresh`, and the two refused lines added nothing.
    EXPECT_EQ(store->entries().size(), 1u);
}

// The lines run in order on one probe, so later ones overwrite parts of earlier ones. This shows
// that a path such as offset.x or numbers[0] changes that part and leaves the rest.
TEST_F(Commands, SetWritesFieldsThroughTheReflectionTable) {
    Report r =
        run("set Crane SimProbe count 7\n"
            "set Crane SimProbe speed 2\n"  // an int into a float field
            "set Crane SimProbe label \"hoisting\"\n"
            "set Crane SimProbe offset [0, -1, 2.5]\n"
            "set Crane SimProbe offset.x 9\n"
            "set Crane SimProbe numbers [1, 2, 3]\n"  // three numbers, into a list
            "set Crane SimProbe numbers[0] 8\n"
            "set Crane SimProbe tasks[0].done true\n"
            "set Crane SimProbe target Crane/Boom\n"
            "set Crane SimProbe anchor Crane/Boom\n"
            "set Crane Transform localPosition [4, 5, 6]\n"
            "set Crane Transform localEulerAngles.y 90\n");
    EXPECT_EQ(r.failed, 0) << r.lines.front();
    EXPECT_EQ(probe->count, 7);
    EXPECT_EQ(probe->speed, 2.0f);
    EXPECT_EQ(probe->label, "hoisting");
    // The whole vector was set to [0, -1, 2.5], then x alone to 9, which gives 9, -1, 2.5. The
    // list below goes the same way from [1, 2, 3] to 8, 2, 3.
    EXPECT_EQ(probe->offset, (Vec3{9, -1, 2.5f}));
    EXPECT_EQ(probe->numbers, (std::vector<int>{8, 2, 3}));
    EXPECT_TRUE(probe->tasks[0].done);
    EXPECT_EQ(probe->tasks[0].title, "dig");
    // The script touches only tasks[0].done. This value and the title above are the probe's own
    // starting values, and they show that writing one element's field disturbs neither its other
    // fields nor its neighbour.
    EXPECT_TRUE(probe->tasks[1].done);
    GameObject* boom = &crane->transform().child(0)->gameObject();
    // The same path was given for both fields: `target` receives the object itself and `anchor`
    // its transform, so the field's type decides what a path becomes.
    EXPECT_EQ(probe->target.get(), boom);
    EXPECT_EQ(probe->anchor.get(), &boom->transform());
    EXPECT_EQ(crane->transform().localPosition(), (Vec3{4, 5, 6}));
    EXPECT_NEAR(crane->transform().localEulerAngles().y, 90, 1e-3);
}

// The cases share one probe and nothing is reset between them, so the checks after the loop cover
// them together: a single refused line that wrote something would show there.
TEST_F(Commands, SetRefusesWhatDoesNotFitAndChangesNothing) {
    struct Case {
        const char* line;
        const char* why;
    };
    // An unquoted word given as a value is looked up as an object path, hence the last reason. The
    // list has 4 elements, so index 4 is the first one past its end.
    const Case cases[] = {
        {"set Crane SimProbe count \"7\"", "SimProbe.count (int): expected int, got string"},
        {"set Crane SimProbe count 7.5", "SimProbe.count (int): expected int, got float"},
        {"set Crane SimProbe armed 1", "SimProbe.armed (bool): expected bool, got int"},
        {"set Crane SimProbe numbers[4] 1", "numbers[4]: index 4 is past the end of a list of 4"},
        {"set Crane SimProbe offset.w 1", "offset.w: cannot take .w of a vector"},
        {"set Crane SimProbe nope 1", "SimProbe has no field \"nope\""},
        {"set Crane GameObject activeInHierarchy false", "GameObject activeInHierarchy cannot be set"},
        {"set Crane GameObject active 0", "GameObject active takes true or false, not int"},
        {"set Crane SimProbe count", "usage: set PATH TYPE FIELD VALUE"},
        {"set Crane SimProbe count busy", "no object at path \"busy\""},
    };
    for (const Case& c : cases) {
        Report r = run(c.line);
        ASSERT_EQ(r.lines.size(), 2u) << c.line;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a "starts with" check. `why` may therefore be just the beginning of the reason.
        EXPECT_EQ(r.lines[0].rfind(std::string("t.sim:1: ") + c.line + " \u2014 " + c.why, 0), 0u) << r.lines[0];
    }
    EXPECT_EQ(probe->count, 0);
    EXPECT_FALSE(probe->armed);
    EXPECT_EQ(probe->numbers, (std::vector<int>{4, 5, 6, 7}));
    EXPECT_TRUE(crane->activeSelf());
}

// `expect active` asks whether the object is active with its parents taken into account, while the
// `active` field is the object's own switch. With the crane off, the boom is inactive although its
// own switch is still true.
TEST_F(Commands, SetActiveOnAGameObjectSwitchesItAndItsChildren) {
    Report r =
        run("set Crane GameObject active false\n"
            "expect active Crane/Boom false\n"
            "expect field Crane/Boom GameObject active == true\n"
            "set Crane GameObject active true\n"
            "expect active Crane/Boom true\n");
    // Only the three `expect` lines are counted as passed; the two `set` lines that succeed add
    // nothing.
    EXPECT_EQ(r.passed, 3);
    EXPECT_EQ(r.failed, 0);
}

TEST_F(Commands, CallGoesThroughTheReflectionTable) {
    Report r =
        run("call Crane SimProbe bump\n"
            "call Crane SimProbe add 4\n"
            "call Crane SimProbe rename \"loader\"\n"
            "call Crane SimProbe arm true\n"
            "call Crane SimProbe add \"4\"\n"
            "call Crane SimProbe lift\n"
            "call Crane Hoist bump\n"
            "call Crane/Boom SimProbe bump\n");
    // bump adds 1 and add 4 makes it 5. The refused add "4" and the bump sent to the boom must not
    // change it.
    EXPECT_EQ(probe->count, 5);
    EXPECT_EQ(probe->label, "loader");
    EXPECT_TRUE(probe->armed);
    ASSERT_EQ(failures(r).size(), 4u);
    EXPECT_EQ(failures(r)[0],
              "t.sim:5: call Crane SimProbe add \"4\" \u2014 method \"add\" of SimProbe takes an int, not string");
    EXPECT_EQ(failures(r)[1], "t.sim:6: call Crane SimProbe lift \u2014 SimProbe has no method \"lift\"");
    // A type name that is not known at all gets a different reason from a known type that the
    // object lacks, as on the next line of the script.
    EXPECT_EQ(failures(r)[2], "t.sim:7: call Crane Hoist bump \u2014 unknown component type \"Hoist\"");
    EXPECT_EQ(failures(r)[3], "t.sim:8: call Crane/Boom SimProbe bump \u2014 Crane/Boom has no SimProbe");
}

TEST_F(Commands, FramesRunAndFpsStepRealTime) {
    long long before = rt.clock().frameCount;
    double unscaled = rt.clock().unscaledTime;
    Report r =
        run("frames 3\n"
            "run 0.5\n"  // 30 frames at 60 per second
            "fps 20\n"
            "run 1\n"  // 20 frames
            "frames -1\n"
            "fps 0\n"
            "run soon\n");
    // `run` turns seconds into frames at the current rate: 0.5 s at 60 gives 30, and 1 s at 20
    // gives 20. With the first 3 that makes 53; the three refused lines run none.
    EXPECT_EQ(rt.clock().frameCount - before, 3 + 30 + 20);
    // The 3 frames take 0.05 s at the starting rate of 60, so the sum is 1.55 s. It would come out
    // wrong if `fps` changed only the number of frames and not their length.
    EXPECT_NEAR(rt.clock().unscaledTime - unscaled, 3 / 60.0 + 0.5 + 1.0, 1e-4);
    EXPECT_EQ(r.failed, 3);
}

TEST_F(Commands, TimescaleScalesGameTimeAndZeroStopsIt) {
    double t = rt.clock().time;
    Report r =
        run("timescale 0.5\n"
            "expect timescale == 0.5\n"
            "frames 6\n"
            "timescale -1\n"
            "expect timescale == 0.5\n");
    // The second `expect` passes because the refused -1 leaves the scale at 0.5.
    EXPECT_EQ(r.passed, 2);
    EXPECT_EQ(r.failed, 1);
    // Six frames at 60 per second are 0.1 s of real time, and half of that, 0.05 s, is game time.
    EXPECT_NEAR(rt.clock().time - t, 6 / 60.0 * 0.5, 1e-5);
    double frozen = rt.clock().time;
    long long frame = rt.clock().frameCount;
    run("timescale 0\nframes 5\n");
    // Exact equality is meant here: at scale 0 a frame must add nothing at all to game time.
    EXPECT_EQ(rt.clock().time, frozen);
    EXPECT_EQ(rt.clock().frameCount, frame + 5);  // frames still run
}

TEST_F(Commands, UntilWaitsForTheConditionOrTimesOutShowingTheLastValue) {
    // With this on, the probe adds one to its count in each frame, so the count tells how many
    // frames the wait took.
    probe->counting = true;
    long long before = rt.clock().frameCount;
    Report r = run("until field Crane SimProbe count >= 30 within 1\n");
    EXPECT_EQ(r.passed, 1);
    EXPECT_EQ(r.failed, 0);
    EXPECT_EQ(rt.clock().frameCount - before, 30);  // stops as soon as it holds

    before = rt.clock().frameCount;
    r = run("until field Crane SimProbe count >= 1000 within 0.5\n");
    EXPECT_EQ(r.passed, 0);
    // Half a second at 60 frames per second is 30 frames. The count goes on from the 30 of the
    // first wait, which is where "last seen 60" below comes from.
    EXPECT_EQ(rt.clock().frameCount - before, 30);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0],
              "t.sim:1: until field Crane SimProbe count >= 1000 within 0.5 \u2014 not reached within 0.5 s; "
              "last seen 60");
    EXPECT_EQ(r.lines[1], "0 passed, 1 failed");
}

// Numbers far out of range are refused with the range, before any frame runs: converting them to
// frame counts or ints would be undefined, and a time scale of 1e8 would make a frame endless.
TEST_F(Commands, OutOfRangeNumbersAreRefusedNotConverted) {
    struct Case {
        const char* line;
        const char* says;
    };
    // 86401 is one past the longest time allowed. -2147483904 lies 256 below the smallest int,
    // which is the first single-precision value under it, so even the narrowest overshoot a float
    // can hold is refused. `says` may be found anywhere in the failure line.
    const Case cases[] = {
        {"until exists Spawned true within 1e30", "within takes seconds (0 to 86400)"},
        {"until exists Spawned true within 86401", "within takes seconds (0 to 86400)"},
        {"run 1e30", "run SECONDS (a number from 0 to 86400)"},
        {"timescale 1e8", "timescale X (a number from 0 to 100)"},
        {"fps 1e30", "at most 10000"},
        {"set Crane SimProbe count 1e30", "expected int"},
        {"set Crane SimProbe count 3e9", "expected int"},
        {"set Crane SimProbe count -2147483904", "expected int"},
    };
    for (const Case& c : cases) {
        long long before = rt.clock().frameCount;
        Report r = run(std::string(c.line) + "\n");
        EXPECT_EQ(r.failed, 1) << c.line;
        ASSERT_EQ(r.lines.size(), 2u) << c.line;
        EXPECT_NE(r.lines[0].find(c.says), std::string::npos) << r.lines[0];
        EXPECT_EQ(rt.clock().frameCount, before) << c.line;
    }
    EXPECT_FLOAT_EQ(rt.clock().timeScale, 1);
    EXPECT_EQ(probe->count, 0);
    Report r = run("set Crane SimProbe count -2147483648\nexpect field Crane SimProbe count == -2147483648\n");
    EXPECT_EQ(r.failed, 0) << r.lines.front();  // the edge of the range is still an int
}

// At time scale 0 game time stands still, so a wait measured by it would never end. Ten seconds of
// real time at 60 frames per second give the 600 frames expected.
TEST_F(Commands, UntilDefaultsToTenSecondsAndCountsRealTimeNotGameTime) {
    long long before = rt.clock().frameCount;
    Report r = run("timescale 0\nuntil exists Spawned true\n");
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(rt.clock().frameCount - before, 600);
    EXPECT_NE(r.lines[0].find("not reached within 10 s; last seen false"), std::string::npos) << r.lines[0];
}

// While the object is missing, `active` has no answer, only an error. `until` takes that as "not
// yet" and asks again, so a script can wait for something that is spawned later.
TEST_F(Commands, UntilKeepsAskingWhileTheObjectIsMissing) {
    Report r =
        run("call Crane SimProbe spawnSoon\n"
            "until active Spawned true within 1\n"
            "expect exists Spawned true\n");
    EXPECT_EQ(r.passed, 2);
    EXPECT_EQ(r.failed, 0) << r.lines.front();
    r = run("until active Ghost true within 0.1\n");
    ASSERT_EQ(r.lines.size(), 2u);
    // When the last attempt ended in an error there is no value to show, so the message gives that
    // error after "last:" instead of a value after "last seen".
    EXPECT_EQ(r.lines[0],
              "t.sim:1: until active Ghost true within 0.1 \u2014 not reached within 0.1 s; last: no object at "
              "path \"Ghost\" (no scene root named \"Ghost\")");
}

TEST_F(Commands, UntilHoldingAtOnceRunsNoFrameAndAMisspeltConditionWaitsForNothing) {
    long long before = rt.clock().frameCount;
    Report r =
        run("until exists Crane true\n"
            "until exits Crane true within 5\n"
            "until exists Crane true within never\n");
    // The first condition already holds, and the other two lines are refused before waiting. If
    // the misspelt word were retried like a missing object, its 5 seconds would show up here as
    // 300 frames.
    EXPECT_EQ(rt.clock().frameCount, before);
    EXPECT_EQ(r.passed, 1);
    ASSERT_EQ(failures(r).size(), 2u);
    EXPECT_NE(failures(r)[0].find("unknown condition \"exits\""), std::string::npos);
    EXPECT_NE(failures(r)[1].find("within takes seconds (0 to 86400), not \"never\""), std::string::npos);
}

TEST_F(Commands, LoadByIndexOrNameReplacesTheScenesAndRunsTheFirstFrame) {
    // The function is called when the scene is loaded and builds its content then. The indices 2
    // and 4 leave gaps, so that a build index cannot be mistaken for a position in the list.
    rt.scenes().registerScene(2, "Quarry", [&](Scene&) {
        GameObject* pit = rt.createObject("Pit");
        pit->addComponent<Probe>()->counting = true;
    });
    rt.scenes().registerScene(4, "Harbour", [&](Scene&) { rt.createObject("Quay"); });
    Report r =
        run("load 2\n"
            "expect scene == Quarry\n"
            "expect scene == 2\n"
            "expect exists Crane false\n"
            "expect field Pit SimProbe count == 1\n"  // created, started and updated once
            "load Harbour\n"
            "expect scene == 4\n"
            "expect exists Pit false\n"
            "load 7\n"
            "load Nowhere\n");
    EXPECT_EQ(r.passed, 6);
    ASSERT_EQ(failures(r).size(), 2u);
    EXPECT_EQ(failures(r)[0], "t.sim:9: load 7 \u2014 no scene at build index 7 (build list: 2 Quarry, 4 Harbour)");
    // A word that is not a number is tried as a scene name and as a file, so the reason rules out
    // both and then lists what could have been loaded.
    EXPECT_EQ(failures(r)[1],
              "t.sim:10: load Nowhere \u2014 no scene named \"Nowhere\" and no file Nowhere (build list: 2 Quarry, 4 "
              "Harbour)");
}

// No scene is created here, so whatever is active after a script came from one of its own `load`
// lines.
class FileScenes : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // Content elsewhere: files are loaded by their own path, the build list comes from `build`.
        rt.addService(std::make_unique<SceneLoader>(fixtures + "/no_content_here")).install(rt.scenes());
    }
};

// With `as 12` the file takes that build index; without it the scene counts as outside the build
// list and gets -1. Its name then is the file's name without the extension, the lower-case
// "quarry".
TEST_F(FileScenes, LoadFileAsIndexSetsTheActiveBuildIndex) {
    Report r = run("load " + fixtures +
                   "/quarry.json as 12\n"
                   "expect scene == 12\n"
                   "expect exists Pit true\n"
                   "load " +
                   fixtures +
                   "/quarry.json\n"  // outside the build list
                   "expect scene == -1\n"
                   "expect scene == quarry\n");
    EXPECT_EQ(r.failed, 0) << r.lines.front();
    EXPECT_EQ(r.passed, 4);
    EXPECT_EQ(rt.scenes().activeBuildIndex(), -1);
}

TEST_F(FileScenes, ABrokenOrMissingFileIsAFailedLineNamingTheProblem) {
    Report r = run("load " + fixtures +
                   "/broken_scene.json as 3\n"
                   "load tests/fixtures/scenarios/no_such_scene.json as 3\n"
                   "load " +
                   fixtures + "/yard.json as many\n");
    ASSERT_EQ(failures(r).size(), 3u);
    EXPECT_NE(failures(r)[0].find("broken_scene.json"), std::string::npos) << failures(r)[0];
    EXPECT_NE(failures(r)[0].find("\u2014 "), std::string::npos);
    EXPECT_NE(failures(r)[1].find("no scene file tests/fixtures/scenarios/no_such_scene.json"), std::string::npos);
    EXPECT_NE(failures(r)[2].find("\"many\" is not a build index"), std::string::npos);
    // The fixture starts without a scene and the three loads fail, so a scene found here would
    // mean that a failed load had left something half loaded.
    EXPECT_EQ(rt.activeScene(), nullptr);
}

// The first `load 0` fails because the build list is still empty, which proves that the second one
// succeeds through `build`. Scene files are found relative to the folder of the list, not the
// fixture's content folder.
TEST_F(FileScenes, BuildUsesAnotherBuildListRelativeToItsFolder) {
    Report r =
        run("load 0\n"
            "build " +
            fixtures +
            "/build.json\n"
            "load 0\n"
            "expect scene == Yard\n"
            "expect field #crane Transform localPosition == [1, 2, 3]\n"
            "load Quarry\n"
            "expect scene == 1\n"
            "build " +
            fixtures + "/missing_build.json\n");
    EXPECT_EQ(r.passed, 3);
    ASSERT_EQ(failures(r).size(), 2u);
    EXPECT_EQ(failures(r)[0].rfind("t.sim:1: load 0 \u2014 no scene at build index 0", 0), 0u) << failures(r)[0];
    EXPECT_NE(failures(r)[1].find("no build list file"), std::string::npos) << failures(r)[1];
    EXPECT_EQ(rt.scenes().buildList().size(), 2u);  // the good list stays
}

TEST_F(Commands, PrintWritesValuesWithTheScriptLine) {
    store->setInt("Stars", 3);
    probe->count = 2;
    Report r =
        run("print \"hello\" world\n"
            "print pref Stars\n"
            "print pref Missing\n"
            "print Crane SimProbe count\n"
            "print Crane SimProbe offset\n"
            "print Crane/Boom\n"
            "print scene\n");
    EXPECT_EQ(r.failed, 0);
    // Seven script lines give nine lines of output: `print scene` writes one for the active scene
    // and one for the loaded scene, and the totals follow. Printing counts as neither passed nor
    // failed. A missing preference reads as 0 and is marked absent, and an object's path alone
    // lists its components.
    std::vector<std::string> expected{
        "t.sim:1: hello world",
        "t.sim:2: pref Stars = 3",
        "t.sim:3: pref Missing = 0 (absent)",
        "t.sim:4: Crane SimProbe count = 2",
        "t.sim:5: Crane SimProbe offset = [1, 2, 3]",
        "t.sim:6: Crane/Boom: Transform",
        "t.sim:7: active scene: \"Works\" (build index 1)",
        "t.sim:7: loaded: \"Works\" (build index 1)",
        "0 passed, 0 failed",
    };
    EXPECT_EQ(r.lines, expected);
}

}  // namespace
}  // namespace gw::sim::testing
