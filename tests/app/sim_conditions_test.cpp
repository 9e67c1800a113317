// Every condition and comparison of the scenario language on a small scene built in code, with
// the report line a failure prints and the count line.
#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace gw::sim::testing {
namespace {

// Works (build index 3): Yard / Crane [SimProbe] / Hook, Truck (inactive) / Bed, and a second
// "Twin" root twice.
class Conditions : public SimTest {
protected:
    // The base SetUp runs first because it clears the log, so a test sees no lines left by an
    // earlier one. The scene is then built from scratch, and the cases below quote its names,
    // build index, file id and clock as literal text, so a change here breaks their expected
    // lines.
    void SetUp() override {
        SimTest::SetUp();
        Scene* works = rt.createScene("Works", 3);
        rt.setActiveScene(works);
        GameObject* yard = rt.createObject("Yard");
        crane = rt.createObject("Crane", &yard->transform());
        // The file id is what a path such as `#crane` looks up, in place of walking names down
        // from a root.
        crane->setFileId("crane");
        probe = crane->addComponent<Probe>();
        hook = rt.createObject("Hook", &crane->transform());
        GameObject* truck = rt.createObject("Truck");
        rt.createObject("Bed", &truck->transform());
        // Switching off the parent leaves Bed's own active flag true while its activeInHierarchy
        // turns false. The Truck/Bed cases rely on that difference: the GameObject field `active`
        // reads true, yet the condition `active Truck/Bed` answers false.
        truck->setActive(false);
        rt.createObject("Twin");
        rt.createObject("Twin");
        // One frame moves the clock to 1/60 s, about 0.0166667, which the `time` cases expect.
        // Probe's `counting` is false, so its update leaves `count` at 0 for the field cases.
        rt.frame(1 / 60.f);
    }
    GameObject* crane = nullptr;
    GameObject* hook = nullptr;
    Probe* probe = nullptr;
};

// One line of script without its leading "expect ", and the outcome it must have. `why` is read
// when `holds` is false, so passing cases can leave it out.
struct ConditionCase {
    const char* condition;
    bool holds;
    const char* why = "";  // for a failure: the text after the dash, exactly
};

// Conditions already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class EachCondition : public Conditions, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(EachCondition, HoldsOrReportsWhatItSaw) {
    const ConditionCase& c = GetParam();
    // The same text is run and later searched for in the report, since a failure line repeats the
    // script line in full.
    std::string line = std::string("expect ") + c.condition;
    Report r = run(line);
    if (c.holds) {
        EXPECT_EQ(r.passed, 1) << line << "\n" << r.lines.front();
        EXPECT_EQ(r.failed, 0) << line << "\n" << r.lines.front();
        // A condition that holds adds no line of its own, so the count line is all the report
        // contains.
        EXPECT_EQ(r.lines, std::vector<std::string>{"1 passed, 0 failed"});
    } else {
        EXPECT_EQ(r.passed, 0) << line;
        EXPECT_EQ(r.failed, 1) << line;
        // This has to be an ASSERT: it ends the test before lines[0] and lines[1] are read from a
        // shorter list.
        ASSERT_EQ(r.lines.size(), 2u) << line;
        // For `scene == 4` the whole line is: t.sim:1: expect scene == 4, the dash, then seen
        // build index 3 ("Works"). The number is 1 because the script has a single line.
        EXPECT_EQ(r.lines[0], "t.sim:1: " + line + " \u2014 " + c.why);
        EXPECT_EQ(r.lines[1], "0 passed, 1 failed");
        EXPECT_EQ(r.exitCode(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, EachCondition,
    ::testing::Values(ConditionCase{"field Yard/Crane SimProbe count == 0", true},
                      ConditionCase{"field Yard/Crane SimProbe count != 1", true},
                      ConditionCase{"field Yard/Crane SimProbe count < 1", true},
                      ConditionCase{"field Yard/Crane SimProbe count <= 0", true},
                      ConditionCase{"field Yard/Crane SimProbe count > -1", true},
                      ConditionCase{"field Yard/Crane SimProbe count >= 0", true},
                      ConditionCase{"field Yard/Crane SimProbe count > 0", false, "seen 0"},
                      ConditionCase{"field Yard/Crane SimProbe count == 0.0", true},
                      ConditionCase{"field Yard/Crane SimProbe speed == 1.5", true},
                      ConditionCase{"field Yard/Crane SimProbe speed ~= 1.50005", true},
                      ConditionCase{"field Yard/Crane SimProbe speed ~= 1.5002", false, "seen 1.5"},
                      ConditionCase{"field Yard/Crane SimProbe speed < 2", true},
                      ConditionCase{"field Yard/Crane SimProbe armed == false", true},
                      ConditionCase{"field Yard/Crane SimProbe armed == 0", false, "seen false"},
                      ConditionCase{"field Yard/Crane SimProbe label == \"idle\"", true},
                      ConditionCase{"field Yard/Crane SimProbe label != \"busy\"", true},
                      ConditionCase{"field Yard/Crane SimProbe offset == [1, 2, 3]", true},
                      ConditionCase{"field Yard/Crane SimProbe offset ~= [1.00002, 2, 2.99998]", true},
                      ConditionCase{"field Yard/Crane SimProbe offset ~= [1, 2, 3.1]", false, "seen [1, 2, 3]"},
                      ConditionCase{"field Yard/Crane SimProbe offset.z == 3", true},
                      ConditionCase{"field Yard/Crane SimProbe numbers == [4, 5, 6, 7]", true},
                      ConditionCase{"field Yard/Crane SimProbe numbers[2] == 6", true},
                      ConditionCase{"field Yard/Crane SimProbe tasks[1].done == true", true},
                      ConditionCase{"field Yard/Crane SimProbe tasks[0].title == \"dig\"", true},
                      ConditionCase{"field Yard/Crane SimProbe target == null", true},
                      ConditionCase{"field Yard/Crane SimProbe target == Yard", false, "seen null"},
                      ConditionCase{"field Yard/Crane Transform localPosition == [0, 0, 0]", true},
                      ConditionCase{"field Yard/Crane GameObject active == true", true},
                      ConditionCase{"field Truck/Bed GameObject active == true", true},
                      ConditionCase{"field Truck/Bed GameObject activeInHierarchy == false", true},
                      ConditionCase{"field Yard/Crane GameObject tag == \"Untagged\"", true}));

// A condition that can't be evaluated is a failed expectation with its own message instead of a
// "seen" value. The listed field names follow the order of the d.field calls in Probe::describe,
// so adding or moving a field there changes the expected text. An unquoted word such as busy is
// taken as an object path, which is why that case complains about a scene root and not about a
// string.
INSTANTIATE_TEST_SUITE_P(
    FieldErrors, EachCondition,
    ::testing::Values(
        ConditionCase{"field Yard/Crane SimProbe numbers[9] == 1", false,
                      "numbers[9]: index 9 is past the end of a list of 4"},
        ConditionCase{"field Yard/Crane SimProbe tasks[0].nope == 1", false,
                      "tasks[0].nope: the record has no field \"nope\" (fields: title, done)"},
        ConditionCase{"field Yard/Crane SimProbe cnt == 0", false,
                      "SimProbe has no field \"cnt\" (fields: count, speed, armed, label, offset, numbers, tasks, "
                      "target, anchor, counting)"},
        ConditionCase{"field Yard/Crane Nope count == 0", false, "unknown component type \"Nope\""},
        ConditionCase{"field Yard/Crane/Hook SimProbe count == 0", false, "Yard/Crane/Hook has no SimProbe"},
        ConditionCase{"field Yard/Crane SimProbe count === 0", false,
                      "unknown comparison \"===\" (use == != < <= > >= ~=)"},
        ConditionCase{"field Yard/Crane SimProbe label < 3", false, "< needs numbers, not string and int"},
        ConditionCase{"field Yard/Crane SimProbe label ~= \"idle\"", false,
                      "~= compares numbers, vectors or lists of numbers, not string and string"},
        ConditionCase{"field Yard/Crane SimProbe count == busy", false,
                      "no object at path \"busy\" (no scene root named \"busy\")"},
        ConditionCase{"field Yard/Crane SimProbe count ==", false, "usage: field PATH TYPE FIELD OP VALUE"}));

// `not` turns round an answer but not an error: `not active Nowhere true` still fails because
// there is no object to ask. `exists` treats a missing object as the answer false, so `not exists
// Nowhere true` holds, while an ambiguous or malformed path is an error even there. `scene`
// compares a number with the build index and a word with the name, and the "seen" text changes to
// match.
INSTANTIATE_TEST_SUITE_P(
    Others, EachCondition,
    ::testing::Values(
        ConditionCase{"pref Stars == 0", true}, ConditionCase{"pref Stars == 1", false, "seen 0 (absent)"},
        ConditionCase{"pref Stars exists false", true}, ConditionCase{"pref Stars exists true", false, "seen false"},
        ConditionCase{"active Yard/Crane true", true}, ConditionCase{"active Truck false", true},
        ConditionCase{"active Truck/Bed false", true}, ConditionCase{"active Truck/Bed true", false, "seen false"},
        ConditionCase{"active Yard/Crane/Arm true", false,
                      "no object at path \"Yard/Crane/Arm\" (Yard/Crane has no child named \"Arm\")"},
        ConditionCase{"active Yard/Crane maybe", false, "expected true or false, not \"maybe\""},
        ConditionCase{"exists Yard/Crane/Arm false", true}, ConditionCase{"exists Truck/Bed true", true},
        ConditionCase{"exists #crane true", true}, ConditionCase{"exists #nothing true", false, "seen false"},
        ConditionCase{"exists Twin true", false,
                      "object path \"Twin\" is ambiguous: 2 objects match (Twin in Works, Twin in Works)"},
        ConditionCase{"exists Yard//Crane true", false,
                      "object path \"Yard//Crane\" has an empty name (a leading, trailing or double '/')"},
        ConditionCase{"scene == 3", true}, ConditionCase{"scene == Works", true},
        ConditionCase{"scene == \"Works\"", true}, ConditionCase{"scene != Boot", true},
        ConditionCase{"scene >= 2", true}, ConditionCase{"scene == 4", false, "seen build index 3 (\"Works\")"},
        ConditionCase{"scene == Boot", false, "seen \"Works\""}, ConditionCase{"timescale == 1", true},
        ConditionCase{"timescale ~= 1.00001", true}, ConditionCase{"timescale < 1", false, "seen 1"},
        ConditionCase{"time ~= 0.016667", true}, ConditionCase{"time real > 1", false, "seen 0.0166667"},
        ConditionCase{"time soon", false, "usage: time [real] OP SECONDS"},
        ConditionCase{"log \"nothing of the sort\"", false,
                      "seen no log line equal to \"nothing of the sort\" (nothing logged)"},
        ConditionCase{"not active Truck true", true},
        ConditionCase{"not field Yard/Crane SimProbe count == 0", false, "seen 0"},
        ConditionCase{"not exists Nowhere true", true},
        ConditionCase{"not active Nowhere true", false,
                      "no object at path \"Nowhere\" (no scene root named \"Nowhere\")"}));

// Both lines must fail, since `not` must not turn an unknown condition into a pass. The searched
// text starts after "expect " and "not ", so one check fits both lines, and the list of conditions
// is checked just for containing "field".
TEST_F(Conditions, AnUnknownConditionIsAFailedLineListingTheKnownOnes) {
    Report r = run("expect weather == sunny\nexpect not weather == sunny\n");
    EXPECT_EQ(r.failed, 2);
    for (const std::string& line : failures(r)) {
        EXPECT_NE(line.find("weather == sunny \u2014 unknown condition \"weather\" (conditions: "), std::string::npos)
            << line;
        EXPECT_NE(line.find(" field, "), std::string::npos) << line;
    }
}

TEST_F(Conditions, ObjectValuesCompareByIdentity) {
    // The references are set straight on the component, and no frame has to run before the script
    // reads them.
    probe->target = hook;
    probe->anchor = &hook->transform();
    Report r =
        run("expect field Yard/Crane SimProbe target == Yard/Crane/Hook\n"
            "expect field Yard/Crane SimProbe target != Yard/Crane\n"
            "expect field Yard/Crane SimProbe anchor == Yard/Crane/Hook\n"  // a transform names its object
            "expect field Yard/Crane SimProbe anchor == #crane\n");
    EXPECT_EQ(r.passed, 3);
    EXPECT_EQ(r.failed, 1);
    // Three passes are silent, which leaves the one failure and the count line.
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0],
              "t.sim:4: expect field Yard/Crane SimProbe anchor == #crane \u2014 seen Yard/Crane/Hook (Transform)");
}

TEST_F(Conditions, LogLinesCountFromTheStartOfTheScript) {
    // This is written after SetUp cleared the log and before run starts, so the text is in the log
    // but must stay out of reach of the script's `log` conditions.
    Log::info("written before the script");
    Report r =
        run("call Yard/Crane SimProbe announce\n"
            "expect log \"probe idle says hello\"\n"
            "expect log contains \"says hel\"\n"
            "expect not log \"probe idle says\"\n"
            "expect log contains \"before the script\"\n");
    EXPECT_EQ(r.passed, 3);
    ASSERT_EQ(failures(r).size(), 1u);
    EXPECT_EQ(failures(r)[0],
              "t.sim:5: expect log contains \"before the script\" \u2014 seen no log line containing \"before the "
              "script\" (last: \"probe idle says hello\")");
}

TEST_F(Conditions, CountsEveryKindOfLineAndKeepsGoingAfterFailures) {
    Report r =
        run("expect active Yard true\n"
            "dance twice\n"               // unknown command: could not run
            "expect active Yard false\n"  // failed expectation
            "frames 2\n"                  // a command: counts for neither
            "print \"unterminated\n"      // unreadable line
            "expect field Yard/Crane SimProbe count == 0\n");
    EXPECT_EQ(r.passed, 2);
    EXPECT_EQ(r.failed, 3);
    // The exit code is 1 for three failures just as for one, so it is a flag and not a count.
    EXPECT_EQ(r.exitCode(), 1);
    ASSERT_EQ(r.lines.size(), 4u);
    // rfind with position 0 is a starts-with test. The list of commands after the prefix is left
    // open, so a new command doesn't break this check.
    EXPECT_EQ(r.lines[0].rfind("t.sim:2: dance twice \u2014 unknown command \"dance\" (commands: ", 0), 0u)
        << r.lines[0];
    EXPECT_EQ(r.lines[1], "t.sim:3: expect active Yard false \u2014 seen true");
    // Columns count from 1: `print` takes 1 to 5, the space is 6 and the opening quote is 7.
    EXPECT_EQ(r.lines[2], "t.sim:5: print \"unterminated \u2014 unterminated quoted string starting at column 7");
    EXPECT_EQ(r.lines[3], "2 passed, 3 failed");
}

// Comments and blank lines count as neither passed nor failed. The count line is still written,
// and the exit code is 0 without a single pass, because it depends on failures.
TEST_F(Conditions, AnEmptyScriptPassesWithNothingCounted) {
    Report r = run("# nothing to do\n\n");
    EXPECT_EQ(r.lines, std::vector<std::string>{"0 passed, 0 failed"});
    EXPECT_EQ(r.exitCode(), 0);
}

}  // namespace
}  // namespace gw::sim::testing
