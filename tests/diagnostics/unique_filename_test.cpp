// Finding a file name not yet taken in a folder, and names that would lead out of it.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analytics/Files.h"
#include "common/game_test.h"

namespace gw::testing {
namespace {

namespace fs = std::filesystem;

// Each test works in a "shots" folder below the base fixture's dataDir, which is why the base
// SetUp runs first. Files made by touch matter only by being there; their content plays no part.
class UniqueFilename : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        folder = dataDir / "shots";
        fs::create_directories(folder);
    }
    void touch(const fs::path& p) { std::ofstream(p) << "x"; }
    fs::path folder;
};

TEST_F(UniqueFilename, TheFirstNumberFromOneWhoseFileIsNotThereIsGiven) {
    // The answer carries neither folder nor extension, so a caller adds both. With shot1.png and
    // shot2.png present, 1 and 2 are taken and "shot3" comes back; after nine files the number
    // simply grows to "shot10", without padding.
    const struct {
        std::vector<const char*> present;
        const char* name;
        const char* extension;
        const char* expected;
    } cases[] = {
        {{}, "shot", "png", "shot1"},
        {{"shot1.png", "shot2.png"}, "shot", "png", "shot3"},
        {{"shot2.png"}, "shot", "png", "shot1"},                // the first gap, not after the highest
        {{"shot1.jpg", "shota1.png"}, "shot", "png", "shot1"},  // other extensions and names are free
        {{"shot1.png", "shot2.png", "shot3.png", "shot4.png", "shot5.png", "shot6.png", "shot7.png", "shot8.png",
          "shot9.png"},
         "shot",
         "png",
         "shot10"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Emptied for each row, or files of the row before would still take their numbers.
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* f : c.present) touch(folder / f);
        EXPECT_EQ(Files::GetUniqueFilename(folder.string(), c.name, c.extension), c.expected);
    }
}

// Anything at that path counts as taken, since no file could be created under the name of an
// existing folder.
TEST_F(UniqueFilename, AFolderOfThatNameTakesItToo) {
    fs::create_directories(folder / "shot1.png");
    EXPECT_EQ(Files::GetUniqueFilename(folder.string(), "shot", "png"), "shot2");
}

// A missing folder is no error here, so a name coming back is no proof that the folder exists.
TEST_F(UniqueFilename, AFolderThatIsNotThereHasEveryNameFree) {
    EXPECT_EQ(Files::GetUniqueFilename((folder / "missing").string(), "shot", "png"), "shot1");
}

TEST_F(UniqueFilename, ANameOrExtensionThatWouldLeaveTheFolderIsRefusedAndSaysWhy) {
    // Next to the folder, where a climbing name would land.
    touch(dataDir / "x1.png");
    // Both kinds of slash are refused, in the extension as well as in the name, because the two
    // are joined into one path. The last row needs its length of 6 spelled out: built from the
    // bare literal, the string would end at the zero byte and be a plain "shot".
    const struct {
        std::string name, extension, refused;
    } cases[] = {
        {"../x", "png", "the file name \"../x\""},           {"sub/shot", "png", "the file name \"sub/shot\""},
        {"..\\x", "png", "the file name \"..\\x\""},         {"shot", "png/../../x", "the extension \"png/../../x\""},
        {std::string("shot\0x", 6), "png", "the file name"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.refused);
        // Cleared so that a message from an earlier row cannot satisfy this one.
        Log::clear();
        // The empty string is the sign of refusal, and callers have to test for it before building
        // a path.
        EXPECT_EQ(Files::GetUniqueFilename(folder.string(), c.name, c.extension), "");
        EXPECT_TRUE(Log::contains("Files.GetUniqueFilename in \"" + folder.string() + "\": " + c.refused));
        EXPECT_TRUE(Log::contains("would leave the folder; no name given"));
    }
}

// Two dots climb only when they are a whole path component. "..1.png" is an ordinary file name, so
// it takes number 1 and the answer is "..2".
TEST_F(UniqueFilename, DotsInsideANameStayInTheFolder) {
    touch(folder / "..1.png");
    EXPECT_EQ(Files::GetUniqueFilename(folder.string(), "..", "png"), "..2");
}

}  // namespace
}  // namespace gw::testing
