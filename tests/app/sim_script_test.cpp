// Reading scenario scripts: words, quotes, escapes, brackets, comments and the lines that cannot
// be read.
#include <gtest/gtest.h>

#include "app/sim_script.h"
#include "platform/value.h"

namespace gw::sim {
namespace {

// Tests the text side of scenarios in three steps: splitWords cuts one line into words,
// parseScenario does so for a whole script and keeps line numbers, and parseLiteral turns a word
// into a typed Value. Most cases sit in tables that feed parameterised tests, so a new rule
// usually needs only a new row. Each refusal is checked for its message as well as for the
// failure.
struct SplitCase {
    const char* line;
    std::vector<std::string> words;
    std::vector<bool> quoted;  // empty: none quoted
    const char* text;          // the line as the report quotes it
};

class SplitWords : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitWords, GivesTheWordsAndTheQuotedText) {
    const SplitCase& c = GetParam();
    Args words;
    std::string text, error;
    ASSERT_TRUE(splitWords(c.line, words, text, error)) << error;
    // Stops here on a wrong count, since the loop below indexes both lists by the same i.
    ASSERT_EQ(words.size(), c.words.size());
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i].text(), c.words[i]) << "word " << i;
        EXPECT_EQ(words[i].quoted, c.quoted.empty() ? false : bool(c.quoted[i])) << "word " << i;
    }
    // The text loses its outer blanks and its comment but keeps inner spacing, so the tab in
    // "frames\t 10" stays.
    EXPECT_EQ(text, c.text);
}

// A # at the start of the line makes it all a comment, as in "#load 3". Further on it does so only
// when a blank or the line's end follows, so #crane stays a word. A bracketed word runs to its
// matching ], skipping any ] inside quotes, and keeps its inner quotes for parseLiteral. A
// backslash is an escape only within quotes, so C:\dir\x.json comes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitWords,
    ::testing::Values(
        SplitCase{"frames 10", {"frames", "10"}, {}, "frames 10"},
        SplitCase{"  \tframes\t 10  \r", {"frames", "10"}, {}, "frames\t 10"},
        SplitCase{"# a comment line", {}, {}, ""}, SplitCase{"#load 3", {}, {}, ""},
        SplitCase{"frames 3  # settle the scene", {"frames", "3"}, {}, "frames 3"},
        SplitCase{"frames 3 #", {"frames", "3"}, {}, "frames 3"},
        SplitCase{"expect active #crane true", {"expect", "active", "#crane", "true"}, {}, "expect active #crane true"},
        SplitCase{"print \"a # b\"", {"print", "a # b"}, {false, true}, "print \"a # b\""},
        SplitCase{"print \"say \\\"hi\\\"\"", {"print", "say \"hi\""}, {false, true}, "print \"say \\\"hi\\\"\""},
        SplitCase{"print \"back\\\\slash\"", {"print", "back\\slash"}, {false, true}, "print \"back\\\\slash\""},
        SplitCase{"pref \"\" 1", {"pref", "", "1"}, {false, true, false}, "pref \"\" 1"},
        SplitCase{"set a T f [1, 2, 3]", {"set", "a", "T", "f", "[1, 2, 3]"}, {}, "set a T f [1, 2, 3]"},
        SplitCase{"set a T f [\"x ]\", [1, 2]] # c",
                  {"set", "a", "T", "f", "[\"x ]\", [1, 2]]"},
                  {},
                  "set a T f [\"x ]\", [1, 2]]"},
        SplitCase{"load C:\\dir\\x.json", {"load", "C:\\dir\\x.json"}, {}, "load C:\\dir\\x.json"},
        SplitCase{"", {}, {}, ""}));

struct BadLine {
    const char* line;
    const char* reason;  // a fragment of the error
};

class BadLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadLines, AreRefusedWithAReason) {
    Args words;
    std::string text, error;
    EXPECT_FALSE(splitWords(GetParam().line, words, text, error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Columns count from 1: in the first case the quote follows "print" and a space, which makes it
// column 7. A backslash as the very last character must end as an unterminated string, not as a
// read past the end.
INSTANTIATE_TEST_SUITE_P(Lines, BadLines,
                         ::testing::Values(BadLine{"print \"open", "unterminated quoted string starting at column 7"},
                                           BadLine{"print \"bad \\n escape\"", "unknown escape \\n"},
                                           BadLine{"print \"ends in backslash\\", "unterminated"},
                                           BadLine{"print \"a\"b", "right after the closing quote"},
                                           BadLine{"print ab\"c\"", "a quote inside the word"},
                                           BadLine{"set a T f [1, [2, 3]", "unbalanced ["},
                                           BadLine{"set a T f [1]x", "right after the closing ]"}));

// Blank and comment lines give no entry but still count, so the three entries are numbered 1, 4
// and 5. The unreadable line keeps its place with an error and its text, but no words.
TEST(ParseScenario, NumbersLinesAndKeepsBadOnesInPlace) {
    Scenario s = parseScenario("frames 1\n\n# note\r\nprint \"open\nexpect timescale == 1   # ok\n", "x.sim");
    EXPECT_EQ(s.name, "x.sim");
    ASSERT_EQ(s.lines.size(), 3u);
    EXPECT_EQ(s.lines[0].number, 1);
    EXPECT_EQ(s.lines[1].number, 4);
    EXPECT_FALSE(s.lines[1].error.empty());
    EXPECT_TRUE(s.lines[1].words.empty());
    EXPECT_EQ(s.lines[1].text, "print \"open");
    EXPECT_EQ(s.lines[2].number, 5);
    EXPECT_EQ(s.lines[2].text, "expect timescale == 1");
}

struct LiteralCase {
    const char* word;
    Value expected;
};

class Literals : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(Literals, ParseToTheirValue) {
    std::string error;
    auto v = parseLiteral(GetParam().word, error);
    ASSERT_TRUE(v) << GetParam().word << ": " << error;
    // The kind is compared on its own, so 42 read as a float is caught whatever == makes of it.
    EXPECT_EQ(v->kind(), GetParam().expected.kind()) << GetParam().word;
    EXPECT_EQ(*v, GetParam().expected) << GetParam().word << " gave " << v->toString();
}

// 3000000000 is above the 32-bit int limit of 2147483647 and becomes a float, which holds it
// exactly. Three numbers in brackets become a Vec3, also inside another list; two numbers stay a
// list.
INSTANTIATE_TEST_SUITE_P(
    Words, Literals,
    ::testing::Values(LiteralCase{"42", Value(42)}, LiteralCase{"-7", Value(-7)}, LiteralCase{"2.5", Value(2.5f)},
                      LiteralCase{"-.5", Value(-0.5f)}, LiteralCase{"1e3", Value(1000.0f)},
                      LiteralCase{"3000000000", Value(3e9f)}, LiteralCase{"true", Value(true)},
                      LiteralCase{"false", Value(false)}, LiteralCase{"null", Value()},
                      LiteralCase{"\"a \\\"b\\\"\"", Value("a \"b\"")}, LiteralCase{"[1,2,3]", Value(Vec3{1, 2, 3})},
                      LiteralCase{"[ 1.5 , -2 , 0 ]", Value(Vec3{1.5f, -2, 0})},
                      LiteralCase{"[1, 2]", Value(ValueList{Value(1), Value(2)})},
                      LiteralCase{"[]", Value(ValueList{})},
                      LiteralCase{"[\"a, b\", true]", Value(ValueList{Value("a, b"), Value(true)})},
                      LiteralCase{"[[1, 2, 3], 4]", Value(ValueList{Value(Vec3{1, 2, 3}), Value(4)})}));

// A refusal comes in two forms: an empty error means the word is no literal and may be a path,
// while a message means a literal that is broken.
TEST(Literals, PathsAreNotLiteralsAndBrokenLiteralsSayWhy) {
    std::string error;
    EXPECT_FALSE(parseLiteral("Crane/Hook", error));
    EXPECT_EQ(error, "");
    EXPECT_FALSE(parseLiteral("#crane", error));
    EXPECT_EQ(error, "");
    for (const char* bad : {"1.2.3", "-", "+5", "12abc", "[1,,2]", "[1, 2", "\"open", "-inf"}) {
        // Without this, the message from one bad word would satisfy the check for the next.
        error.clear();
        EXPECT_FALSE(parseLiteral(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(Literals, DeepNestingIsRefusedNotRecursedInto) {
    // The brackets balance, so depth is the only ground for refusal.
    std::string deep(5000, '[');
    deep += std::string(5000, ']');
    std::string error;
    EXPECT_FALSE(parseLiteral(deep, error));
    EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
}

}  // namespace
}  // namespace gw::sim
