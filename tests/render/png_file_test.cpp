// Writing pictures: a write that fails leaves whatever stood at the path as it was (libpng alone
// would remove it, even a device file), and one that succeeds leaves nothing else behind.
#include "render/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "offscreen.h"

namespace gw::render::testing {
namespace {

namespace fs = std::filesystem;

ImageRgba picture(Color c) {
    ImageRgba image(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) image.set(x, y, c);
    return image;
}

TEST(PngFile, AFailedWriteLeavesWhatStoodAtThePath) {
    fs::path folder = makeTempFolder();
    fs::create_symlink("/dev/full", folder / "full.png");  // every write to it fails
    fs::create_directories(folder / "folder.png");
    for (const char* name : {"full.png", "folder.png"}) {
        std::string error;
        EXPECT_FALSE(writePng(folder / name, picture({1, 0, 0, 1}), error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "full.png")));
    EXPECT_TRUE(fs::is_character_file(fs::path("/dev/full")));
    EXPECT_TRUE(fs::is_directory(folder / "folder.png"));
    fs::remove_all(folder);
}

TEST(PngFile, AWriteReplacesTheOldPictureWhole) {
    fs::path folder = makeTempFolder();
    std::string error;
    ASSERT_TRUE(writePng(folder / "shot.png", picture({1, 0, 0, 1}), error)) << error;
    ASSERT_TRUE(writePng(folder / "shot.png", picture({0, 0, 1, 1}), error)) << error;
    ImageRgba back;
    ASSERT_TRUE(readPng(folder / "shot.png", back, error)) << error;
    EXPECT_EQ(back.width, 4);
    EXPECT_EQ(back.pixels[2], 255);  // blue now
    int files = 0;
    for (auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);  // no partial file left beside it
    fs::remove_all(folder);
}

}  // namespace
}  // namespace gw::render::testing
