// The current language by name, texts that follow it, and what happens with names and tables
// that are not right.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "platform/localization/localization.h"
#include "platform/localization/localization_switch.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/type_info.h"
#include "platform/ui/ui_text.h"

namespace gw {
namespace {

namespace fs = std::filesystem;

// A strings folder of our own, with tables written per test.
class LocalizationTest : public ::testing::Test {
protected:
    // Gives each test its own folder: the process id keeps two runs at the same time apart, and
    // the test name keeps tests within one run apart. The tables are written before setLanguage,
    // because choosing a language fails when its file is missing.
    void SetUp() override {
        Log::clear();
        folder = fs::temp_directory_path() / ("gw_strings_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        write("english", R"({"language": "English", "strings": {"menu.play": "Play", "menu.quit": "Quit"}})");
        // Spanish has no "menu.quit". The fallback test depends on that gap, so adding the key
        // here would make it check nothing.
        write("spanish", R"({"language": "Spanish", "strings": {"menu.play": "Jugar"}})");
        Localization& l = Localization::get();
        l.setFolder(folder);
        // Set explicitly, so that tests expecting "Play" or "English" do not depend on which
        // language was current or remembered before.
        l.setLanguage("English");
        // Drops whatever the setup itself logged, so that a test which counts lines or errors sees
        // only its own.
        Log::clear();
    }
    void TearDown() override { fs::remove_all(folder); }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read on the next line. An existing table of the same name is replaced.
    void write(const std::string& name, const std::string& text) { std::ofstream(folder / (name + ".json")) << text; }
    // Makes an object with a text that takes its words from the key. These tests run no frames, so
    // the text has to be right as soon as it is read.
    UiText* localizedText(const char* name, const char* key, GameObject* parent = nullptr) {
        GameObject* go = parent ? rt.createObject(name, &parent->transform()) : rt.createObject(name);
        auto* t = go->addComponent<UiText>();
        t->setLocalizedKey(key);
        return t;
    }
    // gtest builds a new fixture for every test, so each gets a fresh Runtime. As a member it
    // exists before SetUp and is still alive during TearDown.
    Runtime rt;
    fs::path folder;
};

TEST_F(LocalizationTest, SwitchingLanguageRendersEveryLocalizedTextAgain) {
    UiText* play = localizedText("playLabel", "menu.play");
    GameObject* hidden = rt.createObject("settingsScreen");
    UiText* hiddenPlay = localizedText("hiddenLabel", "menu.play", hidden);
    // Only the parent is switched off. The text sits on its child and is inactive through it.
    hidden->setActive(false);
    auto* plain = rt.createObject("loadingText")->addComponent<UiText>();
    plain->setText("Loading Settings Panel ...");
    EXPECT_EQ(play->text(), "Play");

    auto* sw = rt.createObject("localizationSwitch")->addComponent<LocalizationSwitch>();
    sw->setLanguage("Spanish");
    EXPECT_EQ(sw->language(), "Spanish");
    EXPECT_EQ(play->text(), "Jugar");
    EXPECT_EQ(hiddenPlay->text(), "Jugar");                  // inactive texts too, so they are right when shown
    EXPECT_EQ(plain->text(), "Loading Settings Panel ...");  // no key: left alone

    // A text written by code shows until the next change of language.
    play->setText("PLAY!");
    EXPECT_EQ(play->text(), "PLAY!");
    std::string error;
    // Calls the method by name with a Value instead of directly, so this also checks that
    // setLanguage is registered. On failure the reason lands in error and is printed.
    ASSERT_TRUE(TypeRegistry::call(*sw, "setLanguage", Value("English"), error)) << error;
    EXPECT_EQ(play->text(), "Play");
    EXPECT_EQ(Log::errorCount(), 0);
}

// Names must match exactly: "spanish" is refused although spanish.json exists. The test starts
// from Spanish, not English, so that keeping the current language can be told from falling back to
// the default.
TEST_F(LocalizationTest, UnknownLanguageIsALoggedErrorAndKeepsTheCurrentOne) {
    UiText* play = localizedText("playLabel", "menu.play");
    ASSERT_TRUE(Localization::get().setLanguage("Spanish"));
    for (const char* bad : {"Klingon", "spanish", ""}) {
        SCOPED_TRACE(bad);
        // Cleared for each name, so a message left by the previous one cannot satisfy the checks
        // below.
        Log::clear();
        EXPECT_FALSE(Localization::get().setLanguage(bad));
        EXPECT_EQ(Localization::get().language(), "Spanish");
        EXPECT_EQ(play->text(), "Jugar");
        EXPECT_TRUE(Log::contains("unknown language \"" + std::string(bad) + "\""));
        EXPECT_TRUE(Log::contains("the language stays Spanish"));
    }
}

// Covers a missing file, broken JSON, a table that names another language and a "strings" of the
// wrong type. In each case setLanguage returns false and English stays.
TEST_F(LocalizationTest, LanguageWithoutAUsableTableKeepsTheCurrentOne) {
    struct Case {
        const char* language;
        const char* file;  // null: no file at all
        // A piece of the message that must be logged. The German text is 35 characters long and
        // stops right after the open bracket, so the parser complains at column 36, one past the
        // end.
        const char* complaint;
    } cases[] = {
        {"French", nullptr, "french.json: no such file"},
        {"German", "{\"language\": \"German\", \"strings\": [", "german.json: malformed JSON at line 1, column 36"},
        {"Italian", R"({"language": "Russian", "strings": {}})", "the table is for \"Russian\", not \"Italian\""},
        {"Korean", R"({"language": "Korean", "strings": "none"})", "/strings: expected an object"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.language);
        Log::clear();
        std::string lower = c.file ? std::string(c.language) : "";
        // Table files are named after the language in lower case. The cast is needed because
        // tolower is undefined for negative char values.
        for (auto& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (c.file) write(lower, c.file);
        EXPECT_FALSE(Localization::get().setLanguage(c.language));
        EXPECT_EQ(Localization::get().language(), "English");
        EXPECT_TRUE(Log::contains(c.complaint)) << Log::lines().front().text;
    }
}

TEST_F(LocalizationTest, MissingKeyFallsBackToEnglishThenToTheKeyWithOneWarning) {
    ASSERT_TRUE(Localization::get().setLanguage("Spanish"));
    UiText* quit = localizedText("quitLabel", "menu.quit");
    EXPECT_EQ(quit->text(), "Quit");
    EXPECT_TRUE(Log::contains("no Spanish text for \"menu.quit\" (asked by \"quitLabel\")"));
    UiText* odd = localizedText("oddLabel", "menu.nothing");
    EXPECT_EQ(odd->text(), "menu.nothing");
    // "quitLabel" has already asked for this key in Spanish, so another object asking for it must
    // not add a line.
    size_t warnings = Log::lines().size();
    localizedText("quitAgain", "menu.quit");
    EXPECT_EQ(Log::lines().size(), warnings);  // said once per key and language
}

// A number where a text belongs costs only that entry: setLanguage still succeeds, and "menu.quit"
// then behaves like a missing key and comes from English.
TEST_F(LocalizationTest, BadEntryIsSkippedAndTheRestOfTheTableServes) {
    write("russian", R"({"language": "Russian", "strings": {"menu.play": "Играть", "menu.quit": 7}})");
    ASSERT_TRUE(Localization::get().setLanguage("Russian"));
    EXPECT_TRUE(Log::contains("/strings/menu.quit: expected a text, got number (entry skipped)"));
    EXPECT_EQ(Localization::get().text("menu.play"), "Играть");
    EXPECT_EQ(Localization::get().text("menu.quit"), "Quit");
}

TEST_F(LocalizationTest, ChoiceIsRememberedForTheNextRun) {
    ASSERT_TRUE(Localization::get().setLanguage("Spanish"));
    // The choice is stored as a number, with Spanish as 1. A newly built Localization picks it up,
    // and a number outside the list, such as 42, gives English and a message.
    EXPECT_EQ(Prefs::getInt(Localization::preferenceKey), 1);
    Localization nextRun;
    EXPECT_EQ(nextRun.language(), "Spanish");
    Prefs::setInt(Localization::preferenceKey, 42);
    Localization damaged;
    EXPECT_EQ(damaged.language(), "English");
    EXPECT_TRUE(Log::contains("remembered language 42 is not one of ours"));
}

// The tables the game ships: one per language, each complete.
TEST(StringTablesTest, EveryLanguageHasAFullTable) {
    Runtime rt;
    Localization& l = Localization::get();
    // An empty path takes the place of a test folder, so tableFile leads to the tables that come
    // with the game.
    l.setFolder({});
    Log::clear();
    // Shared by every read below, so the check after the loop covers all the languages at once.
    std::vector<std::string> problems;
    auto english = StringTable::read(l.tableFile("English"), "English", problems);
    ASSERT_TRUE(english) << (problems.empty() ? "" : problems.front());
    // Guards the comparisons that follow: against an empty English table they would pass without
    // checking much.
    EXPECT_GE(english->size(), 20u);
    for (const std::string& language : Localization::languages()) {
        SCOPED_TRACE(language);
        auto table = StringTable::read(l.tableFile(language), language, problems);
        ASSERT_TRUE(table);
        // Equal key sets are required, so an extra key in a translation fails just as a missing
        // one does.
        EXPECT_EQ(table->keys(), english->keys());
        for (const std::string& key : english->keys()) EXPECT_FALSE(table->find(key)->empty()) << key;
        // Catches a table that was copied from English and never translated, which the key
        // comparison alone would let through.
        if (language != "English") {
            EXPECT_NE(*table->find("menu.settings"), *english->find("menu.settings"));
        }
    }
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(*english->find("warning.speed"), "Speed Must Be Lower Than 2 km/h");
    ASSERT_TRUE(l.setLanguage("Japanese"));
    EXPECT_EQ(l.text("pause.title"), "一時停止");
    l.setLanguage("English");
}

TEST_F(LocalizationTest, AKeyWrittenByCodeFollowsTheLanguageUntilCodeWritesAPlainText) {
    write("english", R"({"language": "English", "strings": {"task.dig": "Dig the pile", "menu.play": "Play"}})");
    write("spanish", R"({"language": "Spanish", "strings": {"task.dig": "Excava el montón", "menu.play": "Jugar"}})");
    // SetUp chose English from the earlier files. Folder and language are set again so that the
    // rewritten tables, with "task.dig", are in use.
    Localization::get().setFolder(folder);
    Localization::get().setLanguage("English");
    auto* row = rt.createObject("taskRow")->addComponent<UiText>();
    row->setText("task.dig");  // a task list from the scene names its texts by key
    EXPECT_EQ(row->text(), "Dig the pile");
    EXPECT_EQ(row->localizedKey(), "task.dig");
    ASSERT_TRUE(Localization::get().setLanguage("Spanish"));
    EXPECT_EQ(row->text(), "Excava el montón");

    row->setText("");  // the row emptied: the old task does not come back with the next language
    ASSERT_TRUE(Localization::get().setLanguage("English"));
    EXPECT_EQ(row->text(), "");

    // Texts that are not keys stay as written: sentences, dotted numbers, unknown dotted names.
    for (const char* plain : {"Dig the pile.", "1.5", "task.unknown", "Loading..."}) {
        row->setText(plain);
        EXPECT_EQ(row->text(), plain);
    }
    // isKey looks at keys, not at their texts: "Dig the pile" is what "task.dig" says in English,
    // but is no key itself.
    EXPECT_FALSE(Localization::get().isKey("Dig the pile"));
    EXPECT_TRUE(Localization::get().isKey("menu.play"));
}

}  // namespace
}  // namespace gw
